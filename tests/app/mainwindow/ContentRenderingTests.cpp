// The priorities of renders queued asking for one: the rules case by case, then the content's
// answers as its layout changes; the final render and its render-area question; the preview
// that coming back to "Compositing" asks for.

#include "app/mainwindow/RenderPriorities.h"
#include "document/Project.h"
#include "document/RenderArea.h"
#include "document/Variation.h"
#include "graph/GraphManager.h"
#include "graph/RenderManager.h"
#include "graph/RenderSuspendGuard.h"
#include "tests/kit/ScriptedDialogService.h"
#include "app/mainwindow/CommandIds.h"
#include "tests/kit/FilterTestFilters.h"
#include "tests/kit/TestSupport.h"
#include "tests/app/mainwindow/MainWindowFixture.h"
#include "ui/viewports/Viewport2D.h"

namespace quill::test
{
    namespace
    {
        using Caller = RenderPriorities::Caller;
        using State = RenderPriorities::State;

        // Builds the state of a shown standard layout on the given tab. The defaults describe the
        // plain case, viewport in front and no properties page, so that a table row names only
        // what differs from it.
        State standard (EditorTab tab, bool viewportVisible = true, bool pageShown = false)
        {
            State s;
            s.standardLayout = true;
            s.standardGUIVisible = true;
            s.currentTab = tab;
            s.viewportVisible = viewportVisible;
            s.propertiesPageShown = pageShown;
            return s;
        }

        // Leaves the standard layout fields at their defaults and sets just the simple one. With
        // false, neither layout is there, which the tables use for the case where nothing is
        // shown.
        State simple (bool exists)
        {
            State s;
            s.simpleGUIExists = exists;
            return s;
        }

        // The leading true marks the variation as present. The value-initialised none in the table
        // below has false there, and it gets priority 0 even for the main viewport on Compositing.
        RenderPriorities::Variation variation (int objects, int filters)   { return { true, objects, filters }; }
    }

    // The rows show an order of rules. Callers other than the main viewport and an absent
    // variation get 0. One object with three filters gets 2048 on whatever tab. After that it is
    // 16 where the viewport is in view and 1 where it is not. So (1, 3) on the Style Editor gives
    // 2048, while (2, 3) there falls through to 1 and (1, 5) on Compositing gives 16.
    TEST (RenderPriorityRulesTest, WholeVariations)
    {
        const RenderPriorities::Variation none {};
        struct Case { const char* what; State state; Caller caller; RenderPriorities::Variation variation; int expected; };
        const Case cases[] = {
            { "not the main viewport",              standard (EditorTab::compositing),        Caller::other,               variation (1, 2), 0 },
            { "the property pane's preview",        standard (EditorTab::compositing),        Caller::propertyPanePreview, variation (1, 2), 0 },
            { "no variation",                       standard (EditorTab::compositing),        Caller::mainViewport,        none,             0 },
            { "a fresh sole image, any tab",        standard (EditorTab::styleEditor),        Caller::mainViewport,        variation (1, 3), 2048 },
            { "a fresh image among others",         standard (EditorTab::styleEditor),        Caller::mainViewport,        variation (2, 3), 1 },
            { "a styled sole image on Compositing", standard (EditorTab::compositing),        Caller::mainViewport,        variation (1, 5), 16 },
            { "Compositing behind the guide",       standard (EditorTab::compositing, false), Caller::mainViewport,        variation (1, 5), 1 },
            { "the Style Editor tab",               standard (EditorTab::styleEditor),        Caller::mainViewport,        variation (1, 5), 1 },
            { "the painting tab",                   standard (EditorTab::freehandPainting),   Caller::mainViewport,        variation (2, 3), 1 },
            { "the simple layout",                  simple (true),                            Caller::mainViewport,        variation (1, 5), 16 },
            { "no layout shown",                    simple (false),                           Caller::mainViewport,        variation (0, 0), 16 },
            { "the simple layout, other callbacks", simple (true),                            Caller::other,               variation (1, 3), 0 },
        };
        // The row's text is streamed into the failure, since the line number is the same for the
        // whole table.
        for (const auto& c : cases)
            EXPECT_EQ (c.expected, RenderPriorities::forVariation (c.state, c.caller, c.variation)) << c.what;

        // A standard layout that exists but is hidden counts as none shown.
        auto hidden = standard (EditorTab::styleEditor, false);
        // With the layout visible this state would give 1, as the Style Editor rows above do.
        // Hiding the layout alone lifts it to 16, so the tab and the viewport flag must not be
        // looked at before the layout's visibility.
        hidden.standardGUIVisible = false;
        EXPECT_EQ (16, RenderPriorities::forVariation (hidden, Caller::mainViewport, variation (2, 4)));
    }

