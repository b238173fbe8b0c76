/*
 * Installs nothing, so the handle is empty and holds nothing alive.
 */
#include "tests/services/TestProgramServices.h"

std::shared_ptr<void> quill::test::installTestProgramServices()
{
    return {};
}
