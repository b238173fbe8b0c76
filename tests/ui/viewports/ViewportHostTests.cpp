/*
 * Plays the plug-in session between a main viewer and its host, from the first preview to the
 * returned result. The fixture turns plug-in mode on, registers a ScriptedHost and gives the
 * viewport a toolbar that records button changes. A test sets the session state, renders or asks
 * for the result, and compares the calls the host received with the buttons shown. Host calls can
 * come from a render thread, while button changes are posted, so tests run the message loop before
 * they check posted changes. Queued final renders refer back to the viewport and are cleared
 * before it goes.
 */
#include "ui/viewports/Viewport2D.h"
#include "tests/ui/viewports/RecordingOwner.h"
#include "tests/ui/viewports/HostButtonsToolbar.h"
#include "core/AppFlags.h"
#include "shell/services/PluginConnection.h"
#include "tests/document/DocumentTestSupport.h"
#include "tests/kit/TestImages.h"
#include <thread>

namespace quill::test
{
    namespace
    {
        /** The host's side of the bridge as a script: it records every call (from any thread) and
            moves through the session states as the bridge would. */
        class ScriptedHost : public PluginConnection
        {
        public:
            void connect() override {}
            void setStarted (bool) override {}
            PluginSessionState getState() override              { return session.load(); }
            bool cancelInvocation() override                    { record ("cancel invocation"); return true; }
            void enterShuttingDownLock() override {}
            void releaseLocks() override {}
            void closeConnection() override {}

            bool isHostConnected() override                     { return connected; }
            // Leaves previewPending, which is why a second finished preview is not reported again.
            void reportPreviewReady() override                  { record ("ready"); session = PluginSessionState::invocationInProgress; }
            void cancelSession() override                       { record ("cancel"); session = PluginSessionState::invocationInProgress; }
            // Undoes requestReturnWithApply: the session goes from applyRequested back to waiting
            // for the user.
            void withdrawApply() override                       { record ("withdraw"); session = PluginSessionState::invocationInProgress; }
            void requestReturnWithApply (int flags) override    { record ("return " + juce::String (flags)); session = PluginSessionState::applyRequested; }
            void setExitWhenFinalRenderFinished (bool e) override { record (e ? "exit" : "stay"); }
            void sendFinalResultStyle() override                { record ("style"); }

            // Logs the area and the scale with one decimal, as in "upload 0 0 64 32 1.0", a text
            // the tests match exactly. The centre pixel, (32, 16) for a 64 x 32 image, tells by
            // its colour which render the upload came from.
            void uploadResult (const XImage& image, int x, int y, int w, int h, double scale, CMM::ICCProfileImpl*) override
            {
                record (juce::StringArray { "upload", juce::String (x), juce::String (y), juce::String (w),
                                            juce::String (h), juce::String (scale, 1) }.joinIntoString (" "));
                const juce::ScopedLock sl (lock);
                uploadedCentre = image.getPixelWord (image.getWidth() / 2, image.getHeight() / 2);
            }

            // Returns a copy made under the lock, so a test can inspect it while a render thread
            // goes on recording.
            juce::StringArray getCalls() const                  { const juce::ScopedLock sl (lock); return calls; }
            bool has (const juce::String& call) const           { return getCalls().contains (call); }

            // Atomic because render callbacks can read and change it off the message thread while
            // a test looks at it.
            std::atomic<PluginSessionState> session { PluginSessionState::invocationInProgress };
            bool connected = true;
            juce::uint32 uploadedCentre = 0;

        private:
            void record (const juce::String& call)              { const juce::ScopedLock sl (lock); calls.add (call); }

            juce::CriticalSection lock;
            juce::StringArray calls;
        };

    }

