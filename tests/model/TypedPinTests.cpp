/*
 * Exercises output pins that carry a curve, palette, mesh, stroke list or vector field besides a
 * picture. Small filters publish a payload from their process callback, a pull such as getData()
 * or getVectorField() runs that callback when the pin is dirty, and the tests then look at the
 * area, version, picture and process count. Palettes, meshes and stroke lists are shared by
 * pointer, so reference counts show what a pin holds on to. Vector fields are also computed in
 * parts, and the order and size of those parts are checked.
 */
#include "tests/kit/TypedPinTestSupport.h"
#include "tests/kit/RenderTargets.h"
#include "model/generators/CurveGeneratorShapes.h"
#include <gtest/gtest.h>

using namespace quill;
using namespace quill::test;

namespace
{
    bool isWhite (juce::uint32 p) { return p == 0xffffffffu; }

    /** A reader filter with one input of the given kind. */
    GenericFilter::Ptr makeReader (int kind, int format)
    {
        struct Reader : CountingFilter
        {
            // kind and format are initialised before the constructor body runs, so createPins()
            // can read them once initialize() gets to it.
            Reader (int k, int f) : CountingFilter ("Reader", {}), kind (k), format (f) { initialize(); }

            void createPins() override
            {
                InputPin::Ptr in (new InputPin (this, "In"));
                in->setType (kind, format);
                addInputPin (in.get());
                addImagePins (false);
            }

            int process (RenderContext*) override { return 0; }
            const int kind, format;
        };

        return new Reader (kind, format);
    }

    /** Counts the strokes of a list. */
    int countStrokes (const Strokes* s) { return s != nullptr ? s->size() : -1; }

    Strokes::Ptr makeStrokes()
    {
        Strokes::Ptr strokes (new Strokes());

        for (int i = 0; i < 2; ++i)
        {
            auto stroke = std::make_unique<Stroke>();
            // The strokes start at y = 40 and y = 240 and dip by 10 in the middle, leaving the
            // band around y = 150 blank. The checks that clip to a rectangle or probe single
            // pixels rely on this gap.
            auto y = 40.0f + (float) i * 200.0f;
            stroke->addPoint (StrokePoint (40.0f, y, 0.0f, juce::Colours::black, 8.0f));
            stroke->addPoint (StrokePoint (160.0f, y + 10.0f, 0.0f, juce::Colours::black, 8.0f));
            stroke->addPoint (StrokePoint (280.0f, y, 0.0f, juce::Colours::black, 8.0f));
            strokes->addStroke (std::move (stroke));
        }

        return strokes;
    }
}

