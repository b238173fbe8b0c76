// The Style Layers panel's layer commands: new (by the modifier keys), duplicate (a shared
// chain), delete (the selection after it, the mask question, none during a final render),
// flatten (and a failed flatten that changes nothing), the moves, masks, the clipboard and the
// layer mixer.

#include "tests/ui/browsers/LayerBrowserFixture.h"
#include "tests/kit/ScriptedDialogService.h"
#include "document/DocumentAlphaMap.h"
#include "model/result/LayerProperties.h"
#include "shell/ClipboardImages.h"
#include "shell/dialogs/OptionDialog.h"
#include "tests/kit/FilterTestFilters.h"

namespace quill::test
{
    namespace
    {
        // Extends the shared panel fixture with scripted dialogs and settable modifier keys. The
        // tests call the browser's commands, then compare three views of the outcome: the object's
        // layer array, the inputs of the result filter and the recorded undo steps.
        struct LayerCommandTest : LayerBrowserTest
        {
            void SetUp() override
            {
                // The base set-up runs first because the lines after it use the undo recorder, the
                // browser and the object.
                LayerBrowserTest::SetUp();
                DocumentAlphaMap::registerFactory();
                // Emptying the list lets a test compare all the recorded step names with an exact
                // string, without anything left over from the set-up.
                undo.steps.clear();
                browser.setObject (object.get());
                // The callback reads the member when it is called, so a test changes the keys by
                // assigning `modifiers`, even long after the set-up.
                browser.modifierKeys = [this] { return modifiers; };
            }

            // Returns the first layer whose chain holds the filter, or -1. After a duplicate two
            // layers hold the same filter, and the lower index is the one returned.
            int layerOf (GenericFilter* f) const
            {
                for (int i = 0; i < object->getNumLayers(); ++i)
                    if (object->getLayer (i)->getFilters().contains (f))
                        return i;
                return -1;
            }

            // Turns the selected layer into its index. The tests expect -1 here when nothing is
            // selected.
            int selected() const  { return object->indexOfLayer (browser.getSelectedLayer()); }

            // Lists the step descriptions from oldest to newest, so a joined string checks their
            // number, order and wording at once.
            juce::StringArray stepNames() const
            {
                juce::StringArray names;
                for (auto& s : undo.steps)
                    names.add (s.description);
                return names;
            }

            /** The layer array mirrors the result filter's inputs: the same count, each layer
                listing the chain of its input. */
            void expectLayersMirrorInputs()
            {
                // A failed ASSERT in this helper returns from the helper only, and the calling
                // test goes on. It keeps the loop below from asking for pins that do not exist.
                ASSERT_EQ (object->getNumLayers(), result->getNumInputPins());
                for (int i = 0; i < object->getNumLayers(); ++i)
                {
                    juce::ReferenceCountedArray<GenericFilter> chain;
                    result->collectInputFilters (i, chain);
                    // The sizes are compared separately because the inner loop runs over the pin's
                    // chain only: a layer with extra filters at its end would pass that loop. A
                    // layer with too few yields null there, which shows up as a mismatch.
                    EXPECT_EQ (object->getLayer (i)->getFilters().size(), chain.size()) << "layer " << i;
                    for (int k = 0; k < chain.size(); ++k)
                        EXPECT_EQ (object->getLayer (i)->getFilters()[k].get(), chain[k].get()) << "layer " << i;
                }
            }

            // Creates the mask directly on the result filter instead of through a browser command,
            // so it adds no undo step. The layer is left selected, which callers count on when
            // they run a command straight afterwards.
            void addMask (int layer)
            {
                ASSERT_NE (result->getOrCreateLayerAlphaMap (layer), nullptr);
                // The mask was made behind the layers' back, so the layer array is rebuilt first,
                // then the browser's rows, and only then is the layer selected by its index.
                object->rebuildLayersAndRefresh();
                browser.rebuild (false);
                browser.selectLayerByIndex (layer, false);
            }

            /** A fresh three-layer style for the next case of a table. */
            void restart()
            {
                // Runs the fixture's own hooks by hand on the same test object. The members
                // declared here, `modifiers` and `script`, are not reset and keep their values
                // from the previous case.
                TearDown();
                SetUp();
            }

