#pragma once

#include "base/ServiceSlot.h"
#include "base/QuillJuce.h"
#include <functional>
#include <memory>

namespace quill
{
    class CloningSourceLocation;
    class XImage;

    /** Told about the dabs a MyPaint surface paints; every operation does nothing by default. */
    class IRepaintListener
    {
    public:
        virtual ~IRepaintListener() = default;
        /** A dab was painted over the square (canvas pixels). */
        virtual void dabPainted (float /*x*/, float /*y*/, float /*width*/, float /*height*/) {}
        /** A dab is about to be painted over the square. */
        virtual void dabBegins (float /*x*/, float /*y*/, float /*width*/, float /*height*/) {}
        /** Forget the area gathered for repainting. */
        virtual void clearRepaintArea() {}
        /** Repaint what needs it (the brush cursor). */
        virtual void refreshRepaint() {}
    };

    /** The surface MyPaint brushes paint their dabs onto: an image, with an optional cloning
        image and location to copy from, in normal or eraser mode. It answers what the brush
        library asks of a surface (dabs, colour samples, a batch of dabs with the area it wrote);
        the brush hands these on and knows nothing of the implementation. */
    class IMyPaintSurface
    {
    public:
        virtual ~IMyPaintSurface() = default;
        /** The image painted in place (not owned) and who hears of painted areas (may be null). */
        virtual void setTarget (XImage* target, IRepaintListener* listener) = 0;
        virtual XImage* getTarget() const = 0;
        /** The image cloning dabs copy from (not owned), or null. */
        virtual void setCloningImage (XImage* image) = 0;
        /** Where the cloning image lies over the target (shared), or null for no cloning. */
        virtual void setCloningSource (CloningSourceLocation* location) = 0;
        /** Dabs erase instead of paint. */
        virtual void setEraser (bool erase) = 0;

        /** Paints one dab (colours 0..1, angle in degrees); true when the image was written. */
        virtual bool drawDab (float x, float y, float radius, float colorR, float colorG, float colorB,
                              float opaque, float hardness, float alphaEraser, float aspectRatio, float angle) = 0;
        /** The weighted average colour under the disc, un-premultiplied (transparency: 0, 1, 0, 0). */
        virtual void getColor (float x, float y, float radius, float& r, float& g, float& b, float& a) = 0;
        /** A batch of dabs (one brush motion) begins. */
        virtual void beginAtomic() = 0;
        /** The batch ends: the area of the image its dabs wrote (empty when none). */
        virtual juce::Rectangle<int> endAtomic() = 0;
    };

    /** One MyPaint brush: settings and states looked up by their libmypaint names. */
    class IMyPaintBrush
    {
    public:
        virtual ~IMyPaintBrush() = default;

        /** The position states a replay sets. */
        enum class State { x, y, actualX, actualY };

        /** Zeroes the stroke timers. */
        virtual void newStroke() = 0;
        /** Zeroes every state value. */
        virtual void reset() = 0;
        /** Sets a setting's base value by its libmypaint name ("radius_logarithmic", "color_h", ...). */
        virtual void setBaseValue (const char* settingName, float value) = 0;
        virtual float getBaseValue (const char* settingName) const = 0;
        virtual void setState (State state, float value) = 0;
        /** The multiplier of the random dab offset (1 by default). libmypaint has none of its own:
            an implementation scales the "offset_by_random" base value by it for the stroke. */
        virtual void setScatterFactor (double factor) = 0;
        /** Moves the brush to the point on the surface, painting dabs on the way. */
        virtual void strokeTo (IMyPaintSurface& surface, float x, float y, float pressure,
                               float tiltX, float tiltY, double deltaTime) = 0;
    };

    /** What makes MyPaint brushes and surfaces: the brush engine installs it. */
    struct MyPaintServices
    {
        /** The brush of that name from the resource store, or null (the category is not used). */
        std::function<std::unique_ptr<IMyPaintBrush> (const juce::String& category, const juce::String& name)> loadBrush;
        /** A new surface. */
        std::function<std::unique_ptr<IMyPaintSurface>()> createSurface;
    };

    struct MyPaintServicesSlot : ServiceSlot<MyPaintServicesSlot, MyPaintServices> {};

    /** The MyPaint brush of that name through the installed services, or null. */
    std::unique_ptr<IMyPaintBrush> loadMybBrush (const juce::String& category, const juce::String& name);

    /** A new MyPaint surface through the installed services, or null. */
    std::unique_ptr<IMyPaintSurface> createMyPaintSurface();

    /** libmypaint's conversion of RGB (0..1 each) to hue, saturation and value (0..1 each), in place. */
    void rgbToHsvFloat (float& r, float& g, float& b) noexcept;
}
