#include "tests/painting/PaintingTestSupport.h"
#include "brushes/engine/BrushPainterInterfaces.h"
#include "foundation/RenderContext.h"
#include "foundation/XImage.h"
#include "painting/BitmapEditorToolFactory.h"
#include "painting/MacroPlayer.h"
#include "painting/MacroPlayingToolContext.h"
#include <cmath>

using namespace quill;
using namespace quill::test;

namespace
{
    // The factory makes the tools out of the test's reach, so they report through this shared list
    // instead of through members.
    juce::StringArray toolLog;

    /** A test dab tool: every mouse event fills a square of the parameters' brush size and colour
        around the point, and logs the point and the size. */
    struct DabTool : Tool
    {
        void dab (juce::Point<float> p, const char* what)
        {
            BITMAPEDITORUSERPARAMS params;
            // Parameters are fetched afresh at each event, so the log shows what the context held
            // at that very sample.
            getContext()->getUserParameters ("Paint Tools", params);
            const float size = params.getFloat ("brushSize", 0.0f);
            toolLog.add (juce::String (what) + " " + juce::String (p.x, 2) + "," + juce::String (p.y, 2) + " size " + juce::String (size, 2));
            auto* canvas = getContext()->getCanvasImage();
            const auto colour = params.getColour ("brushcolor", juce::Colours::black);
            // Half is cut to a whole number: size 4 gives 2 and paints p-2 to p+1, four pixels
            // wide, while a size below 2 gives 0 and paints nothing.
            const int half = (int) (size / 2);
            for (int y = (int) p.y - half; y < (int) p.y + half; ++y)
                for (int x = (int) p.x - half; x < (int) p.x + half; ++x)
                    if (x >= 0 && y >= 0 && x < canvas->getWidth() && y < canvas->getHeight())
                        canvas->getImage().setPixelAt (x, y, colour);
        }
        void canvasMouseDown (juce::Point<float> p) override  { dab (p, "down"); }
        void canvasMouseDrag (juce::Point<float> p) override  { dab (p, "drag"); }
        // Releasing logs a line but paints nothing; the last recorded point is painted by its own
        // down or drag.
        void canvasMouseUp (juce::Point<float> p) override    { toolLog.add ("up " + juce::String (p.x, 2) + "," + juce::String (p.y, 2)); }
        void activate() override                              { toolLog.add ("activate"); }
    };

    /** A tool driven by recorded states. */
    struct RecordedDabTool : Tool, IRecordedStroke
    {
        void beginRecordedStroke (juce::Point<float> p, const StrokeState& s) override   { log ("begin", p, s); }
        void continueRecordedStroke (juce::Point<float> p, const StrokeState& s) override { log ("continue", p, s); }
        // Width, pressure and brush list come from the state passed in, eraser and blending mode
        // from the context's parameters, so one line shows that both routes carry the sample's
        // values.
        void log (const char* what, juce::Point<float> p, const StrokeState& s)
        {
            BITMAPEDITORUSERPARAMS params;
            getContext()->getUserParameters ({}, params);
            toolLog.add (juce::String (what) + " " + juce::String (p.x, 2) + "," + juce::String (p.y, 2)
                         + " w " + juce::String (s.brushWidth, 2) + " pressure " + juce::String (s.pressure, 2)
                         + " brushes " + (s.activeBrushes != nullptr ? s.activeBrushes->joinIntoString ("|") : "none")
                         + " eraser " + juce::String ((int) params.getBool ("brush.eraser", false))
                         + " blend " + juce::String (params.getInt ("brush.blendingmode", 0)));
        }
    };

    /** A MyPaint brush and surface that log what the player asks of them. */
    juce::StringArray brushLog;

    // Paints nothing; the order and the values of the calls are the whole result.
    struct LoggingBrush : IMyPaintBrush
    {
        void newStroke() override                                   { brushLog.add ("newStroke"); }
        void reset() override                                       { brushLog.add ("reset"); }
        // Values are logged with four decimals, so an expected line has to be built with the same
        // rounding, as the tests do for ln 10.
        void setBaseValue (const char* n, float v) override         { values[n] = v; brushLog.add (juce::String (n) + "=" + juce::String (v, 4)); }
        // A name that was not set before reads as 0.
        float getBaseValue (const char* n) const override           { auto f = values.find (n); return f != values.end() ? f->second : 0.0f; }
        void setState (State s, float v) override                   { brushLog.add ("state" + juce::String ((int) s) + "=" + juce::String (v, 2)); }
        void setScatterFactor (double f) override                   { brushLog.add ("scatter=" + juce::String (f, 2)); }
        void strokeTo (IMyPaintSurface& surface, float x, float y, float pressure, float tx, float ty, double dt) override
        {
            brushLog.add ("strokeTo " + juce::String (x, 2) + "," + juce::String (y, 2) + " p " + juce::String (pressure, 2)
                          + " dt " + juce::String (dt, 2));
            juce::ignoreUnused (surface, tx, ty);
        }
        std::map<std::string, float> values;
    };

