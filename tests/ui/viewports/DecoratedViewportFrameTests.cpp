/*
 * Checks which child components a DecoratedViewportFrame shows in its different states, what
 * progress text and colour it gives, and where it puts its buttons. The tests build a frame around
 * a real Viewport2D and drive it through the toolbar calls, passing the viewport each call is
 * about. They then look children up by name, so the names in the lists must match those the frame
 * gives its components. One test also registers a plug-in host and switches the global plug-in
 * flag, because the progress text depends on both.
 */
#include "ui/viewports/DecoratedViewportFrame.h"
#include "ui/viewports/Viewport2D.h"
#include "core/AppFlags.h"
#include "shell/services/PluginConnection.h"
#include <gtest/gtest.h>

namespace quill
{
    namespace
    {
        // A child that does not exist counts as not shown, so EXPECT_FALSE on this passes for a
        // hidden child and for an absent one. Only the child's own visible flag is read, so the
        // frame need not be on the desktop.
        bool shown (DecoratedViewportFrame& frame, const juce::String& name)
        {
            auto* child = frame.findChild (name);
            return child != nullptr && child->isVisible();
        }

        // The role is set before the frame takes ownership of the viewport, and the size comes
        // last so that the layout runs with the viewport in place. The tests use two setups:
        // compare with flags 7 and role 1 for the main viewer, and no compare with flags 0 and
        // role 2 for a pane.
        std::unique_ptr<DecoratedViewportFrame> makeFrame (bool compare, int flags, int role)
        {
            auto frame = std::make_unique<DecoratedViewportFrame> (compare);
            auto viewport = std::make_unique<Viewport2D> (flags);
            viewport->setViewerRole (role);
            frame->setViewport (std::move (viewport));
            frame->setSize (900, 500);
            return frame;
        }
    }

    TEST (DecoratedViewportFrame, WhileRenderingOnlyAbortAndTheBarRemain)
    {
        auto frame = makeFrame (true, 7, 1);
        auto* v = frame->getViewport();
        frame->showRenderProgress (v);
        for (auto* name : { "Zoom in", "Zoom out", "1:1", "Fit to window", "Full screen", "zoomfactor",
                            "Lock Preview", "Use Area Render", "Render", "previewscale", "Previewscale set to 1:1" })
            EXPECT_FALSE (shown (*frame, name)) << name;
        EXPECT_TRUE (shown (*frame, "Abort"));

        frame->showRenderFinished (v);
        for (auto* name : { "Zoom in", "Zoom out", "1:1", "Fit to window", "Full screen", "previewscale" })
            EXPECT_TRUE (shown (*frame, name)) << name;
        EXPECT_FALSE (shown (*frame, "Abort"));
        EXPECT_FALSE (shown (*frame, "Render"));       // the main viewer renders through the owner
        EXPECT_FALSE (shown (*frame, "Use Area Render"));
    }

    TEST (DecoratedViewportFrame, RenderAndAreaRenderOnlyInThePanesFrame)
    {
        auto pane = makeFrame (false, 0, 2);
        pane->showRenderFinished (pane->getViewport());
        EXPECT_TRUE (shown (*pane, "Use Area Render"));
        EXPECT_TRUE (shown (*pane, "Lock Preview"));
        // This asks for null rather than for hidden: without compare controls the button is not
        // there at all.
        EXPECT_EQ (pane->findChild ("Full screen"), nullptr);       // no compare controls, no full screen

        auto main = makeFrame (true, 7, 1);
        main->refreshButtons (main->getViewport());
        EXPECT_FALSE (shown (*main, "Use Area Render"));
        EXPECT_FALSE (shown (*main, "Render"));
    }

    TEST (DecoratedViewportFrame, CallsForAnotherViewportAreIgnored)
    {
        auto frame = makeFrame (true, 7, 1);
        // This viewport is never handed to the frame, so the frame has to compare pointers and
        // drop both calls, leaving Abort hidden and its own viewport's progress at 0.0.
        Viewport2D stranger (7);
        frame->showRenderProgress (&stranger);
        EXPECT_FALSE (shown (*frame, "Abort"));
        frame->setProgress (&stranger, 0.5);
        EXPECT_EQ (frame->getProgress (frame->getViewport()), 0.0);
    }

