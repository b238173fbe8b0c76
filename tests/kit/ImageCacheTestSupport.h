#pragma once

#include "imagecache/ImageCacheManager.h"
#include "foundation/XImage.h"
#include "foundation/ImageCacheException.h"
#include "foundation/RenderContext.h"
#include "tests/kit/TestSupport.h"
#include "tests/kit/LogCapture.h"
#include <gtest/gtest.h>

namespace quill::test
{
    /** A pixel word that says which image it came from and where: the tag in the top byte,
        x and y below it. */
    inline juce::uint32 patternWord (int tag, int x, int y)
    {
        return ((juce::uint32) tag << 24) | ((juce::uint32) (x & 0xfff) << 12) | (juce::uint32) (y & 0xfff);
    }

    inline std::unique_ptr<XImage> makePattern (int w, int h, int tag)
    {
        auto img = std::make_unique<XImage> (w, h, false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img->setPixelWord (x, y, patternWord (tag, x, y));
        return img;
    }

    /** A cache of its own in a fresh user data folder, with the hooks put back afterwards. */
    class ImageCacheTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            userData = makeTempFolder ("cache");
            warningHandler.emplace ([this] (const juce::String& t) { warnings.add (t); });
            cancelHandler.emplace ([this] { ++cancelRequests; });
            CacheMemoryHooks::setRetryDelayMsForTesting (0);
            cache = std::make_unique<ImageCacheManager> (userData);
        }

        void TearDown() override
        {
            PixelMemory::setAllocatorForTesting (nullptr);
            cache.reset();
            cancelHandler.reset();
            warningHandler.reset();
            CacheMemoryHooks::setRetryDelayMsForTesting (100);
        }

        std::optional<ImageCacheManager::WarningHandler::Scoped> warningHandler;
        std::optional<ImageCacheManager::RenderCancelHandler::Scoped> cancelHandler;

        /** Creates an item and stores a whole pattern into it. */
        void fillItem (int id, int w, int h, int tag)
        {
            cache->createItem (id, w, h);
            auto img = makePattern (w, h, tag);
            ASSERT_TRUE (cache->storeImageArea (id, img.get(), 0, 0, 0, 0, w, h));
        }

        /** Every pixel of the whole item, through a whole-image read. */
        std::vector<juce::uint32> readAll (int id)
        {
            auto img = cache->getImageCopy (id);
            std::vector<juce::uint32> words;
            if (img != nullptr)
                for (int y = 0; y < img->getHeight(); ++y)
                    for (int x = 0; x < img->getWidth(); ++x)
                        words.push_back (img->getPixelWord (x, y));
            return words;
        }

        juce::File userData;
        std::unique_ptr<ImageCacheManager> cache;
        juce::StringArray warnings;
        int cancelRequests = 0;
    };
}
