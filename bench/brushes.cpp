// The brush painting on a 4000 x 3000 picture painted tile by tile: the simple brush strokes kernel
// at the filter's defaults and at 4 passes of 100 (each tile fetched with its margin), 5000 curved
// strokes on one 1024 x 1024 canvas, and through graphs in 256 and 1024 tiles the random painter
// (50 000 strokes, 6 layers), the replicator at 1500 % of its smallest instances and the generic
// renderer's bristles on about 10 000 traced curves.
#include "bench/FilterBenchGraph.h"
#include "filters/artistic/StrokeRenderFilters.h"
#include "model/pins/StrokesOutputPin.h"
#include "kernels/BrushStrokeKernels.h"
#include "kernels/CurvedStrokeKernels.h"
#include "foundation/RenderContext.h"
#include <benchmark/benchmark.h>

using namespace quill;

namespace
{
    constexpr int W = 4000, H = 3000;

    const XImage& picture()
    {
        static const auto image = []
        {
            auto i = std::make_unique<XImage> (W, H, false);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    i->getLine (y)[x] = 0xff000000u | (uint32_t) ((x / 7) & 0xff) << 16 | (uint32_t) ((y / 5) & 0xff) << 8 | (uint32_t) (((x ^ y) >> 3) & 0xff);
            return i;
        }();
        return *image;
    }

    BrushTips tips()
    {
        BrushTips list;
        for (int t = 0; t < 8; ++t)
        {
            auto tip = std::make_unique<XImage> (64, 192, true);
            for (int y = 0; y < 192; ++y)
                for (int x = 0; x < 64; ++x)
                {
                    const uint32_t v = (uint32_t) juce::jlimit (0, 255, 255 - std::abs (2 * x - 63) * 4 + ((x * 13 + t * 7) % 40));
                    tip->setPixelWord (x, y, 0xff000000u | v << 16 | v << 8 | v);
                }
            list.push_back (std::move (tip));
        }
        return list;
    }

    std::unique_ptr<XImage> cut (const XImage& from, juce::Rectangle<int> r)
    {
        auto image = std::make_unique<XImage> (r.getWidth(), r.getHeight(), false);
        for (int y = 0; y < r.getHeight(); ++y)
            std::memcpy (image->getLine (y), from.getLine (y + r.getY()) + r.getX(), (size_t) r.getWidth() * 4);
        return image;
    }
}

/** Simple brush strokes over the whole picture in tiles of range(0), each painted with the
    kernel's margin and keeping only the tile; range(1) 0 = defaults (width 20, length 40, 2 passes),
    1 = 4 passes of 100 x 100. */
static void SimpleBrushStrokes (benchmark::State& state)
{
    const int tile = (int) state.range (0);
    SimpleBrushSettings s;
    if (state.range (1) == 1)
    {
        s.brushWidth = s.brushLength = 100;
        s.passes = 4;
    }
    const auto list = tips();
    const int margin = simpleBrushStrokesMargin (s);
    for (auto _ : state)
        for (int y = 0; y < H; y += tile)
            for (int x = 0; x < W; x += tile)
            {
                const auto fetched = juce::Rectangle<int> (x, y, tile, tile).expanded (margin).getIntersection ({ W, H });
                auto image = cut (picture(), fetched);
                RenderContext context (nullptr, fetched);
                // As the filter paints a tile: only the tile is kept.
                auto painting = s;
                painting.kept = juce::Rectangle<int> (x, y, tile, tile).getIntersection ({ W, H }) - fetched.getPosition();
                benchmark::DoNotOptimize (paintSimpleBrushStrokes (image.get(), painting, list, nullptr, nullptr, nullptr, &context));
            }
    state.counters["MP/s"] = benchmark::Counter ((double) W * H / 1.0e6, benchmark::Counter::kIsIterationInvariantRate);
}
// A tile of 4000 is the whole picture at once: the work without any margin painted twice.
BENCHMARK (SimpleBrushStrokes)->Args ({ 256, 0 })->Args ({ 1024, 0 })->Args ({ 4000, 0 })->Args ({ 256, 1 })->Args ({ 1024, 1 })
    ->Args ({ 4000, 1 })->Unit (benchmark::kMillisecond)->Iterations (1);

