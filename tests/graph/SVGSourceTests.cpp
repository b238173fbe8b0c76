// The SVG source through a graph: the natural size and the centred drawing, a file change, a moved
// file found by name, the chooser's filter, broken files, the size limit, small pictures, tiles
// against the whole render, the stored form, and drawings of very many shapes.
#include "tests/kit/SourceTestEnvironment.h"
#include "tests/kit/GoldenImages.h"
#include "graph/sources/SVGSourceFilter.h"
#include "graph/catalogue/FilterFactory.h"
#include "foundation/FileFinder.h"
#include "tests/kit/LogCapture.h"
#include "io/XmlReader.h"
#include "foundation/ImageFile.h"
#include <cstring>
#include <thread>

namespace quill
{
    namespace
    {
        using S = SVGSourceFilter;

        /** An SVG of one filled rectangle from (x, y), w x h units. */
        juce::String rectangleSvg (float x, float y, float w, float h, const char* fill = "#d02020")
        {
            return juce::String ("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"") + juce::String (x + w) + "\" height=\""
                 + juce::String (y + h) + "\"><rect x=\"" + juce::String (x) + "\" y=\"" + juce::String (y) + "\" width=\""
                 + juce::String (w) + "\" height=\"" + juce::String (h) + "\" fill=\"" + fill + "\"/></svg>";
        }

        juce::File writeFile (const juce::String& text, const juce::String& name)
        {
            auto file = test::makeTempFolder ("svg").getChildFile (name);
            EXPECT_TRUE (file.replaceWithText (text));
            return file;
        }

        /** The size limit of the preferences, as the test sets it. */
        struct LimitingServices : IImageSourceServices
        {
            void askCanvasSizeQuestion (CanvasSizeOptions&) override {}
            bool setCanvasSizeQuestionEnabled (bool) override { return true; }
            void rescaleStyle (BaseImageSourceFilter&, int, int, int, int) override {}
            void broadcastSourceChange (BaseImageSourceFilter&, Property*) override {}
            juce::String getProjectFolder() override { return {}; }
            std::optional<juce::String> getActiveObjectName() override { return std::nullopt; }
            int getMaximumImageSide() override { return maximumSide; }
            void convertImage (XImage&, CMM::ICCProfileImpl&, RenderContext*) override {}
            juce::ReferenceCountedObjectPtr<CMM::ICCProfileImpl> createProfileByName (const juce::String&) override { return {}; }

            int maximumSide = 0;
            const ImageSourceServices::Scoped installation { *this };
        };
    }

    namespace
    {
        /** The most children of any group of the drawing, and its shapes (drawings that are not
            groups). */
        struct DrawingShape { int widestGroup = 0, shapes = 0; };

        DrawingShape shapeOf (const juce::Drawable& drawing)
        {
            DrawingShape found;
            juce::Array<const juce::Component*> pending { &drawing };
            while (! pending.isEmpty())
            {
                auto* c = pending.removeAndReturn (pending.size() - 1);
                if (dynamic_cast<const juce::DrawableComposite*> (c) == nullptr)
                {
                    ++found.shapes;
                    continue;
                }
                found.widestGroup = juce::jmax (found.widestGroup, c->getNumChildComponents());
                for (auto* child : c->getChildren())
                    pending.add (child);
            }
            return found;
        }

        /** How a drawing read by the source differs from the class library's reading of the
            same elements, both drawn into a 420 x 380 picture. */
        struct ReadingDifference { int inked = 0, differ = 0, largest = 0; };

        ReadingDifference differenceFromDirectReading (const juce::Drawable& drawing, const juce::Drawable& direct)
        {
            ReadingDifference d;
            XImage mine (420, 380, true), theirs (420, 380, true);
            EXPECT_EQ (SVGSourceFilter::drawInto (const_cast<juce::Drawable&> (drawing), mine), 0);
            EXPECT_EQ (SVGSourceFilter::drawInto (const_cast<juce::Drawable&> (direct), theirs), 0);
            for (int y = 0; y < mine.getHeight(); ++y)
                for (int x = 0; x < mine.getWidth(); ++x)
                {
                    const auto p = mine.getPixelWord (x, y), q = theirs.getPixelWord (x, y);
                    d.inked += q != 0 ? 1 : 0;
                    if (p == q)
                        continue;
                    ++d.differ;
                    for (int shift = 0; shift < 32; shift += 8)
                        d.largest = juce::jmax (d.largest, std::abs ((int) ((p >> shift) & 255) - (int) ((q >> shift) & 255)));
                }
            return d;
        }

        /** The class library's own reading of an SVG text, through the checked XML reader. */
        std::unique_ptr<juce::Drawable> readDirectly (const juce::String& text)
        {
            juce::String error;
            auto xml = parseXmlChecked (text, error);
            EXPECT_NE (xml, nullptr) << error;
            return xml != nullptr ? juce::Drawable::createFromSVG (*xml) : nullptr;
        }

