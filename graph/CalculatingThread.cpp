/*
 * Computes one tile of a render on a thread of its own. run() guards renderTile(), which takes the
 * pin path or the scene path, depending on whether the job names a pin; both fill a tile-sized
 * image with pixels pulled from output pins. The image then goes through the display transform and
 * to the job's callbacks. An exception marks the owner's tileFailed flag, and in either case the
 * worker raises finishedWork before it wakes the owner. Long steps are followed by a check of
 * stopped(), so a cancelled tile is dropped and not delivered.
 */
#include "graph/CalculatingThread.h"
#include "graph/RenderExecutionThread.h"
#include "graph/RenderManager.h"
#include "graph/RenderErrors.h"
#include "graph/RenderTargetRegistry.h"
#include "graph/GraphManager.h"
#include "foundation/BlendModes.h"
#include "foundation/ImageCacheException.h"
#include "foundation/RenderContext.h"

namespace quill
{
    namespace
    {
        // One value per thread: renderTile() sets it, run() puts it back to 0, and threads that
        // compute no tile read 0.
        thread_local int currentThreadRenderMode = 0;

        /** The line the tile workers report escaping exceptions under. */
        constexpr int workerExceptionLine = 1201;
    }

    IRenderCallbacks* IQueryRenderCallbacks::getForCurrentThread()
    {
        // getCurrentThread() is null on a thread that JUCE did not start; the cast of null gives
        // null, so such callers take the path below.
        if (auto* query = dynamic_cast<IQueryRenderCallbacks*> (juce::Thread::getCurrentThread()))
            return query->getRenderCallbacks();

        return nullptr;
    }

    IRenderSceneObject* findObjectHoldingPin (IRenderVariation& variation, OutputPin* pin, const std::function<bool()>& stop)
    {
        if (pin == nullptr)
            return nullptr;

        // Calling an empty std::function throws, so the default argument has to be tested before
        // the call.
        auto stopping = [&stop] { return stop && stop(); };

        for (int i = 0; i < variation.getNumObjects(); ++i)
        {
            if (stopping())
                return nullptr;

            auto* object = variation.getObject (i);
            auto* graph = object != nullptr ? object->getGraphManager() : nullptr;

            if (graph == nullptr)
                continue;

            for (int f = 0; f < graph->getNumFilters(); ++f)
            {
                if (stopping())
                    return nullptr;

                // The pin is searched for among the outputs of each filter, not just the result
                // filter, so a pin in the middle of a graph also leads to its object.
                if (auto* filter = graph->getFilter (f))
                    if (filter->indexOfOutputPin (pin) >= 0)
                        return object;
            }
        }

        return nullptr;
    }

    //==============================================================================
    CalculatingThread::CalculatingThread (const Job& j, juce::Rectangle<int> t, RenderExecutionThread& o)
        : juce::Thread ("Work Unit Render Thread"), job (j), tile (t), owner (o)
    {
    }

    CalculatingThread::~CalculatingThread()
    {
        // The execution thread deletes a worker only once it has stopped; never pull the object
        // from under a running one.
        waitForThreadToExit (-1);
    }

    int CalculatingThread::getCurrentThreadRenderMode() noexcept
    {
        return currentThreadRenderMode;
    }

    bool CalculatingThread::stopped() const
    {
        // Two separate signals: this thread was told to exit, or the render as a whole was
        // cancelled.
        return threadShouldExit() || isRenderCancelled();
    }

    void CalculatingThread::applyOpacity (XImage& image, float percent) noexcept
    {
        if (percent >= 100.0f || ! image.hasData())
            return;

        // Negative percentages count as 0; those of 100 and above have already returned, so the
        // factor stays in the range from 0 to below 1.
        const auto factor = juce::jmax (0.0f, percent) / 100.0f;
        juce::uint8 table[256];

        // Rounding is done once for each of the 256 byte values and not for each pixel. At 50
        // percent the factor is 0.5 and byte 200 becomes 100.
        for (int i = 0; i < 256; ++i)
            table[i] = (juce::uint8) juce::jlimit (0, 255, juce::roundToInt ((float) i * factor));

        for (int y = 0; y < image.getHeight(); ++y)
        {
            auto* bytes = reinterpret_cast<juce::uint8*> (image.getLine (y));

            // Four bytes a pixel, all scaled alike: colour that is premultiplied has to shrink
            // together with its alpha.
            for (int i = 0; i < image.getWidth() * 4; ++i)
                bytes[i] = table[bytes[i]];
        }
    }

