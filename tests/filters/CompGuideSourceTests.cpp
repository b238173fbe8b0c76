// The compositing guides: the shipped guide list (built once, also from many threads at once;
// descriptions it cannot use left out), and the guide source through a graph: orientation,
// turning, mirroring and flipping against turned renders, fitting and keeping the size, the
// one-shot resize, inversion, tiles, the saved attributes, the actions and the selector hook.
#include "tests/filters/FilterHarness.h"
#include "tests/kit/LogCapture.h"
#include "filters/guides/CompGuideSourceFilter.h"
#include "filters/guides/GuideList.h"
#include "filters/guides/GuideSelectorService.h"
#include "foundation/EmbeddedResources.h"
#include "graph/RenderTargetContext.h"
#include "model/FilterProperty.h"
#include "model/PropertyChangeContext.h"
#include <thread>

using namespace quill;

namespace
{
    using Rect = juce::Rectangle<int>;

    /** The project canvas as the guide reads it. */
    struct GuideCanvas : IRenderCanvasInfo
    {
        // The size is read fresh at each call, so a test can change the plain fields between two
        // renders. With scale 0.5 a 600 x 400 canvas reads as 300 x 200.
        float getScaledWidth() override   { return width * scale; }
        float getScaledHeight() override  { return height * scale; }
        float getPreviewScale() override  { return scale; }

        float width = 600, height = 400, scale = 1.0f;
        // Declared last, so the installation is made once the sizes hold their values and ends
        // before they go.
        RenderCanvasInfo::Scoped installation { *this };
    };

    /** A guide source alone in a graph, its output on the result's first layer. */
    struct GuideGraph
    {
        GuideGraph()
        {
            // The graph takes plain addresses of the listener and the render target, so both must
            // outlive it; the order of the members below sees to that.
            graph = new GraphManager (&listener);
            graph->setRenderTargetContext (&env.target);
            // EXPECT and not ASSERT: the ASSERT macros return from the function, which a
            // constructor does not allow. A failure here therefore does not stop the lines that
            // follow.
            EXPECT_EQ (0, createFilter (CompGuideSourceFilter::typeIndex, &filter));
            graph->addFilter (filter.get());
            auto* result = dynamic_cast<ResultFilter*> (graph->getResultFilter());
            EXPECT_NE (nullptr, result->getInputPinForInsert (filter->getOutputPin (0), 1, 0));
        }

        // Casting to a reference throws std::bad_cast for another filter type instead of giving
        // null, so callers use the result without a check.
        CompGuideSourceFilter& guide()   { return dynamic_cast<CompGuideSourceFilter&> (*filter); }

        // The canvas fields are plain floats that notify nobody. Invalidating before each question
        // makes the answer follow whatever a test has just changed in them.
        GenericFilter::Area area()
        {
            filter->invalidate();
            return filter->getOutputPin (0)->getOutputArea();
        }

        std::unique_ptr<XImage> image()
        {
            // A missing area and an empty one both end as a null image, so tests can compare with
            // nullptr to say that nothing was drawn. Going through area() also invalidates before
            // each render.
            const auto whole = area();
            return whole.has_value() && ! whole->isEmpty() ? filter->getOutputPin (0)->getResult (*whole) : nullptr;
        }

        void setBool (int index, bool value, PropertyChangeContext* context = nullptr)
        {
            // Storing the value and telling the filter are separate steps. The filter's reactions,
            // such as measuring its size or listing the resize, are driven by propertyChanged, so
            // a test that wants them must not stop at setValue.
            filter->getProperty (index)->asBoolProperty()->setValue (value);
            filter->propertyChanged (index, context);
        }

        void setLayout (int index)
        {
            // The selection is changed on a copy of the enum value, which has to be set back
            // before the filter is told. Index 0 is Portrait and 1 is Landscape.
            auto* value = filter->getProperty (CompGuideSourceFilter::layoutIndex)->asEnumProperty();
            auto layout = value->getValue();
            layout.setSelected (index);
            value->setValue (layout);
            filter->propertyChanged (CompGuideSourceFilter::layoutIndex, nullptr);
        }

        juce::String layoutName()
        {
            return filter->getProperty (CompGuideSourceFilter::layoutIndex)->asEnumProperty()->getValue().getSelectedName();
        }

        // The order matters: canvas, render target and listener are built before the graph and
        // filter that use them, and are destroyed after them.
        GuideCanvas canvas;
        test::TestRenderEnvironment env { 600, 400 };
        test::RecordingListener listener;
        GraphManager::Ptr graph;
        GenericFilter::Ptr filter;
    };

