#include "filters/colour/BlendFilter.h"
#include "foundation/BlendModes.h"

namespace quill
{
    namespace
    {
        enum BlendIndex { modeIndex, xIndex, yIndex, opacityIndex, swapIndex };
    }

    BlendTransFilter::BlendTransFilter (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description, 3)
    {
        setFailureText ("Blend algorithm failed.");
        initialize();
    }

    const juce::StringArray& BlendTransFilter::getModeNames()
    {
        static const juce::StringArray names { "Normal", "Dissolve", "Darken", "Multiply", "ColorBurn", "LinearBurn",
                                               "Lighten", "Screen", "ColorDodge", "LinearDodge", "Overlay", "SoftLight",
                                               "HardLight", "VividLight", "LinearLight", "PinLight", "Difference",
                                               "Exclusion", "Hue", "Saturation", "Color", "Luminosity", "Xor" };
        return names;
    }

    void BlendTransFilter::createPins()
    {
        addImageInput ("Top");
        addImageInput ("Bottom");
        addImageOutput ("Output");
    }

    void BlendTransFilter::declareProperties()
    {
        declareEnum ("Blending Mode", getModeNames());
        addProperty (new Property (Property::intType, new FilterProperty<int> (-1000, 1000, 0, "Top X position", {}, true, {}), true));
        addProperty (new Property (Property::intType, new FilterProperty<int> (-1000, 1000, 0, "Top Y position", {}, true, {}), true));
        addProperty (new Property (Property::intType, new FilterProperty<int> (0, 100, 100, "Opacity (%)", {}, false, {}), true));
        addProperty (new Property (Property::boolType, new FilterProperty<bool> (false, true, false, "Swap images", {}, false, {}), true));
    }

    GenericFilter::Area BlendTransFilter::getInputAreaForOutputArea (const Area&, Pin*)
    {
        const bool swap = boolValue (swapIndex);
        auto areaOf = [this] (int input) -> Area
        {
            auto* pin = getInputPin (input);
            auto source = pin != nullptr ? pin->getSource() : nullptr;
            return source != nullptr ? source->getOutputArea() : Area();
        };

        auto whole = areaOf (swap ? 0 : 1);
        if (! whole.has_value())
            whole = areaOf (swap ? 1 : 0);

        const int w = whole.has_value() ? whole->getWidth() : 0, h = whole.has_value() ? whole->getHeight() : 0;
        if (auto* x = getProperty (xIndex)->asIntProperty())
            x->setRange (-w, w);
        if (auto* y = getProperty (yIndex)->asIntProperty())
            y->setRange (-h, h);
        return whole;
    }

    int BlendTransFilter::process (RenderContext* context)
    {
        const bool swap = boolValue (swapIndex);
        const int backgroundInput = swap ? 0 : 1, foregroundInput = swap ? 1 : 0;
        if (! isInputConnected (backgroundInput) && ! isInputConnected (foregroundInput))
            return missingInput;

        const int index = enumIndex (modeIndex);
        const int mode = index < 0 ? 1 : index + 1;   // no valid selection: Normal
        const int X = scaleToTargetInt (intValue (xIndex)), Y = scaleToTargetInt (intValue (yIndex));
        const float opacity = (float) juce::jlimit (0, 100, intValue (opacityIndex, 100));

        const auto area = RenderContext::getArea (context);
        if (! area.has_value() || RenderContext::isCancelled (context))
            return 0;

        std::unique_ptr<XImage> background, foreground;
        // Which input is pulled first alternates between calls; only the order changes.
        const bool backgroundFirst = pullOrderToggle.fetch_xor (1) == 0;
        for (int step = 0; step < 2; ++step)
        {
            if ((step == 0) == backgroundFirst)
                background = pullInput (backgroundInput, *area);
            else
                foreground = pullInput (foregroundInput, area->translated (-X, -Y));

            if (RenderContext::isCancelled (context))
                return 0;
        }

        if (background == nullptr && foreground == nullptr)
            return missingInput;
        if (background == nullptr)
            background = std::make_unique<XImage> (foreground->getWidth(), foreground->getHeight(), true);
        if (foreground == nullptr)
            foreground = std::make_unique<XImage> (background->getWidth(), background->getHeight(), true);

        // Pins answer exactly the rectangle asked for (transparent outside their area), so the
        // foreground pulled over the moved rectangle already lines up with the tile: it is drawn
        // at (0, 0). (Placing it at max (0, X - x) would only hold for inputs that answer the
        // clipped part of a rectangle reaching past their border, and shifted such tiles twice.)
        if (const int code = blendImages (background.get(), foreground.get(), 0, 0, mode, opacity, context, -1, -1); code != 0)
            return reportFailure (code);

        if (RenderContext::isCancelled (context))
            return 0;

        RenderContext::reportProgress (context, (juce::int64) background->getWidth() * background->getHeight());
        storeResult (background, *area);
        return 0;
    }

    int BlendTransFilter::runOnTestImage (XImage& image)
    {
        for (int i = 0; i < 10; ++i)
            blendImages (&image, &image, 0, 0, 8, 10.0f, nullptr, -1, -1);
        return 10;
    }
}
