/*
 * Drives the single-tip and family brush tools with scripted pointer, pen and key events on an
 * in-memory rig, then checks the recorded samples, the canvas pixels and the undo steps. The
 * fixture empties the Brushes folder, writes a plain square tip there and fills the rig's values;
 * makeTool() then connects a tool to that rig, seeds it and activates it. Later changes to the
 * values reach the tool through settingsChanged() or with the next stroke. Because the tips are
 * squares of known size, expected pixel runs can be worked out by hand. Replay tests feed recorded
 * strokes into a second tool or the macro player and compare the two pictures.
 */
#include "brushes/library/BitmapBrushes.h"
#include "painters/bitmap/BitmapBrushPainters.h"
#include "foundation/BlendModes.h"
#include "foundation/FileFinder.h"
#include "foundation/FolderHelpers.h"
#include "painting/PaintingActions.h"
#include "tests/kit/GoldenImages.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/ScriptedMacroRecorder.h"
#include "ui/editor/ToolContext.h"
#include "tests/painters/bitmap/PainterTestRig.h"
#include <gtest/gtest.h>

using namespace quill;

namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;

    /** Painted black at full opacity (the colouring gives alpha 254 of 255: a level of white shows). */
    bool isDark (juce::uint32 argb)  { return (argb & 0xff) < 8 && ((argb >> 16) & 0xff) < 8; }

    /** A square tip in the Brushes folder: white (full coverage) inside a black border of `border` pixels. */
    void writeSquareTip (const juce::String& name, int size, int border = 0)
    {
        // With size 40 and border 10 the white part covers 10 .. 30 on both axes, 20 pixels wide;
        // with border 0 no black is left.
        juce::Image img (juce::Image::RGB, size, size, true);
        img.clear (img.getBounds(), juce::Colours::black);
        img.clear (img.getBounds().reduced (border), juce::Colours::white);
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (img, out);
        // A failed ASSERT returns from this helper alone, which is why the helper returns void;
        // the calling test goes on.
        ASSERT_TRUE (getBrushesFolder().getChildFile (name).replaceWithData (out.getData(), out.getDataSize()));
    }

    void baseSettings (BITMAPEDITORUSERPARAMS& v, float size = 20.0f)
    {
        v.setString ("bitmapBrushName", "brush_Square-01.png");
        v.setFloat ("brushSize", size);
        // The size keys step this second value, so both start out equal.
        v.setFloat ("brushSizeInFinalImageSys", size);
        v.setFloat ("transparency", 1.0f);
        v.setFloat ("spacing", 1.0f);
        v.setInt ("cloningMode", 9);
        v.setColour ("brushcolor", juce::Colours::black);
        v.setInt ("brush.blendingmode", 25);
        // Bounds for the size keys: at 500 a further step up leaves the size alone.
        v.setFloat ("minSize", 1.0f);
        v.setFloat ("maxSize", 500.0f);
    }

    struct BrushPainterTest : ::testing::Test
    {
        void SetUp() override
        {
            // The state manager is a shared instance that outlives a test, so the folder is
            // emptied first and the reload then finds no tips of an earlier test.
            getBrushesFolder().deleteRecursively();
            BrushStateMgr::getInstance().reload();
            // Written before a test calls makeTool(), since baseSettings() names this file as the
            // tip.
            writeSquareTip ("brush_Square-01.png", 40);
            FileFinder::getInstance()->addSearchFolder (getBrushesFolder().getFullPathName(), false);
            baseSettings (rig.values);
        }

        template <typename T>
        juce::ReferenceCountedObjectPtr<Testable<T>> makeTool()
        {
            juce::ReferenceCountedObjectPtr<Testable<T>> t (new Testable<T>());
            t->setContext (&rig);
            // The seed is fixed before activate(), so random choices made from then on repeat from
            // run to run.
            t->setRandomSeed (7);
            t->activate();
            return t;
        }

        /** Counts black pixels along row y. */
        int darkRun (int y, int x0, int x1)
        {
            // Counts dark pixels in x0 .. x1 - 1 wherever they lie, so the result equals the
            // length of a painted run just when that run has no gap.
            int n = 0;
            for (int x = x0; x < x1; ++x)
                n += isDark (rig.canvas.getPixelWord (x, y)) ? 1 : 0;
            return n;
        }

        Rig rig;
        // Held for the whole test, from before SetUp() until after the tools of the test body have
        // been released.
        const ScopedBrushLibraryListing listing;
    };
}

