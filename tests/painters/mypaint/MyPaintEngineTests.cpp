/*
 * Checks brush painting from the single dab up to whole strokes, and the reading of brush files.
 * The surface tests fill a small image with one known pixel word, attach a surface to it, draw
 * dabs or sample colours, and compare pixels with values worked out by hand. The reader tests feed
 * text, JSON or raw bytes to the parser and query the resulting brush for base values and mapping
 * points. Both halves meet where installed brush files are loaded and stroked over an opaque
 * canvas. Tests that need the installed brush set skip themselves when it is absent.
 */
#include "brushes/library/BrushCatalog.h"
#include "painters/mypaint/MybBrushReader.h"
#include "painters/mypaint/MyPaintSurfaceImpl.h"
#include "foundation/XImage.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <unistd.h>

using namespace quill;

namespace
{
    // Logs the order of the notifications and keeps the last rectangle of each kind, so a test can
    // check both that they came as a pair and that they name the same area.
    struct Listener : IRepaintListener
    {
        juce::StringArray calls;
        juce::Rectangle<float> begun, painted;
        void dabPainted (float x, float y, float w, float h) override  { calls.add ("painted"); painted = { x, y, w, h }; }
        void dabBegins (float x, float y, float w, float h) override   { calls.add ("begins"); begun = { x, y, w, h }; }
    };

