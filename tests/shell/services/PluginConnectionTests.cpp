/*
 * Checks that PluginConnection::getInstance gives a bridge only while a registration object for it
 * is alive, and null before and after.
 */
#include "shell/services/PluginConnection.h"
#include <gtest/gtest.h>

using namespace quill;

TEST (PluginConnection, NoConnectionUntilABridgeRegisters)
{
    EXPECT_EQ (PluginConnection::getInstance(), nullptr);

    struct Bridge : PluginConnection
    {
        void connect() override {}
        void setStarted (bool) override {}
        PluginSessionState getState() override      { return PluginSessionState::applyRequested; }
        bool cancelInvocation() override            { return true; }
        void enterShuttingDownLock() override {}
        void releaseLocks() override {}
        void closeConnection() override {}
    } bridge;

    {
        // The qualified name refers to PluginConnection's own Bridge, not to the local struct. The
        // registration ends with this block, before bridge itself is destroyed.
        PluginConnection::Bridge::Scoped registration (bridge);
        ASSERT_EQ (PluginConnection::getInstance(), &bridge);
        EXPECT_EQ (PluginConnection::getInstance()->getState(), PluginSessionState::applyRequested);
    }

    EXPECT_EQ (PluginConnection::getInstance(), nullptr);
}
