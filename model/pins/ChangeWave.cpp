/*
 * Keeps, for each thread, what pins and filters have already done in the open wave, so that a
 * claim can refuse a repeat. The records last until the outermost instance is destroyed. Pointers
 * serve only as keys and are not dereferenced.
 */
#include "model/pins/ChangeWave.h"
#include <unordered_map>
#include <unordered_set>

namespace quill
{
    namespace
    {
        struct PinRecord
        {
            bool reset = false;
            bool whole = false;
            std::optional<juce::Rectangle<int>> wholeArea;
            juce::RectangleList<int> parts;
        };

        struct WaveState
        {
            int depth = 0;
            std::unordered_set<const void*> activated;
            std::unordered_map<const void*, PinRecord> pins;
        };

        thread_local WaveState wave;
    }

    ChangeWave::ChangeWave()
    {
        ++wave.depth;
    }

    ChangeWave::~ChangeWave()
    {
        if (--wave.depth == 0)
        {
            wave.activated.clear();
            wave.pins.clear();
        }
    }

    bool ChangeWave::claimActivation (const void* filter)
    {
        if (wave.depth == 0)
            return true;

        return wave.activated.insert (filter).second;
    }

    bool ChangeWave::claimWholeInvalidation (const void* pin, const std::optional<juce::Rectangle<int>>& area)
    {
        if (wave.depth == 0)
            return true;

        auto& record = wave.pins[pin];

        // Only an identical area is a repeat: none, then 100 x 50, then 100 x 50 again answers
        // true, true, false.
        if (record.whole && record.wholeArea == area)
            return false;

        record = {};
        record.whole = true;
        record.wholeArea = area;
        return true;
    }

    bool ChangeWave::claimPartInvalidation (const void* pin, juce::Rectangle<int> part)
    {
        if (wave.depth == 0)
            return true;

        auto& record = wave.pins[pin];

        // Earlier parts count jointly: with x 0 to 50 and 50 to 100 recorded, 25 to 75 of the same
        // rows is refused.
        if (record.whole || record.parts.containsRectangle (part))
            return false;

        record.reset = false;
        record.parts.add (part);
        return true;
    }

    bool ChangeWave::claimReset (const void* pin)
    {
        if (wave.depth == 0)
            return true;

        auto& record = wave.pins[pin];

        if (record.reset)
            return false;

        // Dropping the whole and part records lets an invalidation that follows the reset through
        // again.
        record = {};
        record.reset = true;
        return true;
    }

    void ChangeWave::forget (const void* pin)
    {
        if (wave.depth != 0)
            wave.pins.erase (pin);
    }
}
