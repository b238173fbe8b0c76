#pragma once

#include "base/ServiceSlot.h"

namespace quill
{
    class XImage;
    namespace CMM { class ICCProfileImpl; }

    /** The state of the host plug-in session, as the bridge reports it. */
    enum class PluginSessionState : int
    {
        waitingForImage      = 0,   /**< No image has come from the host yet. */
        previewPending       = 1,   /**< The host's image was received; its first preview is not reported yet. */
        invocationInProgress = 2,   /**< The host's filter call is running: the user works interactively. */
        applyRequested       = 3,   /**< The user asked to return the result to the host. */
        resultSent           = 4,   /**< The final result and the style went back to the host. */
        cancelled            = 5    /**< The program or the host cancelled the invocation. */
    };

    //==============================================================================
    /** The main program's side of the connection to the host plug-in, as the rest of the program
        uses it. The bridge that implements it (pipes, sender thread, locks) registers itself through
        Bridge; until one is registered getInstance answers null, and callers carry on as a
        stand-alone program would.
    */
    class PluginConnection
    {
    public:
        virtual ~PluginConnection() = default;

        /** The registered bridge, or null. */
        static PluginConnection* getInstance() noexcept     { return Bridge::get(); }

        /** Where the bridge registers itself (for its lifetime). */
        struct Bridge : ServiceSlot<Bridge, PluginConnection> {};

        /** Creates the program's side of the bridge (two pipe servers and a sender thread) and
            enters "qlm_existance_indicator" without waiting. */
        virtual void connect() = 0;

        /** Records the started state and tells the plug-in that the program has started. */
        virtual void setStarted (bool started) = 0;

        /** The session state. */
        virtual PluginSessionState getState() = 0;

        /** While an invocation is in progress, sends the cancel message to the plug-in and answers
            whether that succeeded; true otherwise. */
        virtual bool cancelInvocation() = 0;

        /** Enters "qlm_shuttingdown_indicator" without waiting. */
        virtual void enterShuttingDownLock() = 0;

        /** Leaves "qlm_existance_indicator" and "qlm_shuttingdown_indicator". */
        virtual void releaseLocks() = 0;

        /** Closes and deletes the bridge's connection. */
        virtual void closeConnection() = 0;

        //==============================================================================
        // The session as the viewport drives it. A bridge without a session keeps the defaults.

        /** Whether the host is still at the other end. */
        virtual bool isHostConnected()                      { return true; }

        /** The first preview of the host's image is shown: the session moves on to state 2. */
        virtual void reportPreviewReady() {}

        /** Ends the session without a result (the host gets its cancel code). */
        virtual void cancelSession() {}

        /** Takes back a return with apply that was asked for (the user aborted the render). */
        virtual void withdrawApply() {}

        /** Asks to return to the host; flag 1 returns with the result applied (state 3). */
        virtual void requestReturnWithApply (int flags)     { juce::ignoreUnused (flags); }

        /** Whether the program quits once the final render for the host has finished. */
        virtual void setExitWhenFinalRenderFinished (bool shouldExit) { juce::ignoreUnused (shouldExit); }

        /** Sends the part (x, y, width, height) of the result image at the scale, with the colour
            profile the host's image came in (null for none). */
        virtual void uploadResult (const XImage& image, int x, int y, int width, int height, double scale,
                                   CMM::ICCProfileImpl* profile)
        {
            juce::ignoreUnused (image, x, y, width, height, scale, profile);
        }

        /** Ends the final render for the host, carrying the current style. */
        virtual void sendFinalResultStyle() {}
    };
}
