#pragma once

#include "brushes/engine/MyPaintInterfaces.h"

extern "C"
{
   #include <libmypaint/mypaint-brush.h>
}

namespace quill
{
    /** A libmypaint brush (counted by the library; this holds one reference), with its settings
        and states addressed by their libmypaint names. */
    class MyPaintBrushImpl : public IMyPaintBrush
    {
    public:
        /** A brush with the library's default settings. */
        MyPaintBrushImpl();
        ~MyPaintBrushImpl() override;

        MyPaintBrush* getHandle() const noexcept  { return brush; }

        void newStroke() override;
        /** Zeroes the states now: libmypaint would do it only at the next stroke, which would
            then start from (0, 0). */
        void reset() override;
        void setBaseValue (const char* settingName, float value) override;
        float getBaseValue (const char* settingName) const override;
        void setState (State state, float value) override;
        /** Scales "offset_by_random" for the strokes to come; 1 restores the brush's own value. */
        void setScatterFactor (double factor) override;
        void strokeTo (IMyPaintSurface& surface, float x, float y, float pressure,
                       float tiltX, float tiltY, double deltaTime) override;

        /** Remembers the brush's own "offset_by_random" (after reading it). */
        void captureScatterBase();

        /** The setting of that libmypaint name, or -1. */
        static int settingId (const char* name) noexcept;

    private:
        MyPaintBrush* brush;
        float offsetByRandom = 0.0f;
        double scatter = 1.0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyPaintBrushImpl)
    };
}
