/*
 * Runs the shell's modal and waiting dialogs and checks their layout, their results and who owns
 * what afterwards. Tests that open a modal dialog put a ScriptedDialogService in place for their
 * scope and queue an answer before the blocking call. Such an answer either supplies a result
 * directly or, when built by runReally, lets the real dialog run and feeds it steps through the
 * message queue. The steps write to locals of the test, which are checked once the call has
 * returned. Wait dialogs are created directly, so there the test runs the message loop itself
 * after a click.
 */
#include "shell/dialogs/AlwaysOnTopModalFrame.h"
#include "foundation/FunctionScheduler.h"
#include "shell/dialogs/OptionDialog.h"
#include "shell/dialogs/PopupMenuRunning.h"
#include "shell/dialogs/WaitDialog.h"
#include "shell/dialogs/WaitForRxAbortListener.h"
#include "tests/kit/ScriptedDialogService.h"
#include <gtest/gtest.h>

using namespace quill;
using quill::test::ScriptedDialogService;

namespace
{
    /** Runs `steps` one after the other inside the real modal loop, each once the messages the
        previous one posted (button clicks) were handled. Ends the loop with 99 should the dialog
        still run after five seconds, so a fault fails the test instead of hanging it. */
    ScriptedDialogService::Answer runReally (std::vector<std::function<void()>> steps)
    {
        ScriptedDialogService::Answer answer;
        answer.showDialog = true;
        // The action posts the first step and returns, while the other steps still have to run.
        // They are therefore copied into shared storage that the posted messages keep alive.
        answer.action = [steps = std::move (steps)]
        {
            auto queue = std::make_shared<std::vector<std::function<void()>>> (steps);
            // The stepper holds itself only weakly; each posted step keeps it alive until the next.
            auto next = std::make_shared<std::function<void (size_t)>>();
            // A shared pointer captured by the very function it points to would form a cycle and
            // never be freed.
            std::weak_ptr<std::function<void (size_t)>> weakNext = next;
            *next = [queue, weakNext] (size_t i)
            {
                // The locked pointer is handed to the posted message, which runs step i and then
                // asks for i + 1. As that request is made after the step, a click posted by the
                // step is ahead of the next step in the queue. With two steps, i = 2 posts nothing
                // and the last reference goes away.
                auto self = weakNext.lock();
                if (self != nullptr && i < queue->size())
                    juce::MessageManager::callAsync ([queue, self, i] { (*queue)[i](); (*self) (i + 1); });
            };
            (*next) (0);

            FunctionScheduler::callAfterDelay (5000, []
            {
                // This ends whichever component is modal when the delay is over. If none is,
                // because the dialog closed in time, nothing happens.
                if (auto* modal = juce::Component::getCurrentlyModalComponent())
                    modal->exitModalState (99);
            });
        };
        return answer;
    }

    // The latest recorded call carries the option dialog as its parent. Use this from inside a
    // step, when the call has been recorded and the dialog still exists.
    OptionDialog& lastOptionDialog (const ScriptedDialogService& script)
    {
        return *dynamic_cast<OptionDialog*> (script.getCalls().back().parent);
    }
}

//==============================================================================
TEST (OptionDialog, SizeAndLayout)
{
    struct Case { int entries; const char* message; int messageHeight; bool cancel; int height; };
    // The height is 30 for each entry plus 42, and a message adds its own height plus 4. One entry
    // gives 30 + 42 = 72; three entries with a message of 40 give 90 + 42 + 40 + 4 = 176. The
    // Cancel button does not change it.
    const Case cases[] = {
        { 2, "",                  0, true,  102 },
        { 2, "Which one?",       26, true,  132 },   // 2 x 30 + 42 + 26 + 4
        { 1, "",                  0, false,  72 },
        { 3, "Pick a size",      40, false, 176 },
    };

    for (auto& c : cases)
    {
        juce::Array<OptionEntry> entries;
        for (int i = 0; i < c.entries; ++i)
            entries.add ({ "Choice " + juce::String (i), 10 + i });

        // No entry has the value -1, so the dialog opens without a choice.
        OptionDialog dialog (entries, -1, c.cancel, c.message, c.messageHeight);
        const bool hasMessage = juce::String (c.message).isNotEmpty();
        EXPECT_EQ (dialog.getBounds(), juce::Rectangle<int> (0, 0, 500, c.height)) << c.height;
        // The static calculation must agree with the size of a dialog that was really built, since
        // a caller can ask for the size without having one.
        EXPECT_EQ (OptionDialog::getDialogSize (c.entries, hasMessage, c.messageHeight).getHeight(), c.height);

        // The message starts at 5 and is followed by a gap of 4, so a message of 26 puts the first
        // toggle at 35. Toggles are 26 high and 30 apart, which leaves the same gap of 4 between
        // them.
        const int top = hasMessage ? c.messageHeight + 9 : 5;
        for (int i = 0; i < c.entries; ++i)
            EXPECT_EQ (dialog.getToggle (i)->getBounds(), juce::Rectangle<int> (5, top + 30 * i, 490, 26));

        EXPECT_EQ (dialog.getMessageLabel() != nullptr, hasMessage);
        if (hasMessage)
            EXPECT_EQ (dialog.getMessageLabel()->getBounds(), juce::Rectangle<int> (5, 5, 490, c.messageHeight));

        EXPECT_EQ (dialog.getCancelButton() != nullptr, c.cancel);
        if (c.cancel)
        {
            // Cancel takes the right-hand place, ending at 490, and OK moves to its left with a
            // gap of 5: 390 - 100 - 5 = 285. Without Cancel, OK has the right-hand place itself.
            EXPECT_EQ (dialog.getCancelButton()->getBounds(), juce::Rectangle<int> (390, c.height - 26, 100, 21));
            EXPECT_EQ (dialog.getOkButton().getBounds(), juce::Rectangle<int> (285, c.height - 26, 100, 21));
        }
        else
        {
            EXPECT_EQ (dialog.getOkButton().getBounds(), juce::Rectangle<int> (390, c.height - 26, 100, 21));
        }
    }
}

