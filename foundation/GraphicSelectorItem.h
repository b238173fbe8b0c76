#pragma once

#include "base/QuillJuce.h"
#include <atomic>

namespace quill
{
    class GraphicSelectorItem;

    /** Told when an item's toggle state changes or someone asks the view to select it. */
    class GraphicSelectorItemListener
    {
    public:
        virtual ~GraphicSelectorItemListener() = default;
        virtual void itemStateChanged (GraphicSelectorItem* item) = 0;
        virtual void itemSelectionRequested (GraphicSelectorItem* item) = 0;
    };

    /** One thumbnail of a category: a name (the key), a label (shown), what the image factory loads
        and a second reference its users keep (a brush file name, say). A plain record below the
        selector (ui/graphicselector), so that headless code can fill its own kind of item: the
        stock client's search results are items. */
    class GraphicSelectorItem : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<GraphicSelectorItem>;

        GraphicSelectorItem (const juce::String& name = {}, const juce::String& label = {});
        ~GraphicSelectorItem() override = default;

        /** A new item; the label is the name when empty. */
        static Ptr create (const juce::String& name, const juce::String& label,
                           const juce::String& extra, const juce::String& imageSource);

        const juce::String& getName() const noexcept          { return name; }
        void setName (const juce::String& n)                   { name = n; }
        const juce::String& getLabel() const noexcept         { return label; }
        void setLabel (const juce::String& l)                  { label = l; }
        const juce::String& getImageSource() const noexcept   { return imageSource; }
        void setImageSource (const juce::String& s)            { imageSource = s; }
        const juce::String& getExtra() const noexcept         { return extra; }
        void setExtra (const juce::String& e)                  { extra = e; }

        bool getState() const noexcept                         { return state; }
        void setState (bool newState, bool notify);
        void requestSelection();

        /** Set by the image factories on their threads, read by the grid on the message thread. */
        bool isImageMissing() const noexcept                   { return imageMissing.load(); }
        void setImageMissing (bool missing) noexcept           { imageMissing.store (missing); }

        void addListener (GraphicSelectorItemListener* l)      { listeners.addIfNotAlreadyThere (l); }
        void removeListener (GraphicSelectorItemListener* l)   { listeners.removeFirstMatchingValue (l); }

    private:
        juce::String name, label, imageSource, extra;
        bool state = false;
        std::atomic<bool> imageMissing { false };
        juce::Array<GraphicSelectorItemListener*> listeners;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GraphicSelectorItem)
    };
}