    /** Pixels of `b` that differ from `a` seen through a mapping of b's coordinates into a's
        by more than the tolerance in some channel. */
    template <typename Map>
    int mismatches (const XImage& a, const XImage& b, Map map, int tolerance = 8)
    {
        // The loops run over b alone, and the map must lead to a pixel inside a, as nothing is
        // checked here. The two images may differ in shape, as a picture and its quarter turn do.
        int n = 0;
        for (int y = 0; y < b.getHeight(); ++y)
            for (int x = 0; x < b.getWidth(); ++x)
            {
                const auto [ax, ay] = map (x, y);
                // The packed words are compared byte by byte, alpha included, so a change in
                // transparency alone counts too. With the default tolerance a difference of 8
                // passes and 9 counts. The break keeps a pixel that differs in several channels
                // from being counted more than once.
                const auto p = a.getPixelWord (ax, ay), q = b.getPixelWord (x, y);
                for (int shift = 0; shift < 32; shift += 8)
                    if (std::abs ((int) ((p >> shift) & 0xff) - (int) ((q >> shift) & 0xff)) > tolerance)
                    {
                        ++n;
                        break;
                    }
            }
        return n;
    }

    // Counts pixels whose alpha, the top byte, is not zero, so the faint edges of smoothed lines
    // are counted too. Tests use it to show that two images do not match merely because both are
    // blank.
    int paintedPixels (const XImage& image)
    {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += (image.getPixelWord (x, y) >> 24) != 0 ? 1 : 0;
        return n;
    }

    // A selector that answers from a script instead of asking a user. An empty answer plays the
    // cancelled choice: it returns false and leaves the name as it came.
    struct ScriptedSelector : IGuideSelector
    {
        bool runGuideSelector (juce::String& name, bool showApply) override
        {
            // The name is both input and output, so it is recorded before the answer overwrites
            // it.
            asked.add (name);
            applyShown = showApply;
            if (answer.isEmpty())
                return false;
            name = answer;
            return true;
        }

        juce::String answer;
        juce::StringArray asked;
        // Starts as true, so finding it false later proves that the filter passed false and not
        // that it was never set.
        bool applyShown = true;
    };

    // Counts the notices a filter sends while it performs an action, and lends it a change context
    // that lives as long as the observer.
    struct CountingObserver : IFilterActionObserver
    {
        void actionPerformed (GenericFilter*) override            { ++performed; }
        void outputPinChanged (GenericFilter*, OutputPin*) override { ++pinChanges; }
        PropertyChangeContext* getChangeContext() override         { return &context; }

        PropertyChangeContext2 context;
        int performed = 0, pinChanges = 0;
    };
}

//==============================================================================
TEST (GuideList, NineShippedGuidesBuiltOnceFromManyThreads)
{
    // Filters are made on loader threads: whoever comes first builds, the others see the same list.
    std::vector<const juce::OwnedArray<GuideRecord>*> seen (8, nullptr);
    std::vector<int> sizes (8, 0);
    {
        std::vector<std::thread> threads;
        // Both vectors have their full size before the first thread starts and each thread writes
        // its own elements, so no lock is needed; the joins make the results visible here. The
        // index is captured by value because the loop goes on changing it while threads run.
        for (size_t i = 0; i < seen.size(); ++i)
            threads.emplace_back ([&, i] { seen[i] = &getGuideList(); sizes[i] = seen[i]->size(); });
        for (auto& t : threads)
            t.join();
    }
    for (size_t i = 0; i < seen.size(); ++i)
    {
        // Addresses are compared, so an equal second list would fail. The sizes were read inside
        // the threads, which shows that none of them saw a half-built list.
        EXPECT_EQ (seen[i], seen[0]);
        EXPECT_EQ (sizes[i], 9);
    }

    const auto& list = getGuideList();
    ASSERT_EQ (list.size(), 9);
    int wide = 0, tall = 0;
    for (int i = 0; i < list.size(); ++i)
    {
        auto* record = list[i];
        // Ties position, name and file together: index 0 must be "Guide 1" with
        // "compguide_01.svg", so a list in another order fails as well.
        const auto number = juce::String (i + 1).paddedLeft ('0', 2);
        EXPECT_EQ (record->getName(), "Guide " + juce::String (i + 1));
        EXPECT_EQ (record->getDisplayName(), record->getName());
        EXPECT_EQ (record->getCaption(), record->getName());
        EXPECT_EQ (record->getDrawingFile(), "compguide_" + number + ".svg");
        EXPECT_EQ (findGuide (record->getName()), record);

        // Each drawing is made once and kept.
        auto* drawing = record->getDrawing();
        ASSERT_NE (drawing, nullptr) << record->getName();
        EXPECT_EQ (record->getDrawing(), drawing);
        // A square drawing would count as neither wide nor tall. Both shapes are wanted because a
        // wide and a tall drawing choose different layouts.
        const auto bounds = drawing->getDrawableBounds();
        wide += bounds.getWidth() > bounds.getHeight() ? 1 : 0;
        tall += bounds.getWidth() < bounds.getHeight() ? 1 : 0;
    }
    EXPECT_GE (wide, 2);
    EXPECT_GE (tall, 2);

    EXPECT_EQ (findGuide ({}), nullptr);
    EXPECT_EQ (findGuide ("guide 1"), nullptr);   // names match exactly
    EXPECT_EQ (findGuide ("Guide 10"), nullptr);
}

