/*
 * Passes on the engine services' handle, which the caller must keep.
 */
#include "tests/services/TestProgramServices.h"
#include "graph/EngineServices.h"

std::shared_ptr<void> quill::test::installTestProgramServices()
{
    return installEngineServices();
}
