#include "tests/kit/PinnedTypeface.h"
#include <gtest/gtest.h>

namespace
{
    // Every text of the program in the pinned typeface from the start, so that the screenshots do
    // not depend on which tests ran before them.
    [[maybe_unused]] auto* const fonts = ::testing::AddGlobalTestEnvironment (new quill::test::PinnedFontsEnvironment);
}