    struct LoggingSurface : IMyPaintSurface
    {
        // Remembers the pointer without taking ownership; the image has to outlive the surface.
        void setTarget (XImage* t, IRepaintListener*) override      { target = t; }
        XImage* getTarget() const override                          { return target; }
        void setCloningImage (XImage*) override                     {}
        void setCloningSource (CloningSourceLocation* l) override   { brushLog.add (l != nullptr ? "cloning" : "no cloning"); }
        void setEraser (bool e) override                            { brushLog.add (e ? "eraser" : "paint"); }
        // Reports that no dab was drawn and touches no pixel, so MyPaint tests can be judged by
        // brushLog alone.
        bool drawDab (float, float, float, float, float, float, float, float, float, float, float) override { return false; }
        void getColor (float, float, float, float& r, float& g, float& b, float& a) override { r = 0; g = 1; b = 0; a = 0; }
        void beginAtomic() override                                 {}
        juce::Rectangle<int> endAtomic() override                   { return {}; }
        XImage* target = nullptr;
    };

    struct MacroPlayerTest : ::testing::Test
    {
        void SetUp() override
        {
            registerMacroItems();
            toolLog.clear();
            brushLog.clear();
            // The factory is a single shared instance that outlives the test, hence the matching
            // removal in TearDown.
            BitmapEditorToolFactory::getInstance().registerTool ("Test Dab", std::make_shared<ToolCreator<DabTool>> (nullptr));
            BitmapEditorToolFactory::getInstance().registerTool ("Test Recorded Dab", std::make_shared<ToolCreator<RecordedDabTool>> (nullptr));
        }

        void TearDown() override
        {
            BitmapEditorToolFactory::getInstance().removeTool ("Test Dab");
            BitmapEditorToolFactory::getInstance().removeTool ("Test Recorded Dab");
        }

        // Records one whole stroke: a start, one segment per point and an end at the last point.
        // The list must not be empty, because the end position is read from its last element.
        static void stroke (MacroRecorderImpl& r, const char* tool, float w, float h, std::initializer_list<juce::Point<float>> points,
                            float size = 4.0f, juce::Colour colour = juce::Colours::blue, int type = 2)
        {
            r.recordStrokeBegin (type, tool, "cat", "brush", colour, size, 1.0f, 0.0f, w, h, 0, nullptr, nullptr);
            for (auto p : points)
                r.recordStrokeSegment (0.25f, p.x, p.y, nullptr);
            r.recordStrokeEnd (points.end()[-1].x, points.end()[-1].y);
        }

        // Plays the recorder's macro into the image and returns the player's result code, 0 for a
        // finished replay. The width and height are those of the whole picture, which differ from
        // the image's own when it is a tile.
        static int play (MacroRecorderImpl& r, XImage& image, int w, int h, const juce::Rectangle<int>* offset = nullptr,
                         int flags = 0, RenderContext* context = nullptr)
        {
            MacroPlayer player (image, nullptr, offset, r.getMacro(), w, h);
            return player.play (flags, context);
        }

        // Installed as a member, so the logging brush and surface serve for the whole life of the
        // fixture. The brush name "missing" yields null and plays the part of a brush that fails
        // to load.
        MyPaintServicesSlot::Scoped myPaint { MyPaintServices {
            [] (const juce::String&, const juce::String& name) -> std::unique_ptr<IMyPaintBrush>
            { return name == "missing" ? nullptr : std::make_unique<LoggingBrush>(); },
            [] () -> std::unique_ptr<IMyPaintSurface> { return std::make_unique<LoggingSurface>(); } } };
    };
}