    /** The main viewer in plug-in mode over a 64 x 32 canvas at full scale, a scripted host
        registered and the host buttons recorded. */
    class ViewportHost : public DocumentTest
    {
    protected:
        // The members, the viewport included, already exist when plug-in mode goes on here. The
        // preview scale of 1.0 makes a finished preview as large as the final result, which lets
        // it be handed back as it is.
        ViewportHost()
        {
            AppFlags::pluginMode = true;
            canvas().setSize (64, 32);
            canvas().setPreviewScale (1.0f);
            viewport.setToolbar (&buttons);
            viewport.setAcceptRenderResults (true);
            viewport.setSize (400, 300);
        }

        // Runs before the members are destroyed. The render manager is reset first, while the
        // viewport its requests may call back still exists; the plug-in flag is global and has to
        // be off for other tests.
        ~ViewportHost() override
        {
            RenderManager::resetForTesting();
            viewport.setToolbar (nullptr);
            AppFlags::pluginMode = false;
        }

        /** A finished, uncancelled preview of the whole canvas, delivered from another thread. */
        void renderWholeCanvas (bool cancelled = false)
        {
            // Joined before returning, so start, tile and finish have all been delivered by then,
            // and whatever they posted waits until the test runs the message loop.
            std::thread ([this, cancelled]
            {
                viewport.renderStarted (64, 32, 0, nullptr);
                auto tile = makeFilledImage (64, 32, 0xff204060);
                viewport.tileRendered (tile.get(), { 0, 0, 64, 32 }, nullptr);
                viewport.renderFinished (cancelled, nullptr);
            }).join();
        }

        // Destroyed in reverse order: the viewport first, then the buttons, then the registration,
        // and last the host it refers to.
        ScriptedHost host;
        PluginConnection::Bridge::Scoped registration { host };
        HostButtons buttons;
        Viewport2D viewport { Viewport2D::mainViewerFlag | Viewport2D::pickObjectsFlag };
    };

    // The render thread finishes without waiting for the message thread (joined above before
    // the loop runs); the buttons come afterwards, posted.
    TEST_F (ViewportHost, TheFirstPreviewIsReportedAndTheButtonsArePosted)
    {
        host.session = PluginSessionState::previewPending;
        renderWholeCanvas();
        EXPECT_EQ (host.getCalls(), juce::StringArray ({ "ready" }));
        // The host hears of the preview directly from the render thread, but the buttons need the
        // message loop, which has not run yet.
        EXPECT_TRUE (buttons.calls.isEmpty());
        ASSERT_TRUE (runMessageLoopUntil ([&] { return buttons.calls.size() == 1 && buttons.finished.load() == 1; }, 3000));
        EXPECT_EQ (buttons.calls, juce::StringArray ({ "11" }));

        renderWholeCanvas();   // later previews are not reported again
        EXPECT_EQ (host.getCalls(), juce::StringArray ({ "ready" }));
    }

    TEST_F (ViewportHost, BothWaysBackToTheHost)
    {
        // The two choices are independent: restart decides between "exit" and "stay", and
        // forceFinal decides whether the preview is uploaded or a final render is queued.
        struct Case { bool forceFinal, restart; const char* exitCall; bool uploadsPreview; };
        const Case cases[] {
            { false, false, "stay", true },    // the finished preview is the result
            { true,  false, "stay", false },   // asked for a final render
            { false, true,  "exit", true },
            { true,  true,  "exit", false },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.forceFinal ? "final " : "preview ") + (c.restart ? "restart" : "render"));
            // A new host for each case, so the recorded calls start out empty. Its own
            // registration makes the viewport talk to it instead of the fixture's host.
            ScriptedHost script;
            PluginConnection::Bridge::Scoped inner (script);
            buttons.calls.clear();
            renderWholeCanvas();
            runMessageLoopUntil ([&] { return buttons.finished.load() > 0; }, 1000);

            if (c.restart)
                viewport.restartRenderForHost (c.forceFinal);
            else
                viewport.renderForHost (c.forceFinal);

