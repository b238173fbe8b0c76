/*
 * Wraps two pixel kernels as plain functions and hands their addresses to the foundation's
 * StrokeKernels, whose header names neither kernel header here.
 */
#include "kernels/StrokeKernelsInstaller.h"
#include "kernels/ColouringKernels.h"
#include "kernels/NeighbourhoodKernels.h"
#include "foundation/StrokeKernels.h"

namespace quill
{
    namespace
    {
        // The coloured mask: a cleared image of the tip's size tinted from the tip.
        std::unique_ptr<XImage> colouredStamp (juce::Colour colour, const XImage& source, int mode)
        {
            auto stamp = std::make_unique<XImage> (source.getWidth(), source.getHeight(), true);
            // An image without pixel data ends in a null result before any tinting, so callers
            // must check the pointer.
            if (! stamp->hasData())
                return nullptr;
            colorizeStamp (stamp.get(), colour, &source, mode);
            return stamp;
        }

        // The blur's int result is passed back unchanged.
        int blurAfterSmear (XImage* image, float radius, RenderContext* context)
        {
            return gaussianBlur (image, radius, context);
        }
    }

    std::unique_ptr<StrokeKernels::Installed::Scoped> installStrokeKernels()
    {
        // The initialiser is positional, stamp first and blur second; discarding the returned
        // pointer ends the scope at once.
        return std::make_unique<StrokeKernels::Installed::Scoped> (StrokeKernels::Functions { &colouredStamp, &blurAfterSmear });
    }
}
