/*
 * Blends the layers of a file into one picture, either merged in place or as an overview where the
 * layers are stepped diagonally and framed. Both ways first get the common rectangle from
 * getBounds, return null if there is none, and move layer positions so that its corner becomes the
 * origin. A cancelled query ends the loop but still returns what has been blended so far.
 */
#include "psd/PSDLayerComposer.h"
#include "psd/PSDBlendModeTable.h"
#include "foundation/BlendModes.h"

namespace quill
{
    namespace
    {
        // The bounds and both blending loops use this same filter, so layers without area affect
        // neither size nor content.
        juce::Array<PSDLayer*> layersWithArea (const PSDFile& file)
        {
            juce::Array<PSDLayer*> all, result;
            file.collectLayers (all);

            for (auto* l : all)
                if (l->hasArea())
                    result.add (l);

            return result;
        }

        // A composed image's own size wins over the record's rectangle, so the bounds cover the
        // pixels that will really be blended.
        int imageWidth (const PSDLayer& l)   { return l.getImage() != nullptr ? l.getImage()->getWidth()  : l.getRight() - l.getLeft(); }
        int imageHeight (const PSDLayer& l)  { return l.getImage() != nullptr ? l.getImage()->getHeight() : l.getBottom() - l.getTop(); }

        bool stopped (IQueryCanContinue* query) { return query != nullptr && ! query->canContinue(); }

        juce::uint32 premultiplied (juce::uint32 colour, float alpha)
        {
            // Adding 127 rounds to nearest: alpha 0.2 gives a = 51, and a channel of 128 becomes
            // (6528 + 127) / 255 = 26. The top byte of the colour passed in is ignored.
            const auto a = (juce::uint32) juce::roundToInt (alpha * 255.0f);
            auto c = [&] (int shift) { return (((colour >> shift) & 0xff) * a + 127) / 255; };
            return (a << 24) | (c (16) << 16) | (c (8) << 8) | c (0);
        }
    }

    bool PSDLayerComposer::getBounds (const PSDFile& file, juce::Rectangle<int>& bounds)
    {
        auto layers = layersWithArea (file);

        if (layers.isEmpty())
            return false;

        // Starting from reversed extremes lets the first layer replace all four values. They are
        // 64-bit because left plus width can exceed an int.
        juce::int64 minLeft = std::numeric_limits<int>::max(), minTop = std::numeric_limits<int>::max();
        juce::int64 maxRight = std::numeric_limits<int>::min(), maxBottom = std::numeric_limits<int>::min();

        for (auto* l : layers)
        {
            minLeft = std::min<juce::int64> (minLeft, l->getLeft());
            minTop = std::min<juce::int64> (minTop, l->getTop());
            maxRight = std::max<juce::int64> (maxRight, (juce::int64) l->getLeft() + imageWidth (*l));
            maxBottom = std::max<juce::int64> (maxBottom, (juce::int64) l->getTop() + imageHeight (*l));
        }

        // Small layers far apart would ask for an absurd picture: no side beyond what a file may have.
        if (maxRight - minLeft > PSDFile::maxDimension || maxBottom - minTop > PSDFile::maxDimension)
            return false;

        bounds = { (int) minLeft, (int) minTop, (int) (maxRight - minLeft), (int) (maxBottom - minTop) };
        return ! bounds.isEmpty();
    }

    std::unique_ptr<XImage> PSDLayerComposer::computeMergedImage (const PSDFile& file, IQueryCanContinue* query)
    {
        juce::Rectangle<int> box;

        if (! getBounds (file, box))
            return nullptr;

        auto result = std::make_unique<XImage> (box.getWidth(), box.getHeight(), true);

        for (auto* l : layersWithArea (file))
        {
            // The caller gets a partial picture, so a non-null result does not prove that all
            // layers are in it.
            if (stopped (query))
                break;

            // Such a layer adds no pixels, though its rectangle has already counted towards the
            // bounds.
            if (l->getImage() == nullptr)
                continue;

            // Turns 0 to 255 into percent: 128 becomes about 50.2.
            const float percent = (float) l->getOpacity() * 100.0f / 255.0f;

            if (blendImages (result.get(), l->getImage(), l->getLeft() - box.getX(), l->getTop() - box.getY(),
                             PSDBlendModeTable::getModeForKey (l->getBlendModeKey()), percent) != 0)
                break;
        }

        return result;
    }

    // Draws a light fill with 2-pixel edges, light at the top and left, dark at the bottom and
    // right. The dark passes overwrite pixels and start at 1, so the outermost top row and left
    // column stay light; std::max keeps sides under 2 pixels in range.
    std::unique_ptr<XImage> PSDLayerComposer::makeFramePicture (int w, int h)
    {
        auto frame = std::make_unique<XImage> (w, h, true);
        const auto fill = premultiplied (lightFrameColour, 0.2f), edge = premultiplied (lightFrameColour, 0.7f);
        const auto dark = premultiplied (darkFrameColour, 0.5f);

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                frame->setPixelWord (x, y, (y < 2 || x < 2) ? edge : fill);

        for (int y = 1; y < h; ++y)
            for (int x = std::max (0, w - 2); x < w; ++x)
                frame->setPixelWord (x, y, dark);

        for (int y = std::max (0, h - 2); y < h; ++y)
            for (int x = 1; x < w; ++x)
                frame->setPixelWord (x, y, dark);

        return frame;
    }

    std::unique_ptr<XImage> PSDLayerComposer::computeOverview (const PSDFile& file, IQueryCanContinue* query)
    {
        juce::Rectangle<int> box;

        if (! getBounds (file, box))
            return nullptr;

        auto layers = layersWithArea (file);
        const int n = layers.size();
        const int W = box.getWidth(), H = box.getHeight();

        // Checked in 64 bits before the int sums below and before anything is allocated.
        if ((juce::int64) std::max (W, H) + 10 * (juce::int64) n + 20 > 2 * (juce::int64) PSDFile::maxDimension)
            return nullptr;
        auto frame = makeFramePicture (W, H);
        auto result = std::make_unique<XImage> (W + 10 * n + 20, H + 10 * n + 20, true);
        // The first layer gets the largest offset and each later one moves 10 pixels up and left.
        // For 3 layers the offsets are 40, 30 and 20; with W = 100 the result is 150 wide, so the
        // first frame ends at 140, inside it.
        int t = 10 * n + 10;

        for (auto* l : layers)
        {
            if (stopped (query))
                break;

            // The layer keeps its blend mode, but its opacity is left out: each is shown at 100
            // percent.
            if (l->getImage() != nullptr)
                blendImages (result.get(), l->getImage(), t + l->getLeft() - box.getX(), t + l->getTop() - box.getY(),
                             PSDBlendModeTable::getModeForKey (l->getBlendModeKey()), 100.0f);

            // Drawn over the layer's pixels, and also for layers without an image. The frame spans
            // the common rectangle, not the layer's own.
            blendImages (result.get(), frame.get(), t, t, blendNormal, 100.0f);
            t -= 10;
        }

        return result;
    }
}