            // The order counts: the return is requested first, then the exit choice is passed on,
            // and only then do the image and its style follow. With a final render the last two
            // are still to come, so the list ends after two calls.
            juce::StringArray expected { "return 1", c.exitCall };
            if (c.uploadsPreview)
                expected.addArray ({ "upload 0 0 64 32 1.0", "style" });
            EXPECT_EQ (script.getCalls(), expected);
            EXPECT_EQ (buttons.calls, juce::StringArray ({ "00" }));
            if (c.uploadsPreview)
                EXPECT_EQ (script.uploadedCentre, 0xff204060u);

            // Looks for a final render that reports to this viewport. There must be one exactly
            // when the preview was not uploaded.
            bool finalQueued = false;
            for (auto& r : RenderManager::getInstance()->getQueuedRequests())
                finalQueued = finalQueued || (r.finalRender && r.callbacks == &viewport);
            EXPECT_EQ (finalQueued, ! c.uploadsPreview);
            // Clears what a case may leave behind, so that the next one starts with an empty queue
            // and the preview scale restored.
            RenderManager::getInstance()->clearQueue();
            CurrentDocument::getProject()->getCurrentVariation()->restorePreviewScale();
        }
    }

    TEST_F (ViewportHost, AnUnfinishedPreviewIsNeverHandedBack)
    {
        renderWholeCanvas (true);   // cancelled
        // Even without forceFinal the cancelled preview does not qualify as a result, so no upload
        // may follow.
        viewport.renderForHost (false);
        EXPECT_FALSE (host.has ("upload 0 0 64 32 1.0"));
        RenderManager::getInstance()->clearQueue();
    }

    // With the result asked for, a preview that finishes changes neither the toolbar nor the
    // session, and its render is still counted back.
    TEST_F (ViewportHost, APreviewFinishingWhileTheResultIsAwaitedIsQuiet)
    {
        host.session = PluginSessionState::applyRequested;
        renderWholeCanvas();
        // The condition is never met, so the loop runs its full 100 ms and gives an unwanted
        // posted update time to arrive before the checks.
        runMessageLoopUntil ([] { return false; }, 100);
        EXPECT_EQ (buttons.finished.load(), 0);
        EXPECT_TRUE (host.getCalls().isEmpty());
        EXPECT_FALSE (viewport.hasPendingRenders());
    }

    // A real final render: its end uploads the full-size result, then the style, then hides the buttons.
    TEST_F (ViewportHost, TheFinishedFinalRenderGoesBackWithTheStyle)
    {
        // Fills the whole canvas with a colour other than the one renderWholeCanvas uses, so the
        // uploaded centre pixel proves that the image was really rendered from the document.
        auto image = makeImage (makeFilledImage (64, 32, 0xff3366ccu), 0, 0, "host image");
        variation().addObject (image.get());
        RenderManager::getInstance()->startThread();

        viewport.renderForHost (true);
        // The style is the last thing sent, so waiting for it means the upload has been recorded
        // as well. The long limit allows for a real render.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return host.has ("style"); }, 20000)) << host.getCalls().joinIntoString (", ");
        const auto calls = host.getCalls();
        ASSERT_GE (calls.size(), 4);
        EXPECT_EQ (calls.indexOf ("return 1"), 0);
        EXPECT_TRUE (calls.contains ("upload 0 0 64 32 1.0"));
        EXPECT_LT (calls.indexOf ("upload 0 0 64 32 1.0"), calls.indexOf ("style"));
        EXPECT_EQ (host.uploadedCentre, 0xff3366ccu);
        // The first "00" comes from asking for the result, the second from the end of the final
        // render. That one is posted and may arrive after the style, hence another wait.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return buttons.calls.size() == 2; }, 3000));
        EXPECT_EQ (buttons.calls, juce::StringArray ({ "00", "00" }));
        // Stops the render manager's work before the image and the fixture go away.
        RenderManager::getInstance()->abortAll();
    }

    TEST_F (ViewportHost, AbortWithdrawsTheReturnThenRunsTheCommand)
    {
        RecordingOwner owner;
        viewport.setOwner (&owner);
        // Withdrawing applies because a return is pending; the session has to leave applyRequested
        // when the user aborts.
        host.session = PluginSessionState::applyRequested;
        viewport.abortRequested();
        EXPECT_EQ (host.getCalls(), juce::StringArray ({ "withdraw" }));
        EXPECT_EQ (owner.commands, juce::StringArray ({ "Abort" }));
        // The owner is local to the test and goes before the fixture's viewport, which must not
        // keep a pointer to it.
        viewport.setOwner (nullptr);
    }

    TEST_F (ViewportHost, AHostThatLeftOnlyGetsTheBox)
    {
        // With the host gone, cancelling and rendering each end in a message box, two in all,
        // before any host call or button change is made.
        host.connected = false;
        viewport.cancelForHost();
        viewport.renderForHost (true);
        ASSERT_EQ (dialogs.getCalls().size(), 2u);
        EXPECT_EQ (dialogs.getCalls()[0].title, "Quillmont plug-in");
        EXPECT_TRUE (host.getCalls().isEmpty());
        EXPECT_TRUE (buttons.calls.isEmpty());
    }

    TEST_F (ViewportHost, CancelEndsTheSessionAndHidesTheButtons)
    {
        // No render is needed for this: the host is told to cancel and both buttons go away at
        // once, without running the message loop.
        viewport.cancelForHost();
        EXPECT_EQ (host.getCalls(), juce::StringArray ({ "cancel" }));
        EXPECT_EQ (buttons.calls, juce::StringArray ({ "00" }));
    }
}

