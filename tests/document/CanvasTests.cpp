#include "tests/document/DocumentTestSupport.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/RenderExecutionTestSupport.h"
#include "tests/kit/SourceTestEnvironment.h"
#include <thread>

using namespace quill;
using namespace quill::test;

namespace
{
    using CanvasTest = DocumentTest;

    // The loader looks for a canvas child of the element it is given, hence the wrapper. Malformed
    // attributes make parseXML return null, and the callers dereference the result at once, so
    // pass well-formed text only.
    std::unique_ptr<juce::XmlElement> canvasElement (const juce::String& attributes)
    {
        return juce::parseXML ("<project><canvas " + attributes + "/></project>");
    }

    /** An image object that records the factors its style is rescaled by. */
    class RescaleRecorder : public Object2D
    {
    public:
        // Nothing is rescaled. The list shows both how often a rescale was asked for and by how
        // much.
        void rescaleStyle (double factor) override { factors.add (factor); }
        juce::Array<double> factors;
    };
}

TEST_F (CanvasTest, NewCanvasAndPreviewScale)
{
    EXPECT_EQ (canvas().getWidth(), 800);
    EXPECT_EQ (canvas().getHeight(), 600);
    EXPECT_EQ (canvas().getPreviewScale(), 1.0f);
    EXPECT_EQ (canvas().getScaledWidth(), 800.0f);
    EXPECT_EQ (canvas().getBackgroundType(), IRenderCanvasSetup::colourBackground);
    EXPECT_EQ (canvas().getBackgroundImage()->getPixelWord (3, 3), 0xffffffffu);

    // The setter returns the scale it really took: 1.5 is cut to 1, while 0.25 is kept and gives
    // 800 * 0.25 = 200 pixels of width.
    EXPECT_EQ (canvas().setPreviewScale (1.5f), 1.0f);
    EXPECT_EQ (canvas().setPreviewScale (0.25f), 0.25f);
    EXPECT_EQ (canvas().getScaledWidth(), 200.0f);
    EXPECT_EQ (canvas().getBackgroundImage()->getWidth(), 200);
    EXPECT_EQ (shell.count ("canvas changed"), 2);

    // A render twice the budget (800 pixels) halves the scale.
    RenderManager::getInstance();
    // At scale 1 this image would render 1600 pixels wide, so the call below asks for 1 and gets
    // 800 / 1600 = 0.5.
    auto wide = makeImage (makeFilledImage (1600, 100, 0xffffffff));
    variation().addObject (wide.get());
    EXPECT_EQ (canvas().setPreviewScale (1.0f), 0.5f);

    // While forced to 1:1 the getters say 1; a scale below 1 ends the force.
    CanvasSetup::setPreviewScaleForced1to1 (true);
    EXPECT_EQ (canvas().getPreviewScale(), 1.0f);
    // The forced state is static and shared by all canvas setups. Ending it here also keeps it
    // from reaching the tests that follow.
    canvas().setPreviewScale (0.5f);
    EXPECT_FALSE (CanvasSetup::isPreviewScaleForced1to1());
}

