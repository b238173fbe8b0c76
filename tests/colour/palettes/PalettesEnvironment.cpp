#include "core/AppProperties.h"
#include "tests/kit/PinnedTypeface.h"
#include <gtest/gtest.h>

namespace
{
    /** Harmonies and dialogs keep their state in the settings store: one for the run, in the
        test process's own configuration folder. */
    struct SettingsStoreEnvironment : ::testing::Environment
    {
        void SetUp() override     { quill::createAppProperties(); }
        void TearDown() override  { quill::destroyAppProperties(); }
    };

    [[maybe_unused]] auto* const settings = ::testing::AddGlobalTestEnvironment (new SettingsStoreEnvironment);
    [[maybe_unused]] auto* const fonts = ::testing::AddGlobalTestEnvironment (new quill::test::PinnedFontsEnvironment);
}