TEST (OptionDialog, OkWithoutAChoiceDoesNothingAndTheFrameCannotBeClosed)
{
    ScriptedDialogService script;
    ScopedDialogService scope (script);
    // The values differ from the positions 0 to 2, so the result 7 shows that the entry's value is
    // returned and not its index.
    const OptionEntry entries[] = { { "Keep", 4 }, { "Replace", 7 }, { "Merge", 9 } };

    // These are set inside the modal loop and checked after it, when the frame no longer has to
    // exist.
    bool ranAfterEmptyOk = false, stayedOnTop = false;
    // The first step presses OK with nothing chosen. The second finds the frame still modal and
    // the exit code still -1, which proves that the click was handled without closing the dialog.
    script.addAnswer (runReally ({
        [&] { lastOptionDialog (script).getOkButton().triggerClick(); },
        [&]
        {
            auto& dialog = lastOptionDialog (script);
            auto* frame = dialog.findParentComponentOfClass<AlwaysOnTopModalFrame>();
            ranAfterEmptyOk = frame != nullptr && frame->isCurrentlyModal() && dialog.getExitCode() == -1;
            stayedOnTop = frame != nullptr && frame->isAlwaysOnTop();
            frame->closeButtonPressed();   // does nothing
            EXPECT_FALSE (frame->escapeKeyPressed()) << "escape does not close it";
            // After both attempts to close it the frame must still hold the dialog, because the
            // choice made next depends on it.
            EXPECT_EQ (frame->getContentComponent(), &dialog);
            dialog.getToggle (1)->setToggleState (true, juce::sendNotification);
            dialog.getOkButton().triggerClick();
        } }));

    int chosen = 0;
    EXPECT_TRUE (runOptionDialog ("Layers", entries, 3, -1, chosen, optionDialogOfferCancel));
    EXPECT_TRUE (ranAfterEmptyOk);
    EXPECT_TRUE (stayedOnTop);
    EXPECT_EQ (chosen, 7);

    // The whole exchange, including the OK that had no effect, is a single call to the dialog
    // service.
    ASSERT_EQ (script.getCalls().size(), 1u);
    EXPECT_EQ (script.getCalls()[0].kind, ScriptedDialogService::Kind::window);
    EXPECT_EQ (script.getCalls()[0].title, "Layers");
}

TEST (OptionDialog, ThePreselectedChoiceAndCancel)
{
    ScriptedDialogService script;
    ScopedDialogService scope (script);
    const OptionEntry entries[] = { { "Small", 1 }, { "Large", 2 } };

    // The bounds are copied while the dialog runs, since frame and content are gone after the
    // call.
    juce::Rectangle<int> frameContent;
    script.addAnswer (runReally ({ [&]
    {
        auto& dialog = lastOptionDialog (script);
        frameContent = dialog.findParentComponentOfClass<AlwaysOnTopModalFrame>()->getContentComponent()->getBounds();
        // No toggle is touched here, so OK succeeds only because of the preselected entry.
        dialog.getOkButton().triggerClick();
    } }));
    int chosen = 0;
    // The preselection is given as a value: 2 means "Large", while the last index is 1. The flags
    // are 0, so Cancel is not offered.
    EXPECT_TRUE (runOptionDialog ("Size", entries, 2, 2, chosen, 0, "Which size?", 26));
    EXPECT_EQ (chosen, 2);
    EXPECT_EQ (frameContent.getWidth(), 500);
    // The frame must leave the content at its own size: 2 x 30 + 42 + 26 + 4 = 132.
    EXPECT_EQ (frameContent.getHeight(), 132);

    script.addAnswer (runReally ({ [&]
    {
        auto& dialog = lastOptionDialog (script);
        // Another entry is chosen before Cancel, so neither this choice (1) nor the preselected
        // one (2) may reach the caller.
        dialog.getToggle (0)->setToggleState (true, juce::sendNotification);
        dialog.getCancelButton()->triggerClick();
    } }));
    // Reset because the first run left 2 here, which would hide a value written by the cancelled
    // one.
    chosen = 0;
    EXPECT_FALSE (runOptionDialog ("Size", entries, 2, 2, chosen, optionDialogOfferCancel));
    EXPECT_EQ (chosen, 0) << "cancel leaves the out value alone";
}

