#pragma once

#include "base/QuillJuce.h"
#include <memory>

namespace quill
{
    class BitmapEditorToolFactory;
    class IMyPaintSurface;
    class MacroPlayingToolContext;
    class RenderContext;

    /** The state of one replay: where positions go (scale, offset), what paints (the MyPaint
        surface, the tool context and registry) and the render context that may cancel it. */
    class MacroProcessingContext
    {
    public:
        MacroProcessingContext();
        ~MacroProcessingContext();

        /** Below 0.001, not finite or not positive: 1. */
        void setScale (float newScale) noexcept;

        /** Recorded picture to target: times the scale, minus the offset's origin. */
        float mapX (float x) const noexcept  { return x * scale - (offset != nullptr ? (float) offset->getX() : 0.0f); }
        float mapY (float y) const noexcept  { return y * scale - (offset != nullptr ? (float) offset->getY() : 0.0f); }

        int processedSegments = 0;
        int totalItems = 0;
        const juce::Rectangle<int>* offset = nullptr;
        std::unique_ptr<IMyPaintSurface> surface;
        float targetWidth = 0.0f, targetHeight = 0.0f;
        float scale = 1.0f;
        std::unique_ptr<MacroPlayingToolContext> toolContext;
        BitmapEditorToolFactory* toolFactory = nullptr;
        RenderContext* renderContext = nullptr;

    private:
        JUCE_DECLARE_NON_COPYABLE (MacroProcessingContext)
    };
}
