#include "filters/artistic/SimpleBrushStrokesTF.h"
#include "filters/PropertyDeclarations.h"
#include "filters/artistic/StrokeRenderFilters.h"
#include "model/FilterProperty.h"
#include "model/pins/PaletteOutputPin.h"
#include "model/pins/VectorFieldOutputPin.h"
#include <cstring>

namespace quill
{
    SimpleBrushStrokesTF::SimpleBrushStrokesTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        setFailingAlgorithm ("SimpleBrushStrokes");
        initialize();
    }

    void SimpleBrushStrokesTF::createPins()
    {
        // The image and the detail map are fetched by process, on the rows the strokes read.
        addImageInput ("Image", InputPull::byKernel);
        addInput ("Stroke directions", PinType::vectorField, 3);
        addInput ("Palette", PinType::palette, 9);
        addImageInput ("Detail map", InputPull::byKernel);
        addImageOutput ("Output");
    }

    void SimpleBrushStrokesTF::declareProperties()
    {
        brushWidth = declareInt ("Brush width", 20, 3, 100, {}, true);
        brushLength = declareInt ("Brush length", 40, 3, 100, {}, true);
        usePalette = declareBool ("Use palette", false);
        usePaletteLuminosity = declareBool ("Use palette luminosity", false);
        numberOfColours = declareInt ("Number of Colors", 6, 2, 25);
        paletteMethod = declareInt ("Palette method", 1, 1, 4);
        brushOpacity = declareFloat ("Brush opacity", 0.8f, 0.1f, 1.0f);
        numberOfPasses = declareInt ("Number of passes", 2, 1, 4);
        coverage = declareInt ("Coverage", 3, 1, 10);
        useLevelOfDetails = declareBool ("Use level of details", false);
        levelOfDetails = declareInt ("Level of details", 2, 1, 4, "D");
        usePaperColour = declareBool ("Use paper color", true);
        paperColour = declareColour ("Paper color", juce::Colour (0xFFFFFFFFu));
        blendingPercent = declareInt ("Original blending percent", 0, 0, 100);
        brushFamily = declareText (brushFamilyProperty ("Paint_Brush_01"), "Paint_Brush_01");
        preserveTransparency = declareBool ("Preserve transparency", false);
        seedValue = declareInt ("Seed value", 0, 0, 100000);
    }

    bool SimpleBrushStrokesTF::validateProperties()
    {
        const bool connected = isInputConnected (2);
        const bool on = usePalette.value();
        setVisible (usePaletteLuminosity.getIndex(), connected || on);
        setVisible (numberOfColours.getIndex(), on && ! connected);
        setVisible (paletteMethod.getIndex(), on && ! connected);
        return true;
    }

    void SimpleBrushStrokesTF::validate (Pin* pin)
    {
        // A palette connected now is meant to be used; the user may switch it off again later.
        if (pin != nullptr && pin == getInputPin (2) && isInputConnected (2) && ! usePalette.value())
            if (auto* b = usePalette.property()->asBoolProperty())
            {
                b->setValue (true);
                propertiesChanged (nullptr);
            }
        BuiltInFilter::validate (pin);
    }

    void SimpleBrushStrokesTF::invalidateArea (const Area& area, Pin* pin)
    {
        paletteCache.invalidate();
        stampCache.invalidate();
        BuiltInFilter::invalidateArea (area, pin);
    }

    namespace
    {
        /** A brush side at the render target's scale, never below one pixel. */
        int brushSide (const IntHandle& side)
        {
            const int v = side.scaled();
            return v < 2 ? 1 : v;
        }
    }

    int SimpleBrushStrokesTF::margin()
    {
        SimpleBrushSettings s;
        s.brushWidth = brushSide (brushWidth);
        s.brushLength = brushSide (brushLength);
        s.passes = numberOfPasses.value();
        return simpleBrushStrokesMargin (s);
    }

    std::unique_ptr<XImage> SimpleBrushStrokesTF::pullRows (int pin, juce::Rectangle<int> area, const juce::SparseSet<int>& rows)
    {
        auto picture = std::make_unique<XImage> (area.getWidth(), area.getHeight(), false);
        if (! picture->hasData())
            return nullptr;
        // Rows never written take no memory (a large block's pages come as they are written).
        PixelMemory::useSparsely (picture->getPixelData());
        for (int i = 0; i < rows.getNumRanges(); ++i)
        {
            const auto range = rows.getRange (i).getIntersectionWith ({ 0, area.getHeight() });
            if (range.isEmpty())
                continue;
            const auto band = pullInput (pin, { area.getX(), area.getY() + range.getStart(), area.getWidth(), range.getLength() });
            if (band == nullptr || band->getWidth() != area.getWidth() || band->getHeight() != range.getLength())
                return nullptr;
            for (int y = 0; y < range.getLength(); ++y)
                std::memcpy (picture->getLine (range.getStart() + y), band->getLine (y), (size_t) area.getWidth() * 4);
        }
        return picture;
    }

    XPalette::Ptr SimpleBrushStrokesTF::obtainPalette (RenderContext* context, FilterWork* work)
    {
        // Cached only when one was obtained: a cancelled extraction is tried again.
        return paletteCache.get ([this, context, work]
        {
            XPalette::Ptr obtained;
            if (auto* supplied = work != nullptr ? work->palette (2) : getInputPalette (getInputPin (2)))
                obtained = XPalette::createCopy (supplied);
            if (obtained == nullptr)
            {
                obtained = extractPaletteFromInputImage (context, getInputPin (0), numberOfColours.value(), paletteMethod.value());
                ++extractions;
            }
            return obtained;
        });
    }

    int SimpleBrushStrokesTF::process (RenderContext* context)
    {
        SimpleBrushSettings s;
        s.brushWidth = brushSide (brushWidth);
        s.brushLength = brushSide (brushLength);
        s.passes = numberOfPasses.value();
        s.coverage = coverage.value();
        s.opacity = brushOpacity.value();
        s.detailThreshold = useLevelOfDetails.value() ? 2500 - 500 * levelOfDetails.value() : 0;
        s.usePaperColour = usePaperColour.value();
        s.paperColour = paperColour.value();
        s.inputBlendPercent = (float) blendingPercent.value();
        s.preserveTransparency = preserveTransparency.value();
        s.useLuminosity = usePaletteLuminosity.value();
        s.seed = seedValue.value();
        const bool paletteOn = usePalette.value();
        const juce::String family = brushFamily.value();

        FrameSteps steps;
        // Not passes x the larger side: a later pass's cell paints by the canvas it compares
        // with, painted from further out, and a tile with less around it painted its edges
        // unlike its neighbours.
        steps.margin = simpleBrushStrokesMargin (s);
        steps.reportPixelsAsProgress = true;
        return processFrame (context, steps, [&] (FilterWork& work)
        {
            // A tile's margin is many times the tile, and its strokes read the margin's pictures
            // on a few rows only (the cells' samples, and the detail map at the cells' corners):
            // those rows alone are fetched, so eight tiles in flight do not hold eight whole
            // margins of both pictures.
            {
                auto reading = s;
                reading.kept = work.area - work.required.getPosition();
                const bool withDetail = isInputConnected (3);
                const auto rows = simpleBrushStrokesRowsRead (reading, work.required, withDetail);
                work.result = pullRows (0, work.required, rows.image);
                if (work.result == nullptr)
                {
                    work.stop (RenderContext::isCancelled (context) ? ResultCode::ok : noImage);
                    return 0;
                }
                if (withDetail && work.inputs.size() > 3)
                    work.inputs[3].image = pullRows (3, work.required, rows.detailMap);
            }

            XPalette::Ptr palette;
            if (paletteOn)
            {
                palette = obtainPalette (context, &work);
                s.colourCount = palette != nullptr ? palette->getColours().size() : 0;
            }
            if (RenderContext::isCancelled (context))
                return 0;

            auto tips = tipSnapshot.get (family, s.passes * s.brushWidth, s.passes * s.brushLength, false, context);
            if (tips == nullptr)
            {
                work.stop();
                return 0;
            }

            const bool withHalves = work.image (3) != nullptr;
            auto make = [&]
            {
                auto made = std::make_shared<const SimpleBrushStamps> (tips, s, withHalves, context);
                return made->isComplete() ? made : nullptr;
            };
            auto shared = stampCache.get (make);
            if (shared != nullptr && ! shared->matches (*tips, s, withHalves))
            {
                // Tips of another size (a render at another scale) or family: made again.
                stampCache.invalidate();
                shared = stampCache.get (make);
            }
            if (shared == nullptr)
            {
                work.stop();
                return 0;
            }

            // Only the request is stored: the margin is painted only as far as the request needs it.
            // The margin's pictures go as soon as the strokes have read them, before the painting.
            auto painting = s;
            painting.kept = work.area - work.required.getPosition();
            std::unique_ptr<XImage> request;
            painting.keptPicture = &request;
            painting.whenRead = [&work]
            {
                work.result.reset();
                work.takeImage (3);
            };
            auto* margin = work.result.get();
            const int code = paintSimpleBrushStrokes (margin, painting, *tips, palette.get(), work.field (1), work.image (3), work.context,
                                                    shared.get());
            // The picture handed over is the request's own: nothing is cut from it.
            if (request != nullptr)
            {
                work.result = std::move (request);
                work.required = work.area;
            }
            return code;
        });
    }
}
