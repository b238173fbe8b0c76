/*
 * Exercises the MyPaint brush tool on a 256 x 256 in-memory canvas, from a single click to a
 * recording played back on another image. The fixture supplies brush settings, a scripted recorder
 * and a stepping clock; makeTool() connects them to a tool and activates it. The tests send
 * pointer and key events and judge the result by counting pixels that are no longer white, by the
 * steps the tool reports, by brush values or by golden pictures. Time matters as well as position,
 * since each step carries a time difference that comes from the clock.
 */
#include "brushes/library/BrushCatalog.h"
#include "painters/mypaint/MybBrushReader.h"
#include "painters/bitmap/MyPaintBrushPainter.h"
#include "painting/MacroRecorderImpl.h"
#include "tests/painters/bitmap/PainterTestRig.h"
#include "tests/kit/GoldenImages.h"
#include <gtest/gtest.h>

using namespace quill;

namespace
{
    struct TestTool : PainterWithMyPaintBrushTool
    {
        // Writes the pen state straight into the tool, because the events sent below carry a
        // position and nothing else.
        void pen (int kind, float pressure = 0.5f)  { PenValues v; v.inputKind = kind; v.pressure = pressure; lastPen = v; }
    };

    /** A canvas with the "Paint Tools" values of a MyPaint brush, the real brush files and a clock
        that moves 20 ms a pointer event. */
    struct MyPaintToolTest : ::testing::Test
    {
        void SetUp() override
        {
            auto& v = rig.values;
            v.setString ("brushCategory", "basic");
            v.setString ("brushName", "qlm_basic_01");
            v.setFloat ("brushSize", 20.0f);
            v.setFloat ("brushSizeInFinalImageSys", 20.0f);
            v.setFloat ("transparency", 1.0f);
            v.setInt ("cloningMode", 9);
            v.setColour ("brushcolor", juce::Colours::black);
            v.setFloat ("minSize", 1.0f);
            v.setFloat ("maxSize", 500.0f);
        }

        juce::ReferenceCountedObjectPtr<TestTool> makeTool()
        {
            juce::ReferenceCountedObjectPtr<TestTool> t (new TestTool());
            t->setContext (&rig);
            // Each reading moves the clock on by 20 ms, so the tool has to read it once per event
            // for the smoothing test to see 0.02 s a move. The lambda refers to the fixture, which
            // outlives the tools made in a test body.
            t->setClock ([this] { return juce::Time (1000000 + 20 * ticks++); });
            t->activate();
            return t;
        }

        // Counts a pixel as soon as it differs from pure white, so the faintest soft edge is
        // included. The right and bottom borders of the area are left out.
        int paintedIn (juce::Rectangle<int> area) const
        {
            int n = 0;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    n += rig.canvas.getPixelWord (x, y) != 0xFFFFFFFFu ? 1 : 0;
            return n;
        }

        Rig rig { 256, 256 };
        juce::int64 ticks = 0;
        // Built together with the fixture and so before SetUp(), which means the services exist
        // when a test makes its tool.
        const ScopedMyPaintServices services;
    };
}

TEST_F (MyPaintToolTest, ClickPaintsAndTheStrokeIsOneUndoStep)
{
    auto tool = makeTool();
    ASSERT_NE (tool->getBrush(), nullptr);
    EXPECT_EQ (tool->getFlags(), 0x84);
    auto before = XImage::copy (&rig.canvas, nullptr);

    tool->canvasMouseDown ({ 100, 100 });
    tool->canvasMouseUp ({ 100, 100 });
    // The area is as wide as the brush and holds 400 pixels. Asking for more than 50 leaves room
    // for a tip that is round or soft.
    EXPECT_GT (paintedIn ({ 90, 90, 20, 20 }), 50);
    EXPECT_EQ (paintedIn ({ 0, 0, 80, 80 }), 0);
    EXPECT_EQ (rig.transactions, juce::StringArray ({ "Brush stroke" }));
    EXPECT_EQ (rig.performed, 1);
    ASSERT_EQ (rig.recorder.begins.size(), 1u);
    EXPECT_EQ (rig.recorder.begins[0].type, 1);
    EXPECT_EQ (rig.recorder.ends, 1);

    // A stroke, then undo and redo byte for byte.
    auto afterClick = XImage::copy (&rig.canvas, nullptr);
    tool->canvasMouseDown ({ 30, 200 });
    for (int i = 1; i <= 10; ++i)
        tool->canvasMouseDrag ({ 30.0f + 18 * i, 200.0f - 5 * i });
    tool->canvasMouseUp ({ 210, 150 });
    auto afterStroke = XImage::copy (&rig.canvas, nullptr);
    // The fifth drag is at (120, 175), the centre of this area.
    EXPECT_GT (paintedIn ({ 100, 160, 40, 30 }), 100);

    auto same = [] (const XImage& a, const XImage& b)
    {
        // Compares whole rows, including any padding at their ends. This relies on the canvas and
        // its copies having the same stride.
        return std::memcmp (a.getPixelData(), b.getPixelData(), (size_t) a.getLineStride() * (size_t) a.getHeight()) == 0;
    };
    // The steps come back in reverse order: first the stroke, then the click.
    ASSERT_TRUE (rig.undo.undo());
    EXPECT_TRUE (same (rig.canvas, *afterClick));
    ASSERT_TRUE (rig.undo.undo());
    EXPECT_TRUE (same (rig.canvas, *before));
    ASSERT_TRUE (rig.undo.redo());
    ASSERT_TRUE (rig.undo.redo());
    EXPECT_TRUE (same (rig.canvas, *afterStroke));
}

