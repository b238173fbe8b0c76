/*
 * Draws hatching in two ways. HatchTransFilter applies a line pattern to the picture it is given
 * and keeps no state between calls. CrossHatchingTF first traces its strokes over the whole output
 * in tracedLayers and keeps them; each tile then draws from that shared result, shifted to its own
 * place. The kept strokes are valid only for the settings and the generation they were traced
 * with: invalidateArea raises the generation, and the next tile to see the difference traces
 * again.
 */
#include "filters/artistic/HatchFilters.h"
#include "filters/artistic/KeepInputAlpha.h"
#include "filters/PropertyDeclarations.h"
#include <cmath>

namespace quill
{
    namespace
    {
        /** Degrees to radians as the hatching filters convert them, in single precision. */
        float hatchRadians (int degrees) noexcept
        {
            // 45 degrees gives 90 * pi / 360, about 0.785. Another order of the float operations
            // can round the last bit differently and so move strokes slightly.
            return (float) (2 * degrees) * 3.1415927f / 360.0f;
        }
    }

    //==============================================================================
    HatchTransFilter::HatchTransFilter (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        setFailingAlgorithm ("Hatch");
        setCostConstant (3.2f);
        initialize();
    }

    void HatchTransFilter::declareProperties()
    {
        threshold = declareInt ("Hatching threshold", 128, 0, 255);
        lineWidth = declareDouble ("Line width", 2.0, 1.0, 10.0);
        mode = declareEnum ("Hatching mode", { "Horizontal", "Diagonal" });
    }

    HatchTransFilter::Settings HatchTransFilter::settings()
    {
        // A NaN or infinite width is replaced by the default before the conversion to int below,
        // which is undefined for such values. nearbyint in its usual rounding mode takes halves to
        // the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4.
        const double width = std::isfinite (lineWidth.raw()) ? lineWidth.value() : lineWidth.getDefault();
        // The width is not marked size-dependent, yet a preview draws it at the preview's scale.
        return { threshold.value(), (int) std::nearbyint (scaleToTarget (width)), mode.selected() == 1 ? 1 : 0 };
    }

    int HatchTransFilter::process (RenderContext* context)
    {
        // The settings are copied into the callback, so one call draws with one set of values from
        // start to end.
        const auto s = settings();
        return processInPlace (context, [s] (XImage& image, RenderContext* ctx)
        {
            return runKeepingInputAlpha (image, ctx, [&] (XImage& i) { return hatchLines (&i, s.mode, s.threshold, s.width, false, ctx); });
        });
    }

    int HatchTransFilter::runKernelOnTestImage (XImage& image)
    {
        const auto s = settings();
        for (int i = 0; i < 10; ++i)
            hatchLines (&image, s.mode, s.threshold, s.width, true, nullptr);
        return 10;
    }

    //==============================================================================
    CrossHatchingTF::CrossHatchingTF (const juce::String& name, const juce::String& description)
        : HatchStrokeFilter (name, description)
    {
        setFailingAlgorithm ("CrossHatch");
        initialize();
    }

    CrossHatchingTF::~CrossHatchingTF() = default;

    void HatchStrokeFilter::declareHatchStrokeProperties()
    {
        threshold1 = declareInt ("Threshold 1", 33, 0, 100);
        threshold2 = declareInt ("Threshold 2", 66, 0, 100);
        autoThreshold = declareBool ("Auto threshold", false);
        lineDistance = declareInt ("Line distance", 3, 1, 10, {}, true);
        lineThickness = declareInt ("Line thickness", 1, 1, 10, {}, true);
        maxLineLength = declareInt ("Max line length", 20, 2, 100, {}, true);
    }

    void CrossHatchingTF::declareProperties()
    {
        declareHatchStrokeProperties();
        angle1 = declareInt ("Angle 1", 45, 0, 360);
        angle2 = declareInt ("Angle 2", 135, 0, 360);
        wobble = declareFloat ("Wobble", 0.0f, 0.0f, 100.0f);
        seedValue = declareInt ("Seed value", 0, 0, 100000);
    }

    CrossHatchingTF::Settings CrossHatchingTF::settings()
    {
        Settings s {};
        // Percent becomes a grey level, rounded down: the default 33 gives 84 and 66 gives 168.
        s.low = threshold1.value() * 255 / 100;
        s.high = threshold2.value() * 255 / 100;
        s.automatic = autoThreshold.value();
        // A spacing that a small preview scales to 0 is raised to 1, so the tracer never gets a
        // distance of zero.
        s.distance = lineDistance.scaled();
        if (s.distance < 2)
            s.distance = 1;
        s.thickness = lineThickness.scaled();
        s.maxLength = maxLineLength.scaled();
        s.angle1 = hatchRadians (angle1.value());
        s.angle2 = hatchRadians (angle2.value());
        // Maps 0 to 100 onto 0 to 1. A NaN must not get into the settings: it is unequal to
        // itself, so the comparison in tracedLayers would fail each time and every tile would
        // trace the whole output again.
        s.wobble = std::isfinite (wobble.raw()) ? wobble.value() / 100.0f : 0.0f;
        s.seed = seedValue.value();
        return s;
    }

    void CrossHatchingTF::invalidateArea (const Area& area, Pin* pin)
    {
        // The cache is checked against the generation, so an invalidation need not wait for a
        // trace that holds the lock.
        ++generation;
        BuiltInFilter::invalidateArea (area, pin);
    }