//==============================================================================
TEST (AlwaysOnTopModalFrame, RunsTheContentAndHandsItBack)
{
    ScriptedDialogService script;
    ScopedDialogService scope (script);

    // Counts the close requests over both passes of the loop; one instance serves them both.
    struct Listener : SystemButtonListener { int closes = 0; void closeButtonPressed() override { ++closes; } } listener;
    juce::Component content;
    content.setSize (220, 140);

    // The cast gives both list entries the type int, which the loop needs to deduce a single
    // element type. The second pass differs by the one flag that keeps the frame from staying on
    // top.
    for (int flags : { (int) modalFrameCloseButton, modalFrameCloseButton | modalFrameNotOnTop })
    {
        std::vector<AlwaysOnTopModalFrame*> observed;
        bool onTopWhileRunning = false;
        juce::Rectangle<int> contentBounds;

        ScriptedDialogService::Answer answer;
        answer.result = 3;
        // Runs while the content sits inside the frame, which is the one moment at which the frame
        // can be found as its parent.
        answer.action = [&]
        {
            auto* frame = content.findParentComponentOfClass<AlwaysOnTopModalFrame>();
            ASSERT_NE (frame, nullptr);
            onTopWhileRunning = frame->isAlwaysOnTop();
            contentBounds = frame->getContentComponent()->getBounds();
            // The press is passed on to the listener and does not end the run by itself: the
            // result is still the scripted 3.
            frame->closeButtonPressed();
        };
        script.addAnswer (answer);

        const int result = runAlwaysOnTopModalFrame ("Frame", &content, nullptr, juce::Colours::grey, true, false, false,
                                                     &listener, flags, [&] (AlwaysOnTopModalFrame* f) { observed.push_back (f); });
        EXPECT_EQ (result, 3);
        EXPECT_EQ (onTopWhileRunning, (flags & modalFrameNotOnTop) == 0) << flags;
        EXPECT_EQ (contentBounds.getWidth(), 220);
        EXPECT_EQ (contentBounds.getHeight(), 140);
        // The observer is told twice, first with the new frame and then with null, so that whoever
        // kept the pointer can drop it.
        ASSERT_EQ (observed.size(), 2u);
        EXPECT_NE (observed[0], nullptr);
        EXPECT_EQ (observed[1], nullptr);
        // The content lives on the test's stack and is used again in the second pass, so the frame
        // must have let go of it without deleting it.
        EXPECT_EQ (content.getParentComponent(), nullptr) << "the caller still owns the content";
    }

    EXPECT_EQ (listener.closes, 2);
}

//==============================================================================
TEST (WaitDialog, SizeAndPartsFollowTheListener)
{
    struct Listener : WaitDialogListener { void abortRequested (bool&) override {} } listener;
    const juce::String text ("Converting the image, please wait");

    // A listener is what makes the dialog cancellable: with none there is neither a progress bar
    // nor a Cancel button.
    for (auto* l : { (WaitDialogListener*) nullptr, (WaitDialogListener*) &listener })
    {
        WaitDialog dialog (text, nullptr, l);
        auto& view = dialog.getView();
        // Measured with the label's own font, so the check holds whichever font the machine
        // provides. The text width is rounded up, and the 10 is a margin of 5 on each side.
        const int width = juce::roundToInt (std::ceil (view.getLabel().getFont().getStringWidthFloat (text))) + 10;
        const int height = l != nullptr ? 120 : 50;

        EXPECT_EQ (view.getWidth(), width);
        EXPECT_EQ (view.getHeight(), height);
        EXPECT_EQ (view.getProgressBar() != nullptr, l != nullptr);
        EXPECT_EQ (view.getCancelButton() != nullptr, l != nullptr);

        if (l != nullptr)
        {
            EXPECT_EQ (view.getLabel().getBounds(), juce::Rectangle<int> (5, 5, width - 10, height - 62));
            // At the height of 120 the bar starts at 60 and the button at 88, centred across the
            // width.
            EXPECT_EQ (view.getProgressBar()->getBounds(), juce::Rectangle<int> (5, height - 60, width - 10, 21));
            EXPECT_EQ (view.getCancelButton()->getBounds(), juce::Rectangle<int> ((width - 100) / 2, height - 32, 100, 21));
        }
        else
        {
            EXPECT_EQ (view.getLabel().getBounds(), juce::Rectangle<int> (5, 5, width - 10, height - 10));
        }

        auto& window = dialog.getWindow();
        // The window is already showing after construction, with no separate call, and without a
        // parent it is a desktop window of its own.
        EXPECT_TRUE (window.isVisible());
        EXPECT_TRUE (window.isOnDesktop());
        EXPECT_TRUE (window.isAlwaysOnTop());
        EXPECT_FALSE (window.isResizable());
        EXPECT_EQ (window.getTitleBarHeight(), 0);

        // Hiding leaves the window object in place; it goes away with the dialog.
        dialog.hide();
        EXPECT_FALSE (window.isVisible());
    }
}