TEST_F (MyPaintToolTest, LeavingTheCanvasStartsASubSegment)
{
    auto tool = makeTool();
    tool->canvasMouseDown ({ 40, 40 });
    tool->canvasMouseDrag ({ 45, 40 });
    tool->canvasMouseDrag ({ -20, 40 });    // more than half the size out: nothing painted
    tool->canvasMouseDrag ({ -30, 120 });
    // Leaving counts nothing by itself; the sub-segment begins with the move that comes back.
    EXPECT_EQ (rig.recorder.subsegments, 0);
    tool->canvasMouseDrag ({ 200, 200 });   // back: a new start here
    EXPECT_EQ (rig.recorder.subsegments, 1);
    tool->canvasMouseDrag ({ 210, 200 });
    tool->canvasMouseUp ({ 215, 200 });

    EXPECT_GT (paintedIn ({ 195, 190, 30, 20 }), 20);
    // A straight line from (45, 40), the last point inside, to (200, 200) would cross this area at
    // about (122, 120).
    EXPECT_EQ (paintedIn ({ 100, 100, 60, 60 }), 0);    // no connecting line from the exit
    EXPECT_EQ (paintedIn ({ 0, 100, 10, 40 }), 0);

    // The first stroke after a reset starts at the pointer: nothing near (0, 0).
    tool->canvasMouseDown ({ 180, 60 });
    tool->canvasMouseDrag ({ 190, 60 });
    tool->canvasMouseUp ({ 195, 60 });
    EXPECT_EQ (paintedIn ({ 0, 0, 30, 30 }), 0);
}

TEST_F (MyPaintToolTest, SmoothingStepsPerMove)
{
    // One move of 0.02 s is split evenly: 5 steps of 0.004 s when the line is extended to the
    // mouse, 4 steps of 0.005 s otherwise.
    struct { bool extend; size_t steps; double dt; } cases[] = { { true, 5, 0.02 / 5 }, { false, 4, 0.02 / 4 } };
    for (auto& c : cases)
    {
        rig.values.setBool ("smooth", true);
        rig.values.setBool ("extendToMouse", c.extend);
        rig.values.setBool ("fixedAngle", true);
        auto tool = makeTool();
        tool->canvasMouseDown ({ 50, 50 });
        // The press makes one step, which is why the count below adds 1 and the loop starts at
        // index 1.
        ASSERT_EQ (tool->getSteps().size(), 1u);
        tool->canvasMouseDrag ({ 80, 60 });
        const auto& steps = tool->getSteps();
        ASSERT_EQ (steps.size(), 1 + c.steps) << c.extend;
        for (size_t i = 1; i < steps.size(); ++i)
            EXPECT_NEAR (steps[i].dt, c.dt, 1e-9) << c.extend << " " << i;
        // The smoothed point trails behind the pointer, so with this option the last step has to
        // end exactly on it.
        if (c.extend)
            EXPECT_EQ (steps.back().position, juce::Point<float> (80, 60));
        // The spring's first step from (50, 50) toward (80, 60): mass 0.1, drag 0.9, the fixed vector (0.6, 0.2).
        const float m = 1 + 159 * 0.1f, d = 0.5f * 0.9f * 0.9f;
        // m is 16.9 and d is 0.405, so v is about (1.775, 0.592) and the point moves on to about
        // (51.06, 50.35).
        const juce::Point<float> v (30 / m, 10 / m);
        const auto position = juce::Point<float> (50, 50) + v * (1 - d);
        // The length of v, about 1.87, is far above 0.04, so half falls to its floor of 0.00001
        // and the shift along the fixed vector stays well within the tolerance.
        const float half = std::max (0.00001f, (0.04f - v.getDistanceFromOrigin()) * 1.5f);
        EXPECT_NEAR (steps[3].position.x, position.x - half * 0.6f, 1e-4);
        EXPECT_NEAR (steps[3].position.y, position.y - half * 0.2f, 1e-4);
        tool->canvasMouseUp ({ 80, 60 });
    }
}