//==============================================================================
TEST (TypedPins, WholePayloadPinsCalculateOnceAndShowTheirPicture)
{
    // Declared before the filter, and so destroyed after it: the pin keeps the address of this
    // curve.
    CurveGeneratorLinear curve;
    GenericFilter::Ptr filter (new PayloadFilter (PinType::curve, [&] (PayloadFilter& f, RenderContext* ctx)
    {
        f.pin<CurveOutputPin>()->setCurve (&curve, ctx);
    }));
    auto& f = *static_cast<PayloadFilter*> (filter.get());
    RecordingGraph graph;
    f.setGraphManager (&graph, "Curve filter");
    auto* pin = f.pin<CurveOutputPin>();

    // None of these three questions computes anything, as the count of 1 after the two getData()
    // calls shows.
    EXPECT_TRUE (pin->isDirty());
    EXPECT_FALSE (pin->getOutputArea().has_value());
    EXPECT_EQ (pin->getImage(), nullptr);

    auto version = pin->getVersion();
    EXPECT_EQ (pin->getData(), &curve);
    EXPECT_EQ (pin->getData(), &curve);
    EXPECT_EQ (f.getProcessCount(), 1);
    EXPECT_FALSE (pin->isDirty());
    EXPECT_EQ (pin->getOutputArea(), std::optional<Rect> (Rect (320, 320)));
    EXPECT_TRUE (pin->getInvalidRegion().isEmpty());
    // Two reads, one publication: the version rises when the curve is stored, not when it is read.
    EXPECT_EQ (pin->getVersion(), version + 1);
    EXPECT_EQ (pin->getOwnedImage(), curve.getPreviewImage()) << "the pin shows the curve's own picture";
    EXPECT_TRUE (graph.outputs.isEmpty()) << "publishing a curve does not tell the graph";

    // getResult: the part of the picture under the rectangle, clipped to the area
    auto crop = pin->getResult (Rect (300, 310, 50, 50));
    ASSERT_NE (crop, nullptr);
    EXPECT_EQ (crop->getWidth(), 20);
    EXPECT_EQ (crop->getHeight(), 10);
    // Coordinates in the crop start at its own corner: (5, 5) there is (300 + 5, 310 + 5) in the
    // picture. The 50 x 50 request was cut to 20 x 10 by the 320 x 320 area.
    EXPECT_EQ (crop->getPixelWord (5, 5), curve.getPreviewImage()->getPixelWord (305, 315));
    EXPECT_EQ (pin->getResult (Rect (400, 0, 10, 10)), nullptr);
    EXPECT_EQ (pin->getResult ({}), nullptr);

    // An invalidation from upstream makes the pin dirty; the next pull recalculates.
    pin->invalidate ({});
    EXPECT_TRUE (pin->isDirty());
    pin->getData();
    EXPECT_EQ (f.getProcessCount(), 2);

    // An empty area only makes the pin dirty.
    version = pin->getVersion();
    pin->invalidate (Rect (0, 0, 0, 0));
    EXPECT_TRUE (pin->isDirty());
    EXPECT_EQ (pin->getVersion(), version);
    EXPECT_EQ (pin->getOutputArea(), std::optional<Rect> (Rect (320, 320)));

    // A reset forgets the picture and leaves the curve's own intact.
    auto before = curve.getPreviewImage()->getPixelWord (300, 315);
    // The picture is the curve's own object, not a copy, so a reset must let go of it without
    // clearing its pixels; the pixel read before is compared again afterwards.
    pin->reset();
    EXPECT_EQ (pin->getOwnedImage(), nullptr);
    EXPECT_EQ (pin->getImage(), nullptr);
    EXPECT_FALSE (pin->getOutputArea().has_value());
    ASSERT_NE (curve.getPreviewImage(), nullptr);
    EXPECT_EQ (curve.getPreviewImage()->getPixelWord (300, 315), before);

    // The graph is declared after the filter and is destroyed first, so the filter must not be
    // left with its address.
    f.setGraphManager (nullptr, {});
}

TEST (TypedPins, CurvePublishedDuringACancelledComputationIsDropped)
{
    CurveGeneratorLinear curve;
    // No callback: the pin gets a curve only from the direct setCurve() calls below.
    GenericFilter::Ptr filter (new PayloadFilter (PinType::curve, {}));
    auto* pin = static_cast<PayloadFilter*> (filter.get())->pin<CurveOutputPin>();

    RenderContext cancelled;
    cancelled.setCancelled();
    pin->setCurve (&curve, &cancelled);
    EXPECT_EQ (pin->getCurve(), nullptr);
    EXPECT_TRUE (pin->isDirty());

    pin->setCurve (&curve, nullptr);
    EXPECT_EQ (pin->getCurve(), &curve);
    pin->setCurve (nullptr, nullptr);
    EXPECT_EQ (pin->getCurve(), nullptr);
    EXPECT_EQ (pin->getOwnedImage(), curve.getPreviewImage()) << "a null curve leaves the picture";
}

TEST (TypedPins, InputsReadTheirSourcesPayload)
{
    CurveGeneratorLinear curve;
    XPalette::Ptr palette (XPalette::createFromColours ({ juce::Colours::red }));

    GenericFilter::Ptr curveFilter (new PayloadFilter (PinType::curve, [&] (PayloadFilter& f, RenderContext* c)
    {
        f.pin<CurveOutputPin>()->setCurve (&curve, c);
    }));
    GenericFilter::Ptr paletteFilter (new PayloadFilter (PinType::palette, [&] (PayloadFilter& f, RenderContext*)
    {
        f.pin<PaletteOutputPin>()->setPalette (palette.get());
    }));
    auto& pf = *static_cast<PayloadFilter*> (paletteFilter.get());

    // The kind has to match the output it will be linked to: 2 takes the curve and 3 the palette,
    // while the reader of kind 1 refuses the curve.
    auto curveReader = makeReader (2, 8);
    auto paletteReader = makeReader (3, 9);
    auto imageReader = makeReader (1, 1);

    EXPECT_EQ (getInputCurve (curveReader->getInputPin (0)), nullptr) << "unconnected";
    EXPECT_EQ (getInputCurve (nullptr), nullptr);

    ASSERT_EQ (link (*curveFilter, 0, *curveReader, 0), 0);
    ASSERT_EQ (link (*paletteFilter, 0, *paletteReader, 0), 0);
    EXPECT_EQ (link (*curveFilter, 0, *imageReader, 0), PinResult::incompatibleKinds);

    EXPECT_EQ (getInputCurve (curveReader->getInputPin (0)), &curve);
    EXPECT_EQ (getInputPalette (curveReader->getInputPin (0)), nullptr) << "the source is no palette pin";
    // Asking a palette source for a curve does not run it; its count is still 0 right after this.
    EXPECT_EQ (getInputCurve (paletteReader->getInputPin (0)), nullptr);

    // a palette source that was never computed calculates once
    EXPECT_EQ (pf.getProcessCount(), 0);
    EXPECT_EQ (getInputPalette (paletteReader->getInputPin (0)), palette.get());
    EXPECT_EQ (getInputPalette (paletteReader->getInputPin (0)), palette.get());
    EXPECT_EQ (pf.getProcessCount(), 1);
}