    // A single target follows other rules than a whole variation. The main viewport behind the
    // guide still gets 16 here, where a variation gets 1. The property pane's preview has
    // priorities of its own, 32 with the properties page and 2 without. An existing simple layout
    // gives 16 to callers of both kinds, and without it the main viewport gets 0 where a variation
    // gets 16.
    TEST (RenderPriorityRulesTest, SingleTargets)
    {
        struct Case { const char* what; State state; Caller caller; int expected; };
        const Case cases[] = {
            { "preview with the properties page",    standard (EditorTab::styleEditor, true, true), Caller::propertyPanePreview, 32 },
            { "preview without the properties page", standard (EditorTab::compositing),             Caller::propertyPanePreview, 2 },
            { "main viewport on Compositing",        standard (EditorTab::compositing),             Caller::mainViewport,        16 },
            { "main viewport on another tab",        standard (EditorTab::batchProcessing),         Caller::mainViewport,        1 },
            { "main viewport behind the guide",      standard (EditorTab::compositing, false),      Caller::mainViewport,        16 },
            { "other callbacks",                     standard (EditorTab::compositing, true, true), Caller::other,               0 },
            { "simple layout, any callbacks",        simple (true),                                 Caller::other,               16 },
            { "simple layout, its viewport",         simple (true),                                 Caller::mainViewport,        16 },
            { "no simple layout",                    simple (false),                                Caller::mainViewport,        0 },
        };
        for (const auto& c : cases)
            EXPECT_EQ (c.expected, RenderPriorities::forTarget (c.state, c.caller)) << c.what;
    }

    // Repeats the rules on the live window, where the state comes from the tabs, the viewport
    // frame and the object's graph rather than from a hand-made State.
    TEST_F (MainWindowTest, TheContentAnswersTheRenderManagerForItsViewportByTabAndVariation)
    {
        open();
        ASSERT_EQ (RenderManager::getInstance()->getDisplayComponent(), &content());
        auto* viewport = content().getViewport2D();
        ASSERT_NE (viewport, nullptr);
        // The content tells its viewport by this interface pointer, so the same pointer has to be
        // passed on each call. A null pointer plays the caller that is not the viewport.
        IRenderCallbacks* callbacks = viewport;
        auto* variation = content().getProject()->getCurrentVariation();
        ASSERT_NE (variation, nullptr);
        // Set before the first expectation, because with the guide in front the variation's
        // priority would be 1 and not 16, as the end of this test shows.
        gui().getViewportFrame().setMode (ViewportFrame::viewport);

        // An empty variation on Compositing; nothing for callbacks that are not the viewer's.
        EXPECT_EQ (16, content().getVariationRenderPriority (variation, callbacks));
        EXPECT_EQ (0, content().getVariationRenderPriority (variation, nullptr));
        EXPECT_EQ (0, content().getVariationRenderPriority (nullptr, callbacks));
        EXPECT_EQ (16, content().getRenderPriority (nullptr, callbacks));
        EXPECT_EQ (0, content().getRenderPriority (nullptr, nullptr));

        // A sole image whose graph holds three filters jumps the queue on every tab.
        auto* object = content().openImage (writePhotoFile().getFullPathName());
        ASSERT_NE (object, nullptr);
        auto* graph = object->getGraphManager();
        // The step to 2048 depends on the exact count, so the count is pinned first: an opened
        // image has two filters and gets 16, and the filter added below makes it three.
        ASSERT_EQ (2, graph->getNumFilters());
        EXPECT_EQ (16, content().getVariationRenderPriority (variation, callbacks));
        // The Ptr keeps a reference of its own, so the filter is still valid when it is handed to
        // removeFilter() after the graph has let go of it.
        GenericFilter::Ptr third (new TestInvert());
        ASSERT_EQ (0, graph->addFilter (third.get()));
        EXPECT_EQ (2048, content().getVariationRenderPriority (variation, callbacks));

        // The Style Editor hides the viewport: its renders wait behind the others.
        content().setCurrentEditorTab (EditorTab::styleEditor);
        ASSERT_EQ (EditorTab::styleEditor, content().getCurrentTab());
        EXPECT_EQ (2048, content().getVariationRenderPriority (variation, callbacks));
        // Back to two filters, the rule for three no longer applies and the hidden viewport
        // decides: 2048 drops to 1 without a change of tab.
        graph->removeFilter (third.get());
        EXPECT_EQ (1, content().getVariationRenderPriority (variation, callbacks));
        EXPECT_EQ (1, content().getRenderPriority (nullptr, callbacks));

        // Back on Compositing with the quick-start guide in front of the viewport.
        content().setCurrentEditorTab (EditorTab::compositing);
        EXPECT_EQ (16, content().getVariationRenderPriority (variation, callbacks));
        // The two questions part here: the variation falls to 1 because the guide covers the
        // viewport, while a single target on Compositing keeps 16.
        gui().getViewportFrame().setMode (ViewportFrame::guide);
        EXPECT_EQ (1, content().getVariationRenderPriority (variation, callbacks));
        EXPECT_EQ (16, content().getRenderPriority (nullptr, callbacks));
    }