TEST_F (CanvasTest, ElementRoundTripAndValuesThatAreKeptOrRefused)
{
    // The values differ from the defaults and are awkward on purpose: a resolution with a
    // fraction, and below it a colour with alpha 0x80, which must survive as text.
    canvas().setSizeAndResolution (1234, 567, 3, 300.5);
    canvas().setColour (juce::Colour (0x80112233));
    canvas().setPreviewScale (0.5f);

    juce::XmlElement project ("project");
    canvas().saveToXml (project);
    auto* e = project.getChildByName ("canvas");
    ASSERT_NE (e, nullptr);
    EXPECT_EQ (e->getStringAttribute ("width"), "1234");
    EXPECT_EQ (e->getStringAttribute ("resolution"), "300.5");
    EXPECT_EQ (e->getStringAttribute ("previewscaling"), "0.5");
    EXPECT_EQ (e->getChildByName ("solidcolor")->getStringAttribute ("colour"), "80112233");

    // A fresh setup starts at 800 x 600, so the numbers checked below must come from the element.
    CanvasSetup loaded;
    ASSERT_EQ (loaded.loadFromXml (project), 0);
    EXPECT_EQ (loaded.getWidth(), 1234);
    EXPECT_EQ (loaded.getHeight(), 567);
    EXPECT_EQ (loaded.getSize().getUnit(), 3);
    EXPECT_EQ (loaded.getSize().getResolution(), 300.5);
    EXPECT_EQ (loaded.getColour(), juce::Colour (0x80112233));
    EXPECT_EQ (loaded.getPreviewScale(), 0.5f);

    // Scales from 0.0001 up to 1 are taken as stored, with 0.0001 itself still accepted. Anything
    // outside becomes 1 and is not moved to the nearer end: -1 and 0.00005 give 1, not 0.0001.
    struct Case { const char* text; float scale; };
    for (auto c : { Case { "2.0", 1.0f }, Case { "-1", 1.0f }, Case { "0.00005", 1.0f }, Case { "0", 1.0f },
                    Case { "0.0001", 0.0001f }, Case { "1", 1.0f }, Case { "0.3", 0.3f } })
    {
        CanvasSetup c2;
        c2.loadFromXml (*canvasElement (juce::String ("previewscaling=\"") + c.text + "\""));
        EXPECT_FLOAT_EQ (c2.getPreviewScale(), c.scale) << c.text;
    }

    // Sizes a canvas can never have keep the current size and say so in the log.
    for (auto bad : { "0", "-5", "70000", "junk" })
    {
        // A new capture for each value, so a message from an earlier round cannot satisfy the
        // check. Width and height are judged separately: the bad width leaves 800 while the height
        // of 300 is still taken.
        LogCapture log;
        CanvasSetup c3;
        c3.loadFromXml (*canvasElement (juce::String ("width=\"") + bad + "\" height=\"300\""));
        EXPECT_EQ (c3.getWidth(), 800) << bad;
        EXPECT_EQ (c3.getHeight(), 300) << bad;
        EXPECT_TRUE (log.contains ("Canvas: ignored the stored width")) << bad;
    }

    // No "type" keeps the type; an image background whose file is gone becomes transparent.
    CanvasSetup c4;
    // The three loads below act on the same setup, so each one starts from the type the one before
    // it left.
    c4.setBackgroundType (IRenderCanvasSetup::transparentBackground);
    c4.loadFromXml (*canvasElement ("width=\"100\""));
    EXPECT_EQ (c4.getBackgroundType(), IRenderCanvasSetup::transparentBackground);
    c4.loadFromXml (*canvasElement ("type=\"2\""));
    EXPECT_EQ (c4.getBackgroundType(), IRenderCanvasSetup::colourBackground);
    // The load before left the colour type, so transparent here can only come from the missing
    // file and is no leftover.
    c4.loadFromXml (*juce::parseXML ("<p><canvas type=\"3\"><image filename=\"/no/such/folder/gone.png\"/></canvas></p>"));
    EXPECT_EQ (c4.getBackgroundType(), IRenderCanvasSetup::transparentBackground);
}

