// The window's views follow what the user did: undo and redo on the Style Editor tab, a slider
// drag's undo step.

#include "tests/app/mainwindow/MainWindowFixture.h"
#include "app/mainwindow/CommandIds.h"
#include "document/Object.h"
#include "document/Project.h"
#include "document/Variation.h"
#include "document/undo/ProjectLevelUndo.h"
#include "model/ProjectStateSaver.h"
#include "filters/BuiltInFilters.h"
#include "graph/GraphManager.h"
#include "graph/RenderExecutionThread.h"
#include "graph/RenderManager.h"
#include "graph/catalogue/FilterFactory.h"
#include "tests/kit/ScriptedDialogService.h"
#include "tests/kit/SharedDisplay.h"
#include "tests/kit/TestSupport.h"
#include "ui/grapheditor/FilterNode.h"
#include "ui/grapheditor/GraphEditor.h"
#include "ui/properties/PropertyContainer.h"
#include "ui/properties/PropertyPage.h"
#include "ui/viewports/Viewport2D.h"

namespace quill::test
{
    namespace
    {
        // Builds a left-button event without real input. `down` is kept apart from `position`
        // because a drag event carries both where the press began and where the mouse is now;
        // `dragged` marks the press as a drag, not a click.
        inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> position, juce::Point<float> down, bool dragged)
        {
            return { juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys::leftButtonModifier,
                     juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                     juce::Time::getCurrentTime(), down, juce::Time::getCurrentTime(), 1, dragged };
        }

        /** Drags the slider's thumb with the mouse from its value to about `to`. */
        void dragSlider (juce::Slider& slider, double to)
        {
            const auto y = (float) slider.getHeight() * 0.5f;
            // The press lands on the thumb's current position, so pressing alone should not make
            // the value jump before the drag begins.
            const auto from = juce::Point<float> ((float) slider.getPositionOfValue (slider.getValue()), y);
            slider.mouseDown (mouseAt (slider, from, from, false));
            for (int i = 1; i <= 4; ++i)
            {
                // The value is read again on each pass, so the fractions apply to what is left of
                // the way. From 20 to 60, ignoring rounding, the moves aim at 30, 45, 56.25 and
                // 60; the last pass has the factor 1 and so aims at `to` itself.
                const auto v = slider.getValue() + (to - slider.getValue()) * i / 4.0;
                slider.mouseDrag (mouseAt (slider, { (float) slider.getPositionOfValue (v), y }, from, true));
            }
            const auto end = juce::Point<float> ((float) slider.getPositionOfValue (to), y);
            slider.mouseUp (mouseAt (slider, end, from, true));
        }

        // Matches by the address of the target, not by name, so a container for another object
        // with the same properties is not taken. Null when the page shows none for it.
        PropertyContainer* containerOf (PropertyPage& page, const HasProperties* target)
        {
            for (int i = 0; i < page.getNumContainers(); ++i)
                if (auto* c = page.getContainer (i); c->getTarget() == target)
                    return c;
            return nullptr;
        }