//==============================================================================
TEST (TypedPins, PaletteSwatch)
{
    XPalette::Ptr palette (XPalette::createFromColours ({ juce::Colour (0xffff0000), juce::Colour (0xff00ff00), juce::Colour (0xff0000ff) }));
    GenericFilter::Ptr filter (new PayloadFilter (PinType::palette, {}));
    auto& f = *static_cast<PayloadFilter*> (filter.get());
    RecordingGraph graph;
    f.setGraphManager (&graph, "Palette filter");
    auto* pin = f.pin<PaletteOutputPin>();

    // The count is compared with this baseline, so the test does not depend on how many references
    // creation leaves.
    auto references = palette->getReferenceCount();
    pin->setPalette (palette.get());
    EXPECT_EQ (palette->getReferenceCount(), references + 1);
    EXPECT_EQ (pin->getOutputArea(), std::optional<Rect> (Rect (320, 320)));
    EXPECT_FALSE (pin->isDirty());
    EXPECT_EQ (graph.outputs.size(), 1) << "output pin 0 tells the graph";

    auto* swatch = pin->getOwnedImage();
    ASSERT_NE (swatch, nullptr);

    // bars at 0, 106 and 213, each 107 wide (the next bar covers the extra column), black frame
    struct Probe { int x, y; juce::uint32 word; };
    // 320 / 3 rounds down to bars starting at 106 (106.67) and 213 (213.33). The first bar covers
    // columns 0 to 106 and the second starts at 106, hence green there; the outermost row and
    // column on each side belong to the frame, so red begins at 1 and blue ends at 318.
    const Probe probes[] = {
        { 1, 50, 0xffff0000 }, { 105, 50, 0xffff0000 }, { 106, 50, 0xff00ff00 }, { 212, 50, 0xff00ff00 },
        { 213, 50, 0xff0000ff }, { 318, 50, 0xff0000ff },
        { 0, 50, 0xff000000 }, { 319, 50, 0xff000000 }, { 150, 0, 0xff000000 }, { 150, 319, 0xff000000 },
    };

    for (auto& p : probes)
        EXPECT_EQ (swatch->getPixelWord (p.x, p.y), p.word) << p.x << ", " << p.y;

    // The same palette again rebuilds the swatch and raises the version, the count unchanged.
    auto version = pin->getVersion();
    // Swaps the indices of red and blue inside the object the pin already holds. The pointer does
    // not change, so setPalette() must not skip the work when it is given the same palette.
    palette->setIndex (0, 2);
    palette->setIndex (2, 0);
    pin->setPalette (palette.get());
    EXPECT_EQ (palette->getReferenceCount(), references + 1);
    EXPECT_EQ (pin->getVersion(), version + 1);
    EXPECT_EQ (pin->getOwnedImage()->getPixelWord (1, 50), 0xff0000ffu) << "colours in index order";

    // no colours: white inside the frame
    XPalette::Ptr empty (new XPalette());
    pin->setPalette (empty.get());
    EXPECT_EQ (palette->getReferenceCount(), references);
    EXPECT_TRUE (isWhite (pin->getOwnedImage()->getPixelWord (100, 100)));
    EXPECT_EQ (pin->getOwnedImage()->getPixelWord (0, 100), 0xff000000u);

    // a null palette lets go of the old one and leaves area and picture
    auto* picture = pin->getOwnedImage();
    pin->setPalette (nullptr);
    EXPECT_EQ (pin->getPalette(), nullptr);
    EXPECT_EQ (pin->getOwnedImage(), picture);
    EXPECT_TRUE (pin->getOutputArea().has_value());

    f.setGraphManager (nullptr, {});
}

