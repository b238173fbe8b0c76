/*
 * Finds brush tip images by name, keeps one upright full-size copy of each, and hands out resized
 * copies that the caller owns. The free loaders at the end differ only in their size rule; they
 * share one loop that asks the cache for each tip, works out the target size and appends a copy to
 * the results. A tip missing from the cache is searched for and decoded with the lock released,
 * while its name sits in a set that makes other threads wait for it. Failures are logged and not
 * cached, so a later request for the same name tries again.
 */
#include "foundation/BrushCache.h"
#include "foundation/EmbeddedResources.h"
#include "foundation/FileFinder.h"
#include "foundation/FolderHelpers.h"
#include "foundation/ImageFile.h"
#include "foundation/Premultiply.h"
#include "foundation/RenderContext.h"
#include "core/Log.h"

namespace quill
{
    namespace
    {
        // The text runs from the first dash to the last dot, so "oak-demo.png" matches, but
        // "oak-2-demo.png" yields "2-demo" and does not.
        bool isDemoPicture (const juce::String& name)
        {
            const int dash = name.indexOfChar ('-');
            const int dot = name.lastIndexOfChar ('.');
            return dash >= 0 && dot > dash && name.substring (dash + 1, dot) == "demo";
        }

        // A negative distortion narrows the copy, to no less than about a tenth of its width: 40 x
        // 100 at -0.5 becomes 20 x 100. A positive one shrinks the longer side towards the
        // shorter: 40 x 100 at 0.5 becomes 40 x 70, and at 1 a square.
        std::unique_ptr<XImage> distort (std::unique_ptr<XImage> copy, float distortion)
        {
            if (distortion == 0.0f || copy == nullptr)
                return copy;

            const int u = copy->getWidth(), v = copy->getHeight();
            int newW = u, newH = v;
            if (distortion < 0.0f)
                newW = juce::jmax ((int) std::floor (0.1 * u), (int) std::floor ((1.0 + distortion) * u));
            else if (v < u)
                newW = (int) std::floor (u - (u - v) * (double) distortion);
            else
                newH = (int) std::floor (v - (v - u) * (double) distortion);

            // Rounding down can give 0, as for a tenth of a 5 pixel width, so each side is held at
            // 1 or more.
            return copy->createCopy (juce::jmax (1, newW), juce::jmax (1, newH), juce::Graphics::mediumResamplingQuality, nullptr);
        }

        void appendCopy (const XImage& tip, int w, int h, float distortion, std::vector<std::unique_ptr<XImage>>& results)
        {
            auto copy = tip.createCopy (w, h, juce::Graphics::mediumResamplingQuality, nullptr);
            copy = distort (std::move (copy), distortion);
            // A failed copy is left out, so the results hold no null entries.
            if (copy != nullptr)
                results.push_back (std::move (copy));
        }

        // Both loaders walk the names alike; they differ in how the requested size is read.
        template <typename SizeRule>
        void loadTips (const juce::StringArray& names, std::vector<std::unique_ptr<XImage>>& results,
                       float distortion, RenderContext* context, SizeRule sizeFor)
        {
            auto& cache = *BrushCache::getInstance();
            for (auto& name : names)
            {
                if (RenderContext::isCancelled (context))
                    return;
                if (isDemoPicture (name))
                    continue;

                BrushCache::Outcome outcome;
                const auto* tip = cache.obtainTip (name, outcome);
                // Copies appended for earlier names stay in the results.
                if (outcome == BrushCache::Outcome::notFound)
                    return;
                if (tip == nullptr)
                    continue;

                // Cached tips are never removed or replaced, so the pointer stays good without the lock.
                int w = tip->getWidth(), h = tip->getHeight();
                // The rule receives the tip's own size and overwrites it with the wanted one;
                // leaving both values alone keeps the full size.
                sizeFor (w, h);
                appendCopy (*tip, w, h, distortion, results);
            }
        }
    }

    //==============================================================================
    BrushCache::~BrushCache() = default;

    const XImage* BrushCache::getImage (const juce::String& name) const
    {
        auto it = images.find (name.toStdString());
        return it != images.end() ? it->second.get() : nullptr;
    }

    void BrushCache::putImage (const juce::String& name, std::unique_ptr<XImage> image)
    {
        images[name.toStdString()] = std::move (image);
    }

    juce::StringArray BrushCache::listTips (const juce::String& prefix)
    {
        if (auto* lister = TipListing::get(); lister != nullptr && *lister)
            return (*lister) (prefix);

        juce::StringArray names;
        // A bare "brush_" comes from an empty family name and would match the tips of every
        // family, so it gives an empty list here. An installed listing receives it unfiltered.
        if (prefix.isNotEmpty() && prefix != "brush_")
            listEmbeddedResources (prefix, names);
        return names;
    }

    std::unique_ptr<XImage> BrushCache::makeUpright (std::unique_ptr<XImage> tip)
    {
        if (tip == nullptr || tip->getWidth() <= tip->getHeight())
            return tip;

        const int w = tip->getWidth(), h = tip->getHeight();
        auto turned = std::make_unique<XImage> (h, w, true);
        // The top row becomes the right column: in a 3 x 2 tip, pixel (0, 0) goes to (1, 0) and
        // pixel (2, 0) to (1, 2).
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                turned->setPixelWord (h - 1 - y, x, premultiplyARGB (tip->getPixelAt (x, y).getARGB()));
        return turned;
    }

