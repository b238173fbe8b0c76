#pragma once

#include "kernels/ColourToneKernels.h"

namespace quill
{
    /** Runs a kernel that paints the image opaque (kernel (XImage&) -> int) and then gives the
        result the alpha the image had before it, once. The kernel's code when it is not 0; 0
        without the alpha step when the render was cancelled. */
    template <typename Kernel>
    int runKeepingInputAlpha (XImage& image, RenderContext* context, Kernel&& kernel)
    {
        auto alpha = XImage::copy (&image, nullptr);
        if (alpha == nullptr)
            return KernelResult::failed;
        if (const int code = kernel (image); code != 0)
            return code;
        if (RenderContext::isCancelled (context))
            return KernelResult::ok;
        return multiplyAlphaByMaskAlpha (&image, alpha.get(), 0, context);
    }
}
