/*
 * Checks that AppEnvironment hands out one shared hub, which calls a listener only while it is
 * registered.
 */
#include "shell/services/AppEnvironment.h"
#include <gtest/gtest.h>

using namespace quill;

TEST (AppEnvironment, OneHubThatBroadcasts)
{
    auto* hub = AppEnvironment::getInstance();
    ASSERT_NE (hub, nullptr);
    EXPECT_EQ (AppEnvironment::getInstance(), hub);

    struct Counter : IGlobalEventListener { int resumed = 0; void renderingResumed() override { ++resumed; } } counter;
    hub->addListener (&counter);
    hub->notifyRenderingResumed();
    // The second notification must leave the count at 1.
    hub->removeListener (&counter);
    hub->notifyRenderingResumed();
    EXPECT_EQ (counter.resumed, 1);
}
