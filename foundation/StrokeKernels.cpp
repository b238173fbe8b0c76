/*
 * Gives stroke drawing its two pixel kernels through a slot of function pointers that can be
 * empty. Each wrapper looks the pointer up on every call, so a kernel installed later is picked
 * up, and reports a missing one by its return value.
 */
#include "foundation/StrokeKernels.h"
#include "foundation/XImage.h"
#include "core/Log.h"
#include <atomic>

namespace quill
{
    namespace
    {
        std::atomic<bool> missingMaskLogged { false }, missingBlurLogged { false };
    }

    StrokeKernels::ColouredMaskFunction StrokeKernels::getColouredMask() noexcept
    {
        auto* installed = Installed::get();
        return installed != nullptr ? installed->colouredMask : nullptr;
    }

    StrokeKernels::BlurFunction StrokeKernels::getBlur() noexcept
    {
        auto* installed = Installed::get();
        return installed != nullptr ? installed->blur : nullptr;
    }

    std::unique_ptr<XImage> StrokeKernels::createColouredMask (juce::Colour colour, const XImage& source)
    {
        if (auto fn = getColouredMask())
            return fn (colour, source, 1);

        // The exchange returns the old flag and sets it in one atomic step, so one caller logs
        // even when several threads find the kernel missing together.
        if (! missingMaskLogged.exchange (true))
            writeToLog ("Stroke drawing: no coloured-mask kernel installed, stamps are not drawn");
        return nullptr;
    }

    bool StrokeKernels::blur (XImage& image, float radius, RenderContext* context)
    {
        if (auto fn = getBlur())
            return fn (&image, radius, context) == 0;

        if (! missingBlurLogged.exchange (true))
            writeToLog ("Stroke drawing: no blur kernel installed, smeared strokes are not blurred");
        return false;
    }
}
