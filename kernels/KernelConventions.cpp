#include "kernels/KernelConventions.h"

namespace quill
{
    KernelExtent getKernelExtent (const XImage& image, const RenderContext* context) noexcept
    {
        KernelExtent extent { image.getWidth(), image.getHeight() };

        if (auto area = RenderContext::getArea (context))
        {
            extent.columns = juce::jlimit (0, image.getWidth(), area->getWidth());
            extent.rows = juce::jlimit (0, image.getHeight(), area->getHeight());
        }

        return extent;
    }
}
