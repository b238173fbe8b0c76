/*
 * Checks that the data folders follow the configuration root given by the test kit, and that
 * UserRegistry keeps, replaces and separates values by name. The registry test needs UserDataRoot
 * to be unset when it begins.
 */
#include "platform/PlatformFolders.h"
#include "platform/UserRegistry.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>

using namespace quill::platform;

TEST (PlatformFolders, DataFolderLiesUnderTheOverriddenConfigRoot)
{
    auto root = quill::test::getTestConfigRoot();
    ASSERT_TRUE (root.isDirectory());
    EXPECT_EQ (getCommonApplicationDataFolder(), root);
    EXPECT_EQ (getUserDataFolder(), root.getChildFile ("Marvek/Quillmont 3 64"));
}

TEST (UserRegistry, ValuesRoundTripAndAreReplaced)
{
    EXPECT_TRUE (UserRegistry::getValue ("UserDataRoot").isEmpty());
    ASSERT_TRUE (UserRegistry::setValue ("UserDataRoot", "/some/where"));
    // The equals sign belongs to the value and must come back with it.
    ASSERT_TRUE (UserRegistry::setValue ("Other", "a=b"));
    EXPECT_EQ (UserRegistry::getValue ("UserDataRoot"), "/some/where");
    EXPECT_EQ (UserRegistry::getValue ("Other"), "a=b");

    // A line break is dropped on the way, so the two words come back joined.
    ASSERT_TRUE (UserRegistry::setValue ("UserDataRoot", "line\nbreak"));
    EXPECT_EQ (UserRegistry::getValue ("UserDataRoot"), "linebreak");
    EXPECT_EQ (UserRegistry::getValue ("Other"), "a=b");
}
