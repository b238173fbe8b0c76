/*
 * Gives a bitmap brush a family of tip images in place of a single one. prepareTips compares the
 * parameters with what is loaded and has loadFamily fill data.tips, from which chooseTip draws an
 * index at random. For replay, prepareReplay brings in the recorded members and replayTip hands
 * out copies at the members' own size. Recorded strokes refer to a tip by its index, so data.tips
 * has to keep the order of activeMembers. While a size key is held, reloading waits for
 * keyReleased.
 */
#include "painters/bitmap/BitmapBrushPainters.h"
#include "foundation/BrushCache.h"
#include "ui/editor/ToolContext.h"
#include "core/Log.h"

namespace quill
{
    namespace
    {
        const juce::String paintTools ("Paint Tools");
    }

    //==============================================================================
    MultiBrushPainterTool::MultiBrushPainterTool() : BitmapBrushPainterTool (4, "Multi Brush Painter") {}

    // Recorded members replace the cache listing, so that a replayed index means the member it
    // meant when recorded. Clearing replayTips together with data.tips keeps the two index for
    // index.
    void MultiBrushPainterTool::loadFamily (const juce::StringArray* recordedMembers)
    {
        data.tips.clear();
        replayTips.clear();
        loaded = true;
        ++loadCount;
        const float S = params.getFloat ("brushSize", 0.0f), R = params.getFloat ("roundness", 0.0f);
        data.brushSize = S;
        data.roundness = R;

        if (recordedMembers != nullptr)
            activeMembers = *recordedMembers;
        else
            activeMembers = BrushCache::listTips ("brush_" + familyName);

        if (activeMembers.size() > maxMembers)
            writeToLog ("MultiBrushPainterTool: family " + familyName + " has " + juce::String (activeMembers.size())
                        + " members; the first " + juce::String (maxMembers) + " are painted");

        // Member by member, so that a member that cannot be loaded keeps its place (and its
        // index in recorded strokes) without an image.
        for (int i = 0; i < juce::jmin (activeMembers.size(), maxMembers); ++i)
        {
            Tip tip;
            tip.name = activeMembers[i];
            std::vector<std::unique_ptr<XImage>> sized, original;
            loadBrushTipsByName (juce::StringArray (tip.name), juce::roundToInt (S), juce::roundToInt (S), sized, true, R, nullptr);
            loadBrushTipsByName (juce::StringArray (tip.name), 0, 0, original, true, R, nullptr);
            // Both versions must load or the tip stays without either: painting resamples from the
            // sized one, replay copies the original.
            if (! sized.empty() && ! original.empty())
            {
                tip.source = std::move (sized.front());
                tip.original = std::move (original.front());
            }
            if (tip.source != nullptr)
            {
                tip.width = (float) tip.source->getWidth();
                tip.height = (float) tip.source->getHeight();
                if (colourAndScaleTip (tip, juce::Colours::black, tip.source->getWidth(), tip.source->getHeight()))
                {
                    const auto vis = getVisibleBounds (*tip.dab).toFloat();
                    // The visible bounds are measured on the dab and scaled back to the source's
                    // units: with a source 40 wide and a dab 20 wide, kx is 2 and a visible left
                    // edge at 5 becomes 10.
                    const float kx = tip.width / (float) tip.dab->getWidth(), ky = tip.height / (float) tip.dab->getHeight();
                    tip.content = { vis.getX() * kx, vis.getY() * ky, vis.getWidth() * kx, vis.getHeight() * ky };
                }
            }
            data.tips.push_back (std::move (tip));
        }
        // The inner jmax gives an empty family index 0 instead of an upper limit of -1.
        data.current = juce::jlimit (0, juce::jmax (0, (int) data.tips.size() - 1), data.current);
    }

    void MultiBrushPainterTool::prepareTips (bool atStrokeStart)
    {
        if (sizeKeyHeld)
            return;
        const float S = params.getFloat ("brushSize", 0.0f);
        // A size below one, or a missing one, leaves the loaded tips as they are.
        if (S < 1.0f)
            return;
        const auto wanted = params.getString ("brushName", {});
        if (wanted.isNotEmpty() && wanted != familyName)
        {
            familyName = wanted;
            release();
        }
        // The tips are prepared for one size and roundness, so a change of either discards them;
        // with nothing changed the loaded family is reused.
        if (S != data.brushSize || params.getFloat ("roundness", 0.0f) != data.roundness)
            release();
        if (! loaded)
            loadFamily (nullptr);
        juce::ignoreUnused (atStrokeStart);
    }