TEST_F (CanvasTest, Backgrounds)
{
    auto source = makeSmoothImage (300, 200);
    // 700 pixels hold two whole columns of 300 and part of a third, and 500 hold two rows of 200
    // and part of a third. A pixel repeats the source at its position modulo the tile: (650, 450)
    // shows (50, 50) and (601, 201) shows (1, 1).
    auto tiled = createCanvasBackground (IRenderCanvasSetup::tiledImageBackground, 700, 500, {}, source.get());
    ASSERT_NE (tiled, nullptr);

    // Three columns and three rows, the last ones 100 pixels.
    for (auto p : { juce::Point<int> (0, 0), juce::Point<int> (299, 199), juce::Point<int> (300, 0),
                    juce::Point<int> (650, 450), juce::Point<int> (699, 499), juce::Point<int> (601, 201) })
        EXPECT_EQ (tiled->getPixelWord (p.x, p.y), source->getPixelWord (p.x % 300, p.y % 200)) << p.toString();

    auto scaled = createCanvasBackground (IRenderCanvasSetup::scaledImageBackground, 150, 100, {}, source.get());
    ASSERT_NE (scaled, nullptr);
    EXPECT_EQ (scaled->getWidth(), 150);
    // Without a source the scaled type has nothing to draw and returns null, so callers must
    // check. An unknown type, 9 further down, still returns a picture, with cleared pixels.
    EXPECT_EQ (createCanvasBackground (IRenderCanvasSetup::scaledImageBackground, 150, 100, {}, nullptr), nullptr);

    auto solid = createCanvasBackground (IRenderCanvasSetup::colourBackground, 10, 10, juce::Colour (0xff00ff00), nullptr);
    EXPECT_EQ (solid->getPixelWord (9, 9), 0xff00ff00u);
    auto checker = createCanvasBackground (IRenderCanvasSetup::transparentBackground, 16, 16, {}, nullptr);
    EXPECT_NE (checker->getPixelWord (0, 0), checker->getPixelWord (8, 0));
    EXPECT_EQ (createCanvasBackground (9, 4, 4, {}, nullptr)->getPixelWord (1, 1), 0u);

    // A background file that cannot be read shows a cleared 100 x 100 picture in its place.
    auto file = makeTempFolder ("bg").getChildFile ("broken.png");
    // The file exists but does not decode, which is a different case from the missing file in the
    // test above: the type stays and a placeholder stands in.
    file.replaceWithText ("no picture");
    canvas().setBackgroundType (IRenderCanvasSetup::scaledImageBackground);
    canvas().setBackgroundSource (file, nullptr);
    ASSERT_NE (canvas().getBackgroundSource(), nullptr);
    EXPECT_EQ (canvas().getBackgroundSource()->getWidth(), 100);
}

// Watchers nest, and the outermost compares the canvas size at its start and end. The factor is
// the new longer side over the old one, whichever sides those are.
TEST_F (CanvasTest, SizeChangeWatcherRescalesByTheLongerSides)
{
    juce::ReferenceCountedObjectPtr<RescaleRecorder> object (new RescaleRecorder());
    variation().addObject (object.get());

    {
        CanvasSizeChangeWatcher outer;
        {
            CanvasSizeChangeWatcher inner;
            // The longer side goes from 800 to 1600, giving 2.0, although the height is halved at
            // the same time.
            canvas().setSize (1600, 300);
        }
        EXPECT_TRUE (object->factors.isEmpty());   // only the outermost scope rescales
    }
    ASSERT_EQ (object->factors.size(), 1);
    EXPECT_DOUBLE_EQ (object->factors[0], 2.0);   // 1600 / 800

    {
        CanvasSizeChangeWatcher keep;
        // This change alone would give 400 / 1600 = 0.25. The call on the innermost watcher, which
        // is keep itself, must suppress it before the scope ends.
        canvas().setSize (400, 300);
        CanvasSizeChangeWatcher::getInnermost()->setNoRescale();
    }
    {
        // With no size change there is no rescale. The single size check after this block covers
        // this scope and the one before it.
        CanvasSizeChangeWatcher unchanged;
    }
    EXPECT_EQ (object->factors.size(), 1);
    {
        // Passing true asks for the rescale even though the size is the same, so a second factor
        // is recorded.
        CanvasSizeChangeWatcher forced (true);
    }
    EXPECT_EQ (object->factors.size(), 2);
}