    // The word is written as it stands, alpha in the top byte and colours already premultiplied:
    // half-transparent red is 0x80800000, not 0x80FF0000.
    std::unique_ptr<XImage> filled (int w, int h, juce::uint32 word)
    {
        auto image = std::make_unique<XImage> (w, h, false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->setPixelWord (x, y, word);
        return image;
    }

    int alphaAt (const XImage& image, int x, int y)  { return (int) (image.getPixelWord (x, y) >> 24); }
}

TEST (MyPaintSurface, DegenerateAndOutsideDabs)
{
    auto canvas = filled (200, 200, 0);
    MyPaintSurfaceImpl surface;
    Listener listener;
    surface.attach (canvas.get(), &listener);

    // Each row breaks one condition: a radius that is too small, zero opacity, zero hardness,
    // negative opacity. The remaining values would paint, so a failing row points at its own
    // check.
    struct { float radius, opaque, hardness; } degenerate[] = { { 0.05f, 1, 1 }, { 10, 0, 1 }, { 10, 1, 0 }, { 10, -1, 1 } };
    for (auto& d : degenerate)
    {
        EXPECT_FALSE (surface.drawDab (50, 50, d.radius, 1, 0, 0, d.opaque, d.hardness, 1, 1, 0));
        // The log is never cleared in this loop, so it also proves that none of the earlier rows
        // notified.
        EXPECT_TRUE (listener.calls.isEmpty()) << d.radius << " " << d.opaque << " " << d.hardness;
    }
    EXPECT_EQ (canvas->getPixelWord (50, 50), 0u);

    // A well-formed dab that misses the canvas differs from a degenerate one: it still returns
    // false, but the listener hears both calls.
    EXPECT_FALSE (surface.drawDab (-500, 900, 10, 1, 0, 0, 1, 1, 1, 1, 0));
    EXPECT_EQ (listener.calls, juce::StringArray ({ "begins", "painted" }));
    EXPECT_FALSE (surface.drawDab (1e30f, 5, 1e20f, 1, 0, 0, 1, 1, 1, 1, 0));   // a huge dab walks no tiles
    // NaN makes ordinary comparisons false, so a range check written the wrong way round would let
    // this dab through.
    EXPECT_FALSE (surface.drawDab (NAN, 5, 10, 1, 0, 0, 1, 1, 1, 1, 0));
}

TEST (MyPaintSurface, TileCornerDabAndShapes)
{
    auto canvas = filled (256, 256, 0);
    MyPaintSurfaceImpl surface;
    Listener listener;
    surface.attach (canvas.get(), &listener);

    // A hard red dab on the corner of four tiles.
    const float r = 10.0f;
    EXPECT_TRUE (surface.drawDab (64, 64, r, 1, 0, 0, 1, 1, 1, 1, 0));
    const float size = std::ceil (2 * (r + 1));
    // The reported square has a one pixel margin around the radius: floor (64 - 11) = 53 for the
    // origin and ceil (22) = 22 for the side, hence 53 to 75 on both axes.
    EXPECT_EQ (listener.begun, juce::Rectangle<float> (std::floor (64 - (r + 1)), std::floor (64 - (r + 1)), size, size));
    EXPECT_EQ (listener.painted, listener.begun);
    // One point in each of the four tiles. The farthest, pixel (67, 67), has its centre 3.5 pixels
    // from the dab's on both axes, about 4.9 away and well inside the radius of 10.
    for (auto p : { juce::Point<int> (60, 60), juce::Point<int> (67, 60), juce::Point<int> (60, 67), juce::Point<int> (67, 67) })
        EXPECT_EQ (canvas->getPixelWord (p.x, p.y), 0xFFFF0000u) << p.toString();
    // The centre of pixel (76, 64) lies about 12.5 from the dab's centre, beyond the radius, so it
    // must keep its zero word.
    EXPECT_EQ (canvas->getPixelWord (64 + 12, 64), 0u);

    // Aspect 0.5 acts as 1: the same disc.
    auto round = filled (128, 128, 0), squashed = filled (128, 128, 0);
    MyPaintSurfaceImpl a, b;
    a.attach (round.get(), nullptr);
    b.attach (squashed.get(), nullptr);
    // Hardness and opacity below 1 give the disc a graded edge and the angle is not zero, so a
    // squashed or rotated shape would show up as differing pixels.
    a.drawDab (40, 40, 12, 0, 0, 1, 0.7f, 0.6f, 1, 1, 30);
    b.drawDab (40, 40, 12, 0, 0, 1, 0.7f, 0.6f, 1, 0.5f, 30);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            ASSERT_EQ (round->getPixelWord (x, y), squashed->getPixelWord (x, y)) << x << "," << y;

    // Hardness 0.5: opacity (1 - rr) x opaque on transparent black, so alpha = 255 (1 - rr) opaque.
    auto soft = filled (128, 128, 0);
    MyPaintSurfaceImpl c;
    c.attach (soft.get(), nullptr);
    c.drawDab (50, 50, 20, 1, 1, 1, 0.8f, 0.5f, 1, 1, 0);
    for (int dx : { 0, 5, 10, 15 })
    {
        const float ddx = (float) dx + 0.5f, ddy = 0.5f;
        // Distances are taken from pixel centres, hence the added half, and divided by the squared
        // radius, 20 x 20. For dx = 10, rr = (110.25 + 0.25) / 400 = 0.276, and the expected alpha
        // is 255 x 0.724 x 0.8, about 147.6. The tolerance of 1 allows for truncation to a whole
        // byte.
        const float rr = (ddx * ddx + ddy * ddy) / 400.0f;
        EXPECT_NEAR (alphaAt (*soft, 50 + dx, 50), 255.0f * (1 - rr) * 0.8f, 1.0f) << dx;
    }
}

TEST (MyPaintSurface, EraserHalvesAlphaAndKeepsTheColour)
{
    // Premultiplied: 50% alpha, un-premultiplied colour (200, 100, 40).
    const juce::uint32 word = (128u << 24) | (100u << 16) | (50u << 8) | 20u;
    auto canvas = filled (64, 64, word);
    MyPaintSurfaceImpl surface;
    surface.attach (canvas.get(), nullptr);
    surface.setEraser (true);
    // The dab's colour is black and its alpha_eraser is 1, so neither can explain a lower alpha:
    // the halving has to come from the eraser mode.
    EXPECT_TRUE (surface.drawDab (32, 32, 8, 0, 0, 0, 1, 1, 1, 1, 0));
    const auto erased = canvas->getPixelWord (32, 32);
    EXPECT_EQ (erased >> 24, 64u);
    // Dividing by the new alpha of 64 recovers the straight colour. One step in a stored byte
    // becomes 255 / 64, about 4, after this division, which is why the checks below allow a
    // difference of 4. Red, for example, is expected near 100 x 255 / 128 = 199.
    auto unpremultiplied = [&] (int shift) { return (int) ((erased >> shift) & 0xFF) * 255 / 64; };
    EXPECT_NEAR (unpremultiplied (16), 100 * 255 / 128, 4);
    EXPECT_NEAR (unpremultiplied (8), 50 * 255 / 128, 4);
    EXPECT_EQ (canvas->getPixelWord (0, 0), word);

    // Normal mode with alpha_eraser 0 erases by the dab's opacity.
    auto opaque = filled (64, 64, 0xFF808080u);
    MyPaintSurfaceImpl normal;
    normal.attach (opaque.get(), nullptr);
    normal.drawDab (32, 32, 8, 1, 1, 1, 1, 1, 0, 1, 0);
    EXPECT_EQ (opaque->getPixelWord (32, 32), 0u);
}

TEST (MyPaintSurface, AnOpaquePixelStaysOpaqueUnderAPaintingDab)
{
    // Grey under a half-soft dab: the sum for alpha is 255 on paper and just below it in floats.
    auto canvas = filled (256, 256, 0xFF808080u);
    MyPaintSurfaceImpl surface;
    surface.attach (canvas.get(), nullptr);
    // The dab has the same grey as the canvas, so its effect on alpha is the thing under test. The
    // soft edge gives many different opacities, and with them many different roundings.
    ASSERT_TRUE (surface.drawDab (128, 128, 30, 0.5f, 0.5f, 0.5f, 0.7f, 0.5f, 1, 1, 0));
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ (alphaAt (*canvas, x, y), 255) << x << "," << y;

    // Every other alpha keeps its truncation, and alpha_eraser below 1 still lowers an opaque pixel.
    auto half = filled (64, 64, 0x80404040u), opaque = filled (64, 64, 0xFF808080u);
    MyPaintSurfaceImpl onHalf, erasing;
    onHalf.attach (half.get(), nullptr);
    erasing.attach (opaque.get(), nullptr);
    onHalf.drawDab (32, 32, 8, 1, 1, 1, 0.5f, 1, 1, 1, 0);
    erasing.drawDab (32, 32, 8, 1, 1, 1, 0.5f, 1, 0.5f, 1, 0);
    // Half the old alpha plus half of full: 64 + 127.5 = 191.5, which must truncate to 191.
    // Rounding up here would mean that the rule for opaque pixels had spread to other alphas.
    EXPECT_EQ (alphaAt (*half, 32, 32), (int) (255.0f * (128.0f * 0.5f / 255.0f + 0.5f)));
    // With alpha_eraser 0.5 the dab adds just 0.5 x 0.5 = 0.25 while it still takes away half:
    // 127.5 + 63.75 = 191.25, stored as 191. An opaque pixel is therefore not held at 255 unless
    // the dab really paints.
    EXPECT_EQ (alphaAt (*opaque, 32, 32), (int) (255.0f * (255.0f * 0.5f / 255.0f + 0.25f)));
}

TEST (MyPaintSurface, NoInstalledPaintingBrushLowersAnOpaqueCanvas)
{
    const auto set = BrushCatalog::getDefaultMyPaintBrushSetFolder();
    if (! set.isDirectory())
        GTEST_SKIP() << "no installed MyPaint brush set";

    int strokes = 0;
    for (const auto& file : set.findChildFiles (juce::File::findFiles, true, "*.myb"))
    {
        // Brushes that erase (an "eraser" value or any input on it) lower alpha by design.
        const auto json = juce::JSON::parse (file);
        // A file without this setting yields a void var, which converts to 0 and has no dynamic
        // object, so the brush counts as a painting one.
        const auto eraser = json["settings"]["eraser"];
        auto* inputs = eraser["inputs"].getDynamicObject();
        if ((float) eraser["base_value"] != 0.0f || (inputs != nullptr && ! inputs->getProperties().isEmpty()))
            continue;

        const auto category = file.getParentDirectory().getFileName();
        auto brush = loadMybBrushFile (category, file.getFileNameWithoutExtension());
        ASSERT_NE (brush, nullptr) << file.getFullPathName();

        auto canvas = filled (1024, 1024, 0xFF808080u);
        MyPaintSurfaceImpl surface;
        surface.attach (canvas.get(), nullptr);
        // The setting holds the natural logarithm of the radius, so each brush is given a base
        // radius of 12 pixels whatever its file says. This comes before the stroke because the
        // dabs are sized from it.
        brush->setBaseValue ("radius_logarithmic", std::log (12.0f));
        // The states set further down must come after this call, since it zeroes them.
        brush->reset();
        brush->newStroke();
        // The stroke starts where its first point is, as the painter starts it (not at 0, 0, whose
        // smudge would pick up the transparent world outside the canvas).
        for (auto state : { IMyPaintBrush::State::x, IMyPaintBrush::State::actualX })
            brush->setState (state, 440);
        for (auto state : { IMyPaintBrush::State::y, IMyPaintBrush::State::actualY })
            brush->setState (state, 528);
        // A smudge brush carries the canvas's own opaque grey: with the zeroed states its first dabs
        // would smudge the empty (transparent) colour in, which erases by design.
        const float smudge[] = { 0.5f, 0.5f, 0.5f, 1.0f };
        // Relies on the four smudge states being consecutive in libmypaint's enum, in the order
        // red, green, blue, alpha, starting at SMUDGE_RA.
        for (int i = 0; i < 4; ++i)
            mypaint_brush_set_state (brush->getHandle(), (MyPaintBrushState) (MYPAINT_BRUSH_STATE_SMUDGE_RA + i), smudge[i]);
        surface.setStrokeStart (440, 528);
        // A wavy line from x = 440 to 620 and within 30 pixels of y = 528, far from the canvas
        // edges. The first motion takes no time because it merely confirms the start; the others
        // take 0.1 seconds each.
        for (int i = 0; i <= 60; ++i)
            brush->strokeTo (surface, 440.0f + (float) i * 3.0f, 528.0f + 30.0f * std::sin ((float) i * 0.2f),
                             0.5f, 0, 0, i == 0 ? 0.0 : 0.1);
        ++strokes;

        // Pixels are counted instead of asserted one by one, so each failing brush gives one
        // message and the loop goes on to the next brush.
        int lowered = 0;
        for (int y = 0; y < 1024; ++y)
            for (int x = 0; x < 1024; ++x)
                lowered += alphaAt (*canvas, x, y) < 255 ? 1 : 0;
        EXPECT_EQ (lowered, 0) << category << "/" << file.getFileName();
    }
    // Guards against an empty pass: if the search or the eraser filter dropped nearly everything,
    // the loop above would prove nothing.
    EXPECT_GT (strokes, 100);
}

TEST (MyPaintSurface, ABatchReportsTheAreaItsDabsWrote)
{
    auto canvas = filled (200, 100, 0);
    MyPaintSurfaceImpl surface;
    surface.attach (canvas.get(), nullptr);

    // A batch without dabs reports an empty area, so the caller has nothing to repaint.
    surface.beginAtomic();
    EXPECT_TRUE (surface.endAtomic().isEmpty());

    surface.beginAtomic();
    ASSERT_TRUE (surface.drawDab (64, 64, 10, 1, 0, 0, 1, 1, 1, 1, 0));     // square 53..75
    ASSERT_TRUE (surface.drawDab (195, 5, 8, 1, 0, 0, 1, 1, 1, 1, 0));      // reaches past the right and top edges
    EXPECT_FALSE (surface.drawDab (-500, 900, 10, 1, 0, 0, 1, 1, 1, 1, 0)); // writes nothing, adds nothing
    // The union of both squares, clipped to the canvas. The second dab spans 186 to 204 by -4 to
    // 14 and is cut to 186 to 200 by 0 to 14; joined with 53 to 75 on both axes, that gives x 53
    // to 200 and y 0 to 75.
    EXPECT_EQ (surface.endAtomic(), juce::Rectangle<int> (53, 0, 200 - 53, 75));
    EXPECT_TRUE (surface.endAtomic().isEmpty());   // the area went with its batch
}

TEST (MyPaintBrush, StrokesAnySurfaceThroughItsInterface)
{
    // A surface of its own: the brush reaches it only through the interface.
    struct Recording : IMyPaintSurface
    {
        void setTarget (XImage*, IRepaintListener*) override            {}
        XImage* getTarget() const override                              { return nullptr; }
        void setCloningImage (XImage*) override                         {}
        void setCloningSource (CloningSourceLocation*) override         {}
        void setEraser (bool) override                                  {}
        bool drawDab (float x, float y, float radius, float, float, float, float opaque, float, float, float, float) override
        {
            ++dabs;
            // The flag latches: once one dab or batch breaks a rule it stays false to the end of
            // the stroke, so a single check afterwards is enough.
            inside &= open && std::isfinite (x) && std::isfinite (y) && radius > 0 && opaque > 0;
            return true;
        }
        void getColor (float, float, float, float& r, float& g, float& b, float& a) override
        {
            ++samples;
            // An opaque grey gives the smudge a colour to carry, even though this surface has no
            // image behind it.
            r = 0.5f; g = 0.5f; b = 0.5f; a = 1.0f;
        }
        void beginAtomic() override                                     { inside &= ! open; open = true; ++batches; }
        juce::Rectangle<int> endAtomic() override                       { inside &= open; open = false; return {}; }

        int dabs = 0, samples = 0, batches = 0;
        bool open = false, inside = true;
    };

    // A smudge above zero is needed here, or the brush would have no reason to call getColor and
    // the sample count would prove nothing.
    auto brush = readMybBrushText ("opaque 1\nradius_logarithmic 1.5\nsmudge 0.5\n");
    ASSERT_NE (brush, nullptr);
    Recording surface;
    brush->reset();
    brush->newStroke();
    // Puts the brush at the first point of the stroke, so that the first motion has no distance to
    // cover from the origin.
    for (auto state : { IMyPaintBrush::State::x, IMyPaintBrush::State::actualX, IMyPaintBrush::State::y, IMyPaintBrush::State::actualY })
        brush->setState (state, 50);
    for (int i = 0; i <= 20; ++i)
        brush->strokeTo (surface, 50.0f + (float) i * 4.0f, 50.0f, 0.8f, 0, 0, i == 0 ? 0.0 : 0.05);

    EXPECT_EQ (surface.batches, 21);   // one batch for every motion
    EXPECT_FALSE (surface.open);
    EXPECT_GT (surface.dabs, 10);
    EXPECT_GT (surface.samples, 0);    // the smudge samples the surface
    EXPECT_TRUE (surface.inside) << "a dab outside a batch, or batches nested";
}

TEST (MyPaintSurface, GetColorAndCloning)
{
    auto canvas = filled (128, 128, 0);
    MyPaintSurfaceImpl surface;
    surface.attach (canvas.get(), nullptr);
    float r, g, b, a;
    surface.getColor (50, 50, 5, r, g, b, a);
    // Green is the answer when no alpha was found, whether over transparent pixels or outside the
    // canvas. The cloning cases below depend on telling this fallback apart from a sampled red.
    EXPECT_EQ (r, 0.0f); EXPECT_EQ (g, 1.0f); EXPECT_EQ (b, 0.0f); EXPECT_EQ (a, 0.0f);
    surface.getColor (-900, -900, 5, r, g, b, a);   // nothing visited
    EXPECT_EQ (g, 1.0f);

    // Radius 0.3 samples with radius 1: a neighbour pixel counts.
    canvas->setPixelWord (50, 50, 0xFFFF0000u);
    canvas->setPixelWord (51, 50, 0xFF0000FFu);
    // The pixel centres are at x = 50.5 and 51.5, both beyond a radius of 0.3. With the radius
    // raised to 1 they weigh the same, so red and blue come out at 0.5 each with full alpha.
    surface.getColor (51.0f, 50.5f, 0.3f, r, g, b, a);   // both centres half a pixel away
    EXPECT_NEAR (a, 1.0f, 1e-5);
    EXPECT_NEAR (r, 0.5f, 1e-5);
    EXPECT_NEAR (b, 0.5f, 1e-5);
    // Clears both pixels again, because the last cloning case samples this spot and expects it to
    // be transparent.
    canvas->setPixelWord (50, 50, 0);
    canvas->setPixelWord (51, 50, 0);

    // Half-transparent red un-premultiplies to red.
    auto half = filled (64, 64, 0x80800000u);
    MyPaintSurfaceImpl h;
    h.attach (half.get(), nullptr);
    h.getColor (32, 32, 6, r, g, b, a);
    EXPECT_NEAR (r, 1.0f, 0.01); EXPECT_NEAR (g, 0.0f, 0.01); EXPECT_NEAR (a, 128 / 255.0f, 0.01);

    // Cloning samples the source through the inverse of source-to-canvas.
    auto source = filled (64, 64, 0xFF00FF00u);
    // A red 10 by 10 corner in a green source tells from the colour alone which part of the source
    // was sampled.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            source->setPixelWord (x, y, 0xFFFF0000u);
    CloningSourceLocation::Ptr location (new CloningSourceLocation (100, 100, 0));   // source (0, 0) is canvas (100, 100)
    surface.setCloningSourceImage (source.get());
    surface.setCloningTransform (location.get());

    // Canvas (105, 105) maps back to source (5, 5), which is red, and (130, 130) to (30, 30),
    // which is green. In the third case the same pointer gives red because the stroke start (104,
    // 104) maps to (4, 4). A radius of 2 keeps the red samples inside the corner.
    struct { int mode; float x, y; float red, green; } cases[] = {
        { MyPaintSurfaceImpl::cloneUnderPointer, 105, 105, 1, 0 },
        { MyPaintSurfaceImpl::cloneUnderPointer, 130, 130, 0, 1 },
        { MyPaintSurfaceImpl::cloneAtStrokeStart, 130, 130, 1, 0 },   // the stroke start (104, 104) counts
        { MyPaintSurfaceImpl::brushColour, 51, 50, 0, 1 },             // the canvas (transparent there)
    };
    surface.setStrokeStart (104, 104);
    for (auto& c : cases)
    {
        // One surface serves all the cases, so the mode has to be set anew for each; the source,
        // the transform and the stroke start carry over.
        surface.setCloneMode (c.mode);
        surface.getColor (c.x, c.y, 2, r, g, b, a);
        EXPECT_NEAR (r, c.red, 0.01) << c.mode << " " << c.x;
        EXPECT_NEAR (g, c.green, 0.01) << c.mode << " " << c.x;
    }
}

//==============================================================================
namespace
{
    float base (const MyPaintBrushImpl& b, const char* name)  { return b.getBaseValue (name); }

