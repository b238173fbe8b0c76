/*
 * Checks how a result filter opens its image mask or a layer's mask in a painting editor and takes
 * the painting back. A recording editor control and a test environment log what the filter asks of
 * them, so most tests open a mask and then compare call lists, pixels and flags. Reports of the
 * painting go in through bitmapChanged, called by hand. The mask's changed flag ties the steps
 * together: opening sets it, a report that the session ends clears it, and while it is set a
 * second opening is ignored. Tests that open the same mask twice therefore clear the flag in
 * between.
 */
#include "tests/kit/ResultTestSupport.h"

using namespace quill;
using namespace quill::test;

namespace
{
    // Members are destroyed in reverse order of declaration, so the control, declared before the
    // graph, is still alive when the result filter goes and takes itself off the control's
    // listener list.
    class MaskPainting : public ResultTest
    {
    protected:
        void SetUp() override
        {
            ResultTest::SetUp();
            environment.control = &control;
            graph = makeGraph (0xff000000u, 12, 8);
            result = resultOf (*graph);
            layer = addColourLayer (*graph, 0xff806040u, 12, 8);
            // Gives the filter a finished picture before any mask is opened. The opaque layer
            // fills all 12 by 8 pixels, which is why the tests expect 0xff806040 as the background
            // under the mask.
            renderResult (*result, Rect (12, 8));
        }

        // The lists are compared whole, so the order counts as well as the names. These eight
        // entries plus the resetView entry make the nine calls that later tests check by size.
        const juce::StringArray sessionCalls { "beginSession", "addChangeListener", "setImage", "setAlphaMapBackground",
                                               "setMaskEditingMode", "activatePaintTool", "focusEditor",
                                               "restoreToolSettings 15" };

        // The view entry is the one part that varies: "resetView 0" for a first opening,
        // "resetView 1" when the same mask comes back at the same canvas size.
        juce::StringArray expectedCalls (bool keepView)
        {
            auto calls = sessionCalls;
            calls.add (juce::String ("resetView ") + (keepView ? "1" : "0"));
            return calls;
        }

        RecordingEditorControl control;
        GraphManager::Ptr graph;
        // Not an owning pointer: the filter lives as long as the graph, so it must not be used
        // once graph is cleared.
        ResultFilter* result = nullptr;
        juce::ReferenceCountedObjectPtr<ColourFilter> layer;
    };
}

//==============================================================================
TEST_F (MaskPainting, OpeningTheImageMask)
{
    result->editMaskInBitmapEditor (true);

    auto* mask = dynamic_cast<TestAlphaMap*> (result->getAlphaMap());
    ASSERT_NE (mask, nullptr);
    EXPECT_TRUE (mask->getMaskChanged());
    EXPECT_EQ (result->getMaskEditMode(), ResultFilter::imageMaskEdited);
    EXPECT_EQ (control.calls, expectedCalls (false));
    EXPECT_EQ (environment.log, juce::StringArray ({ "open Editing Image Mask", "openInPaintingEditor", "close" }));

    // The session edits the image mask of this filter: white with the painting replayed, over the
    // result's picture.
    EXPECT_EQ (control.editedId, result->getGlobalId());
    auto* target = dynamic_cast<LayerReference*> (control.getEditTarget());
    ASSERT_NE (target, nullptr);
    EXPECT_TRUE (target->namesImageMask());
    ASSERT_NE (control.canvas, nullptr);
    EXPECT_EQ (control.canvas->getWidth(), 12);
    EXPECT_EQ (control.canvas->getPixelWord (11, 7), 0xffffffffu);
    EXPECT_EQ (mask->replayCount, 1);
    ASSERT_NE (control.background, nullptr);
    EXPECT_EQ (control.background->getPixelWord (0, 0), 0xff806040u);
    EXPECT_TRUE (control.ownsImage);
    EXPECT_TRUE (control.keepAsOriginal);
    EXPECT_FALSE (control.originalGiven);
    EXPECT_TRUE (control.listeners.contains (result));
    EXPECT_TRUE (result->isEditedBy (&control));

    // Opening it again while it is open does nothing.
    control.calls.clear();
    environment.log.clear();
    result->editMaskInBitmapEditor (true);
    EXPECT_TRUE (control.calls.isEmpty());
    EXPECT_TRUE (environment.log.isEmpty());
}

TEST_F (MaskPainting, ReopeningTheSameMaskKeepsTheView)
{
    result->editMaskInBitmapEditor (false);
    // Clears the flag as the end of a session would; with it still set, the second opening would
    // be ignored and the call list would stay empty.
    result->getAlphaMap()->setMaskChanged (false);
    control.calls.clear();

    result->editMaskInBitmapEditor (false);
    EXPECT_EQ (control.calls, expectedCalls (true));   // same object, same canvas size
    // The log was not cleared after the first opening, so this covers both: passing false leaves
    // the painting editor unasked for.
    EXPECT_FALSE (environment.log.contains ("openInPaintingEditor"));
}