TEST (WaitDialog, InsideAParentAndGoneWithIt)
{
    juce::Component parent;
    parent.setSize (600, 400);
    {
        WaitDialog dialog ("Busy", &parent, nullptr);
        auto& window = dialog.getWindow();
        EXPECT_EQ (window.getParentComponent(), &parent);
        EXPECT_FALSE (window.isOnDesktop());
        // Inside a parent the bounds are in the parent's coordinates, so the centre of a 600 x 400
        // parent is (300, 200).
        EXPECT_EQ (window.getBounds().getCentre(), juce::Point<int> (300, 200));
    }
    // The parent outlives the dialog and must not be left with a child that no longer exists.
    EXPECT_EQ (parent.getNumChildComponents(), 0);
}

TEST (WaitDialog, CancelHidesUnlessTheListenerHandlesIt)
{
    struct Listener : WaitDialogListener
    {
        bool handles = false;
        int requests = 0;
        // The listener's answer goes back through the reference: true means it deals with the
        // cancelling and the window stays, false lets the dialog hide itself.
        void abortRequested (bool& handled) override { ++requests; handled = handles; }
    };

    for (bool handles : { false, true })
    {
        Listener listener;
        listener.handles = handles;
        WaitDialog dialog ("Busy", nullptr, &listener);
        dialog.getView().getCancelButton()->triggerClick();
        // The click was only posted, so the listener hears of it while this loop runs.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        EXPECT_EQ (listener.requests, 1);
        EXPECT_EQ (dialog.getWindow().isVisible(), handles);
    }
}

// A conversion waits with a WaitForRxAbortListener: "Cancel" stops it, the window stays until the
// conversion has stopped, and the bar follows the units finished.
TEST (WaitDialog, TheRenderAbortListenerCancelsTheConversionAndShowsItsProgress)
{
    RenderContext context;
    WaitForRxAbortListener abort (&context);
    context.setProgressListener (&abort);

    // These 10 units must not be counted later either. The bar below is expected at (50 + 50) /
    // 200 = 0.5, not at 110 / 200 = 0.55.
    RenderContext::reportProgress (&context, 10);
    EXPECT_EQ (abort.getDoneUnits(), 0) << "no dialog attached: nothing happens";

    WaitDialog dialog ("Converting", nullptr, &abort);
    // Attached after construction because each side needs the other: the dialog takes the
    // listener, and the listener then needs the dialog to update. The 200 is the total the
    // finished units are measured against.
    abort.attach (&dialog, 200);
    RenderContext::reportProgress (&context, 50);
    RenderContext::reportProgress (&context, 50);
    EXPECT_DOUBLE_EQ (dialog.getView().getProgress(), 0.5);

    EXPECT_FALSE (RenderContext::isCancelled (&context));
    // The click travels from the dialog to the listener, which cancels the render context. It also
    // reports the request as handled, so the window stays visible.
    dialog.getView().getCancelButton()->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (RenderContext::isCancelled (&context));
    EXPECT_TRUE (dialog.getWindow().isVisible());
}

TEST (PopupMenuRunning, TheMarkLastsForTheScopeWithoutNesting)
{
    EXPECT_FALSE (isPopupMenuRunning());
    {
        // The mark is a flag and not a count. The inner scope sets what is already set and clears
        // it when it ends, even though the outer one is still alive.
        PopupMenuRunning outer;
        EXPECT_TRUE (isPopupMenuRunning());
        {
            PopupMenuRunning inner;
        }
        EXPECT_FALSE (isPopupMenuRunning()) << "the first scope to end clears the mark";
    }
    EXPECT_FALSE (isPopupMenuRunning());
}