    // Returns the number of control points on the curve from one input to one setting. Zero means
    // that the input has no effect on the setting.
    int mappingN (const MyPaintBrushImpl& b, const char* setting, const char* input)
    {
        return mypaint_brush_get_mapping_n (b.getHandle(), mypaint_brush_setting_from_cname (setting),
                                            mypaint_brush_input_from_cname (input));
    }
}

TEST (MybReader, TextLines)
{
    auto brush = readMybBrushText ("# comment\nversion 2\nopaque 0.8 | pressure (0 0) (1 1)\n");
    EXPECT_FLOAT_EQ (base (*brush, "opaque"), 0.8f);
    ASSERT_EQ (mappingN (*brush, "opaque", "pressure"), 2);
    float x, y;
    // Index 1 is the second point, so this reads the end of the curve, not its start.
    mypaint_brush_get_mapping_point (brush->getHandle(), MYPAINT_BRUSH_SETTING_OPAQUE, MYPAINT_BRUSH_INPUT_PRESSURE, 1, &x, &y);
    EXPECT_EQ (x, 1.0f);
    EXPECT_EQ (y, 1.0f);

    // Covers old names and units as well as bad numbers. The old hue is rescaled, 0.5 x 64 / 360 =
    // 0.089, while the new name takes 0.5 unchanged. The old value setting goes from 0.5 to 0.25.
    // A single colour line fills three settings, so its text appears once for each.
    struct { const char* text; const char* setting; float expected; } values[] = {
        { "color_hue 0.5", "change_color_h", 0.5f * 64 / 360 },
        { "change_color_h 0.5", "change_color_h", 0.5f },
        { "color_value 0.5", "change_color_v", 0.25f },
        { "change_color_s 0.3", "change_color_hsv_s", 0.3f },
        { "stroke_treshold 0.7", "stroke_threshold", 0.7f },
        { "color 255 0 0", "color_h", 0.0f },
        { "color 255 0 0", "color_s", 1.0f },
        { "color 255 0 0", "color_v", 1.0f },
        { "radius_logarithmic abc", "radius_logarithmic", 0.0f },      // a number that does not parse
        { "radius_logarithmic nan", "radius_logarithmic", 0.0f },
        { "no_such_setting 5\nopaque 0.3", "opaque", 0.3f },
        { "opaque", "opaque", 1.0f },                                   // no space: nothing set (the default)
    };
    for (auto& v : values)
        EXPECT_NEAR (base (*readMybBrushText (v.text), v.setting), v.expected, 1e-6) << v.text;

    // An empty section removes the mapping; inputs it does not know and mappings libmypaint
    // would refuse (it aborts) change nothing.
    struct { const char* text; int n; } mappings[] = {
        { "opaque 0.5 | pressure ", 0 },
        { "opaque 0.5 | pressure 0 0 1 1 2", 2 },                           // plain values in pairs
        { "opaque 0.5 | wobble (0 0) (1 1)", -1 },
        { "opaque 0.5 | pressure (0 0)", -1 },                              // one point
        { "opaque 0.5 | pressure (1 0) (0 1)", -1 },                        // falling x
        { "opaque 0.5 | pressure", -1 },                                    // no space after the name ends the line
        { "opaque 0.5 | pressure (0 0) (1 1) (2 2) (3 3) (4 4) (5 5) (6 6) (7 7) (8 8) (9 9) (10 10) (11 11)", 10 },
    };
    for (auto& m : mappings)
    {
        // The first line installs a curve of three points and the second tries to change it, so an
        // ignored mapping shows as 3 and a removed one as 0. The text replacement turns the row's
        // setting into the one that the first line prepared.
        auto b = readMybBrushText ("opaque_multiply 0 | pressure (0 0) (0.5 0.5) (1 1)\n" + juce::String (m.text).replace ("opaque ", "opaque_multiply "));
        EXPECT_EQ (mappingN (*b, "opaque_multiply", "pressure"), m.n < 0 ? 3 : m.n) << m.text;
    }

    // Beyond ten values, inputs or points a line writes nothing outside its record.
    juce::String longLine ("opaque");
    for (int i = 0; i < 40; ++i)
        longLine << " " << i;
    for (int i = 0; i < 30; ++i)
        longLine << " | pressure (0 0) (1 1)";
    // The first of the forty values, 0, is the base value. The default for this setting is 1, so
    // reading 0 also shows that the oversized line was used and not thrown away.
    EXPECT_FLOAT_EQ (base (*readMybBrushText (longLine), "opaque"), 0.0f);
}

TEST (MybReader, JsonFilesAndFinding)
{
    auto json = readMybBrushText (R"({"version": 3, "settings": {"opaque": {"base_value": 0.25, "inputs": {"pressure": [[0, 0], [1, 0.5]]}}}})");
    EXPECT_FLOAT_EQ (base (*json, "opaque"), 0.25f);
    EXPECT_EQ (mappingN (*json, "opaque", "pressure"), 2);

    // A curve libmypaint would abort on is refused: the brush keeps its defaults.
    auto refused = readMybBrushText (R"({"version": 3, "settings": {"opaque": {"base_value": 0.25, "inputs": {"pressure": [[1, 0], [0, 0.5]]}}}})");
    // The file asks for 0.25, so equality with a fresh brush shows that the whole file was
    // dropped, including the valid base value beside the bad curve.
    EXPECT_FLOAT_EQ (base (*refused, "opaque"), base (MyPaintBrushImpl(), "opaque"));

    // Shapes libmypaint would crash on are refused before they reach it.
    juce::String deep;
    // A hundred thousand unclosed brackets would exhaust the stack of a parser that recurses
    // without a depth limit.
    for (int i = 0; i < 100000; ++i)
        deep << "[";
    // Each text has a wrong type or a missing part at a different depth: settings that is no
    // object, a bare number for a setting, a base value that is text, no inputs, a point with one
    // coordinate, a curve that is a number, and endless nesting.
    const juce::String hostile[] = {
        R"({"version": 3, "settings": 0.8, "inputs": {}})",
        R"({"version": 3, "settings": {"opaque": 0.5}})",
        R"({"version": 3, "settings": {"opaque": {"base_value": "x", "inputs": {}}}})",
        R"({"version": 3, "settings": {"opaque": {"base_value": 0.5}}})",
        R"({"version": 3, "settings": {"opaque": {"base_value": 0.5, "inputs": {"pressure": [[0, 0], [1]]}}}})",
        R"({"version": 3, "settings": {"opaque": {"base_value": 0.5, "inputs": {"pressure": 7}}}})",
        "{\"version\": 3, \"settings\": {\"opaque\": " + deep,
    };
    for (auto& h : hostile)
        EXPECT_FLOAT_EQ (base (*readMybBrushText (h), "opaque"), base (MyPaintBrushImpl(), "opaque")) << h.substring (0, 80);

    EXPECT_EQ (loadMybBrushFile ({}, "no such brush"), nullptr);
    // A name that climbs out of the brush folders must give null like an unknown one.
    EXPECT_EQ (loadMybBrushFile ({}, "../../etc/passwd"), nullptr);
    auto own = loadMybBrushFile ("basic", "qlm_basic_01");   // embedded
    ASSERT_NE (own, nullptr);
    EXPECT_FLOAT_EQ (base (*own, "hardness"), 0.9f);
}

// Compares the reader with an independent JSON parser, so a mistake in the reader can't hide in
// the expected values.
TEST (MybReader, EveryInstalledBrushLoadsAtItsBaseValues)
{
    const auto set = BrushCatalog::getDefaultMyPaintBrushSetFolder();
    if (! set.isDirectory() || ! juce::File ("/usr/bin/python3").existsAsFile())
        GTEST_SKIP() << "no installed MyPaint brush set";

    // Python's json module reads every file's base values: "folder/name setting value" lines.
    const auto listing = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getChildFile ("quill_mybvalues_" + juce::String ((int) ::getpid()) + ".txt");
    const auto command = "/usr/bin/python3 -c \"import json,glob,os\n"
                         "for p in sorted(glob.glob('" + set.getFullPathName() + "/*/*.myb')):\n"
                         "  d=json.load(open(p))\n"
                         "  for k,v in d['settings'].items(): print(os.path.basename(os.path.dirname(p))+'/'+os.path.basename(p)[:-4], k, repr(float(v['base_value'])))\" > "
                         + listing.getFullPathName();
    // Checked before the file is read, since a failed script could leave an empty or partial
    // listing.
    ASSERT_EQ (std::system (command.toRawUTF8()), 0);
    juce::StringArray lines;
    listing.readLines (lines);
    listing.deleteFile();
    lines.removeEmptyStrings();
    ASSERT_GT (lines.size(), 1000);

    juce::String current;
    std::unique_ptr<MyPaintBrushImpl> brush;
    int brushes = 0, checked = 0;
    for (const auto& l : lines)
    {
        const auto id = l.upToFirstOccurrenceOf (" ", false, false);
        const auto setting = l.fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false);
        const float value = l.fromLastOccurrenceOf (" ", false, false).getFloatValue();
        // The script prints all the settings of one file in a row, so a change of id marks the
        // next brush and each file is loaded once.
        if (id != current)
        {
            current = id;
            brush = loadMybBrushFile (id.upToFirstOccurrenceOf ("/", false, false), id.fromFirstOccurrenceOf ("/", false, false));
            ASSERT_NE (brush, nullptr) << id;
            ++brushes;
        }
        if (MyPaintBrushImpl::settingId (setting.toRawUTF8()) < 0)
            continue;   // a setting this libmypaint does not know
        EXPECT_NEAR (brush->getBaseValue (setting.toRawUTF8()), value, 1e-5) << id << " " << setting;
        ++checked;
    }
    EXPECT_GT (brushes, 100);
    EXPECT_GT (checked, 1000);
}

