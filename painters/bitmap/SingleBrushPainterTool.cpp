/*
 * Supplies the single tip image that the bitmap brush base class paints with. Live painting goes
 * through prepareTips, which reloads, resizes and measures the tip only when the name, size or
 * roundness in the parameters has changed. Replays go through prepareReplay and then replayTip.
 * Both paths share tipImage, data.brushName and data.tips, so each keeps the three in step.
 */
#include "painters/bitmap/BitmapBrushPainters.h"
#include "foundation/FileFinder.h"
#include "foundation/FolderHelpers.h"
#include "foundation/ImageFile.h"

namespace quill
{
    //==============================================================================
    SingleBrushPainterTool::SingleBrushPainterTool() : BitmapBrushPainterTool (2, "Single Brush Painter") {}

    // The new image is built in a local and moved into tipImage only once it has pixels, so a
    // failed load leaves the previous tip in place.
    bool SingleBrushPainterTool::loadTip (const juce::String& tipName, bool inBrushesFolder)
    {
        auto* finder = FileFinder::getInstance();
        if (finder == nullptr || tipName.isEmpty())
            return false;
        const auto found = inBrushesFolder ? finder->findFileIn (tipName, getBrushesFolder().getFullPathName())
                                           : finder->findFileInFolders (tipName, getBrushesFolder().getFullPathName(), {}, nullptr, false, {});
        if (found.isMissing())
            return false;
        std::unique_ptr<XImage> tip;
        if (found.isFoundOnDisk())
            loadImageFile (found.getFile().getFullPathName(), tip);
        else if (auto stream = found.createInputStream())
            tip = convertToXImage (juce::ImageFileFormat::loadFrom (*stream));
        if (tip == nullptr || ! tip->hasData())
            return false;
        tipImage = std::move (tip);
        return true;
    }

    void SingleBrushPainterTool::prepareTips (bool)
    {
        const auto wanted = params.getString ("bitmapBrushName", {});
        bool reloaded = false;
        // The name is stored only after a successful load. A failed one leaves the old tip in use
        // and is tried again at the next call.
        if (wanted != data.brushName && loadTip (wanted, false))
        {
            data.brushName = wanted;
            reloaded = true;
        }
        if (tipImage == nullptr)
        {
            data.tips.clear();
            return;
        }

        const float S = params.getFloat ("brushSize", 0.0f), R = params.getFloat ("roundness", 0.0f);
        const bool resized = reloaded || S != data.brushSize || R != data.roundness;
        if (data.tips.empty())
            data.tips.emplace_back();
        auto& tip = data.tips.front();
        if (resized)
        {
            const float W = (float) tipImage->getWidth(), H = (float) tipImage->getHeight();
            // The longer side becomes the brush size and the proportions stay: a 200 x 100 tip at
            // size 50 gives scale 0.25, so 50 x 25.
            const float scale = S / juce::jmax (W, H);
            float w = scale * W, h = scale * H;
            if (R > 0)
            {
                // Positive roundness pulls the longer side towards the shorter: 40 x 20 at 0.5
                // becomes 30 x 20, and 1 makes it square.
                if (w > h) w -= (w - h) * R;
                else       h -= (h - w) * R;
            }
            else
            {
                // Zero or negative roundness narrows the width alone, down to a tenth at the
                // least: width 50 gives 25 at -0.5, and 5 at -1, where the second term is 0. The
                // result is cut to whole pixels.
                w = juce::jmax (std::trunc (0.1f * w), std::trunc ((1 + R) * w));
            }
            tip.width = w;
            tip.height = h;
            data.brushSize = S;
            data.roundness = R;
        }
        if (reloaded || tip.source == nullptr)
        {
            // The tip gets its own copy of the image, and the results derived from the old source
            // are dropped so that they are not used with the new one.
            tip.source = XImage::copy (tipImage.get(), nullptr);
            tip.scaled = nullptr;
            tip.dab = nullptr;
        }
        if (resized)
        {
            // The visible part of the tip at its unjittered size, in tip pixels.
            data.sizeScale = 1.0f;
            if (colourAndScaleTip (tip, juce::Colours::black, (int) tip.width, (int) tip.height))
            {
                const auto vis = getVisibleBounds (*tip.dab).toFloat();
                // The dab has whole-pixel dimensions while the tip size may be fractional; these
                // factors bring the visible bounds back to the tip's size.
                const float kx = tip.width / (float) tip.dab->getWidth(), ky = tip.height / (float) tip.dab->getHeight();
                tip.content = { vis.getX() * kx, vis.getY() * ky, vis.getWidth() * kx, vis.getHeight() * ky };
            }
        }
    }

    float SingleBrushPainterTool::sizeBase() const
    {
        return data.tips.empty() ? 0.0f : data.tips.front().width;
    }

    bool SingleBrushPainterTool::prepareReplay (const StrokeState&)
    {
        const auto wanted = params.getString ("bitmapBrushName", {});
        if (wanted != replayName || tipImage == nullptr)
        {
            replayName = wanted;
            tipImage = nullptr;
            // The live name is cleared along with the image, so that after a failed load
            // prepareTips does not take the old name as still loaded.
            data.brushName = {};
            if (! loadTip (wanted, false))
            {
                data.tips.clear();
                return false;
            }
            data.brushName = wanted;
            data.tips.clear();
            data.tips.emplace_back();
            data.tips.front().source = XImage::copy (tipImage.get(), nullptr);
        }
        return ! data.tips.empty();
    }

    BitmapBrushPainterTool::Tip* SingleBrushPainterTool::replayTip (const StrokeState&)
    {
        return data.tips.empty() ? nullptr : &data.tips.front();
    }
}
