/*
 * Makes strokes from a vector field and paints stroke lists into images. The first filter traces
 * curves through the field, coloured from an optional image, and puts out a stroke list; the other
 * two take such a list, one stamping brush tips along each curve, the other restyling the strokes
 * and drawing them with an optional repeating texture. Each reads its settings, then works inside
 * a function given to processFrame, which leaves its result in the work object or calls stop when
 * an input gives nothing. Tiles are drawn with a margin, so that paint from beyond their edges is
 * not lost.
 */
#include "filters/artistic/StrokeRenderFilters.h"
#include "filters/PropertyDeclarations.h"
#include "kernels/CurvedStrokeKernels.h"
#include "foundation/PseudoRandomTable.h"
#include "model/FilterProperty.h"
#include "model/pins/StrokesOutputPin.h"
#include "model/pins/VectorFieldOutputPin.h"
#include <cmath>

namespace quill
{
    namespace
    {
        // Gives null when the pin is missing, when nothing is connected or when the source is not
        // a strokes pin, so callers need a single test. The pointer is borrowed: the caller must
        // neither delete it nor keep it beyond the connection.
        StrokesOutputPin* strokesSource (GenericFilter& filter, int input)
        {
            auto* pin = filter.getInputPin (input);
            return pin != nullptr ? dynamic_cast<StrokesOutputPin*> (pin->getSource().get()) : nullptr;
        }
    }

    std::unique_ptr<Property> brushFamilyProperty (const juce::String& family)
    {
        return std::make_unique<Property> (Property::brushFamilyType,
                                           std::make_unique<FilterProperty<juce::String>> (family, family, family, "Brush family",
                                                                                           juce::String(), false, "Brush family"),
                                           true);
    }

    // The fallback stands in when there is no property at the index or it holds no text. A stored
    // text is returned as it is, even when empty.
    juce::String brushFamilyValue (GenericFilter& filter, int index, const juce::String& fallback)
    {
        auto* p = filter.getProperty (index);
        auto* value = p != nullptr ? p->asStringProperty() : nullptr;
        return value != nullptr ? value->getValue() : fallback;
    }

