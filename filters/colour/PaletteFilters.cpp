/*
 * Maps images to a palette, extracts a palette from an image, and supplies a palette edited by
 * hand. Palettes leave the last two filters through a palette output pin, and the mapping filter
 * takes one in at its second input or extracts its own. Extractions are kept in a cache that
 * invalidateArea empties, so repeated process calls share one result. Editing writes each live
 * change into the filter's palette property, then either records a single undoable step or puts
 * the earlier state back. In the extractor an atomic lock chooses between extracted and edited
 * colours.
 */
#include "filters/colour/PaletteFilters.h"
#include "model/PreviewRendering.h"
#include "filters/ContentPreviews.h"
#include "filters/PropertyDeclarations.h"
#include "kernels/PaletteKernels.h"
#include "foundation/PaletteEditorService.h"
#include "graph/GraphManager.h"
#include "graph/RenderManager.h"
#include "model/FilterProperty.h"
#include "model/ProjectStateSaver.h"
#include "model/pins/PaletteOutputPin.h"

namespace quill
{
    namespace
    {
        // The counted pointer owns the pin while it is set up and handed over. Its type is
        // declared with the same two values as the "Palette" input of MapToPaletteTransFilter.
        void addPaletteOutput (GenericFilter& filter, const juce::String& name)
        {
            PaletteOutputPin::Ptr out (new PaletteOutputPin (&filter, name));
            out->setType (PinType::palette, 9);
            filter.addOutputPin (out.get());
        }

        // A null palette is passed on to the pin as well; a filter whose first output is not a
        // palette pin is left alone.
        void publish (GenericFilter& filter, XPalette* palette)
        {
            if (auto* out = dynamic_cast<PaletteOutputPin*> (filter.getOutputPin (0)))
                out->setPalette (palette);
        }

        // Stores a copy, so later changes to the caller's palette do not reach the property. A
        // null palette, or an index that is not a palette property, changes nothing, so callers
        // that want to clear the colours must pass an empty palette. Invalidating is left to the
        // caller.
        void setPaletteValue (GenericFilter& filter, int index, const XPalette* palette)
        {
            auto* p = filter.getProperty (index);
            auto* value = p != nullptr ? p->asPaletteProperty() : nullptr;
            if (value == nullptr || palette == nullptr)
                return;
            XPalette::Ptr copy (new XPalette (*palette));
            value->setValue (PaletteProperty (copy.get()));
        }

        /** The property panel and the preview follow a changed filter. */
        void refreshViews()
        {
            // The preview and the render manager are each used just when they exist; asking for
            // the manager without creating it keeps a refresh from starting one.
            ContentPreviews::renderNodePreviews();
            if (auto* previews = PreviewRendering::get())
                previews->refreshPreview();
            if (auto* manager = RenderManager::getInstanceWithoutCreating())
                manager->enableRendering();
        }

        /** One palette edit as an undoable step: `apply (filter, forwards)`. */
        class PaletteEdit : public juce::UndoableAction
        {
        public:
            using Apply = std::function<void (GenericFilter&, bool forwards)>;

            PaletteEdit (GenericFilter& f, Apply a) : filter (&f), apply (std::move (a)) {}

            bool perform() override       { apply (*filter, true); return true; }
            bool undo() override          { apply (*filter, false); return true; }
            int getSizeInUnits() override { return 1; }

        private:
            // A counted reference, so the step can still be undone or redone after the filter has
            // left the graph.
            GenericFilter::Ptr filter;
            Apply apply;
        };

        /** Runs the palette editor on a copy of `start`; while it is open every change is put into
            the filter's property `index` (the filter looked up by its id in its graph, so a filter
            removed meanwhile is left alone) and the previews follow. The edited palette when
            confirmed, else null. */
        XPalette::Ptr runPaletteEditor (GenericFilter& filter, int index, const XPalette& start)
        {
            const auto id = filter.getGlobalId();
            GraphManager::Ptr graph (dynamic_cast<GraphManager*> (filter.getGraphManager()));

            // The editor changes this copy, so the caller's start palette stays as it was and can
            // serve for undo.
            XPalette::Ptr edited (new XPalette (start));
            auto* editor = PaletteEditorService::get();
            // With no editor service the result is the same as a cancel: null, and the property is
            // not touched.
            const bool confirmed = editor != nullptr && (*editor) (*edited, -1, [id, graph, index] (const XPalette& live)
            {
                auto* target = graph != nullptr ? graph->findFilterByGlobalId (id) : nullptr;
                if (target == nullptr)
                    return;
                setPaletteValue (*target, index, &live);
                // The property is set first, so that a render following the invalidation reads the
                // new colours.
                target->invalidate();
                refreshViews();
            });
            return confirmed ? edited : nullptr;
        }
    }