//==============================================================================
TEST_F (CanvasTest, ResizerSetsTheCanvasToTheObject)
{
    // The 3000 x 2000 object becomes the canvas and has to fit this view: 600 / 3000 and 400 /
    // 2000 both give a preview scale of 0.2.
    shell.visible = { 600, 400 };
    auto big = makeImage (makeFilledImage (3000, 2000, 0xff000000), 50, -30);
    // This image lies 100 pixels right of the big one at the same height. When the big one moves
    // to the origin the distance is kept but scaled, so x ends at 100 * 0.2 = 20 and y at 0.
    auto other = makeImage (makeFilledImage (10, 10, 0xff000000), 150, -30);
    variation().addObject (other.get());
    variation().addObject (big.get());

    CanvasResizer resizer (big.get(), &variation(), false);
    ASSERT_TRUE (resizer.setCanvasToObjectSize (true, true));
    EXPECT_EQ (canvas().getWidth(), 3000);
    EXPECT_EQ (canvas().getHeight(), 2000);
    EXPECT_FLOAT_EQ (canvas().getPreviewScale(), 0.2f);
    EXPECT_EQ (big->getX(), 0.0f);
    EXPECT_EQ (big->getY(), 0.0f);
    EXPECT_FLOAT_EQ (other->getX(), 100.0f * 0.2f);
    EXPECT_FLOAT_EQ (other->getY(), 0.0f);
    EXPECT_EQ (shell.count ("render 2 0"), 1);
    EXPECT_EQ (RenderSuspendGuard::getSuspendCount(), 0);
}

// Both sides must exceed one pixel, and one bad side is enough to refuse: 1 x 500, 500 x 0 and 300
// x 1 all fail. Each refusal returns false, shows one message and leaves the canvas and the
// suspend count as they were.
TEST_F (CanvasTest, ResizerRefusesSizesOfOnePixelOrLess)
{
    auto thin = makeImage (makeFilledImage (1, 500, 0xff000000));
    variation().addObject (thin.get());

    CanvasResizer resizer (thin.get(), &variation(), false);
    EXPECT_FALSE (resizer.setCanvasToObjectSize (true, true));
    EXPECT_FALSE (resizer.setCanvasPixelSize (1, 500));
    EXPECT_FALSE (resizer.setCanvasPixelSize (500, 0));
    EXPECT_FALSE (resizer.setCanvasSize ({ 0, 0, 300, 1 }, true, false));

    ASSERT_EQ (dialogs.getCalls().size(), 4u);
    EXPECT_EQ (dialogs.getCalls()[0].message, "Canvas cannot be changed because an invalid canvas size was calculated.");
    EXPECT_EQ (dialogs.getCalls()[0].title, "Quillmont");
    // Sizes given directly are refused with a different text from the one used when the size is
    // derived from an object.
    EXPECT_EQ (dialogs.getCalls()[1].message, "Canvas cannot be changed because invalid canvas sizes calculated.");
    EXPECT_EQ (canvas().getWidth(), 800);
    EXPECT_EQ (canvas().getHeight(), 600);
    EXPECT_EQ (RenderSuspendGuard::getSuspendCount(), 0);
}

TEST_F (CanvasTest, WithoutAViewportThePreviewScaleStays)
{
    canvas().setPreviewScale (0.5f);

    // A view that lacks either side gives nothing to fit to, so the scale set above stays. In the
    // second round the canvas is already 2000 x 1000, and asking for the same size still succeeds.
    for (auto visible : { juce::Point<int> (0, 0), juce::Point<int> (600, 0) })
    {
        shell.visible = visible;
        CanvasResizer resizer (nullptr, &variation(), true);
        ASSERT_TRUE (resizer.setCanvasPixelSize (2000, 1000));
        EXPECT_EQ (canvas().getPreviewScale(), 0.5f);
        EXPECT_EQ (canvas().getWidth(), 2000);
    }

    // The width needs 400 / 1600 = 0.25 and the height 400 / 800 = 0.5, and the smaller one wins
    // so that both sides fit. A 300 x 200 canvas would allow more than 1 and is held at 1.
    shell.visible = { 400, 400 };
    CanvasResizer resizer (nullptr, &variation(), true);
    ASSERT_TRUE (resizer.setCanvasPixelSize (1600, 800));
    EXPECT_EQ (canvas().getPreviewScale(), 0.25f);
    EXPECT_TRUE (shell.calls.contains ("zoom 1"));
    EXPECT_EQ (CanvasResizer::computeFitPreviewScale (300, 200), 1.0f);
}

