/*
 * Runs a table of kernels on input that holds nothing to draw and checks that each one returns
 * normally. Every row wraps its kernel in one common signature, so the two tests can loop over the
 * table without knowing the parameters. The first test passes images with a zero side and no
 * context; the second passes a filled image with a context whose area is empty, and compares the
 * pixels with the source afterwards. A flag in each row tells the second test which kernels to
 * skip.
 */
#include "kernels/ColourToneKernels.h"
#include "kernels/ColouringKernels.h"
#include "kernels/GeometricKernels.h"
#include "kernels/HalftoneKernels.h"
#include "kernels/HatchingKernels.h"
#include "kernels/MangaKernels.h"
#include "kernels/SketchKernels.h"
#include "kernels/NeighbourhoodKernels.h"
#include "kernels/PencilSketchKernel.h"
#include "tests/kit/KernelTestSupport.h"
#include <functional>

using namespace quill;
using namespace quill::test;

namespace
{
    // One table row: a name for failure messages, the call, and whether the second test applies to
    // it.
    struct Kernel
    {
        const char* name;
        // Takes the owning pointer by reference because the offset and exif kernels are handed the
        // pointer itself; the other rows pass on the raw image or a reference to it. The context
        // may be null, and rows whose kernel takes none ignore it.
        std::function<int (std::unique_ptr<XImage>&, RenderContext*)> run;
        bool keepsOutsideTheArea;   // leaves the image alone when the area is empty
    };