    //==============================================================================
    MapToPaletteTransFilter::MapToPaletteTransFilter (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        setFailingAlgorithm ("MapToPalette");
        initialize();
    }

    void MapToPaletteTransFilter::createPins()
    {
        addImageInput ("Image");
        addInput ("Palette", PinType::palette, 9);
        addImageOutput ("Output");
    }

    void MapToPaletteTransFilter::declareProperties()
    {
        numberOfColours = declareInt ("Number of colors", 3, 2, 32, "Specifies the number of colors");
        paletteMethod = declareInt ("Palette method", 1, 1, 4, "Specifies the palette creation method");
        simplificationLevel = declareInt ("Simplification level", 0, 0, 20, "Specifies how much the border lines between colors are simplified", true);
        blurEdges = declareBool ("Blur edges", false, "Specifies whether the image should be antialiased");
    }

    int MapToPaletteTransFilter::simplification()
    {
        // A negative level becomes 0, which keeps the tile margin in process at 1 or more.
        return juce::jmax (0, simplificationLevel.scaled());
    }

    // Used for the cost estimate alone; obtainPalette decides by the palette that actually
    // arrives.
    bool MapToPaletteTransFilter::paletteInputSupplies()
    {
        auto* pin = getInputPin (1);
        auto source = pin != nullptr ? pin->getSource() : nullptr;
        return dynamic_cast<PaletteOutputPin*> (source.get()) != nullptr;
    }

    bool MapToPaletteTransFilter::validateProperties()
    {
        // The number of colours and the method matter for extraction, so a connected palette hides
        // them. Their values still count when that palette turns out to be empty, since
        // obtainPalette then extracts. Blurring belongs to the simplified borders and is hidden at
        // level 0.
        const bool connected = isInputConnected (1);
        setVisible (numberOfColours.getIndex(), ! connected);
        setVisible (paletteMethod.getIndex(), ! connected);
        setVisible (simplificationLevel.getIndex(), true);
        setVisible (blurEdges.getIndex(), simplification() != 0);
        return true;
    }

    void MapToPaletteTransFilter::invalidateArea (const Area& area, Pin* pin)
    {
        // The next tile builds the palette again; tiles still mapping keep their own reference.
        paletteCache.invalidate();
        BuiltInFilter::invalidateArea (area, pin);
    }

    XPalette::Ptr MapToPaletteTransFilter::obtainPalette (RenderContext* context, FilterWork* work)
    {
        // The function below runs when the cache holds nothing. Tiles read the palette through
        // their work item; the test run has none and reads the pin directly. A supplied palette is
        // copied, so the cached one does not change along with its source.
        return paletteCache.get ([this, context, work]
        {
            XPalette::Ptr obtained;
            if (auto* supplied = work != nullptr ? work->palette (1) : getInputPalette (getInputPin (1)))
                obtained = XPalette::createCopy (supplied);

            if (obtained == nullptr || obtained->getColours().isEmpty())   // an empty palette maps nothing: extract
            {
                obtained = extractPaletteFromInputImage (context, getInputPin (0), numberOfColours.value(), paletteMethod.raw());
                // Counts each attempt, also one that gave no palette.
                ++extractions;
            }
            return obtained;
        });
    }

