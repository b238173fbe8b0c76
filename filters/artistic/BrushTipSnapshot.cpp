/*
 * Loads a filter's brush tips on first use and hands the same list to later callers until the
 * family, size or aspect setting changes. The lock is held through the load, so tiles that arrive
 * together wait rather than load the same tips twice.
 */
#include "filters/artistic/BrushTipSnapshot.h"
#include "foundation/BrushCache.h"

namespace quill
{
    bool BrushTipSnapshot::isPlainFamilyName (const juce::String& family)
    {
        return family.isNotEmpty() && family.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_- ");
    }

    SharedBrushTips BrushTipSnapshot::get (const juce::String& family, int width, int height, bool keepAspect, RenderContext* context)
    {
        const std::lock_guard<std::mutex> sl (lock);
        if (tips != nullptr && loadedFamily == family && loadedWidth == width && loadedHeight == height && loadedAspect == keepAspect)
            return tips;

        auto loaded = std::make_shared<BrushTips>();
        if (isPlainFamilyName (family))
            loadBrushTipImages (family, width, height, *loaded, keepAspect, context);
        if (RenderContext::isCancelled (context))
            return nullptr;
        if (loaded->empty())
            loadBrushTipImages ("Chalk_01", width, height, *loaded, keepAspect, context);
        if (RenderContext::isCancelled (context))
            return nullptr;

        // Reached only by a finished load: a cancelled one leaves the earlier list and its key in
        // place. The key holds the requested family even when the fallback filled the list, so a
        // missing family is not looked up again for every tile.
        ++loads;
        tips = std::move (loaded);
        loadedFamily = family;
        loadedWidth = width;
        loadedHeight = height;
        loadedAspect = keepAspect;
        return tips;
    }

    void BrushTipSnapshot::drop()
    {
        const std::lock_guard<std::mutex> sl (lock);
        tips.reset();
    }
}
