#pragma once

// Stand-ins for the result filter's neighbours in tests: an alpha map
// whose automatic mask and painting are simple known patterns, a recording painting-editor control
// and an application environment. Installed per test by ResultTest.

#include "tests/kit/FilterTestFilters.h"
#include "tests/kit/StubAlphaMap.h"
#include "graph/GraphManager.h"
#include "graph/result/ResultFilter.h"
#include "graph/result/ResultFilterInstaller.h"
#include "model/result/LayerReference.h"
#include "model/result/ResultFilterEnvironment.h"
#include <gtest/gtest.h>
#include "tests/kit/RecordingPreviews.h"

namespace quill::test
{
    /** The automatic mask is black on the left half and white on the right half of the image it
        is drawn into (inverted when asked and Invert is set); the painting paints a white square
        of a quarter of the side into the top-left corner. */
    class TestAlphaMap : public StubAlphaMap
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<TestAlphaMap>;

        void renderMaskImage (GenericFilter*, XImage& image, bool applyInversion, RenderContext*) override
        {
            ++renderCount;
            lastRenderSize = { image.getWidth(), image.getHeight() };

            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                {
                    // Integer division puts the odd column on the white side: at width 5 columns 0
                    // and 1 are black and 2 to 4 white, and at width 1 the whole image is white.
                    bool white = x >= image.getWidth() / 2;
                    // Both flags are needed, so a caller that passes false gets the plain pattern
                    // even from an inverted map.
                    if (applyInversion && inverted)
                        white = ! white;
                    image.setPixelWord (x, y, white ? 0xffffffffu : 0xff000000u);
                }
        }

        // Sets pixels in the corner only and leaves the rest of the image as it was, so what was
        // drawn before still shows around the square. The extent comes from w and h, not from the
        // image: 40x30 gives 10 by 7 pixels, and a side below 4 paints nothing.
        void replayPaintMacro (XImage& image, int w, int h, RenderContext*) override
        {
            ++replayCount;
            lastReplaySize = { w, h };

            for (int y = 0; y < h / 4; ++y)
                for (int x = 0; x < w / 4; ++x)
                    image.setPixelWord (x, y, paintColour);
        }

        bool hasPaintMacro() override               { return hasMacro; }
        bool isInverted() override                  { return inverted; }
        int getMaskStrength() override              { return strength; }
        void setMaskStrength (int s) override       { strength = s; }
        // Null until a test fills painted; the map keeps ownership of the image.
        const XImage* getPaintedMask() override     { return painted.get(); }
        void buildThumbnail (const XImage&) override { ++thumbnails; }
        RecallProps* getPaintParams() override      { return recall; }
        void setRecallProps (RecallProps* r) override { recall = r; }
        IMacroRecorder* getMacroRecorder() override { return reinterpret_cast<IMacroRecorder*> (&recorderTag); }

        // The attribute is written whatever saveResult says, so a scripted failure still leaves it
        // in the element.
        int saveToXml (juce::XmlElement* element) override
        {
            element->setAttribute ("strength", strength);
            return saveResult;
        }

        int loadFromXml (const juce::XmlElement* element) override
        {
            // A missing attribute shows up as -1, which tells it apart from the initial 100. The
            // strength is replaced even when loadResult reports a failure.
            strength = element->getIntAttribute ("strength", -1);
            return loadResult;
        }

        bool canSerialize() const override { return serializable; }