TEST (GuideList, RecordsFromDescriptions)
{
    // The two names are compared only where a record is expected; for refused texts they are
    // fillers.
    struct Case { const char* text; bool made; const char* name; const char* displayName; };
    const Case cases[] = {
        { "<compositingguide><name>Thirds</name></compositingguide>",                              true,  "Thirds", "Thirds" },
        { "<compositingguide><title>First</title><name>Second</name></compositingguide>",         true,  "First", "First" },
        { "<compositingguide><name>T</name><DISPLAYNAME>Rule of thirds</DISPLAYNAME></compositingguide>", true, "T", "Rule of thirds" },
        { "<compositingguide><name>T</name><displayName></displayName></compositingguide>",       true,  "T", "T" },
        { "<compositingguide><name/></compositingguide>",                                         true,  "", "" },
        { "<compositingguide/>",                                                                  true,  "", "" },
        { "",                                                                                     false, "", "" },
        { "no description",                                                                       false, "", "" },
        { "<compositingguide><name>cut",                                                          false, "", "" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // A new capture for each text, so a message logged for an earlier one cannot satisfy the
        // check below.
        test::LogCapture log;
        const auto text = juce::String (c.text);
        auto record = GuideRecord::fromDescription ("compguide_77.xml", text.toRawUTF8(), (size_t) text.getNumBytesAsUTF8());
        ASSERT_EQ (record != nullptr, c.made);
        // A refused text must be logged under its file name, and a usable one must not be
        // mentioned, even when it yields an empty name.
        EXPECT_EQ (log.contains ("compguide_77.xml"), ! c.made);
        if (record == nullptr)
            continue;
        EXPECT_EQ (record->getName(), c.name);
        // The display name falls back to the name when its element is absent or empty, and a tag
        // in capitals is read as well.
        EXPECT_EQ (record->getDisplayName(), c.displayName);
        // The drawing's file is the description's own name with the extension changed, from
        // compguide_77.xml to compguide_77.svg.
        EXPECT_EQ (record->getDrawingFile(), "compguide_77.svg");
        EXPECT_EQ (record->getDrawing(), nullptr);   // no such drawing: none, asked again next time
    }
}

TEST (GuideList, DrawingsWithoutAreaAreRefused)
{
    // The first line is 10 wide with no height and the second 10 high with no width, so one
    // missing dimension is enough for a refusal. The last two texts are no drawing at all.
    const char* texts[] = {
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"></svg>",
        "<svg xmlns=\"http://www.w3.org/2000/svg\"><line x1=\"0\" y1=\"5\" x2=\"10\" y2=\"5\" stroke=\"none\"/></svg>",
        "<svg xmlns=\"http://www.w3.org/2000/svg\"><line x1=\"5\" y1=\"0\" x2=\"5\" y2=\"10\" stroke=\"none\"/></svg>",
        "<notsvg/>",
        "",
    };
    for (auto* text : texts)
        EXPECT_EQ (createGuideDrawing (text, std::strlen (text)), nullptr) << text;

    const char* drawn = "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect x=\"0\" y=\"0\" width=\"30\" height=\"20\" fill=\"black\"/></svg>";
    // The counterpart to the refusals: a 30 x 20 rectangle is accepted, so the null results above
    // do not come from refusing everything.
    EXPECT_NE (createGuideDrawing (drawn, std::strlen (drawn)), nullptr);
    // A juce::String picks the overload that looks a drawing up by file name; a name without a
    // resource gives null.
    EXPECT_EQ (createGuideDrawing (juce::String ("compguide_99.svg")), nullptr);
}

// A guide's embedded picture reaches the class library only once the image loader read it: the
// one whose address holds only the PNG signature (which crashed its PNG reader) is left out.
TEST (GuideList, EmbeddedPicturesThatDoNotReadAreLeftOut)
{
    juce::MemoryBlock hostile;
    // The file must really load: an empty block would also give a null drawing, and the next check
    // would pass without testing anything.
    ASSERT_TRUE (juce::File (QUILL_TEST_DATA).getChildFile ("fuzz/hostile/datauri-png-signature-166bytes.svg").loadFileAsData (hostile));
    test::LogCapture capture;
    EXPECT_EQ (createGuideDrawing (hostile.getData(), hostile.getSize()), nullptr);   // nothing of area is left

    // The rectangle has an area of its own, so this guide survives the loss of its picture, unlike
    // the one above.
    const char* guide = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">"
                        "<rect x=\"0\" y=\"0\" width=\"30\" height=\"20\" fill=\"black\"/>"
                        "<image width=\"9\" height=\"9\" xlink:href=\"data:image/png;base64,iVBORw0KGgo=\"/></svg>";
    auto drawing = createGuideDrawing (guide, std::strlen (guide));
    ASSERT_NE (drawing, nullptr);
    // The 9 x 9 picture would lie within the rectangle, so the bounds show that the rest of the
    // drawing is whole; the log below shows that the picture was dropped.
    EXPECT_EQ (drawing->getDrawableBounds(), juce::Rectangle<float> (0.0f, 0.0f, 30.0f, 20.0f));
    // The capture spans both drawings, and each of them adds one message.
    EXPECT_EQ (capture.count ("image(s) that are not a readable embedded picture left out"), 2);
}

//==============================================================================
TEST_F (FilterTest, GuideSourceDeclaresItsPropertiesAndPin)
{
    GuideGraph g;
    ASSERT_NE (dynamic_cast<CompGuideSourceFilter*> (g.filter.get()), nullptr);
    // The number is written out and not taken from typeIndex, so a change of the constant is
    // noticed here.
    EXPECT_EQ (g.filter->getTypeIndex(), 81);
    EXPECT_EQ (g.filter->getKind(), 0);

    // The table is in index order, because the filter's properties are reached by index. Resize is
    // not listed at first, since the fitting starts switched on.
    const struct { const char* name; int type; bool listed; } expected[] = {
        { "Compositing Guide", Property::enumType, true }, { "Layout", Property::enumType, true },
        { "Invert", Property::boolType, true }, { "Keep Aspect Ratio", Property::boolType, true },
        { "Fit to Canvas", Property::boolType, true }, { "Resize (%)", Property::intType, false },
    };
    ASSERT_EQ (g.filter->getNumProperties(), (int) std::size (expected));
    for (int i = 0; i < (int) std::size (expected); ++i)
    {
        auto* p = g.filter->getProperty (i);
        EXPECT_EQ (p->getName(), expected[i].name);
        EXPECT_EQ (p->getTypeId(), expected[i].type) << expected[i].name;
        EXPECT_EQ (p->isListed(), expected[i].listed) << expected[i].name;
    }

    const auto guides = g.filter->getProperty (0)->asEnumProperty()->getValue();
    ASSERT_EQ (guides.getNumItems(), 9);
    EXPECT_EQ (guides.getItem (4)->name, "Guide 5");
    // Nine guides are offered but none is chosen until setGuide, a load or the selector names one.
    EXPECT_FALSE (guides.hasSelection());
    EXPECT_EQ (g.layoutName(), "Portrait");
    auto* resize = g.filter->getProperty (5)->asIntProperty();
    EXPECT_EQ (resize->getValue(), 100);
    EXPECT_EQ (resize->getMinimum(), 1);
    EXPECT_EQ (resize->getMaximum(), 500);

    ASSERT_EQ (g.filter->getNumOutputPins(), 1);
    EXPECT_EQ (g.filter->getOutputPin (0)->getName(), "Output");
    EXPECT_EQ ((int) g.filter->getOutputPin (0)->getType().kind, (int) PinType::image);
    EXPECT_EQ (g.filter->getOutputPin (0)->getType().format, 1);
}

TEST_F (FilterTest, GuideSourceWithoutAGuideStoresNothing)
{
    // No name, a name past the end of the list and a name in the wrong case must all leave the
    // filter as if no guide had been set.
    for (auto* name : { "", "Guide 10", "guide 1" })
    {
        SCOPED_TRACE (name);
        GuideGraph g;
        g.guide().setGuide (name);
        EXPECT_EQ (g.guide().getGuideName(), "");
        EXPECT_FALSE (g.guide().hasDrawing());

        const Rect given (0, 0, 64, 48);
        // Without a drawing the requested area comes back unchanged, and an empty request gives an
        // empty area, not a missing one.
        EXPECT_EQ (g.filter->getInputAreaForOutputArea (given, nullptr), GenericFilter::Area (given));
        EXPECT_EQ (g.filter->getInputAreaForOutputArea ({}, nullptr), GenericFilter::Area (Rect()));

        RenderContext context (nullptr, given);
        // Having nothing to draw is not an error: process still returns 0.
        EXPECT_EQ (g.filter->process (&context), 0);
        EXPECT_EQ (g.guide().renderGuide (nullptr), nullptr);
        EXPECT_EQ (g.image(), nullptr);

        // Switching the fitting off without a drawing measures nothing.
        g.setBool (CompGuideSourceFilter::fitToCanvasIndex, false);
        // With a drawing, this same switch would store the size the guide has on the canvas; here
        // the width must stay 0.
        EXPECT_EQ (g.guide().getOriginalWidth(), 0.0f);
        EXPECT_EQ (g.image(), nullptr);
    }

    // A canvas of no size gives no image either (no division leaves a finite scale).
    GuideGraph g;
    g.canvas.width = g.canvas.height = 0;
    g.guide().setGuide ("Guide 1");
    // The drawing is loaded even though the canvas has no size; it is the rendering that gives
    // nothing.
    EXPECT_TRUE (g.guide().hasDrawing());
    EXPECT_EQ (g.guide().renderGuide (nullptr), nullptr);
    RenderContext context (nullptr, Rect (0, 0, 8, 8));
    EXPECT_EQ (g.filter->process (&context), 0);
}

TEST_F (FilterTest, GuideSourceTurnsToTheDrawingAndFitsTheCanvas)
{
    GuideGraph g;
    auto* layout = g.filter->getProperty (CompGuideSourceFilter::layoutIndex);
    auto* keep = g.filter->getProperty (CompGuideSourceFilter::keepAspectIndex);
    // Only the value is set, without telling the filter, so that setGuide can be seen switching it
    // back on.
    keep->asBoolProperty()->setValue (false);
    // Read after setValue, which counts as a change itself. From here on the counters must stand
    // still while setGuide alters both properties.
    const int layoutCount = layout->getChangeCounter(), keepCount = keep->getChangeCounter();

    // Guide 1 is 300 x 200: landscape, aspect kept, neither counted as the user's change.
    g.guide().setGuide ("Guide 1");
    EXPECT_EQ (g.guide().getGuideName(), "Guide 1");
    EXPECT_EQ (g.layoutName(), "Landscape");
    EXPECT_TRUE (keep->asBoolProperty()->getValue());
    EXPECT_EQ (layout->getChangeCounter(), layoutCount);
    EXPECT_EQ (keep->getChangeCounter(), keepCount);
    EXPECT_FALSE (g.guide().needsRotation());

    struct Case { float cw, ch, scale; Rect expected; };
    const Case cases[] = {
        { 600, 400, 1.0f, { 0, 0, 600, 400 } },
        { 900, 400, 1.0f, { 0, 0, 600, 400 } },    // as large as the height allows
        { 600, 900, 1.0f, { 0, 0, 600, 400 } },
        { 600, 400, 0.5f, { 0, 0, 300, 200 } },    // the preview scale applies
    };
    for (auto& c : cases)
    {
        // One factor serves both directions, the smaller of the two that fit. For 900 x 400 the
        // 300 x 200 drawing could grow by 3 or by 2, and 2 gives 600 x 400. At scale 0.5 the
        // canvas is 300 x 200 and the factor 1. The area starts at the origin and is not centred.
        g.canvas.width = c.cw;
        g.canvas.height = c.ch;
        g.canvas.scale = c.scale;
        EXPECT_EQ (g.area(), GenericFilter::Area (c.expected)) << c.cw << " x " << c.ch;
    }

    // Without the aspect kept the drawing fills the canvas.
    g.canvas.width = 900;
    g.canvas.scale = 1.0f;
    g.setBool (CompGuideSourceFilter::keepAspectIndex, false);
    // The height is still 400 from the last case, so the drawing is stretched by 3 across and by 2
    // down.
    EXPECT_EQ (g.area(), GenericFilter::Area (Rect (0, 0, 900, 400)));

    // Portrait turns the wide drawing by a quarter turn: the image is the landscape one turned.
    g.canvas.width = g.canvas.height = 600;
    // On a square canvas of 600 both layouts scale by 2, so the landscape and the turned image can
    // be compared pixel for pixel.
    g.setBool (CompGuideSourceFilter::keepAspectIndex, true);
    auto landscape = g.image();
    ASSERT_NE (landscape, nullptr);
    ASSERT_EQ (landscape->getBounds(), Rect (0, 0, 600, 400));

    g.setLayout (0);
    EXPECT_TRUE (g.guide().needsRotation());
    juce::AffineTransform t;
    float w = 0, h = 0;
    ASSERT_TRUE (g.guide().computeGuideTransform (t, w, h));
    // Width and height are those after the turn: 200 x 300 times 2.
    EXPECT_FLOAT_EQ (w, 400.0f);
    EXPECT_FLOAT_EQ (h, 600.0f);
    auto portrait = g.image();
    ASSERT_NE (portrait, nullptr);
    ASSERT_EQ (portrait->getBounds(), Rect (0, 0, 400, 600));
    const int H = landscape->getHeight();
    // A clockwise quarter turn. With H = 400, portrait pixel (0, 0) comes from landscape (0, 399),
    // the bottom left corner, and (399, 0) comes from (0, 0).
    EXPECT_EQ (mismatches (*landscape, *portrait, [H] (int x, int y) { return std::pair (y, H - 1 - x); }), 0);
    EXPECT_GT (paintedPixels (*portrait), 1000);

    // A tall drawing (Guide 5, 200 x 300) is portrait, and landscape turns it.
    g.guide().setGuide ("Guide 5");
    EXPECT_EQ (g.layoutName(), "Portrait");
    // Layout and drawing decide together: portrait turned the wide Guide 1 but leaves this tall
    // one as it is.
    EXPECT_FALSE (g.guide().needsRotation());
    g.setLayout (1);
    EXPECT_TRUE (g.guide().needsRotation());
}

TEST_F (FilterTest, GuideSourceMirrorsAndFlips)
{
    GuideGraph g;
    g.guide().setGuide ("Guide 3");   // the golden spiral: no symmetry of its own
    // Must come after setGuide, which switches the aspect back on.
    g.setBool (CompGuideSourceFilter::keepAspectIndex, false);   // whole pixels both ways: 600 x 400
    auto plain = g.image();
    ASSERT_NE (plain, nullptr);
    const int W = plain->getWidth(), H = plain->getHeight();

    CountingObserver observer;
    // The returned false does not mean failure: the state changes and the observer hears of the
    // action and of the new output all the same.
    EXPECT_FALSE (g.guide().performAction ("Mirror", 1, &observer));
    EXPECT_EQ (g.guide().getState(), CompGuideSourceFilter::mirrorBit);
    EXPECT_EQ (observer.performed, 1);
    EXPECT_EQ (observer.pinChanges, 1);
    auto mirrored = g.image();
    ASSERT_NE (mirrored, nullptr);
    // The first comparison shows that the image changed at all, the second that the change is a
    // mirroring: with W = 600, column 0 now shows column 599.
    EXPECT_GT (mismatches (*plain, *mirrored, [] (int x, int y) { return std::pair (x, y); }), 1000);
    EXPECT_EQ (mismatches (*plain, *mirrored, [W] (int x, int y) { return std::pair (W - 1 - x, y); }), 0);

    // Twice is the identity.
    EXPECT_FALSE (g.guide().performAction ("Mirror", 1, nullptr));
    // Each action toggles its own bit, so a second Mirror clears it. Without an observer the
    // action works too.
    EXPECT_EQ (g.guide().getState(), 0);
    auto twice = g.image();
    ASSERT_NE (twice, nullptr);
    // Tolerance 0: the image must return exactly, not just closely.
    EXPECT_EQ (mismatches (*plain, *twice, [] (int x, int y) { return std::pair (x, y); }, 0), 0);

    // Mirror and flip together are a half turn.
    EXPECT_FALSE (g.guide().performAction ("Flip", 1, nullptr));
    EXPECT_FALSE (g.guide().performAction ("Mirror", 1, nullptr));
    EXPECT_EQ (g.guide().getState(), 3);
    // The limit below, W * H / 2000, allows 120 differing pixels at 600 x 400.
    auto halfTurn = g.image();
    ASSERT_NE (halfTurn, nullptr);
    // The rasteriser samples rows finer than columns, so a few edge pixels of the curves turned
    // upside down differ; a handful in a picture of 240000.
    EXPECT_LE (mismatches (*plain, *halfTurn, [W, H] (int x, int y) { return std::pair (W - 1 - x, H - 1 - y); }), W * H / 2000);
    // The mirrored image alone must not match, which proves that the flip took part as well.
    EXPECT_GT (mismatches (*plain, *halfTurn, [W] (int x, int y) { return std::pair (W - 1 - x, y); }), 1000);
}

TEST_F (FilterTest, GuideSourceKeepsItsSizeWhenNotFittedAndResizesOnce)
{
    for (float scale : { 1.0f, 0.5f })
    {
        SCOPED_TRACE (scale);
        GuideGraph g;
        g.canvas.scale = scale;
        g.guide().setGuide ("Guide 1");
        const auto fitted = g.area();
        ASSERT_EQ (fitted, GenericFilter::Area (Rect (0, 0, (int) (600 * scale), (int) (400 * scale))));

        auto* resize = g.filter->getProperty (CompGuideSourceFilter::resizeIndex);
        g.setBool (CompGuideSourceFilter::fitToCanvasIndex, false);
        EXPECT_FALSE (g.guide().isFitToCanvas());
        EXPECT_TRUE (resize->isListed());
        // The kept size does not depend on the preview: at scale 0.5 the area is 300 x 200, yet
        // 600 x 400 is stored.
        EXPECT_FLOAT_EQ (g.guide().getOriginalWidth(), 600.0f);   // canvas pixels
        EXPECT_FLOAT_EQ (g.guide().getOriginalHeight(), 400.0f);
        EXPECT_EQ (g.guide().getSourceWidth(), 600);
        // Switching the fitting off must not make the picture jump; it keeps the size it had when
        // fitted.
        EXPECT_EQ (g.area(), fitted);

        // The canvas no longer sizes it.
        g.canvas.width = 2000;
        EXPECT_EQ (g.area(), fitted);

        PropertyChangeContext2 context;
        const int counter = resize->getChangeCounter();
        resize->asIntProperty()->setValue (50);
        g.filter->propertyChanged (CompGuideSourceFilter::resizeIndex, &context);
        EXPECT_EQ (resize->asIntProperty()->getValue(), 100);
        // One change for the 50 set here and one for the filter's own return to 100. The
        // percentage is applied once to the stored size, 600 to 300, and is then used up.
        EXPECT_EQ (resize->getChangeCounter(), counter + 2);
        EXPECT_EQ (context.getChangeCount(), 0);   // the outside context counts nothing
        EXPECT_FLOAT_EQ (g.guide().getOriginalWidth(), 300.0f);
        EXPECT_EQ (g.area(), GenericFilter::Area (Rect (0, 0, (int) (300 * scale), (int) (200 * scale))));

        // A plain context does count the change made inside propertyChanged, unlike the
        // PropertyChangeContext2 above.
        PropertyChangeContext panel;
        // The percentage works on the current size and not on the first one: 200 % of 300 is 600
        // again.
        resize->asIntProperty()->setValue (200);
        g.filter->propertyChanged (CompGuideSourceFilter::resizeIndex, &panel);
        EXPECT_EQ (panel.getChangeCount(), 1);
        EXPECT_FLOAT_EQ (g.guide().getOriginalWidth(), 600.0f);

        // Fitting again hides the resize and follows the canvas.
        g.setBool (CompGuideSourceFilter::fitToCanvasIndex, true);
        EXPECT_FALSE (resize->isListed());
        // The canvas is 2000 x 400 by now and its height sets the limit: 400 / 200 gives a factor
        // of 2, so 600 x 400 before the preview scale.
        EXPECT_EQ (g.area(), GenericFilter::Area (Rect (0, 0, (int) (600 * scale), (int) (400 * scale))));
        g.guide().resetResize();
    }
}

TEST_F (FilterTest, GuideSourceInvertsToLightLinesAndTilesEqualTheWhole)
{
    GuideGraph g;
    g.guide().setGuide ("Guide 2");
    auto plain = g.image();
    ASSERT_NE (plain, nullptr);
    EXPECT_GT (paintedPixels (*plain), 1000);

    // Tiles pulled by four threads equal the whole render.
    g.filter->invalidate();
    // The filter was invalidated first, so that no tile is simply taken from the whole image
    // rendered just before.
    auto tiled = test::renderInTiles (*g.filter->getOutputPin (0), plain->getBounds(), 64, 4, true);
    ASSERT_NE (tiled, nullptr);
    EXPECT_EQ (test::maxChannelDifference (*plain, *tiled), 0);

    g.setBool (CompGuideSourceFilter::invertIndex, true);
    auto inverted = g.image();
    ASSERT_NE (inverted, nullptr);
    int dark = 0, light = 0;
    for (int y = 0; y < plain->getHeight(); ++y)
        for (int x = 0; x < plain->getWidth(); ++x)
        {
            const auto p = juce::Colour (plain->getPixelWord (x, y)), q = juce::Colour (inverted->getPixelWord (x, y));
            // Inverting may change the colour of a line but never its coverage.
            ASSERT_EQ (p.getAlpha(), q.getAlpha()) << x << "," << y;
            // Only fully opaque pixels are judged, because there the colour is not mixed with any
            // transparency and red r must become 255 - r, give or take 1.
            if (p.getAlpha() == 255)
            {
                // The limits mirror each other: the lightest dark value, 63, inverts to 192, the
                // lowest that counts as light. That is why the two counts can be compared for
                // equality.
                dark += p.getRed() < 64 ? 1 : 0;
                light += q.getRed() > 191 ? 1 : 0;
                EXPECT_NEAR ((int) q.getRed(), 255 - (int) p.getRed(), 1);
            }
        }
    // Without enough dark pixels the equality below could hold with nothing counted.
    EXPECT_GT (dark, 500);
    EXPECT_EQ (light, dark);
}

TEST_F (FilterTest, GuideSourceSavesItsStateAndReadsTheDrawingLazily)
{
    GuideGraph g;
    g.guide().setGuide ("Guide 4");
    g.guide().setState (3);
    // 12.5 and -7.25 are exact in binary, so they can be compared without tolerance after the trip
    // through text.
    g.guide().setTransX (12.5f);
    g.guide().setTransY (-7.25f);
    g.setBool (CompGuideSourceFilter::fitToCanvasIndex, false);
    auto before = g.image();
    ASSERT_NE (before, nullptr);
    EXPECT_FLOAT_EQ (g.guide().getOriginalWidth(), (float) before->getWidth());

    std::unique_ptr<juce::XmlElement> xml;
    ASSERT_EQ (g.filter->saveToXml (xml), 0);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("state"), "3");
    EXPECT_EQ (xml->getStringAttribute ("transX"), "12.5");
    EXPECT_EQ (xml->getStringAttribute ("transY"), "-7.25");
    EXPECT_EQ (xml->getStringAttribute ("originalWidth"), juce::String (before->getWidth()));
    EXPECT_EQ (xml->getStringAttribute ("originalHeight"), juce::String (before->getHeight()));

    // The second graph has a canvas of the same size and scale, so its image must equal the first
    // one exactly.
    GuideGraph h;
    ASSERT_EQ (h.filter->loadFromXml (xml.get()), 0);
    // Loading takes over the name but not the drawing, which is read when the image is first asked
    // for. These checks must therefore stand before h.image().
    EXPECT_FALSE (h.guide().hasDrawing());
    EXPECT_EQ (h.guide().getGuideName(), "Guide 4");
    EXPECT_EQ (h.guide().getState(), 3);
    EXPECT_EQ (h.guide().getTransX(), 12.5f);
    EXPECT_EQ (h.guide().getTransY(), -7.25f);
    EXPECT_FALSE (h.guide().isFitToCanvas());
    // Loading a guide with the fitting off also lists the resize, as switching it off by hand
    // does.
    EXPECT_TRUE (h.filter->getProperty (CompGuideSourceFilter::resizeIndex)->isListed());
    auto after = h.image();
    EXPECT_TRUE (h.guide().hasDrawing());
    ASSERT_NE (after, nullptr);
    EXPECT_EQ (test::maxChannelDifference (*before, *after), 0);

    // Missing attributes read as 0.
    xml->removeAttribute ("state");
    xml->removeAttribute ("originalWidth");
    // Loaded into the filter that already holds state 3 and a width, so a missing attribute must
    // overwrite the old value with 0 and not leave it standing.
    ASSERT_EQ (h.filter->loadFromXml (xml.get()), 0);
    EXPECT_EQ (h.guide().getState(), 0);
    EXPECT_EQ (h.guide().getOriginalWidth(), 0.0f);
    EXPECT_EQ (h.guide().getOriginalHeight(), (float) before->getHeight());
}

