#pragma once

#include "filters/BuiltInImageGenerator.h"

namespace quill
{
    /** The four shape generators: one shape sized in percent of the picture, stretched by an
        aspect ratio, turned, moved, filled and outlined, softened by a blur. The classes differ
        in the shape kind and the one or two properties they add after "Position Y (%)". */
    class ShapeGenerator : public BuiltInImageGenerator
    {
    public:
        /** The drawing parameters in pixels of a W x H picture. */
        struct Geometry
        {
            float rx = 0, ry = 0;
            int blurRadius = 0, lineThickness = 0;
        };

        ShapeGenerator (const juce::String& name, const juce::String& description, int shapeKind);

        void declareProperties() override;
        int process (RenderContext* context) override;
        int runKernelOnTestImage (XImage& image) override;

        /** The half sizes, blur radius and line thickness on a W x H picture. */
        Geometry computeGeometry (int width, int height) const;

    protected:
        /** The properties between "Position Y (%)" and "Blur amount (%)". */
        virtual void declareExtraProperties()   {}
        /** The leg count and the kind's shape parameter. */
        virtual int legCount() const            { return 0; }
        virtual float shapeParameter() const    { return 0.0f; }

    private:
        int draw (XImage& image, int width, int height, RenderContext* context) const;

        int shapeKind;
        FloatHandle shapeSize;
        IntHandle aspectRatio, angle, positionX, positionY, blurAmount;
        BoolHandle fill;
        ColourHandle fillColour;
        BoolHandle stroke;
        ColourHandle strokeColour;
        IntHandle lineThickness;
    };

    class RectangleShapeGenerator : public ShapeGenerator
    {
    public:
        RectangleShapeGenerator (const juce::String& name, const juce::String& description);
    protected:
        void declareExtraProperties() override;
        float shapeParameter() const override;

    private:
        IntHandle cornerSize;
    };

    class EllipseShapeGenerator : public ShapeGenerator
    {
    public:
        EllipseShapeGenerator (const juce::String& name, const juce::String& description);
    };

    class StarShapeGenerator : public ShapeGenerator
    {
    public:
        StarShapeGenerator (const juce::String& name, const juce::String& description);
    protected:
        void declareExtraProperties() override;
        int legCount() const override;
        float shapeParameter() const override;

    private:
        IntHandle legs;
        FloatHandle innerRadius;
    };

    class TriangleShapeGenerator : public ShapeGenerator
    {
    public:
        TriangleShapeGenerator (const juce::String& name, const juce::String& description);
    };

    /** A soft patch of coloured light: an ellipse evenly lit or, as a spotlight, fading across
        its width; turned, moved and blurred. "Falloff" is shown only for the spotlight. */
    class LightingEffectsGenerator : public BuiltInImageGenerator
    {
    public:
        LightingEffectsGenerator (const juce::String& name, const juce::String& description);

        void declareProperties() override;
        bool validateProperties() override;
        int process (RenderContext* context) override;
        int runKernelOnTestImage (XImage& image) override;

    private:
        int draw (XImage& image, int width, int height, RenderContext* context) const;
        EnumHandle lightMode;
        FloatHandle lightSize, lightAspect;
        DoubleHandle lightX, lightY;
        IntHandle lightAngle;
        ColourHandle lightColour;
        IntHandle lightBlur;
        FloatHandle lightFalloff;
    };
}
