/*
 * Fills a picture with a linear or radial gradient, or recolours a connected map through the same
 * gradient. For each tile, process has buildTable turn the ordered list from colourList into stops
 * and then a lookup table, which fillGradient or mapThroughGradient applies. The table depends on
 * the whole picture's size and not on the tile's, so neighbouring tiles agree. Pins are read by
 * index throughout: 0 is the palette, 1 the map, 2 the curve, so the order in createPins must
 * stay.
 */
#include "filters/colour/GradientFilter.h"
#include "model/pins/CurveOutputPin.h"
#include "model/pins/PaletteOutputPin.h"

namespace quill
{
    namespace
    {
        constexpr float pi = 3.1415f;   // the constant the gradient's angle has always used

        /** The picture size: each side below 1 counts as 320. */
        juce::Point<int> pictureSize (juce::Rectangle<int> area)
        {
            // The sides are replaced independently: an area of 0 x 200 gives 320 x 200.
            return { area.getWidth() < 1 ? 320 : area.getWidth(), area.getHeight() < 1 ? 320 : area.getHeight() };
        }
    }

    PaletteToGradientImageTF::PaletteToGradientImageTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        initialize();
    }

    void PaletteToGradientImageTF::createPins()
    {
        // All three are read by the kernel: the palette and the curve when it builds its table,
        // the map only when one is connected.
        addInput ("Palette", PinType::palette, 9, InputPull::byKernel);
        addImageInput ("Map", InputPull::byKernel);
        addInput ("Transition", PinType::curve, 8, InputPull::byKernel);
        addImageOutput ("Output");
    }

    void PaletteToGradientImageTF::declareProperties()
    {
        // Both ends of the range give the same angle, since the value is taken modulo 360 before
        // use.
        direction = declareInt ("Direction", 0, 0, 360);
        radial = declareBool ("Radial", false);
        reverse = declareBool ("Reverse", false);
        repeatCount = declareInt ("Repeat count", 1, 1, 100);
    }

    bool PaletteToGradientImageTF::validateProperties()
    {
        // With a map, the map's pixels choose the colours, so the radial shape has no effect.
        setVisible (radial.getIndex(), ! mapConnected());
        // A sampled curve makes colourList skip the repeats.
        setVisible (repeatCount.getIndex(), ! isInputConnected (2));
        return true;
    }

    GenericFilter::Area PaletteToGradientImageTF::getInputAreaForOutputArea (const Area& area, Pin* pin)
    {
        if (getInputPin (1) == nullptr || ! mapConnected())
        {
            // The gradient is as large as the object's own picture.
            const auto whole = objectArea();
            if (! whole.has_value())
                return {};
            return juce::Rectangle<int> (0, 0, whole->getWidth(), whole->getHeight());
        }
        // The map is read pixel for pixel, so it needs just the requested area; the other pins
        // have no area.
        return pin == getInputPin (1) ? area : Area();
    }

    juce::Array<juce::Colour> PaletteToGradientImageTF::colourList (bool& haveCurve, juce::uint8* curve)
    {
        juce::Array<juce::Colour> colours;
        // Without a palette the gradient runs from black to white. A palette without colours
        // leaves the list empty, which buildTable handles.
        if (auto* palette = getInputPalette (getInputPin (0)))
            palette->getColoursInOrder (colours);
        else
            colours = { juce::Colour (0xff000000u), juce::Colour (0xffffffffu) };

        if (reverse.value())
            std::reverse (colours.begin(), colours.end());

        haveCurve = sampleInputCurve (getInputPin (2), curve);

        const int repeats = repeatCount.value();
        if (repeats > 1 && ! haveCurve)
        {
            // The copy keeps the source fixed while the list grows. Two colours A, B repeated 3
            // times give A B A B A B, so the gradient also blends from B back to A.
            const auto once = colours;
            for (int k = 1; k < repeats; ++k)
                colours.addArray (once);
        }
        return colours;
    }

    std::vector<juce::Colour> PaletteToGradientImageTF::buildTable (int width, int height)
    {
        bool haveCurve = false;
        juce::uint8 curve[256] {};
        const auto colours = colourList (haveCurve, curve);
        const int n = colours.size();
        if (n == 0)
            return { juce::Colour (0x00000000u) };   // nothing to draw: transparent

        std::vector<GradientStop> stops;
        // A single colour needs its own case because the spacing below divides by n - 1.
        if (n == 1)
            stops = { { 0.0, colours[0] }, { 1.0, colours[0] } };
        else if (! haveCurve)
            for (int i = 0; i < n; ++i)
                stops.push_back ({ (double) i / (n - 1), colours[i] });
        else
        {
            // Each pair of neighbouring colours gets 256 stops, blended by the curve instead of
            // evenly. With 3 colours, i = 1 and j = 128 lie at 0.5 + 128 / 512 = 0.75, mixed by
            // curve[128] / 255.
            for (int i = 0; i + 1 < n; ++i)
                for (int j = 0; j < 256; ++j)
                    stops.push_back ({ (double) i / (n - 1) + j / (256.0 * (n - 1)),
                                       colours[i].interpolatedWith (colours[i + 1], curve[j] / 255.0f) });
            // The loop stops one step short of 1.0, so the last colour is added here; 3 colours
            // make 2 x 256 + 1 = 513 stops.
            stops.push_back ({ 1.0, colours[n - 1] });
        }

        const bool round = radial.value() && ! mapConnected();
        // The radial length is half the diagonal, about 707 for 1000 x 1000.
        const double distance = round ? std::hypot (width / 2.0, height / 2.0) : (double) width;
        return gradientLookupTable (stops, gradientTableSize ((int) stops.size(), distance));
    }

    int PaletteToGradientImageTF::process (RenderContext* context)
    {
        auto* out = getOutputPin (0);
        const auto whole = out != nullptr ? out->getOutputArea() : Area();
        if (! whole.has_value())
            return nullArgument;
        const auto size = pictureSize (*whole);

        // A render that names no area draws the whole picture.
        FrameSteps steps;
        steps.areaWhenUnset = juce::Rectangle<int> (size.x, size.y);
        return processFrame (context, steps, [this, size, origin = whole->getPosition()] (FilterWork& work)
        {
            const auto area = work.area;
            if (area.isEmpty())
            {
                work.stop (noImage);
                return 0;
            }

            const auto table = buildTable (size.x, size.y);
            if (mapConnected())
            {
                // The pulled map is recoloured in place and becomes the result.
                work.result = pullInput (1, area);
                if (work.result == nullptr)
                {
                    work.stop (noImage);
                    return 0;
                }
                if (const int code = mapThroughGradient (work.result.get(), table, work.context); code != 0)
                    return code;
            }
            else
            {
                // Only the tile is drawn, each pixel from its place in the picture.
                const int degrees = direction.value() % 360;
                work.result = std::make_unique<XImage> (area.getWidth(), area.getHeight(), false);
                // Subtracting the origin makes the position relative to the picture: a tile at
                // (300, 200) of an output starting at (100, 50) is drawn from (200, 150).
                fillGradient (work.result.get(), area.getPosition() - origin, size.x, size.y, radial.value(),
                              (float) degrees / 360.0f * 2.0f * pi, table, work.context);
            }

            if (! RenderContext::isCancelled (work.context))
                RenderContext::reportProgress (work.context, (juce::int64) work.result->getWidth() * work.result->getHeight());
            return 0;
        });
    }

    float PaletteToGradientImageTF::getRenderCost (const Area& area)
    {
        const bool curve = getInputCurvePin (getInputPin (2)) != nullptr;
        const float x = curve && ! mapConnected() ? (float) repeatCount.raw() * 0.4f : 0.0f;
        return GenericFilter::getRenderCost (area) * (x + (radial.value() ? 1.8f : 0.5f));
    }

    // Draws its own 1000 x 1000 picture, leaving the given image untouched, and returns 1 for the
    // single pass.
    int PaletteToGradientImageTF::runKernelOnTestImage (XImage&)
    {
        const auto table = buildTable (1000, 1000);
        XImage picture (1000, 1000, false);
        const int degrees = direction.value() % 360;
        fillGradient (&picture, {}, 1000, 1000, radial.value(), (float) degrees / 360.0f * 2.0f * pi, table, nullptr);
        return 1;
    }
}
