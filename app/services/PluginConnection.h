#pragma once

#include "foundation/ServiceSlot.h"

namespace quill
{
    /** The state of the host plug-in session, as the bridge reports it. */
    enum class PluginSessionState : int
    {
        invocationInProgress = 2,   /**< The host's filter call is running: the user works interactively. */
        applyRequested       = 3    /**< The user asked to return the result to the host. */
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
    };
}
