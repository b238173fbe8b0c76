#pragma once

#include "base/ServiceSlot.h"
#include "model/filter/IRenderTargetContext.h"
#include "base/QuillJuce.h"
#include <memory>

namespace quill
{
    /** The current project's canvas as the render targets see it. The document model installs
        it; with none installed (no project) the scaled size is 0 x 0 and the preview scale 1. */
    class IRenderCanvasInfo
    {
    public:
        virtual ~IRenderCanvasInfo() = default;

        /** The canvas size times the preview scale. */
        virtual float getScaledWidth() = 0;
        virtual float getScaledHeight() = 0;

        /** The preview scale (1 when forced to 1:1 or unset). */
        virtual float getPreviewScale() = 0;
    };

    /** The installed canvas information. */
    struct RenderCanvasInfo : ServiceSlot<RenderCanvasInfo, IRenderCanvasInfo> {};

    //==============================================================================
    /** The current project's preview: its scaled canvas size and its preview scale. */
    class DefaultRenderTargetContext : public IRenderTargetContext
    {
    public:
        DefaultRenderTargetContext() = default;

        /** A new default context, owned by the caller. */
        static std::unique_ptr<DefaultRenderTargetContext> create();

        /** The scaled canvas width and height, each truncated. */
        void getTargetSize (int& width, int& height) override;

        /** The preview scale. */
        float getScale() override;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DefaultRenderTargetContext)
    };

    //==============================================================================
    /** A target of a fixed size and scale: exports, publishing, plug-in mode and thumbnails. */
    class RenderTargetContextFixedImpl : public IRenderTargetContext
    {
    public:
        RenderTargetContextFixedImpl (int width, int height, float scale) noexcept
            : targetWidth (width), targetHeight (height), targetScale (scale) {}

        void getTargetSize (int& width, int& height) override  { width = targetWidth; height = targetHeight; }
        float getScale() override                               { return targetScale; }

    private:
        const int targetWidth, targetHeight;
        const float targetScale;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenderTargetContextFixedImpl)
    };

    //==============================================================================
    /** The rectangle of the canvas that a render is to compute. */
    class IRenderRectProvider
    {
    public:
        virtual ~IRenderRectProvider() = default;

        /** Fills and returns the rectangle. */
        virtual juce::Rectangle<int>& getRenderRect (juce::Rectangle<int>& rect) = 0;
    };

    /** What a viewport offers to ViewportRenderRectProvider: the rectangle it currently shows. */
    class IRenderRectSource
    {
    public:
        virtual ~IRenderRectSource() = default;
        virtual juce::Rectangle<int> getCurrentRenderRectangle() = 0;
    };

    /** The viewport's current render rectangle. The viewport is not owned. */
    class ViewportRenderRectProvider : public IRenderRectProvider
    {
    public:
        explicit ViewportRenderRectProvider (IRenderRectSource* viewport) noexcept : source (viewport) {}

        /** (0, 0, 0, 0), then the viewport's rectangle when there is a viewport. */
        juce::Rectangle<int>& getRenderRect (juce::Rectangle<int>& rect) override;

    private:
        IRenderRectSource* source;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ViewportRenderRectProvider)
    };
}