TEST_F (MaskPainting, WithoutAPaintingEditorNothingIsOpened)
{
    environment.control = nullptr;
    result->editMaskInBitmapEditor (true);
    result->editLayerMask (0, true);
    EXPECT_EQ (result->getMaskEditMode(), 0);
    EXPECT_TRUE (environment.log.isEmpty());
    // A map may or may not exist after the refused opening. What counts is that its flag is not
    // left set, because that would block the opening tried below.
    if (auto* mask = result->getAlphaMap())
        EXPECT_FALSE (mask->getMaskChanged());

    // Once an editor is there, the mask opens normally.
    environment.control = &control;
    result->editMaskInBitmapEditor (false);
    EXPECT_TRUE (result->getAlphaMap()->getMaskChanged());
}

TEST_F (MaskPainting, ChangeReportsTakeThePaintingBack)
{
    result->editMaskInBitmapEditor (false);
    auto* mask = dynamic_cast<TestAlphaMap*> (result->getAlphaMap());
    ASSERT_NE (mask, nullptr);
    // Rendered again before the reports start, so that the dirty output pin checked further down
    // can be put down to the picture report and not to the opening.
    renderResult (*result, Rect (12, 8));

    struct Recorder : public IResultFilterListener
    {
        void resultFilterLayerChanged (GenericFilter*, int l) override { layers.add (l); }
        juce::Array<int> layers;
    } recorder;
    result->addResultFilterListener (&recorder);

    // A report of another object's session changes nothing.
    RecordingEditorControl other;
    // This session names the layer object, not the result filter, so even a report that commits
    // and ends must neither take its picture nor clear the flag.
    other.beginSession (layer.get(), new LayerReference (-1));
    other.setImage (new XImage (12, 8, true), true, true, nullptr);
    result->bitmapChanged (&other, BitmapEditorChange::committed | BitmapEditorChange::sessionEnds, nullptr);
    EXPECT_TRUE (mask->getMaskChanged());
    EXPECT_EQ (mask->getImage(), nullptr);

    // The picture changed: it becomes the mask (painted over the automatic one).
    fillImage (*control.canvas, juce::Colours::black, nullptr);
    environment.log.clear();
    result->bitmapChanged (&control, BitmapEditorChange::pictureChanged, nullptr);
    ASSERT_NE (mask->getImage(), nullptr);
    // The mask holds its own copy, so further strokes on the canvas do not reach it until the next
    // report.
    EXPECT_NE (mask->getImage(), control.canvas.get());
    EXPECT_EQ (mask->getImage()->getPixelWord (3, 3), 0xff000000u);
    EXPECT_EQ (mask->getSourceKind(), AlphaMap::paintedOverAuto);
    EXPECT_TRUE (result->getOutputPin (0)->isDirty());
    EXPECT_EQ (environment.log, juce::StringArray ({ "refreshPropertyPanePreview" }));
    // A plain picture change refreshes the preview but leaves the thumbnail for the commit.
    EXPECT_EQ (mask->thumbnails, 0);

    // Committed: thumbnail, tool settings, listeners.
    auto* settings = reinterpret_cast<RecallProps*> (&recorder);
    result->bitmapChanged (&control, BitmapEditorChange::committed | BitmapEditorChange::withRecallProps, settings);
    EXPECT_EQ (mask->thumbnails, 1);
    EXPECT_EQ (mask->recall, settings);
    // One entry in total, so the earlier picture change did not notify listeners. The image mask
    // is reported as layer -1.
    EXPECT_EQ (recorder.layers, juce::Array<int> ({ -1 }));
    EXPECT_TRUE (mask->getMaskChanged());

    // The session ends: only the flag changes.
    const auto* image = mask->getImage();
    result->bitmapChanged (&control, BitmapEditorChange::sessionEnds, nullptr);
    EXPECT_FALSE (mask->getMaskChanged());
    EXPECT_EQ (mask->getImage(), image);
    EXPECT_EQ (mask->thumbnails, 1);

    // With the flag clear, reports are ignored.
    result->bitmapChanged (&control, BitmapEditorChange::committed, nullptr);
    EXPECT_EQ (mask->thumbnails, 1);
    // The recorder is a local object, so it has to be unregistered before it goes out of scope.
    result->removeResultFilterListener (&recorder);
}