    // Builds the table afresh on each call. The lambdas run after this function has returned, so
    // whatever they use from it must be static or captured by value.
    std::vector<Kernel> allKernels()
    {
        // Static, so the lambdas can use it without a capture and it outlives the call. Several
        // rows read this one image as their second input, so no row may change it.
        static const auto other = makeRandomImage (3, 3, 1);
        static const uint8_t curve[256] = {};
        // An ordinary local, unlike the two above, so the gradient row has to capture it by value.
        const auto gradient = juce::ColourGradient (juce::Colours::black, 0, 0, juce::Colours::white, 10, 0, false);

        // Rows that end in return 0 wrap kernels whose result is not a status. The channel and
        // opaque rows take a rectangle instead of a context, so they bring an empty one of their
        // own. The resize, thumbnail and manga density rows draw into a separate image, so the
        // input itself has to stay as it was. The mean row passes its last column and row
        // inclusively, so a 0x5 image gives a last column of -1. The rotate copy row swaps the
        // sides, and 0x5 gets a 5x0 destination.
        return {
            { "brightness",  [] (auto& i, auto* c) { return adjustBrightnessContrast (i.get(), 10, 10, c); }, true },
            { "hsl",         [] (auto& i, auto* c) { return adjustHueSaturationLightness (i.get(), 10, 10, 10, true, c); }, true },
            { "gamma",       [] (auto& i, auto* c) { return applyGamma (i.get(), 2.0, c); }, true },
            { "invert",      [] (auto& i, auto* c) { return invertColours (i.get(), c); }, true },
            { "invert all",  [] (auto& i, auto* c) { return invertColoursAndAlpha (i.get(), c); }, true },
            { "channel",     [] (auto& i, auto*) { return extractChannel (i.get(), 5, juce::Rectangle<int> (2, 2, 0, 0)); }, true },
            { "equalize",    [] (auto& i, auto* c) { return equalizeImage (i.get(), true, c); }, true },
            { "grey range",  [] (auto& i, auto* c) { return thresholdGreyRange (i.get(), 10, 20, c); }, false },
            { "b/w",         [] (auto& i, auto* c) { return thresholdBlackWhite (i.get(), 10, c); }, false },
            { "three",       [] (auto& i, auto* c) { return thresholdThreeColours (i.get(), 10, 20, {}, {}, {}, c); }, false },
            { "tone",        [] (auto& i, auto* c) { return applyToneCurve (i.get(), curve, c); }, true },
            { "chroma",      [] (auto& i, auto* c) { return applyChromaKey (i.get(), juce::Colours::red, 10, true, true, c); }, true },
            { "luminance",   [] (auto& i, auto* c) { return applyLuminanceKey (i.get(), 10, 20, c); }, true },
            { "by luminance",[] (auto& i, auto* c) { return multiplyAlphaByLuminance (i.get(), other.get(), 1, true, c); }, true },
            { "by mask",     [] (auto& i, auto* c) { return multiplyAlphaByMaskAlpha (i.get(), other.get(), 1, c); }, true },
            { "BT709",       [] (auto& i, auto* c) { return grayscaleBT709 (i.get(), c); }, true },
            { "custom",      [] (auto& i, auto* c) { return grayscaleCustom (i.get(), 1, 1, 1, c); }, true },
            { "gradient",    [gradient] (auto& i, auto* c) { return mapGreyToGradient (i.get(), gradient, c); }, true },
            { "average",     [] (auto& i, auto* c) { double s[3] = {}; int n = 0; return accumulateAverageColour (i.get(), s, n, c); }, true },
            { "luminosity",  [] (auto& i, auto* c) { return setAverageLuminosity (i.get(), 200, c); }, true },
            { "one colour",  [] (auto& i, auto* c) { return fillWithColourKeepingAlpha (i.get(), 10, 20, 30, c); }, true },
            { "opaque",      [] (auto& i, auto*) { return makeOpaque (i.get(), juce::Rectangle<int> (1, 1, 0, 3)); }, true },
            { "resize",      [] (auto& i, auto*) { std::unique_ptr<XImage> r; resizeKeepingAspect (i.get(), 8, 8, AspectMode::heightFromWidth, r, juce::Graphics::mediumResamplingQuality); return 0; }, true },
            { "thumbnail",   [] (auto& i, auto* c) { std::unique_ptr<XImage> r; createThumbnail (i.get(), 8, r, c); return 0; }, true },
            { "to size",     [] (auto& i, auto* c) { std::unique_ptr<XImage> r; resizeToSize (i.get(), 8, 8, r, c); return 0; }, true },
            { "mirror",      [] (auto& i, auto* c) { return mirrorHorizontal (i.get(), c); }, true },
            { "flip",        [] (auto& i, auto* c) { return flipVertical (i.get(), c); }, true },
            { "rotate copy", [] (auto& i, auto*) { XImage d (i->getHeight(), i->getWidth(), true); copyRotatedClockwise (*i, d); return 0; }, true },
            { "offset",      [] (auto& i, auto* c) { return offsetImage (i, 2.0f, -1.0f, c); }, false },
            { "blend into",  [] (auto& i, auto* c) { return blendImageInto (i.get(), other.get(), -1, -1, 1, 50.0f, c); }, false },
            { "checker",     [] (auto& i, auto* c) { return drawCheckerboard (i.get(), c); }, true },
            { "colorize",    [] (auto& i, auto* c) { colorizeImage (i.get(), juce::Colours::red, 0, c); return 0; }, false },
            { "stamp",       [] (auto& i, auto*) { colorizeStamp (i.get(), juce::Colours::red, other.get(), 0); return 0; }, false },
            { "frame",       [] (auto& i, auto* c) { return drawFrame (i.get(), std::nullopt, 2, true, 3, c); }, true },
            { "mean",        [] (auto& i, auto*) { juce::Colour m; int k; regionMeanAndContrast (*i, 0, 0, i->getWidth() - 1, i->getHeight() - 1, m, k); return 0; }, true },
            { "sample",      [] (auto& i, auto*) { sampleBilinear (*i, 1.5, 1.5); return 0; }, true },
            { "transform",   [] (auto& i, auto*) { transformImage (*i, juce::AffineTransform::rotation (0.7f)); return 0; }, true },
            { "exif",        [] (auto& i, auto*) { return applyExifOrientation (i, 7); }, false },
            { "box",         [] (auto& i, auto* c) { return boxBlur (i.get(), 3, c); }, true },
            { "gaussian",    [] (auto& i, auto* c) { return gaussianBlur (i.get(), 2.0f, c); }, true },
            { "sharpen",     [] (auto& i, auto* c) { return sharpen3x3 (i.get(), 50.0f, c); }, true },
            { "percentile",  [] (auto& i, auto* c) { return percentileFilter (i.get(), 2, 50, c); }, true },
            { "emboss",      [] (auto& i, auto* c) { return emboss (i.get(), 3, c); }, false },
            { "mosaic",      [] (auto& i, auto* c) { return mosaic (i.get(), 3, 10.0f, juce::Colours::red, c); }, true },
            { "mosaic huge", [] (auto& i, auto* c) { return mosaic (i.get(), std::numeric_limits<int>::max(), 0.0f, juce::Colours::red, c); }, false },
            { "dot screen",  [] (auto& i, auto* c) { return dotHalftone (i.get(), 4.0f, juce::Colours::black, c); }, false },
            { "ink screens", [] (auto& i, auto* c) { return colorHalftone (i.get(), 3.0f, 0.0f, 0.5f, 0.8f, 1.0f, c); }, false },
            { "raster",      [] (auto& i, auto* c) { return rasterThreshold (i.get(), 128, c); }, true },
            { "hatch",       [] (auto& i, auto* c) { return hatchLines (i.get(), 1, 128, 2, true, c); }, true },
            { "cross-hatch", [] (auto& i, auto* c) { return crossHatch (i.get(), i->getBounds(), 84, 168, 3, 1, 20, 0.8f, 1.6f, 0.5f, 1, c); }, false },
            { "hatch strokes", [] (auto& i, auto* c) { Strokes s; return extractHatchStrokes (i.get(), s, true, 84, 3, 1, 20, 0.0f, 0.0f, true, c); }, true },
            { "manga dots",  [] (auto& i, auto* c) { return mangaDotsUniform (i.get(), other.get(), 0, 0, 0.5f, 30, 3, 0.4f, 0.0f, 0.0f, 45, true, c); }, false },
            { "manga dots by density", [] (auto& i, auto* c) { XImage o (i->getWidth(), i->getHeight(), true); return mangaDotsFromDensity (&o, i.get(), nullptr, 1, 50, 1.0f, 0, 3, 0.4f, 0.0f, 0.0f, 45, false, c); }, true },
            { "manga lines", [] (auto& i, auto* c) { return mangaLinesUniform (i.get(), nullptr, 4, 0.3f, 0.2f, 30, false, c); }, false },
            { "manga lines by density", [] (auto& i, auto* c) { XImage o (i->getWidth(), i->getHeight(), true); return mangaLinesFromDensity (&o, i.get(), other.get(), 4, 0.5f, 0.2f, 30, true, c); }, true },
            { "sketch effect", [] (auto& i, auto*) { return applySketchEffect (i.get(), 2, 3, true, true, 80, 1, juce::Colours::red, true); }, false },
            { "pencil",      [] (auto& i, auto* c) { PencilSketchSettings s; s.scale = 1.0f; return drawPencilSketch (i.get(), s, c); }, false },
        };
    }
}

