/*
 * Runs the two dot screens and the raster threshold on the pictures the filter frame supplies.
 * Each process reads its settings once, then passes a callback to the frame, and inside it
 * runKeepingInputAlpha wraps the kernel call. The two dot screens ask for a margin of one cell and
 * share halftoneGridSize, so both draw the same cell for the same setting. The raster decides
 * pixel by pixel and works in place without a margin.
 */
#include "filters/artistic/HalftoneFilters.h"
#include "filters/artistic/KeepInputAlpha.h"
#include "filters/PropertyDeclarations.h"
#include "kernels/HalftoneKernels.h"
#include <cmath>

namespace quill
{
    namespace
    {
        constexpr double radiansPerDegree = 0.017453292516666667;

        /** How often the calibration runs the dot screen and the raster. */
        constexpr int dotTestRuns = 2, rasterTestRuns = 10;

        /** The cell size a calibration run uses: "Grid Size" at the render scale, at least 2. */
        int testGridSize (const IntHandle& grid)
        {
            return juce::jmax (grid.scaled(), 2);
        }
    }

    int halftoneGridSize (GenericFilter& filter)
    {
        // The result is at least 2, which the remainders and the cell sizes below depend on: a
        // grid of 6 at a quarter of the scale comes out as 1 or 2 and is drawn as 2. Zero and
        // negative values end at 2 as well.
        const int g = filter.scaleToTargetInt (declared::boundedInt (filter, 0, 6));
        return g < 3 ? 2 : g;
    }

