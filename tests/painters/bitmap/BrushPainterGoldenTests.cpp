// Strokes of the shipped "Paint_Brush_01" tip over a 512 x 512 canvas with one setting changed
// each, compared with their reviewed pictures; every stroke painted twice gives the same bytes.

#include "painters/bitmap/BitmapBrushPainters.h"
#include "foundation/FolderHelpers.h"
#include "painting/PaintingActions.h"
#include "tests/kit/GoldenImages.h"
#include "tests/kit/ScriptedMacroRecorder.h"
#include "ui/editor/ToolContext.h"
#include <gtest/gtest.h>

using namespace quill;

namespace
{
    /** A canvas, its "Paint Tools" values and a cloning source of diagonal colour stripes. */
    struct GoldenRig : OffscreenToolContext
    {
        GoldenRig() : canvas (512, 512, true), source (512, 512, true)
        {
            for (int y = 0; y < 512; ++y)
                for (int x = 0; x < 512; ++x)
                {
                    // Each stripe covers 32 steps of x + y, and three colours repeat: (40, 30)
                    // gives 70 / 32 = 2, the blue one, and (60, 40) gives 100 / 32 = 3, which
                    // wraps to 0, the red one.
                    const int band = ((x + y) / 32) % 3;
                    source.setPixelWord (x, y, band == 0 ? 0xffd02020u : band == 1 ? 0xff20a040u : 0xff2040d0u);
                    canvas.setPixelWord (x, y, 0xfff0e8d8u);
                }
        }

        IMacroRecorder* getMacroRecorder() override                           { return &recorder; }
        // Ignores the requested name: whichever parameter set the tool asks for, it receives the
        // same values.
        void getUserParameters (const juce::String&, BITMAPEDITORUSERPARAMS& p) override { p.assignFrom (values); }
        XImage* getCanvasImage() override                                     { return &canvas; }
        // Takes ownership and deletes the action without performing it, so the picture under test
        // holds just what the tool drew on the canvas while the stroke ran.
        bool perform (juce::UndoableAction* a) override                       { delete a; return true; }
        XImage* getCloningSourceData (int) override                           { return &source; }

        XImage canvas, source;
        BITMAPEDITORUSERPARAMS values;
        test::ScriptedMacroRecorder recorder;
    };

    struct Golden
    {
        // Also the name under which the picture is compared, so a renamed case looks for another
        // golden.
        const char* name;
        // Runs after the common values of paint() are set and so overrides them.
        std::function<void (BITMAPEDITORUSERPARAMS&)> set;
        int penKind = PenValues::mouse;
    };

    struct PenTool : SingleBrushPainterTool
    {
        // Sets the pen state directly, since the strokes below are sent as plain points without
        // pressure or pen kind.
        void pen (int kind)  { PenValues v; v.inputKind = kind; v.pressure = 0.7f; lastPen = v; }
    };

    // Builds a new rig and tool for each call, with a fixed random seed, so nothing carries over
    // from one picture to the next and the jitter draws the same numbers again.
    std::unique_ptr<XImage> paint (const Golden& g)
    {
        GoldenRig rig;
        auto& v = rig.values;
        v.setString ("bitmapBrushName", "brush_Paint_Brush_01-01.jpg");
        v.setFloat ("brushSize", 60.0f);
        v.setFloat ("transparency", 0.8f);
        v.setFloat ("spacing", 1.0f);
        v.setInt ("cloningMode", 9);
        v.setInt ("angleType", 0);
        v.setColour ("brushcolor", juce::Colour (0xff202060));
        v.setInt ("brush.blendingmode", 25);
        // The case's change comes before activate(), so the tool starts from the finished values.
        g.set (v);

        // Declared after the rig it points to, so this reference is released before the rig is
        // destroyed.
        juce::ReferenceCountedObjectPtr<PenTool> tool (new PenTool());
        tool->setContext (&rig);
        tool->setRandomSeed (11);
        tool->pen (g.penKind);
        tool->activate();
        // An S over the canvas, in 40 events.
        tool->canvasMouseDown ({ 60, 80 });
        for (int i = 1; i <= 40; ++i)
        {
            // Runs from 1/40 to 1, so the last drag lands on (450, 86), where the button is
            // released. Halfway, at t = 0.5, the cosine is -1 and the point is (255, 426).
            const float t = (float) i / 40.0f;
            tool->canvasMouseDrag ({ 60.0f + 390.0f * t, 256.0f - 170.0f * std::cos (t * 2.0f * juce::MathConstants<float>::pi) });
        }
        tool->canvasMouseUp ({ 450, 86 });
        // The canvas dies with the rig at the return, so the caller gets a copy of its own.
        return XImage::copy (&rig.canvas, nullptr);
    }
}

TEST (BrushPainterGoldens, StrokesMatchTheirReviewedPicturesAndRepeatExactly)
{
    // The first case leaves the common values alone, as the reference for the others.
    const Golden cases[] = {
        { "spacing-1",          [] (auto&) {} },
        { "angle-type-1",       [] (auto& v) { v.setInt ("angleType", 1); } },
        { "angle-type-2",       [] (auto& v) { v.setInt ("angleType", 2); } },
        { "base-angle",         [] (auto& v) { v.setFloat ("baseAngle", 0.8f); } },
        { "size-jitter",        [] (auto& v) { v.setFloat ("sizejitter", 0.6f); } },
        { "angle-jitter",       [] (auto& v) { v.setFloat ("anglejitter", 0.5f); } },
        { "opacity-jitter",     [] (auto& v) { v.setFloat ("opacityjitter", 0.7f); } },
        { "hsv-jitter",         [] (auto& v) { v.setColour ("brushcolor", juce::Colour (0xffc04020)); v.setFloat ("huejitter", 1.0f);
                                               v.setFloat ("saturationjitter", 0.5f); v.setFloat ("brightnessjitter", 0.5f); } },
        { "scatter",            [] (auto& v) { v.setFloat ("scatter", 1.0f); } },
        { "scatter-both-flags", [] (auto& v) { v.setFloat ("scatter", 1.0f); v.setInt ("angleType", 1);
                                               v.setBool ("brush.pickdiratscatterpos", true); v.setBool ("brush.paintatscattermousepos", true); } },
        { "clone-9",            [] (auto& v) { v.setInt ("cloningMode", 9); } },
        { "clone-10",           [] (auto& v) { v.setInt ("cloningMode", 10); } },
        { "clone-11",           [] (auto& v) { v.setInt ("cloningMode", 11); v.setInt ("contrast", 30); } },
        { "darken",             [] (auto& v) { v.setInt ("cloningMode", 11); v.setInt ("brush.blendingmode", 28); } },
        { "lighten",            [] (auto& v) { v.setColour ("brushcolor", juce::Colours::white); v.setInt ("brush.blendingmode", 29); } },
        { "eraser",             [] (auto& v) { v.setBool ("brush.eraser", true); } },
        { "eraser-pen-end",     [] (auto&) {}, PenValues::eraserEnd },
    };

    for (auto& g : cases)
    {
        SCOPED_TRACE (g.name);
        const auto first = paint (g);
        const auto again = paint (g);
        // Checked before the golden: an empty area means the two runs agree, so a mismatch with
        // the golden is then not down to the random numbers.
        EXPECT_TRUE (changedArea (*first, *again).isEmpty());
        test::expectMatchesGolden (*first, "brushes", g.name, 0);
    }
}
