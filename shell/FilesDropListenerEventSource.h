#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** Told about files dropped on a surface. */
    class IFilesDropListener
    {
    public:
        virtual ~IFilesDropListener() = default;
        virtual void filesDropped (const juce::StringArray& paths, juce::Point<int> position) = 0;
    };

    /** Where dropped files are announced: each listener once, in the order added. */
    class FilesDropListenerEventSource
    {
    public:
        virtual ~FilesDropListenerEventSource() = default;

        /** A listener already present is not added again. */
        void addFilesDropListener (IFilesDropListener* listener)     { if (listener != nullptr) dropListeners.addIfNotAlreadyThere (listener); }
        void removeFilesDropListener (IFilesDropListener* listener)  { dropListeners.removeAllInstancesOf (listener); }

        /** Tells every listener in order. */
        void notifyFilesDropped (const juce::StringArray& paths, juce::Point<int> position)
        {
            for (auto* l : juce::Array<IFilesDropListener*> (dropListeners))
                l->filesDropped (paths, position);
        }

    private:
        juce::Array<IFilesDropListener*> dropListeners;
    };
}