        /** A drawing of rows x columns rectangles of 3 x 3 units, 4 units apart, in one group; the
            rectangle in row r and column c is coloured (c % 256, r % 256, 128). */
        juce::String gridOfRectangles (int rows, int columns)
        {
            juce::MemoryOutputStream svg;   // appending to a string would measure it each time
            svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << 4 * columns << "\" height=\"" << 4 * rows << "\"><g>";
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < columns; ++c)
                    svg << "<rect x=\"" << 4 * c << "\" y=\"" << 4 * r << "\" width=\"3\" height=\"3\" fill=\"#"
                        << juce::String::toHexString (((c % 256) << 16) | ((r % 256) << 8) | 128).paddedLeft ('0', 6) << "\"/>";
            svg << "</g></svg>";
            return svg.toString();
        }
    }

    class SVGSourceTest : public test::SourceGraphTest<SVGSourceFilter>
    {
    protected:
        SVGSourceTest() : SourceGraphTest ("SVG") {}

        juce::File use (const juce::String& svg, const juce::String& name = "drawing.svg")
        {
            auto file = writeFile (svg, name);
            EXPECT_EQ (source->setImageFile (file.getFullPathName(), {}, {}, 0, nullptr), 0);
            return file;
        }

        void setInt (int index, int value)
        {
            source->getProperty (index)->asIntProperty()->setValue (value);
            source->propertyChanged (index, nullptr);
        }

        bool reported (const juce::String& message) const
        {
            return listener.log.contains ("message 0 SVG 5 " + message);
        }
    };

    //==============================================================================
    TEST_F (SVGSourceTest, ADrawingOfFractionalUnitsIsPreparedAtItsRoundedSizeAndCentredWithAMargin)
    {
        use (rectangleSvg (0, 0, 235.2f, 124.2f));
        std::unique_ptr<XImage> prepared;
        ASSERT_EQ (source->loadImage (source->getImagePath(), prepared, false, false), 0);
        ASSERT_NE (prepared, nullptr);
        EXPECT_EQ (prepared->getWidth(), 235);
        EXPECT_EQ (prepared->getHeight(), 124);
        EXPECT_EQ (prepared->getPixelWord (100, 60), 0u);   // transparent until drawn
        EXPECT_EQ (source->getOriginalWidth(), 235);

        for (int resize : { 100, 200 })
        {
            SCOPED_TRACE (resize);
            setInt (BaseImageSourceFilter::resizeIndex, resize);
            auto image = renderWhole();
            ASSERT_NE (image, nullptr);
            EXPECT_EQ (image->getWidth(), 235 * resize / 100);
            EXPECT_EQ (image->getHeight(), 124 * resize / 100);

            // The height is the tighter direction: 5 pixels free above and below, centred across.
            const auto ink = test::paintedBounds (*image);
            EXPECT_GE (ink.getY(), 5);
            EXPECT_GE (image->getHeight() - ink.getBottom(), 5);
            EXPECT_LE (ink.getY(), 6);
            EXPECT_NEAR (ink.getX(), image->getWidth() - ink.getRight(), 1);
            EXPECT_EQ (image->getPixelWord (image->getWidth() / 2, image->getHeight() / 2) >> 24, 255u);
        }

        GenericFilter::Ptr made;
        ASSERT_EQ (createFilter (S::typeIndex, &made), 0);
        ASSERT_NE (dynamic_cast<SVGSourceFilter*> (made.get()), nullptr);
        EXPECT_EQ (made->getTypeIndex(), 82);
        EXPECT_EQ (source->getFileWildcard(), "SVG Files(*.svg)|*.svg");
        EXPECT_TRUE (source->getDontAskFlag());
    }

    TEST_F (SVGSourceTest, AFileChangeDropsTheDrawingAndTheNextRenderShowsTheNewFile)
    {
        use (rectangleSvg (0, 0, 40, 30, "#ff0000"));
        auto red = renderWhole();
        ASSERT_NE (red, nullptr);
        EXPECT_TRUE (source->hasDrawing());

        use (rectangleSvg (0, 0, 60, 20, "#0000ff"), "other.svg");
        EXPECT_FALSE (source->hasDrawing() && source->getDrawingBounds().getWidth() == 40.0f);
        auto blue = renderWhole();
        ASSERT_NE (blue, nullptr);
        EXPECT_EQ (blue->getWidth(), 60);
        EXPECT_EQ (blue->getPixelWord (30, 10), 0xFF0000FFu);
        EXPECT_EQ (red->getPixelWord (20, 15), 0xFFFF0000u);
    }

