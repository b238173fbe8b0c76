/*
 * Applies colour and tone kernels to the input through processInPlace. Settings are read before
 * the call and captured by value, so one run works with one set of numbers. AverageColorTF needs a
 * step before that: it measures its whole input tile by tile under a lock, keeps the sums until an
 * invalidation, and then fills the requested area with the mean, so that tiles rendered separately
 * agree on the colour. The test runs call the kernels directly, without a context.
 */
#include "filters/colour/ToneFilters.h"
#include "graph/RenderOrderGenerator.h"
#include "kernels/ColourToneKernels.h"
#include "kernels/SideBySide.h"
#include <cmath>

namespace quill
{
    namespace
    {
        /** Runs a kernel on the test image ten times. */
        template <typename Kernel>
        int tenRuns (XImage& image, Kernel&& kernel)
        {
            // The passes share one image, so each starts from what the previous one left. The
            // count is returned whatever the kernel reports.
            for (int i = 0; i < 10; ++i)
                kernel (image);
            return 10;
        }
    }

    //==============================================================================
    InvertTransFilter::InvertTransFilter (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        setFailingAlgorithm ("Invert");
        initialize();
    }

    int InvertTransFilter::process (RenderContext* context)
    {
        ProcessOptions options;
        options.reportPixelsAsProgress = true;
        return processInPlace (context, [] (XImage& image, RenderContext* c) { return invertColours (&image, c); }, options);
    }

    int InvertTransFilter::runKernelOnTestImage (XImage& image)
    {
        return tenRuns (image, [] (XImage& i) { invertColours (&i, nullptr); });
    }

    //==============================================================================
    BrightnessContrastTransFilter::BrightnessContrastTransFilter (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        setFailingAlgorithm ("BrightnessContrast");
        setCostConstant (1.5f);
        initialize();
    }

    void BrightnessContrastTransFilter::declareProperties()
    {
        brightness = declareInt ("Brightness", 0, -100, 100, "Specifies the Brightness change in percent");
        contrast = declareInt ("Contrast", 0, -100, 500, "Specifies the Contrast change in percent");
    }

    int BrightnessContrastTransFilter::process (RenderContext* context)
    {
        // Values from a file are not clamped by the property; the declared ranges bound them here.
        const int b = brightness.value();
        const int c = contrast.value();

        ProcessOptions options;
        // A cancel can arrive while the input is being pulled, so stopping is requested both on
        // entry and after the pull.
        options.stopWhenCancelledOnEntry = true;
        options.stopWhenCancelledAfterPull = true;
        return processInPlace (context, [=] (XImage& image, RenderContext* ctx)
                               { return adjustBrightnessContrast (&image, b, c, ctx); }, options);
    }

    int BrightnessContrastTransFilter::runKernelOnTestImage (XImage& image)
    {
        // Fixed amounts instead of the properties, so the run does not depend on the current
        // settings.
        return tenRuns (image, [] (XImage& i) { adjustBrightnessContrast (&i, 10, 10, nullptr); });
    }

    //==============================================================================
    HueSaturationLightnessTransFilter::HueSaturationLightnessTransFilter (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        setFailingAlgorithm ("HueSaturationLightness");
        initialize();
    }

    void HueSaturationLightnessTransFilter::declareProperties()
    {
        hue = declareInt ("Hue", 0, -180, 180, "Specifies the Hue change in degrees");
        saturation = declareInt ("Saturation", 0, -100, 100, "Specifies the Saturation change in percent");
        lightness = declareInt ("Lightness", 0, -100, 100, "Specifies the Lightness change in percent");
        colorize = declareBool ("Colorize", false, "Colorize the image with the selected hue");
    }

    int HueSaturationLightnessTransFilter::process (RenderContext* context)
    {
        const int h = hue.value();
        const int s = saturation.value();
        const int l = lightness.value();
        const bool tint = colorize.value();

        // Both branches below pass the same settings; the image's size alone decides between them,
        // so a new setting has to reach both kernels.
        return processInPlace (context, [=] (XImage& image, RenderContext* c)
                               {
                                   // A whole picture (a cutout pulls its input whole) goes in bands side
                                   // by side: on one thread it held a 24-megapixel render for 0.4 s.
                                   if (goesSideBySide (image.getWidth(), image.getHeight()))
                                       return adjustHueSaturationLightnessInBands (&image, h, s, l, tint, c);
                                   return adjustHueSaturationLightness (&image, h, s, l, tint, c);
                               });
    }