TEST (MybReader, HostileTextNeverCrashes)
{
    // A fixed seed gives the same bytes and texts on each run, so a failure can be repeated.
    juce::Random random (74);
    for (int round = 0; round < 50; ++round)
    {
        juce::MemoryBlock bytes ((size_t) random.nextInt (4000));
        random.fillBitsRandomly (bytes.getData(), bytes.getSize());
        // The stream reads the block in place without copying it, so the block has to outlive the
        // stream.
        juce::MemoryInputStream in (bytes, false);
        EXPECT_NE (readMybBrush (in), nullptr);
    }

    // Overlong UTF-8 sequences, which the class library's text functions ran past the end of
    // (the fuzzer's input): refused as text, a plain brush all the same.
    {
        juce::MemoryBlock fuzzed;
        ASSERT_TRUE (test::getTestDataFolder().getChildFile ("brushes/myb-regressions/overlong-utf8-sequences.myb").loadFileAsData (fuzzed));
        // The capture has to exist before the read, or the message it looks for would be missed.
        test::LogCapture log;
        juce::MemoryInputStream in (fuzzed, false);
        EXPECT_NE (readMybBrush (in), nullptr);
        EXPECT_TRUE (log.contains ("not UTF-8"));
    }

    // Lines of the grammar's pieces in random order, and one endless line.
    const char* pieces[] = { "opaque", " ", "|", "(", ")", "pressure", "0.5", "-1e38", "nan", "inf", "\n", "speed1", "color", "{" };
    for (int round = 0; round < 200; ++round)
    {
        juce::String text;
        for (int i = 0; i < 60; ++i)
            text << pieces[random.nextInt ((int) std::size (pieces))];
        EXPECT_NE (readMybBrushText (text), nullptr);
    }
    // The x values rise but each section holds a single point, so the line tests the limit on
    // sections and not the length of one curve.
    juce::String endless ("opaque 1");
    for (int i = 0; i < 20000; ++i)
        endless << " | pressure (" << i << " 1)";
    EXPECT_NE (readMybBrushText (endless), nullptr);
}