    TEST_F (MainWindowTest, TheSimpleLayoutGivesEveryTargetItsPreviewPriority)
    {
        // Without this setting the window comes up in the simple layout, so it has to be removed
        // before open(); the assertion on the layout mode confirms it.
        AppSettings::remove ("layout.gui.mode");
        open();
        ASSERT_EQ (QuillContentComponent::LayoutMode::simple, content().getLayoutMode());
        IRenderCallbacks* callbacks = content().getViewport2D();
        auto* variation = content().getProject()->getCurrentVariation();
        // A null caller is enough for a single target in this layout, but not for a whole
        // variation, which still gets 0 without the viewport's callbacks.
        EXPECT_EQ (16, content().getRenderPriority (nullptr, nullptr));
        EXPECT_EQ (16, content().getRenderPriority (nullptr, callbacks));
        EXPECT_EQ (16, content().getVariationRenderPriority (variation, callbacks));
        EXPECT_EQ (0, content().getVariationRenderPriority (variation, nullptr));
    }

    TEST_F (MainWindowTest, RenderQueuesAFinalRenderAndAsksWhetherTheRenderAreaIsUsed)
    {
        ScriptedDialogService dialogs;
        ScopedDialogService dialogScope (dialogs);
        open();
        auto* manager = RenderManager::getInstance();
        IRenderCallbacks* viewport = content().getViewport2D();
        ASSERT_NE (content().openImage (writePhotoFile().getFullPathName()), nullptr);
        // Counts just the viewport's final renders at the final priority. Opening the image may
        // have queued previews as well, and those must not be taken for the command's request.
        auto finalRendersQueued = [&]
        {
            int n = 0;
            for (const auto& r : manager->getQueuedRequests())
                if (r.finalRender && r.callbacks == viewport && r.priority == RenderManager::finalRenderPriority)
                    ++n;
            return n;
        };

        // Held back so that the queue can be read; without a render area nothing is asked.
        RenderSuspendGuard holdBack (true, true);
        EXPECT_TRUE (content().perform (juce::ApplicationCommandTarget::InvocationInfo (CommandIds::render)));
        EXPECT_EQ (1, finalRendersQueued());
        EXPECT_TRUE (dialogs.getCalls().empty());
        // Emptied after each count, so that the next one starts from zero and a 1 means one new
        // request.
        manager->clearQueue();

        // With one: the three choices; Cancel queues nothing, either other choice renders.
        auto& area = content().getProject()->getRenderArea();
        // The corners enclose 20 by 10 pixels. The question depends on the area having a
        // rectangle, so that is asserted before the loop; without one the final render would be
        // queued unasked.
        area.cornerLT = { 4, 4 };
        area.cornerRB = { 24, 14 };
        area.setMode (RenderArea::drawing, 0, 0);
        area.setMode (RenderArea::set, 64, 48);
        ASSERT_TRUE (content().getProject()->getRenderArea().getRectangle().has_value());
        // 0 is Cancel, and 1 and 2 are the two ways to render. startFinalRender() returns false
        // just for 0, and the queue has to agree with it: no request for 0 and one for the others.
        for (int answer : { 0, 2, 1 })
        {
            dialogs.clear();
            dialogs.addAnswer (answer);
            EXPECT_EQ (answer != 0, content().startFinalRender()) << answer;
            ASSERT_EQ (1u, dialogs.getCalls().size());
            const auto& asked = dialogs.getCalls().front();
            EXPECT_EQ ("Quillmont", asked.title);
            EXPECT_EQ ("There is an active render area. Do you want to use it or render the whole image?", asked.message);
            EXPECT_EQ (juce::StringArray ({ "Render the render area", "Render the whole image", "Cancel" }), asked.buttons);
            EXPECT_EQ (answer != 0 ? 1 : 0, finalRendersQueued()) << answer;
            manager->clearQueue();
        }
        // The area stays the project's whichever was chosen.
        EXPECT_TRUE (content().getProject()->getRenderArea().getRectangle().has_value());
    }