TEST (TypedPins, PublishingWhileRenderingIsStoppedIsDropped)
{
    // setPalette(), setMesh() and setStrokes() are called without a context in this test, so the
    // stop reaches them through this state object.
    TestPipelineState state;
    XPalette::Ptr palette (XPalette::createFromColours ({ juce::Colours::red }));
    TestMesh::Ptr first (new TestMesh()), second (new TestMesh());
    auto strokes = makeStrokes();

    GenericFilter::Ptr paletteFilter (new PayloadFilter (PinType::palette, {}));
    GenericFilter::Ptr meshFilter (new PayloadFilter (PinType::mesh, {}));
    GenericFilter::Ptr strokesFilter (new PayloadFilter (PinType::strokes, {}));
    auto* palettePin = static_cast<PayloadFilter*> (paletteFilter.get())->pin<PaletteOutputPin>();
    auto* meshPin = static_cast<PayloadFilter*> (meshFilter.get())->pin<MeshOutputPin>();
    auto* strokesPin = static_cast<PayloadFilter*> (strokesFilter.get())->pin<StrokesOutputPin>();

    // Stored before the stop, so that the test can tell keeping the old mesh from merely having
    // none.
    meshPin->setMesh (first.get());

    state.cancelled = true;
    palettePin->setPalette (palette.get());
    meshPin->setMesh (second.get());
    strokesPin->setStrokes (strokes.get());

    EXPECT_EQ (palettePin->getPalette(), nullptr);
    EXPECT_TRUE (palettePin->isDirty());
    EXPECT_EQ (meshPin->getMesh(), first.get()) << "the old mesh stays";
    EXPECT_EQ (strokesPin->getCurrentStrokes(), nullptr);
    EXPECT_EQ (palettePin->getOwnedImage(), nullptr);

    state.cancelled = false;
    meshPin->setMesh (second.get());
    EXPECT_EQ (meshPin->getMesh(), second.get());
    EXPECT_EQ (first->getReferenceCount(), 1) << "the pin let go of the old mesh";
}

TEST (TypedPins, StrokesDrawing)
{
    auto strokes = makeStrokes();
    GenericFilter::Ptr filter (new PayloadFilter (PinType::strokes, [&] (PayloadFilter& f, RenderContext*)
    {
        f.pin<StrokesOutputPin>()->setStrokes (strokes.get());
    }));
    auto& f = *static_cast<PayloadFilter*> (filter.get());
    auto* pin = f.pin<StrokesOutputPin>();

    // a pull computes, and the strokes' reference size becomes the area
    auto inRect = pin->getStrokes (Rect (0, 0, 320, 100), nullptr);
    EXPECT_EQ (f.getProcessCount(), 1);
    EXPECT_EQ (pin->getOutputArea(), std::optional<Rect> (Rect (320, 320)));
    ASSERT_NE (inRect, nullptr);
    // The first stroke spans y = 40 to 50 and the second 240 to 250, so only the first meets rows
    // 0 to 100. The answer is a new list; the pin still holds both strokes.
    EXPECT_EQ (countStrokes (inRect.get()), 1) << "only the strokes that touch the rectangle";
    EXPECT_NE (inRect.get(), strokes.get());
    EXPECT_EQ (countStrokes (pin->getData()), 2);

    auto* drawing = pin->getOwnedImage();
    ASSERT_NE (drawing, nullptr);
    EXPECT_EQ (drawing->getWidth(), 320);
    EXPECT_EQ (drawing->getPixelWord (0, 100), 0xff000000u) << "frame";
    EXPECT_TRUE (isWhite (drawing->getPixelWord (160, 150))) << "between the strokes";

    bool inked = false;

    // The stroke passes (160, 50) and its edges may be blended, so any pixel that is not white
    // within rows 35 to 59 counts.
    for (int y = 35; y < 60 && ! inked; ++y)
        inked = ! isWhite (drawing->getPixelWord (160, y));

    EXPECT_TRUE (inked) << "the first stroke is drawn";

    // a reset drops the picture and the strokes
    auto references = strokes->getReferenceCount();
    pin->reset();
    EXPECT_EQ (pin->getOwnedImage(), nullptr);
    EXPECT_EQ (pin->getCurrentStrokes(), nullptr);
    EXPECT_EQ (strokes->getReferenceCount(), references - 1);

    // strokes made for no image give no picture and no area
    strokes->setReferenceSize (0, 0);
    pin->setStrokes (strokes.get());
    EXPECT_EQ (pin->getOwnedImage(), nullptr);
    EXPECT_FALSE (pin->getOutputArea().has_value());
}