TEST_F (FilterTest, GuideSourceActionsAndTheSelector)
{
    GuideGraph g;
    g.guide().setGuide ("Guide 1");

    struct Case { const char* name; bool offered; const char* caption; int width; };
    const Case cases[] = {
        { "Mirror", true, "", 100 }, { "Flip", true, "", 100 }, { "Compositing Guide", true, "...", 25 },
        { "Layout", false, "", 0 }, { "Reset", false, "", 0 },
    };
    for (auto& c : cases)
    {
        // The starting values differ from every expected one, so an output that was never written
        // shows up.
        juce::String caption ("unset");
        int width = 0, first = 7, second = 7;
        IFilterActionHandler* handler = nullptr;
        auto* actions = g.filter->asFilterAction();
        ASSERT_NE (actions, nullptr);
        EXPECT_EQ (actions->getActionButton (c.name, caption, width, first, second, handler), c.offered) << c.name;
        // For an action without a button only the refusal matters; what the outputs then hold is
        // left open.
        if (! c.offered)
            continue;
        EXPECT_EQ (caption, c.caption);
        EXPECT_EQ (width, c.width);
        EXPECT_EQ (first, -1);
        EXPECT_EQ (second, 0);
        // The cast gives the address of the interface part within the filter, which need not be
        // the address of the filter itself.
        EXPECT_EQ (handler, static_cast<IFilterActionHandler*> (&g.guide()));
    }
    juce::StringArray names;
    EXPECT_TRUE (g.guide().listActions (names));
    // The guide chooser has a button but is not among the listed actions.
    EXPECT_EQ (names, juce::StringArray ({ "Mirror", "Flip" }));
    EXPECT_FALSE (g.guide().performAction ("Other", 1, nullptr));

    // No selector installed: nothing changes.
    EXPECT_FALSE (g.guide().performAction ("Compositing Guide", 1, nullptr));

    ScriptedSelector selector;
    // Declared after the selector, so it is taken down before the selector is destroyed.
    GuideSelectorService::Scoped installation { selector };
    CountingObserver observer;
    // The answer is still empty, so this is a cancelled choice: the selector is asked, but the
    // guide stays and the observer hears nothing.
    EXPECT_FALSE (g.guide().performAction ("Compositing Guide", 1, &observer));
    EXPECT_EQ (g.guide().getGuideName(), "Guide 1");
    EXPECT_EQ (observer.performed, 0);

    // A choice takes the new guide and its drawing (tall: portrait), and asks with the old name.
    selector.answer = "Guide 7";
    // Here the result is true, unlike for Mirror, Flip or a cancelled choice.
    EXPECT_TRUE (g.guide().performAction ("Compositing Guide", 1, &observer));
    // Two entries, the cancelled question and this one, both asked while Guide 1 was still set.
    EXPECT_EQ (selector.asked, juce::StringArray ({ "Guide 1", "Guide 1" }));
    EXPECT_FALSE (selector.applyShown);
    EXPECT_EQ (g.guide().getGuideName(), "Guide 7");
    // Guide 1 had left the layout at Landscape, so it is the choice that changed it.
    EXPECT_EQ (g.layoutName(), "Portrait");
    EXPECT_EQ (observer.performed, 1);
    auto image = g.image();
    ASSERT_NE (image, nullptr);
    EXPECT_LT (image->getWidth(), image->getHeight());
}