    void CalculatingThread::run()
    {
        // The order of the handlers matters: std::bad_alloc derives from std::exception, so the
        // general handler would take it if it came first.
        try
        {
            renderTile();
        }
        catch (const ImageCacheException& e)
        {
            // The tile is not delivered; the user hears of it on the message thread, where the
            // renders are then aborted.
            owner.tileFailed.store (true);
            postRenderErrorAndAbort (e.getMessage());
        }
        catch (const std::bad_alloc&)
        {
            // Memory a kernel asked for itself (not through the cache): the same message.
            owner.tileFailed.store (true);
            postRenderErrorAndAbort (ImageCacheException::notEnoughMemoryToCalculateImage());
        }
        catch (const std::exception& e)
        {
            owner.tileFailed.store (true);
            RenderErrors::passToHandler (&e, RenderErrors::executionSource, workerExceptionLine);
        }
        catch (...)
        {
            owner.tileFailed.store (true);
            RenderErrors::passToHandler (nullptr, RenderErrors::executionSource, workerExceptionLine);
        }

        currentThreadRenderMode = 0;
        // Set before notify(), so that the owner finds the flag raised when it wakes.
        finishedWork.store (true);
        owner.notify();   // ends the execution thread's wait early, so the next tile starts at once
    }

    void CalculatingThread::renderTile()
    {
        // Stays registered until the function returns, so that GraphManager::getRenderScale() and
        // getTargetSize() can reach this job's context from this thread.
        const ThreadRenderTargetRegistry::Scope registration (job.context);

        const int renderMode = job.callbacks != nullptr ? job.callbacks->getRenderMode() : 0;
        currentThreadRenderMode = renderMode;
        RenderContext context (nullptr, {}, false, renderMode);

        // With neither a pin nor a variation there is nothing to draw, and the callbacks get no
        // tile.
        if (job.pin == nullptr && job.variation == nullptr)
            return;

        XImage tileImage (tile.getWidth(), tile.getHeight(), true);

        if (job.pin != nullptr)
            renderPinTile (tileImage, context);
        else
            renderSceneTile (tileImage, context);

        // Applied once to the finished tile, after all blending, and not to each object.
        if (auto* transform = RenderExecutionThread::getDisplayTransform())
            transform->convertTile (tileImage, &context);

        // Asked again here because a stop during the drawing leaves the tile incomplete.
        if (job.callbacks != nullptr && ! stopped())
        {
            // The image is a local, so the pointer holds only until the call returns.
            job.callbacks->tileRendered (&tileImage, tile, job.pin.get());

            if ((renderMode & RenderMode::refreshDisplay) != 0)
                RenderManager::requestDisplayUpdateIfRunning();
        }
    }

    void CalculatingThread::renderPinTile (XImage& tileImage, RenderContext& context)
    {
        auto* pin = job.pin.get();

        // Without a rectangle or a variation there is no placement to work out: the tile is taken
        // in the pin's own coordinates.
        if (job.jobRectangle.isEmpty() || job.variation == nullptr)
        {
            auto image = pin->getResult (tile);

            if (image != nullptr && ! stopped())
                copyImageArea (&tileImage, 0, 0, image.get(), 0, 0, image->getWidth(), image->getHeight(), &context);
        }
        else
        {
            int x = 0, y = 0;

            // When no object is found, or the search is stopped, the offset stays (0, 0).
            if (auto* object = findObjectHoldingPin (*job.variation, pin, [this] { return threadShouldExit(); }))
            {
                x = (int) object->getX();
                y = (int) object->getY();
            }

            if (auto outputArea = pin->getOutputArea())
            {
                // With the object at x = 100, y = -50 it sits at (100, 50) on the canvas. A job
                // rectangle starting at (120, 60) then starts at (120 - 100, 60 + -50) = (20, 10)
                // in the pin's coordinates.
                auto area = *outputArea;

                // The job rectangle is in canvas coordinates; the object sits at (x, -y).
                if (! job.jobRectangle.isEmpty())
                    area = area.getIntersection ({ job.jobRectangle.getX() - x, job.jobRectangle.getY() + y,
                                                   job.jobRectangle.getWidth(), job.jobRectangle.getHeight() });

                const auto r = area.getIntersection (tile);

                if (! r.isEmpty())
                {
                    // Only r is asked for, so the image's corner is r's corner and is copied to
                    // r's offset within the tile.
                    auto image = pin->getResult (r);

                    if (image != nullptr && ! stopped())
                        copyImageArea (&tileImage, r.getX() - tile.getX(), r.getY() - tile.getY(), image.get(),
                                       0, 0, image->getWidth(), image->getHeight(), &context);
                }
            }
        }

        RenderManager::requestDisplayUpdateIfRunning();
    }