            juce::ModifierKeys modifiers;
            ScriptedDialogService script;
            // Declared after `script`, which it refers to: members are destroyed in reverse order,
            // so the scripted service outlives this object.
            ScopedDialogService dialogs { script };
        };
    }

    // Runs each row on a fresh three-layer style and checks the new layer's index, the selection,
    // the shift of the other layers and the source link.
    TEST_F (LayerCommandTest, ANewLayerGoesAboveOrBelowTheSelectionByCtrlAndAppendsWithoutOne)
    {
        struct Case { int selectedBefore; bool ctrl; int expectedIndex; int expectedSelection; };
        const Case cases[] = {
            { -1, false, 3, -1 },   // appended after the last, nothing selected
            { -1, true, 0, 0 },     // Ctrl without a selection: the new first layer
            { 1, false, 1, 1 },     // above the selected layer
            { 1, true, 2, 2 },      // below it
        };
        for (auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.selectedBefore) + (c.ctrl ? " ctrl" : ""));
            // The first row uses the style the normal set-up made. The later rows need a fresh
            // one, since the row before has left a fourth layer.
            if (&c != cases)
                restart();
            if (c.selectedBefore < 0)
                browser.clearSelection();
            else
                browser.selectLayerByIndex (c.selectedBefore, false);
            modifiers = c.ctrl ? juce::ModifierKeys (juce::ModifierKeys::ctrlModifier) : juce::ModifierKeys();
            // Taken before the insertion, because the new layer may push Invert down by one.
            const int invertBefore = layerOf (invert.get());