    // With four members a draw of 0.6 gives 2.4, cut to index 2; the limit catches a draw that
    // would reach n. A member without an image can be drawn too: it is logged and stays current.
    void MultiBrushPainterTool::chooseTip()
    {
        const int n = (int) data.tips.size();
        if (n == 0)
            return;
        // Every member gets an equal share of the draws (rounding r x n gave the end members half).
        data.current = juce::jlimit (0, n - 1, (int) (random() * (float) n));
        if (data.tips[(size_t) data.current].source == nullptr)
            writeToLog ("Illegal brush family member detected [" + familyName + "][" + juce::String (data.current) + "]");
    }

    float MultiBrushPainterTool::sizeBase() const
    {
        const auto* tip = currentTip();
        return tip != nullptr ? tip->content.getWidth() : 0.0f;
    }

    void MultiBrushPainterTool::setBrushSize (float size)
    {
        if (context != nullptr)
            context->setBrushSizeInFinalImage (size, 0);
        params.setFloat ("brushSizeInFinalImageSys", size);
        if (context != nullptr)
            context->getUserParameters (paintTools, params);
        // Each step of a held size key would otherwise reload the whole family, so until the
        // release just the cursor follows the size.
        if (! sizeKeyHeld)
            settingsChanged (0, nullptr);
        else
            rebuildCursor();
    }

    bool MultiBrushPainterTool::keyPressed (const juce::KeyPress& key)
    {
        const auto c = juce::CharacterFunctions::toLowerCase (key.getTextCharacter());
        const auto mods = key.getModifiers();
        // Set before the base class handles the key, so a size change made there already finds the
        // flag up.
        if ((c == 'd' || c == 'f') && ! (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown()))
            sizeKeyHeld = true;
        return BitmapBrushPainterTool::keyPressed (key);
    }

    bool MultiBrushPainterTool::keyReleased (const juce::KeyPress& key)
    {
        const auto c = juce::CharacterFunctions::toLowerCase (key.getTextCharacter());
        // Modifiers are not checked here: a hold that began with a plain key also ends if Shift
        // went down meanwhile.
        if ((c == 'd' || c == 'f') && sizeKeyHeld)
        {
            sizeKeyHeld = false;
            settingsChanged (0, nullptr);
            return true;
        }
        return false;
    }

    bool MultiBrushPainterTool::prepareReplay (const StrokeState& state)
    {
        const auto wanted = params.getString ("brushFamilyName", familyName);
        const bool membersDiffer = state.activeBrushes != nullptr && *state.activeBrushes != activeMembers;
        if (! loaded || membersDiffer || wanted != familyName)
        {
            familyName = wanted;
            release();
            // An empty recorded list counts as none, and the family is then listed from the cache.
            loadFamily (state.activeBrushes != nullptr && ! state.activeBrushes->isEmpty() ? state.activeBrushes : nullptr);
        }
        return ! data.tips.empty();
    }

    BitmapBrushPainterTool::Tip* MultiBrushPainterTool::replayTip (const StrokeState& state)
    {
        // A recorded member beyond the family as it is now is skipped.
        if (state.brushIndex < 0 || state.brushIndex >= (int) data.tips.size())
            return nullptr;
        if (replayTips.size() != data.tips.size())
            replayTips.resize (data.tips.size());
        // The copy is made on a member's first use and kept for later samples, leaving the
        // original in data.tips untouched. The returned pointer is into replayTips and goes stale
        // when loadFamily clears it.
        auto& tip = replayTips[(size_t) state.brushIndex];
        if (tip.source == nullptr)
        {
            if (data.tips[(size_t) state.brushIndex].original == nullptr)
                return nullptr;
            tip.source = XImage::copy (data.tips[(size_t) state.brushIndex].original.get(), nullptr);
        }
        return &tip;
    }
}
