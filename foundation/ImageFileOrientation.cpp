/*
 * Turns the pixels of an image so that it can be shown without its orientation value. Mirroring
 * and flipping work inside the existing image, while turns build a new one that replaces it. The
 * two orientations that need both mirror first and then turn; the order matters, since swapping
 * the steps would give the other one's result.
 */
#include "foundation/ImageFileOrientation.h"
#include "base/ResultCodes.h"
#include <algorithm>
#include <cstring>

namespace quill
{
    namespace
    {
        void mirrorInPlace (XImage& image)
        {
            for (int y = 0; y < image.getHeight(); ++y)
            {
                auto* row = image.getLine (y);
                std::reverse (row, row + image.getWidth());
            }
        }

        void flipInPlace (XImage& image)
        {
            const int h = image.getHeight();
            const size_t rowBytes = (size_t) image.getWidth() * 4;
            juce::HeapBlock<juce::uint8> scratch (rowBytes);
            // Swaps rows from the outside in; with an odd height the middle row stays, so 5 rows
            // swap 0 with 4 and 1 with 3.
            for (int y = 0; y < h / 2; ++y)
            {
                auto* a = image.getLine (y);
                auto* b = image.getLine (h - 1 - y);
                std::memcpy (scratch.get(), a, rowBytes);
                std::memcpy (a, b, rowBytes);
                std::memcpy (b, scratch.get(), rowBytes);
            }
        }

        // Quarter turns clockwise: 1 takes (x, y) of a W x H image to (H - 1 - y, x).
        std::unique_ptr<XImage> turned (const XImage& src, int quarterTurns)
        {
            // An odd number of turns exchanges the sides: a 3 x 2 image becomes 2 x 3, and one
            // turn takes its pixel (0, 0) to (1, 0).
            const int w = src.getWidth(), h = src.getHeight();
            const bool swaps = (quarterTurns & 1) != 0;
            auto dst = std::make_unique<XImage> (swaps ? h : w, swaps ? w : h, false);

            for (int y = 0; y < h; ++y)
            {
                const auto* row = src.getLine (y);
                for (int x = 0; x < w; ++x)
                {
                    switch (quarterTurns)
                    {
                        case 1:  dst->getLine (x)[h - 1 - y] = row[x]; break;
                        case 2:  dst->getLine (h - 1 - y)[w - 1 - x] = row[x]; break;
                        // Three quarter turns: (x, y) goes to (y, W - 1 - x).
                        default: dst->getLine (w - 1 - x)[y] = row[x]; break;
                    }
                }
            }
            return dst;
        }
    }

    int turnImageUpright (std::unique_ptr<XImage>& image, int orientation)
    {
        if (image == nullptr)
            return ResultCode::nullArgument;

        switch (orientation)
        {
            case 2: mirrorInPlace (*image); break;
            // The old image is released only by the assignment, after turned has read it.
            case 3: image = turned (*image, 2); break;
            case 4: flipInPlace (*image); break;
            // Together these take (x, y) to (y, x), a swap of rows and columns.
            case 5: mirrorInPlace (*image); image = turned (*image, 3); break;
            case 6: image = turned (*image, 1); break;
            case 7: mirrorInPlace (*image); image = turned (*image, 1); break;
            case 8: image = turned (*image, 3); break;
            default: break;
        }
        return 0;
    }
}