#include "foundation/ImageCacheException.h"

namespace quill::test
{
    namespace
    {
        /** An object that runs out of memory when the final render moves it to full scale. */
        struct OutOfMemoryAtFullScale : Object2D
        {
            // Throws before the base class is called, so the object keeps its old position. The
            // switch starts off, which lets the object be created and added to the document
            // normally.
            void setPosX (float x) override
            {
                if (armed)
                    throw ImageCacheException ("Not enough memory to handle this image.", "test", __LINE__);
                Object2D::setPosX (x);
            }
            bool armed = false;
        };
    }

    // No result is coming, so the session goes back to waiting and the user gets the buttons back.
    TEST_F (ViewportHost, ARefusedFinalRenderShowsTheButtonsAgain)
    {
        // Below full scale, the final render has to move the objects to scale 1.0, and that move
        // is what triggers the exception. At the fixture's scale of 1.0 there would be nothing to
        // move.
        canvas().setPreviewScale (0.5f);
        Object::Ptr failing (new OutOfMemoryAtFullScale());
        variation().addObject (failing.get());
        static_cast<OutOfMemoryAtFullScale*> (failing.get())->armed = true;

        // No preview has finished, so even without forceFinal a final render is needed. It fails
        // while being prepared, inside this call, so the results can be checked without running
        // the message loop.
        viewport.renderForHost (false);
        EXPECT_EQ (host.getCalls(), juce::StringArray ({ "return 1", "stay", "withdraw" }));
        EXPECT_EQ (host.session.load(), PluginSessionState::invocationInProgress);
        // The buttons are hidden when the result is requested and shown again, both of them, once
        // the request has been withdrawn.
        EXPECT_EQ (buttons.calls, juce::StringArray ({ "00", "11" }));
        ASSERT_EQ (dialogs.getCalls().size(), 1u);   // the memory warning

        // Apply & Exit does not report it back to the buttons.
        buttons.calls.clear();
        // The object is still armed, so this render is refused too, but here the buttons stay
        // hidden.
        viewport.restartRenderForHost (false);
        EXPECT_EQ (buttons.calls, juce::StringArray ({ "00" }));
        // Disarmed so that later moves of the object, such as during cleanup, do not throw.
        static_cast<OutOfMemoryAtFullScale*> (failing.get())->armed = false;
    }
}
