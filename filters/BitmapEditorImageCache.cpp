/*
 * Gives the cache item exactly the image's size before copying the pixels, replacing an item of
 * another size and creating a missing one.
 */
#include "filters/BitmapEditorImageCache.h"
#include "imagecache/ImageCacheManager.h"

namespace quill
{
    void storeImageInCache (int cacheItemId, const XImage& image)
    {
        auto& cache = *ImageCacheManager::getInstance();
        int w = 0, h = 0;

        if (cache.containsItem (cacheItemId) && cache.getItemSize (cacheItemId, w, h)
            && (w != image.getWidth() || h != image.getHeight()))
            cache.removeItem (cacheItemId);

        // Also true right after the removal above, so a resized image gets a new item under the
        // same id.
        if (! cache.containsItem (cacheItemId))
            cache.createItem (cacheItemId, image.getWidth(), image.getHeight());

        cache.storeImageArea (cacheItemId, &image, 0, 0, 0, 0, image.getWidth(), image.getHeight());
    }
}
