#pragma once

#include "brushes/engine/MyPaintInterfaces.h"
#include "kernels/DabKernels.h"
#include "painting/CloningSourceLocation.h"
#include <utility>

namespace quill
{
    /** The drawing surface MyPaint brushes paint on: dabs go straight into the premultiplied
        pixels of a canvas image, tile by tile (64 x 64), each dab's square is reported to a
        repaint listener, and in the cloning modes colours are sampled from a source image through
        the inverse of its location's transform. Message thread (or a replaying thread); no
        allocation per dab.
    */
    class MyPaintSurfaceImpl : public IMyPaintSurface
    {
    public:
        /** The colour modes of the "cloningMode" setting. */
        enum CloneMode { brushColour = 9, cloneAtStrokeStart = 10, cloneUnderPointer = 11 };

        static constexpr int tileSize = dabs::tileSize;

        MyPaintSurfaceImpl();
        ~MyPaintSurfaceImpl() override;

        /** The canvas (not owned) and who hears of dabs (may be null). */
        void attach (XImage* target, IRepaintListener* listener);
        /** The image cloned from (not owned, may be null); drops the transform. */
        void setCloningSourceImage (XImage* source);
        /** Where the source lies over the canvas (a reference is held), or null. */
        void setCloningTransform (CloningSourceLocation* holder);
        void setStrokeStart (float x, float y);
        void setCloneMode (int mode) noexcept             { cloneMode = mode; }
        int getCloneMode() const noexcept                 { return cloneMode; }
        void setPainted (bool p) noexcept                 { painted = p; }
        bool isEraser() const noexcept                    { return eraser; }

        // IMyPaintSurface
        void setTarget (XImage* target, IRepaintListener* listener) override  { attach (target, listener); }
        XImage* getTarget() const override                { return target; }
        void setCloningImage (XImage* image) override     { setCloningSourceImage (image); }
        void setCloningSource (CloningSourceLocation* location) override  { setCloningTransform (location); }
        void setEraser (bool erase) override              { eraser = erase; }

        bool drawDab (float x, float y, float radius, float colorR, float colorG, float colorB,
                      float opaque, float hardness, float alphaEraser, float aspectRatio, float angle) override;
        void getColor (float x, float y, float radius, float& r, float& g, float& b, float& a) override;
        void beginAtomic() override                       { dirty = {}; }
        juce::Rectangle<int> endAtomic() override         { return std::exchange (dirty, {}); }

    private:
        using View = dabs::PixelView;

        static View viewOf (XImage* image);
        void updateSourceView();

        XImage* target = nullptr;
        XImage* source = nullptr;
        CloningSourceLocation::Ptr transformHolder;
        IRepaintListener* listener = nullptr;
        float startX = 0, startY = 0;
        bool painted = false;
        int paintedCount = 0;
        View targetView, sourceView;
        juce::Rectangle<int> dirty;   ///< what the dabs since beginAtomic wrote
        int cloneMode = brushColour;
        bool eraser = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyPaintSurfaceImpl)
    };
}
