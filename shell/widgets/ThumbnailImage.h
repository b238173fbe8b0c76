#pragma once

#include "foundation/XImage.h"

namespace quill
{
    /** Paints one image as a thumbnail (optionally keeping its aspect ratio, in a highlight frame,
        with a label under it), or a text when there is no image. */
    class ThumbnailImage : public juce::Component
    {
    public:
        /** The preferred size is kept for the callers' layout; painting uses the bounds. */
        ThumbnailImage (int preferredWidth, int preferredHeight, bool keepAspectRatio);
        ~ThumbnailImage() override;

        /** Takes ownership (the previous image goes); null for none. */
        void setImage (std::unique_ptr<XImage> image);
        const XImage* getImage() const noexcept                 { return image.get(); }

        void setEmptyText (const juce::String& text)            { emptyText = text; repaint(); }
        void setHighlighted (bool h)                            { highlighted = h; repaint(); }
        /** Opaque black (the default) means: no fill. */
        void setBackgroundColour (juce::Colour c)               { background = c; repaint(); }
        void setLabel (const juce::String& text)                { label = text; repaint(); }
        /** 0 centred, 1 top-left. */
        void setPlacement (int p)                               { placement = p; repaint(); }

        const juce::String& getEmptyText() const noexcept       { return emptyText; }
        int getPreferredWidth() const noexcept                  { return preferredWidth; }
        int getPreferredHeight() const noexcept                 { return preferredHeight; }

        /** Where the image is drawn in the current bounds (empty without an image). */
        juce::Rectangle<float> getImageArea() const;

        void paint (juce::Graphics& g) override;

    private:
        const int preferredWidth, preferredHeight;
        const bool keepAspectRatio;
        std::unique_ptr<XImage> image;
        juce::String emptyText, label;
        bool highlighted = true;
        juce::Colour background { juce::Colours::black };
        int placement = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThumbnailImage)
    };
}