TEST_F (MyPaintToolTest, PressureKeysAndClonedColours)
{
    // Pressure outside the limits is clamped to 0 or 1. Equal limits give 0, a case in which a
    // plain division by the range would divide by zero.
    struct { float p, lo, hi, t; } fractions[] = { { 0.5f, 0, 1, 0.5f }, { 0.1f, 0.2f, 1, 0 }, { 2, 0, 1, 1 }, { 0.7f, 0.4f, 0.4f, 0 } };
    for (auto& f : fractions)
        EXPECT_FLOAT_EQ (PainterWithMyPaintBrushTool::pressureFraction (f.p, f.lo, f.hi), f.t) << f.p << " " << f.lo << " " << f.hi;

    rig.values.setInt ("tabletproperties.pressurehandling", 2);
    rig.values.setFloat ("tabletproperties.inputmin", 0.2f);
    rig.values.setFloat ("tabletproperties.inputmax", 1.0f);
    rig.values.setFloat ("tabletproperties.transparencyoutputmin", 0.0f);
    rig.values.setFloat ("tabletproperties.transparencyoutputmax", 1.0f);
    auto tool = makeTool();
    tool->pen (PenValues::penTip, 0.1f);
    tool->canvasMouseDown ({ 60, 60 });
    // Pressure 0.1 is below the input minimum of 0.2, so the mapping yields the output minimum, 0.
    // The brush still receives 0.01, the lowest opacity the tool sets.
    EXPECT_FLOAT_EQ (tool->getBrush()->getBaseValue ("opaque"), 0.01f);
    tool->canvasMouseUp ({ 60, 60 });

    // Keys: "s" raises the opacity up to 1, "a" lowers it, "d" with Ctrl is not the tool's.
    tool->pen (PenValues::mouse);
    // From 0.95 a step of 0.1 would pass 1, so the first press already meets the limit.
    rig.values.setFloat ("transparency", 0.95f);
    tool->settingsChanged (0, nullptr);
    EXPECT_TRUE (tool->keyPressed (juce::KeyPress ('s', {}, 's')));
    EXPECT_FLOAT_EQ (rig.values.getFloat ("transparency", 0), 1.0f);
    EXPECT_TRUE (tool->keyPressed (juce::KeyPress ('s', {}, 's')));
    EXPECT_FLOAT_EQ (rig.values.getFloat ("transparency", 0), 1.0f);
    EXPECT_TRUE (tool->keyPressed (juce::KeyPress ('a', {}, 'a')));
    EXPECT_FLOAT_EQ (rig.values.getFloat ("transparency", 0), 0.9f);
    EXPECT_FALSE (tool->keyPressed (juce::KeyPress ('d', juce::ModifierKeys::ctrlModifier, 'd')));
    // The refused shortcut must also leave the size alone, not merely return false.
    EXPECT_FLOAT_EQ (rig.values.getFloat ("brushSizeInFinalImageSys", 0), 20.0f);
    EXPECT_TRUE (tool->keyPressed (juce::KeyPress ('f', {}, 'f')));
    EXPECT_FLOAT_EQ (rig.values.getFloat ("brushSizeInFinalImageSys", 0), 25.0f);
    // The brush holds the natural logarithm of its radius, and the radius is half the size: ln (25
    // / 2) is about 2.526.
    EXPECT_NEAR (tool->getBrush()->getBaseValue ("radius_logarithmic"), std::log (12.5f), 1e-5);

    // Cloned colours: without a source transparent black (painted as black), and a source smaller
    // than the canvas read at its nearest edge.
    fillImage (rig.canvas, juce::Colours::white, nullptr);
    // Pressure handling goes off and the opacity back to full, so the earlier checks do not affect
    // the colours below.
    rig.values.setInt ("tabletproperties.pressurehandling", 0);
    rig.values.setInt ("cloningMode", 11);
    rig.values.setFloat ("transparency", 1.0f);
    tool->settingsChanged (0, nullptr);
    tool->canvasMouseDown ({ 200, 200 });
    tool->canvasMouseUp ({ 200, 200 });
    auto centre = juce::PixelARGB (rig.canvas.getPixelAt (200, 200).getPixelARGB());
    EXPECT_LT (centre.getRed(), 40);
    EXPECT_LT (centre.getBlue(), 40);

    // (120, 60) lies beyond this 10 x 10 source in both directions, so its colour comes from the
    // corner pixel (9, 9).
    rig.source = std::make_unique<XImage> (10, 10, false);
    fillImage (*rig.source, juce::Colours::red, nullptr);
    tool->settingsChanged (0, nullptr);
    tool->canvasMouseDown ({ 120, 60 });
    tool->canvasMouseUp ({ 120, 60 });
    const auto red = rig.canvas.getPixelAt (120, 60);
    // Bounds instead of exact red, because the brush may let a little of the white canvas through.
    EXPECT_GT (red.getRed(), 200);
    EXPECT_LT (red.getGreen(), 60);
}