    //==============================================================================
    GammaTF::GammaTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        setFailingAlgorithm ("Gamma");
        initialize();
    }

    void GammaTF::declareProperties()
    {
        gamma = declareInt ("Gamma", 0, -100, 100);
    }

    double GammaTF::gammaForProperty (int value)
    {
        // Maps the setting to a power of ten: 0 gives 1, 50 about 3.16, 100 gives 10 and -100
        // gives 0.1. The limit applies to raw values too, so a stored 250 acts as 100, and the
        // result is never zero or negative.
        return std::pow (10.0, juce::jlimit (-100, 100, value) / 100.0);
    }

    int GammaTF::process (RenderContext* context)
    {
        // The raw value is enough here because gammaForProperty bounds it.
        const double g = gammaForProperty (gamma.raw());

        ProcessOptions options;
        options.stopWhenCancelledOnEntry = true;
        return processInPlace (context, [=] (XImage& image, RenderContext* c)
                               {
                                   const int code = applyGamma (&image, g, c);
                                   return RenderContext::isCancelled (c) ? 0 : code;   // a cancel sends no message
                               }, options);
    }

    int GammaTF::runKernelOnTestImage (XImage& image)
    {
        // Computed once, outside the passes; unlike the other test runs in these filters, this one
        // follows the current setting.
        const double g = gammaForProperty (gamma.raw());
        return tenRuns (image, [=] (XImage& i) { applyGamma (&i, g, nullptr); });
    }

    //==============================================================================
    EqualizeTF::EqualizeTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        setFailingAlgorithm ("EqualizeTF");
        setCostConstant (6.0f);
        initialize();
    }

    void EqualizeTF::declareProperties()
    {
        stretch = declareBool ("Stretch", false);
    }

    int EqualizeTF::process (RenderContext* context)
    {
        const bool stretched = stretch.value();

        ProcessOptions options;
        options.stopWhenCancelledOnEntry = true;
        options.stopWhenCancelledAfterPull = true;
        return processInPlace (context, [=] (XImage& image, RenderContext* c) { return equalizeImage (&image, stretched, c); }, options);
    }

    int EqualizeTF::runKernelOnTestImage (XImage& image)
    {
        // Runs with stretching on, whatever the "Stretch" property says.
        return tenRuns (image, [] (XImage& i) { equalizeImage (&i, true, nullptr); });
    }

    //==============================================================================
    SetAverageLuminosityTF::SetAverageLuminosityTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        setFailingAlgorithm ("SetAverageLuminosity");
        setCostConstant (1.5f);
        initialize();
    }

    void SetAverageLuminosityTF::declareProperties()
    {
        requiredLuminosity = declareInt ("Required Luminosity", 128, 0, 255);
    }

    int SetAverageLuminosityTF::process (RenderContext* context)
    {
        const int target = requiredLuminosity.value();

        ProcessOptions options;
        options.stopWhenCancelledOnEntry = true;
        options.stopWhenCancelledAfterPull = true;
        return processInPlace (context, [=] (XImage& image, RenderContext* c) { return setAverageLuminosity (&image, target, c); }, options);
    }

    int SetAverageLuminosityTF::runKernelOnTestImage (XImage& image)
    {
        return tenRuns (image, [] (XImage& i) { setAverageLuminosity (&i, 128, nullptr); });
    }

    //==============================================================================
    AverageColorTF::AverageColorTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        setFailingAlgorithm ("Average");
        setCostConstant (2.6f);
        initialize();
    }

    // The counter is raised without taking statisticsLock. The sums stay in place, but the next
    // ensureStatistics finds a generation other than the measured one and starts again.
    GenericFilter::Area AverageColorTF::getInputAreaForOutputArea (const Area& area, Pin* pin)
    {
        // Invalidation runs on the thread that made the change and must never wait for a tile that
        // is measuring (which may itself be pulling from upstream): it only moves the generation on.
        ++statisticsGeneration;
        return BuiltInFilter::getInputAreaForOutputArea (area, pin);
    }

    // Measures the colour sums of the whole input unless they are still current. A return of 0
    // means either that they are valid or that the render was cancelled; process tells the two
    // apart by statisticsValid. Other codes are failures, after which the next call measures
    // afresh.
    int AverageColorTF::ensureStatistics (RenderContext* context)
    {
        // Other tiles of the same render wait here while the first one measures.
        const juce::ScopedLock sl (statisticsLock);

        // Read once, before measuring. If an invalidation raises it from 4 to 5 meanwhile, the
        // finished sums are recorded as generation 4 and the next call measures again; reading it
        // at the end would mark outdated sums as current.
        const int generation = statisticsGeneration.load();
        if (statisticsValid && measuredGeneration == generation)
            return 0;

        // Marked invalid before the first possible exit, so sums left half finished by a failure
        // or a cancel are never taken for a result.
        statisticsValid = false;
        colourSums[0] = colourSums[1] = colourSums[2] = 0.0;
        pixelCount = 0;

        auto* out = getOutputPin (0);
        // The whole output area, not the tile being rendered: a mean taken per tile would give
        // each tile its own colour.
        const auto whole = out != nullptr ? out->getOutputArea() : Area();
        if (! whole.has_value() || whole->isEmpty())
            return noImage;

        RenderTileList tiles;
        // Only width and height go in, so the tiles are laid out from the origin and have to be
        // moved to the area's position in the loop.
        RenderOrderGenerator::getInstance()->createRenderOrder (whole->getWidth(), whole->getHeight(), tiles);

        for (auto tile : tiles.getTiles())
        {
            if (RenderContext::isCancelled (context))
                return 0;
            if (tile.isEmpty())
                continue;

            // For an area that starts at (40, 20), the tile at (0, 0) is pulled at (40, 20). The
            // loop variable is a copy, so the list itself is not changed.
            tile += whole->getPosition();
            auto image = pullInput (0, tile);
            // One missing tile ends the measurement, since a mean without it would not be that of
            // the whole image.
            if (image == nullptr)
                return noImage;

            // Each tile is measured in a context of its own area; without a caller's context a
            // local one takes its place. The sums and the pixel count carry on from tile to tile.
            auto sub = context != nullptr ? context->createSubContext (tile) : RenderContext (nullptr, tile);
            if (const int code = accumulateAverageColour (image.get(), colourSums, pixelCount, &sub); code != 0)
                return reportFailure (code);
            // Tested again after the kernel, because a tile cut short by a cancel would leave the
            // sums incomplete.
            if (RenderContext::isCancelled (&sub))
                return 0;
        }

        // Reached only when every non-empty tile has been added; the flag and the generation are
        // set together under the lock.
        statisticsValid = true;
        measuredGeneration = generation;
        ++statisticsRuns;
        return 0;
    }

    int AverageColorTF::process (RenderContext* context)
    {
        if (getInputPin (0) == nullptr)
            return missingInput;

        // Has to come before processInPlace, because the fill below needs the finished mean.
        if (const int code = ensureStatistics (context); code != 0)
            return code;

        juce::uint32 red, green, blue;
        bool any;
        {
            // The lock was free after ensureStatistics returned, so another tile may have started
            // a new measurement and given up. Hence validity is tested again, and the colour is
            // copied out so that the fill runs without holding the lock.
            const juce::ScopedLock sl (statisticsLock);
            if (! statisticsValid)
                return 0;   // cancelled while measuring: nothing stored

            // A fully transparent input has nothing to average: its output stays transparent
            // (every pixel below has alpha 0, so the colour is never used).
            any = pixelCount > 0;
            // The mean loses its fraction: a sum of 500 over 3 pixels gives 166. The test of any
            // keeps a count of zero out of the division.
            red   = any ? (juce::uint32) juce::jlimit (0, 255, (int) (colourSums[0] / pixelCount)) : 0;
            green = any ? (juce::uint32) juce::jlimit (0, 255, (int) (colourSums[1] / pixelCount)) : 0;
            blue  = any ? (juce::uint32) juce::jlimit (0, 255, (int) (colourSums[2] / pixelCount)) : 0;
        }

        return processInPlace (context, [red, green, blue] (XImage& image, RenderContext* c)
        {
            return fillWithColourKeepingAlpha (&image, red, green, blue, c);
        });
    }

    int AverageColorTF::runKernelOnTestImage (XImage& image)
    {
        // Local sums keep the test run away from the shared statistics and their lock; they go on
        // growing over the ten passes.
        double sums[3] = { 0.0, 0.0, 0.0 };
        int count = 0;
        return tenRuns (image, [&] (XImage& i) { accumulateAverageColour (&i, sums, count, nullptr); });
    }
}
