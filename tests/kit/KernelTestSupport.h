#pragma once

#include "foundation/XImage.h"
#include "foundation/Premultiply.h"
#include "foundation/RenderContext.h"
#include "tests/kit/RenderTargets.h"
#include "tests/kit/TestImages.h"
#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace quill::test
{
    /** A valid premultiplied word from any 32 random bits. */
    inline uint32_t premultipliedFrom (uint32_t bits) noexcept
    {
        return premultiplyARGB (bits);
    }

    /** An image of random valid premultiplied pixels; `alphaMode` 0 random alpha, 1 opaque,
        2 a mix of opaque, transparent and partial pixels. */
    inline std::unique_ptr<XImage> makeRandomImage (int w, int h, uint32_t seed, int alphaMode = 0)
    {
        auto image = std::make_unique<XImage> (w, h, true);
        std::mt19937 random (seed);

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                uint32_t bits = random();
                if (alphaMode == 1)
                    bits |= 0xff000000u;
                else if (alphaMode == 2)
                {
                    const auto pick = random() % 4;
                    bits = pick == 0 ? (bits & 0x00ffffffu) : (pick == 1 ? bits | 0xff000000u : bits);
                }
                image->setPixelWord (x, y, premultipliedFrom (bits));
            }
        return image;
    }

    /** Runs a kernel on the whole image and, separately, tile by tile: each tile is cut out with
        a margin (clipped to the image), computed with a context whose area is the tile's widened
        rectangle, and its interior written into the result. The two results must agree. */
    template <typename Kernel>
    ::testing::AssertionResult tiledEqualsWhole (const XImage& source, int tileSize, int margin, Kernel&& kernel)
    {
        auto whole = copyOf (source);
        kernel (*whole, nullptr);

        XImage tiled (source.getWidth(), source.getHeight(), true);
        for (int ty = 0; ty < source.getHeight(); ty += tileSize)
            for (int tx = 0; tx < source.getWidth(); tx += tileSize)
            {
                const juce::Rectangle<int> tile (tx, ty, tileSize, tileSize);
                const auto widened = tile.expanded (margin).getIntersection (source.getBounds());
                auto piece = cropOf (source, widened);
                RenderContext context (nullptr, widened);
                kernel (*piece, &context);

                const auto inner = tile.getIntersection (source.getBounds());
                for (int y = inner.getY(); y < inner.getBottom(); ++y)
                    for (int x = inner.getX(); x < inner.getRight(); ++x)
                        tiled.setPixelWord (x, y, piece->getPixelWord (x - widened.getX(), y - widened.getY()));
            }

        return imagesEqual (*whole, tiled);
    }
}
