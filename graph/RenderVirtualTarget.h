#pragma once

#include "graph/RenderCallbacks.h"
#include "foundation/XImage.h"
#include <memory>

namespace quill
{
    /** Render callbacks that assemble the delivered tiles into an image of their own; the base of
        the batch and export callbacks.

        Tile workers deliver tiles while the enqueuing or execution thread may restart the render;
        one lock makes them take turns. The image stays the target's until someone takes it out
        with takeImage (then it is theirs) or the target is destroyed.
    */
    class RenderVirtualTarget : public IRenderCallbacks
    {
    public:
        /** Starts with the given image (or none). */
        explicit RenderVirtualTarget (std::unique_ptr<XImage> image = {});
        ~RenderVirtualTarget() override;

        /** Clears the tile's rectangle (clipped to the image) and draws the tile there; nothing
            without an image, a tile image or a non-empty rectangle. */
        void tileRendered (const XImage* tileImage, juce::Rectangle<int> tileRect, OutputPin* targetPin) override;

        /** Keeps the image when it already has this size (and the pixels delivered so far), else
            replaces it by a cleared image of width x height. */
        void renderStarted (int width, int height, int reserved, OutputPin* targetPin) override;

        /** Replaces the image by a 320 x 320 warning image. */
        void renderReset() override;

        void progressChanged (double, OutputPin*, const juce::String&) override {}
        void renderFinished (bool, OutputPin*) override {}
        int getRenderMode() override                            { return 0; }
        void renderQueued() override {}
        void setRenderItem (IRenderItem*) override {}
        void clearRenderItem (IRenderItem*) override {}
        juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> getOwner() override { return {}; }
        juce::String getName() override                         { return {}; }

        /** Takes the image out of the target; the caller owns it and the target has none. */
        std::unique_ptr<XImage> takeImage();

        /** A copy of the current image, or null. */
        std::unique_ptr<XImage> copyImage() const;

        /** True while the target holds an image. */
        bool hasImage() const;

        /** The size of the current image (0 x 0 without one). */
        juce::Rectangle<int> getImageBounds() const;

    protected:
        /** The lock over the image; derived callbacks may guard their own state with it. */
        juce::CriticalSection& getImageLock() const noexcept   { return imageLock; }

    private:
        mutable juce::CriticalSection imageLock;
        std::unique_ptr<XImage> image;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenderVirtualTarget)
    };
}
