#include "shell/services/ShellServices.h"
#include "graph/RenderManager.h"
#include "shell/services/AppEnvironment.h"
#include "core/AppFlags.h"
#include "tests/shell/services/FakeContentRoles.h"
#include <gtest/gtest.h>

using namespace quill;
using quill::test::fake;

// The change contexts of the model reach the main window's content through the shell; without a
// content, or while shutting down, they do nothing.
TEST (ShellServices, ChangeContextsReachTheContentOnlyWhileItIsThere)
{
    AppEnvironment hub;
    test::FakeContentRoles content;
    content.previewArea = juce::Rectangle<int> (2, 3, 40, 50);
    auto* filter = fake<GenericFilter> (14);

    // Runs one round of changes and returns the render area, which is empty when no content
    // answers. It captures nothing, so it builds the filter pointer again; the same number 14
    // gives the same address as filter.
    auto change = []
    {
        PropertyChangeContext context;
        context.repaintObjectBrowser();
        context.showFilterInViewport (fake<GenericFilter> (14));
        setViewportBusyForContext (&context, true);
        context.setPreviewPin (fake<OutputPin> (15));
        context.setPreviewFlag (true);
        return getRenderAreaForContext (&context);
    };

    EXPECT_EQ (change(), std::nullopt) << "nothing installed";

    ShellServices services (hub);
    EXPECT_EQ (change(), std::nullopt) << "no content";

    content.install();
    EXPECT_EQ (change(), std::optional<juce::Rectangle<int>> (juce::Rectangle<int> (2, 3, 40, 50)));
    // The earlier rounds left no entries, so this is exactly one round. The filter appears as its
    // address in decimal, and asking for the render area adds no entry.
    EXPECT_EQ (content.actions.joinIntoString ("|"),
               "repaintObjectBrowser|showFilterInMainViewport " + juce::String ((juce::pointer_sized_int) filter)
                 + "|setMainViewportBusy 1|showPinInPanePreview|setPanePreviewLocked 1");

    content.actions.clear();
    // The content stays installed, so the flag alone silences the changes. It is global and has to
    // be lowered again for the code that follows.
    AppFlags::shuttingDown = true;
    EXPECT_EQ (change(), std::nullopt);
    AppFlags::shuttingDown = false;
    EXPECT_TRUE (content.actions.isEmpty());

    // Content and services are both in place again here, so the silence comes from the kind of
    // context.
    PropertyChangeContext2 outside;
    outside.refreshPreview();
    outside.repaintObjectBrowser();
    EXPECT_TRUE (content.actions.isEmpty()) << "changes made outside the main window touch nothing";
}

TEST (ShellServices, TheEndOfTheLastRenderSuspensionIsBroadcastOnTheHub)
{
    AppEnvironment hub;
    struct Counter : IGlobalEventListener { int resumed = 0; void renderingResumed() override { ++resumed; } } counter;
    hub.addListener (&counter);

    {
        ShellServices services (hub);
        // Suspensions nest: inner ends first and leaves one open, so the broadcast waits for
        // outer.
        RenderSuspendGuard outer (false, false);
        {
            RenderSuspendGuard inner (false, false);
        }
        EXPECT_EQ (counter.resumed, 0) << "one guard is still open";
        // outer is destroyed at the end of the block while the services still exist; the count
        // staying at 1 shows that its destructor does not end the suspension a second time.
        outer.release();
        EXPECT_EQ (counter.resumed, 1);
    }

    RenderSuspendGuard afterwards (false, false);
    afterwards.release();
    EXPECT_EQ (counter.resumed, 1) << "the hook is gone with the services";
    RenderManager::resetForTesting();
}

// The filters' node preview requests go to the render manager's display component; without the
// services they do nothing.
TEST (ShellServices, NodePreviewRequestsReachTheDisplay)
{
    AppEnvironment hub;

    struct Display : IRenderDisplayComponent
    {
        int getRenderPriority (OutputPin*, IRenderCallbacks*) override              { return 0; }
        int getVariationRenderPriority (IRenderVariation*, IRenderCallbacks*) override { return 0; }
        void refreshRenderDisplay() override {}
        void renderNodePreviews() override                                         { ++nodePreviews; }
        int nodePreviews = 0;
    } display;
    // The display is set before the services exist, so the first request is lost for want of the
    // services and not of a display.
    RenderManager::getInstance()->setDisplayComponent (&display);

    ContentPreviews::renderNodePreviews();
    EXPECT_EQ (display.nodePreviews, 0);

    {
        ShellServices services (hub);
        ContentPreviews::renderNodePreviews();
        EXPECT_EQ (display.nodePreviews, 1);
    }

    ContentPreviews::renderNodePreviews();
    EXPECT_EQ (display.nodePreviews, 1) << "gone with the services";
    // The manager would otherwise keep a pointer to the local display after the test has returned.
    RenderManager::getInstance()->setDisplayComponent (nullptr);
    RenderManager::resetForTesting();
}
