#pragma once

namespace quill
{
    /** Makes every new graph start with a ResultFilter "Result" (GraphManager's result filter
        factory). The program calls it once at start-up, as do tests and benchmarks that build
        graphs with real result filters. Calling it again does no harm. */
    void installResultFilter();
}
