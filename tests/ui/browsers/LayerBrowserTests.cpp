// The "Style Layers" panel: its controls without an object, the rows and selection of a
// three-layer style, the page it shows, and the blend-mode, opacity, visibility and name edits
// as one undo step each.

#include "tests/ui/browsers/LayerBrowserFixture.h"

namespace quill::test
{
    TEST_F (LayerBrowserTest, WithoutAnObjectTheControlsAreDisabledShowingNormalAndAHundred)
    {
        browser.setObject (nullptr);
        EXPECT_FALSE (browser.getBlendModeBox().isEnabled());
        EXPECT_FALSE (browser.getOpacitySlider().isEnabled());
        EXPECT_EQ (browser.getBlendModeBox().getText(), "Normal");
        EXPECT_EQ (browser.getOpacitySlider().getValue(), 100.0);
        EXPECT_EQ (browser.getCaption().getText(), "Style Layers");
        EXPECT_EQ (browser.getBlendModeBox().getNumItems(), 23);
        // The index counts from zero, so this is the sixteenth of the 23 items.
        EXPECT_EQ (browser.getBlendModeBox().getItemText (15), "PinLight");
        EXPECT_EQ (browser.getOpacitySlider().getTextValueSuffix(), "%");
        // For the fixture's 300 x 400 panel the list spans y 55 to 55 + 312 = 367, which is the
        // panel height less 33. The scrolling test further down relies on the same two edges.
        EXPECT_EQ (browser.getList().getBounds(), juce::Rectangle<int> (1, 55, 297, 400 - 88));
    }

    TEST_F (LayerBrowserTest, AnObjectsLayersBecomeRowsTheFirstSelectedAndTheControlsFollowTheSelection)
    {
        ASSERT_EQ (object->getNumLayers(), 3);
        // The values are written to the result filter, and the rebuild then makes Layer objects
        // that reflect them before the panel sees the object.
        result->setLayerBlendMode (2, 4);
        result->setLayerOpacity (2, 35);
        object->rebuildLayersAndRefresh();
        browser.setObject (object.get());
        EXPECT_EQ (browser.getList().getAllRows().size(), 3);
        EXPECT_EQ (browser.getSelectedLayer(), object->getLayer (0));
        EXPECT_TRUE (browser.getBlendModeBox().isEnabled());
        // Selecting the layer that holds Invert, as a click does, shows its properties.
        int withInvert = -1;
        // The layer is searched for by content, so the test does not depend on which index the
        // graph gave to the branch with Invert.
        for (int i = 0; i < object->getNumLayers(); ++i)
            if (object->getLayer (i)->getFilters().contains (invert.get()))
                withInvert = i;
        ASSERT_GE (withInvert, 0);
        browser.selectLayerByIndex (withInvert, true);
        ASSERT_EQ (page.getNumContainers(), 1);
        // The cast brings both sides to the same base pointer type, since the HasProperties part
        // of a filter may lie at another address than the filter itself.
        EXPECT_EQ (page.getContainer (0)->getTarget(), static_cast<HasProperties*> (invert.get()));

        browser.selectLayerByIndex (2, false);
        EXPECT_EQ (browser.getSelectedLayer(), object->getLayer (2));
        EXPECT_EQ (browser.getBlendModeBox().getSelectedId(), 4);
        EXPECT_EQ (browser.getOpacitySlider().getValue(), 35.0);
        // Loading a layer's mode and opacity into the controls must not count as an edit, or
        // merely selecting a layer would fill the undo history.
        EXPECT_TRUE (undo.steps.empty());

        // A user's pick tells the old and the new index, only when they differ.
        juce::StringArray told;
        browser.layerSelectionChanged = [&] (int before, int after) { told.add (juce::String (before) + ">" + juce::String (after)); };
        for (int pick : { 0, 0, 1 })
            browser.selectionChanged (&browser.getList(), object->getLayer (pick), nullptr, 0);
        // The selection starts at 2. Picking 0 reports "2>0", picking 0 again reports nothing, and
        // picking 1 reports "0>1".
        EXPECT_EQ (told.joinIntoString (","), "2>0,0>1");

        // A rebuild of the layers makes new Layer objects: layer 0 takes the selection.
        browser.rebuild (true);
        // The layer is fetched again here because a Layer pointer taken before the rebuild no
        // longer stands for a row.
        EXPECT_EQ (browser.getSelectedLayer(), object->getLayer (0));
    }