    //==============================================================================
    DirectedCurvesTF::DirectedCurvesTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        initialize();
    }

    void DirectedCurvesTF::createPins()
    {
        // Both inputs are left to the kernel: process asks for the field itself, and pulls the
        // image just when the colours are to come from it.
        addInput ("Directions", PinType::vectorField, 0, InputPull::byKernel);
        addInput ("Image", PinType::image, 0, InputPull::byKernel);
        StrokesOutputPin::Ptr out (new StrokesOutputPin (this, "Output"));
        out->setType (PinType::strokes, 10);
        addOutputPin (out.get());
    }

    void DirectedCurvesTF::declareProperties()
    {
        density = declareDouble ("Density", 3.0, 1.0, 10.0, {}, true);
        smoothingRadius = declareDouble ("Smoothing radius", 10.0, 1.0, 10.0, {}, true);
        liberty = declareInt ("Stroke Liberty", 10, 0, 100);
        minimumLength = declareDouble ("Min. stroke length", 10.0, 1.0, 100.0, {}, true);
        maximumLength = declareDouble ("Max. stroke length", 70.0, 1.0, 100.0, {}, true);
        samplingRadius = declareInt ("Sampling radius", 10, 0, 20, {}, true);
        convertToBezier = declareBool ("Convert to Bezier", false);
        precision = declareFloat ("Precision", 5.0f, 1.0f, 10.0f);
        colorizationMode = declareEnum ("Colorization mode", { "From image", "Use single color" });
        colour = declareColour ("Color", juce::Colour (0xFF000000u));
    }

    // The mode has a meaning only with an image connected, so it is hidden otherwise. "Color" is
    // shown whenever coloursFromImage would answer false: without an image it appears even if the
    // hidden mode still says "From image".
    bool DirectedCurvesTF::validateProperties()
    {
        const bool modeShown = isInputConnected (1);
        setVisible (colorizationMode.getIndex(), modeShown);
        setVisible (colour.getIndex(), ! (modeShown && colorizationMode.selected() == 0));
        return true;
    }

    // process and validateProperties must follow the same rule, or the user would see a colour
    // that has no effect.
    bool DirectedCurvesTF::coloursFromImage()
    {
        return isInputConnected (1) && colorizationMode.selected() == 0;
    }

    // Distance in pixels between stroke seeds, growing with the field's shorter side and shrinking
    // as density rises. Density 5 of 10 on a field whose shorter side is 1000 gives (1 - 0.5) x 20
    // x 1 = 10, and on one of 500 gives 5, unless the seed cap widens it. The result is at least
    // 1, so callers can divide by it.
    int DirectedCurvesTF::seedSpacing (int fieldWidth, int fieldHeight)
    {
        // Density and its maximum are both scaled to the target, so the ratio depends on the
        // setting and not on the render size.
        const double a = density.scaled();
        const double b = scaleToTarget (density.getMaximum());
        const double raw = (1.0 - (b > 0.0 ? a / b : 1.0)) * 20.0 * (juce::jmin (fieldWidth, fieldHeight) / 1000.0);
        // At full density the formula gives 0, which is raised to 1. A value that is not finite
        // also becomes 1 before any conversion to an integer.
        int s = juce::jmax (1, std::isfinite (raw) ? (int) raw : 1);
        // The densest settings would seed every pixel of a large field: widen to the cap.
        while ((juce::int64) (fieldWidth / s) * (fieldHeight / s) > maximumSeeds)
            ++s;
        return s;
    }

    // Estimates the work as one unit per seed, not per pixel: with a spacing of 10, an area of
    // 1000 x 800 counts 8000. Without a field source it answers a fixed 1000, and for no area 0.
    // The products are 64-bit, so large areas do not overflow before the division.
    int DirectedCurvesTF::getWorkPixelCount (const Area& area)
    {
        if (! area.has_value())
            return 0;
        auto* pin = getInputPin (0);
        auto* source = pin != nullptr ? dynamic_cast<VectorFieldOutputPin*> (pin->getSource().get()) : nullptr;
        if (source == nullptr)
            return 1000;
        const int s = seedSpacing (area->getWidth(), area->getHeight());
        return (int) ((juce::int64) area->getWidth() * area->getHeight() / ((juce::int64) s * s));
    }

    int DirectedCurvesTF::process (RenderContext* context)
    {
        if (getInputPin (0) == nullptr)
            return missingInput;
        // A missing pin and a pin without a usable field get different codes: the first is
        // missingInput, the second noImage.
        auto* source = dynamic_cast<VectorFieldOutputPin*> (getInputPin (0)->getSource().get());
        if (! isInputConnected (0) || source == nullptr)
            return noImage;

        return processFrame (context, {}, [this, source] (FilterWork& work)
        {
            // An empty field is a missing input here, not a picture that gave nothing.
            auto field = source->getVectorField (work.area, work.context);
            if (field == nullptr || ! field->hasData())
            {
                work.stop (missingInput);
                return 0;
            }

            DirectedCurveSettings s;
            // The spacing comes from the size of the field actually received, so the seed cap
            // holds for the pixels that are traced.
            s.stepX = s.stepY = seedSpacing (field->getWidth(), field->getHeight());
            s.liberty = libertyFraction (liberty.value());
            s.minLength = (float) std::nearbyint (minimumLength.scaled());
            s.maxLength = (float) std::nearbyint (maximumLength.scaled());
            // Half the sampling radius plus 2, so that a radius of 0 still gives a step of 2. An
            // unscaled radius of 10 gives 5 + 2 = 7.
            s.stepLength = (int) std::nearbyint (samplingRadius.scaled() * 0.5) + 2;
            s.fitBezier = convertToBezier.value();
            s.bezierTolerance = precision.value();
            s.colour = colour.value();
            s.colourFromImage = coloursFromImage();
            s.smoothingRadius = (float) std::nearbyint (smoothingRadius.scaled());

            std::unique_ptr<XImage> image;
            // An image that was asked for but gave nothing ends the run; the single colour does
            // not step in for it.
            if (s.colourFromImage)
            {
                image = pullInput (1, work.area);
                if (image == nullptr)
                {
                    work.stop (noImage);
                    return 0;
                }
            }

            // A new list per run, published only when complete: renderers downstream keep
            // reading the previous one meanwhile.
            work.strokesResult = new Strokes();
            // The strokes are traced in the field's pixels, so the field's size is stored with
            // them as their reference.
            work.strokesResult->setReferenceSize (field->getWidth(), field->getHeight());
            traceDirectedCurves (*field, *work.strokesResult, s, image.get(), work.context);
            return 0;
        });
    }

    //==============================================================================
    CurvedStrokesTF::CurvedStrokesTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        setFailingAlgorithm ("CurvedStrokesTF");
        initialize();
    }

    void CurvedStrokesTF::createPins()
    {
        // The frame has to supply the strokes: process reads work.strokes (0) without asking its
        // source or testing for null.
        addInput ("Strokes", PinType::strokes, 10, InputPull::required);
        addImageOutput ("Output");
    }

    void CurvedStrokesTF::declareProperties()
    {
        brushFamily = declareText (brushFamilyProperty ("Chalk_01"), "Chalk_01");
        brushWidth = declareInt ("Brush width", 10, 3, 100, {}, true);
        hueDifferences = declareBool ("Reproduce hue differences", false);
        seedValue = declareInt ("Seed value", 0, 0, 100000);
    }

    // Counts strokes whatever the area is, the same unit process reports as progress at its end.
    // Before a list exists the count is 0.
    int CurvedStrokesTF::getWorkPixelCount (const Area&)
    {
        auto* source = strokesSource (*this, 0);
        auto* strokes = source != nullptr ? source->getCurrentStrokes() : nullptr;
        return strokes != nullptr ? strokes->size() : 0;
    }

    int CurvedStrokesTF::process (RenderContext* context)
    {
        if (getInputPin (0) == nullptr || ! isInputConnected (0))
            return missingInput;

        const juce::String family = brushFamily.value();
        int w = brushWidth.scaled();
        // Scaling down can shrink the width below 2, even to 0; the brush then stays one pixel
        // wide.
        w = w < 2 ? 1 : w;
        const int seed = seedValue.value();
        // With hue differences each stamp follows the colours along its stroke, else one colour.
        const bool alongStroke = hueDifferences.value();

        FrameSteps steps;
        // A stroke running just outside the tile still paints into it by up to its width, hence a
        // margin that grows with the brush.
        steps.margin = w + 1;
        return processFrame (context, steps, [&] (FilterWork& work)
        {
            auto& strokes = *work.strokes (0);
            work.result = std::make_unique<XImage> (work.required.getWidth(), work.required.getHeight(), true);
            auto& canvas = *work.result;
            // Simplified before any point is read, so the tip chosen below depends on the first
            // point that remains.
            strokes.simplify (3);

            auto tips = tipSnapshot.get (family, 100, 100, false, context);
            if (tips == nullptr)
            {
                work.stop();
                return 0;
            }
            if (RenderContext::isCancelled (context))
                return 0;

            // Tips are looked up by the seed and the first point's coordinates, not by the
            // stroke's place in the list, so the order of the strokes does not decide which tip
            // each one gets.
            PseudoRandomTable table (seed, 1.0);
            int result = 0;
            const int tipCount = (int) tips->size();
            // Without any tips the loop does not run and the canvas stays as created.
            for (int i = 0; i < strokes.size() && tipCount > 0; ++i)
            {
                if (RenderContext::isCancelled (context))
                    return 0;
                const auto& stroke = strokes.getStroke (i);
                // The tip lookup reads point 0, so a stroke without points has to be skipped
                // first.
                if (stroke.getNumPoints() == 0)
                    continue;
                const auto& first = stroke.getPoint (0);
                // With 8 tips a table value of 0.5 picks tip 4. A value of 1 would give 8, one
                // past the end, so the index is held at 7.
                const int index = juce::jlimit (0, tipCount - 1, (int) (table.floatAt ((int) first.x, (int) first.y) * (float) tipCount));
                std::unique_ptr<XImage> stamp;
                // Needs an actual tip to colour; an empty slot goes to the single-colour branch,
                // which takes the tip as a pointer.
                if (alongStroke && (*tips)[(size_t) index] != nullptr)
                    colourStampAlongStroke (stamp, *(*tips)[(size_t) index], stroke);
                else
                    createColoredMask (stamp, stroke.getColours()[1], (*tips)[(size_t) index].get(), 1);
                if (stamp != nullptr)
                    result = paintCurvedStroke (*stamp, canvas, stroke, (float) w, work.context);
            }
            if (RenderContext::isCancelled (context))
                return 0;
            RenderContext::reportProgress (context, strokes.size());
            return result;
        });
    }

    //==============================================================================
    GenericStrokeRendererTF::GenericStrokeRendererTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        initialize();
    }

    void GenericStrokeRendererTF::createPins()
    {
        // The strokes reach further than the drawing and the texture repeats from the picture's
        // origin: the kernel asks for both itself.
        addInput ("Strokes", PinType::strokes, 10, InputPull::byKernel);
        addImageInput ("Texture");
        addImageOutput ("Output");
    }

    void GenericStrokeRendererTF::declareProperties()
    {
        renderType = declareEnum ("Render type", { "Render input strokes unchanged", "Standard stroke", "Bristles", "Simple line", "Airbrush" });
        strokeWidth = declareInt ("Stroke width", 3, 0, 100, {}, true);
        startWidth = declareDouble ("Start width (%)", 75.0, 0.0, 100.0);
        endWidth = declareDouble ("End width (%)", 50.0, 0.0, 100.0);
        strokeColoring = declareEnum ("Stroke coloring", { "Single color", "Color gradient", "Stroke color" });
        colour = declareColour ("Color", juce::Colour (0xFF000000u));
        startColour = declareColour ("Start color", juce::Colour (0xFF000000u));
        middleColour = declareColour ("Middle color", juce::Colour (0xFF000000u));
        endColour = declareColour ("End color", juce::Colour (0xFF000000u));
        bristleCount = declareInt ("Bristle count", 25, 0, 200);
        bristleWidth = declareDouble ("Bristle width", 1.0, 0.5, 5.0, {}, true);
        diffusion = declareInt ("Diffusion", 0, 0, 5);
    }

    // The cases follow the order of the "Render type" items, so reordering those labels means
    // changing the numbers here too. Item 0 draws strokes as they come and has no type of its own;
    // it and unknown numbers give -1, and process does not ask for item 0.
    int GenericStrokeRendererTF::drawTypeFor (int type) noexcept
    {
        switch (type)
        {
            case 1:  return Stroke::ribbon;
            case 2:  return Stroke::sprayStamps;
            case 3:  return Stroke::polyline;
            case 4:  return Stroke::softStamps;
            default: return -1;
        }
    }

    bool GenericStrokeRendererTF::validateProperties()
    {
        // No selection counts as item 0, as in process, so the visible properties match what is
        // drawn.
        const int type = juce::jmax (0, renderType.selected());
        const int coloring = juce::jmax (0, strokeColoring.selected());
        const bool unchanged = type == 0, line = type == 3;
        setVisible (strokeColoring.getIndex(), ! unchanged && ! line);
        // A simple line takes "Color" whatever the colouring mode says, so the colour is shown
        // while the mode is hidden.
        setVisible (colour.getIndex(), line || (! unchanged && coloring == 0));
        for (auto* c : { &startColour, &middleColour, &endColour })
            setVisible (c->getIndex(), ! unchanged && ! line && coloring == 1);
        setVisible (renderType.getIndex(), true);
        setVisible (strokeWidth.getIndex(), ! unchanged);
        setVisible (startWidth.getIndex(), ! unchanged && ! line);
        setVisible (endWidth.getIndex(), ! unchanged && ! line);
        setVisible (bristleCount.getIndex(), type == 2);
        setVisible (bristleWidth.getIndex(), type == 2);
        setVisible (diffusion.getIndex(), true);
        return true;
    }

    int GenericStrokeRendererTF::getWorkPixelCount (const Area& area)
    {
        if (! area.has_value())
            return 0;
        // No margin is added here, and each pixel counts twice.
        const auto r = getRequiredArea (area, 0);
        return 2 * r.getWidth() * r.getHeight();
    }

    int GenericStrokeRendererTF::process (RenderContext* context)
    {
        // Start and end are percentages of the scaled width: width 40 with 75 % and 50 % gives 30
        // and 20. Each is at least 1, so a width of 0 or a strong reduction still leaves visible
        // strokes.
        const float w = juce::jmax (1.0f, (float) strokeWidth.scaled());
        const float ws = juce::jmax (1.0f, (float) (startWidth.value() * w / 100.0));
        const float we = juce::jmax (1.0f, (float) (endWidth.value() * w / 100.0));
        const int d = diffusion.value();

        auto* source = strokesSource (*this, 0);
        const auto sourceArea = source != nullptr ? source->getOutputArea() : Area();
        // Where the pin exists, a source with a known area is settled here, so the function below
        // can use the pointer without testing it again.
        if (getInputPin (0) != nullptr && (source == nullptr || ! sourceArea.has_value()))
            return noImage;

        FrameSteps steps;
        steps.margin = d + 1;
        return processFrame (context, steps, [&] (FilterWork& work)
        {
            // Strokes are fetched from further out than the drawing's margin, since a stroke lying
            // outside can paint in by its width and its smear. Width 40 without diffusion gives 0
            // + 40 + 2 = 42 pixels.
            const int reach = d + (int) std::ceil (juce::jmax (ws, w, we)) + 2;
            auto strokes = source->getStrokes (getRequiredArea (work.area, reach), context);
            // Tested before the null check, so that a fetch broken off by cancelling is not
            // reported as a missing image.
            if (RenderContext::isCancelled (context))
                return 0;
            if (strokes == nullptr)
            {
                work.stop (noImage);
                return 0;
            }

            const auto drawing = work.required;
            work.result = std::make_unique<XImage> (drawing.getWidth(), drawing.getHeight(), true);

            // The texture repeats over the whole picture from its origin.
            std::unique_ptr<XImage> texture;
            // The whole texture is needed, as a tile anywhere in the picture may show any part of
            // it. With no texture, or one that cannot be pulled, the pointer stays null and the
            // strokes are still rendered.
            const auto textureArea = inputSourceArea (1);
            if (textureArea.has_value() && ! textureArea->isEmpty())
                if (auto whole = pullInput (1, *textureArea); whole != nullptr && whole->getWidth() > 0 && whole->getHeight() > 0)
                {
                    // A piece of the drawing's size is cut out, so that both share the same pixel
                    // coordinates when rendering.
                    texture = std::make_unique<XImage> (drawing.getWidth(), drawing.getHeight(), false);
                    for (int y = 0; y < drawing.getHeight(); ++y)
                    {
                        if ((y & 1) == 0 && RenderContext::isCancelled (context))
                            return 0;
                        // Picture coordinates wrapped by the texture's size keep neighbouring
                        // tiles in step: with a texture 100 wide, a tile starting at 250 begins at
                        // column 50 and one starting at 300 at column 0. The remainder keeps its
                        // sign, so the drawing's origin must not be negative.
                        const auto* from = whole->getLine ((drawing.getY() + y) % whole->getHeight());
                        auto* to = texture->getLine (y);
                        for (int x = 0; x < drawing.getWidth(); ++x)
                            to[x] = from[(drawing.getX() + x) % whole->getWidth()];
                    }
                }

            const int type = juce::jmax (0, renderType.selected());
            // "Render input strokes unchanged" keeps the widths, colours and draw type the strokes
            // arrived with; texture and diffusion still apply.
            if (type != 0)
            {
                strokes->setWidths (ws, w, we);
                const int coloring = juce::jmax (0, strokeColoring.selected());
                const auto single = colour.value();
                // The third mode, "Stroke color", matches neither branch and so leaves the
                // strokes' own colours alone.
                if (coloring == 0)
                    strokes->setColours (single, single, single);
                else if (coloring == 1)
                    strokes->setColours (startColour.value(), middleColour.value(), endColour.value());

                // Bristles are made after widths and colours are set, so they start from strokes
                // already styled. Their width is at least 1 even on a small target.
                if (type == 2)
                    strokes->makeBristles (bristleCount.value(), (float) juce::jmax (1.0, bristleWidth.scaled()));
                // Replaces a gradient or the strokes' own colours, whichever the hidden mode may
                // still select.
                if (type == 3)
                    strokes->setColours (single, single, single);
                strokes->setDrawType (drawTypeFor (type));
            }

            if (RenderContext::isCancelled (context))
                return 0;
            // Set outside the block above, so that diffusion reaches unchanged strokes too, and
            // before rendering, which draws with it.
            strokes->setSmearLength (d);
            strokes->renderInto (*work.result, texture.get(), work.context);
            return 0;
        });
    }
}