    std::optional<std::pair<int, int>> CrossHatchingTF::getCachedThresholds()
    {
        const juce::ScopedLock sl (thresholdLock);
        // The layers can still be present after an invalidation, so the generation decides whether
        // they count.
        if (tracedGeneration != generation.load() || cachedLayers == nullptr || ! tracedWith.has_value())
            return {};
        // tracedWith holds the hand-set values even for an automatic trace, so the flag is needed
        // to choose the pair that was really used.
        if (thresholdsComputed)
            return std::pair { autoLowThreshold, autoHighThreshold };
        return std::pair { tracedWith->low, tracedWith->high };
    }

    int CrossHatchingTF::tracedLayers (const Settings& s, RenderContext* context, std::shared_ptr<const CrossHatchLayers>& layers)
    {
        const juce::ScopedLock sl (thresholdLock);     // other tiles wait for the first one's trace
        // Read before the input is pulled and stored with the result at the end. If an
        // invalidation comes in during the trace, the stored number is already behind, and the
        // next tile traces again instead of using strokes from the old input.
        const int current = generation.load();
        if (tracedGeneration == current && tracedWith == s && cachedLayers != nullptr)
        {
            layers = cachedLayers;
            return 0;
        }

        // Cleared before any step that can fail or be cancelled, so an early return leaves nothing
        // cached. Tiles still drawing the old layers hold their own reference to them.
        cachedLayers.reset();
        thresholdsComputed = false;
        autoLowThreshold = 0;
        autoHighThreshold = 255;

        // The pin is used without a null check: process gets here only after reading an output
        // area from it.
        const auto whole = getOutputPin (0)->getOutputArea();
        if (! whole.has_value() || whole->isEmpty())
            return noImage;
        // The input is pulled for the whole output, not for the calling tile: strokes traced from
        // a tile alone would not meet at the borders, and the histogram would differ from tile to
        // tile.
        auto image = pullInput (0, *whole);
        if (image == nullptr)
            return noImage;

        int low = s.low, high = s.high;
        if (s.automatic)
        {
            juce::int64 histogram[256] = {};
            if (! addGreyHistogram (*image, histogram, context))
                return 0;
            // An empty picture has nothing to split: the hand-set values stay.
            if (balancedHistogramSplit (histogram, autoLowThreshold, autoHighThreshold, context))
            {
                thresholdsComputed = true;
                low = autoLowThreshold;
                high = autoHighThreshold;
            }
            // A split cut short by cancelling may be incomplete, so its values are not marked as
            // computed.
            if (RenderContext::isCancelled (context))
            {
                thresholdsComputed = false;
                return 0;
            }
        }

        auto sub = context != nullptr ? context->createSubContext (*whole) : RenderContext (nullptr, *whole);
        // The second angle is passed relative to the first: the defaults 45 and 135 degrees give a
        // difference of 90, about 1.571 radians.
        auto traced = traceCrossHatch (*image, *whole, low, high, s.distance, s.thickness, s.maxLength,
                                       s.angle1, s.angle2 - s.angle1, s.wobble, s.seed, &sub);
        if (traced.first == nullptr || RenderContext::isCancelled (context))
        {
            thresholdsComputed = false;
            return 0;
        }

        // Only finished traces are counted and stored. The layers are const from here on, so tiles
        // can read them at the same time without the lock.
        ++traces;
        cachedLayers = std::make_shared<const CrossHatchLayers> (std::move (traced));
        tracedWith = s;
        tracedGeneration = current;
        layers = cachedLayers;
        return 0;
    }

    int CrossHatchingTF::process (RenderContext* context)
    {
        const auto s = settings();
        const auto area = RenderContext::getArea (context);
        auto* out = getOutputPin (0);
        const auto whole = out != nullptr ? out->getOutputArea() : Area();

        // The layers are traced over the whole output first, once for every tile.
        std::shared_ptr<const CrossHatchLayers> layers;
        if (getInputPin (0) != nullptr)
        {
            if (! isInputConnected (0) || ! inputSourceArea (0).has_value())
                return KernelResult::nullInput;
            if (! area.has_value() || ! whole.has_value())
                return noImage;
            if (const int code = tracedLayers (s, context, layers); code != 0)
                return code;
            // A cancelled trace returns 0 with no layers, so the code alone does not show that
            // there is something to draw.
            if (layers == nullptr || RenderContext::isCancelled (context))
                return 0;
        }

        ProcessOptions options;
        options.reportPixelsAsProgress = true;
        // The callback dereferences area, whole and layers, which were checked above only when
        // there is an input pin; without one it relies on processInPlace not calling it.
        return processInPlace (context, [&] (XImage& image, RenderContext* ctx)
        {
            // Converts the tile's position to one within the whole output: a tile at (300, 200) in
            // an output that starts at (100, 50) draws from (200, 150).
            const auto origin = area->getPosition() - whole->getPosition();
            runKeepingInputAlpha (image, ctx, [&] (XImage& i)
            {
                drawCrossHatch (i, *layers, origin, ctx);
                return 0;
            });
            return 0;
        }, options);
    }

    float CrossHatchingTF::getRenderCost (const Area& area)
    {
        // Wider spacing means fewer strokes and a lower estimate. The division d / 2 is in whole
        // numbers: a distance of 1 gives 1000 times the base cost, 3 gives 500 times and 10 about
        // 167 times.
        const int d = juce::jmax (lineDistance.scaled(), 1);
        return GenericFilter::getRenderCost (area) * 1000.0f / (float) (d / 2 + 1);
    }

    int CrossHatchingTF::runKernelOnTestImage (XImage& image)
    {
        // Traces and draws in one call, past the cache and with the hand-set thresholds even when
        // the automatic ones are switched on.
        const auto s = settings();
        crossHatch (&image, image.getBounds(), s.low, s.high, s.distance, s.thickness, s.maxLength,
                    s.angle1, s.angle2 - s.angle1, s.wobble, s.seed, nullptr);
        return 1;
    }
}