TEST_F (CanvasTest, FitAndCoverResizeAndCentreTheImage)
{
    struct Case { bool cover; int percent; float x, y; };

    // With a display the render budget lets the picture grow beyond 800 pixels.
    TestDisplay display;
    RenderManager::getInstance()->setDisplayComponent (&display);

    // A second image, so that the resized one is not the sole object (which the canvas follows).
    auto other = makeImage (makeFilledImage (10, 10, 0xff000000), 700, -500);
    variation().addObject (other.get());

    // The image is 1000 x 500 on an 800 x 600 canvas, so the ratios are 0.8 and 1.2. Fit takes the
    // smaller: 80 percent gives 800 x 400, centred at y -(600 - 400) / 2 = -100. Cover takes the
    // larger: 120 percent gives 1200 x 600, centred at x (800 - 1200) / 2 = -200.
    for (auto c : { Case { false, 80, 0.0f, -100.0f }, Case { true, 120, -200.0f, 0.0f } })
    {
        SCOPED_TRACE (c.cover ? "cover" : "fit");
        auto image = makeImage (makeFilledImage (1000, 500, 0xff000000), 20, -10);
        variation().addObject (image.get());
        // A 50 x 50 area at (100, 100) is expected at (80, 110) in both rounds. That shift of
        // (-20, 10) is the negated start position of the image and does not depend on how far fit
        // or cover finally moves it.
        project->getRenderArea().cornerLT = { 100, 100 };
        project->getRenderArea().cornerRB = { 150, 150 };
        project->getRenderArea().setMode (RenderArea::drawing, 0, 0);
        project->getRenderArea().setMode (RenderArea::set, 800, 600);

        int asked = 0;
        CanvasResizer resizer (image.get(), &variation(), false);
        // An answer of 2 goes on with the resize. The next test shows the other two: 0 cancels,
        // and 1 also rescales the style. The counter proves the question is put once.
        auto answer = [&] (Object2D&) { ++asked; return 2; };
        ASSERT_TRUE (c.cover ? resizer.coverCanvasWithImage (answer) : resizer.fitImageToCanvas (answer));
        EXPECT_EQ (asked, 1);
        EXPECT_EQ (image->getImageSource()->getResizePercent(), c.percent);
        EXPECT_FLOAT_EQ (image->getX(), c.x);
        EXPECT_FLOAT_EQ (image->getY(), c.y);

        // The render area follows the reference point once.
        EXPECT_EQ (*project->getRenderArea().getRectangle(), juce::Rectangle<int> (80, 110, 50, 50));
        variation().removeObject (image.get());
    }

    // The display is a local variable, so the manager has to let go of it before the test returns.
    RenderManager::getInstance()->setDisplayComponent (nullptr);
}

TEST_F (CanvasTest, CancelledFitChangesNothingAndTextIsNeverAsked)
{
    auto image = makeImage (makeFilledImage (1000, 500, 0xff000000), 20, -10);
    variation().addObject (image.get());
    CanvasResizer resizer (image.get(), &variation(), false);
    EXPECT_FALSE (resizer.fitImageToCanvas ([] (Object2D&) { return 0; }));
    EXPECT_EQ (image->getImageSource()->getResizePercent(), 100);
    EXPECT_EQ (image->getX(), 20.0f);

    // Only the traits differ from the recorder used further down, so it is they that make the
    // resizer skip the question.
    struct TextLike : RescaleRecorder
    {
        int getObjectTraits() override { return 0x1C0000; }
    };

    juce::ReferenceCountedObjectPtr<TextLike> text (new TextLike());
    text->declarePropertiesNow();
    text->getImageSource()->setSourceImage (makeFilledImage (1000, 500, 0xff000000), true);
    text->invalidateSource();
    variation().addObject (text.get());

    int asked = 0;
    CanvasResizer textResizer (text.get(), &variation(), false);
    // The callback would answer 1, which rescales the style. An untouched counter and an empty
    // factor list show it was not called, yet the picture still goes to 800 / 1000 = 80 percent.
    ASSERT_TRUE (textResizer.fitImageToCanvas ([&] (Object2D&) { ++asked; return 1; }));
    EXPECT_EQ (asked, 0);
    EXPECT_TRUE (text->factors.isEmpty());
    EXPECT_EQ (text->getImageSource()->getResizePercent(), 80);

    // An image answered yes has its style rescaled by new / old percent.
    auto yes = makeImage (makeFilledImage (400, 300, 0xff000000));
    juce::ReferenceCountedObjectPtr<RescaleRecorder> recorder (new RescaleRecorder());
    recorder->declarePropertiesNow();
    recorder->getImageSource()->setSourceImage (makeFilledImage (400, 300, 0xff000000), true);
    recorder->invalidateSource();
    // The 400 x 300 picture fits 800 x 600 at 200 percent, up from 100, hence the factor 2.0. This
    // object was not added to the variation; the resizer works on the pointer it was given.
    CanvasResizer yesResizer (recorder.get(), &variation(), false);
    ASSERT_TRUE (yesResizer.fitImageToCanvas ([] (Object2D&) { return 1; }));
    ASSERT_EQ (recorder->factors.size(), 1);
    EXPECT_DOUBLE_EQ (recorder->factors[0], 2.0);
}

