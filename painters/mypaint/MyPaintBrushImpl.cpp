/*
 * Runs a libmypaint brush against the program's own surface interface. Settings are looked up by
 * their libmypaint names and written straight into the library's brush, except that the random
 * offset is also kept unscaled here so that a scatter factor can be changed repeatedly. Each
 * strokeTo wraps the given surface in a short-lived bridge whose callbacks forward the library's
 * dabs and colour queries. A reset is carried out at once by a stroke step on a surface that
 * paints nothing.
 */
#include "painters/mypaint/MyPaintBrushImpl.h"
#include <cmath>

extern "C"
{
   #include <libmypaint/mypaint-surface.h>
}

namespace quill
{
    namespace
    {
        /** Takes the dabs of a reset stroke: libmypaint applies a reset at the next stroke_to. */
        struct NullSurface
        {
            MyPaintSurface base;

            NullSurface()
            {
                mypaint_surface_init (&base);
                base.draw_dab = [] (MyPaintSurface*, float, float, float, float, float, float, float, float, float,
                                    float, float, float, float) -> int { return 0; };
                // Answers like an empty spot: zero alpha, with green as the placeholder colour,
                // the same values MyPaintSurfaceImpl gives where it finds no paint.
                base.get_color = [] (MyPaintSurface*, float, float, float, float* r, float* g, float* b, float* a)
                                 { *r = 0.0f; *g = 1.0f; *b = 0.0f; *a = 0.0f; };
                base.begin_atomic = [] (MyPaintSurface*) {};
                base.end_atomic = [] (MyPaintSurface*, MyPaintRectangle*) {};
                base.destroy = [] (MyPaintSurface*) {};
                base.save_png = nullptr;
            }
        };

        /** libmypaint's view of one of our surfaces, for the length of a stroke: its callbacks
            hand the dabs, samples and batch ends to the surface's interface. */
        struct SurfaceBridge
        {
            MyPaintSurface base;
            IMyPaintSurface* surface;

            explicit SurfaceBridge (IMyPaintSurface& s) : surface (&s)
            {
                mypaint_surface_init (&base);
                // The callbacks are captureless lambdas because the library takes plain C function
                // pointers; the surface is recovered from the struct's address through of(). The
                // last two values of a dab, lock alpha and colorize, are not passed on.
                base.draw_dab = [] (MyPaintSurface* m, float x, float y, float radius, float r, float g, float b,
                                    float opaque, float hardness, float alphaEraser, float aspectRatio, float angle,
                                    float /*lockAlpha*/, float /*colorize*/) -> int
                {
                    return of (m).drawDab (x, y, radius, r, g, b, opaque, hardness, alphaEraser, aspectRatio, angle) ? 1 : 0;
                };
                base.get_color = [] (MyPaintSurface* m, float x, float y, float radius, float* r, float* g, float* b, float* a)
                {
                    of (m).getColor (x, y, radius, *r, *g, *b, *a);
                };
                base.begin_atomic = [] (MyPaintSurface* m) { of (m).beginAtomic(); };
                base.end_atomic = [] (MyPaintSurface* m, MyPaintRectangle* roi)
                {
                    const auto area = of (m).endAtomic();
                    // The library's caller may pass no rectangle, as strokeTo does. endAtomic is
                    // still called then, since it also empties the surface's collected area.
                    if (roi != nullptr)
                        *roi = { area.getX(), area.getY(), area.getWidth(), area.getHeight() };
                };
                base.destroy = [] (MyPaintSurface*) {};   // ours, never the library's
                base.save_png = nullptr;
            }

            static IMyPaintSurface& of (MyPaintSurface* m)
            {
                // The library's struct is the first member, so its address is the bridge's.
                return *reinterpret_cast<SurfaceBridge*> (m)->surface;
            }
        };

        MyPaintBrushState stateOf (IMyPaintBrush::State s) noexcept
        {
            switch (s)
            {
                case IMyPaintBrush::State::x:        return MYPAINT_BRUSH_STATE_X;
                case IMyPaintBrush::State::y:        return MYPAINT_BRUSH_STATE_Y;
                case IMyPaintBrush::State::actualX:  return MYPAINT_BRUSH_STATE_ACTUAL_X;
                case IMyPaintBrush::State::actualY:  return MYPAINT_BRUSH_STATE_ACTUAL_Y;
            }
            return MYPAINT_BRUSH_STATE_X;
        }
    }