        // An empty queue is not enough: a request already taken from it may be the current item or
        // still be running on the render thread, so all three must be idle in the same check. The
        // wait runs the message loop, so messages posted meanwhile are still handled.
        bool rendersSettled (int timeoutMs = 30000)
        {
            auto* manager = RenderManager::getInstance();
            return runMessageLoopUntil ([&] { return manager->getQueuedRequests().empty() && ! manager->hasCurrentItem()
                                                   && ! RenderExecutionThread::getInstance()->isRenderRunning(); }, timeoutMs);
        }
    }

    struct StateFollowsUserTest : MainWindowTest
    {
        // The built-in filters have to be there before a test calls createFilter.
        StateFollowsUserTest()   { EXPECT_EQ (0, installBuiltInFilters()); }
        // The destructor body runs before the members go, so the window closes while the scripted
        // dialog service is still installed. Left to the base class, it would outlive that
        // service.
        ~StateFollowsUserTest() override   { window = nullptr; }

        bool perform (int id)
        {
            juce::ApplicationCommandTarget::InvocationInfo invocation (id);
            return content().perform (invocation);
        }

        juce::String undoText()     { return ProjectLevelUndo::getInstance()->getUndoDescription(); }

        ScriptedDialogService dialogs;
        // Declared after `dialogs`, which it refers to: it is built later and destroyed first.
        ScopedDialogService installed { dialogs };
    };

    TEST_F (StateFollowsUserTest, UndoOnTheStyleEditorTabStaysThereAndShowsTheUndoneState)
    {
        auto& w = open();
        ASSERT_NE (content().openImage (writePhotoFile ("undo-style-editor.png", 160, 120).getFullPathName()), nullptr);
        gui().getViewportFrame().setMode (ViewportFrame::viewport);
        content().setCurrentEditorTab (EditorTab::styleEditor);
        content().showPropertyPane();
        auto* editor = content().getGraphEditor();
        ASSERT_NE (editor, nullptr);

        // The user inserts a Mosaic after the photo's source and drags its size.
        auto* graph = content().getActiveObject()->getGraphManager();
        // This reference keeps the filter alive for the test, whatever undo does to the graph
        // holding it.
        GenericFilter::Ptr mosaic;
        ASSERT_EQ (0, createFilter (69, &mosaic));
        {
            // The inner block ends the saver's life before the slider is touched, so the insertion
            // and the drag stay two separate undo steps, which the two undos below count on.
            ProjectStateSaver step (TRANS ("Insert Filter"));
            ASSERT_EQ (0, graph->insertFilterAfter (graph->getSourceFilter(), 0, 0, mosaic.get(), mosaic->getName(), 1));
        }
        // The filter went straight into the graph, not through the editor, so the editor is
        // reloaded before it is asked to select it.
        editor->reload();
        editor->selectFilter (mosaic.get());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        auto* page = content().getPropertyPage();
        auto* container = containerOf (*page, mosaic.get());
        ASSERT_NE (container, nullptr);
        auto* size = dynamic_cast<juce::Slider*> (container->findRowComponent ("Mosaic size"));
        ASSERT_NE (size, nullptr);
        dragSlider (*size, 60);
        // Only a change from 20 is checked, as the drag goes through pixel positions and may not
        // end on exactly 60.
        EXPECT_NE (mosaic->getPropertyByName ("Mosaic size")->asIntProperty()->getValue(), 20);
        EXPECT_EQ (undoText(), "Change Mosaic size of " + mosaic->getName());
        ASSERT_TRUE (rendersSettled());

        // Fetched once and used to the end of the test, so the pane has to keep this same viewport
        // through every undo and redo and only change its target.
        auto* preview = content().getPropertyPanePreviewViewport();
        ASSERT_NE (preview, nullptr);
        ASSERT_TRUE (perform (CommandIds::undo));
        EXPECT_EQ (content().getCurrentTab(), EditorTab::styleEditor) << "the user stays on the tab";
        // The first undo takes back the whole drag, the second the insertion. Had the drag's moves
        // left a step each, the Mosaic would still be in the graph when the filters are counted.
        ASSERT_TRUE (perform (CommandIds::undo));
        EXPECT_EQ (content().getCurrentTab(), EditorTab::styleEditor);
        ASSERT_TRUE (rendersSettled());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

        // Asked for again instead of using `graph` from above, since undo may have put another
        // object and graph in its place.
        auto* active = content().getActiveObject();
        ASSERT_NE (active, nullptr);
        EXPECT_EQ (editor->getGraphManager(), active->getGraphManager()) << "the editor shows the restored graph";
        auto* target = preview->getPreviewTarget();
        ASSERT_NE (target, nullptr);
        ASSERT_NE (target->getOwner(), nullptr);
        EXPECT_EQ (target->getOwner()->getGraphManager(), active->getGraphManager()) << "the pane previews the restored graph";
        EXPECT_EQ (active->getGraphManager()->getNumFilters(), 2) << "the source and the result, no Mosaic";
        // The preview's picture is the photo's gradient again, no longer the mosaic's flat cells.
        auto shown = preview->copyPreviewImage();
        ASSERT_NE (shown, nullptr);
        const auto& image = shown->getImage();
        // Compares two points 12 pixels apart each way around the centre, (74, 54) and (86, 66) in
        // a 160 by 120 picture. A gradient differs between them, while two points in one flat cell
        // would be equal.
        EXPECT_NE (image.getPixelAt (image.getWidth() / 2 - 6, image.getHeight() / 2 - 6), image.getPixelAt (image.getWidth() / 2 + 6, image.getHeight() / 2 + 6));

        // Redo brings the Mosaic back, on this tab too.
        ASSERT_TRUE (perform (CommandIds::redo));
        EXPECT_EQ (content().getCurrentTab(), EditorTab::styleEditor);
        // One redo restores the insertion alone: source, Mosaic and result make three.
        EXPECT_EQ (content().getActiveObject()->getGraphManager()->getNumFilters(), 3);
        EXPECT_EQ (editor->getGraphManager(), content().getActiveObject()->getGraphManager());

        // On Compositing too the pane previews the restored project, never the one undo replaced.
        content().setCurrentEditorTab (EditorTab::compositing);
        // Takes back the insertion just redone, this time with the other tab in front.
        ASSERT_TRUE (perform (CommandIds::undo));
        EXPECT_EQ (content().getCurrentTab(), EditorTab::compositing);
        ASSERT_TRUE (rendersSettled());
        auto* shownPin = preview->getPreviewTarget();
        ASSERT_NE (shownPin, nullptr);
        ASSERT_NE (shownPin->getOwner(), nullptr);
        EXPECT_EQ (shownPin->getOwner()->getGraphManager(), content().getActiveObject()->getGraphManager());
    }
}