        int renderCount = 0, replayCount = 0, thumbnails = 0;
        juce::Point<int> lastRenderSize, lastReplaySize;
        bool inverted = false, hasMacro = true, serializable = true;
        int strength = 100, saveResult = 0, loadResult = 0;
        juce::uint32 paintColour = 0xffffffffu;
        std::unique_ptr<XImage> painted;
        RecallProps* recall = nullptr;
        int recorderTag = 0;
    };

    /** Records what the result filter asks of the painting editor. */
    class RecordingEditorControl : public IBitmapEditorControl
    {
    public:
        void beginSession (ObjectWithProperties* object, juce::ReferenceCountedObject* target) override
        {
            calls.add ("beginSession");
            // Only the id is kept, not the object; a session begun with a null object is recorded
            // as the null Uuid.
            editedId = object != nullptr ? object->getGlobalId() : juce::Uuid::null();
            editTarget = target;
        }

        // Each request is logged, but a listener added twice is held once, so a single removal
        // takes it out. Removals are not logged.
        void addChangeListener (BitmapEditorChangeListener* l) override    { calls.add ("addChangeListener"); listeners.addIfNotAlreadyThere (l); }
        void removeChangeListener (BitmapEditorChangeListener* l) override { listeners.removeFirstMatchingValue (l); }

        // Returns whether the canvas size changed, counting the first image as a change: 40x30
        // after 40x30 gives false, 40x31 after it true. The flags and the presence of an original
        // are just noted for the test.
        bool setImage (XImage* image, bool owns, bool keep, const XImage* original) override
        {
            calls.add ("setImage");
            ownsImage = owns; keepAsOriginal = keep; originalGiven = original != nullptr;
            // Compared before the reset below, which deletes the previous canvas.
            const bool changed = canvas == nullptr || canvas->getWidth() != image->getWidth() || canvas->getHeight() != image->getHeight();
            canvas.reset (image);
            return changed;
        }

        void setAlphaMapBackground (std::unique_ptr<XImage> image) override { calls.add ("setAlphaMapBackground"); background = std::move (image); }
        void setMaskEditingMode() override  { calls.add ("setMaskEditingMode"); }
        void activatePaintTool() override   { calls.add ("activatePaintTool"); }
        void focusEditor() override         { calls.add ("focusEditor"); }
        void restoreToolSettings (RecallProps* s, int what) override { calls.add ("restoreToolSettings " + juce::String (what)); restored = s; }
        void resetView (bool keep) override { calls.add (juce::String ("resetView ") + (keep ? "1" : "0")); }
        XImage* getCanvasImage() override   { return canvas.get(); }
        juce::ReferenceCountedObject* getEditTarget() override { return editTarget.get(); }
        juce::Uuid getEditedObjectId() override { return editedId; }

        juce::StringArray calls;
        juce::Uuid editedId { juce::Uuid::null() };
        juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> editTarget;
        juce::Array<BitmapEditorChangeListener*> listeners;
        std::unique_ptr<XImage> canvas, background;
        RecallProps* restored = nullptr;
        bool ownsImage = false, keepAsOriginal = false, originalGiven = false;
    };

    /** The application as the result filter sees it, with the preview rendering. */
    class TestResultEnvironment : public IResultFilterEnvironment
    {
    public:
        // An undo scope that is open exactly as long as the object lives. It writes to the
        // environment from its destructor too, so the environment has to outlive it. The closing
        // entry carries no name; nested scopes are told apart by their order in the log.
        struct Scope : public IUndoScope
        {
            Scope (TestResultEnvironment& e, const juce::String& d) : env (e) { ++env.openScopes; env.log.add ("open " + d); }
            ~Scope() override { --env.openScopes; env.log.add ("close"); }
            TestResultEnvironment& env;
        };

        IBitmapEditorControl* getBitmapEditorControl() override       { return control; }
        void openInPaintingEditor (GenericFilter*) override           { log.add ("openInPaintingEditor"); }
        void rebuildAllLayers() override                              { log.add ("rebuildAllLayers"); }
        std::optional<juce::String> getActiveObjectName() override    { return objectName; }
        std::optional<juce::Point<int>> getActiveSourceImageSize() override { return sourceSize; }
        std::optional<juce::String> getCurrentLayerName() override    { return layerName; }
        int getSelectedLayerIndex() override                          { return selectedLayer; }
        juce::StringArray getSelectedLayerFilterNames() override      { return layerFilters; }
        // Scopes are counted, not flagged: with two open and one closed the count is 1, and the
        // answer is still false.
        bool hasNoOpenUndoScope() override                            { return openScopes == 0; }
        std::unique_ptr<IUndoScope> openUndoScope (const juce::String& d, bool) override { return std::make_unique<Scope> (*this, d); }

        // Null until a test points it at a control; the environment does not own it.
        IBitmapEditorControl* control = nullptr;
        std::optional<juce::String> objectName, layerName;
        juce::StringArray layerFilters;
        std::optional<juce::Point<int>> sourceSize;
        int selectedLayer = -1;
        int openScopes = 0;
        // Declared ahead of previews, which is handed a reference to it: members are built in
        // order of declaration and destroyed in reverse, so the log is there for as long as
        // previews is.
        juce::StringArray log;
        RecordingPreviews previews { log };   // the preview's refreshes go into the same log
    };

    /** Installs the result filter, the test alpha map and the environment for one test. */
    class ResultTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            resultFilter = installResultFilter();
            // The factory makes a new map at each call, so counters and settings belong to one map
            // and are not shared between layers.
            alphaMaps.emplace ([] { return AlphaMap::Ptr (new TestAlphaMap()); });
            environmentInstallation.emplace (environment);
        }

        void TearDown() override
        {
            // Taken down in the reverse order of SetUp. The explicit reset matters for the
            // environment: it is declared after its installation, so without this it would be
            // destroyed while still installed.
            environmentInstallation.reset();
            alphaMaps.reset();
            resultFilter.reset();
        }

        std::unique_ptr<GraphManager::InstalledResultFilterFactory::Scoped> resultFilter;
        std::optional<AlphaMap::Factory::Scoped> alphaMaps;
        std::optional<ResultFilterEnvironment::Scoped> environmentInstallation;

        /** A graph with a source of that colour and size; the result filter has no layer yet. */
        GraphManager::Ptr makeGraph (juce::uint32 sourceColour = 0xff808080u, int w = 40, int h = 30)
        {
            GraphManager::Ptr graph (new GraphManager());
            // The fixture keeps the source for the test to reach; a second call replaces it, and
            // source then means the one in the newest graph.
            source = new ColourFilter (sourceColour, w, h, GenericFilter::sourceKind, "Source");
            graph->addFilter (source.get());
            source->invalidate();
            return graph;
        }

        static ResultFilter* resultOf (GraphManager& graph)
        {
            // Null when the graph has no result filter or one of another type.
            return dynamic_cast<ResultFilter*> (graph.getResultFilter());
        }

        /** A colour filter added to the graph and connected as a new last layer. */
        juce::ReferenceCountedObjectPtr<ColourFilter> addColourLayer (GraphManager& graph, juce::uint32 colour, int w, int h,
                                                                      const juce::String& name = "Layer")
        {
            juce::ReferenceCountedObjectPtr<ColourFilter> f (new ColourFilter (colour, w, h, GenericFilter::generatorKind, name));
            graph.addFilter (f.get());
            f->invalidate();
            // Called for its effect, the connection; the returned pin is not needed. The result
            // filter is used without a check, so the graph must have been made while the fixture's
            // filter was installed.
            resultOf (graph)->getInputPinForInsert (f->getOutputPin (0), 1, 0);
            return f;
        }

        TestResultEnvironment environment;
        juce::ReferenceCountedObjectPtr<ColourFilter> source;
    };

    /** The result filter's whole output, computed. */
    inline std::unique_ptr<XImage> renderResult (ResultFilter& result, Rect area)
    {
        return result.getOutputPin (0)->getResult (area);
    }
}