    MyPaintBrushImpl::MyPaintBrushImpl() : brush (mypaint_brush_new())
    {
        mypaint_brush_from_defaults (brush);
        // The default offset has to be recorded too, or a scatter factor set before any file is
        // read would scale 0 instead of the library's value.
        captureScatterBase();
    }

    MyPaintBrushImpl::~MyPaintBrushImpl()
    {
        mypaint_brush_unref (brush);
    }

    int MyPaintBrushImpl::settingId (const char* name) noexcept
    {
        // The library answers an unknown name with -1, which the callers test as a negative id
        // before using it as a setting.
        return (int) mypaint_brush_setting_from_cname (name);
    }

    void MyPaintBrushImpl::newStroke()  { mypaint_brush_new_stroke (brush); }

    void MyPaintBrushImpl::reset()
    {
        // The library only marks the reset here and performs it in the next stroke_to. The step
        // below uses that up, so positions given through setState afterwards are not wiped by the
        // first real step.
        mypaint_brush_reset (brush);
        NullSurface none;
        mypaint_brush_stroke_to (brush, &none.base, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0001);
    }

    void MyPaintBrushImpl::setBaseValue (const char* settingName, float value)
    {
        const int id = settingId (settingName);
        if (id < 0 || ! std::isfinite (value))
            return;
        // The unscaled value is remembered and the scaled one goes to the library: with scatter
        // 0.5, a value of 2 is kept as 2 and set as 1. getBaseValue then returns 1, as it reads
        // from the library.
        if (id == MYPAINT_BRUSH_SETTING_OFFSET_BY_RANDOM)
        {
            offsetByRandom = value;
            value = (float) (value * scatter);
        }
        mypaint_brush_set_base_value (brush, (MyPaintBrushSetting) id, value);
    }

    float MyPaintBrushImpl::getBaseValue (const char* settingName) const
    {
        const int id = settingId (settingName);
        // An unknown name reads as 0, which looks the same as a setting whose value is 0.
        return id < 0 ? 0.0f : mypaint_brush_get_base_value (brush, (MyPaintBrushSetting) id);
    }

    void MyPaintBrushImpl::setState (State state, float value)
    {
        if (std::isfinite (value))
            mypaint_brush_set_state (brush, stateOf (state), value);
    }

    void MyPaintBrushImpl::captureScatterBase()
    {
        // Reads whatever the library holds now and takes it as unscaled. Call it only after the
        // brush was freshly filled; with a factor still applied, the scaled value would become the
        // new base.
        offsetByRandom = mypaint_brush_get_base_value (brush, MYPAINT_BRUSH_SETTING_OFFSET_BY_RANDOM);
        scatter = 1.0;
    }

    void MyPaintBrushImpl::setScatterFactor (double factor)
    {
        scatter = std::isfinite (factor) ? factor : 1.0;
        // Always scaled from the remembered base, so factors do not pile up: 0.5 followed by 2
        // gives twice the base, not the base itself.
        mypaint_brush_set_base_value (brush, MYPAINT_BRUSH_SETTING_OFFSET_BY_RANDOM, (float) (offsetByRandom * scatter));
    }

    void MyPaintBrushImpl::strokeTo (IMyPaintSurface& surface, float x, float y, float pressure,
                                     float tiltX, float tiltY, double deltaTime)
    {
        // A step with a position or time that is not finite is dropped whole, before it can enter
        // the brush's states, from which later steps continue.
        if (! std::isfinite (x) || ! std::isfinite (y) || ! std::isfinite (deltaTime))
            return;
        // The bridge lives on the stack for this one call, so the surface is needed only until
        // strokeTo returns. Begin and end enclose the step because the surface gathers its changed
        // area between them; that area is not asked for here.
        SurfaceBridge bridge (surface);
        mypaint_surface_begin_atomic (&bridge.base);
        mypaint_brush_stroke_to (brush, &bridge.base, x, y, pressure, tiltX, tiltY, deltaTime);
        mypaint_surface_end_atomic (&bridge.base, nullptr);
    }
}