TEST (MyPaintBrush, ScatterScalesTheRandomOffsetForTheStroke)
{
    auto brush = readMybBrushText ("offset_by_random 0.1\n");
    // The steps run on one brush in sequence. Each factor applies to the file's 0.1 and not to the
    // previous product: after 0.1 x 3 = 0.3, a factor of 1 must return to 0.1, and 0.5 then gives
    // 0.05.
    struct { double factor; float base; } steps[] = { { 3.0, 0.3f }, { 1.0, 0.1f }, { 0.5, 0.05f } };
    for (auto& s : steps)
    {
        brush->setScatterFactor (s.factor);
        EXPECT_NEAR (brush->getBaseValue ("offset_by_random"), s.base, 1e-6) << s.factor;
    }
    brush->setScatterFactor (2.0);
    brush->setBaseValue ("offset_by_random", 0.2f);   // the brush's own value changes; the factor stays
    // The new value is multiplied by the factor still in force, 0.2 x 2 = 0.4. Setting the factor
    // back to 1 then reveals the stored 0.2, so the product never replaced it.
    EXPECT_NEAR (brush->getBaseValue ("offset_by_random"), 0.4f, 1e-6);
    brush->setScatterFactor (1.0);
    EXPECT_NEAR (brush->getBaseValue ("offset_by_random"), 0.2f, 1e-6);
}
