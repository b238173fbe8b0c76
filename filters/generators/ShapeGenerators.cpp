/*
 * Draws two families of generated pictures, geometric shapes and patches of light, from properties
 * that are turned into pixels at render time. In both, process hands processRequestedArea a margin
 * equal to the blur and a callback into draw, which makes a single kernel call from the property
 * values. ShapeGenerator holds what the four kinds share; a kind adds only its kind number and,
 * where needed, the hooks declareExtraProperties, legCount and shapeParameter. Each concrete
 * constructor calls initialize itself, so a new kind has to do the same.
 */
#include "filters/generators/ShapeGenerators.h"
#include "kernels/GeneratorKernels.h"

namespace quill
{
    namespace
    {
        const auto lightGrey = juce::Colour (0xffd3d3d3);

    }

    // initialize is left to the concrete classes: while this constructor runs, virtual calls stop
    // at ShapeGenerator, so a kind's declareExtraProperties would not be reached and its handles
    // would not exist yet.
    ShapeGenerator::ShapeGenerator (const juce::String& name, const juce::String& description, int kind)
        : BuiltInImageGenerator (name, description), shapeKind (kind)
    {
        setCostFactor (10.0f);
    }

    void ShapeGenerator::declareProperties()
    {
        declareImageSize();
        // At 100 the shape touches the picture's edges in its tighter direction; above that it
        // reaches past them.
        shapeSize = declareFloat ("Shape size (%)", 50.0f, 1.0f, 150.0f);
        // computeGeometry relies on this range: 101 + a and 101 - a stay at 1 or more, so neither
        // of the factors it divides by falls to zero.
        aspectRatio = declareInt ("Aspect ratio (%)", 0, -100, 100);
        angle = declareInt ("Angle", 0, 0, 360);
        positionX = declareInt ("Position X (%)", 0, -100, 100);
        positionY = declareInt ("Position Y (%)", 0, -100, 100);
        // The ellipse and the triangle keep the empty hook and add nothing here.
        declareExtraProperties();
        blurAmount = declareInt ("Blur amount (%)", 0, 0, 100);
        fill = declareBool ("Fill", true);
        fillColour = declareColour (declared::colourProperty ("Fill Color", juce::Colours::black, {}, lightGrey), juce::Colours::black);
        stroke = declareBool ("Stroke", true);
        strokeColour = declareColour (declared::colourProperty ("Stroke Color", lightGrey, {}, lightGrey), lightGrey);
        lineThickness = declareInt ("Line thickness (%)", 20, 0, 100);
    }

    // kx and ky only set a ratio; m is the largest factor that keeps both half sizes within half
    // the picture, and s scales the result. A positive aspect ratio lowers the height, a negative
    // one the width. On 400 x 200 with size 50 and ratio 0, m is the smaller of 2000 and 990, so
    // rx is about 49.5 and ry about 50: the 101 makes even ratio 0 slightly taller than wide. An
    // empty picture gives zeros throughout.
    ShapeGenerator::Geometry ShapeGenerator::computeGeometry (int width, int height) const
    {
        const float s = shapeSize.value() / 100.0f;
        const int a = aspectRatio.value();
        const float kx = a >= 0 ? 0.1f : 0.1f * (float) (101 + a) / 100.0f;
        const float ky = a >= 0 ? 0.1f * (float) (101 - a) / 100.0f : 0.1f;
        const float m = juce::jmin ((float) width * 0.5f / kx, (float) height * 0.5f / ky);

        Geometry g;
        g.rx = kx * m * s;
        g.ry = ky * m * s;
        const float r = juce::jmax (g.rx, g.ry);
        // Both follow the larger half size and are cut to whole pixels: with r = 50, a blur of 25
        // % gives 12.5, so 12, and a line of 25 % gives 2.5, so 2. A line of 100 % is a fifth of
        // r.
        g.blurRadius = (int) ((float) blurAmount.value() * r / 100.0f);
        g.lineThickness = (int) ((float) lineThickness.value() * r / 5.0f / 100.0f);
        return g;
    }

    int ShapeGenerator::draw (XImage& image, int width, int height, RenderContext* context) const
    {
        const auto g = computeGeometry (width, height);
        return renderShape (&image, width, height, shapeKind, g.rx, g.ry,
                            angle.raw(), (float) positionX.raw(), (float) positionY.raw(),
                            fill.value(), fillColour.value(), stroke.value(), strokeColour.value(),
                            g.lineThickness, g.blurRadius, legCount(), shapeParameter(), context);
    }

    // Sizes and positions are percentages of the whole picture, so the callback gives draw the
    // size of whole, whatever size image has.
    int ShapeGenerator::process (RenderContext* context)
    {
        // Without an output size the rectangle is empty, which makes the margin 0.
        const auto picture = computeOutputSize().value_or (juce::Rectangle<int>());
        // The margin has to match the blur radius draw will use, hence the same computeGeometry;
        // the two agree as long as whole has the size worked out here.
        const int margin = computeGeometry (picture.getWidth(), picture.getHeight()).blurRadius;
        // The rectangle looks for a cancel only after the cut, the other kinds also after drawing.
        return processRequestedArea (context, margin, shapeKind != rectangleShape,
                                     [this] (XImage& image, juce::Rectangle<int> whole, RenderContext* sub)
                                     { return draw (image, whole.getWidth(), whole.getHeight(), sub); });
    }