    TEST_F (LayerBrowserTest, ChangingTheBlendModeIsOneStepOnTheSelectedLayer)
    {
        browser.setObject (object.get());
        browser.selectLayerByIndex (1, false);
        // The synchronous notification runs the panel's handler inside this call. An asynchronous
        // one would wait for the message loop, which this test does not run.
        browser.getBlendModeBox().setSelectedId (8, juce::sendNotificationSync);
        ASSERT_EQ (undo.steps.size(), 1u);
        EXPECT_EQ (undo.steps[0].description, "Change Blending Mode");
        EXPECT_EQ (result->getLayerBlendMode (1), 8);
        // The neighbouring layer keeps its mode, so the edit went to the selected layer alone.
        EXPECT_EQ (result->getLayerBlendMode (0), 1);
    }

    TEST_F (LayerBrowserTest, AnOpacityDragIsOneStepThatRestoresTheValueFromBeforeTheDrag)
    {
        browser.setObject (object.get());
        browser.selectLayerByIndex (1, false);
        auto& slider = browser.getOpacitySlider();
        // setValue alone does not tell the panel that a drag is under way, so the test calls the
        // start and end handlers itself.
        browser.sliderDragStarted (&slider);
        for (double v : { 90.0, 70.0, 55.5, 40.0 })
            slider.setValue (v, juce::sendNotificationSync);
        EXPECT_TRUE (undo.steps.empty());   // no step while dragging
        // The opacity follows the slider during the drag, although nothing has been recorded yet.
        EXPECT_EQ (result->getLayerOpacity (1), 40);
        browser.sliderDragEnded (&slider);
        ASSERT_EQ (undo.steps.size(), 1u);
        EXPECT_EQ (undo.steps[0].description, "Change Layer Opacity");
        // 100 is the value from before the first move. A step that read the opacity only when the
        // drag ended would have stored 40.
        EXPECT_EQ (undo.steps[0].opacityBefore, 100);
        EXPECT_FLOAT_EQ (object->getLayer (1)->getOpacity(), 0.4f);

        // A click on the bar is a step of its own.
        slider.setValue (55.0, juce::sendNotificationSync);
        // With no drag open, a single value change is recorded at once, and its earlier value is
        // the 40 that the drag left.
        ASSERT_EQ (undo.steps.size(), 2u);
        EXPECT_EQ (undo.steps[1].opacityBefore, 40);
        EXPECT_EQ (result->getLayerOpacity (1), 55);
    }

    TEST_F (LayerBrowserTest, HidingALayerShowsThePageMessageAndRenamingIsOneStep)
    {
        browser.setObject (object.get());
        Layer* layer = nullptr;
        for (int i = 0; i < object->getNumLayers(); ++i)
            if (object->getLayer (i)->getFilters().contains (invert.get()))
                layer = object->getLayer (i);
        ASSERT_NE (layer, nullptr);
        browser.selectLayer (layer, true);
        ASSERT_EQ (page.getNumContainers(), 1);
        // A non-null target means that the page shows a filter; the hidden layer's message below
        // is a container too, but with a null target.
        EXPECT_NE (page.getContainer (0)->getTarget(), nullptr);
        browser.visibilityToggleRequested (&browser.getList(), layer);
        EXPECT_FALSE (layer->isVisible());
        ASSERT_EQ (page.getNumContainers(), 1);
        EXPECT_EQ (page.getContainer (0)->getTarget(), nullptr);   // the hidden layer's message
        browser.visibilityToggleRequested (&browser.getList(), layer);
        EXPECT_EQ (page.getContainer (0)->getTarget(), static_cast<HasProperties*> (invert.get()));

        browser.nameEdited (layer, "Sky");
        // One step in total: the two visibility toggles above added none to the recorder.
        ASSERT_EQ (undo.steps.size(), 1u);
        EXPECT_EQ (undo.steps[0].description, "Changing layer name");
        // The name is read from the result filter, so the edit reached the graph and not just the
        // row.
        EXPECT_EQ (result->getLayerName (object->indexOfLayer (layer)), "Sky");
    }

