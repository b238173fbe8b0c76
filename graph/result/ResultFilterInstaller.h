#pragma once

#include "graph/GraphManager.h"

namespace quill
{
    /** Makes every new graph start with a ResultFilter "Result" (GraphManager's result filter
        factory) until the returned scope ends. installEngineServices calls it for the program and
        the test programs; tests and benchmarks that want real result filters under a factory of
        their own call it again for a scope. */
    [[nodiscard]] std::unique_ptr<GraphManager::InstalledResultFilterFactory::Scoped> installResultFilter();
}