/** 5000 curved strokes of 6 points, 10 wide, on a 1024 x 1024 canvas. */
static void CurvedStrokes (benchmark::State& state)
{
    auto stamp = std::make_unique<XImage> (100, 100, true);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            stamp->setPixelWord (x, y, 0xc0402010u);
    std::vector<Stroke> strokes (5000);
    for (int i = 0; i < 5000; ++i)
        for (int p = 0; p < 6; ++p)
            strokes[(size_t) i].addPoint ({ (float) ((i * 37) % 1000 + p * 8), (float) ((i * 91) % 1000 + ((p * i) % 5) * 3) });
    for (auto _ : state)
    {
        XImage canvas (1024, 1024, true);
        for (auto& s : strokes)
            paintCurvedStroke (*stamp, canvas, s, 10.0f, nullptr);
        benchmark::DoNotOptimize (canvas.getPixelWord (512, 512));
    }
}
BENCHMARK (CurvedStrokes)->Unit (benchmark::kMillisecond);

namespace
{
    std::vector<juce::Rectangle<int>> tilesOf (int side)
    {
        std::vector<juce::Rectangle<int>> list;
        for (int y = 0; y < H; y += side)
            for (int x = 0; x < W; x += side)
                list.push_back (juce::Rectangle<int> (x, y, side, side).getIntersection ({ W, H }));
        return list;
    }

    void setInt (GenericFilter& f, int index, int value)
    {
        if (auto* i = f.getProperty (index)->asIntProperty())
            i->setValue (value);
        else if (auto* e = f.getProperty (index)->asEnumProperty())
        {
            auto items = e->getValue();
            items.setSelected (value);
            e->setValue (items);
        }
        f.propertiesChanged (nullptr);
    }

    /** The photo through a chain of filter types, each output 0 into the next input `pins[i]`. */
    struct Graph
    {
        Graph (std::vector<int> types, std::vector<int> pins)
        {
            const auto& photo = bench::fixture().photo;
            graph = new GraphManager();
            graph->setRenderTargetContext (&target);
            GenericFilter::Ptr source;
            createFilter (0, &source);
            graph->addFilter (source.get());
            filters.push_back (source);
            for (size_t i = 0; i < types.size(); ++i)
            {
                GenericFilter::Ptr next;
                createFilter (types[i], &next);
                graph->addFilter (next.get());
                graph->connectPins (filters.back()->getOutputPin (0), next->getInputPin (pins[i]));
                filters.push_back (next);
            }
            dynamic_cast<BaseImageSourceFilter&> (*source).setImageFile (photo.getFullPathName(), {}, {}, 0, nullptr);
            for (auto r : bench::tiles())
                source->getOutputPin (0)->getResult (r);
        }

        GenericFilter& last() { return *filters.back(); }

        void renderAll (int side)
        {
            last().invalidate();
            for (auto r : tilesOf (side))
                benchmark::DoNotOptimize (last().getOutputPin (0)->getResult (r));
        }

        bench::BenchRenderTarget target { W, H };
        GraphManager::Ptr graph;
        std::vector<GenericFilter::Ptr> filters;
    };
}

