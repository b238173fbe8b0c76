/*
 * Runs preview and final scene jobs on the render thread and compares the resulting canvas, pixel
 * by pixel, with one composed by hand. Tests fill the variation through add, start a job with
 * recording callbacks, wait for it to finish and then build the expected picture from the same
 * objects. The background is taken from the canvas itself, so the comparison is about the
 * compositing and not about how the background is drawn.
 */
#include "tests/document/DocumentTestSupport.h"
#include "tests/document/threed/ThreeDTestSupport.h"
#include "tests/kit/RenderExecutionTestSupport.h"
#include "tests/kit/SourceTestEnvironment.h"
#include "graph/CalculatingThread.h"
#include "graph/RenderOrderGenerator.h"
#include "graph/RenderResultFiles.h"
#include "foundation/BlendModes.h"

using namespace quill;
using namespace quill::test;

namespace
{
    /** Scene jobs over a real document: image objects with their own style graphs. */
    class SceneJob : public DocumentTest
    {
    protected:
        SceneJob()
        {
            useTestTileOrder();
            // composeByHand repeats this size as plain numbers, so the two must change together.
            canvas().setSize (300, 200);
        }

        RenderExecutionThread& exec()   { return *RenderExecutionThread::getInstance(); }

        /** Adds an image object of a picture at (x, y) with a blend mode and opacity; the
            expected canvas gets the same by hand. */
        Object2D* add (std::unique_ptr<XImage> picture, float x, float y, int mode, float opacity)
        {
            pictures.push_back (copyOf (*picture));
            auto o = makeImage (std::move (picture), x, y);
            o->setBlendingMode (mode);
            o->setOpacity (opacity);
            // Later additions lie in front, so the tests call this from back to front. The raw
            // pointer returned relies on the variation keeping the object.
            variation().addObject (o.get());
            return o.get();
        }

        /** The canvas composed by hand: the background unless left out, then every visible object
            from the back, the first one copied with its opacity when there is no background. */
        std::unique_ptr<XImage> composeByHand (bool withBackground, const juce::Array<Object*>& backToFront)
        {
            auto expected = std::make_unique<XImage> (300, 200, true);
            bool first = true;

            if (withBackground)
            {
                copyImageArea (expected.get(), 0, 0, canvas().getBackgroundImage(), 0, 0, 300, 200, nullptr);
                first = false;
            }

            for (auto* o : backToFront)
            {
                // This comes before first is cleared, so an invisible object at the back leaves
                // the next one to be copied as the first.
                if (! o->isVisible() || o->getOpacity() == 0)
                    continue;

                auto picture = resultOf (*o);
                // Object y grows upwards and canvas y downwards. The fraction is dropped after the
                // sign change: an object at (10.7, -5.2) lands on pixel (10, 5), one at (-20, 30)
                // on (-20, -30).
                const int px = (int) o->getX(), py = (int) -o->getY();

                if (first)
                {
                    // Objects hold opacity as a fraction while the image functions take percent,
                    // so 0.6 becomes 60. The blend mode plays no part here, as there is nothing
                    // beneath the first picture to blend with.
                    CalculatingThread::applyOpacity (*picture, o->getOpacity() * 100.0f);
                    copyImageArea (expected.get(), px, py, picture.get(), 0, 0, picture->getWidth(), picture->getHeight(), nullptr);
                }
                else
                {
                    blendImages (expected.get(), picture.get(), px, py, o->getBlendingMode(), o->getOpacity() * 100.0f);
                }

                first = false;
            }

            return expected;
        }

        // Gives an empty string when the images agree, so a failed comparison prints the first
        // differing pixel, searched row by row, with both values. The size of a sets the range,
        // and b must be at least as large.
        static juce::String firstMismatch (const XImage& a, const XImage& b)
        {
            for (int y = 0; y < a.getHeight(); ++y)
                for (int x = 0; x < a.getWidth(); ++x)
                    if (a.getPixelWord (x, y) != b.getPixelWord (x, y))
                        return juce::String (x) + "," + juce::String (y) + ": " + juce::String::toHexString ((int) a.getPixelWord (x, y))
                               + " vs " + juce::String::toHexString ((int) b.getPixelWord (x, y));
            return {};
        }

        std::vector<std::unique_ptr<XImage>> pictures;
    };
}

