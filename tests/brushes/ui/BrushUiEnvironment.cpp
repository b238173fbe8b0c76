#include "core/AppProperties.h"
#include "tests/kit/PinnedTypeface.h"
#include <gtest/gtest.h>

namespace
{
    /** The brush dialogs keep folders they were last in in the settings store: one for the run,
        in the test process's own configuration folder; fonts pinned for the screenshots. */
    struct SettingsStoreEnvironment : ::testing::Environment
    {
        void SetUp() override     { quill::createAppProperties(); }
        void TearDown() override  { quill::destroyAppProperties(); }
    };

    [[maybe_unused]] auto* const settings = ::testing::AddGlobalTestEnvironment (new SettingsStoreEnvironment);
    [[maybe_unused]] auto* const fonts = ::testing::AddGlobalTestEnvironment (new quill::test::PinnedFontsEnvironment);
}