    //==============================================================================
    ColorHalftoneTF::ColorHalftoneTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        // initialize is called from this constructor, where virtual calls reach this class's
        // overrides; from a base constructor they would not.
        setFailingAlgorithm ("Color Halftone");
        initialize();
    }

    void ColorHalftoneTF::declareProperties()
    {
        gridSize = declareInt ("Grid Size", 6, 2, 32, {}, true);
        inkAngles[0] = declareInt ("Cyan Channel", 0, 0, 90);
        inkAngles[1] = declareInt ("Magenta Channel", 30, 0, 90);
        inkAngles[2] = declareInt ("Yellow Channel", 45, 0, 90);
        inkAngles[3] = declareInt ("Key Channel", 60, 0, 90);
    }

    int ColorHalftoneTF::process (RenderContext* context)
    {
        if (getInputPin (0) == nullptr)
            return missingInput;
        if (RenderContext::isCancelled (context))
            return 0;
        // The screens turn about the centre of the input's picture: without one there is none.
        if (! inputSourceArea (0).has_value())
            return KernelResult::nullInput;

        const int g = halftoneGridSize (*this);
        // The array keeps the order of declareProperties, cyan, magenta, yellow, key, and the
        // angles are passed on in that order. The default 45 degrees for yellow becomes about
        // 0.785 radians.
        float angles[4];
        for (int i = 0; i < 4; ++i)
            angles[i] = (float) (inkAngles[i].value() * radiansPerDegree);

        return processWithMargin (context, g, [&] (XImage& image, RenderContext* sub)
        {
            const int code = runKeepingInputAlpha (image, sub, [&] (XImage& i)
            {
                return colorHalftone (&i, (float) g, angles[0], angles[1], angles[2], angles[3], sub);
            });
            // Progress goes to the outer context, and only for a screen that was finished: a
            // failed or cancelled run adds nothing.
            if (code == 0 && ! RenderContext::isCancelled (sub))
                RenderContext::reportProgress (context, (juce::int64) image.getWidth() * image.getHeight());
            return code;
        });
    }

    int ColorHalftoneTF::getWorkPixelCount (const Area& area)
    {
        return BuiltInFilter::getWorkPixelCount (area) * 12;
    }

    //==============================================================================
    DotBasedHalftoneTF::DotBasedHalftoneTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        setFailingAlgorithm ("DotBasedHalftoneTF");
        initialize();
    }

    void DotBasedHalftoneTF::declareProperties()
    {
        gridSize = declareInt ("Grid Size", 6, 2, 32, {}, true);
    }

    int DotBasedHalftoneTF::process (RenderContext* context)
    {
        if (getInputPin (0) == nullptr)
            return missingInput;
        if (RenderContext::isCancelled (context))
            return 0;
        // The callback handles the whole output as one picture, so without an output area there is
        // nothing to lay the screen on.
        if (getOutputPin (0) == nullptr || ! getOutputPin (0)->getOutputArea().has_value())
            return KernelResult::nullInput;

        const int g = halftoneGridSize (*this);
        return processWithMargin (context, g, [&] (XImage& image, RenderContext* sub)
        {
            return runKeepingInputAlpha (image, sub, [&] (XImage& i)
            {
                // The screen lies on the canvas lattice: the picture is placed at its offset from
                // the last lattice line before it, over white.
                const auto origin = RenderContext::getArea (sub).value_or (juce::Rectangle<int>()).getPosition();
                // The second remainder keeps the offset in 0 to g - 1 for areas left of or above
                // the canvas origin, where % gives a negative value. With g = 6, an origin of 20
                // gives 2, since the last lattice line is at 18; an origin of -5 gives 1, since
                // that line is at -6. A negative offset would make the work image smaller than the
                // picture and cut off its edge.
                const int ox = ((origin.x % g) + g) % g, oy = ((origin.y % g) + g) % g;
                // In bands of rows side by side: the picture is one request of the whole output.
                XImage work (i.getWidth() + ox, i.getHeight() + oy, false);
                // The image was created uncleared, so every pixel is set before drawing. White
                // also makes the added columns and rows, and transparent parts of the picture,
                // count as paper without dots.
                fillInBands (work, premultiplyARGB (juce::Colours::white.getARGB()));
                drawTransformedInBands (work, i, juce::AffineTransform::translation ((float) ox, (float) oy), nullptr);
                if (RenderContext::isCancelled (sub))
                    return 0;
                // The whole work image is sampled, its shifted columns and rows too.
                const int code = dotHalftone (&work, (float) g, juce::Colours::black, sub,
                                              juce::Point<int> (work.getWidth(), work.getHeight()));
                // Copies back only the picture's own part, starting at (ox, oy), so the result
                // lies where the input did. The bands write separate rows and so do not disturb
                // each other.
                runBandsSideBySide (i.getHeight(), 64, nullptr, [&] (int top, int bottom, RenderContext*)
                {
                    copyImageArea (&i, 0, top, &work, ox, oy + top, i.getWidth(), bottom - top, nullptr);
                });
                if (code == 0 && ! RenderContext::isCancelled (sub))
                    RenderContext::reportProgress (context, (juce::int64) i.getWidth() * i.getHeight());
                return code;
            });
        });
    }

    float DotBasedHalftoneTF::getRenderCost (const Area& area)
    {
        // The estimate doubles for each pixel the cell gets smaller: a cell of 10 costs the base
        // value, 6 costs 16 times and 2 costs 256 times as much. The lower bound of 2 makes 256
        // the largest factor.
        const int g = testGridSize (gridSize);
        return GenericFilter::getRenderCost (area) * std::pow (2.0f, (float) (10 - g));
    }

    int DotBasedHalftoneTF::runKernelOnTestImage (XImage& image)
    {
        // Runs the bare kernel, without the lattice shift or the alpha step of process, and
        // returns the run count.
        const int g = testGridSize (gridSize);
        for (int i = 0; i < dotTestRuns; ++i)
            dotHalftone (&image, (float) g, juce::Colours::black, nullptr);
        return dotTestRuns;
    }

    //==============================================================================
    RasterTransFilter::RasterTransFilter (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        setFailingAlgorithm ("Raster");
        setCostConstant (2.0f);
        initialize();
    }

    void RasterTransFilter::declareProperties()
    {
        threshold = declareInt (declared::intProperty ("Raster threshold", 128, 0, 255, {}, false, true), 128, 0, 255);
    }

    int RasterTransFilter::process (RenderContext* context)
    {
        // Read once and captured by value, so the callback does not go back to the property while
        // pixels are processed.
        const int t = threshold.value();
        return processInPlace (context, [t] (XImage& image, RenderContext* ctx)
        {
            return runKeepingInputAlpha (image, ctx, [&] (XImage& i) { return rasterThreshold (&i, t, ctx); });
        });
    }

    int RasterTransFilter::runKernelOnTestImage (XImage& image)
    {
        const int t = threshold.value();
        // The runs work on the same image, so each later one thresholds the output of the one
        // before.
        for (int i = 0; i < rasterTestRuns; ++i)
            rasterThreshold (&image, t, nullptr);
        return rasterTestRuns;
    }
}