TEST (TypedPins, MeshIcon)
{
    GenericFilter::Ptr filter (new PayloadFilter (PinType::mesh, {}));
    auto* pin = static_cast<PayloadFilter*> (filter.get())->pin<MeshOutputPin>();

    EXPECT_EQ (pin->getType(), (PinType { 7, 4 }));
    auto* icon = pin->getOwnedImage();
    ASSERT_NE (icon, nullptr);
    ASSERT_EQ (icon->getWidth(), 100);
    ASSERT_EQ (icon->getHeight(), 100);

    // the outlines of the two squares, black; their insides and the corners outside white
    for (auto p : { juce::Point<int> (30, 10), juce::Point<int> (89, 10), juce::Point<int> (89, 69), juce::Point<int> (60, 69),
                    juce::Point<int> (10, 30), juce::Point<int> (10, 89), juce::Point<int> (69, 89), juce::Point<int> (69, 50) })
        EXPECT_EQ (icon->getPixelWord (p.x, p.y), 0xff000000u) << p.x << ", " << p.y;

    // (50, 50) lies inside both squares and (50, 20) only in the one from (30, 10) to (89, 69);
    // the other runs from (10, 30) to (69, 89).
    for (auto p : { juce::Point<int> (50, 50), juce::Point<int> (5, 5), juce::Point<int> (95, 95), juce::Point<int> (50, 20) })
        EXPECT_TRUE (isWhite (icon->getPixelWord (p.x, p.y))) << p.x << ", " << p.y;

    // the four joining edges pass through the middle of their diagonals (drawn smoothly, so the
    // darkest pixel near each midpoint is looked at)
    auto darkestNear = [icon] (int cx, int cy)
    {
        // Starts at the lightest value. The lowest byte is enough because the icon is drawn in
        // black on white, where the channels are equal.
        juce::uint32 darkest = 0xff;

        for (int y = cy - 1; y <= cy + 1; ++y)
            for (int x = cx - 1; x <= cx + 1; ++x)
                darkest = std::min (darkest, icon->getPixelWord (x, y) & 0xff);

        return darkest;
    };

    // Corner (30, 10) joins (10, 30), with the midpoint (20, 20). For (89, 69) and (69, 89) it is
    // (79, 79), one pixel off the point given here, which the 3 x 3 search covers.
    for (auto p : { juce::Point<int> (20, 20), juce::Point<int> (80, 80), juce::Point<int> (20, 80), juce::Point<int> (80, 20) })
        EXPECT_LT (darkestNear (p.x, p.y), 0x80u) << p.x << ", " << p.y;

    // a mesh gives the pin the icon's area; after a reset the icon is gone and so is the area
    TestMesh::Ptr mesh (new TestMesh());
    pin->setMesh (mesh.get());
    EXPECT_EQ (pin->getOutputArea(), std::optional<Rect> (Rect (100, 100)));
    EXPECT_EQ (mesh->getReferenceCount(), 2);

    pin->reset();
    TestMesh::Ptr next (new TestMesh());
    pin->setMesh (next.get());
    // The reset threw away the icon, and setMesh() does not draw it again, so the new mesh is held
    // without area or picture.
    EXPECT_EQ (pin->getMesh(), next.get());
    EXPECT_FALSE (pin->getOutputArea().has_value());
    EXPECT_EQ (pin->getOwnedImage(), nullptr);
}

//==============================================================================
namespace
{
    /** Tiles of a size the test sets, row by row, recording the jobs it was asked for. */
    juce::String compareField (const VectorField2D& field, Rect canvasArea)
    {
        // The loop follows the size of the field, and canvasArea only supplies the offset: vector
        // (x, y) of the field is the canvas position (x + area x, y + area y). A field smaller
        // than the area therefore compares equal, which is why tests of clipped requests check the
        // width themselves. The answer is empty on a full match, otherwise it names the first
        // vector that differs.
        for (int y = 0; y < field.getHeight(); ++y)
            for (int x = 0; x < field.getWidth(); ++x)
            {
                auto want = fieldVector (canvasArea.getX() + x, canvasArea.getY() + y);
                auto got = field.get (x, y);

                if (got.x != want.x || got.y != want.y)
                    return "vector at (" + juce::String (canvasArea.getX() + x) + ", " + juce::String (canvasArea.getY() + y) + ") is wrong";
            }

        return {};
    }
}

