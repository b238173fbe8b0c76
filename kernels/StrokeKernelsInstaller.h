#pragma once

namespace quill
{
    /** Installs the pixel kernels that stroke drawing in the foundation uses (the coloured stamp
        of the stamp draw types and the blur after a smear; see StrokeKernels). The program calls
        it once at start-up, as do test and benchmark programs that draw stamped or smeared
        strokes. Calling it again does no harm. */
    void installStrokeKernels() noexcept;
}