TEST_F (MacroPlayerTest, ScalesFromTheTallerSideAndSubtractsTheOffset)
{
    struct Case { float recordedW, recordedH; int targetW, targetH; const char* expected; };
    // Each case records a point at 100,100 with size 4, and both are multiplied by the scale. In
    // the second case the target is taller than wide, so heights are compared; widths would have
    // given 400 / 1000 = 0.4. In the third, 1000 / 10000000 is 0.0001, too small to use.
    const Case cases[] = {
        { 1000, 500, 500, 250, "down 50.00,50.00 size 2.00" },       // scale 0.5
        { 1000, 500, 400, 800, "down 160.00,160.00 size 6.40" },     // taller: 800 / 500 = 1.6
        { 1.0e7f, 1.0e7f, 1000, 1000, "down 100.00,100.00 size 4.00" },  // below 0.001: 1
        { 0, 0, 1000, 1000, "down 100.00,100.00 size 4.00" },            // no recorded size: 1
    };
    for (auto& c : cases)
    {
        toolLog.clear();
        MacroRecorderImpl r;
        stroke (r, "Test Dab", c.recordedW, c.recordedH, { { 100, 100 } });
        XImage image (c.targetW, c.targetH, true);
        EXPECT_EQ (play (r, image, c.targetW, c.targetH), 0);
        // Entry 0 is the "activate" line, which makes the stroke's first event entry 1.
        ASSERT_GE (toolLog.size(), 2);
        EXPECT_EQ (toolLog[1], c.expected) << c.recordedW << " at " << c.targetW << "x" << c.targetH;
    }

    toolLog.clear();
    MacroRecorderImpl r;
    stroke (r, "Test Dab", 1000, 1000, { { 300, 10 }, { 310, 12 } });
    XImage tile (256, 256, true);
    // The tile starts at x = 256 of a picture 1000 wide, so 300 becomes 44 and 310 becomes 54. The
    // scale stays 1 because play is given the picture's size, not the tile's 256.
    const juce::Rectangle<int> offset (256, 0, 256, 256);
    play (r, tile, 1000, 1000, &offset);
    EXPECT_EQ (toolLog, (juce::StringArray { "activate", "down 44.00,10.00 size 4.00", "drag 54.00,12.00 size 4.00", "up 54.00,12.00" }));
}

TEST_F (MacroPlayerTest, ReplayAtAnySizeGivesTheSamePaintingScaled)
{
    MacroRecorderImpl r;
    // Even sizes and whole coordinates keep the halves exact at both scales. The dab at 20 with
    // size 8 covers 16 to 23; doubled, it sits at 40 with size 16 and covers 32 to 47.
    stroke (r, "Test Dab", 100, 100, { { 20, 20 }, { 30, 24 }, { 60, 70 } }, 8.0f, juce::Colours::red);
    stroke (r, "Test Dab", 100, 100, { { 80, 10 } }, 6.0f, juce::Colours::green);
    r.getMacro()->setCanvasMode (1, juce::Colours::white);

    XImage small (100, 100, true), large (200, 200, true);
    play (r, small, 100, 100);
    play (r, large, 200, 200);

    int painted = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
        {
            const auto a = small.getImage().getPixelAt (x, y);
            // Each small pixel corresponds to a block of 2 by 2 large ones; comparing two opposite
            // corners of the block shows an edge that is off by one pixel.
            ASSERT_EQ (a, large.getImage().getPixelAt (2 * x, 2 * y)) << x << "," << y;
            ASSERT_EQ (a, large.getImage().getPixelAt (2 * x + 1, 2 * y + 1)) << x << "," << y;
            painted += a != juce::Colours::white ? 1 : 0;
        }
    // Guards against two equally blank pictures passing. Three squares of 64 pixels and one of 36,
    // none overlapping, make 228.
    EXPECT_GT (painted, 150);
}

TEST_F (MacroPlayerTest, CanvasFillUnlessKeptAndCancellationAfterTheCurrentItem)
{
    MacroRecorderImpl r;
    stroke (r, "Test Dab", 10, 10, { { 5, 5 }, { 6, 6 }, { 7, 7 } });
    r.getMacro()->setCanvasMode (1, juce::Colours::red);

    XImage kept (10, 10, true);
    play (r, kept, 10, 10, nullptr, MacroPlayer::keepTarget);
    // The dabs cover 3 to 8 at most, so the corner can be coloured by the canvas fill alone.
    EXPECT_EQ (kept.getImage().getPixelAt (0, 0).getARGB(), 0u);
    XImage filled (10, 10, true);
    play (r, filled, 10, 10);
    EXPECT_EQ (filled.getImage().getPixelAt (0, 0), juce::Colours::red);

    // Cancelled while the first sample paints: that sample is the last.
    struct CancelAfterFirstDab : IRenderCallbackTarget
    {
        void reportRenderProgress (juce::int64) override  {}
        // True once the log holds "activate" and "down", which is during the first sample.
        bool isRenderCancelled() override                 { return toolLog.size() >= 2; }
        double getRenderScale() override                  { return 1.0; }
    } target;
    RenderContext context (&target);
    // Lines left from the two plays above would make isRenderCancelled true from the start.
    toolLog.clear();
    XImage cancelled (10, 10, true);
    // A cancelled replay returns 18, and neither the drags nor the release are played.
    EXPECT_EQ (play (r, cancelled, 10, 10, nullptr, 0, &context), 18);
    EXPECT_EQ (toolLog, (juce::StringArray { "activate", "down 5.00,5.00 size 4.00" }));
}

