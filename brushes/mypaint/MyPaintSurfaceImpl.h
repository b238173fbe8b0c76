#pragma once

#include "brushes/engine/MyPaintInterfaces.h"
#include "painting/CloningSourceLocation.h"

extern "C"
{
   #include <libmypaint/mypaint-surface.h>
}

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

        static constexpr int tileSize = 64;

        MyPaintSurfaceImpl();
        ~MyPaintSurfaceImpl() override;

        /** The library's view of this surface. */
        MyPaintSurface* getSurface() noexcept            { return &surface.base; }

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

        /** One dab (colours 0..1, angle in degrees); true when a tile of the canvas was written. */
        bool drawDab (float x, float y, float radius, float colorR, float colorG, float colorB,
                      float opaque, float hardness, float alphaEraser, float aspectRatio, float angle);
        /** The weighted average colour under the disc, un-premultiplied (transparency: 0, 1, 0, 0). */
        void getColor (float x, float y, float radius, float& r, float& g, float& b, float& a);

        /** The library's struct with this surface beside it (its callbacks find us through it). */
        struct Embedded
        {
            MyPaintSurface base;
            MyPaintSurfaceImpl* owner;
        };

    private:
        struct View
        {
            int width = 0, height = 0;
            juce::uint8* pixels = nullptr;
            int lineStride = 0, pixelStride = 4;
            juce::uint8* end = nullptr;
        };

        static View viewOf (XImage* image);
        void updateSourceView();

        Embedded surface;

        XImage* target = nullptr;
        XImage* source = nullptr;
        CloningSourceLocation::Ptr transformHolder;
        IRepaintListener* listener = nullptr;
        float startX = 0, startY = 0;
        bool painted = false;
        int paintedCount = 0;
        View targetView, sourceView;
        int cloneMode = brushColour;
        bool eraser = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyPaintSurfaceImpl)
    };
}
