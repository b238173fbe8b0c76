#pragma once

#include "foundation/RenderContext.h"
#include <juce_graphics/juce_graphics.h>
#include <functional>
#include <memory>

namespace quill
{
    class XImage;

    // Whole-picture stages (a filter that renders its whole output in one request) run on one
    // render worker while the others wait for that output; such a stage hands independent pieces
    // of its work (bands of rows, separate screens) to runSideBySide, which spreads them over as
    // many threads as the render has workers. Each piece writes only its own pixels, so the
    // result does not depend on the number of threads.

    /** The number of threads runSideBySide uses (at least 1): the render's worker count, set by
        the render order's thread setting. */
    int getSideBySideThreads() noexcept;
    void setSideBySideThreads (int threads) noexcept;

    /** Runs job (i, context) for i = 0 .. count - 1, on up to getSideBySideThreads() threads
        (the calling thread is one of them); returns when every job has returned. Each thread has
        its own sub-context of `context` (the same area, target and cancel state; null for a null
        context); once that context is cancelled the remaining jobs are not started. */
    void runSideBySide (int count, RenderContext* context, const std::function<void (int, RenderContext*)>& job);

    /** Splits rows [0, rows) into bands of about `bandRows` (at least one row) and runs
        job (top, bottom, context) for each band side by side. */
    void runBandsSideBySide (int rows, int bandRows, RenderContext* context,
                             const std::function<void (int, int, RenderContext*)>& job);

    /** Draws the picture transformed onto the canvas (juce::Graphics::drawImageTransformed) in
        bands of rows side by side, one drawing context per band clipped to its rows: each pixel
        is drawn as by one context over the whole canvas. Bands not started once the context is
        cancelled stay as they were. */
    void drawTransformedInBands (XImage& canvas, const XImage& picture, const juce::AffineTransform& transform,
                                 RenderContext* context);

    /** A copy of the picture (the bytes of XImage::copy) made in bands of rows side by side, so
        that its fresh memory, which the system hands out page by page, is first touched by all
        threads; null without pixel memory. */
    std::unique_ptr<XImage> copyInBands (const XImage& picture);

    /** Every pixel of the image set to one stored word, in bands of rows side by side. */
    void fillInBands (XImage& image, juce::uint32 word);

    /** A JUCE image over the picture's pixels with a pixel-data object of its own, for a drawing
        context that one thread of several uses on one picture: every saved state of a context
        holds its image, so contexts of several threads on the picture's own view share one
        reference count, whose cache line then moves between them at every step. Changes through
        it send no change notice; the picture must outlive it and keep its pixel block. */
    juce::Image getOwnDrawingView (const XImage& picture);
}
