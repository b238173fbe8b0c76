#pragma once

#include "foundation/RenderContext.h"
#include <juce_graphics/juce_graphics.h>
#include <functional>
#include <memory>
#include <vector>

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

    /** runSideBySide on up to `threads` threads (0: getSideBySideThreads()), for a stage whose
        caller names its thread count. */
    void runSideBySideOn (int threads, int count, RenderContext* context, const std::function<void (int, RenderContext*)>& job);

    /** Splits rows [0, rows) into bands of `bandRows` rows (at least one; the last band may be
        shorter), band i starting at row i x bandRows, and runs job (top, bottom, context) for
        each band side by side. Callers may index a band's own state by top / bandRows. */
    void runBandsSideBySide (int rows, int bandRows, RenderContext* context,
                             const std::function<void (int, int, RenderContext*)>& job);

    /** Runs job (i, worker, context) for i = 0 .. count - 1 side by side, each job only once
        every earlier job whose area meets its own has returned (areas are compared by the square
        cells of `cellSize` pixels of `bounds` they touch; an area outside the bounds waits for
        nothing). Jobs that read and write only the pixels of their own area thus give the bytes
        of running them all in order on one thread, whatever the number of threads. A thread
        goes on with the earliest job its own job made ready, else takes the earliest ready one.
        `worker` (below getSideBySideThreads()) names the thread, for state a thread keeps between
        its jobs; each thread has its own sub-context, and once that is cancelled no more jobs are
        started. */
    void runOverlappingInOrder (const std::vector<juce::Rectangle<int>>& areas, juce::Rectangle<int> bounds, int cellSize,
                                RenderContext* context, const std::function<void (int, int, RenderContext*)>& job);

    /** A JUCE image over the picture's pixels through a pixel object of its own: threads that
        draw into one picture at once each take one, so that the drawing contexts' many image
        copies count references on separate objects instead of all on the picture's one. The
        image must not outlive the picture, nor be used once the picture's pixels are replaced;
        its change notices reach no one. */
    juce::Image borrowPixelsOf (const XImage& picture);
    /** Below this many pixels (a tile and its margin) runRowsSideBySideWhenLarge keeps a picture
        in one band on the calling thread: the render's workers already share the tiles. */
    constexpr juce::int64 smallestPictureSideBySide = 1 << 18;

    /** Whether runRowsSideBySideWhenLarge splits a picture of cols x rows (see there). */
    bool goesSideBySide (int cols, int rows) noexcept;

    /** For a whole-picture stage whose rows can be worked on in any order: job (top, bottom,
        context) -> false when it stopped (cancelled). A picture of cols x rows below
        smallestPictureSideBySide, or with one thread, is one band on the calling thread with
        `context` itself; a larger one goes in bands of a few per thread (at least `shortestBand`
        rows) to runBandsSideBySide. A std::bad_alloc in a band is thrown again on the calling
        thread once every band has returned. False when a band stopped (in bands: or the context
        is cancelled); one band asks the context nothing of its own. */
    bool runRowsSideBySideWhenLarge (int cols, int rows, int shortestBand, RenderContext* context,
                                     const std::function<bool (int, int, RenderContext*)>& job);

    /** Draws the picture transformed onto the canvas (juce::Graphics::drawImageTransformed) in
        bands of rows side by side, one drawing context per band clipped to its rows: each pixel
        is drawn as by one context over the whole canvas. Bands not started once the context is
        cancelled stay as they were. */
    void drawTransformedInBands (XImage& canvas, const XImage& picture, const juce::AffineTransform& transform,
                                 RenderContext* context);

    /** drawTransformedInBands in bands of `bandRows` canvas rows (a small canvas, a picture
        drawn down to it, still gets a band per thread). */
    void drawTransformedInBands (XImage& canvas, const XImage& picture, const juce::AffineTransform& transform,
                                 int bandRows, RenderContext* context);
    /** A copy of the picture (the bytes of XImage::copy) made in bands of rows side by side, so
        that its fresh memory, which the system hands out page by page, is first touched by all
        threads; null without pixel memory. */
    std::unique_ptr<XImage> copyInBands (const XImage& picture);

    /** Every pixel of the image set to one stored word, in bands of rows side by side. */
    void fillInBands (XImage& image, juce::uint32 word);
}