TEST_F (MaskPainting, MacroRecorderAndTitleOfTheEditedMask)
{
    EXPECT_EQ (result->getMacroRecorder (&control), nullptr);   // no session yet

    result->editMaskInBitmapEditor (false);
    auto* mask = dynamic_cast<TestAlphaMap*> (result->getAlphaMap());
    EXPECT_EQ (result->getMacroRecorder (&control), mask->getMacroRecorder());

    result->getOrCreateLayerAlphaMap (0);
    auto* layerMap = dynamic_cast<TestAlphaMap*> (result->getLayerAlphaMap (0));
    // The session is started on the control directly, without opening the layer mask through the
    // filter. The recorder is thus found from the control's edit target: index 0 leads to the
    // layer's map, while an index without a layer or a context that is no LayerReference gives
    // null.
    control.beginSession (result, new LayerReference (0));
    EXPECT_EQ (result->getMacroRecorder (&control), layerMap->getMacroRecorder());

    control.beginSession (result, new LayerReference (4));   // no such layer
    EXPECT_EQ (result->getMacroRecorder (&control), nullptr);

    control.beginSession (result, new BitmapEditorEditingContext());
    EXPECT_EQ (result->getMacroRecorder (&control), nullptr);

    juce::String title;
    // The result is 1 while a name is missing, and the object name alone is not enough. With both
    // names it is 0 and the title is filled in.
    EXPECT_EQ (result->getEditTitle (title), 1);
    environment.objectName = "Portrait";
    EXPECT_EQ (result->getEditTitle (title), 1);
    environment.layerName = "Sky";
    EXPECT_EQ (result->getEditTitle (title), 0);
    EXPECT_EQ (title, "Portrait-Sky:Layer mask");
}

TEST_F (MaskPainting, OpeningALayerMask)
{
    result->editLayerMask (0, true);

    auto* map = dynamic_cast<TestAlphaMap*> (result->getLayerAlphaMap (0));
    ASSERT_NE (map, nullptr);
    EXPECT_EQ (result->getMaskEditMode(), ResultFilter::layerMaskEdited);
    EXPECT_EQ (map->getSourceKind(), AlphaMap::paintedOverAuto);
    EXPECT_TRUE (map->getMaskChanged());
    EXPECT_TRUE (result->getUseLayerAlphaMap (0));
    EXPECT_EQ (control.calls, expectedCalls (false));
    // The new map switched "Use alpha map" on, which refreshes the preview.
    EXPECT_EQ (environment.log, juce::StringArray ({ "open Editing Mask", "refreshPreview", "openInPaintingEditor", "close" }));

    auto* target = dynamic_cast<LayerReference*> (control.getEditTarget());
    ASSERT_NE (target, nullptr);
    EXPECT_EQ (target->getLayerIndex(), 0);

    // The picture to paint is the mask the map builds from now on; the layer is shown under it.
    ASSERT_NE (control.canvas, nullptr);
    EXPECT_EQ (control.canvas->getPixelWord (11, 7), 0xffffffffu);   // the automatic mask's white half
    EXPECT_EQ (control.canvas->getPixelWord (4, 7), 0xff000000u);    // its black half
    EXPECT_EQ (control.canvas->getPixelWord (0, 0), 0xffffffffu);    // the replayed painting
    EXPECT_EQ (control.background->getPixelWord (0, 0), 0xff806040u);

    control.calls.clear();
    result->editLayerMask (0, true);
    EXPECT_TRUE (control.calls.isEmpty());

    // A committed painting becomes the layer's mask and reaches the composite.
    fillImage (*control.canvas, juce::Colours::black, nullptr);
    // Commit and end arrive in one report without the pictureChanged bit, and the picture must
    // still be taken over before the session closes.
    result->bitmapChanged (&control, BitmapEditorChange::committed | BitmapEditorChange::sessionEnds, nullptr);
    auto composite = renderResult (*result, Rect (12, 8));
    ASSERT_NE (composite, nullptr);
    // The black mask removes the layer completely: the pixel is 0, alpha included, where the
    // unmasked layer gave 0xff806040.
    EXPECT_EQ (composite->getPixelWord (6, 4), 0u);
    EXPECT_FALSE (map->getMaskChanged());
}

TEST_F (MaskPainting, AnExistingMaskImageIsWhatIsPainted)
{
    auto* map = dynamic_cast<TestAlphaMap*> (result->getOrCreateLayerAlphaMap (0));
    auto grey = std::make_unique<XImage> (12, 8, false);
    fillImage (*grey, juce::Colour (0xff404040u), nullptr);
    map->setMaskImage (std::move (grey));

    result->editLayerMask (0, false);
    ASSERT_NE (control.canvas, nullptr);
    EXPECT_EQ (control.canvas->getPixelWord (5, 5), 0xff404040u);
    // The canvas starts with the same pixels but is a separate image, so painting does not alter
    // the stored mask before a report. The render count of 0 shows that the map was not asked to
    // build a new one.
    EXPECT_NE (control.canvas.get(), map->getImage());
    EXPECT_EQ (map->renderCount, 0);
}