    void CalculatingThread::renderSceneTile (XImage& tileImage, RenderContext& context)
    {
        auto& variation = *job.variation;
        // True while nothing lies in the tile yet; it decides whether a layer is copied or
        // blended.
        bool first = true;

        if (auto* canvas = variation.getCanvasSetup())
        {
            const auto* background = canvas->getBackgroundImage();

            if (background != nullptr && canvas->getBackgroundType() != IRenderCanvasSetup::transparentBackground
                 && job.mode != SceneRenderMode::inFrontOfMeshes && ! stopped())
            {
                if (job.jobRectangle.isEmpty())
                {
                    copyImageArea (&tileImage, 0, 0, background, tile.getX(), tile.getY(),
                                   tile.getWidth(), tile.getHeight(), &context);
                }
                else
                {
                    const auto part = tile.getIntersection (job.jobRectangle);

                    if (! part.isEmpty())
                        copyImageArea (&tileImage, part.getX() - tile.getX(), part.getY() - tile.getY(), background,
                                       part.getX(), part.getY(), part.getWidth(), part.getHeight(), &context);
                }

                // Cleared even when the part was empty: the objects are cut by the same job
                // rectangle, so they miss this tile too.
                first = false;
            }
        }

        juce::Array<IRenderSceneObject*> objects;
        variation.collectObjectsToRender (job.mode, job.finalRender, objects);

        for (auto* object : objects)
        {
            if (RenderContext::isCancelled (&context))
                break;

            auto* graph = object != nullptr ? object->getGraphManager() : nullptr;
            auto* result = graph != nullptr ? graph->getResultFilter() : nullptr;

            if (result == nullptr)
                continue;

            // The counted reference keeps the pin alive while its result is computed.
            const OutputPin::Ptr pin (result->getOutputPin (0));

            if (pin == nullptr)
                continue;

            // Objects are placed at (x, -y) on the canvas, each coordinate truncated toward zero.
            const int px = (int) object->getX();
            const int py = (int) (-object->getY());

            const auto outputArea = pin->getOutputArea();

            if (! outputArea.has_value())
                continue;

            // Only the size of the output area is used; the place comes from the object.
            juce::Rectangle<int> a (px, py, outputArea->getWidth(), outputArea->getHeight());

            if (! job.jobRectangle.isEmpty())
                a = a.getIntersection (job.jobRectangle);

            const auto r = a.getIntersection (tile);

            if (r.isEmpty())
                continue;

            // For an object of 300 x 100 at (200, 40) and a tile of 256 x 256 at (256, 0), r is
            // (256, 40, 244, 100). The pin is asked for (56, 0, 244, 100), and the piece lands at
            // dx = 0, dy = 40.
            const juce::Rectangle<int> local (r.getX() - px, r.getY() - py, r.getWidth(), r.getHeight());
            auto image = pin->getResult (local);

            if (image == nullptr || stopped())
                continue;

            const int blendMode = object->getBlendingMode();
            const float opacity = object->getOpacity() * 100.0f;

            // Skipped before first is cleared, so the next visible object still counts as the
            // bottom one.
            if (opacity == 0.0f)
                continue;

            // The image mask belongs to the object's whole image: the bottom object drawn onto a
            // transparent canvas is masked as much as the objects blended over it.
            if (auto* masks = dynamic_cast<IRenderAlphaMapSource*> (result))
                masks->applyAlphaMap (*image, local, &context);

            const int dx = r.getX() - tile.getX(), dy = r.getY() - tile.getY();

            // The bottom layer has nothing to blend with: its blending mode is not used, and its
            // opacity is worked into the pixels before the copy.
            if (first)
            {
                applyOpacity (*image, opacity);
                copyImageArea (&tileImage, dx, dy, image.get(), 0, 0, image->getWidth(), image->getHeight(), &context);
            }
            else
            {
                blendImages (&tileImage, image.get(), dx, dy, blendMode, opacity, &context);
            }

            first = false;
        }
    }
}