            auto* made = browser.newLayer (false);
            ASSERT_NE (made, nullptr);
            EXPECT_EQ (object->getNumLayers(), 4);
            EXPECT_EQ (object->indexOfLayer (made), c.expectedIndex);
            // An empty filter list must go together with an input wired straight to the source
            // filter, which the next check reads from the graph.
            EXPECT_TRUE (made->getFilters().isEmpty());
            EXPECT_EQ (result->getInputPin (c.expectedIndex)->getConnectedOutputPin()->getOwner(), object->getGraphManager()->getSourceFilter());
            EXPECT_EQ (selected(), c.expectedSelection);
            // Layers at or after the insertion index move down by one. With Invert at 1, inserting
            // at 1 puts it at 2, while inserting at 2 leaves it at 1. Appending at 3 moves none of
            // the three.
            EXPECT_EQ (layerOf (invert.get()), invertBefore + (invertBefore >= c.expectedIndex ? 1 : 0));
            expectLayersMirrorInputs();
            ASSERT_FALSE (undo.steps.empty());
            EXPECT_EQ (undo.steps.back().description, "New Layer");
        }
    }

    // The copy takes index k and the layer it was made from moves to k + 1. The mask pointers at
    // the end tell the two apart, since the shared filter cannot.
    TEST_F (LayerCommandTest, ADuplicateSharesTheChainAndCopiesBlendOpacityAndTheMask)
    {
        const int k = layerOf (invert.get());
        addMask (k);
        // Blend mode and opacity are set through the layer and read back below from the result
        // filter, so the test also covers the way from one to the other. The layer's opacity is a
        // fraction and the result's a percentage: 0.35 becomes 35.
        browser.getSelectedLayer()->setBlendMode (4);
        browser.getSelectedLayer()->setOpacity (0.35f);
        // Remembered before the command, to find out afterwards which of the two layers kept the
        // first mask.
        auto* mask = result->getLayerAlphaMap (k);

        browser.duplicateLayer();
        ASSERT_EQ (object->getNumLayers(), 4);
        expectLayersMirrorInputs();
        // Both layers show the one Invert: a change of its properties shows in both.
        EXPECT_EQ (object->getLayer (k)->getFilters().getFirst().get(), invert.get());
        EXPECT_EQ (object->getLayer (k + 1)->getFilters().getFirst().get(), invert.get());
        EXPECT_EQ (selected(), k);
        EXPECT_EQ (result->getLayerBlendMode (k), 4);
        EXPECT_EQ (result->getLayerOpacity (k), 35);
        // Without this check a copy with no mask at all would pass the next line, because null
        // also differs from `mask`.
        ASSERT_NE (result->getLayerAlphaMap (k), nullptr);
        EXPECT_NE (result->getLayerAlphaMap (k), mask);   // a copy of its own
        EXPECT_EQ (result->getLayerAlphaMap (k + 1), mask);
        EXPECT_EQ (stepNames().joinIntoString (","), "Duplicate layer");
    }

    // Each row first tries the delete during a final render, which must change nothing, and then
    // repeats it with the render over.
    TEST_F (LayerCommandTest, DeletingSelectsTheLayerAtTheIndexOrTheOneBeforeAndWaitsForAFinalRender)
    {
        struct Case { int deleted; int expectedSelection; };
        // Of four layers three remain. Deleting 3 leaves nothing at that index, so 2 is selected;
        // deleting 1 or 0 selects the layer that moved up into the same index.
        const Case cases[] = { { 3, 2 }, { 1, 1 }, { 0, 0 } };
        int sessionsClosed = 0;
        for (auto& c : cases)
        {
            if (&c != cases)
                restart();
            // The fourth layer is added to the graph itself, so the layer array has to be rebuilt
            // and the object handed to the browser again before the count is right.
            ASSERT_EQ (0, object->getGraphManager()->addSourceLayer (-1, 0));
            object->rebuildLayersAndRefresh();
            browser.setObject (object.get());
            ASSERT_EQ (object->getNumLayers(), 4);
            browser.selectLayerByIndex (c.deleted, false);

            bool rendering = true;
            // The flag is captured by reference: setting it to false further down ends the render
            // for the browser without installing another callback.
            browser.finalRenderRunning = [&rendering] { return rendering; };
            browser.deleteLayer();
            EXPECT_EQ (object->getNumLayers(), 4) << "refused while the final render reads the graph";
            // Starts as true, so the false expected below can only come from the call.
            bool allowed = true;
            browser.canInteract (&browser.getList(), allowed);
            EXPECT_FALSE (allowed);

            // The painting editor works on a filter of the layer: its session ends first.
            int closed = 0;
            // Null unless the row deletes the layer that holds Invert. In the other rows the
            // browser is told that nothing is being painted, and no session may be closed.
            GenericFilter::Ptr painted (c.deleted == layerOf (invert.get()) ? invert : nullptr);
            browser.paintingEditTarget = [&] { return painted.get(); };
            browser.closePaintingSession = [&] { ++closed; };
            rendering = false;
            browser.deleteLayer();
            EXPECT_EQ (closed, painted != nullptr ? 1 : 0);
            // Summed over the rows so that the last check can prove that the table really reached
            // the case with a painted layer.
            sessionsClosed += closed;
            EXPECT_EQ (object->getNumLayers(), 3);
            EXPECT_EQ (selected(), c.expectedSelection) << "deleted " << c.deleted;
            expectLayersMirrorInputs();
            // A single step also shows that the refused first attempt recorded nothing.
            EXPECT_EQ (stepNames().joinIntoString (","), "Delete Layer");
            EXPECT_TRUE (script.getCalls().empty());   // no mask: no question
        }
        EXPECT_EQ (sessionsClosed, 1) << "one case deletes the painted layer";
    }

    // Takes one masked layer through the three answers: cancel, mask only and whole layer. One
    // answer is queued ahead of each delete.
    TEST_F (LayerCommandTest, AMaskedLayerAsksAndDeleteMaskOnlyKeepsTheLayer)
    {
        addMask (1);
        // Queues an answer that operates the option window itself instead of returning a code, so
        // the toggles and the OK button are tested too.
        auto choose = [this] (int id)
        {
            // The real window: the choice is made and OK clicked once its loop runs.
            ScriptedDialogService::Answer a;
            a.showDialog = true;
            a.action = [this, id]
            {
                // The posted function runs later, when the window may already be gone. The safe
                // pointer then gives null and the cast below fails the test instead of touching a
                // deleted component.
                juce::Component::SafePointer<juce::Component> content (script.getCalls().back().parent);
                juce::MessageManager::callAsync ([content, id]
                {
                    auto* dialog = dynamic_cast<OptionDialog*> (content.getComponent());
                    ASSERT_NE (dialog, nullptr);
                    // Choices count from 1 and toggles from 0: choice 2 sets toggle 1, choice 1
                    // sets toggle 0.
                    dialog->getToggle (id - 1)->setToggleState (true, juce::sendNotification);
                    dialog->getOkButton().triggerClick();
                });
            };
            script.addAnswer (a);
        };

        script.addAnswer (0);   // Cancel
        browser.deleteLayer();
        EXPECT_EQ (object->getNumLayers(), 3);
        EXPECT_NE (result->getLayerAlphaMap (1), nullptr);
        // The size is checked before the first call is indexed, and it also proves that the
        // question was asked just once.
        ASSERT_EQ (script.getCalls().size(), 1u);
        EXPECT_EQ (script.getCalls()[0].title, "Confirm Layer Delete");

        choose (2);   // "Delete Mask Only"
        browser.deleteLayer();
        EXPECT_EQ (object->getNumLayers(), 3);
        EXPECT_EQ (selected(), 1);
        EXPECT_EQ (result->getLayerAlphaMap (1), nullptr);
        // The cancelled delete is missing from the list: it recorded no step.
        EXPECT_EQ (stepNames().joinIntoString (","), "Remove mask");

        // The previous choice removed the mask, and without one the delete would ask nothing.
        // Putting it back this way adds no step, so the final list holds only the two commands.
        addMask (1);
        choose (1);   // "Delete Whole Layer"
        browser.deleteLayer();
        EXPECT_EQ (object->getNumLayers(), 2);
        EXPECT_EQ (stepNames().joinIntoString (","), "Remove mask,Delete Layer");
    }

    // Flattens twice: once with a filter class missing, where style, graph and steps must stay as
    // they were, and once with it back, where a single layer remains.
    TEST_F (LayerCommandTest, FlattenLeavesOneComplexFilterLayerAndAFailureLeavesTheStyle)
    {
        auto* graph = object->getGraphManager();
        // The exported pin serves both halves: the failed flatten must keep the mark, and after
        // the successful one no pin or property of the new filter may carry it.
        invert->getOutputPin (0)->setExported (true);

        // A filter the factory cannot make again: the flattened style cannot be built.
        unregisterFilterClass (2);
        const int filtersBefore = graph->getNumFilters();
        browser.flattenLayers();
        // Brings the removed class back, which the second flatten needs to succeed.
        installBuiltInFilters();
        EXPECT_EQ (object->getNumLayers(), 3);
        EXPECT_EQ (graph->getNumFilters(), filtersBefore);
        EXPECT_GE (graph->indexOfFilter (invert.get()), 0);
        EXPECT_NE (layerOf (invert.get()), -1);
        EXPECT_TRUE (invert->getOutputPin (0)->isExported()) << "nothing changed";
        EXPECT_TRUE (undo.steps.empty()) << "no step for a flatten that failed";

        browser.flattenLayers();
        // Flattening replaces the result filter, so the fixture's pointer must be fetched again
        // before `expectLayersMirrorInputs` uses it.
        result = object->getResultFilter();   // a new one
        ASSERT_EQ (object->getNumLayers(), 1);
        expectLayersMirrorInputs();
        auto& filters = object->getLayer (0)->getFilters();
        ASSERT_EQ (filters.size(), 1);
        EXPECT_EQ (filters[0]->getName(), "Complex Filter");
        EXPECT_EQ (graph->getFilter (0), graph->getResultFilter());
        // A negative index means that the graph no longer holds Invert: it was replaced, not
        // merely unlinked.
        EXPECT_LT (graph->indexOfFilter (invert.get()), 0);
        for (int i = 0; i < filters[0]->getNumOutputPins(); ++i)
            EXPECT_FALSE (filters[0]->getOutputPin (i)->isExported());
        juce::Array<Property*> properties;
        filters[0]->getProperties (&properties, false);
        for (auto* p : properties)
            EXPECT_FALSE (p->isExported()) << p->getName();
        EXPECT_EQ (selected(), 0);
        EXPECT_EQ (stepNames().joinIntoString (","), "Flatten Layers");
    }

    // Checks drags by a table and then the two move commands. The rows share one style, so each
    // starts from the links the previous one left; blend modes and locks are set anew every time.
    TEST_F (LayerCommandTest, MovesRelinkTheInputsCarryTheLayerPropertiesAndLeaveLockedInPlace)
    {
        ASSERT_EQ (0, object->getGraphManager()->addSourceLayer (-1, 0));
        object->rebuildLayersAndRefresh();
        browser.setObject (object.get());
        ASSERT_EQ (object->getNumLayers(), 4);

        // dragged, target, position, where the dragged layer lands.
        struct Case { int dragged, target, position, lands; };
        // Position 1 is below the target and -1 above it. Dragging 0 below 2 first closes the gap,
        // which puts the target at 1 and the dragged layer at 2. Dragging 3 above 1 takes index 1
        // itself.
        const Case cases[] = { { 0, 2, 1, 2 }, { 3, 1, -1, 1 }, { 1, 0, -1, 0 }, { 2, 3, 1, 3 } };
        for (auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.dragged) + " to " + juce::String (c.target) + " at " + juce::String (c.position));
            for (int i = 0; i < 4; ++i)
            {
                // Gives the inputs the modes 2 to 5, so that a mode tells which layer it came
                // from: after dragging 3, the layer where it lands must show 5.
                result->setLayerBlendMode (i, i + 2);
                // The properties lie in one flat list with a block of `perLayer` entries for each
                // layer, so the layer number times the block size plus the offset finds its lock.
                // Only the dragged layer is locked.
                result->getProperty (i * LayerProperty::perLayer + LayerProperty::locked)->asBoolProperty()->setValue (i == c.dragged);
            }
            object->rebuildLayersAndRefresh();
            browser.rebuild (false);
            juce::Array<OutputPin*> feeding;
            // The pins are noted before the move. They identify the layers by what feeds them,
            // even when the layer objects are made again.
            for (int i = 0; i < 4; ++i)
                feeding.add (result->getInputPin (i)->getConnectedOutputPin());

            browser.moveLayer (c.dragged, c.target, c.position);
            EXPECT_EQ (result->getInputPin (c.lands)->getConnectedOutputPin(), feeding[c.dragged]);
            EXPECT_EQ (result->getLayerBlendMode (c.lands), c.dragged + 2);
            EXPECT_TRUE (result->isLayerLocked (c.dragged)) << "Locked stays with its input";
            EXPECT_EQ (selected(), c.lands);
            expectLayersMirrorInputs();
            EXPECT_EQ (undo.steps.back().description, "Move Layer");
        }

        // Forward and backward by the commands: the layers are made anew, layer 0 is selected.
        const int steps = (int) undo.steps.size();
        browser.selectLayerByIndex (2, false);
        // Follows one layer by its feeding pin: from input 2 up to 1, and back down to 2.
        const auto* fed2 = result->getInputPin (2)->getConnectedOutputPin();
        browser.moveLayerUp();
        EXPECT_EQ (result->getInputPin (1)->getConnectedOutputPin(), fed2);
        EXPECT_EQ (selected(), 0);
        // The move up left layer 0 selected, so the moved layer has to be selected again at its
        // new index; otherwise the next command would move a different one.
        browser.selectLayerByIndex (1, false);
        browser.moveLayerDown();
        EXPECT_EQ (result->getInputPin (2)->getConnectedOutputPin(), fed2);
        // The count taken before the commands is the index of the first step they add, after those
        // of the four drags.
        EXPECT_EQ (stepNames()[steps] + "," + stepNames()[steps + 1], "Move Layer Up,Move Layer Down");
        browser.selectLayerByIndex (0, false);
        browser.moveLayerUp();   // the top layer stays
        // Still two steps more than before: a move that cannot happen records nothing.
        EXPECT_EQ ((int) undo.steps.size(), steps + 2);
    }

    // Walks one mask through its life, from creation to removal, and reads all the step names at
    // the end.
    TEST_F (LayerCommandTest, MaskCommandsAndTheirSteps)
    {
        const int k = layerOf (invert.get());
        browser.selectLayerByIndex (k, false);
        EXPECT_TRUE (browser.getButton ("Add Layer mask")->isEnabled());
        // The layer has no mask yet, so editing first creates one, switches it on and shows its
        // properties on the page.
        browser.editMask();
        ASSERT_NE (result->getLayerAlphaMap (k), nullptr);
        EXPECT_TRUE (result->getUseLayerAlphaMap (k));
        EXPECT_FALSE (browser.getButton ("Add Layer mask")->isEnabled());
        // The cast turns the mask into the base type that the page's container holds, so that both
        // sides compare as the same kind of pointer.
        EXPECT_EQ (page.getContainer (0)->getTarget(), static_cast<HasProperties*> (result->getLayerAlphaMap (k)));

        browser.toggleMask();
        // Toggling changes only whether the mask is used. The mask itself stays, and the second
        // toggle switches it on again.
        EXPECT_FALSE (result->getUseLayerAlphaMap (k));
        browser.toggleMask();
        EXPECT_TRUE (result->getUseLayerAlphaMap (k));
        auto* map = dynamic_cast<DocumentAlphaMap*> (result->getLayerAlphaMap (k));
        ASSERT_NE (map, nullptr);
        const bool inverted = map->isInverted();
        browser.invertMask();
        EXPECT_NE (map->isInverted(), inverted);

        // Another layer takes a copy of it through the menu's "Copy Mask" entry (id 100: the first).
        const int other = k == 0 ? 1 : 0;
        browser.selectLayerByIndex (other, false);
        browser.runLayerMenuItem (100);
        ASSERT_NE (result->getLayerAlphaMap (other), nullptr);
        // The copy must be an object of its own: the source's mask is removed just below.
        EXPECT_NE (result->getLayerAlphaMap (other), map);
        browser.selectLayerByIndex (k, false);
        browser.removeMask();
        EXPECT_EQ (result->getLayerAlphaMap (k), nullptr);
        // The toggle's step is named after the state it reaches, so the same command appears first
        // as "Disable mask" and then as "Enable mask".
        EXPECT_EQ (stepNames().joinIntoString (","), "Edit mask,Disable mask,Enable mask,Invert mask,Copy Mask,Remove mask");
    }

    TEST_F (LayerCommandTest, TheLayerMenuOffersByTheLayersStateAndNamesTheCopySources)
    {
        struct Caption { const char* name; const char* caption; };
        for (auto c : { Caption { "Portrait", "Copy Mask from the Portrait layer" }, Caption { "Layer #2", "Copy Mask from Layer #2" } })
            EXPECT_EQ (LayerBrowser::copyMaskCaption (c.name), c.caption);

        InMemoryClipboard clipboard;
        ClipboardPlatform::Scoped installed (clipboard);
        // Flattens the menu into its item ids in order. Id 0, which separators have, is skipped,
        // as are the ids from 1000 up.
        auto idsOf = [] (const juce::PopupMenu& menu)
        {
            juce::StringArray ids;
            for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
                if (it.getItem().itemID != 0 && it.getItem().itemID < 1000)   // the style database's items after these
                    ids.add (juce::String (it.getItem().itemID));
            return ids.joinIntoString (",");
        };
        browser.selectLayerByIndex (1, false);
        EXPECT_EQ (idsOf (browser.buildLayerMenu()), "2,4,7,9,12");
        clipboard.text = "x";
        addMask (0);
        browser.selectLayerByIndex (1, false);
        // Entry 100 appears because layer 0 now has a mask to copy from. On layer 0 itself it is
        // missing below, since a layer is not offered its own mask.
        EXPECT_EQ (idsOf (browser.buildLayerMenu()), "2,4,7,14,9,100,12");
        browser.selectLayerByIndex (0, false);
        EXPECT_EQ (idsOf (browser.buildLayerMenu()), "2,4,7,18,14,9,10,11,16,17,12");
        result->setUseLayerAlphaMap (0, false);
        // Switching the mask off while keeping it removes entry 16 and leaves the others.
        EXPECT_EQ (idsOf (browser.buildLayerMenu()), "2,4,7,18,14,9,10,11,17,12");
    }

    // Takes a mask out to the clipboard and back by both routes, as XML text and as a bitmap. The
    // in-memory clipboard keeps the system's own out of the test.
    TEST_F (LayerCommandTest, TheMaskGoesToTheClipboardAsBitmapAndXmlAndComesBack)
    {
        InMemoryClipboard clipboard;
        ClipboardPlatform::Scoped installed (clipboard);
        addMask (1);
        browser.copyMaskToClipboard();   // nothing rendered yet
        ASSERT_EQ (script.getCalls().size(), 1u);
        EXPECT_EQ (script.getCalls()[0].message, "The mask is not in a rendered state now. Please render the preview and issue the command again.");
        EXPECT_EQ (clipboard.image.getSize(), 0u);

        // Giving the mask an image by hand puts it in the rendered state that the refused first
        // copy lacked.
        auto image = std::make_unique<XImage> (32, 24, false);
        image->getImage().clear (image->getBounds(), juce::Colours::white);
        result->getLayerAlphaMap (1)->setMaskImage (std::move (image));
        // Inversion is the setting to look for later: the mask made from the text must come out
        // inverted too.
        dynamic_cast<DocumentAlphaMap*> (result->getLayerAlphaMap (1))->setInverted (true, false);
        browser.copyMaskToClipboard();
        EXPECT_GT (clipboard.image.getSize(), 0u);
        EXPECT_TRUE (clipboard.text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        EXPECT_TRUE (clipboard.text.contains ("<alphamap"));

        // The text comes first: a mask of its own on layer 2, with the copied settings.
        browser.selectLayerByIndex (2, false);
        browser.createMaskFromClipboard();
        auto* made = dynamic_cast<DocumentAlphaMap*> (result->getLayerAlphaMap (2));
        ASSERT_NE (made, nullptr);
        EXPECT_NE (made, result->getLayerAlphaMap (1));
        EXPECT_TRUE (made->isInverted());
        EXPECT_TRUE (result->getUseLayerAlphaMap (2));

        // A bitmap alone becomes the painted mask at the layer's size.
        auto bitmap = std::make_unique<XImage> (8, 6, false);
        bitmap->getImage().clear (bitmap->getBounds(), juce::Colours::grey);
        copyImageToClipboard (bitmap.get());
        browser.selectLayerByIndex (0, false);
        browser.createMaskFromClipboard();
        auto* painted = dynamic_cast<DocumentAlphaMap*> (result->getLayerAlphaMap (0));
        ASSERT_NE (painted, nullptr);
        // A painted mask shows that the bitmap was used. For the text route the test looked at the
        // inverted setting instead.
        ASSERT_NE (painted->getPaintedMask(), nullptr);
        // Only the two creations record steps; copying to the clipboard changes nothing in the
        // style and records none.
        EXPECT_EQ (stepNames().joinIntoString (","), "Create mask from clipboard,Create mask from clipboard");
    }

    TEST_F (LayerCommandTest, ClipboardTextBecomesAMaskOnlyWhenItIsASmallPlainAlphamap)
    {
        juce::XmlElement good ("alphamap");
        // The accepted text is produced by saving a new map, so it follows whatever the saving
        // code writes.
        DocumentAlphaMap::createMap()->saveToXml (&good);
        const auto goodText = good.toString();
        struct Case { const char* what; juce::String text; bool accepted; };
        // The second row renames the opening and the closing tag alike, so the text stays
        // well-formed and only the root name is wrong. In the last row the attribute value alone
        // has the permitted number of characters, and the markup around it takes the text over the
        // limit.
        const Case cases[] = {
            { "a saved mask", goodText, true },
            { "another root", goodText.replace ("<alphamap", "<palette").replace ("</alphamap>", "</palette>"), false },
            { "an entity", "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><alphamap>&e;</alphamap>", false },
            { "a file reference", "<alphamap source=\"3\" maskfile=\"/etc/passwd\"/>", false },
            { "an unknown kind", "<alphamap source=\"9\"/>", false },
            { "not XML", "alphamap", false },
            { "too large", "<alphamap a=\"" + juce::String::repeatedString ("x", maxAlphaMapTextChars) + "\"/>", false },
        };
        // A null result is a refusal. The row's label is printed on a failure, since all rows
        // share this one check.
        for (auto& c : cases)
            EXPECT_EQ (LayerBrowser::readMaskXml (c.text) != nullptr, c.accepted) << c.what;
    }

    // Places the dots by hand and reports the change as the pad would, then reads the opacities
    // from the layers and from the result filter.
    TEST_F (LayerCommandTest, TheMixerSetsOpacityByDistanceToTheSelectorAndLeavesTheLastLayer)
    {
        result->setLayerOpacity (2, 30);
        object->rebuildLayersAndRefresh();
        browser.setObject (object.get());
        browser.getButton ("Layer Mixer")->triggerClick();
        // `triggerClick` only posts the click, so messages have to be handled before the mixer can
        // be open.
        pumpMessages (10);
        ASSERT_TRUE (browser.isMixerShown());
        auto& pad = browser.getMixer();
        // One dot for each of the three layers and one selector; the sizes are checked before the
        // arrays are indexed.
        ASSERT_EQ (pad.dots.size(), 3);
        ASSERT_EQ (pad.selectorDots.size(), 1);
        EXPECT_EQ (pad.selectorDots[0]->name, "Selector Dot");

        // On layer 0's dot; layer 1 at 0.35; the last far away (it keeps its own 30 %).
        auto* selector = pad.selectorDots[0];
        selector->relX = pad.dots[0]->relX;
        selector->relY = pad.dots[0]->relY;
        pad.dots[1]->relX = selector->relX + 0.35f;
        pad.dots[1]->relY = selector->relY;
        pad.dots[2]->relX = selector->relX + 0.8f;
        pad.dots[2]->relY = selector->relY;
        // Announced once for both dot changes below, which is why a single "Layer Mixer" step is
        // expected at the end.
        browser.dragStarted (&pad);
        browser.dotsChanged (&pad);
        EXPECT_FLOAT_EQ (object->getLayer (0)->getOpacity(), 1.0f);
        // The expected values fit a straight fall from 1 to 0 over a distance of about 0.707: 1 -
        // 0.35 / 0.707 is 0.505. The result filter keeps whole percents, and 50.5 is cut to 50.
        EXPECT_NEAR (object->getLayer (1)->getOpacity(), 0.505f, 0.001f);
        EXPECT_EQ (result->getLayerOpacity (1), 50);
        EXPECT_EQ (result->getLayerOpacity (2), 30);
        // At 0.75 the dot lies beyond the distance where the opacity reaches zero, so the result
        // must be 0 and not a negative number.
        pad.dots[1]->relX = selector->relX + 0.75f;
        browser.dotsChanged (&pad);
        EXPECT_EQ (result->getLayerOpacity (1), 0);
        EXPECT_EQ (stepNames().joinIntoString (","), "Layer Mixer");

        browser.setObject (nullptr);
        EXPECT_FALSE (browser.isMixerShown());
    }

    // Registers a small filter under type 22 and checks that editing adds it once, then reuses it.
    TEST_F (LayerCommandTest, EditingALayerPutsOnePaintingFilterInFrontOfItsInput)
    {
        // A stand-in of the painting filter under its type.
        struct Painting : TestInvert
        {
            Painting() : TestInvert (0, "Bitmap Editor")   { setTypeIndex (22); }
            // A plain static function, because the registration entry stores a pointer to it.
            static GenericFilter* make (const juce::String&, const juce::String&) { return new Painting(); }
        };
        const FilterClassRegistration standIn { 22, getFilterClassName (22), &Painting::make };
        // The type has to be free before the next line can register this class under it.
        unregisterFilterClass (22);
        ASSERT_EQ (registerFilterClasses (&standIn, 1), 0);

        const int k = layerOf (invert.get());
        browser.selectLayerByIndex (k, false);
        browser.editLayer();
        auto& filters = object->getLayer (k)->getFilters();
        ASSERT_EQ (filters.size(), 2);
        // Index 0 is the filter nearest the result, so the painting covers Invert and takes its
        // picture as input.
        EXPECT_EQ (filters[0]->getTypeIndex(), 22);
        EXPECT_EQ (filters[1].get(), invert.get());
        EXPECT_EQ (stepNames().joinIntoString (","), "Edit layer");

        // Again: the painting on top is opened, nothing is added and no step recorded.
        browser.editLayer();
        EXPECT_EQ (object->getLayer (k)->getFilters().size(), 2);
        EXPECT_EQ (stepNames().joinIntoString (","), "Edit layer");

        // A layer straight from the source paints on the source's picture.
        const int plain = k == 0 ? 1 : 0;
        // This layer has no filters, so after the call the painting is the only one in its chain.
        browser.selectLayerByIndex (plain, false);
        ASSERT_NE (browser.attachBitmapEditorToSelectedLayer(), nullptr);
        ASSERT_EQ (object->getLayer (plain)->getFilters().size(), 1);
        EXPECT_EQ (object->getLayer (plain)->getFilters()[0]->getTypeIndex(), 22);
        // Registrations outlive the test, so the local class is taken out and the built-in ones
        // are installed again for the tests that follow.
        unregisterFilterClass (22);
        installBuiltInFilters();
    }
}