TEST_F (SceneJob, TilesEqualCompositingByHandOverEachBackground)
{
    auto* bottom = add (makeSmoothImage (180, 150), 10.7f, -5.2f, blendMultiply, 0.6f);
    auto* middle = add (makeFilledImage (90, 70, 0x80204080), 120, -60, blendNormal, 0.5f);
    auto* top = add (makeFilledImage (60, 60, 0xffff8000), -20, 30, blendScreen, 0.8f);   // partly off the canvas
    // Covers the whole canvas in front of the others, so drawing it by mistake would show across
    // the picture.
    auto* hidden = add (makeFilledImage (300, 200, 0xffffffff), 0, 0, 1, 1.0f);
    hidden->setVisible (false);
    const juce::Array<Object*> order { bottom, middle, top, hidden };

    const auto tile = writeImageFile (makePattern (70, 50), "tile.png");

    struct Case { int type; SceneRenderMode mode; bool background; };
    // The last two cases expect no background for different reasons: the type is transparent, or
    // the mode leaves the colour out. The bottom object then becomes the first picture and is
    // copied at 60 percent, without its multiply mode.
    for (auto c : { Case { IRenderCanvasSetup::colourBackground, SceneRenderMode::allObjects, true },
                    Case { IRenderCanvasSetup::tiledImageBackground, SceneRenderMode::allObjects, true },
                    Case { IRenderCanvasSetup::scaledImageBackground, SceneRenderMode::allObjects, true },
                    Case { IRenderCanvasSetup::transparentBackground, SceneRenderMode::allObjects, false },
                    Case { IRenderCanvasSetup::colourBackground, SceneRenderMode::inFrontOfMeshes, false } })
    {
        SCOPED_TRACE ("background " + std::to_string (c.type) + ", mode " + std::to_string ((int) c.mode));
        canvas().setColour (juce::Colour (0xff406080));
        canvas().setBackgroundType (c.type);
        canvas().setBackgroundSource (tile, nullptr);

        RecordingCallbacks callbacks;
        ASSERT_TRUE (exec().startSceneJob (&variation(), &callbacks, {}, c.mode, nullptr));
        // The job runs on another thread, so its picture and tiles are read after this wait, and
        // the callbacks object has to live until then.
        ASSERT_TRUE (callbacks.waitForFinish());
        EXPECT_EQ (callbacks.getLifecycle(), juce::StringArray ({ "started 300x200", "finished" }));
        EXPECT_GT (callbacks.tiles.size(), 4);
        ASSERT_NE (callbacks.image, nullptr);

        auto expected = composeByHand (c.background, order);
        EXPECT_EQ (firstMismatch (*callbacks.image, *expected), juce::String());
    }
}

TEST_F (SceneJob, FinalRenderComposesTheSameAndWritesTheResultFiles)
{
    canvas().setColour (juce::Colour (0xff102030));
    auto* back = add (makeSmoothImage (200, 120), 30, -40, 1, 1.0f);
    auto* front = add (makeFilledImage (100, 100, 0xc0c08040), 150, -90, blendOverlay, 0.7f);
    // Files left by an earlier render would satisfy the check below, so they are removed before
    // the job starts.
    clearRenderResults();

    RecordingCallbacks callbacks;
    ASSERT_TRUE (exec().startFinalSceneJob (&variation(), &callbacks, {}, nullptr));
    ASSERT_TRUE (callbacks.waitForFinish());
    ASSERT_NE (callbacks.image, nullptr);

    auto expected = composeByHand (true, { back, front });
    EXPECT_EQ (firstMismatch (*callbacks.image, *expected), juce::String());

    for (auto* o : { back, front })
        EXPECT_TRUE (juce::File (getRenderResultsFolder() + "/" + getRenderResultFileName (o->getGlobalId(), -1)).existsAsFile());

    clearRenderResults();
}

TEST_F (SceneJob, GuidesDropOutWhileTheRenderThreadHidesThem)
{
    canvas().setBackgroundType (IRenderCanvasSetup::transparentBackground);
    auto* image = add (makeFilledImage (100, 100, 0xff0000ff), 0, 0, 1, 1.0f);

    CompositingGuideObject::Ptr guide (new CompositingGuideObject());
    guide->declarePropertiesNow();
    guide->getGuideSource()->setGuide ("Guide 1");
    guide->centreOnCanvas();
    guide->invalidateSource();
    guide->rebuildLayers();
    variation().addObject (guide.get());

    for (bool hide : { false, true })
    {
        SCOPED_TRACE (hide ? "hidden" : "shown");
        // The switch belongs to the thread and not to the job, so it is set before the start. The
        // guide itself stays visible in the variation in both passes.
        exec().setExcludeGuides (hide);
        RecordingCallbacks callbacks;
        ASSERT_TRUE (exec().startSceneJob (&variation(), &callbacks, {}, SceneRenderMode::allObjects, nullptr));
        ASSERT_TRUE (callbacks.waitForFinish());

        juce::Array<Object*> order { image };
        if (! hide)
            order.add (guide.get());

        auto expected = composeByHand (false, order);
        EXPECT_EQ (firstMismatch (*callbacks.image, *expected), juce::String());
    }
}

TEST_F (SceneJob, ASceneOfMeshesAddsNothingToTheCanvasYet)
{
    canvas().setColour (juce::Colour (0xff102030));
    auto* image = add (makeSmoothImage (200, 120), 30, -40, 1, 1.0f);

    ScratchFolder scratch;
    Scene::Ptr scene (new Scene());
    scene->declarePropertiesNow();
    auto mesh = makeMeshFor (scratch.write ("cube.obj", cubeObj()), scene.get());
    ASSERT_EQ (mesh->loadContent(), 0);
    scene->getObjectsGroup()->addChild (mesh.get());
    variation().setScene (scene.get());
    // The scene is set on the variation and also added to its objects, in front of the image, yet
    // the expected canvas holds the background and the image alone.
    variation().addObject (scene.get());

    for (bool final : { false, true })
    {
        RecordingCallbacks callbacks;
        ASSERT_TRUE (final ? exec().startFinalSceneJob (&variation(), &callbacks, {}, nullptr)
                           : exec().startSceneJob (&variation(), &callbacks, {}, SceneRenderMode::allObjects, nullptr));
        ASSERT_TRUE (callbacks.waitForFinish());
        ASSERT_NE (callbacks.image, nullptr);
        EXPECT_EQ (firstMismatch (*callbacks.image, *composeByHand (true, { image })), juce::String()) << final;
    }
}