    int ShapeGenerator::runKernelOnTestImage (XImage& image)
    {
        for (int i = 0; i < 10; ++i)
            draw (image, image.getWidth(), image.getHeight(), nullptr);
        // The number of draws made, so it has to follow the loop count.
        return 10;
    }

    //==============================================================================
    RectangleShapeGenerator::RectangleShapeGenerator (const juce::String& name, const juce::String& description)
        : ShapeGenerator (name, description, rectangleShape)
    {
        initialize();
    }

    void RectangleShapeGenerator::declareExtraProperties()
    {
        cornerSize = declareInt ("Corner size (%)", 0, 0, 100);
    }

    float RectangleShapeGenerator::shapeParameter() const
    {
        // Travels in the same kernel argument as the star's inner radius; shapeKind tells the two
        // apart.
        return (float) cornerSize.value();
    }

    EllipseShapeGenerator::EllipseShapeGenerator (const juce::String& name, const juce::String& description)
        : ShapeGenerator (name, description, ellipseShape)
    {
        initialize();
    }

    StarShapeGenerator::StarShapeGenerator (const juce::String& name, const juce::String& description)
        : ShapeGenerator (name, description, starShape)
    {
        initialize();
    }

    void StarShapeGenerator::declareExtraProperties()
    {
        legs = declareInt ("Nr. of legs", 7, 3, 30);
        innerRadius = declareFloat ("Inner radius (%)", 50.0f, 5.0f, 100.0f);
    }

    int StarShapeGenerator::legCount() const
    {
        // The other kinds pass 0.
        return legs.value();
    }

    float StarShapeGenerator::shapeParameter() const
    {
        return innerRadius.value();
    }

    TriangleShapeGenerator::TriangleShapeGenerator (const juce::String& name, const juce::String& description)
        : ShapeGenerator (name, description, triangleShape)
    {
        initialize();
    }

    //==============================================================================
    namespace
    {
    }

    LightingEffectsGenerator::LightingEffectsGenerator (const juce::String& name, const juce::String& description)
        : BuiltInImageGenerator (name, description)
    {
        setCostFactor (10.0f);
        initialize();
    }

    void LightingEffectsGenerator::declareProperties()
    {
        declareImageSize();
        // Stored without keys.
        lightMode = declareEnum ("Light mode", { "Omnidirectional", "Spotlight" });
        lightSize = declareFloat ("Light size", 50.0f, 0.0f, 200.0f, true);
        lightAspect = declareFloat ("Aspect ratio", 100.0f, 25.0f, 400.0f, true);
        lightX = declareDouble (declared::doubleProperty ("X position", 0.0, -150.0, 150.0, false, true), 0.0, -150.0, 150.0);
        lightY = declareDouble (declared::doubleProperty ("Y position", 0.0, -150.0, 150.0, false, true), 0.0, -150.0, 150.0);
        lightAngle = declareInt (declared::intProperty ("Angle", 0, 0, 360, {}, false, true), 0, 0, 360);
        lightColour = declareColour (declared::colourProperty ("Light color", juce::Colour (0xffffff00), {}, lightGrey, true), juce::Colour (0xffffff00));
        lightBlur = declareInt (declared::intProperty ("Blur amount", 0, 0, 200, {}, false, true), 0, 0, 200);
        lightFalloff = declareFloat ("Falloff", 50.0f, 0.0f, 100.0f, true);
        // Starts hidden; validateProperties lists it while mode 1 is selected.
        lightFalloff.property()->setListed (false);
    }

    bool LightingEffectsGenerator::validateProperties()
    {
        // A selection other than 0 or 1 leaves the listing as it was.
        const int mode = lightMode.selected();
        if (mode == 0 || mode == 1)
            if (auto* falloff = lightFalloff.property())
                falloff->setListed (mode == 1);
        return true;
    }

    // rx and ry are half sizes: rx is a percentage of the longer side and ry a percentage of rx,
    // so the aspect ratio changes the height alone. The position moves the centre, and taking off
    // the half sizes gives the top left corner. On 400 x 300 with size 50, aspect 50, X 25 and Y
    // 0: rx = 200, ry = 100, left = 100 + 200 - 200 = 100 and top = 150 - 100 = 50.
    int LightingEffectsGenerator::draw (XImage& image, int width, int height, RenderContext* context) const
    {
        const float rx = lightSize.value() * (float) juce::jmax (width, height) / 100.0f;
        const float ry = lightAspect.value() * rx / 100.0f;
        const float left = (float) (width * lightX.value() / 100.0 + width / 2) - rx;
        const float top = (float) (height * lightY.value() / 100.0 + height / 2) - ry;
        return lightingEffect (&image, rx, ry, left, top, lightAngle.raw(), lightColour.value(), lightBlur.value(),
                               lightMode.selected() != 0, lightFalloff.value(), context);
    }

    int LightingEffectsGenerator::process (RenderContext* context)
    {
        // Used directly as the margin, since draw passes the same number to the kernel; unlike the
        // blur of the shapes it does not grow with the picture.
        const int blur = lightBlur.value();
        return processRequestedArea (context, blur, false,
                                     [this] (XImage& image, juce::Rectangle<int> whole, RenderContext* sub)
                                     { return draw (image, whole.getWidth(), whole.getHeight(), sub); });
    }

    int LightingEffectsGenerator::runKernelOnTestImage (XImage& image)
    {
        for (int i = 0; i < 10; ++i)
            draw (image, image.getWidth(), image.getHeight(), nullptr);
        return 10;
    }
}
