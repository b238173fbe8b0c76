#pragma once

#include "model/pins/Pin.h"

namespace quill
{
    /** The drawing state a graph-editor node keeps for one pin of its filter: the pin and its
        label, where it is drawn, whether a link ends at it and, on the result filter's node, the
        layer row, its thumbnail and its highlight. Nodes own these records, one list for the
        inputs and one for the outputs, in pin order. No lock: the result filter's node reads and
        replaces a thumbnail only under its own lock.
    */
    class FilterNodePin
    {
    public:
        /** Holds the pin (counted) and a copy of its name; no thumbnail, version 0, both flags
            false, all rectangles 0. */
        explicit FilterNodePin (Pin* pin);

        /** Deletes the thumbnail and releases the pin. */
        ~FilterNodePin();

        Pin* getPin() const noexcept                              { return pin.get(); }

        /** The name, by reference. */
        const juce::String& getName() const noexcept              { return name; }

        /** The thumbnail, null when none; the record keeps it. */
        XImage* getThumbnail() const noexcept                     { return thumbnail.get(); }

        /** Replaces the thumbnail (the previous one is deleted). */
        void setThumbnail (std::unique_ptr<XImage> image)         { thumbnail = std::move (image); }

        int getThumbnailVersion() const noexcept                  { return thumbnailVersion; }
        void setThumbnailVersion (int version) noexcept           { thumbnailVersion = version; }

        bool isConnected() const noexcept                         { return connected; }
        void setConnected (bool c) noexcept                       { connected = c; }

        bool isHighlighted() const noexcept                       { return highlighted; }
        void setHighlighted (bool h) noexcept                     { highlighted = h; }

        /** The strip of the node that belongs to the pin (the result node's layer row). */
        juce::Rectangle<int>& getArea() noexcept                  { return area; }

        /** The pin's square at the node's current scale, by reference. */
        juce::Rectangle<int>& getBounds() noexcept                { return bounds; }

        /** The pin's square at the node's unscaled size. */
        juce::Rectangle<int>& getBaseRectangle() noexcept         { return baseRectangle; }

    private:
        juce::Rectangle<int> area;
        Pin::Ptr pin;
        juce::String name;
        std::unique_ptr<XImage> thumbnail;
        int thumbnailVersion = 0;
        bool connected = false;
        bool highlighted = false;
        juce::Rectangle<int> bounds;
        juce::Rectangle<int> baseRectangle;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterNodePin)
    };
}