    TEST_F (SVGSourceTest, AMovedFileIsFoundByItsNameAndRecorded)
    {
        const auto name = "moved-" + juce::Uuid().toString() + ".svg";
        auto file = use (rectangleSvg (0, 0, 50, 40), name);
        std::unique_ptr<juce::XmlElement> saved;
        ASSERT_EQ (source->saveToXml (saved), 0);

        auto dataFolder = test::makeTempFolder ("svgdata");
        auto moved = dataFolder.getChildFile (name);
        ASSERT_TRUE (file.moveFileTo (moved));
        ASSERT_TRUE (FileFinder::getInstance()->addSearchFolder (dataFolder.getFullPathName(), false));

        // Found while the project is read, or (when that search is switched off) by the drawing's
        // own search in the first render.
        for (bool searchWhileReading : { true, false })
        {
            SCOPED_TRACE (searchWhileReading ? "while reading" : "while rendering");
            saved->setAttribute ("enablefindingfile", searchWhileReading ? 1 : 0);
            juce::ReferenceCountedObjectPtr<SVGSourceFilter> loaded (new SVGSourceFilter ("SVG", {}));
            graph->removeFilter (source.get());
            graph->addFilter (loaded.get());
            source = loaded;
            ASSERT_EQ (loaded->loadFromXml (saved.get()), 0);

            loaded->setDirty();
            loaded->invalidate();
            auto image = renderWhole();
            ASSERT_NE (image, nullptr);
            EXPECT_EQ (image->getWidth(), 50);
            EXPECT_EQ (image->getPixelWord (25, 20), 0xFFD02020u);
            EXPECT_EQ (loaded->getImagePath(), moved.getFullPathName());
            EXPECT_TRUE (loaded->getDontAskFlag());
        }
    }

    TEST_F (SVGSourceTest, BrokenFilesReportCannotLoadAndNeverCrash)
    {
        juce::String deep;
        for (int i = 0; i < 5000; ++i)
            deep << "<g>";

        struct Case { const char* what; juce::String text; };
        const std::vector<Case> cases {
            { "garbage", "\x01\x02 not a drawing at all \xff" },
            { "empty", "" },
            { "cut off", rectangleSvg (0, 0, 30, 20).substring (0, 60) },
            { "other XML", "<palette><colour value=\"ff00ff\"/></palette>" },
            { "nested beyond reason", "<svg xmlns=\"http://www.w3.org/2000/svg\">" + deep },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            listener.log.clear();
            use (c.text, juce::String ("broken-") + juce::String (juce::Random::getSystemRandom().nextInt()) + ".svg");
            source->setDirty();
            source->invalidate();
            EXPECT_EQ (renderWhole(), nullptr);
            EXPECT_FALSE (source->hasDrawing());
            EXPECT_TRUE (reported ("Cannot load image.")) << listener.log.joinIntoString ("\n");
        }

        // A device is never read (it would never end): refused like any other broken file.
        {
            listener.log.clear();
            ASSERT_EQ (source->setImageFile ("/dev/zero", {}, {}, 0, nullptr), 0);
            source->setDirty();
            source->invalidate();
            EXPECT_EQ (renderWhole(), nullptr);
            EXPECT_TRUE (reported ("Cannot load image.")) << listener.log.joinIntoString ("\n");
        }

        // Inputs the fuzz target found, kept beside its seeds (the address sanitizer build sees
        // any read past their end). A vertical line command with nothing after it draws nothing.
        for (auto& found : test::getTestDataFolder().getChildFile ("fuzz/svg-regressions").findChildFiles (juce::File::findFiles, false))
        {
            SCOPED_TRACE (found.getFileName());
            juce::MemoryBlock data;
            ASSERT_TRUE (found.loadFileAsData (data));
            S::parseDrawing (data.getData(), data.getSize());
        }
        const juce::String openEnded ("<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M 2 2 L 40 2 L 40 30 V \" stroke=\"#000\"/></svg>");
        auto drawing = S::parseDrawing (openEnded.toRawUTF8(), openEnded.getNumBytesAsUTF8());
        ASSERT_NE (drawing, nullptr);
        EXPECT_NEAR (drawing->getDrawableBounds().getBottom(), 30.0f, 1.5f);

        std::unique_ptr<XImage> none;
        EXPECT_EQ (source->loadImage ("/nonexistent-" + juce::Uuid().toString() + "/gone.svg", none, false, false), 5);
        EXPECT_EQ (none, nullptr);
        EXPECT_TRUE (source->getDontAskFlag());   // a render never asks, whatever it found
    }

    TEST_F (SVGSourceTest, DashedStrokesAreBoundedBeforeTheDrawingIsRead)
    {
        // 135 bytes whose dash along a long line asked the class library for gigabytes: drawn
        // plain, at once, and said so in the log.
        juce::MemoryBlock hostile;
        ASSERT_TRUE (test::getTestDataFolder().getChildFile ("fuzz/hostile/dash-oom-135bytes.svg").loadFileAsData (hostile));
        test::LogCapture capture;
        auto drawing = S::parseDrawing (hostile.getData(), hostile.getSize());
        ASSERT_NE (drawing, nullptr);
        EXPECT_TRUE (capture.contains ("dashed stroke(s) would take more work than a drawing may ask; drawn plain"));
        XImage picture (60, 40, true);
        EXPECT_EQ (S::drawInto (*drawing, picture), 0);
        EXPECT_FALSE (test::paintedBounds (picture).isEmpty());

        // The same through a group's inherited dash, a "use" of a long path, and a style sheet.
        const char* variants[] = {
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" height=\"40\"><g stroke-dasharray=\"0.0001\">"
            "<path d=\"M0,0 L1e5,1e5\" stroke=\"black\"/></g></svg>",
            "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"60\" height=\"40\">"
            "<defs><path id=\"p\" d=\"M0,0 L1e5,1e5\"/></defs><use xlink:href=\"#p\" stroke=\"black\" stroke-dasharray=\"0.0001\"/></svg>",
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" height=\"40\"><style>.d { stroke-dasharray: 0.0001 }</style>"
            "<path class=\"d\" d=\"M0,0 L1e5,1e5\" stroke=\"black\"/></svg>",
        };
        for (auto* text : variants)
        {
            SCOPED_TRACE (text);
            const auto start = juce::Time::getMillisecondCounterHiRes();
            auto parsed = S::parseDrawing (text, std::strlen (text));
            EXPECT_NE (parsed, nullptr);
            EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 20000.0) << "no gigabytes of dashes";
        }