TEST_F (MyPaintToolTest, GoldenStrokesWithInstalledBrushes)
{
    // Both brushes are needed; where either file is absent the test is skipped and does not fail.
    if (! BrushCatalog::getDefaultMyPaintBrushSetFolder().getChildFile ("classic/pen.myb").existsAsFile()
         || ! BrushCatalog::getDefaultMyPaintBrushSetFolder().getChildFile ("deevad/2B_pencil.myb").existsAsFile())
        GTEST_SKIP() << "no installed MyPaint brush set";

    struct { const char* category; const char* name; const char* golden; } brushes[] = {
        { "classic", "pen", "mypaint-classic-pen" }, { "deevad", "2B_pencil", "mypaint-deevad-2B_pencil" } };
    for (auto& b : brushes)
    {
        // Both brushes paint on the same rig, so the picture of the one before is cleared first.
        fillImage (rig.canvas, juce::Colours::white, nullptr);
        rig.values.setString ("brushCategory", b.category);
        rig.values.setString ("brushName", b.name);
        rig.values.setFloat ("brushSize", 12.0f);
        rig.values.setColour ("brushcolor", juce::Colour (0xFF203080));
        // Restarting the clock gives each brush the same times; otherwise they would depend on how
        // often it was read before.
        ticks = 0;
        auto tool = makeTool();
        ASSERT_NE (tool->getBrush(), nullptr) << b.name;
        tool->canvasMouseDown ({ 30, 128 });
        // 40 steps of 0.16 make 6.4 radians, slightly more than one full wave, spread over 200
        // pixels.
        for (int i = 1; i <= 40; ++i)
            tool->canvasMouseDrag ({ 30.0f + 5 * i, 128.0f + 60 * std::sin (i * 0.16f) });
        tool->canvasMouseUp ({ 230, 128 });
        test::expectMatchesGolden (rig.canvas, "brushes", b.golden);
    }
}

TEST_F (MyPaintToolTest, RecordedStrokesReplayOnTheRealSurface)
{
    // The same picture: the painting live and rebuilt from its recording at the same size.
    struct RecordingRig : Rig
    {
        RecordingRig() : Rig (256, 256) {}
        IMacroRecorder* getMacroRecorder() override  { return &real; }
        MacroRecorderImpl real;
    } recording;
    // This rig is separate from the fixture's, so it needs the settings from SetUp() before the
    // tool is activated.
    recording.values.assignFrom (rig.values);
    // Opened before the first stroke, so that the stroke belongs to the session that play()
    // repeats.
    recording.real.beginSession();

    // Built by hand, because makeTool() would connect the tool to the fixture's rig and its
    // scripted recorder.
    juce::ReferenceCountedObjectPtr<TestTool> tool (new TestTool());
    tool->setContext (&recording);
    tool->setClock ([this] { return juce::Time (1000000 + 20 * ticks++); });
    tool->activate();
    tool->canvasMouseDown ({ 40, 40 });
    for (int i = 1; i <= 20; ++i)
        tool->canvasMouseDrag ({ 40.0f + 8 * i, 40.0f + 6 * i });
    tool->canvasMouseUp ({ 200, 160 });

    XImage replayed (256, 256, true);
    fillImage (replayed, juce::Colours::white, nullptr);
    ASSERT_EQ (recording.real.play (replayed, {}, 256, 256, true, nullptr), 0);

    int live = 0, again = 0, both = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
        {
            // Compares where paint lies and not its colour: a pixel counts once it is no longer
            // pure white.
            const bool a = recording.canvas.getPixelWord (x, y) != 0xFFFFFFFFu, b = replayed.getPixelWord (x, y) != 0xFFFFFFFFu;
            live += a ? 1 : 0; again += b ? 1 : 0; both += a && b ? 1 : 0;
        }
    EXPECT_GT (live, 500);
    // With 1000 live pixels, more than 800 must be painted in both pictures and fewer than 1200 in
    // the replay, so it can neither miss much of the stroke nor paint much outside it.
    EXPECT_GT (both, live * 8 / 10);     // the replay paints where the stroke painted
    EXPECT_LT (again, live * 12 / 10);
}