TEST (VectorFieldPin, LargeRequestsAreComputedTileByTile)
{
    TestTileOrder order (256);
    GenericFilter::Ptr filter (new FieldFilter (2000, 500));
    auto& f = *static_cast<FieldFilter*> (filter.get());
    auto* pin = f.pin();
    EXPECT_EQ (pin->getType(), (PinType { 6, 3 }));

    f.invalidate();
    ASSERT_EQ (pin->getOutputArea(), std::optional<Rect> (Rect (2000, 500)));
    ASSERT_NE (pin->getField(), nullptr);
    EXPECT_EQ (pin->getField()->getWidth(), 2000);

    // a tile computed already is skipped
    pin->getVectorField (Rect (0, 0, 256, 256), nullptr);
    // 256 is below 1.2 x 256, so this is computed in one piece and does not show up in order.jobs
    // below.
    EXPECT_EQ (f.getProcessCount(), 1);

    auto whole = pin->getVectorField (Rect (2000, 500), nullptr);
    ASSERT_NE (whole, nullptr);
    EXPECT_EQ (order.jobs, juce::Array<Rect> ({ Rect (2000, 500) }));
    EXPECT_EQ (f.getProcessCount(), 16) << "8 x 2 tiles of 256, the first one already there";
    // Index 0 is the tile pulled beforehand, so the tiled request begins at the second column. The
    // last tile is what remains after 7 x 256 = 1792 columns and 256 rows: 208 x 244.
    EXPECT_EQ (f.getProcessedAreas()[1], Rect (256, 0, 256, 256));
    EXPECT_EQ (f.getProcessedAreas().getLast(), Rect (1792, 256, 208, 244));
    EXPECT_EQ (compareField (*whole, Rect (2000, 500)), juce::String());
    EXPECT_FALSE (pin->isDirty());

    // a valid rectangle computes nothing and answers its part
    auto part = pin->getVectorField (Rect (1990, 490, 50, 50), nullptr);
    ASSERT_NE (part, nullptr);
    // From 1990 and 490 there are 10 columns and 10 rows left in the 2000 x 500 area.
    EXPECT_EQ (part->getWidth(), 10);
    EXPECT_EQ (compareField (*part, Rect (1990, 490, 10, 10)), juce::String());
    EXPECT_EQ (f.getProcessCount(), 16);
}

TEST (VectorFieldPin, SmallRequestsAreComputedInOnePiece)
{
    TestTileOrder order (256);
    GenericFilter::Ptr filter (new FieldFilter (1000, 1000));
    auto& f = *static_cast<FieldFilter*> (filter.get());
    f.invalidate();

    auto field = f.pin()->getVectorField (Rect (100, 100, 300, 300), nullptr);   // 300 < 1.2 x 256
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (f.getProcessedAreas(), juce::Array<Rect> ({ Rect (100, 100, 300, 300) }));
    EXPECT_TRUE (order.jobs.isEmpty());
    EXPECT_EQ (compareField (*field, Rect (100, 100, 300, 300)), juce::String());

    EXPECT_EQ (f.pin()->getVectorField ({}, nullptr), nullptr);
    EXPECT_EQ (f.pin()->getVectorField (Rect (0, 0, 0, 5), nullptr), nullptr);
}

TEST (VectorFieldPin, ACancelledRenderStopsBeforeTheNextTile)
{
    TestTileOrder order (100);
    GenericFilter::Ptr filter (new FieldFilter (1000, 100));
    auto& f = *static_cast<FieldFilter*> (filter.get());
    f.invalidate();

    CountingTarget target;
    RenderContext context (&target);
    // The count already includes the running tile, so the third of the ten tiles asks for the
    // stop. The check before the fourth ends the pull and leaves the pin dirty.
    f.onProcess = [&] (RenderContext*) { if (f.getProcessCount() == 3) target.cancel = true; };

    f.pin()->getVectorField (Rect (1000, 100), &context);
    EXPECT_EQ (f.getProcessCount(), 3);
    EXPECT_TRUE (f.pin()->isDirty());
}

