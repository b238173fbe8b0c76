#pragma once

#include "foundation/StrokeKernels.h"

namespace quill
{
    /** Installs the pixel kernels that stroke drawing in the foundation uses (the coloured stamp
        of the stamp draw types and the blur after a smear; see StrokeKernels) until the returned
        scope ends. installEngineServices calls it for the program; test and benchmark programs
        that link only the kernels and draw stamped or smeared strokes call it themselves. */
    [[nodiscard]] std::unique_ptr<StrokeKernels::Installed::Scoped> installStrokeKernels();
}
