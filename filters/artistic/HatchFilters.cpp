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
            return (float) (2 * degrees) * 3.1415927f / 360.0f;
        }
    }

    //==============================================================================
    HatchTransFilter::HatchTransFilter (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description, 5)
    {
        setFailureText ("Hatch algorithm failed.");
        setCostConstant (3.2f);
        initialize();
    }

    void HatchTransFilter::declareProperties()
    {
        declareInt ("Hatching threshold", 128, 0, 255);
        declareDouble ("Line width", 2.0, 1.0, 10.0);
        declareEnum ("Hatching mode", { "Horizontal", "Diagonal" });
    }

    HatchTransFilter::Settings HatchTransFilter::settings()
    {
        const double declared = doubleValue (1, 2.0);
        const double width = std::isfinite (declared) ? juce::jlimit (1.0, 10.0, declared) : 2.0;
        // The width is not marked size-dependent, yet a preview draws it at the preview's scale.
        return { declared::boundedInt (*this, 0, 128), (int) std::nearbyint (scaleToTarget (width)),
                 enumIndex (2) == 1 ? 1 : 0 };
    }

    int HatchTransFilter::process (RenderContext* context)
    {
        const auto s = settings();
        return processInPlace (context, [s] (XImage& image, RenderContext* ctx)
        {
            return runKeepingInputAlpha (image, ctx, [&] (XImage& i) { return hatchLines (&i, s.mode, s.threshold, s.width, false, ctx); });
        });
    }

    int HatchTransFilter::runOnTestImage (XImage& image)
    {
        const auto s = settings();
        for (int i = 0; i < 10; ++i)
            hatchLines (&image, s.mode, s.threshold, s.width, true, nullptr);
        return 10;
    }

    //==============================================================================
    CrossHatchingTF::CrossHatchingTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description, 21)
    {
        setFailureText ("CrossHatch algorithm failed.");
        initialize();
    }

    CrossHatchingTF::~CrossHatchingTF() = default;

    std::vector<std::unique_ptr<Property>> hatchStrokeProperties()
    {
        std::vector<std::unique_ptr<Property>> list;
        list.push_back (declared::intProperty ("Threshold 1", 33, 0, 100));
        list.push_back (declared::intProperty ("Threshold 2", 66, 0, 100));
        list.push_back (declared::boolProperty ("Auto threshold", false));
        list.push_back (declared::intProperty ("Line distance", 3, 1, 10, {}, true));
        list.push_back (declared::intProperty ("Line thickness", 1, 1, 10, {}, true));
        list.push_back (declared::intProperty ("Max line length", 20, 2, 100, {}, true));
        return list;
    }

    void CrossHatchingTF::declareProperties()
    {
        for (auto& p : hatchStrokeProperties())
            addProperty (std::move (p));
        declareInt ("Angle 1", 45, 0, 360);
        declareInt ("Angle 2", 135, 0, 360);
        addProperty (declared::floatProperty ("Wobble", 0.0f, 0.0f, 100.0f));
        declareInt ("Seed value", 0, 0, 100000);
    }

    CrossHatchingTF::Settings CrossHatchingTF::settings()
    {
        Settings s {};
        s.low = declared::boundedInt (*this, 0, 33) * 255 / 100;
        s.high = declared::boundedInt (*this, 1, 66) * 255 / 100;
        s.automatic = boolValue (2);
        s.distance = scaleToTargetInt (declared::boundedInt (*this, 3, 3));
        if (s.distance < 2)
            s.distance = 1;
        s.thickness = scaleToTargetInt (declared::boundedInt (*this, 4, 1));
        s.maxLength = scaleToTargetInt (declared::boundedInt (*this, 5, 20));
        s.angle1 = hatchRadians (declared::boundedInt (*this, 6, 45));
        s.angle2 = hatchRadians (declared::boundedInt (*this, 7, 135));
        const float wobble = declared::floatValue (*this, 8, 0.0f);
        s.wobble = std::isfinite (wobble) ? juce::jlimit (0.0f, 100.0f, wobble) / 100.0f : 0.0f;
        s.seed = declared::boundedInt (*this, 9, 0);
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
        if (tracedGeneration != generation.load() || cachedLayers == nullptr || ! tracedWith.has_value())
            return {};
        if (thresholdsComputed)
            return std::pair { autoLowThreshold, autoHighThreshold };
        return std::pair { tracedWith->low, tracedWith->high };
    }

    int CrossHatchingTF::tracedLayers (const Settings& s, RenderContext* context, std::shared_ptr<const CrossHatchLayers>& layers)
    {
        const juce::ScopedLock sl (thresholdLock);     // other tiles wait for the first one's trace
        const int current = generation.load();
        if (tracedGeneration == current && tracedWith == s && cachedLayers != nullptr)
        {
            layers = cachedLayers;
            return 0;
        }

        cachedLayers.reset();
        thresholdsComputed = false;
        autoLowThreshold = 0;
        autoHighThreshold = 255;

        const auto whole = getOutputPin (0)->getOutputArea();
        if (! whole.has_value() || whole->isEmpty())
            return noImage;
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
            if (RenderContext::isCancelled (context))
            {
                thresholdsComputed = false;
                return 0;
            }
        }

        auto sub = context != nullptr ? context->createSubContext (*whole) : RenderContext (nullptr, *whole);
        auto traced = traceCrossHatch (*image, *whole, low, high, s.distance, s.thickness, s.maxLength,
                                       s.angle1, s.angle2 - s.angle1, s.wobble, s.seed, &sub);
        if (traced.first == nullptr || RenderContext::isCancelled (context))
        {
            thresholdsComputed = false;
            return 0;
        }

        ++traces;
        cachedLayers = std::make_shared<const CrossHatchLayers> (std::move (traced));
        tracedWith = s;
        tracedGeneration = current;
        layers = cachedLayers;
        return 0;
    }

    int CrossHatchingTF::process (RenderContext* context)
    {
        if (getInputPin (0) == nullptr)
            return missingInput;

        const auto s = settings();
        if (! isInputConnected (0) || ! inputSourceArea (0).has_value())
            return KernelResult::nullInput;
        const auto area = RenderContext::getArea (context);
        auto* out = getOutputPin (0);
        const auto whole = out != nullptr ? out->getOutputArea() : Area();
        if (! area.has_value() || ! whole.has_value())
            return noImage;

        std::shared_ptr<const CrossHatchLayers> layers;
        if (const int code = tracedLayers (s, context, layers); code != 0)
            return code;
        if (layers == nullptr || RenderContext::isCancelled (context))
            return 0;

        auto image = pullInput (0, *area);
        if (image == nullptr)
            return noImage;

        const auto origin = area->getPosition() - whole->getPosition();
        runKeepingInputAlpha (*image, context, [&] (XImage& i)
        {
            drawCrossHatch (i, *layers, origin, context);
            return 0;
        });
        if (RenderContext::isCancelled (context))
            return 0;

        RenderContext::reportProgress (context, (juce::int64) image->getWidth() * image->getHeight());
        storeResult (*image, *area);
        return 0;
    }

    float CrossHatchingTF::getRenderCost (const Area& area)
    {
        const int d = juce::jmax (scaleToTargetInt (declared::boundedInt (*this, 3, 3)), 1);
        return GenericFilter::getRenderCost (area) * 1000.0f / (float) (d / 2 + 1);
    }

    int CrossHatchingTF::runOnTestImage (XImage& image)
    {
        const auto s = settings();
        crossHatch (&image, image.getBounds(), s.low, s.high, s.distance, s.thickness, s.maxLength,
                    s.angle1, s.angle2 - s.angle1, s.wobble, s.seed, nullptr);
        return 1;
    }
}