    TEST_F (MainWindowTest, TheSimpleLayoutRendersOnceItHasAPicture)
    {
        AppSettings::remove ("layout.gui.mode");
        open();
        ASSERT_EQ (QuillContentComponent::LayoutMode::simple, content().getLayoutMode());
        EXPECT_FALSE (isCommandActive (CommandIds::render));   // nothing to render yet
        ASSERT_NE (content().openImage (writePhotoFile().getFullPathName()), nullptr);
        EXPECT_TRUE (isCommandActive (CommandIds::render));

        auto* manager = RenderManager::getInstance();
        IRenderCallbacks* viewport = content().getViewport2D();
        RenderSuspendGuard holdBack (true, true);
        EXPECT_TRUE (content().perform (juce::ApplicationCommandTarget::InvocationInfo (CommandIds::render)));
        int finalRenders = 0;
        for (const auto& r : manager->getQueuedRequests())
            finalRenders += r.finalRender && r.callbacks == viewport ? 1 : 0;
        EXPECT_EQ (1, finalRenders);
        manager->clearQueue();
    }

    TEST_F (MainWindowTest, BackOnCompositingThePreviewRendersAtOnceOrAfterThePaintingTabLater)
    {
        open();
        ASSERT_NE (content().openImage (writePhotoFile().getFullPathName()), nullptr);
        auto* manager = RenderManager::getInstance();
        IRenderCallbacks* viewport = content().getViewport2D();
        // Counts the viewport's requests that are not final renders, which is how a preview is
        // told apart in the queue.
        auto previews = [&]
        {
            int n = 0;
            for (const auto& r : manager->getQueuedRequests())
                n += r.callbacks == viewport && ! r.finalRender ? 1 : 0;
            return n;
        };
        RenderSuspendGuard holdBack (true, true);   // nothing starts: the queue can be read
        auto& tabs = gui().getEditorTabs();

        tabs.setCurrentTab (EditorTab::styleEditor);
        // Leaving Compositing may itself queue something, so the queue is emptied between the two
        // tab changes. What is counted afterwards comes from the return alone.
        manager->clearQueue();
        tabs.setCurrentTab (EditorTab::compositing);
        EXPECT_EQ (1, previews());   // from the Style Editor: at once

        tabs.setCurrentTab (EditorTab::freehandPainting);
        ASSERT_EQ (EditorTab::freehandPainting, content().getCurrentTab());
        manager->clearQueue();
        tabs.setCurrentTab (EditorTab::compositing);
        EXPECT_EQ (0, previews());   // from the painting tab: once the message loop comes round
        // The request is posted to the message loop, so it is 0 straight after the switch and
        // appears while the loop runs, for at most five seconds. The count of exactly 1 that
        // follows rules out a second, immediate request.
        EXPECT_TRUE (runMessageLoopUntil ([&] { return previews() > 0; }, 5000));
        EXPECT_EQ (1, previews());
    }
}
