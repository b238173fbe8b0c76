#pragma once

#include "kernels/ColourToneKernels.h"
#include "kernels/SideBySide.h"

namespace quill
{
    /** Runs a kernel that paints the image opaque (kernel (XImage&) -> int) and then gives the
        result the alpha the image had before it, once. The kernel's code when it is not 0; 0
        without the alpha step when the render was cancelled. */
    template <typename Kernel>
    int runKeepingInputAlpha (XImage& image, RenderContext* context, Kernel&& kernel)
    {
        // A whole picture (a filter that draws its output in one request) is copied and given its
        // alpha back in bands side by side; a tile on its own thread.
        // An opaque whole picture (a photo) keeps no copy: its alpha is an opaque mask, which
        // needs no picture of its own.
        const bool whole = (juce::int64) image.getWidth() * image.getHeight() >= (1 << 20);
        const bool opaque = whole && isOpaqueInBands (image);
        std::unique_ptr<XImage> alpha;
        if (! opaque)
        {
            alpha = whole ? copyInBands (image) : XImage::copy (&image, nullptr);
            if (alpha == nullptr)
                return KernelResult::failed;
        }
        if (const int code = kernel (image); code != 0)
            return code;
        if (RenderContext::isCancelled (context))
            return KernelResult::ok;
        if (opaque)
            return multiplyAlphaByOpaqueMaskInBands (&image, context);
        return whole ? multiplyAlphaByMaskAlphaInBands (&image, alpha.get(), 0, context)
                     : multiplyAlphaByMaskAlpha (&image, alpha.get(), 0, context);
    }
}