TEST_F (MacroPlayerTest, SkipsWhatItCannotReplay)
{
    MacroRecorderImpl r;
    r.recordStrokeSegment (0, 1, 1, nullptr);            // before any stroke start
    r.recordStrokeEnd (1, 1);
    // A stroke whose tool is not registered leaves no log line, and the replay still goes on to
    // the next stroke and returns 0.
    stroke (r, "No Such Tool", 10, 10, { { 2, 2 } });
    stroke (r, "Test Dab", 10, 10, { { 3, 3 } });
    r.recordInvertImage();
    r.getMacro()->setCanvasMode (1, juce::Colours::black);

    XImage image (10, 10, true);
    EXPECT_EQ (play (r, image, 10, 10), 0);
    EXPECT_EQ (toolLog, (juce::StringArray { "activate", "down 3.00,3.00 size 4.00", "up 3.00,3.00" }));
    // The dab at 3,3 covers 1 to 4, so the corner shows the black canvas turned white by the
    // inversion.
    EXPECT_EQ (image.getImage().getPixelAt (0, 0), juce::Colour (0xffffffffu)) << "inverted colours, alpha kept";

    // A macro without strokes has nothing to invert on.
    MacroRecorderImpl bare;
    bare.recordInvertImage();
    XImage untouched (4, 4, true);
    play (bare, untouched, 4, 4);
    // The image stays fully transparent, as it was created.
    EXPECT_EQ (untouched.getImage().getPixelAt (0, 0).getARGB(), 0u);
}

TEST_F (MacroPlayerTest, RecordedStrokesGetTheirStatesScaledWithoutPen)
{
    MacroRecorderImpl r;
    const juce::StringArray brushes { "a", "b" };
    r.recordStrokeBegin (4, "Test Recorded Dab", "cat", "family", juce::Colours::blue, 4, 1, 0, 100, 100, 0, nullptr, &brushes);
    const auto state = makeFullState (true);
    // At scale 2 the point 10,10 arrives as 20,20. The first sample produces both a begin and a
    // continue at the same place, so two samples give three log lines.
    r.recordStrokeSegment (0, 10, 10, &state);
    r.recordStrokeSegment (0, 20, 20, &state);
    r.recordStrokeEnd (20, 20);

    XImage image (200, 200, true);
    play (r, image, 200, 200);
    EXPECT_EQ (toolLog, (juce::StringArray {
        "begin 20.00,20.00 w 8.00 pressure 0.50 brushes a|b eraser 1 blend 12",
        "continue 20.00,20.00 w 8.00 pressure 0.50 brushes a|b eraser 1 blend 12",
        "continue 40.00,40.00 w 8.00 pressure 0.50 brushes a|b eraser 1 blend 12" }));

    // The tool context hands its parameters to every tool.
    MacroPlayingToolContext context (image);
    context.setToolParameters (2, 7.5f, 0.25f, 0.5f, juce::Colours::red, "scanned", "");
    BITMAPEDITORUSERPARAMS p;
    // A key already in the set must be gone afterwards: the context replaces the contents rather
    // than merging into them.
    p.setInt ("stale", 1);
    context.getUserParameters ("Rectangle Fill", p);
    EXPECT_FALSE (p.containsKey ("stale"));
    EXPECT_EQ (p.getFloat ("brushSize", 0), 7.5f);
    EXPECT_EQ (p.getString ("bitmapBrushName", {}), "scanned");
    EXPECT_EQ (p.getString ("brushName", {}), "scanned");
    // The context's recorder refuses with -1, so a tool that records while being replayed adds
    // nothing.
    EXPECT_EQ (context.getMacroRecorder()->recordInvertImage(), -1);
}