        // A gap too long for a float: the class library takes it as 0, a dash of 0.001 long.
        {
            const juce::String text ("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" height=\"40\">"
                                     "<path d=\"M0,0 L1e5,1e5\" stroke=\"black\" stroke-dasharray=\"0,1e39\"/></svg>");
            test::LogCapture tooLong;
            EXPECT_NE (S::parseDrawing (text.toRawUTF8(), text.getNumBytesAsUTF8()), nullptr);
            EXPECT_TRUE (tooLong.contains ("drawn plain"));
        }

        // A fuzzed path whose coordinates lie past a float's range: its outline measures as no
        // number at all, and the class library's dash walk along it never reached the end.
        {
            juce::MemoryBlock fuzzed;
            ASSERT_TRUE (test::getTestDataFolder().getChildFile ("fuzz/svg-regressions/dash-along-an-unmeasurable-path.svg").loadFileAsData (fuzzed));
            test::LogCapture unmeasured;
            EXPECT_NE (S::parseDrawing (fuzzed.getData(), fuzzed.getSize()), nullptr);
            EXPECT_TRUE (unmeasured.contains ("drawn plain"));
        }

        // A dashed line of ordinary cost keeps its dashes: gaps along it.
        const juce::String dashed ("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"10\">"
                                   "<path d=\"M0,5 L100,5\" stroke=\"black\" stroke-width=\"4\" stroke-dasharray=\"10 10\"/></svg>");
        auto ordinary = S::parseDrawing (dashed.toRawUTF8(), dashed.getNumBytesAsUTF8());
        ASSERT_NE (ordinary, nullptr);
        XImage line (100, 10, true);
        ASSERT_EQ (S::drawInto (*ordinary, line), 0);
        int inked = 0;
        for (int x = 0; x < 100; ++x)
            inked += (line.getPixelWord (x, 5) >> 24) > 128 ? 1 : 0;
        EXPECT_GT (inked, 30);
        EXPECT_LT (inked, 70);
    }

    //==============================================================================
    TEST_F (SVGSourceTest, EmbeddedPicturesAreReadByTheImageLoaderFirst)
    {
        // An image whose address holds only the PNG signature crashed the class library's PNG
        // reader: opened as a drawing of its own, it renders or is refused, never a crash.
        const auto hostile = test::getTestDataFolder().getChildFile ("fuzz/hostile/datauri-png-signature-166bytes.svg");
        {
            test::LogCapture capture;
            use (hostile.loadFileAsString(), "hostile.svg");
            source->setDirty();
            source->invalidate();
            renderWhole();
            EXPECT_TRUE (capture.contains ("SVG drawing: 1 image(s) that are not a readable embedded picture left out"))
                << capture.getLines().joinIntoString ("\n");
        }

        // A drawing with a readable embedded picture beside the hostile one and links to files
        // (a device among them): the picture is drawn, the rest left out.
        XImage green (4, 4, true);
        fillImage (green, juce::Colour (0xff00ff00), nullptr);
        juce::MemoryOutputStream png;
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (green.getImage(), png));
        const auto picture = "data:image/png;base64," + juce::Base64::toBase64 (png.getData(), png.getDataSize());
        auto image = [] (const juce::String& attribute, const juce::String& address)
        {
            return "<image x=\"20\" y=\"0\" width=\"20\" height=\"20\" " + attribute + "=\"" + address + "\"/>";
        };
        const auto svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"40\" height=\"20\">"
                         "<rect x=\"0\" y=\"0\" width=\"20\" height=\"20\" fill=\"#0000ff\"/>"
                         + image ("xlink:href", "data:image/png;base64,iVBORw0KGgo=") + "<g>" + image ("xlink:href", picture) + "</g>"
                         + image ("xlink:href", "/dev/zero") + image ("href", "data:image/png;base64,iVBORw0KGgo=") + "</svg>";

        test::LogCapture capture;
        auto drawing = S::parseDrawing (svg.toRawUTF8(), svg.getNumBytesAsUTF8());
        ASSERT_NE (drawing, nullptr);
        EXPECT_TRUE (capture.contains ("SVG drawing: 3 image(s) that are not a readable embedded picture left out"))
            << capture.getLines().joinIntoString ("\n");
        XImage drawn (90, 50, true);
        ASSERT_EQ (S::drawInto (*drawing, drawn), 0);
        EXPECT_EQ (drawn.getPixelWord (25, 25), 0xff0000ffu) << "the rectangle";
        EXPECT_EQ (drawn.getPixelWord (65, 25), 0xff00ff00u) << "the embedded picture, read by the loader";
    }

    TEST_F (SVGSourceTest, TheFuzzSeedsAreDrawingsThatDraw)
    {
        // The fuzz target starts from these: each must be a drawing that draws, or it seeds nothing.
        auto seeds = test::getTestDataFolder().getChildFile ("fuzz/svg").findChildFiles (juce::File::findFiles, false, "*.svg");
        ASSERT_FALSE (seeds.isEmpty());
        for (auto& seed : seeds)
        {
            SCOPED_TRACE (seed.getFileName());
            juce::MemoryBlock data;
            ASSERT_TRUE (seed.loadFileAsData (data));
            auto drawing = S::parseDrawing (data.getData(), data.getSize());
            ASSERT_NE (drawing, nullptr);
            const auto size = S::naturalSize (drawing->getDrawableBounds(), 64);
            XImage image (size.x, size.y, true);
            EXPECT_EQ (S::drawInto (*drawing, image), 0);
            EXPECT_FALSE (test::paintedBounds (image).isEmpty());
        }
    }

    TEST_F (SVGSourceTest, TheNaturalSizeIsLimitedBeforeThePictureIsMade)
    {
        struct Case { float w, h; int limit; int expectedW, expectedH; };
        const std::vector<Case> cases {
            { 235.2f, 124.2f, 0, 235, 124 },
            { 100.5f, 2.5f, 0, 100, 2 },            // halves to even
            { 0.2f, 0.0f, 0, 1, 1 },
            { 4.0e6f, 2.0e6f, 0, S::largestNaturalSide, S::largestNaturalSide / 2 },
            { 400.0f, 100.0f, 50, 50, 12 },
            { 100.0f, 400.0f, 50, 12, 50 },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h) + " limit " + juce::String (c.limit));
            const auto size = S::naturalSize ({ 0, 0, c.w, c.h }, c.limit);
            EXPECT_EQ (size.x, c.expectedW);
            EXPECT_EQ (size.y, c.expectedH);
        }

        // Through the source: the preferences' limit shapes the prepared picture and its size.
        LimitingServices services;
        services.maximumSide = 50;
        use (rectangleSvg (0, 0, 4000000, 1000000));
        std::unique_ptr<XImage> prepared;
        ASSERT_EQ (source->loadImage (source->getImagePath(), prepared, false, false), 0);
        EXPECT_EQ (prepared->getWidth(), 50);
        EXPECT_EQ (prepared->getHeight(), 12);
        EXPECT_EQ (source->getOriginalWidth(), 50);
    }

    TEST_F (SVGSourceTest, SmallPicturesKeepAPositiveScale)
    {
        const juce::Rectangle<float> bounds (10, 20, 100, 50);
        struct Case { int w, h; };
        for (const auto& c : { Case { 200, 100 }, Case { 10, 10 }, Case { 8, 4 }, Case { 1, 1 } })
        {
            SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
            const auto t = S::placement (bounds, c.w, c.h);
            EXPECT_GT (t.mat00, 0.0f);
            EXPECT_EQ (t.mat00, t.mat11);

            // The drawing's centre lands on the picture's centre and its box stays inside.
            float cx = bounds.getCentreX(), cy = bounds.getCentreY();
            t.transformPoint (cx, cy);
            EXPECT_NEAR (cx, c.w * 0.5f, 1e-3f);
            EXPECT_NEAR (cy, c.h * 0.5f, 1e-3f);
            const auto placed = bounds.transformedBy (t);
            EXPECT_GE (placed.getX(), -1e-3f);
            EXPECT_LE (placed.getRight(), (float) c.w + 1e-3f);
        }

        // Through the source: a drawing resized to a few pixels still shows.
        use (rectangleSvg (0, 0, 80, 40));
        setInt (BaseImageSourceFilter::resizeIndex, 10);
        auto image = renderWhole();
        ASSERT_NE (image, nullptr);
        EXPECT_EQ (image->getWidth(), 8);
        EXPECT_FALSE (test::paintedBounds (*image).isEmpty());

        XImage untouched (20, 20, true);
        juce::ReferenceCountedObjectPtr<SVGSourceFilter> empty (new SVGSourceFilter ("SVG", {}));
        EXPECT_EQ (empty->drawSourceImage (untouched), 1);
    }

    TEST_F (SVGSourceTest, TilesEqualTheWholeRender)
    {
        use ("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"120\" height=\"90\">"
             "<circle cx=\"60\" cy=\"45\" r=\"40\" fill=\"#2060c0\"/>"
             "<path d=\"M 5 80 L 115 10\" stroke=\"#000000\" stroke-width=\"3\"/></svg>");

        for (int rotation : { 0, 25 })
        {
            SCOPED_TRACE (rotation);
            setInt (BaseImageSourceFilter::rotationIndex, rotation);
            auto whole = renderWhole();
            ASSERT_NE (whole, nullptr);

            // Tiles pulled by four threads at once: one prepares, the others wait and read.
            source->invalidate();
            auto* pin = source->getOutputPin (0);
            XImage tiled (whole->getWidth(), whole->getHeight(), true);
            std::vector<juce::Rectangle<int>> tiles;
            for (int y = 0; y < whole->getHeight(); y += 23)
                for (int x = 0; x < whole->getWidth(); x += 23)
                    tiles.push_back (juce::Rectangle<int> (x, y, 23, 23).getIntersection ({ whole->getWidth(), whole->getHeight() }));
            std::atomic<size_t> next { 0 };
            std::atomic<int> missing { 0 };
            auto work = [&]
            {
                for (size_t i; (i = next++) < tiles.size();)
                {
                    auto tile = pin->getResult (tiles[i]);
                    if (tile == nullptr)
                        ++missing;
                    else
                        copyImageArea (&tiled, tiles[i].getX(), tiles[i].getY(), tile.get(), 0, 0, tiles[i].getWidth(), tiles[i].getHeight(), nullptr);
                }
            };
            std::vector<std::thread> pool;
            for (int t = 0; t < 4; ++t)
                pool.emplace_back (work);
            for (auto& t : pool)
                t.join();
            EXPECT_EQ (missing.load(), 0);
            EXPECT_TRUE (test::imagesEqual (*whole, tiled));
        }
    }

    TEST_F (SVGSourceTest, XmlKeepsTheFileAndTheGeometry)
    {
        auto file = use (rectangleSvg (0, 0, 64, 32));
        setInt (BaseImageSourceFilter::resizeIndex, 150);
        setInt (BaseImageSourceFilter::rotationIndex, -20);
        auto before = renderWhole();
        ASSERT_NE (before, nullptr);

        std::unique_ptr<juce::XmlElement> saved;
        ASSERT_EQ (source->saveToXml (saved), 0);

        juce::ReferenceCountedObjectPtr<SVGSourceFilter> loaded (new SVGSourceFilter ("SVG", {}));
        graph->removeFilter (source.get());
        graph->addFilter (loaded.get());
        ASSERT_EQ (loaded->loadFromXml (saved.get()), 0);
        EXPECT_EQ (loaded->getImagePath(), file.getFullPathName());
        EXPECT_EQ (loaded->getResizePercent(), 150);
        EXPECT_EQ (loaded->getIntValue (BaseImageSourceFilter::rotationIndex), -20);

        loaded->invalidate();
        auto* pin = loaded->getOutputPin (0);
        auto after = pin->getResult (*pin->getOutputArea());
        ASSERT_NE (after, nullptr);
        EXPECT_TRUE (test::imagesEqual (*before, *after));
    }

    TEST_F (SVGSourceTest, ColoursAndNamesAfterAHashAreNoNumbers)
    {
        // Long exponents are cut before the drawing is read; "#0e0080" only looks like one
        // (it was read as "#0e99"), and a name keeps matching its references.
        struct Case { const char* what; juce::String inside; juce::uint32 expected; };
        const Case cases[] = {
            { "a colour with a digit, e and three digits", "<rect width=\"20\" height=\"20\" fill=\"#0e0080\"/>", 0xff0e0080u },
            { "in capitals, in a style", "<rect width=\"20\" height=\"20\" style=\"fill:#1E5000\"/>", 0xff1e5000u },
            { "a name like a number, used", "<defs><path id=\"p1e100\" d=\"M0 0 H20 V20 H0 Z\"/></defs>"
                                           "<use xlink:href=\"#p1e100\" fill=\"#2040a0\"/>", 0xff2040a0u },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            const auto text = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"20\" height=\"20\">"
                              + c.inside + "</svg>";
            auto drawing = S::parseDrawing (text.toRawUTF8(), text.getNumBytesAsUTF8());
            ASSERT_NE (drawing, nullptr);
            XImage picture (30, 30, true);
            ASSERT_EQ (S::drawInto (*drawing, picture), 0);
            EXPECT_EQ (picture.getPixelWord (15, 15), c.expected) << juce::String::toHexString ((int) picture.getPixelWord (15, 15));
        }
    }

    //==============================================================================
    TEST_F (SVGSourceTest, AGroupOfManyShapesIsReadInSmallGroupsThatDrawTheSame)
    {
        // Each drawing is read by the source and by the class library straight from its elements:
        // the same shapes, bounds and pixels (the same bytes where nothing was split), with no
        // group wider than the bound unless its clipping path comes in a way the source does
        // not follow (a style list or a style sheet).
        auto shapes = [] (int count, const char* each)
        {
            juce::String text;
            for (int i = 0; i < count; ++i)
                text << juce::String (each).replace ("$X", juce::String (i % 97 * 3)).replace ("$Y", juce::String (i / 97 * 3 % 290))
                                           .replace ("$C", juce::String::toHexString (i * 2654435761u & 0xffffff).paddedLeft ('0', 6));
            return text;
        };
        const auto svg = [] (const juce::String& inside)
        {
            return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"300\" height=\"300\">"
                   + inside + "</svg>";
        };
        const auto rect = "<rect x=\"$X\" y=\"$Y\" width=\"5\" height=\"4\" fill=\"#$C\" fill-opacity=\"0.7\"/>";
        const auto circle = "<circle cx=\"$X\" cy=\"$Y\" r=\"3.3\" fill=\"#$C\" stroke=\"#000\" stroke-width=\"0.5\"/>";
        const int one = S::largestGroup + 1;

        struct Case { const char* what; juce::String text; bool keptWhole; };
        const Case cases[] = {
            { "as many as the bound, kept as they are", svg ("<g>" + shapes (one - 1, rect) + "</g><g>" + shapes (one - 1, circle) + "</g>"), false },
            { "one more than the bound, at the top", svg (shapes (one, rect)), false },
            { "3000 in a group that gives the fill and a transform",
              svg ("<g fill=\"#208040\" transform=\"translate(4 2) rotate(3)\">" + shapes (3000, "<path d=\"M$X $Y l4 1 l-2 3 z\"/>") + "</g>"), false },
            { "a style sheet and a use among the shapes, for the shapes after them",
              svg ("<g>" + shapes (400, circle) + "<style>.late { fill: #ff00ff }</style><path id=\"p\" d=\"M0 0 h9 v9 z\"/>"
                   + shapes (400, "<rect class=\"late\" x=\"$X\" y=\"$Y\" width=\"2\" height=\"2\"/>")
                   + shapes (300, "<use xlink:href=\"#p\" transform=\"translate($X $Y)\" fill=\"#$C\"/>") + "</g>"), false },
            { "an inner drawing and a link, nested",
              svg ("<svg x=\"10\" y=\"10\" width=\"200\" height=\"200\" viewBox=\"0 0 400 400\"><a>" + shapes (2 * one, circle) + "</a></svg>"), false },
            { "a hidden group among many", svg ("<g>" + shapes (500, rect) + "<g display=\"none\">" + shapes (one, circle) + "</g></g>"), false },
            { "a clipped group", svg ("<defs><clipPath id=\"c\"><rect x=\"-500\" y=\"-500\" width=\"2000\" height=\"2000\"/></clipPath></defs>"
                                      "<g clip-path=\"url(#c)\">" + shapes (2 * one, rect) + "</g>"), false },
            { "a group inside a clipped one, its clipping path at the end",
              svg ("<g clip-path=\"url(#c)\"><g>" + shapes (2 * one, circle) + "<rect x=\"0\" y=\"0\" width=\"300\" height=\"9\" clip-path=\"none\"/></g></g>"
                   "<defs><clipPath id=\"c\"><rect x=\"20\" y=\"0\" width=\"200\" height=\"150\"/></clipPath></defs>"), false },
            { "clipped through a style list, kept whole", svg ("<defs><clipPath id=\"c\"><rect x=\"-500\" y=\"-500\" width=\"2000\" height=\"2000\"/></clipPath></defs>"
                                                              "<g style=\"clip-path: url(#c)\">" + shapes (2 * one, rect) + "</g>"), true },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            auto drawing = S::parseDrawing (c.text.toRawUTF8(), c.text.getNumBytesAsUTF8());
            ASSERT_NE (drawing, nullptr);
            auto whole = readDirectly (c.text);
            ASSERT_NE (whole, nullptr);

            const auto read = shapeOf (*drawing), direct = shapeOf (*whole);
            EXPECT_EQ (read.shapes, direct.shapes);
            if (c.keptWhole || direct.widestGroup <= S::largestGroup)
                EXPECT_EQ (read.widestGroup, direct.widestGroup);
            else
                EXPECT_LE (read.widestGroup, S::largestGroup);

            const auto a = drawing->getDrawableBounds(), b = whole->getDrawableBounds();
            EXPECT_NEAR (a.getX(), b.getX(), 1.0e-3f);
            EXPECT_NEAR (a.getY(), b.getY(), 1.0e-3f);
            EXPECT_NEAR (a.getRight(), b.getRight(), 1.0e-3f);
            EXPECT_NEAR (a.getBottom(), b.getBottom(), 1.0e-3f);

            const auto [inked, differ, largest] = differenceFromDirectReading (*drawing, *whole);
            // A group adds a transform that is the identity but for rounding, so an edge here and
            // there may fall a little otherwise; a shape lost, moved or restyled differs by far more.
            EXPECT_GT (inked, 5000);
            EXPECT_LE (differ, inked / 50) << "largest difference " << largest;
            EXPECT_LE (largest, 16) << differ << " pixels differ";
            if (direct.widestGroup <= S::largestGroup || c.keptWhole)
                EXPECT_EQ (differ, 0);
        }
    }

    TEST_F (SVGSourceTest, DefinitionsAfterTheShapesAreFoundFirstAndDrawAsBefore)
    {
        // The class library looks every reference up from the document's start, so definitions
        // at the end are moved to it (the benchmark reads 100 000 references to the end): the
        // same bytes, and left where they are when a style sheet or a name before them would
        // make their place matter.
        juce::String shapes;
        for (int i = 0; i < 240; ++i)
            shapes << "<rect x=\"" << i % 20 * 15 << "\" y=\"" << i / 20 * 24 << "\" width=\"12\" height=\"20\"/>";
        const auto svg = [&shapes] (const juce::String& before, const juce::String& groupAttributes, const juce::String& after)
        {
            return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"300\" height=\"290\">" + before + "<g " + groupAttributes + ">"
                   + shapes + "</g>" + after + "</svg>";
        };
        const juce::String shade ("<linearGradient id=\"shade\"><stop offset=\"0\" stop-color=\"#204080\"/><stop offset=\"1\" stop-color=\"#c0a040\"/></linearGradient>");
        const juce::String green ("<linearGradient id=\"shade\"><stop offset=\"0\" stop-color=\"#00ff00\"/><stop offset=\"1\" stop-color=\"#008000\"/></linearGradient>");
        const juce::String clip ("<clipPath id=\"c\"><rect x=\"-500\" y=\"-500\" width=\"2000\" height=\"2000\"/></clipPath>");

        struct Case { const char* what; juce::String text; };
        const Case cases[] = {
            { "a gradient at the end", svg ({}, "fill=\"url(#shade)\"", "<defs>" + shade + "</defs>") },
            { "a clipping path and a gradient at the end", svg ({}, "clip-path=\"url(#c)\" fill=\"url(#shade)\"", "<defs>" + clip + "</defs><defs>" + shade + "</defs>") },
            { "with a style sheet, kept in place", svg ({}, "class=\"k\"", "<defs><style>.k { fill: url(#shade) }</style>" + shade + "</defs>") },
            { "a name given before, kept in place", svg (shade, "fill=\"url(#shade)\"", "<defs>" + green + "</defs>") },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            auto drawing = S::parseDrawing (c.text.toRawUTF8(), c.text.getNumBytesAsUTF8());
            ASSERT_NE (drawing, nullptr);
            auto direct = readDirectly (c.text);
            ASSERT_NE (direct, nullptr);
            const auto difference = differenceFromDirectReading (*drawing, *direct);
            EXPECT_GT (difference.inked, 20000);
            EXPECT_EQ (difference.differ, 0) << "largest difference " << difference.largest;
        }
    }

    TEST_F (SVGSourceTest, AHundredThousandShapesInOneGroupOpenAndDraw)
    {
        // Read in groups of bounded width, every step of the class library's reading is short:
        // before, each shape added went over all the shapes before it (half a minute for these).
        constexpr int rows = 250, columns = 400;
        use (gridOfRectangles (rows, columns), "many.svg");
        auto image = renderWhole();
        ASSERT_NE (image, nullptr);
        EXPECT_EQ (image->getWidth(), 4 * columns - 1);
        EXPECT_EQ (image->getHeight(), 4 * rows - 1);

        {
            auto drawing = S::readDrawingFile (juce::File (source->getImagePath()));
            ASSERT_NE (drawing, nullptr);
            const auto shape = shapeOf (*drawing);
            EXPECT_EQ (shape.shapes, rows * columns);
            EXPECT_LE (shape.widestGroup, S::largestGroup);
        }

        // Every rectangle in its place and colour: the centre of each lands inside it.
        const auto t = S::placement ({ 0, 0, 4.0f * columns - 1, 4.0f * rows - 1 }, image->getWidth(), image->getHeight());
        int wrong = 0;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
            {
                float x = 4.0f * c + 1.5f, y = 4.0f * r + 1.5f;
                t.transformPoint (x, y);
                const auto expected = 0xff000000u | (juce::uint32) ((c % 256) << 16) | (juce::uint32) ((r % 256) << 8) | 128u;
                if (image->getPixelWord ((int) x, (int) y) != expected && ++wrong <= 5)
                    ADD_FAILURE() << "row " << r << ", column " << c << ": " << juce::String::toHexString ((int) image->getPixelWord ((int) x, (int) y));
            }
        EXPECT_EQ (wrong, 0);
    }

    TEST_F (SVGSourceTest, ADrawingOfMoreElementsThanAllowedIsRefusedAndSaysWhy)
    {
        // Counted before anything is read: refused at once, with the reason the window shows.
        const auto many = [] (int elements)
        {
            juce::MemoryOutputStream svg;
            svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect width=\"10\" height=\"10\"/>";
            for (int i = 2; i < elements; ++i)
                svg << "<g/>";
            svg << "</svg>";
            return svg.toString();
        };
        const auto tooMany = writeFile (many (S::mostElements + 1), "too-many.svg");
        test::LogCapture capture;
        setLastImageFileProblem ({});
        EXPECT_EQ (S::readDrawingFile (tooMany), nullptr);
        EXPECT_EQ (getLastImageFileProblem(), "it has more than 500000 elements, more than a drawing may have");
        EXPECT_TRUE (capture.contains ("SVG source: 500001 elements, more than a drawing may have"));

        listener.log.clear();
        use (tooMany.loadFileAsString(), "too-many-source.svg");
        EXPECT_EQ (renderWhole(), nullptr);
        EXPECT_TRUE (reported ("Cannot load image.")) << listener.log.joinIntoString ("\n");

        // A small drawing is read as before, whatever its problem was.
        setLastImageFileProblem ({});
        EXPECT_NE (S::readDrawingFile (writeFile (many (3), "few.svg")), nullptr);
        const auto broken = writeFile ("<svg xmlns=\"http://www.w3.org/2000/svg\"><rect", "cut.svg");
        EXPECT_EQ (S::readDrawingFile (broken), nullptr);
        EXPECT_EQ (getLastImageFileProblem(), "it is not an SVG drawing or it is damaged");
    }
}
