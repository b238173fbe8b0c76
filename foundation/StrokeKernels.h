#pragma once

#include "base/ServiceSlot.h"
#include "base/QuillJuce.h"
#include <memory>

namespace quill
{
    class XImage;
    class RenderContext;

    /** The two pixel kernels that stroke drawing uses: the coloured stamp of the stamp draw types
        and the slight blur after a smear. They live in the kernel library, which builds on this
        one, so that library installs them here (installStrokeKernels, called by installEngineServices)
        when the program starts and in test programs. Until then stamps draw nothing and a smear is not blurred, each noted
        once in the log.
    */
    struct StrokeKernels
    {
        /** A new image of the source's size in the colour, its alpha following the source's grey
            level (mode 1); null when it cannot be made. */
        using ColouredMaskFunction = std::unique_ptr<XImage> (*) (juce::Colour colour, const XImage& source, int mode);

        /** Blurs the image in place with a Gaussian of the radius; 0 on success. */
        using BlurFunction = int (*) (XImage* image, float radius, RenderContext* context);

        /** The pair as it is installed; either may be null. */
        struct Functions
        {
            ColouredMaskFunction colouredMask = nullptr;
            BlurFunction blur = nullptr;
        };

        /** The installed pair. */
        struct Installed : ServiceSlot<Installed, Functions> {};

        /** The installed kernels, each null when missing. */
        static ColouredMaskFunction getColouredMask() noexcept;
        static BlurFunction getBlur() noexcept;

        /** The installed coloured-mask kernel's result, or null (logged once) without one. */
        static std::unique_ptr<XImage> createColouredMask (juce::Colour colour, const XImage& source);

        /** The installed blur (radius 0.5 after a smear); false (logged once) without one. */
        static bool blur (XImage& image, float radius, RenderContext* context);
    };
}