    TEST (DecoratedViewportFrame, ProgressTexts)
    {
        struct Case { double value; float scale; bool cancelling; const char* text; juce::uint32 colour; };
        // Values above 1 are capped, so 1.7 reads 100.00%, and two decimals are kept, so 0.123
        // reads 12.30%. A scale of 1.0 selects the full size wording and its colour. Cancelling
        // wins over both and drops the percentage.
        const Case cases[] {
            { 0.5, 0.25f, false, "Rendering Preview ... 50.00%", 0xFF808080 },
            { 1.7, 0.25f, false, "Rendering Preview ... 100.00%", 0xFF808080 },
            { 0.123, 1.0f, false, "Rendering Full Size Image ... 12.30%", 0xFFFFA500 },
            { 0.5, 1.0f, true, "Aborting ... ", 0xFFFF8C00 },
        };
        for (const auto& c : cases)
        {
            auto [text, colour] = DecoratedViewportFrame::makeProgressText (c.value, c.scale, c.cancelling);
            EXPECT_EQ (text, c.text);
            EXPECT_EQ (colour.getARGB(), c.colour) << c.text;
        }
    }

    TEST (DecoratedViewportFrame, TheFullSizeRenderForTheHostSaysPluginMode)
    {
        struct Host : PluginConnection
        {
            void connect() override {}
            void setStarted (bool) override {}
            PluginSessionState getState() override  { return state; }
            bool cancelInvocation() override        { return true; }
            void enterShuttingDownLock() override {}
            void releaseLocks() override {}
            void closeConnection() override {}
            PluginSessionState state = PluginSessionState::invocationInProgress;
        } host;
        // Declared after the host, so the registration ends before the host it refers to is
        // destroyed.
        const PluginConnection::Bridge::Scoped registration { host };
        struct Case { bool plugin; PluginSessionState state; const char* text; };
        // The prefix needs both the plug-in flag and the applyRequested state; each of the other
        // rows breaks one of the two conditions.
        const Case cases[] {
            { true, PluginSessionState::applyRequested, "Plug-in Mode: Rendering Full Size Image ... 50.00%" },
            { true, PluginSessionState::invocationInProgress, "Rendering Full Size Image ... 50.00%" },
            { true, PluginSessionState::resultSent, "Rendering Full Size Image ... 50.00%" },
            { false, PluginSessionState::applyRequested, "Rendering Full Size Image ... 50.00%" },
        };
        auto frame = makeFrame (true, 7, 1);
        for (const auto& c : cases)
        {
            AppFlags::pluginMode = c.plugin;
            host.state = c.state;
            frame->setProgress (frame->getViewport(), 0.5);
            // The text is read back from the frame only after the message loop has run for 20 ms,
            // which lets a posted update arrive first.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
            EXPECT_EQ (frame->getProgressText(), juce::String (c.text)) << (int) c.state;
            EXPECT_EQ (frame->getProgressColour().getARGB(), 0xFFFFA500);
        }
        // The flag is global and would otherwise stay on for the tests that run after this one.
        AppFlags::pluginMode = false;
    }

    TEST (DecoratedViewportFrame, ZoomButtonsSitRightToLeftFromTheFullScreenButton)
    {
        auto frame = makeFrame (true, 7, 1);
        frame->showRenderFinished (frame->getViewport());
        // With a width of 900, Full screen starts at 858, and each zoom button sits 32 further
        // left: 826, 794, 762 and 730. Lock Preview follows at 711. The bar takes the lowest 32
        // pixels, so the viewport ends at 468 while the button starts at 471.
        const int w = 900, y0 = 500 - 29;
        EXPECT_EQ (frame->findChild ("Full screen")->getPosition(), juce::Point<int> (w - 42, y0));
        EXPECT_EQ (frame->findChild ("Zoom in")->getX(), w - 42 - 32);
        EXPECT_EQ (frame->findChild ("1:1")->getX(), w - 42 - 64);
        EXPECT_EQ (frame->findChild ("Fit to window")->getX(), w - 42 - 96);
        EXPECT_EQ (frame->findChild ("Zoom out")->getX(), w - 42 - 128);
        EXPECT_EQ (frame->findChild ("Lock Preview")->getX(), w - 189);
        EXPECT_EQ (frame->getViewport()->getBounds(), juce::Rectangle<int> (0, 0, w, 500 - 32));
    }
}
