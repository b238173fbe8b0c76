/*
 * Turns a picture into flat patches at two sizes: colours and regions are found on a small working
 * copy, and only the fill runs at full size. process has drawWorkingCopy shrink the picture,
 * learns a palette from the copy and maps the copy to it. Then cut finds the regions and fills
 * them, enlarged by the factor d that workingSize computed. A missing image or a cancelled render
 * ends the chain early.
 */
#include "filters/artistic/CutoutTF.h"
#include "graph/RenderOrderGenerator.h"
#include "kernels/ColourToneKernels.h"
#include "kernels/CutoutKernels.h"
#include "kernels/PaletteKernels.h"
#include "kernels/SideBySide.h"

namespace quill
{
    CutoutTF::CutoutTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        initialize();
    }

    void CutoutTF::declareProperties()
    {
        numberOfColours = declareInt ("Number of colors", 3, 2, 16);
        formSimplification = declareInt ("Form simplification", 10, 2, 20);
        edgeSimplification = declareInt ("Edge simplification", 30, 2, 100);
    }

    juce::Point<int> CutoutTF::workingSize (int width, int height, float& d)
    {
        d = (float) juce::jmin (width, height) * 0.001953125f;
        // Counted in double, since width times height can overflow an int. A 512 x 8192 strip
        // starts at d = 1 with 4194304 pixels, four times the limit, so d becomes 2 and the copy
        // 256 x 4096. A side of zero makes d zero, and testing that first avoids dividing by it.
        const double pixels = (double) width * height;
        if (d <= 0.0f || pixels / ((double) d * d) > (double) maximumWorkingPixels)
            d = (float) std::sqrt (pixels / (double) maximumWorkingPixels);
        // Still zero for an empty picture; 1 keeps the divisions below defined.
        if (d <= 0.0f)
            d = 1.0f;
        return { juce::jmax (1, (int) ((float) width / d)), juce::jmax (1, (int) ((float) height / d)) };
    }

    std::unique_ptr<XImage> CutoutTF::drawWorkingCopy (const XImage& picture, juce::Point<int> size)
    {
        if (size.x == picture.getWidth() && size.y == picture.getHeight())
            return picture.createCopy (size.x, size.y, juce::Graphics::mediumResamplingQuality, nullptr);

        // As createCopy draws it (one scale over the whole canvas), in bands of rows side by side.
        auto working = std::make_unique<XImage> (size.x, size.y, true);
        if (! working->hasData() || picture.getWidth() <= 0 || picture.getHeight() <= 0)
            return nullptr;
        const auto scale = juce::AffineTransform::scale ((float) size.x / (float) picture.getWidth(), (float) size.y / (float) picture.getHeight())
                               .translated (0.0f, 0.0f);
        // Three bands per thread, but at least 16 rows each: 512 rows on 8 threads give bands of
        // 21.
        drawTransformedInBands (*working, picture, scale, juce::jmax (16, size.y / (3 * getSideBySideThreads())), nullptr);
        return working;
    }

    std::unique_ptr<XImage> CutoutTF::cut (const XImage& mapped, int n, float d, int W, int H, int workers, RenderContext* context)
    {
        // Both limits follow n: the default 30 asks for a rim of 120 working pixels and rounds the
        // borders by 3.75, while 2 still asks for a rim of 40.
        const auto regions = findCutoutRegions (mapped, minimumRim (n), context);
        if (regions.width == 0)
            return {};
        auto out = std::make_unique<XImage> (W, H, false);
        if (! out->hasData() || ! fillCutoutRegions (*out, regions, borderSmoothing (n), d, workers, context))
            return {};
        return out;
    }

    int CutoutTF::process (RenderContext* context)
    {
        FrameSteps steps;
        steps.stopWhenCancelledOnEntry = true;
        return processFrame (context, steps, [this, context] (FilterWork& work)
        {
            const int W = work.result->getWidth(), H = work.result->getHeight();
            float d = 1.0f;
            const auto size = workingSize (W, H, d);
            auto working = drawWorkingCopy (*work.result, size);
            // Gives up the full-size picture before the analysis, which needs only the copy; W and
            // H were read first because the output is built from them.
            work.result.reset();
            if (working == nullptr)
            {
                work.stop (noImage);
                return 0;
            }
            if (RenderContext::isCancelled (context))
                return 0;

            // The analysis covers the whole working copy, whatever its size against the output.
            auto sub = context != nullptr ? context->createSubContext (working->getBounds()) : RenderContext (nullptr, working->getBounds());
            juce::Array<juce::Colour> colours;
            extractPalette (&sub, *working, colours, numberOfColours.value(), learningPalette);
            XPalette::Ptr palette (new XPalette());
            palette->setColours (colours);
            mapToPalette (working.get(), palette.get(), formSimplification.value(), false, &sub);
            if (RenderContext::isCancelled (context))
                return 0;

            // The patches are found on the working copy; the full-size fill is split between
            // the render's workers (the filter runs once for the whole output).
            work.result = cut (*working, edgeSimplification.value(), d, W, H,
                               RenderOrderGenerator::getInstance()->getNumThreads(), &sub);
            // A null result alone does not tell a cancelled cut from a failed one, so noImage is
            // reported only when the render was not cancelled.
            if (work.result == nullptr && ! RenderContext::isCancelled (context))
                work.stop (noImage);
            return 0;
        });
    }

    int CutoutTF::runKernelOnTestImage (XImage& image)
    {
        // Ten colour inversions are run here, not the cut itself; the return value is the number
        // of runs.
        for (int i = 0; i < 10; ++i)
            invertColours (&image, nullptr);
        return 10;
    }
}
