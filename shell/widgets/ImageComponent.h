#pragma once

#include "foundation/XImage.h"
#include <memory>

namespace quill
{
    /** Shows one picture stretched into its bounds (aspect not kept), optionally inside a thin grey
        rounded border. Message thread only. */
    class ImageComponent : public juce::Component
    {
    public:
        /** Keeps `image` itself when `takeOwnership`, otherwise a full copy of it (null: no picture). */
        ImageComponent (XImage* image, bool drawBorder, int margin, bool takeOwnership);

        /** Starts without a picture. */
        ImageComponent (bool drawBorder, int margin);

        ~ImageComponent() override;

        /** Replaces the picture as the constructor takes it (null leaves the component empty), and
            repaints. */
        void setImage (XImage* image, bool takeOwnership);

        /** The picture shown, or null. */
        const XImage* getImage() const noexcept { return image.get(); }

        /** Nothing without a picture; else the border (when asked) and the stretched picture. */
        void paint (juce::Graphics& g) override;

    private:
        std::unique_ptr<XImage> image;
        bool drawBorder = false;
        int margin = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageComponent)
    };
}