    std::unique_ptr<XImage> BrushCache::loadTip (const juce::String& name, Outcome& outcome)
    {
        auto* finder = FileFinder::getInstance();
        // The user's own tips live in the Brushes folder: it is searched first.
        const auto found = finder != nullptr ? finder->findFileInFolders (name, getBrushesFolder().getFullPathName(), {}, nullptr, false, {})
                                             : FoundFile (name);
        if (found.isMissing())
        {
            writeToLog ("Brush tip not found: " + name);
            outcome = Outcome::notFound;
            return nullptr;
        }

        std::unique_ptr<XImage> tip;
        if (found.isFoundOnDisk())
        {
            loadImageFile (found.getFile().getFullPathName(), tip);
        }
        else if (auto stream = found.createInputStream())
        {
            const auto image = juce::ImageFileFormat::loadFrom (*stream);
            tip = convertToXImage (image);
        }

        // One check covers both sources: a file that gave no image and a resource whose stream
        // could not be opened.
        if (tip == nullptr)
        {
            writeToLog ("Brush tip cannot be decoded: " + name);
            outcome = Outcome::notDecodable;
            return nullptr;
        }

        outcome = Outcome::loaded;
        return makeUpright (std::move (tip));
    }

    // Must be called with the lock held and returns with it held. Returning does not mean the tip
    // is ready, so the caller has to look again.
    void BrushCache::waitForOtherLoader (std::unique_lock<std::mutex>& lk)
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
        {
            // The other loader may be waiting for this thread to answer a prompt.
            lk.unlock();
            // Messages dispatched here may themselves ask for a tip. The mutex is not recursive,
            // so holding it during the loop would deadlock this thread.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
            lk.lock();
        }
        else
        {
            // One condition serves all names, so a wake-up may concern another tip; the wait also
            // ends by itself after 9 ms.
            tipFinished.wait_for (lk, std::chrono::milliseconds (9));
        }
    }

    const XImage* BrushCache::obtainTip (const juce::String& name, Outcome& outcome)
    {
        const auto key = name.toStdString();
        std::unique_lock<std::mutex> lk (lock);

        // Leaves the loop when the tip is cached or nobody is loading it. If the other loader
        // failed, the name is in neither place, and this thread makes its own attempt.
        for (;;)
        {
            if (auto* tip = getImage (name))
            {
                outcome = Outcome::loaded;
                return tip;
            }
            if (loading.count (key) == 0)
                break;
            waitForOtherLoader (lk);
        }

        loading.insert (key);
        lk.unlock();

        std::unique_ptr<XImage> tip;
        try
        {
            tip = loadTip (name, outcome);
        }
        catch (...)
        {
            // The name must leave the set even when loading throws, otherwise every thread wanting
            // this tip would wait forever.
            lk.lock();
            loading.erase (key);
            tipFinished.notify_all();
            throw;
        }

        // Removing the name and storing the tip happen under one lock, so no waiter can see the
        // tip as neither loading nor cached and load it twice.
        lk.lock();
        loading.erase (key);
        if (tip != nullptr)
            putImage (name, std::move (tip));
        tipFinished.notify_all();
        // Null when loading failed; `outcome` then tells why.
        return getImage (name);
    }

    //==============================================================================
    void loadBrushTipsByName (const juce::StringArray& names, int width, int height,
                              std::vector<std::unique_ptr<XImage>>& results, bool keepAspect,
                              float distortion, RenderContext* context)
    {
        loadTips (names, results, distortion, context, [=] (int& w, int& h)
        {
            if (width == 0 && height == 0)
                return;   // the tip's own size

            int W = width, H = height;
            if (keepAspect)
            {
                // A given height wins and the width passed in is ignored: a 40 x 100 tip at height
                // 50 becomes 20 x 50. The 64-bit product keeps large sizes from overflowing.
                if (H > 0)
                    W = (int) ((juce::int64) H * w / juce::jmax (1, h));
                else
                    H = (int) ((juce::int64) W * h / juce::jmax (1, w));   // only the width given
            }
            // Without keepAspect a side left at 0 becomes 1 pixel, not the tip's own size.
            w = juce::jmax (1, W);
            h = juce::jmax (1, H);
        });
    }

    void loadBrushFamilyTips (const juce::String& family, int width, int height,
                              std::vector<std::unique_ptr<XImage>>& results, bool keepAspect,
                              juce::StringArray& resultNames, float distortion, RenderContext* context)
    {
        resultNames.clear();
        const auto names = BrushCache::listTips ("brush_" + family);
        // Filled before loading starts, so it also holds names that are skipped or never reached;
        // its indices need not match those of `results`.
        resultNames.addArray (names);

        loadTips (names, results, distortion, context, [=] (int& w, int& h)
        {
            // Both sides must be at least 1 even with keepAspect, where the width's value is
            // otherwise unused.
            if (width < 1 || height < 1)
                return;

            int W = width;
            if (keepAspect)
                W = (int) ((juce::int64) height * w / juce::jmax (1, h));
            w = juce::jmax (1, W);
            h = juce::jmax (1, height);
        });
    }

    void loadBrushTipImages (const juce::String& family, int width, int height,
                             std::vector<std::unique_ptr<XImage>>& results, bool keepAspect,
                             RenderContext* context)
    {
        juce::StringArray names;
        loadBrushFamilyTips (family, width, height, results, keepAspect, names, 0.0f, context);
    }
}