// The rectangle is in canvas coordinates, the resulting crop in the image's own pixels. The image
// starts 50 right and 20 down, so 120 x 60 leaves 120 - 50 = 70 by 60 - 20 = 40. Its top left
// corner survives, so the position stays.
TEST_F (CanvasTest, CropToRectKeepsWhatStaysInItsPlace)
{
    auto image = makeImage (makeFilledImage (100, 80, 0xff000000), 50, -20);
    image->cropToRect ({ 0, 0, 120, 60 });
    EXPECT_EQ (image->getImageSource()->getCropRect(), juce::Rectangle<int> (0, 0, 70, 40));
    EXPECT_EQ (image->getX(), 50.0f);

    // This image lies wholly outside the rectangle. The crop becomes empty and the object is not
    // moved.
    auto missed = makeImage (makeFilledImage (100, 80, 0xff000000), 500, -500);
    missed->cropToRect ({ 0, 0, 120, 60 });
    EXPECT_TRUE (missed->getImageSource()->getCropRect().isEmpty());
    EXPECT_EQ (missed->getX(), 500.0f);
}

// Render threads read size, scale and background while the message thread changes them.
TEST_F (CanvasTest, GettersOfRenderThreadsAndSettersOfTheMessageThread)
{
    const auto tile = writeImageFile (makePattern (30, 20), "tile.png");
    std::atomic<bool> stop { false };
    std::atomic<int> reads { 0 };

    // The thread uses locals by reference, so it must be joined before they go. Use no ASSERT on
    // the test's own thread until then: an early return would destroy a running std::thread, which
    // terminates the program.
    std::thread reader ([&]
    {
        while (! stop.load())
        {
            const float w = canvas().getScaledWidth(), h = canvas().getScaledHeight();
            const float s = canvas().getPreviewScale();
            // Width, height and scale come from separate calls and may belong to different states
            // of the canvas. Only limits that hold for each value alone can be checked, not how
            // they relate.
            EXPECT_TRUE (s > 0 && s <= 1);
            EXPECT_TRUE (w >= 0 && h >= 0);
            services.getCanvasSize();
            canvas().getBackgroundImage();   // taken under the lock; not read here, the setters replace it
            ++reads;
        }
    });

    for (int i = 0; i < 200; ++i)
    {
        canvas().setSize (200 + i, 100 + i);
        canvas().setPreviewScale (i % 2 == 0 ? 0.5f : 1.0f);
        canvas().setColour (juce::Colour ((juce::uint32) (0xff000000 | (juce::uint32) i)));
        canvas().setBackgroundType (i % 3 == 0 ? IRenderCanvasSetup::tiledImageBackground : IRenderCanvasSetup::colourBackground);
        canvas().setBackgroundSource (tile, nullptr);
    }

    // The setters can finish before the reader has even started. Waiting for ten passes makes sure
    // it has run before it is stopped.
    while (reads.load() < 10)
        juce::Thread::sleep (1);

    stop = true;
    reader.join();
    // The last round sets 200 + 199.
    EXPECT_EQ (canvas().getWidth(), 399);
}