#include "ui/browsers/LayerBrowser.h"
#include "ui/browsers/ObjectBrowser.h"

namespace quill::test
{
    // A plug-in session's window is laid out for the host's picture; it does not write over the
    // stand-alone program's layouts, whose Objects and Style Layers panels came back squashed.
    TEST_F (StateFollowsUserTest, APluginSessionLeavesTheStandaloneLayoutAsItWas)
    {
        // Reads 5 prefixes by 3 indices by 6 suffixes, 90 keys such as "layout1.0.valid". A key
        // not stored reads as "-", so one that is added later shows up as a difference too.
        auto storedLayouts = []
        {
            juce::StringPairArray values;
            for (auto prefix : { "layout1", "layout2", "layout3", "dockseparator", "propertiespagelayout" })
                for (int i = 0; i < 3; ++i)
                    for (auto suffix : { ".valid", ".isnull", ".minSize", ".maxSize", ".preferredSize", ".position" })
                    {
                        const auto key = prefix + juce::String (".") + juce::String (i) + suffix;
                        values.set (key, AppSettings::getString (key, "-"));
                    }
            return values;
        };

        open();
        window->setSize (1400, 900);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        content().saveLayouts();
        const auto standalone = storedLayouts();
        // Makes sure a layout was really stored; otherwise the comparison at the end could pass on
        // nothing but "-" values.
        ASSERT_EQ (standalone["layout1.0.valid"], "1");
        const int layersHeight = gui().getLayerBrowser()->getHeight();
        window = nullptr;

        // Set before the window is opened and cleared only after it is gone, so its creation, its
        // saving and its closing all run in plug-in mode.
        AppFlags::pluginMode = true;
        open();
        window->setSize (700, 500);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        // Shows that this session's layout really differs, without which unchanged settings would
        // prove nothing.
        ASSERT_LT (gui().getLayerBrowser()->getHeight(), layersHeight) << "the small window squashes the panel";
        content().saveLayouts();   // as shut-down does
        window = nullptr;
        AppFlags::pluginMode = false;

        const auto after = storedLayouts();
        // Both snapshots hold the same fixed keys, so going through one covers both, and EXPECT
        // reports each key that differs instead of stopping at the first.
        for (auto& key : standalone.getAllKeys())
            EXPECT_EQ (after[key], standalone[key]) << key;
    }
}