    int MapToPaletteTransFilter::process (RenderContext* context)
    {
        // Read once per call, so that all tiles of the frame use the same settings.
        const int s = simplification();
        const bool blur = blurEdges.value();

        FrameSteps steps;
        // Simplifying a border looks at neighbouring pixels, so a tile needs pixels beyond its own
        // edge; otherwise seams could appear between tiles. A scaled level of 4 asks for 5 extra
        // pixels.
        steps.margin = s + 1;
        steps.stopWhenCancelledOnEntry = true;
        return processFrame (context, steps, [this, s, blur] (FilterWork& work)
        {
            auto used = obtainPalette (work.context, &work);
            // Asked before the null test: a cancelled extraction may leave no palette, and that
            // must end as a plain cancel, not as noImage.
            if (RenderContext::isCancelled (work.context))
                return 0;
            // The cast keeps every return of the lambda an int, as its return type is deduced.
            if (used == nullptr)
                return (int) noImage;
            return mapToPalette (work.result.get(), used.get(), s, blur, work.context);
        });
    }

    float MapToPaletteTransFilter::getRenderCost (const Area& area)
    {
        // Level 2 with 8 colours and no palette source gives 2 * 20 + 120 + 8 * 4 = 192 times the
        // base cost; level 0 with a connected palette gives 12 times.
        const int s = simplification();
        const float a = s > 0 ? (float) (s * 20 + 120) : 0.0f;
        const float b = paletteInputSupplies() ? 12.0f : (float) (numberOfColours.value() * 4);
        return GenericFilter::getRenderCost (area) * (a + b);
    }

    int MapToPaletteTransFilter::runKernelOnTestImage (XImage& image)
    {
        const int s = simplification();
        const bool blur = blurEdges.value();
        for (int i = 0; i < 10; ++i)
        {
            // After the first round the palette normally comes from the cache, so the later rounds
            // measure the mapping itself.
            auto used = obtainPalette (nullptr, nullptr);
            mapToPalette (&image, used.get(), s, blur, nullptr);
        }
        return 10;
    }