TEST (BrushPainterRules, SizeStepsHueWrapPressureAndStrokeDirection)
{
    // The step depends on the size and on the direction: 20 goes down by 1 but up by 5, and 100
    // goes down by 5 but up by 10. A size between two steps first moves to the next one, so 98
    // becomes 100 and not 103, and 21 becomes 20.
    struct { float size; int dir; float expected; } steps[] = {
        { 20, -1, 19 }, { 20, +1, 25 }, { 100, -1, 95 }, { 100, +1, 110 }, { 98, +1, 100 }, { 19, +1, 20 }, { 21, -1, 20 }, { 5, -1, 4 },
    };
    for (auto& c : steps)
        EXPECT_FLOAT_EQ (BitmapBrushPainterTool::nextSizeStep (c.size, c.dir), c.expected) << c.size << " " << c.dir;

    // At amount 0.5 the third argument shifts the hue by 0.1, up for 1 and down for 0. The result
    // stays on the colour circle: 0.95 + 0.1 = 1.05 wraps to 0.05, and 0.05 - 0.1 = -0.05 wraps to
    // 0.95.
    EXPECT_NEAR (BitmapBrushPainterTool::jitterHue (0.95f, 0.5f, 1.0f), 0.05f, 1e-5f);
    EXPECT_NEAR (BitmapBrushPainterTool::jitterHue (0.05f, 0.5f, 0.0f), 0.95f, 1e-5f);

    EXPECT_FLOAT_EQ (BitmapBrushPainterTool::mapPressure (0.5f, 0.3f, 0.3f, 0.2f, 0.9f), 0.2f);   // equal limits: the output minimum
    // 0.9 lies above the input maximum of 0.5 and is clamped to the output maximum; carried on in
    // a straight line it would give 0.2 + 0.8 * 1.8 = 1.64. In the next check 0.25 is half of the
    // input range and gives half of the output range.
    EXPECT_FLOAT_EQ (BitmapBrushPainterTool::mapPressure (0.9f, 0.0f, 0.5f, 0.2f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ (BitmapBrushPainterTool::mapPressure (0.25f, 0.0f, 0.5f, 0.0f, 1.0f), 0.5f);

    // The type-1 direction is atan (dy / dx), plus pi when both differences share a sign: it
    // differs from atan2 by pi on strokes to the lower right and upper left.
    struct { juce::Point<float> to; float expected; } dirs[] = {
        { { 10, 0 }, 0 }, { { 0, 10 }, pi / 2 }, { { 10, 10 }, pi / 4 + pi }, { { -10, -10 }, pi / 4 + pi }, { { 10, -10 }, -pi / 4 },
    };
    // A difference of 0 does not count as sharing a sign: the level stroke gives 0 and the
    // vertical one pi / 2, both without the added pi.
    for (auto& c : dirs)
        EXPECT_NEAR (BitmapBrushPainterTool::strokeDirection ({ 0, 0 }, c.to), c.expected, 1e-5f) << c.to.toString();
}

TEST_F (BrushPainterTest, ClicksPaintOneDabWithTheMouseAndNoneWithThePen)
{
    auto tool = makeTool<SingleBrushPainterTool>();
    tool->pen (PenValues::mouse);
    tool->canvasMouseDown ({ 100, 100 });
    tool->canvasMouseUp ({ 100, 100 });
    // Press and release together give one dab and one sample, so the release must not paint the
    // same point again.
    EXPECT_EQ (tool->getDabCount(), 1);
    EXPECT_EQ (rig.recorder.samples.size(), 1u);
    EXPECT_TRUE (isDark (rig.canvas.getPixelWord (100, 100)));
    // Half of 20 on each side gives 90 .. 110: column 89 lies just outside the dab and 91 just
    // inside.
    EXPECT_EQ (rig.canvas.getPixelWord (89, 100), 0xffffffffu);   // a 20-pixel dab about (100, 100)
    EXPECT_TRUE (isDark (rig.canvas.getPixelWord (91, 100)));
    ASSERT_EQ (rig.transactions, juce::StringArray ("Brush stroke"));
    EXPECT_TRUE (rig.undo.canUndo());

    // Angle type 1: the click dab's angle is 0 (the tip stays upright).
    rig.values.setInt ("angleType", 1);
    // Emptied so that samples[0] below is the new click and not the first one.
    rig.recorder.samples.clear();
    tool->canvasMouseDown ({ 200, 200 });
    tool->canvasMouseUp ({ 200, 200 });
    ASSERT_EQ (rig.recorder.samples.size(), 1u);
    EXPECT_FLOAT_EQ (rig.recorder.samples[0].second.rotation, 0.0f);

    // This second tool shares the rig with the first, so the canvas copy and the action count are
    // taken after the mouse clicks and serve as the new starting point.
    auto pen = makeTool<SingleBrushPainterTool>();
    pen->pen (PenValues::penTip);
    const auto before = XImage::copy (&rig.canvas, nullptr);
    const int undoSteps = rig.performed;
    pen->canvasMouseDown ({ 300, 300 });
    pen->canvasMouseUp ({ 300, 300 });
    EXPECT_EQ (pen->getDabCount(), 0);
    EXPECT_TRUE (changedArea (rig.canvas, *before).isEmpty());
    EXPECT_EQ (rig.performed, undoSteps);   // a stroke without dab leaves no action
}

TEST_F (BrushPainterTest, StrokesSpaceDabsByTheirContentsAndUndoRestoresTheCanvas)
{
    // Spacing 1: dabs of a 20-pixel tip fully visible are 20 pixels apart; contents touch.
    auto tool = makeTool<SingleBrushPainterTool>();
    const auto before = XImage::copy (&rig.canvas, nullptr);
    tool->canvasMouseDown ({ 100, 100 });
    tool->canvasMouseDrag ({ 300, 100 });
    tool->canvasMouseUp ({ 300, 100 });
    // One dab at the press and one for each 20 pixels over a distance of 200: 200 / 20 + 1 = 11.
    ASSERT_EQ (rig.recorder.samples.size(), 11u);
    for (size_t i = 1; i < rig.recorder.samples.size(); ++i)
        EXPECT_NEAR (rig.recorder.samples[i].first.x - rig.recorder.samples[i - 1].first.x, 20.0f, 0.02f);
    EXPECT_EQ (darkRun (100, 80, 330), 220);   // 90 .. 310 without a gap

    // Spacing 2 leaves gaps as wide as a dab.
    rig.values.setFloat ("spacing", 2.0f);
    // The new spacing takes effect with this stroke, without a settingsChanged() call. The dabs
    // now lie 40 pixels apart, at 100, 140 .. 300, and six dabs of 20 pixels make the 120 expected
    // below.
    tool->canvasMouseDown ({ 100, 200 });
    tool->canvasMouseDrag ({ 300, 200 });
    tool->canvasMouseUp ({ 300, 200 });
    EXPECT_EQ (darkRun (200, 80, 330), 120);

    // One undo step per stroke, byte for byte; redo paints it again.
    const auto painted = XImage::copy (&rig.canvas, nullptr);
    // One action for each stroke, so two undo calls must lead back to the empty canvas, the second
    // stroke going first.
    EXPECT_EQ (rig.performed, 2);
    ASSERT_TRUE (rig.undo.undo());
    ASSERT_TRUE (rig.undo.undo());
    EXPECT_TRUE (changedArea (rig.canvas, *before).isEmpty());
    ASSERT_TRUE (rig.undo.redo());
    ASSERT_TRUE (rig.undo.redo());
    EXPECT_TRUE (changedArea (rig.canvas, *painted).isEmpty());
}

TEST_F (BrushPainterTest, ShortMovesAddUpToOneContinuousStroke)
{
    // 200 moves of 2 pixels with a 100-pixel brush.
    baseSettings (rig.values, 100.0f);
    // Dabs lie 100 pixels apart but a move covers 2, so the tool has to add up the distance from
    // move to move. If it started again with each event, just the dab of the press would appear.
    auto tool = makeTool<SingleBrushPainterTool>();
    tool->canvasMouseDown ({ 50, 250 });
    for (int i = 1; i <= 200; ++i)
        tool->canvasMouseDrag ({ 50.0f + 2.0f * (float) i, 250 });
    tool->canvasMouseUp ({ 450, 250 });
    EXPECT_GE (tool->getDabCount(), 4);
    // -1 stands for no dark pixel yet, as column 0 would be a valid hit.
    int firstDark = -1, lastDark = -1;
    for (int x = 0; x < 512; ++x)
        if (isDark (rig.canvas.getPixelWord (x, 250)))
        {
            if (firstDark < 0) firstDark = x;
            lastDark = x;
        }
    EXPECT_EQ (darkRun (250, firstDark, lastDark + 1), lastDark - firstDark + 1);   // no gap
    // Four dabs of 100 pixels side by side span 400, so 350 leaves some room at the ends.
    EXPECT_GE (lastDark - firstDark, 350);
}

TEST_F (BrushPainterTest, LeavingAndReenteringTheCanvasStartsOneSubsegmentPerReentry)
{
    auto tool = makeTool<SingleBrushPainterTool>();
    tool->canvasMouseDown ({ 100, 100 });
    tool->canvasMouseDrag ({ -100, 100 });
    tool->canvasMouseDrag ({ 100, 150 });
    tool->canvasMouseDrag ({ 100, -100 });
    tool->canvasMouseDrag ({ 200, 100 });
    tool->canvasMouseUp ({ 200, 100 });
    // The path leaves on the left and at the top and comes back after each. The press is no
    // re-entry, and neither are the moves that go out.
    EXPECT_EQ (rig.recorder.subsegments, 2);
}

TEST_F (BrushPainterTest, OpacityJitterAndPenMappingKeepOpacityAtLeastOnePercent)
{
    struct Case { const char* what; float transparency, jitter; int pressureHandling, pen; };
    // Both cases start at transparency 0, so without a floor the opacity could fall to 0.
    const Case cases[] = {
        { "jitter", 0.0f, 1.0f, 0, PenValues::mouse },
        { "pen opacity mapping at transparency 0", 0.0f, 0.0f, 2, PenValues::penTip },
    };
    for (auto& c : cases)
    {
        rig.recorder.samples.clear();
        // The rig is shared by the cases, so each value in which they differ is set again on each
        // pass.
        rig.values.setFloat ("transparency", c.transparency);
        rig.values.setFloat ("opacityjitter", c.jitter);
        rig.values.setInt ("tabletproperties.pressurehandling", c.pressureHandling);
        rig.values.setFloat ("tabletproperties.inputmax", 1.0f);
        rig.values.setFloat ("tabletproperties.transparencyoutputmax", 1.0f);
        auto tool = makeTool<SingleBrushPainterTool>();
        tool->pen (c.pen, 0.3f);
        tool->canvasMouseDown ({ 50, 50 });
        tool->canvasMouseDrag ({ 450, 450 });
        tool->canvasMouseUp ({ 450, 450 });
        ASSERT_GT (rig.recorder.samples.size(), 10u) << c.what;
        float lowest = 1.0f;
        // Starts at index 1 to leave out the sample of the press, so the result is the lowest
        // opacity along the drag.
        for (size_t i = 1; i < rig.recorder.samples.size(); ++i)
            lowest = juce::jmin (lowest, rig.recorder.samples[i].second.transparency);
        EXPECT_GE (lowest, 0.01f) << c.what;
        // The upper bound shows that the low setting did take effect: a tool that painted the
        // whole stroke at a high opacity would pass the check above.
        EXPECT_LE (lowest, 0.05f) << c.what;
    }
}

TEST_F (BrushPainterTest, CloneModesTakeColoursFromTheStartPointOrEachDabClampedToTheSource)
{
    // A source smaller than the canvas: red left half, blue right half.
    rig.source = std::make_unique<XImage> (200, 100, true);
    // The halves meet at x = 100, so a sample's colour tells which side it was read from.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            rig.source->setPixelWord (x, y, x < 100 ? 0xffff0000u : 0xff0000ffu);

    struct Case { int mode; juce::uint32 first, last; };
    // Both strokes start at (20, 50), in the red half. Mode 10 keeps that colour, while mode 11
    // reads again at each dab: the end point (480, 400) is clamped to the last pixel of the
    // source, (199, 99), which is blue.
    for (auto c : { Case { 10, 0xffff0000u, 0xffff0000u }, Case { 11, 0xffff0000u, 0xff0000ffu } })
    {
        rig.recorder.samples.clear();
        rig.values.setInt ("cloningMode", c.mode);
        auto tool = makeTool<SingleBrushPainterTool>();
        tool->canvasMouseDown ({ 20, 50 });
        tool->canvasMouseDrag ({ 480, 400 });   // far beyond the source
        tool->canvasMouseUp ({ 480, 400 });
        ASSERT_GT (rig.recorder.samples.size(), 5u);
        EXPECT_EQ (rig.recorder.samples.front().second.colour.getARGB(), c.first) << c.mode;
        EXPECT_EQ (rig.recorder.samples.back().second.colour.getARGB(), c.last) << c.mode;
        // The first and last samples would not show a change of colour in between, so mode 10 is
        // checked at each dab.
        for (auto& s : rig.recorder.samples)
            if (c.mode == 10)
                EXPECT_EQ (s.second.colour.getARGB(), 0xffff0000u);
    }
}

TEST_F (BrushPainterTest, AngleMenuKeysAndBaseAngle)
{
    auto tool = makeTool<SingleBrushPainterTool>();
    rig.values.setFloat ("baseAngle", 0.3f);
    // The tool is already active, so the new angle has to be announced to it.
    tool->settingsChanged (0, nullptr);
    // Goes to pi / 4 instead of adding it to the present angle: 0.3 becomes about 0.785, not
    // 1.085.
    tool->applyAngleCommand (1002);
    EXPECT_NEAR (tool->getBaseAngle(), pi / 4, 1e-5f);
    tool->applyAngleCommand (1003);
    EXPECT_NEAR (tool->getBaseAngle(), 0.0f, 1e-5f);
    tool->applyAngleCommand (1003);
    EXPECT_NEAR (tool->getBaseAngle(), -pi / 4, 1e-5f);   // from 0.01 or less
    tool->applyAngleCommand (1001);
    EXPECT_FLOAT_EQ (tool->getBaseAngle(), 0.0f);
    EXPECT_FLOAT_EQ (rig.values.getFloat ("baseAngle", 0), 0.3f);   // the menu changes the tool's angle only

    // D and F step the size, S and A the opacity.
    baseSettings (rig.values, 20.0f);
    tool->settingsChanged (0, nullptr);
    EXPECT_TRUE (tool->keyPressed (juce::KeyPress ('f', 0, 'f')));
    EXPECT_FLOAT_EQ (rig.values.getFloat ("brushSizeInFinalImageSys", 0), 25.0f);
    // Upper and lower case letters act alike: 'f' took the size from 20 to 25, and 'D' takes it
    // back to 20.
    EXPECT_TRUE (tool->keyPressed (juce::KeyPress ('D', 0, 'D')));
    EXPECT_FLOAT_EQ (rig.values.getFloat ("brushSizeInFinalImageSys", 0), 20.0f);
    EXPECT_TRUE (tool->keyPressed (juce::KeyPress ('a', 0, 'a')));
    EXPECT_NEAR (rig.values.getFloat ("transparency", 0), 0.9f, 1e-5f);
    EXPECT_TRUE (tool->keyPressed (juce::KeyPress ('S', 0, 'S')));
    // The step before has already brought 0.9 back to 1, so this one would give 1.1 without the
    // limit.
    EXPECT_TRUE (tool->keyPressed (juce::KeyPress ('s', 0, 's')));
    EXPECT_FLOAT_EQ (rig.values.getFloat ("transparency", 0), 1.0f);   // at most 1
    // The tool's own parameters must agree with the rig's values after a key, or the next stroke
    // and the panel settings would drift apart.
    EXPECT_FLOAT_EQ (tool->getParameters().getFloat ("transparency", 0), 1.0f);
    rig.values.setFloat ("brushSizeInFinalImageSys", 500.0f);
    tool->settingsChanged (0, nullptr);
    // At the limit the tool still takes the key, though the size stays as it is.
    EXPECT_TRUE (tool->keyPressed (juce::KeyPress ('f', 0, 'f')));
    EXPECT_FLOAT_EQ (rig.values.getFloat ("brushSizeInFinalImageSys", 0), 500.0f);   // "maxSize"

    // With Ctrl held the tool returns false, which leaves the shortcut to the next key handler.
    EXPECT_FALSE (tool->keyPressed (juce::KeyPress ('d', juce::ModifierKeys::ctrlModifier, 'd')));
}

TEST_F (BrushPainterTest, ReplayOnAnotherSizeUsesTheRecordedSizesAndRotations)
{
    rig.values.setInt ("angleType", 1);
    auto tool = makeTool<SingleBrushPainterTool>();
    tool->canvasMouseDown ({ 100, 100 });
    tool->canvasMouseDrag ({ 300, 300 });
    tool->canvasMouseUp ({ 300, 300 });
    const auto samples = rig.recorder.samples;
    ASSERT_GT (samples.size(), 5u);

    // Onto a canvas of half the size, the player halving points and sizes; the current size
    // setting (here 80) is not used.
    Rig half (256, 256);
    baseSettings (half.values, 80.0f);
    // A plain tool, neither seeded nor activated: size and rotation arrive with each sample, so
    // the replay needs no random numbers and no angle type, which this rig's settings do not set.
    juce::ReferenceCountedObjectPtr<SingleBrushPainterTool> player (new SingleBrushPainterTool());
    player->setContext (&half);
    for (size_t i = 0; i < samples.size(); ++i)
    {
        auto s = samples[i].second;
        // Widths and heights are recorded in pixels of the first canvas, so they must shrink
        // together with the points.
        s.brushWidth *= 0.5f;
        s.brushHeight *= 0.5f;
        const auto p = samples[i].first * 0.5f;
        // Sample 0 opens the stroke and is then continued like the others. The dab count below
        // equals the number of samples, so opening a stroke must not add a dab of its own.
        if (i == 0)
            player->beginRecordedStroke (p, s);
        player->continueRecordedStroke (p, s);
    }
    EXPECT_EQ (player->getDabCount(), (int) samples.size());
    // The replay is the original scaled down: compare with a half-size copy of it.
    auto expected = rig.canvas.createCopy (256, 256, juce::Graphics::mediumResamplingQuality, nullptr);
    int differing = 0;
    // A pixel counts as different when its blue level is off by more than 128, so slightly softer
    // rims from the resampling pass. Of the 65536 pixels fewer than 300 may differ.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            differing += std::abs ((int) (half.canvas.getPixelWord (x, y) & 0xff) - (int) (expected->getPixelWord (x, y) & 0xff)) > 128 ? 1 : 0;
    EXPECT_LT (differing, 300);
    // The stroke ended at (300, 300), which is (150, 150) here, so (200, 200) must still be white
    // while (100, 100) lies on the line.
    EXPECT_EQ ((half.canvas.getPixelWord (200, 200) & 0xff), 0xffu);   // beyond the stroke
    EXPECT_TRUE (isDark (half.canvas.getPixelWord (100, 100)));      // on it
}

TEST_F (BrushPainterTest, FamilyToolPaintsMembersAtRandomAndReplaysTheRecordedMember)
{
    writeSquareTip ("brush_Duo-01.png", 40);
    writeSquareTip ("brush_Duo-02.png", 40, 10);   // a smaller visible square
    rig.values.setString ("brushName", "Duo");
    rig.values.setFloat ("brushSize", 40.0f);
    auto tool = makeTool<MultiBrushPainterTool>();
    ASSERT_EQ (tool->getMemberCount(), 2);
    // The stroke is 400 pixels long so that enough dabs fall for both members to be drawn, and the
    // seed from makeTool() makes their choice repeat.
    tool->canvasMouseDown ({ 50, 100 });
    tool->canvasMouseDrag ({ 450, 100 });
    tool->canvasMouseUp ({ 450, 100 });
    ASSERT_EQ (rig.recorder.begins.size(), 1u);
    EXPECT_EQ (rig.recorder.begins[0].type, 4);
    EXPECT_EQ (rig.recorder.begins[0].tool, "Multi Brush Painter");
    // The stroke keeps the file names of its members. The replay below hands this list back, so
    // that the recorded indices still refer to the same tips.
    EXPECT_EQ (rig.recorder.begins[0].active, juce::StringArray ({ "brush_Duo-01.png", "brush_Duo-02.png" }));
    std::set<int> used;
    for (auto& s : rig.recorder.samples)
        used.insert (s.second.brushIndex);
    EXPECT_EQ (used, (std::set<int> { 0, 1 }));

    // Replay after member 2 was made inactive still paints it where it was recorded.
    BrushStateMgr::getInstance().setActive ("brush_Duo-02.png", false);
    Rig again;
    baseSettings (again.values, 40.0f);
    // The replay takes the family from "brushFamilyName", while the live tool above took it from
    // "brushName".
    again.values.setString ("brushFamilyName", "Duo");
    juce::ReferenceCountedObjectPtr<MultiBrushPainterTool> player (new MultiBrushPainterTool());
    player->setContext (&again);
    auto& samples = rig.recorder.samples;
    for (size_t i = 0; i < samples.size(); ++i)
    {
        auto s = samples[i].second;
        // Points into the first rig's recorder. The pointer stays valid because the player works
        // on the second rig and adds no stroke to the first.
        s.activeBrushes = &rig.recorder.begins[0].active;
        if (i == 0)
            player->beginRecordedStroke (samples[i].first, s);
        player->continueRecordedStroke (samples[i].first, s);
    }
    EXPECT_EQ (player->getMemberCount(), 2);
    EXPECT_EQ (player->getDabCount(), (int) samples.size());
    // Canvas size and samples are unchanged, so the pictures must agree exactly. Members chosen
    // anew at random would show here, since the two squares differ in size.
    EXPECT_TRUE (changedArea (again.canvas, rig.canvas).isEmpty());

    // A recorded member beyond the family is skipped.
    auto beyond = samples[1].second;
    // Valid indices are 0 and 1 here. An index of 5 must be dropped without a dab, not wrapped or
    // clamped to a member.
    beyond.brushIndex = 5;
    const int dabs = player->getDabCount();
    player->continueRecordedStroke ({ 200, 300 }, beyond);
    EXPECT_EQ (player->getDabCount(), dabs);
}

TEST_F (BrushPainterTest, FamilyToolOneMemberLikeSingleEmptyFamilyNothingAndHeldSizeKeys)
{
    // One member: the same pixels as the single tool with that tip.
    writeSquareTip ("brush_Solo-01.png", 40, 5);
    rig.values.setString ("bitmapBrushName", "brush_Solo-01.png");
    auto single = makeTool<SingleBrushPainterTool>();
    single->canvasMouseDown ({ 50, 100 });
    single->canvasMouseDrag ({ 450, 300 });
    single->canvasMouseUp ({ 450, 300 });
    const auto bySingle = XImage::copy (&rig.canvas, nullptr);

    // Both strokes must begin on the same white canvas, or the second picture would contain the
    // first.
    fillImage (rig.canvas, juce::Colours::white, nullptr);
    rig.values.setString ("brushName", "Solo");
    auto family = makeTool<MultiBrushPainterTool>();
    family->canvasMouseDown ({ 50, 100 });
    family->canvasMouseDrag ({ 450, 300 });
    family->canvasMouseUp ({ 450, 300 });
    const auto diff = changedArea (rig.canvas, *bySingle);
    EXPECT_TRUE (diff.isEmpty()) << diff.toString();

    // Holding a size key does not reload; its release reloads once.
    const int loads = family->getLoadCount();
    // Five presses without a release stand for the key repeat of a held key.
    for (int i = 0; i < 5; ++i)
        family->keyPressed (juce::KeyPress ('f', 0, 'f'));
    EXPECT_EQ (family->getLoadCount(), loads);
    family->keyReleased (juce::KeyPress ('f', 0, 'f'));
    // Loading waits for the release, so the tips are read once for the final size and not for each
    // size on the way.
    EXPECT_EQ (family->getLoadCount(), loads + 1);

    // An empty family paints nothing and leaves no undo step.
    rig.values.setString ("brushName", "Nothing");
    const int steps = rig.performed;
    family->settingsChanged (0, nullptr);
    EXPECT_EQ (family->getMemberCount(), 0);
    family->canvasMouseDown ({ 50, 50 });
    family->canvasMouseDrag ({ 450, 450 });
    family->canvasMouseUp ({ 450, 450 });
    EXPECT_EQ (rig.performed, steps);
}

TEST_F (BrushPainterTest, AFamilyMemberThatCannotBeReadIsLoggedAndLeftOut)
{
    writeSquareTip ("brush_Gap-01.png", 40);
    // The name makes this a member of the family, but the content is no image: it is found in the
    // folder, and reading it as a picture fails.
    ASSERT_TRUE (getBrushesFolder().getChildFile ("brush_Gap-02.png").replaceWithText ("not a picture"));
    writeSquareTip ("brush_Gap-03.png", 40, 10);
    rig.values.setString ("brushName", "Gap");
    rig.values.setFloat ("brushSize", 40.0f);
    // Starts before the tool is made, so the message is caught whether it comes while loading or
    // while painting.
    test::LogCapture log;
    auto tool = makeTool<MultiBrushPainterTool>();
    ASSERT_EQ (tool->getMemberCount(), 3);   // the unreadable member keeps its place
    tool->canvasMouseDown ({ 20, 100 });
    // 470 pixels across and then 300 down, with 40-pixel dabs, give both readable members many
    // chances to be picked.
    tool->canvasMouseDrag ({ 490, 100 });
    tool->canvasMouseDrag ({ 490, 400 });
    tool->canvasMouseUp ({ 490, 400 });
    // The index in the message counts from 0, so [1] is the second tip.
    EXPECT_TRUE (log.contains ("Illegal brush family member detected [Gap][1]"));
    ASSERT_FALSE (rig.recorder.samples.empty());
    std::set<int> used;
    for (auto& s : rig.recorder.samples)
        used.insert (s.second.brushIndex);
    // The third tip keeps index 2. If the gap were closed, an index in a recording would no longer
    // match the place of the tip in the family.
    EXPECT_EQ (used, (std::set<int> { 0, 2 }));
}

#include "painting/MacroPlayer.h"
#include "painting/MacroRecorderImpl.h"

namespace
{
    /** The rig with the painting editor's own recorder. */
    struct RecordingRig : Rig
    {
        // Replaces the scripted recorder of the base rig, so the strokes become a macro that the
        // player can read.
        IMacroRecorder* getMacroRecorder() override  { return &macro; }
        MacroRecorderImpl macro;
    };
}

TEST_F (BrushPainterTest, RecordedStrokesReplayThroughTheMacroPlayerAtAnotherSize)
{
    struct Case { const char* what; int type; };
    for (auto c : { Case { "single tip", 2 }, Case { "family", 4 } })
    {
        SCOPED_TRACE (c.what);
        writeSquareTip ("brush_Duo-01.png", 40);
        writeSquareTip ("brush_Duo-02.png", 40, 10);
        RecordingRig painted;
        baseSettings (painted.values, 40.0f);
        painted.values.setString ("brushName", "Duo");
        painted.values.setInt ("angleType", 1);
        // Lives until the end of the pass and so covers the recording as well as the replay.
        const ScopedBrushPainterTools painters;
        // Neither tool gets a fixed seed, so the family case has to succeed through the recorded
        // member choices and not through equal random numbers.
        Tool::Ptr tool = c.type == 2 ? Tool::Ptr (new SingleBrushPainterTool()) : Tool::Ptr (new MultiBrushPainterTool());
        tool->setContext (&painted);
        tool->activate();
        tool->canvasMouseDown ({ 60, 60 });
        tool->canvasMouseDrag ({ 260, 420 });
        tool->canvasMouseDrag ({ 460, 100 });
        tool->canvasMouseUp ({ 460, 100 });
        // A fatal check, because the player below is given this pointer.
        ASSERT_NE (painted.macro.getMacro(), nullptr);

        // Replayed onto a white picture of half the size.
        XImage half (256, 256, true);
        // Starts white like the canvas the strokes were painted on, so the background agrees on
        // both sides.
        fillImage (half, juce::Colours::white, nullptr);
        MacroPlayer player (half, nullptr, nullptr, painted.macro.getMacro(), 256, 256);
        ASSERT_EQ (player.play (MacroPlayer::keepTarget, nullptr), 0);
        auto expected = painted.canvas.createCopy (256, 256, juce::Graphics::mediumResamplingQuality, nullptr);
        int dark = 0, differing = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
            {
                // The reduced copy has mixed greys along the edges, so it is judged at half level,
                // 128, while a replayed pixel has to be nearly black to count.
                const bool a = isDark (half.getPixelWord (x, y)), b = (expected->getPixelWord (x, y) & 0xff) < 128;
                dark += a ? 1 : 0;
                differing += a != b ? 1 : 0;
            }
        // The same dabs in the same places; only the rims of turned dabs resample differently
        // from a tip of half the size.
        EXPECT_GT (dark, 2000);
        // The limit grows with the painted area: 3000 dark pixels allow 599 differences. The
        // minimum above keeps a replay that painted very little from being judged by such a ratio.
        EXPECT_LT (differing, dark / 5);
    }
}

TEST_F (BrushPainterTest, PenPressureDrivesTheDabSizeOnlyWithThePenInUse)
{
    struct Case { int pen; float pressure, expectedWidth; };
    const Case cases[] = {
        { PenValues::penTip, 0.25f, 10.0f },   // 0.25 of inputs 0..0.5 maps onto 0.5 of outputs 0..1
        { PenValues::penTip, 0.9f, 20.0f },    // clamped to the input maximum
        { PenValues::mouse, 0.25f, 20.0f },    // pressure mappings act only with the pen
    };
    // Handling 1 sends the pressure to the dab size; the opacity test above uses 2, which sends it
    // to the opacity.
    rig.values.setInt ("tabletproperties.pressurehandling", 1);
    rig.values.setFloat ("tabletproperties.inputmin", 0.0f);
    rig.values.setFloat ("tabletproperties.inputmax", 0.5f);
    rig.values.setFloat ("tabletproperties.sizeoutputmin", 0.0f);
    rig.values.setFloat ("tabletproperties.sizeoutputmax", 1.0f);
    for (auto& c : cases)
    {
        // The recorder keeps adding samples, so without this the index below would find the first
        // case again.
        rig.recorder.samples.clear();
        auto tool = makeTool<SingleBrushPainterTool>();
        tool->pen (c.pen, c.pressure);
        tool->canvasMouseDown ({ 100, 100 });
        tool->canvasMouseDrag ({ 300, 100 });
        tool->canvasMouseUp ({ 300, 100 });
        ASSERT_GT (rig.recorder.samples.size(), 2u);
        // Sample 1 is the first one after the press. In the first case (0.25 - 0) / (0.5 - 0) =
        // 0.5, and half of the 20-pixel size gives 10.
        EXPECT_FLOAT_EQ (rig.recorder.samples[1].second.brushWidth, c.expectedWidth) << c.pen << " " << c.pressure;
    }
}
