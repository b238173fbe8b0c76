#pragma once

#include "kernels/BrushStrokeKernels.h"
#include "foundation/RenderContext.h"
#include <mutex>

namespace quill
{
    /** A filter's brush tips: loaded once for a family and size, then handed to every tile as an
        immutable counted list, so a reload for other settings never frees tips a tile still
        stamps from. The size is part of the key: tips loaded small for a preview are not reused,
        upscaled, at full size. A family that finds no tips falls back to "Chalk_01". */
    class BrushTipSnapshot
    {
    public:
        /** Whether a family name is a plain name (letters, digits, "_", "-", " "): any other
            name (a path, "..") finds no tips. */
        static bool isPlainFamilyName (const juce::String& family);

        /** The tips for the family at that size (see loadBrushTipImages); an empty list when
            neither the family nor the fallback has any; null when cancelled while loading. */
        SharedBrushTips get (const juce::String& family, int width, int height, bool keepAspect, RenderContext* context);

        /** Forgets the loaded list (a changed family or size); tiles keep theirs. */
        void drop();

        /** How often tips were loaded (for tests). */
        int getLoads() const noexcept     { return loads; }

    private:
        std::mutex lock;
        juce::String loadedFamily;
        int loadedWidth = 0, loadedHeight = 0;
        bool loadedAspect = false;
        SharedBrushTips tips;
        int loads = 0;
    };
}