    //==============================================================================
    PaletteExtractorTF::PaletteExtractorTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        initialize();
    }

    void PaletteExtractorTF::createPins()
    {
        addImageInput ("Image");
        addPaletteOutput (*this, "Palette");
    }

    void PaletteExtractorTF::declareProperties()
    {
        numberOfColours = declareInt ("Number of colors", 5, 1, 20);
        paletteMethod = declareInt ("Palette method", 1, 1, 4);
        // There is no default palette, so the value can be null; editPalette puts an empty one in
        // its place.
        paletteColours = declarePalette ("Palette Colors", nullptr);
        // The order of the names matters: process sorts by brightness for entry 1 and by hue for
        // entry 2, and keeps the palette's order for entry 0.
        sortType = declareEnum ("Sort type", { "Unsorted", "Sort by Luminosity", "Sort by Hue" });
    }

    bool PaletteExtractorTF::validateProperties()
    {
        // The extraction settings and the edited colours take turns. The sort type stays visible
        // because process sorts in both states.
        const bool lock = locked.load();
        setVisible (numberOfColours.getIndex(), ! lock);
        setVisible (paletteMethod.getIndex(), ! lock);
        setVisible (paletteColours.getIndex(), lock);
        return true;
    }

    int PaletteExtractorTF::onPropertiesChanged (PropertyChangeContext* context)
    {
        // While locked, the edited colours reach the output pin at once; process publishes them
        // again later, sorted if asked.
        if (locked.load())
            publish (*this, paletteColours.value().get());
        return BuiltInFilter::onPropertiesChanged (context);
    }

    void PaletteExtractorTF::invalidateArea (const Area& area, Pin* pin)
    {
        extracted.invalidate();   // one new extraction per invalidation
        BuiltInFilter::invalidateArea (area, pin);
    }

    int PaletteExtractorTF::process (RenderContext* context)
    {
        if (getInputPin (0) == nullptr)
            return missingInput;

        const int sort = sortType.selected();
        if (RenderContext::isCancelled (context))
            return 0;

        // No pixels are written here, so the whole area is reported as done up front. The cast
        // comes before the multiplication: 50000 x 50000 is 2.5 billion, more than a 32-bit int
        // holds.
        if (const auto area = RenderContext::getArea (context))
            RenderContext::reportProgress (context, (juce::int64) area->getWidth() * area->getHeight());

        XPalette::Ptr obtained;
        if (locked.load())
        {
            obtained = paletteColours.value();   // a copy: the user's palette is never sorted here
        }
        else
        {
            // An extraction already made for this invalidation is published again; the copy
            // is sorted, never the kept one.
            obtained = XPalette::createCopy (extracted.get ([this, context]
            {
                // Counted inside the function, so a palette taken from the cache does not add to
                // it.
                ++extractions;
                return extractPaletteFromInputImage (context, getInputPin (0), numberOfColours.value(), paletteMethod.raw());
            }).get());
        }

        // A cancel during extraction leaves the pin with the palette it had, whatever the
        // extraction returned.
        if (RenderContext::isCancelled (context))
            return 0;

        if (obtained != nullptr)
        {
            if (sort == 1)
                obtained->sortByBrightness();
            else if (sort == 2)
                obtained->sortByHue();
        }

        // Null is published too, so an extraction that fails does not leave an outdated palette on
        // the pin.
        publish (*this, obtained.get());
        return 0;
    }

    float PaletteExtractorTF::getRenderCost (const Area& area)
    {
        // Method 1 grows with the number of colours: 5 colours give 5 / 10 + 0.3 = 0.8 times the
        // base cost. The other methods have a fixed factor.
        const int method = paletteMethod.raw();
        float factor = 0.0f;
        if (method == 1)                      factor = (float) numberOfColours.raw() / 10.0f + 0.3f;
        else if (method == 2)                 factor = 0.3f;
        else if (method == 3 || method == 4)  factor = 1.8f;
        return GenericFilter::getRenderCost (area) * factor;
    }

    int PaletteExtractorTF::runKernelOnTestImage (XImage&)
    {
        // Calls the extraction directly, past the cache, so each of the ten rounds does the full
        // work and the extraction count stays unchanged.
        for (int i = 0; i < 10; ++i)
            extractPaletteFromInputImage (nullptr, getInputPin (0), numberOfColours.value(), paletteMethod.raw());
        return 10;
    }

    int PaletteExtractorTF::saveToXml (std::unique_ptr<juce::XmlElement>& out)
    {
        const int code = BuiltInFilter::saveToXml (out);
        if (out != nullptr)
            out->setAttribute ("locked", locked.load() ? 1 : 0);
        return code;
    }

    int PaletteExtractorTF::loadFromXml (const juce::XmlElement* element)
    {
        const int code = BuiltInFilter::loadFromXml (element);
        // Code 2 ends the load before the element is read here, and the lock keeps its state.
        if (code == 2)
            return code;
        const auto text = element->getStringAttribute ("locked");
        // Just the first character counts: "1", "true" and "Yes" lock, while "0", "false" or a
        // missing attribute unlock. saveToXml writes 1 or 0.
        locked = text.isNotEmpty() && juce::String ("1TYty").containsChar (text[0]);
        // Needed again after the base class has loaded, because the visible properties depend on
        // the lock set just above.
        validateProperties();
        return code;
    }

    void PaletteExtractorTF::getFilterActions (juce::Array<FilterActionEntry>& actions)
    {
        actions.add ({ locked.load() ? "Use Palette Extractor" : "Edit Palette Manually", editManuallyAction, 0 });
        actions.add ({ "Edit Palette...", editPaletteAction, 1 });
    }

    bool PaletteExtractorTF::performFilterAction (int actionId)
    {
        // This command works as a switch. When locked it goes back to extraction and leaves
        // "Palette Colors" as it is; when unlocked it falls through to the editor below.
        if (actionId == editManuallyAction && locked.load())
        {
            locked = false;
            validateProperties();
            invalidate();   // extraction runs again
            return true;
        }

        if (actionId != editManuallyAction && actionId != editPaletteAction)
            return false;

        editPalette();
        validateProperties();
        return true;
    }

    void PaletteExtractorTF::editPalette()
    {
        const ProjectStateSaver change ("Edit Palette");
        // Remembered before the lock is set below, since both a cancel and an undo must return to
        // it.
        const bool wasLocked = locked.load();
        XPalette::Ptr before = paletteColours.value();
        // An empty palette stands in for null, because setPaletteValue ignores null and an undo or
        // cancel would then leave the edited colours in place.
        if (before == nullptr)
            before = new XPalette();

        // Unlocked, the user starts from what the extractor shows now.
        XPalette::Ptr start = before;
        if (! wasLocked)
        {
            // The palette on the pin comes first, as it is already sorted; failing that, the
            // cached extraction is used if there is one, without starting a new one.
            auto* out = dynamic_cast<PaletteOutputPin*> (getOutputPin (0));
            XPalette::Ptr shown = out != nullptr ? out->getPalette() : nullptr;
            if (shown == nullptr)
                shown = extracted.peek();
            if (shown != nullptr)
            {
                // Copied before it is renamed, so neither the pin's palette nor the cached one
                // takes on the property's name.
                start = new XPalette (*shown);
                start->setName (before->getName());
            }
        }

        // While the editor is open the output shows the edited colours (a cancel puts the lock back).
        locked = true;
        if (auto edited = runPaletteEditor (*this, paletteColours.getIndex(), *start))
        {
            // Both palettes are captured by counted reference and live as long as the undo step.
            // An undo also restores the lock, so an edit begun on an unlocked extractor returns to
            // extraction.
            ProjectStateSaver::perform (new PaletteEdit (*this, [before, edited, wasLocked] (GenericFilter& f, bool forwards)
            {
                auto& extractor = static_cast<PaletteExtractorTF&> (f);
                extractor.applyEditedState (forwards ? true : wasLocked, forwards ? edited.get() : before.get());
            }));
        }
        else
        {
            applyEditedState (wasLocked, before.get());   // undoes what the live preview showed
        }
        refreshViews();
    }

    void PaletteExtractorTF::applyEditedState (bool lock, const XPalette* colours)
    {
        // The lock is set before the change is announced, because validateProperties,
        // onPropertiesChanged and process all choose by it.
        locked = lock;
        setPaletteValue (*this, paletteColours.getIndex(), colours);
        propertiesChanged (nullptr);
    }

    //==============================================================================
    PaletteGeneratorFilter::PaletteGeneratorFilter (const juce::String& name, const juce::String& description)
        : PropertyDeclarer<GeneratorFilter> (name, description)
    {
        initialize();
    }

    void PaletteGeneratorFilter::createPins()
    {
        addPaletteOutput (*this, "Output");
    }

    void PaletteGeneratorFilter::declareProperties()
    {
        auto colours = declared::namedPalette ("Default Palette", { 0xff000000u, 0xffffa500u, 0xffffffffu });
        paletteColours = declarePalette ("Palette Colors", colours.get());
    }

    int PaletteGeneratorFilter::process (RenderContext*)
    {
        XPalette::Ptr result;
        // A palette at the generator input wins over the edited one, even when it is empty;
        // MapToPaletteTransFilter, in contrast, passes over an empty palette.
        if (auto* incoming = getInputPalette (getGeneratorInput()))
            result = incoming;
        else
            result = paletteColours.value();
        publish (*this, result.get());
        return 0;
    }

    void PaletteGeneratorFilter::getFilterActions (juce::Array<FilterActionEntry>& actions)
    {
        actions.add ({ "Edit Palette...", editPaletteAction, 1 });
    }

    bool PaletteGeneratorFilter::performFilterAction (int actionId)
    {
        if (actionId != editPaletteAction)
            return false;

        const ProjectStateSaver change ("Edit Palette");
        XPalette::Ptr before = paletteColours.value();
        // Empty instead of null, so that applyPalette can restore it on a cancel or an undo.
        if (before == nullptr)
            before = new XPalette();

        // The live preview has already changed the property, so both ways out set it again: a
        // confirm through the undoable step, a cancel by putting the earlier colours back.
        if (auto edited = runPaletteEditor (*this, paletteColours.getIndex(), *before))
            ProjectStateSaver::perform (new PaletteEdit (*this, [before, edited] (GenericFilter& f, bool forwards)
            {
                static_cast<PaletteGeneratorFilter&> (f).applyPalette (forwards ? edited.get() : before.get());
            }));
        else
            applyPalette (before.get());

        refreshViews();
        // A cancelled edit also returns true: the command was handled.
        return true;
    }

    void PaletteGeneratorFilter::applyPalette (const XPalette* colours)
    {
        // Stored first, then announced, so whoever reacts to the change finds the new colours.
        setPaletteValue (*this, paletteColours.getIndex(), colours);
        propertiesChanged (nullptr);
    }
}