TEST_F (MacroPlayerTest, MyPaintStrokesDriveTheBrush)
{
    MacroRecorderImpl r;
    r.recordStrokeBegin (1, {}, "cat", "pencil", juce::Colours::red, 10, 0.8f, 0, 100, 100, 0, nullptr, nullptr);
    r.recordStrokeSegment (0.7f, 10, 10, nullptr);
    // A subsegment starts the brush afresh: the log shows newStroke and reset, then the four
    // position states at 30, which is 15 at scale 2, and the base values set once more.
    r.recordStartSubsegment (15, 15);
    r.recordStrokeSegment (0.5f, 20, 20, nullptr);
    auto zero = makeFullState (false);
    zero.brushHeight = 0.0f;                 // a damaged sample: no ln 0 reaches the brush
    r.recordStrokeSegment (0.5f, 30, 30, &zero);
    r.recordStrokeEnd (20, 20);

    XImage image (200, 200, true);
    play (r, image, 200, 200);
    // The first sample follows its reset with a time step of 0.00 in spite of the recorded 0.7;
    // the one after the subsegment keeps its 0.50. Samples without a state use pressure 0.5. The
    // list ends at 40,40: the sample with zero height, which would land on 60,60, makes no brush
    // call.
    EXPECT_EQ (brushLog, (juce::StringArray {
        "newStroke", "no cloning",
        "radius_logarithmic=" + juce::String (std::log (10.0f), 4), "color_h=0.0000", "color_s=1.0000", "color_v=1.0000", "opaque=0.8000",
        "newStroke", "reset", "state0=20.00", "state1=20.00", "state2=20.00", "state3=20.00", "scatter=1.00",
        "paint", "strokeTo 20.00,20.00 p 0.50 dt 0.00",
        "newStroke", "reset", "state0=30.00", "state1=30.00", "state2=30.00", "state3=30.00",
        "radius_logarithmic=" + juce::String (std::log (10.0f), 4), "color_h=0.0000", "color_s=1.0000", "color_v=1.0000", "opaque=0.8000",
        "paint", "strokeTo 40.00,40.00 p 0.50 dt 0.50" }));

    // A brush that cannot be loaded: its samples are skipped.
    brushLog.clear();
    MacroRecorderImpl missing;
    missing.recordStrokeBegin (1, {}, "cat", "missing", juce::Colours::red, 10, 1, 0, 100, 100, 0, nullptr, nullptr);
    missing.recordStrokeSegment (0, 10, 10, nullptr);
    play (missing, image, 100, 100);
    // The surface is still told about the cloning source, but with no brush there is no strokeTo.
    EXPECT_EQ (brushLog, (juce::StringArray { "no cloning" }));
}

TEST (RgbToHsv, MatchesTheBrushEngine)
{
    struct Case { float r, g, b, h, s, v; };
    const Case cases[] = { { 1, 0, 0, 0, 1, 1 }, { 0, 1, 0, 1.0f / 3, 1, 1 }, { 0, 0, 1, 2.0f / 3, 1, 1 },
                           { 0.5f, 0.5f, 0.5f, 0, 0, 0.5f }, { 1, 0, 1, 5.0f / 6, 1, 1 } };
    for (auto& c : cases)
    {
        // The conversion works in place: the three variables go in as red, green and blue and come
        // out as hue, saturation and value. Hue is a fraction of a full turn, so magenta at 300
        // degrees is 5/6, and grey gets hue 0.
        float h = c.r, s = c.g, v = c.b;
        rgbToHsvFloat (h, s, v);
        EXPECT_NEAR (h, c.h, 1e-6); EXPECT_NEAR (s, c.s, 1e-6); EXPECT_NEAR (v, c.v, 1e-6);
    }
}

TEST (BitmapEditorToolFactory, MakesANewToolPerCallByExactName)
{
    auto& registry = BitmapEditorToolFactory::getInstance();
    registry.registerTool ("Registry Test", std::make_shared<ToolCreator<Tool>> (nullptr));
    auto a = registry.createTool ("Registry Test"), b = registry.createTool ("Registry Test");
    ASSERT_NE (a, nullptr);
    EXPECT_NE (a, b);
    EXPECT_EQ (a->getEditor(), nullptr);
    // Lookup is case-sensitive, and an unknown name gives null instead of a default tool.
    EXPECT_EQ (registry.createTool ("registry test"), nullptr);
    EXPECT_EQ (registry.createTool ("Color Picker"), nullptr);
    // Without this the name would stay registered for tests that run later in the same process.
    registry.removeTool ("Registry Test");
    EXPECT_EQ (registry.createTool ("Registry Test"), nullptr);
}
