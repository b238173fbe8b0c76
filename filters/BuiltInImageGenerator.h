#pragma once

#include "filters/PropertyDeclarations.h"
#include "filters/PropertyHandles.h"
#include "model/generators/ImageGeneratorFilter.h"
#include "model/pins/ImageOutputPin.h"
#include "foundation/RenderContext.h"
#include "foundation/XImage.h"

namespace quill
{
    /** The frame every built-in image generator is written on.

        A generator paints a part of one virtual picture of W x H pixels, the output size that
        "Image size" (its first property) gives. Its class states its properties, its cost factor,
        its test run and how it draws; the frame does the rest:

          - the pass-through: while the generator input of an enclosing style is connected, the
            image arriving there is stored for the requested rectangle and nothing is drawn;
          - the output size (2 when there is none: "Source image size" without a source);
          - the requested area grown by the drawing's margin (a blur) and clipped to the picture,
            the drawing there with a sub-context of that area, the cut back to the request, the
            cancel checks and the store (processRequestedArea). Generators whose pixels depend
            on their picture position only use it with margin 0, so tiles never repeat each
            other's work and always join;
          - processWholePicture for pictures computed in one piece (a crack network).

        Codes: 0 success or cancelled (nothing stored), 1 an empty request, 2 no output size.
    */
    class BuiltInImageGenerator : public PropertyDeclarer<ImageGeneratorFilter>
    {
    public:
        /** Records the type index; the class's constructor runs initialize itself. */
        BuiltInImageGenerator (const juce::String& name, const juce::String& description);

        /** One image output "Output" (kind 1, format 1). */
        void createPins() override;

        /** The default cost times the class's cost factor. */
        float getRenderCost (const Area& area) override;

        /** Draws N times on (or at the size of) the test image without a context and answers N;
            the base draws nothing and answers 1. */
        int runOnTestImage (XImage& image)                { return runKernelOnTestImage (image); }
        /** What runOnTestImage runs, the one a class overrides (a name of its own, so that an
            override does not hide the calibration's runOnTestImage()). */
        virtual int runKernelOnTestImage (XImage& image);

        /** runOnTestImage on the calibration's 1000 x 1000 pattern. */
        int runOnTestImage() override;

        /** The calibration of the cost factor, as BuiltInFilter::measureCostConstant: milliseconds
            per run of runOnTestImage on the calibration image over measureRenderSpeed's time. */
        double measureCostConstant();

        static constexpr int noOutputSize = 2;
        static constexpr int emptyRequest = 1;

    protected:
        /** Stores the generator input's image for the context's area and answers true when that
            input is connected; false otherwise (nothing done). */
        bool passThrough (RenderContext* context);

        /** The margin of a drawing whose pixels need nothing around them. */
        static constexpr int noMargin = -1;

        /** Processing of a requested area grown by margin + 1 pixels (not grown for noMargin). `draw` (XImage& work, juce::Rectangle<int> picture,
            RenderContext* sub) -> int paints the part of the picture (0, 0, W, H) that lies in the
            sub-context's area into the cleared work image. With cancelAfterDraw a cancelled
            render is looked for right after the drawing as well as after the cut. */
        template <typename Draw>
        int processRequestedArea (RenderContext* context, int margin, bool cancelAfterDraw, Draw&& draw)
        {
            if (passThrough (context))
                return 0;

            const auto picture = computeOutputSize();
            if (! picture.has_value() || picture->isEmpty())
                return noOutputSize;

            const auto requested = RenderContext::getArea (context).value_or (*picture);
            const auto work = getRequiredArea (requested, margin < 0 ? 0 : margin + 1);
            if (work.isEmpty() || requested.isEmpty())
                return emptyRequest;

            auto sub = context != nullptr ? context->createSubContext (work) : RenderContext (nullptr, work);
            XImage image (work.getWidth(), work.getHeight(), true);
            draw (image, *picture, &sub);

            if (cancelAfterDraw && RenderContext::isCancelled (context))
                return 0;

            auto cut = cropImageToArea (context, &image, work, requested);
            if (cut == nullptr)
                return emptyRequest;
            if (RenderContext::isCancelled (context))
                return 0;

            RenderContext::reportProgress (context, (juce::int64) cut->getWidth() * cut->getHeight());
            storeResult (cut, requested);
            return 0;
        }

        /** Processing of the whole picture at once: `draw` (XImage& picture, RenderContext*) -> int
            fills a cleared W x H image, which is stored for (0, 0, W, H) unless the render was
            cancelled. */
        template <typename Draw>
        int processWholePicture (RenderContext* context, Draw&& draw)
        {
            if (passThrough (context))
                return 0;

            const auto picture = computeOutputSize();
            if (! picture.has_value() || picture->isEmpty())
                return noOutputSize;

            XImage image (picture->getWidth(), picture->getHeight(), true);
            draw (image, context);

            if (! RenderContext::isCancelled (context))
                storeResult (image, *picture);
            return 0;
        }

        /** Stores into output pin 0 for the rectangle. */
        void storeResult (const XImage& image, juce::Rectangle<int> rectangle);

        /** storeResult, then the image goes to the tile request waiting for exactly this
            rectangle on this thread (ImageOutputPin::handOverStoredImage), or a whole picture
            gives the cache its pixel block (ImageOutputPin::storeImageTakingPixels). */
        void storeResult (std::unique_ptr<XImage>& image, juce::Rectangle<int> rectangle);

        void setCostFactor (float factor) noexcept                 { costFactor = factor; }

        /** "Image size", the first property, kept as imageSize. */
        void declareImageSize()
        {
            ImageGeneratorFilter::declareImageSize();
            imageSize = EnumHandle (*this, getNumProperties() - 1);
        }

        EnumHandle imageSize;

    private:
        float costFactor = 1.0f;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BuiltInImageGenerator)
    };
}