TEST (VectorFieldPin, StoresWriteOnlyInvalidParts)
{
    GenericFilter::Ptr filter (new FieldFilter (400, 300));
    auto& f = *static_cast<FieldFilter*> (filter.get());
    RecordingGraph graph;
    f.setGraphManager (&graph, "Field");
    f.invalidate();
    auto* pin = f.pin();

    VectorField2D ones (100, 100, false);

    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            ones.set (x, y, { 1.0f, 1.0f });

    pin->setVectorField (&ones, Rect (0, 0, 100, 100), nullptr);
    EXPECT_EQ (graph.outputs.size(), 1);
    EXPECT_FALSE (pin->isInvalidWithin (Rect (0, 0, 100, 100)));
    EXPECT_TRUE (pin->isDirty());

    // a second store over a valid part changes nothing there
    VectorField2D twos (100, 100, false);

    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            twos.set (x, y, { 2.0f, 2.0f });

    // Covers columns 50 to 149. Columns 50 to 99 are valid and keep 1, columns 100 to 149 are
    // missing and take 2.
    pin->setVectorField (&twos, Rect (50, 0, 100, 100), nullptr);
    EXPECT_EQ (pin->getField()->get (60, 10).x, 1.0f);
    EXPECT_EQ (pin->getField()->get (120, 10).x, 2.0f);

    // a field smaller than the rectangle it claims is read only where it has vectors
    VectorField2D small (10, 10, false);
    // The claimed 100 x 100 exceeds the field, so just the 10 x 10 at its corner becomes valid;
    // reading on would run past the field's end.
    pin->setVectorField (&small, Rect (200, 200, 100, 100), nullptr);
    EXPECT_FALSE (pin->isInvalidWithin (Rect (200, 200, 10, 10)));
    EXPECT_TRUE (pin->isInvalidWithin (Rect (215, 215, 10, 10)));

    // a cancelled context or a null field stores nothing
    RenderContext cancelled;
    cancelled.setCancelled();
    pin->setVectorField (&ones, Rect (300, 0, 100, 100), &cancelled);
    pin->setVectorField (nullptr, Rect (300, 0, 100, 100), nullptr);
    EXPECT_TRUE (pin->isInvalidWithin (Rect (300, 0, 100, 100)));

    // progress and cost count the invalid parts of the rectangle
    pin->prepareProgress (Rect (0, 0, 200, 100));
    EXPECT_EQ (pin->getProgress(), 0.0f);
    // Columns 0 to 149 are stored by now, so 50 x 100 = 5000 vectors of the rectangle are missing,
    // and 0.005 is 5000 in millionths. An empty request costs nothing, not even the fixed 10.
    EXPECT_FLOAT_EQ (pin->estimateRenderCost (Rect (0, 0, 200, 100)), 10.0f + 0.005f);
    EXPECT_FLOAT_EQ (pin->getRenderCost(), 10.0f + 0.005f);
    EXPECT_EQ (pin->estimateRenderCost ({}), 0.0f);

    f.setGraphManager (nullptr, {});
}

TEST (VectorFieldPin, ReadersShareAComputedPartAndKeepItWhenThePartIsComputedAgain)
{
    TestTileOrder order (256);
    GenericFilter::Ptr filter (new FieldFilter (400, 300));
    auto& f = *static_cast<FieldFilter*> (filter.get());
    f.invalidate();
    auto* pin = f.pin();
    // The whole field has to be valid first: a part with missing vectors would be handed out as a
    // copy and not share.
    ASSERT_NE (pin->getVectorField (Rect (400, 300), nullptr), nullptr);

    auto part = pin->getVectorField (Rect (50, 50, 100, 100), nullptr);
    ASSERT_NE (part, nullptr);
    EXPECT_TRUE (part->sharesVectors());
    EXPECT_EQ (compareField (*part, Rect (50, 50, 100, 100)), juce::String());

    // a changed part (away from the origin) is stored anew with other vectors: the pin moves to
    // a copy, the reader's part stays as it was read
    const auto* before = pin->getField();
    // Invalidating is enough to move the pin to its copy, since part still shares the old vectors;
    // the store that follows then writes to the copy alone.
    pin->invalidate (Rect (40, 40, 160, 160));
    EXPECT_NE (pin->getField(), before);
    VectorField2D twos (160, 160, false);
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 160; ++x)
            twos.set (x, y, { 2.0f, 2.0f });
    pin->setVectorField (&twos, Rect (40, 40, 160, 160), nullptr);
    EXPECT_EQ (pin->getField()->get (60, 60).x, 2.0f);
    EXPECT_EQ (pin->getField()->get (300, 250), fieldVector (300, 250)) << "the rest kept its results";
    EXPECT_EQ (compareField (*part, Rect (50, 50, 100, 100)), juce::String());

    // without readers a changed part keeps the field
    part = nullptr;
    // With part released nothing shares the field, so it can be changed in place and no copy is
    // made.
    const auto* kept = pin->getField();
    pin->invalidate (Rect (300, 200, 10, 10));
    EXPECT_EQ (pin->getField(), kept);

    // a part still missing vectors after a cancelled request is a copy: they are written later
    pin->invalidate (Rect (10, 10, 390, 290));
    CountingTarget target;
    RenderContext context (&target);
    // 400 is above 1.2 x 256 = 307.2, so the request is tiled in 2 x 2. The stop comes while the
    // first tile is computed, and the other three are not started.
    f.onProcess = [&] (RenderContext*) { target.cancel = true; };
    auto unfinished = pin->getVectorField (Rect (400, 300), &context);
    ASSERT_NE (unfinished, nullptr);
    EXPECT_TRUE (pin->isInvalidWithin (Rect (10, 10, 390, 290)));
    EXPECT_FALSE (unfinished->sharesVectors());
}

