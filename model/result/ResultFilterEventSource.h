#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class GenericFilter;

    /** Told when a layer of a result filter changed in a way its viewers show (its mask, the use of
        its mask). Called on the message thread. */
    class IResultFilterListener
    {
    public:
        virtual ~IResultFilterListener() = default;
        virtual void resultFilterLayerChanged (GenericFilter* resultFilter, int layerIndex) = 0;
    };

    /** The result filter's list of IResultFilterListeners (not owned, each at most once). */
    class ResultFilterEventSource
    {
    public:
        virtual ~ResultFilterEventSource() = default;

        void addResultFilterListener (IResultFilterListener* listener)
        {
            if (listener != nullptr)
                resultListeners.addIfNotAlreadyThere (listener);
        }

        void removeResultFilterListener (IResultFilterListener* listener)
        {
            resultListeners.removeFirstMatchingValue (listener);
        }

        int getNumResultFilterListeners() const noexcept   { return resultListeners.size(); }

        /** Tells every listener, in order; a listener may remove itself meanwhile. */
        void notifyLayerChanged (GenericFilter* resultFilter, int layerIndex)
        {
            for (int i = 0; i < resultListeners.size(); ++i)
            {
                auto* l = resultListeners.getUnchecked (i);
                l->resultFilterLayerChanged (resultFilter, layerIndex);

                if (i < resultListeners.size() && resultListeners.getUnchecked (i) != l)
                    --i;   // the listener removed itself: the next one moved into its place
            }
        }

    private:
        juce::Array<IResultFilterListener*> resultListeners;
    };
}
