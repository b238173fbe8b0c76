#pragma once

#include <memory>

namespace quill::test
{
    /** Installs, for the whole test program, what the engine libraries it links provide to each
        other; the services stay installed while the returned object lives. The test main calls
        it. Each test program links exactly one definition (tests/services): installEngineServices
        where the graph is linked, the stroke kernels where only the kernels are, nothing below. */
    std::shared_ptr<void> installTestProgramServices();
}