TEST_F (MaskPainting, AnInvertedAutomaticMaskIsPaintedUninverted)
{
    // Its image was built with Invert applied; as a painted mask Invert is applied when it is
    // multiplied, so the painting starts from the uninverted mask.
    auto* map = dynamic_cast<TestAlphaMap*> (result->getOrCreateLayerAlphaMap (0));
    map->setSourceKind (AlphaMap::automatic);
    map->inverted = true;
    auto built = std::make_unique<XImage> (12, 8, false);
    map->renderMaskImage (result, *built, true, nullptr);
    map->setMaskImage (std::move (built));

    result->editLayerMask (0, false);
    ASSERT_NE (control.canvas, nullptr);
    // The stored image, built inverted, is black at x = 11 and white at x = 4. Copying it to the
    // canvas would swap both expected values.
    EXPECT_EQ (control.canvas->getPixelWord (11, 7), 0xffffffffu);   // the white half, not inverted
    EXPECT_EQ (control.canvas->getPixelWord (4, 7), 0xff000000u);
}

TEST_F (MaskPainting, EnsuringALayerMask)
{
    auto* map = dynamic_cast<TestAlphaMap*> (result->ensureLayerMask (0, true));
    ASSERT_NE (map, nullptr);
    EXPECT_EQ (map->getSourceKind(), AlphaMap::automatic);
    EXPECT_EQ (map->strength, 100);
    EXPECT_TRUE (control.calls.isEmpty());

    // A value other than the initial 100 shows that an existing automatic map is left as it is and
    // not set up afresh.
    map->strength = 30;
    EXPECT_EQ (result->ensureLayerMask (0, true), map);   // automatic stays automatic
    EXPECT_EQ (map->strength, 30);
    EXPECT_TRUE (control.calls.isEmpty());

    map->setSourceKind (AlphaMap::paintedImage);
    result->ensureLayerMask (0, false);
    EXPECT_EQ (control.calls.size(), 9);                    // another kind is opened for painting
    EXPECT_EQ (map->getSourceKind(), AlphaMap::paintedOverAuto);
}

TEST_F (MaskPainting, ThePaintingEditorReopensTheMaskLastOpened)
{
    result->editLayerMask (0, false);
    result->getLayerAlphaMap (0)->setMaskChanged (false);
    control.calls.clear();

    // Both reopenings run with layer 0 selected, yet the second yields the image mask: the kind of
    // mask opened last decides, not the selection.
    environment.selectedLayer = 0;
    EXPECT_EQ (result->openInBitmapEditor (&control), 0);
    ASSERT_EQ (control.calls.size(), 9);
    EXPECT_EQ (dynamic_cast<LayerReference*> (control.getEditTarget())->getLayerIndex(), 0);

    // openInBitmapEditor has set the layer's flag again, so it is cleared once more before the
    // image mask takes its turn.
    result->getLayerAlphaMap (0)->setMaskChanged (false);
    result->editMaskInBitmapEditor (false);
    result->getAlphaMap()->setMaskChanged (false);
    control.calls.clear();

    EXPECT_EQ (result->openInBitmapEditor (&control), 0);
    EXPECT_TRUE (dynamic_cast<LayerReference*> (control.getEditTarget())->namesImageMask());
    EXPECT_FALSE (environment.log.contains ("openInPaintingEditor"));
}

TEST_F (MaskPainting, APaintRequestOpensThatLayersMask)
{
    auto* map = result->getOrCreateLayerAlphaMap (0);
    // The request comes from the map itself; the filter has to be listening to it and work out
    // which layer it belongs to, here index 0.
    map->notifyPaintRequested();
    EXPECT_EQ (dynamic_cast<LayerReference*> (control.getEditTarget())->getLayerIndex(), 0);
    EXPECT_TRUE (environment.log.contains ("openInPaintingEditor"));
}

TEST_F (MaskPainting, ADestroyedResultFilterLeavesTheEditor)
{
    result->editMaskInBitmapEditor (false);
    EXPECT_TRUE (control.listeners.contains (result));
    graph = nullptr;   // the graph and its result filter go
    // The filter is gone, so the check looks at the list alone. An entry left behind would be a
    // dangling pointer that the control might still call.
    EXPECT_TRUE (control.listeners.isEmpty());
}
