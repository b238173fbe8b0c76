/*
 * Checks the hub through which callers reach the application's content: which getters answer in
 * which state, that one shared instance broadcasts events, and that actions and their results pass
 * through. A fake content supplies marker pointers that are compared by address. The getter and
 * action tests build a hub of their own, so only the broadcast test touches the shared instance.
 */
#include "shell/services/AppEnvironment.h"
#include "core/AppFlags.h"
#include "tests/app/FakeAppContent.h"
#include <gtest/gtest.h>
#include <functional>

using namespace quill;
using quill::test::fake;
using FakeContent = quill::test::FakeAppContent;

namespace
{
    // Holds the global flag for one block and clears it even when the block is left early. It
    // resets to false rather than to the earlier value, so scopes must not be nested.
    struct ShuttingDownScope
    {
        ShuttingDownScope()  { AppFlags::shuttingDown = true; }
        ~ShuttingDownScope() { AppFlags::shuttingDown = false; }
    };
}

// Which getters answer in each state; the rest answer null.
TEST (AppEnvironment, GettersAnswerOnlyWhileTheirPartExists)
{
    // One row per getter: the pointer it must hand out, and the two states in which null is
    // expected instead. The cast to const void* lets parts of unrelated types go through one loop.
    struct Getter { const char* name; std::function<const void* (const AppEnvironment&)> get; const void* part;
                    bool standardOnly; bool goneWhileShuttingDown; };
    // The numbers keep parts of one type apart: the viewport is 2 and the pane preview 10, so a
    // getter that returned the other Viewport2D would fail.
    const Getter getters[] = {
        { "active object",   [] (auto& e) { return (const void*) e.getActiveObject(); },               fake<Object> (1), false, false },
        { "viewport",        [] (auto& e) { return (const void*) e.getViewport2D(); },                 fake<Viewport2D> (2), false, true },
        { "frame",           [] (auto& e) { return (const void*) e.getViewportFrame(); },              fake<DecoratedViewportFrame> (3), false, false },
        { "property page",   [] (auto& e) { return (const void*) e.getPropertyPage(); },               fake<PropertyPage> (4), false, false },
        { "painting editor", [] (auto& e) { return (const void*) e.getBitmapEditorControl(); },        fake<BitmapEditorControl> (5), true, true },
        { "graph editor",    [] (auto& e) { return (const void*) e.getGraphEditor(); },                fake<GraphEditor> (6), true, false },
        { "object browser",  [] (auto& e) { return (const void*) e.getObjectBrowser(); },              fake<ObjectBrowser> (7), true, false },
        { "layer browser",   [] (auto& e) { return (const void*) e.getLayerBrowser(); },               fake<LayerBrowser> (8), true, false },
        { "property pane",   [] (auto& e) { return (const void*) e.getPropertyPane(); },               fake<PropertyPane> (9), true, false },
        { "pane preview",    [] (auto& e) { return (const void*) e.getPropertyPanePreviewViewport(); }, fake<Viewport2D> (10), true, false },
        { "main window",     [] (auto& e) { return (const void*) e.getMainWindow(); },                 fake<QuillMainWindow> (11), false, false },
    };

    AppEnvironment hub;
    FakeContent content;

    // Runs the whole table for one state. The state and the row's name go into the message,
    // because the failures of all rows come from the same line.
    auto check = [&] (const char* state, auto expectedFor)
    {
        for (auto& g : getters)
            EXPECT_EQ (g.get (hub), expectedFor (g) ? g.part : nullptr) << state << ": " << g.name;
    };

    check ("no content", [] (auto&) { return false; });
    EXPECT_FALSE (hub.isSimpleLayout());
    EXPECT_TRUE (hub.getRenderArea().isEmpty());

    hub.setContentComponent (&content);
    EXPECT_EQ (hub.getContentComponent(), &content);
    check ("standard layout", [] (auto&) { return true; });
    EXPECT_EQ (hub.getRenderArea(), juce::Rectangle<int> (1, 2, 30, 40));

    // The layout changes without a new call to setContentComponent, so the hub must ask the
    // content each time rather than remember the first answer.
    content.simple = true;
    EXPECT_TRUE (hub.isSimpleLayout());
    check ("simple layout", [] (auto& g) { return ! g.standardOnly; });

    // Back in the standard layout, only the shutdown flag can turn a getter null: that of the
    // viewport and that of the painting editor.
    content.simple = false;
    {
        ShuttingDownScope shuttingDown;
        check ("shutting down", [] (auto& g) { return ! g.goneWhileShuttingDown; });
    }

    hub.setContentComponent (nullptr);
    check ("content gone", [] (auto&) { return false; });
}

TEST (AppEnvironment, OneHubThatBroadcasts)
{
    auto* hub = AppEnvironment::getInstance();
    ASSERT_NE (hub, nullptr);
    EXPECT_EQ (AppEnvironment::getInstance(), hub);
    EXPECT_EQ (hub->getContentComponent(), nullptr);   // nothing has built a content yet

    struct Counter : IGlobalEventListener { int resumed = 0; void renderingResumed() override { ++resumed; } } counter;
    hub->addListener (&counter);
    hub->notifyRenderingResumed();
    // The listener is a local and the shared hub outlives it, so it has to be removed here. The
    // second notification then proves the removal: the count stays 1.
    hub->removeListener (&counter);
    hub->notifyRenderingResumed();
    EXPECT_EQ (counter.resumed, 1);
}

TEST (AppEnvironment, ActionsReachTheContentAndDoNothingWithoutIt)
{
    AppEnvironment hub;
    FakeContent content;
    auto* filter = fake<GenericFilter> (13);

    // The order of the calls is the order of the log expected below. The rebuild comes last
    // because its result is returned.
    auto runAll = [&]
    {
        hub.refreshPreview();
        hub.renderPreview();
        hub.refreshPropertyPanePreview();
        hub.showPropertyPane();
        hub.showStyleEditorTab();
        hub.openInPaintingEditor (filter);
        hub.stopPainting();
        hub.refreshHelpText();
        hub.refreshMainWindowFrame();
        return hub.rebuildAllLayers();
    };

    EXPECT_EQ (runAll(), 0);
    EXPECT_EQ (hub.getSelectedLayerFilter(), nullptr);
    EXPECT_EQ (hub.getImageFileFilters (4094, true), juce::String());

    hub.setContentComponent (&content);
    EXPECT_EQ (runAll(), 3);
    // The filter's address is part of the log, which proves that the same pointer arrived and not
    // just some filter.
    EXPECT_EQ (content.actions.joinIntoString ("|"),
               "refreshPreview|renderPreview|refreshPropertyPanePreview|showPropertyPane|showStyleEditorTab|"
               "openInPaintingEditor " + juce::String ((juce::pointer_sized_int) filter) + "|stopPainting|"
               "refreshHelpText|refreshMainWindowFrame|rebuildAllLayers");
    EXPECT_EQ (hub.getSelectedLayerFilter(), fake<GenericFilter> (12));

    juce::StringArray list;
    // The answer repeats the number and both flags, so a dropped or swapped argument would show in
    // the text.
    EXPECT_EQ (hub.getImageFileFilters (4094, true, &list, true), "types 4094 1 1");
    EXPECT_EQ (list, juce::StringArray ("entry"));
}
