/*
 * Passes on the stroke kernels' handle, which the caller must keep.
 */
#include "tests/services/TestProgramServices.h"
#include "kernels/StrokeKernelsInstaller.h"

std::shared_ptr<void> quill::test::installTestProgramServices()
{
    return installStrokeKernels();
}