/** The random painter with 50 000 strokes in 6 layers, in tiles of range(0). */
static void RandomPainterTiles (benchmark::State& state)
{
    Graph g ({ 89 }, { 0 });
    setInt (g.last(), 0, 6);
    setInt (g.last(), 1, 50000);
    for (auto _ : state)
        g.renderAll ((int) state.range (0));
    state.counters["MP/s"] = benchmark::Counter ((double) W * H / 1.0e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK (RandomPainterTiles)->Arg (256)->Arg (1024)->Unit (benchmark::kMillisecond)->Iterations (1);

/** The replicator of brush tips at 1500 % and "Size (%)" 10 (tips of 40 x 30 on 4000 x 3000, its
    smallest), coloured by the photo, in tiles of range(0). */
static void ReplicatorTiles (benchmark::State& state)
{
    Graph g ({ 94 }, { 2 });
    setInt (g.last(), 0, 1500);
    setInt (g.last(), 1, 10);
    for (auto _ : state)
        g.renderAll ((int) state.range (0));
    state.counters["MP/s"] = benchmark::Counter ((double) W * H / 1.0e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK (ReplicatorTiles)->Arg (256)->Arg (1024)->Unit (benchmark::kMillisecond)->Iterations (1);

/** Bristles on the curves traced along the photo's stroke directions, in tiles of range(0). */
static void GenericRendererBristleTiles (benchmark::State& state)
{
    Graph g ({ 30, 76, 29 }, { 0, 0, 0 });
    setInt (g.last(), 0, 2);
    // The curves are traced once; the renderer is what is measured.
    g.filters[2]->getOutputPin (0)->getResult (juce::Rectangle<int> (0, 0, W, H));
    if (auto* out = dynamic_cast<StrokesOutputPin*> (g.filters[2]->getOutputPin (0)))
        if (auto* strokes = out->getData())
            state.counters["strokes"] = strokes->size();
    for (auto _ : state)
        g.renderAll ((int) state.range (0));
    state.counters["MP/s"] = benchmark::Counter ((double) W * H / 1.0e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK (GenericRendererBristleTiles)->Arg (256)->Arg (1024)->Unit (benchmark::kMillisecond)->Iterations (1);

/** 20 000 coverage stamps of 40 x 80, turned and placed at random on a 1024 x 1024 canvas: the
    drawer alone, counted in stamp pixels. */
static void CoverageStampDrawing (benchmark::State& state)
{
    const auto list = tips();
    auto sized = list[0]->createCopy (40, 80, juce::Graphics::mediumResamplingQuality, nullptr);
    const CoverageStamp stamp (*sized);
    const StampColours colours (juce::Colour (0xFF3060A0u), 0.8f);
    XImage canvas (1024, 1024, true);
    juce::Random random (7);
    std::vector<juce::AffineTransform> placements;
    for (int i = 0; i < 20000; ++i)
        placements.push_back (juce::AffineTransform::rotation (random.nextFloat() * 6.28f, 20.0f, 40.0f)
                                  .translated (random.nextFloat() * 1000.0f, random.nextFloat() * 1000.0f));
    for (auto _ : state)
        for (size_t i = 0; i < placements.size(); ++i)
            drawCoverageStampTransformed (canvas, stamp, colours, (i & 1) != 0, (i & 2) != 0, placements[i], {}, canvas.getBounds());
    state.SetItemsProcessed ((int64_t) state.iterations() * 20000 * 40 * 80);
}
BENCHMARK (CoverageStampDrawing)->Unit (benchmark::kMillisecond);

//==============================================================================
// The bitmap brush painter tools on a 4000 x 3000 canvas: a 2000-pixel stroke of a 200 x 200
// tip at size 100 and spacing 0.3 (plain, with every jitter, cloning at each dab), angle type 2
// at sizes 100 and 500, the stroke start (a copy of the canvas) at 4k and 8k, and loading a
// family of 50 tips of 300 x 300. Counters: dabs per second and time per pointer event.
#include "brushes/library/BitmapBrushes.h"
#include "painters/bitmap/BitmapBrushPainters.h"
#include "foundation/FileFinder.h"
#include "foundation/FolderHelpers.h"
#include "tests/kit/ScopedConfigFolder.h"
#include "tests/kit/ScriptedMacroRecorder.h"
#include "ui/editor/ToolContext.h"

namespace
{
    struct PainterBench : OffscreenToolContext
    {
        PainterBench (int w, int h) : canvas (w, h, false)
        {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    canvas.getLine (y)[x] = 0xff000000u | (uint32_t) ((x / 7) & 0xff) << 16 | (uint32_t) ((y / 5) & 0xff) << 8;
            values.setString ("bitmapBrushName", "brush_BenchTip-01.png");
            values.setString ("brushName", "BenchFamily");
            values.setFloat ("brushSize", 100.0f);
            values.setFloat ("transparency", 0.8f);
            values.setFloat ("spacing", 0.3f);
            values.setInt ("cloningMode", 9);
            values.setColour ("brushcolor", juce::Colours::darkblue);
        }

        IMacroRecorder* getMacroRecorder() override                           { return &recorder; }
        void getUserParameters (const juce::String&, BITMAPEDITORUSERPARAMS& p) override { p.assignFrom (values); }
        XImage* getCanvasImage() override                                     { return &canvas; }
        bool perform (juce::UndoableAction* a) override                       { delete a; return true; }
        XImage* getCloningSourceData (int) override                           { return &canvas; }

        XImage canvas;
        BITMAPEDITORUSERPARAMS values;
        test::ScriptedMacroRecorder recorder;
    };

    /** The benchmark's own Brushes folder: a round 200 x 200 tip and a family of 50 tips of 300 x 300. */
    struct BenchBrushes
    {
        BenchBrushes()
        {
            writeRound ("brush_BenchTip-01.png", 200);
            for (int i = 1; i <= 50; ++i)
                writeRound ("brush_BenchFamily-" + juce::String (i).paddedLeft ('0', 2) + ".png", 300);
            FileFinder::getInstance()->addSearchFolder (getBrushesFolder().getFullPathName(), false);
        }

        static void writeRound (const juce::String& name, int size)
        {
            juce::Image img (juce::Image::RGB, size, size, true);
            juce::Graphics g (img);
            g.fillAll (juce::Colours::black);
            g.setColour (juce::Colours::white);
            g.fillEllipse (img.getBounds().reduced (size / 10).toFloat());
            juce::MemoryOutputStream out;
            juce::PNGImageFormat().writeImageToStream (img, out);
            getBrushesFolder().getChildFile (name).replaceWithData (out.getData(), out.getDataSize());
        }

        test::ScopedConfigFolder config { "bench-brushpainters" };
        const ScopedBrushLibraryListing listing;
    };

    BenchBrushes& benchBrushes()
    {
        static BenchBrushes b;
        return b;
    }

    /** One 2000-pixel stroke in 100 events; returns the dabs painted. */
    int strokeOnce (SingleBrushPainterTool& tool)
    {
        tool.canvasMouseDown ({ 500, 1500 });
        for (int i = 1; i <= 100; ++i)
            tool.canvasMouseDrag ({ 500.0f + 20.0f * (float) i, 1500.0f + 300.0f * std::sin ((float) i / 15.0f) });
        tool.canvasMouseUp ({ 2500, 1500 });
        return tool.getDabCount();
    }
}

/** range(0): 0 plain, 1 every jitter, 2 clone mode 11, 3 angle type 2 (range(1) the size). */
static void BitmapBrushStroke (benchmark::State& state)
{
    benchBrushes();
    PainterBench rig (4000, 3000);
    const int variant = (int) state.range (0);
    rig.values.setFloat ("brushSize", (float) state.range (1));
    if (variant == 1)
        for (auto* key : { "sizejitter", "anglejitter", "opacityjitter", "huejitter", "saturationjitter", "brightnessjitter" })
            rig.values.setFloat (key, 0.5f);
    if (variant == 2)
        rig.values.setInt ("cloningMode", 11);
    if (variant == 3)
    {
        rig.values.setInt ("angleType", 2);
        rig.values.setInt ("cloningMode", 11);
    }
    juce::ReferenceCountedObjectPtr<SingleBrushPainterTool> tool (new SingleBrushPainterTool());
    tool->setContext (&rig);
    tool->setRandomSeed (5);
    tool->activate();
    juce::int64 dabs = 0;
    for (auto _ : state)
        dabs += strokeOnce (*tool);
    state.counters["dabs/s"] = benchmark::Counter ((double) dabs, benchmark::Counter::kIsRate);
    state.counters["time/event"] = benchmark::Counter ((double) state.iterations() * 101,   // seconds per pointer event
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BitmapBrushStroke)->Args ({ 0, 100 })->Args ({ 1, 100 })->Args ({ 2, 100 })->Args ({ 3, 100 })->Args ({ 3, 500 })
    ->Unit (benchmark::kMillisecond);

/** The stroke start and end of a click on a canvas of range(0) x range(0) * 3/4. */
static void BitmapBrushStrokeStart (benchmark::State& state)
{
    benchBrushes();
    const int w = (int) state.range (0);
    PainterBench rig (w, w * 3 / 4);
    juce::ReferenceCountedObjectPtr<SingleBrushPainterTool> tool (new SingleBrushPainterTool());
    tool->setContext (&rig);
    tool->activate();
    for (auto _ : state)
    {
        tool->canvasMouseDown ({ 100, 100 });
        tool->canvasMouseUp ({ 100, 100 });
    }
}
BENCHMARK (BitmapBrushStrokeStart)->Arg (4000)->Arg (8000)->Unit (benchmark::kMillisecond);

/** Loading a family of 50 tips of 300 x 300 at size 100 (each load asks the brush cache twice). */
static void BrushFamilyLoad (benchmark::State& state)
{
    benchBrushes();
    PainterBench rig (512, 512);
    juce::ReferenceCountedObjectPtr<MultiBrushPainterTool> tool (new MultiBrushPainterTool());
    tool->setContext (&rig);
    for (auto _ : state)
        tool->settingsChanged (1001, nullptr);
    state.counters["members"] = tool->getMemberCount();
}
BENCHMARK (BrushFamilyLoad)->Unit (benchmark::kMillisecond);

//==============================================================================
// MyPaint brushes: 10,000 dabs of radius 30 at hardness 0.8 (normal and eraser) and 10,000 colour
// samples on a 4096 x 4096 surface; a 1000-event stroke of the painter tool, smoothed (five brush
// steps an event); loading the brush catalogue with the installed MyPaint set and 500 disk files.
#include "brushes/library/BrushCatalog.h"
#include "painters/mypaint/MybBrushReader.h"
#include "painters/mypaint/MyPaintSurfaceImpl.h"
#include "painters/bitmap/MyPaintBrushPainter.h"

namespace
{
    XImage& myPaintCanvas()
    {
        static XImage canvas (4096, 4096, false);
        static bool filled = false;
        if (! filled)
        {
            for (int y = 0; y < 4096; ++y)
                for (int x = 0; x < 4096; ++x)
                    canvas.getLine (y)[x] = 0xff000000u | (uint32_t) ((x / 9) & 0xff) << 16 | (uint32_t) ((y / 11) & 0xff);
            filled = true;
        }
        return canvas;
    }
}

/** range(0): 0 normal, 1 eraser. Dabs on a grid over the whole surface. */
static void MyPaintDabs (benchmark::State& state)
{
    MyPaintSurfaceImpl surface;
    surface.attach (&myPaintCanvas(), nullptr);
    surface.setEraser (state.range (0) == 1);
    for (auto _ : state)
        for (int i = 0; i < 10000; ++i)
            benchmark::DoNotOptimize (surface.drawDab ((float) (37 + (i * 397) % 4000), (float) (41 + (i * 211) % 4000), 30.0f,
                                                       0.2f, 0.3f, 0.8f, 0.6f, 0.8f, 1.0f, 1.0f, 0.0f));
    state.counters["dabs/s"] = benchmark::Counter ((double) state.iterations() * 10000, benchmark::Counter::kIsRate);
}
BENCHMARK (MyPaintDabs)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

static void MyPaintGetColor (benchmark::State& state)
{
    MyPaintSurfaceImpl surface;
    surface.attach (&myPaintCanvas(), nullptr);
    float r, g, b, a;
    for (auto _ : state)
        for (int i = 0; i < 10000; ++i)
        {
            surface.getColor ((float) (37 + (i * 397) % 4000), (float) (41 + (i * 211) % 4000), 30.0f, r, g, b, a);
            benchmark::DoNotOptimize (a);
        }
    state.counters["samples/s"] = benchmark::Counter ((double) state.iterations() * 10000, benchmark::Counter::kIsRate);
}
BENCHMARK (MyPaintGetColor)->Unit (benchmark::kMillisecond);

/** The painter tool with the program's own pen at size 30: 1000 pointer events 20 ms apart,
    smoothed and extended to the mouse; the stroke start and the undo tile included. */
static void MyPaintSmoothedStroke (benchmark::State& state)
{
    test::ScopedConfigFolder config { "bench-mypaint" };
    const ScopedMyPaintServices services;
    PainterBench rig (4000, 3000);
    rig.values.setString ("brushCategory", "basic");
    rig.values.setString ("brushName", "qlm_basic_01");
    rig.values.setFloat ("brushSize", 30.0f);
    rig.values.setFloat ("transparency", 1.0f);
    rig.values.setFloat ("minSize", 1.0f);
    rig.values.setFloat ("maxSize", 500.0f);
    rig.values.setBool ("smooth", true);
    rig.values.setBool ("extendToMouse", true);
    juce::ReferenceCountedObjectPtr<PainterWithMyPaintBrushTool> tool (new PainterWithMyPaintBrushTool());
    juce::int64 tick = 0;
    tool->setClock ([&tick] { return juce::Time (1000000 + 20 * tick++); });
    tool->setContext (&rig);
    tool->activate();
    for (auto _ : state)
    {
        tool->canvasMouseDown ({ 200, 1500 });
        for (int i = 1; i <= 1000; ++i)
            tool->canvasMouseDrag ({ 200.0f + 3.5f * (float) i, 1500.0f + 900.0f * std::sin ((float) i / 90.0f) });
        tool->canvasMouseUp ({ 3700, 1500 });
    }
    state.counters["time/event"] = benchmark::Counter ((double) state.iterations() * 1001,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (MyPaintSmoothedStroke)->Unit (benchmark::kMillisecond);

/** BrushCatalog::load with the installed MyPaint set (when there) and 500 tips, brushes and
    descriptions in the Brushes folder. */
static void BrushCatalogLoad (benchmark::State& state)
{
    test::ScopedConfigFolder config { "bench-catalog" };
    const auto folder = getBrushesFolder();
    for (int i = 0; i < 200; ++i)
        folder.getChildFile ("brush_Disk" + juce::String (i / 10) + "-" + juce::String (i % 10 + 1) + ".png").replaceWithText ("x");
    for (int i = 0; i < 200; ++i)
        folder.getChildFile ("Disk brush " + juce::String (i) + ".myb").replaceWithText ("opaque 1\n");
    for (int i = 0; i < 100; ++i)
        folder.getChildFile ("Disk brush " + juce::String (i) + ".xml")
              .replaceWithText ("<brush><displayname>Disk " + juce::String (i) + "</displayname><category>disk</category></brush>");
    int entries = 0;
    for (auto _ : state)
    {
        BrushCatalog::resetForTesting();
        BrushCatalog::getInstance()->load();
        entries = 0;
        for (auto& [id, c] : BrushCatalog::getInstance()->getCategories())
            entries += c->items.size();
    }
    BrushCatalog::resetForTesting();
    state.counters["entries"] = entries;
}
BENCHMARK (BrushCatalogLoad)->Unit (benchmark::kMillisecond);
