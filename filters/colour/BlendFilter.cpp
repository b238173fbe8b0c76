/*
 * Draws one picture over another with a blend mode, an opacity and an offset. The work runs in
 * process: it pulls the background over the tile and the foreground over the tile moved back by
 * the offset, then lets blendImages draw the second onto the first. "Swap images" only exchanges
 * which input number plays which part, and the area query has to make the same choice as process.
 * That query also fits the ranges of the two offsets to the picture's size.
 */
#include "filters/colour/BlendFilter.h"
#include "foundation/BlendModes.h"

namespace quill
{
    BlendTransFilter::BlendTransFilter (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        setFailingAlgorithm ("Blend");
        initialize();
    }

    const juce::StringArray& BlendTransFilter::getModeNames()
    {
        // The position decides the mode number, as process adds 1 to the selected index: "Normal"
        // is 0 here and mode 1, "Xor" is 22 and mode 23. A name put in between would shift all
        // those after it.
        static const juce::StringArray names { "Normal", "Dissolve", "Darken", "Multiply", "ColorBurn", "LinearBurn",
                                               "Lighten", "Screen", "ColorDodge", "LinearDodge", "Overlay", "SoftLight",
                                               "HardLight", "VividLight", "LinearLight", "PinLight", "Difference",
                                               "Exclusion", "Hue", "Saturation", "Color", "Luminosity", "Xor" };
        return names;
    }

    void BlendTransFilter::createPins()
    {
        // The inputs swap places and the top one is moved: the kernel asks for both itself.
        addImageInput ("Top", InputPull::byKernel);
        // The order of these calls gives the input numbers used below: "Top" is 0 and "Bottom" is
        // 1.
        addImageInput ("Bottom", InputPull::byKernel);
        addImageOutput ("Output");
    }

    void BlendTransFilter::declareProperties()
    {
        blendingMode = declareEnum ("Blending Mode", getModeNames());
        // The property's type follows the third argument: 0 makes an int property, false a bool
        // one.
        auto made = [] (auto minimum, auto maximum, auto value, const char* name, bool sizeDependent, int type)
        {
            using T = decltype (value);
            return std::make_unique<Property> (type, std::make_unique<FilterProperty<T>> (minimum, maximum, value, name, juce::String(),
                                                                                          sizeDependent, juce::String()),
                                               true);
        };
        // The limits of 1000 hold only until getInputAreaForOutputArea replaces them with the
        // picture's size.
        topX = declareInt (made (-1000, 1000, 0, "Top X position", true, Property::intType), 0, -1000, 1000);
        topY = declareInt (made (-1000, 1000, 0, "Top Y position", true, Property::intType), 0, -1000, 1000);
        opacity = declareInt (made (0, 100, 100, "Opacity (%)", false, Property::intType), 100, 0, 100);
        swapImages = declareBool (made (false, true, false, "Swap images", false, Property::boolType), false);
    }

    GenericFilter::Area BlendTransFilter::getInputAreaForOutputArea (const Area&, Pin*)
    {
        const bool swap = swapImages.value();
        auto areaOf = [this] (int input) -> Area
        {
            auto* pin = getInputPin (input);
            auto source = pin != nullptr ? pin->getSource() : nullptr;
            return source != nullptr ? source->getOutputArea() : Area();
        };

        // The background is input 1, or input 0 when swapped. If it has no source or no area, the
        // other input's area is used.
        auto whole = areaOf (swap ? 0 : 1);
        if (! whole.has_value())
            whole = areaOf (swap ? 1 : 0);

        // A picture of 800 x 600 gives -800..800 and -600..600, enough to push the foreground
        // fully out on either side. With no area, both ranges become 0..0.
        const int w = whole.has_value() ? whole->getWidth() : 0, h = whole.has_value() ? whole->getHeight() : 0;
        if (auto* x = topX.property()->asIntProperty())
            x->setRange (-w, w);
        if (auto* y = topY.property()->asIntProperty())
            y->setRange (-h, h);
        return whole;
    }

    int BlendTransFilter::process (RenderContext* context)
    {
        const bool swap = swapImages.value();
        const int backgroundInput = swap ? 0 : 1, foregroundInput = swap ? 1 : 0;
        // One connected input is enough to go on; the other is replaced further down.
        if (! isInputConnected (backgroundInput) && ! isInputConnected (foregroundInput))
            return missingInput;

        const int index = blendingMode.selected();
        // The list counts from 0 and the modes from 1: "Multiply" has index 3 and is mode 4.
        const int mode = index < 0 ? 1 : index + 1;   // no valid selection: Normal
        const int X = scaleToTargetInt (topX.raw()), Y = scaleToTargetInt (topY.raw());
        const float alpha = (float) opacity.value();

        if (! RenderContext::getArea (context).has_value())
            return 0;

        FrameSteps steps;
        steps.stopWhenCancelledOnEntry = true;
        steps.reportPixelsAsProgress = true;
        return processFrame (context, steps, [&] (FilterWork& work)
        {
            std::unique_ptr<XImage> background, foreground;
            // Which input is pulled first alternates between calls; only the order changes.
            const bool backgroundFirst = pullOrderToggle.fetch_xor (1) == 0;
            for (int step = 0; step < 2; ++step)
            {
                // With X = 30, a tile starting at x = 100 asks for the foreground from x = 70, so
                // that foreground pixel lands on 100.
                if ((step == 0) == backgroundFirst)
                    background = pullInput (backgroundInput, work.area);
                else
                    foreground = pullInput (foregroundInput, work.area.translated (-X, -Y));

                // This comes before the null test, so an image left null by a cancelled pull isn't
                // reported as a missing input.
                if (RenderContext::isCancelled (context))
                    return 0;
            }

            if (background == nullptr && foreground == nullptr)
            {
                work.stop (missingInput);
                return 0;
            }
            // At most one of the two is null from here on, so the other can give the size.
            if (background == nullptr)
                background = std::make_unique<XImage> (foreground->getWidth(), foreground->getHeight(), true);
            if (foreground == nullptr)
                foreground = std::make_unique<XImage> (background->getWidth(), background->getHeight(), true);

            // Pins answer exactly the rectangle asked for (transparent outside their area), so the
            // foreground pulled over the moved rectangle already lines up with the tile: it is drawn
            // at (0, 0). (Placing it at max (0, X - x) would only hold for inputs that answer the
            // clipped part of a rectangle reaching past their border, and shifted such tiles twice.)
            work.result = std::move (background);
            return blendImages (work.result.get(), foreground.get(), 0, 0, mode, alpha, context, -1, -1);
        });
    }

    int BlendTransFilter::runKernelOnTestImage (XImage& image)
    {
        // Mode 8 is "Screen". The image is blended with itself, and the result is the number of
        // runs.
        for (int i = 0; i < 10; ++i)
            blendImages (&image, &image, 0, 0, 8, 10.0f, nullptr, -1, -1);
        return 10;
    }
}
