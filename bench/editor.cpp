#include "ui/editor/CursorObject.h"
#include "ui/editor/DrawingSurface.h"
#include "ui/editor/Editor.h"
#include "ui/editor/ImageObject.h"
#include "ui/editor/TipOutline.h"
#include <benchmark/benchmark.h>

using namespace quill;

namespace
{
    /** A 1600 x 1000 editor with one surface showing a 4000 x 3000 picture. */
    struct PaintRig
    {
        PaintRig()
        {
            editor.setScrollBars (&horizontal, &vertical);
            editor.addSurface (std::make_unique<DrawingSurface> (editor, 3));
            editor.setBounds (0, 0, 1600, 1000);
            auto* image = new XImage (4000, 3000, false);
            for (int y = 0; y < 3000; ++y)
            {
                auto* row = image->getLine (y);
                for (int x = 0; x < 4000; ++x)
                    row[x] = 0xFF000000u | (juce::uint32) ((x * 7) & 255) << 16 | (juce::uint32) ((y * 3) & 255) << 8 | 0x60u;
            }
            editor.addDisplayObject (new BackgroundImageObject (image), 3);
        }

        juce::ScopedJuceInitialiser_GUI juce;
        juce::ScrollBar horizontal { false }, vertical { true };
        Editor editor;
    };
}

// The picture drawn into the view at zoom 0.25 (whole picture), 1 and 4 (a part), centred.
static void EditorPaintPicture (benchmark::State& state)
{
    PaintRig rig;
    const double zoom = state.range (0) / 100.0;
    rig.editor.zoomCentredOn (2000, 1500, zoom);
    auto& surface = *rig.editor.getSurface (0);
    juce::Image target (juce::Image::ARGB, 1600, 1000, true);
    for (auto _ : state)
    {
        juce::Graphics g (target);
        surface.paint (g);
        benchmark::DoNotOptimize (target.getPixelAt (800, 500));
    }
    state.SetItemsProcessed ((int64_t) state.iterations() * 1600 * 1000);
}
BENCHMARK (EditorPaintPicture)->Arg (25)->Arg (100)->Arg (400)->Unit (benchmark::kMillisecond);

// A circle cursor following the pointer: the repaint area of each move (new and old, grown by 5).
static void EditorCircleCursorMove (benchmark::State& state)
{
    PaintRig rig;
    rig.editor.zoomCentredOn (2000, 1500, 1.0);
    juce::ReferenceCountedObjectPtr<CircleCursor> cursor (new CircleCursor());
    rig.editor.addDisplayObject (cursor.get(), 3);
    cursor->setSize (40, nullptr, false);
    float x = 1500;
    for (auto _ : state)
    {
        x = x > 2500 ? 1500 : x + 3;
        cursor->moveTo ({ x, 1500 });
    }
    state.SetItemsProcessed ((int64_t) state.iterations());
}
BENCHMARK (EditorCircleCursorMove);

// A bitmap cursor of a 64 x 64 tip turned by 30 degrees: each move repaints the union of its
// last four areas; painting it draws the outline through the cursor transform.
static void EditorBitmapCursorMoveAndPaint (benchmark::State& state)
{
    PaintRig rig;
    rig.editor.zoomCentredOn (2000, 1500, 1.0);
    juce::ReferenceCountedObjectPtr<BitmapCursor> cursor (new BitmapCursor());
    rig.editor.addDisplayObject (cursor.get(), 3);
    XImage tip (64, 64, true);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            tip.setPixelWord (x, y, std::hypot (x - 31.5, y - 31.5) < 28 ? 0xFF000000u : 0u);
    cursor->setSize (64, &tip, false);
    cursor->setAngle (juce::MathConstants<float>::pi / 6);
    juce::Image target (juce::Image::ARGB, 1600, 1000, true);
    float x = 1500;
    for (auto _ : state)
    {
        x = x > 2500 ? 1500 : x + 3;
        cursor->moveTo ({ x, 1500 });
        juce::Graphics g (target);
        cursor->paint (g, rig.editor.getViewTransform(), nullptr);
    }
    state.SetItemsProcessed ((int64_t) state.iterations());
}
BENCHMARK (EditorBitmapCursorMoveAndPaint);

// The outline of a 500 x 500 soft round tip (made at every size change of a brush cursor).
static void EditorTipOutline500 (benchmark::State& state)
{
    XImage tip (500, 500, true);
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 500; ++x)
        {
            const double d = std::hypot (x - 249.5, y - 249.5) / 250.0;
            tip.setPixelWord (x, y, (juce::uint32) juce::jlimit (0.0, 255.0, (1.0 - d) * 510.0) << 24);
        }
    XImage outline (500, 500, true);
    for (auto _ : state)
    {
        drawTipOutline (tip, outline);
        benchmark::DoNotOptimize (outline.getPixelWord (250, 0));
    }
    state.SetItemsProcessed ((int64_t) state.iterations() * 500 * 500);
}
BENCHMARK (EditorTipOutline500)->Unit (benchmark::kMicrosecond);