TEST (VectorFieldPin, NonPartialFiltersCoverTheWholeArea)
{
    GenericFilter::Ptr filter (new FieldFilter (120, 80, false));
    auto& f = *static_cast<FieldFilter*> (filter.get());
    f.invalidate();

    auto field = f.pin()->getVectorField (Rect (10, 10, 20, 20), nullptr);
    // A filter that cannot compute parts is asked for its full 120 x 80 even for a 20 x 20
    // request, so the pin is clean afterwards while the answer still has the requested origin.
    EXPECT_EQ (f.getProcessedAreas(), juce::Array<Rect> ({ Rect (120, 80) }));
    EXPECT_FALSE (f.pin()->isDirty());
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (compareField (*field, Rect (10, 10, 20, 20)), juce::String());
}

TEST (VectorFieldPin, PictureInvalidationAndReset)
{
    GenericFilter::Ptr filter (new FieldFilter (200, 100));
    auto& f = *static_cast<FieldFilter*> (filter.get());
    f.invalidate();
    auto* pin = f.pin();

    // before anything is stored the picture is the cleared image of the invalidation
    auto blank = pin->getResult (Rect (0, 0, 10, 10));
    EXPECT_EQ (blank, nullptr) << "the pull computed, and storing dropped the picture";
    // Growing (0, 0, 10, 10) by 20 on each side gives (-20, -20) to (30, 30), and the area cuts
    // off the negative part.
    EXPECT_EQ (f.getProcessedAreas(), juce::Array<Rect> ({ Rect (0, 0, 30, 30) })) << "the rectangle grown by 20";

    auto version = pin->getVersion();
    auto picture = pin->getImage();
    ASSERT_NE (picture, nullptr);
    EXPECT_EQ (picture->getWidth(), 200);
    EXPECT_EQ (pin->getVersion(), version + 1) << "drawing the needles raises the version";
    // Asking twice gives the same object: the needles are not drawn again while nothing has
    // changed.
    EXPECT_EQ (pin->getOwnedImage(), pin->getOwnedImage());

    auto crop = pin->getResult (Rect (0, 0, 10, 10));
    ASSERT_NE (crop, nullptr) << "nothing to compute: a crop of the picture";
    EXPECT_EQ (crop->getWidth(), 10);

    // a part keeps the rest of the field; a whole invalidation starts a new one
    pin->getVectorField (Rect (200, 100), nullptr);
    pin->invalidate (Rect (50, 50, 20, 20));
    EXPECT_EQ (pin->getField()->get (10, 10).x, 10.0f);
    EXPECT_TRUE (pin->isInvalidWithin (Rect (55, 55, 1, 1)));
    EXPECT_FALSE (pin->isInvalidWithin (Rect (10, 10, 1, 1)));

    // Now the field starts over, so the vector that read 10 above reads 0 until it is computed
    // again.
    f.invalidate();
    EXPECT_EQ (pin->getField()->get (10, 10).x, 0.0f);

    pin->reset();
    EXPECT_EQ (pin->getField(), nullptr);
    EXPECT_EQ (pin->getImage(), nullptr);
    // A pull does not bring the field back after a reset: the request gives null instead of
    // computing.
    EXPECT_EQ (pin->getVectorField (Rect (10, 10), nullptr), nullptr);
}

TEST (VectorFieldPin, InputsReadAFieldOfTheirRectangle)
{
    GenericFilter::Ptr filter (new FieldFilter (300, 200));
    filter->invalidate();
    auto reader = makeReader (6, 0);
    auto imageReader = makeReader (1, 1);
    ASSERT_EQ (link (*filter, 0, *reader, 0), 0);

    // 250 + 100 and 150 + 100 pass the edges of the 300 x 200 area, so 50 x 50 vectors come back.
    auto field = getInputVectorField (reader->getInputPin (0), Rect (250, 150, 100, 100));
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (field->getWidth(), 50);
    EXPECT_EQ (compareField (*field, Rect (250, 150, 50, 50)), juce::String());
    // This reader was not linked, so there is no source to ask.
    EXPECT_EQ (getInputVectorField (imageReader->getInputPin (0), Rect (10, 10)), nullptr);
}
