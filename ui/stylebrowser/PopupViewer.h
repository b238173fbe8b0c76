#pragma once

#include "foundation/XImage.h"
#include "base/QuillJuce.h"
#include <memory>

namespace quill
{
    class DynamicStyleThumbnail;

    /** The enlarged view of a thumbnail's finished render, shown while the preview button is
        held, in one process-wide always-on-top window ("Thumbnail viewer"). */
    class PopupViewer : public juce::Component
    {
    public:
        PopupViewer (std::unique_ptr<XImage> image, DynamicStyleThumbnail* thumbnail);

        void setImage (std::unique_ptr<XImage> newImage);
        void setThumbnail (DynamicStyleThumbnail* t)   { thumbnail = t; }
        DynamicStyleThumbnail* getThumbnail() const    { return thumbnail.getComponent(); }
        const XImage* getImage() const noexcept        { return image.get(); }

        void paint (juce::Graphics& g) override;

        //==============================================================================
        /** Shows the image near the screen point, inside the main monitor's work area. */
        static void showPopup (DynamicStyleThumbnail* thumbnail, const XImage& image, juce::Point<int> screenPoint);

        /** Hides the window when it exists. */
        static void hidePopup();

        /** Removes the window from the desktop and deletes it. */
        static void destroyPopup();

        /** The window, or null (for tests and the shell). */
        static juce::Component* getPopupWindow();

        /** Where a frame of that size goes for the point: 4 pixels right and below, at least 0,
            moved back by what would pass the work area's width and height. */
        static juce::Point<int> placeWithin (juce::Point<int> point, juce::Point<int> frameSize, juce::Rectangle<int> workArea);

    private:
        std::unique_ptr<XImage> image;
        juce::Component::SafePointer<DynamicStyleThumbnail> thumbnail;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopupViewer)
    };
}