TEST (KernelEdgeInputs, EmptyImagesAreHandledWithoutHarm)
{
    // Each shape has a different side at zero, so a kernel that checks just its width, or just its
    // height, is caught by one of them.
    for (const auto& k : allKernels())
        for (auto [w, h] : { std::pair { 0, 0 }, std::pair { 0, 5 }, std::pair { 5, 0 } })
        {
            // A new image for each run, because a kernel may change it or put another in the
            // pointer.
            std::unique_ptr<XImage> image = std::make_unique<XImage> (w, h, true);
            const int result = k.run (image, nullptr);
            // Both 0 and 1 pass here. An error code such as the 2 that the blurs return for a null
            // image would fail.
            EXPECT_TRUE (result == 0 || result == 1) << k.name << " on " << w << "x" << h << " gave " << result;
            // The kernel had access to the owning pointer, so it must not leave it empty even when
            // there was nothing to work on.
            ASSERT_NE (image, nullptr) << k.name;
        }
}

TEST (KernelEdgeInputs, AnEmptyAreaLeavesTheImageAlone)
{
    // The image has 6 x 6 real pixels, so only the area in the context says that there is nothing
    // to do; a kernel that ignores the area would change them.
    const auto source = makeRandomImage (6, 6, 4, 2);

    for (const auto& k : allKernels())
    {
        // These kernels make no promise about the pixels for an empty area. They still take part
        // in the test above.
        if (! k.keepsOutsideTheArea)
            continue;
        // The first area lies inside the image with both sides zero, the second spans the full
        // width but has no rows, and the third has rows but no columns and starts outside the 6 x
        // 6 image.
        for (auto area : { juce::Rectangle<int> (3, 3, 0, 0), juce::Rectangle<int> (0, 0, 6, 0), juce::Rectangle<int> (9, 9, 0, 4) })
        {
            std::unique_ptr<XImage> image = copyOf (*source);
            RenderContext context (nullptr, area);
            const int result = k.run (image, &context);
            EXPECT_TRUE (result == 0 || result == 1) << k.name;
            // A normal return is not enough; the pixels must equal the source, which is never
            // handed to a kernel directly.
            EXPECT_TRUE (imagesEqual (*image, *source)) << k.name << " with area " << area.toString();
        }
    }
}
