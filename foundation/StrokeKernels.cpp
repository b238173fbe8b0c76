#include "foundation/StrokeKernels.h"
#include "foundation/XImage.h"
#include "app/core/Log.h"
#include <atomic>

namespace quill
{
    namespace
    {
        std::atomic<StrokeKernels::ColouredMaskFunction> colouredMaskKernel { nullptr };
        std::atomic<StrokeKernels::BlurFunction> blurKernel { nullptr };
        std::atomic<bool> missingMaskLogged { false }, missingBlurLogged { false };
    }

    void StrokeKernels::install (ColouredMaskFunction colouredMask, BlurFunction blurFunction) noexcept
    {
        colouredMaskKernel = colouredMask;
        blurKernel = blurFunction;
    }

    StrokeKernels::ColouredMaskFunction StrokeKernels::getColouredMask() noexcept { return colouredMaskKernel; }
    StrokeKernels::BlurFunction StrokeKernels::getBlur() noexcept                 { return blurKernel; }

    std::unique_ptr<XImage> StrokeKernels::createColouredMask (juce::Colour colour, const XImage& source)
    {
        if (auto fn = colouredMaskKernel.load())
            return fn (colour, source, 1);

        if (! missingMaskLogged.exchange (true))
            writeToLog ("Stroke drawing: no coloured-mask kernel installed, stamps are not drawn");
        return nullptr;
    }

    bool StrokeKernels::blur (XImage& image, float radius, RenderContext* context)
    {
        if (auto fn = blurKernel.load())
            return fn (&image, radius, context) == 0;

        if (! missingBlurLogged.exchange (true))
            writeToLog ("Stroke drawing: no blur kernel installed, smeared strokes are not blurred");
        return false;
    }
}