    TEST_F (LayerBrowserTest, ThePagesRemoveRequestBridgesTheFilterOutThenRemovesItAndRefreshesTheLayer)
    {
        browser.setObject (object.get());
        auto* graph = object->getGraphManager();
        int changes = 0;
        browser.onGraphChanged = [&changes] { ++changes; };
        Layer* layer = nullptr;
        int index = -1;
        // The assignment inside the call keeps the index along with the layer; the index is needed
        // later to find the layer's input pin.
        for (int i = 0; i < object->getNumLayers(); ++i)
            if (object->getLayer (i)->getFilters().contains (invert.get()))
                layer = object->getLayer (index = i);
        ASSERT_NE (layer, nullptr);
        browser.selectLayer (layer, true);

        // Refused: no filter, a filter of no graph here; nothing changes and nothing is told.
        GenericFilter::Ptr stranger = makeInvert();
        // With the flag set the code has to be notPossible exactly; without it, any non-zero code
        // will do.
        struct Case { HasProperties* target; bool refused11; };
        // The three targets are nothing at all, an object that has properties but is no filter,
        // and a filter that was never put into this graph.
        for (auto c : { Case { nullptr, true }, Case { object.get(), true }, Case { stranger.get(), false } })
        {
            const int code = browser.removeFilterFromLayer (c.target);
            EXPECT_NE (code, 0);
            if (c.refused11)
                EXPECT_EQ (code, ResultCode::notPossible);
        }
        EXPECT_EQ (changes, 0);
        // After the refusals Invert still has its place in the graph, so the removal below starts
        // from the original wiring.
        EXPECT_GE (graph->indexOfFilter (invert.get()), 0);

        // The request as the page sends it: the layer is fed by the source again, Invert is gone.
        browser.dropFilterRequested (&page, invert.get());
        // A negative index means that the graph does not contain the filter.
        EXPECT_LT (graph->indexOfFilter (invert.get()), 0);
        EXPECT_EQ (changes, 1);
        // The input pin at the layer's index feeds that layer. Its being connected to the source
        // shows that the gap left by Invert was closed.
        auto* feeding = result->getInputPin (index)->getConnectedOutputPin();
        ASSERT_NE (feeding, nullptr);
        EXPECT_EQ (feeding->getOwner(), graph->getSourceFilter());
        EXPECT_TRUE (layer->getFilters().isEmpty());
        // The same Layer object is still selected, so the removal refreshed it in place, unlike a
        // full rebuild, which replaces the layers.
        EXPECT_EQ (browser.getSelectedLayer(), layer);
    }

    TEST_F (LayerBrowserTest, ADragNearTheListsEndsScrollsOneRowAfterSixPixelsOfMovement)
    {
        // Six more layers make nine, enough to overflow the short panel set up below.
        for (int i = 0; i < 6; ++i)
            ASSERT_EQ (0, object->getGraphManager()->addSourceLayer (-1, 0));
        object->rebuildLayersAndRefresh();
        browser.setSize (300, 200);   // h - 33 = 167
        browser.setObject (object.get());
        auto& view = browser.getList().getViewport();
        const int row = getThumbnailRowHeight();
        // At least two rows must be out of view, or the second downward step in the table would be
        // cut short by the end of the content.
        ASSERT_GT (browser.getList().getContent().getHeight(), view.getViewHeight() + 2 * row);

        // y, rows the view moved by (down positive): a still pointer and the middle do nothing.
        struct Step { int y, rows; };
        // The list lies between y 55 and 167, and both edges count as inside. 170 scrolls down,
        // 172 is only 2 pixels further, and 176 is 6 from 170 and scrolls again. Going up, 54
        // scrolls, 50 is 4 away, and 48 is 6 away and scrolls. Two rows down and two up bring the
        // view back to the top, so 30 moves nothing.
        const Step steps[] = { { 100, 0 }, { 170, 1 }, { 172, 0 }, { 176, 1 }, { 176, 0 }, { 167, 0 },
                               { 54, -1 }, { 50, 0 }, { 48, -1 }, { 55, 0 }, { 30, 0 } };   // the last at the top already
        for (auto& s : steps)
        {
            // Each step is measured from the position the previous one left, so the table's order
            // matters.
            const int before = view.getViewPositionY();
            browser.dragMovedTo (s.y);
            EXPECT_EQ (view.getViewPositionY() - before, s.rows * row) << "y " << s.y;
        }
    }
}
