/*
 * Runs the save dialog against the real render queue and its thread instead of a scripted one.
 * Each test opens a dialog over the same small project, starts a render, and lets the message loop
 * run until the dialog reports the end. The finished picture is then read back from the dialog by
 * number, 1 for the preview and 2 for the full size. The fixture owns the project, the service and
 * the dialog, and starts and stops the render thread around each test.
 */
#include "tests/document/DocumentTestSupport.h"
#include "tests/app/savedialog/SaveDialogTestSupport.h"
#include "model/sources/SourceFilter.h"
#include "document/CompositingGuideObject.h"

using namespace quill;
using namespace quill::test;

namespace
{
    /** The dialog's output renders through the real queue and execution thread, over a project
        with one image object and a compositing guide over all of it. */
    class RealQueueOutputTest : public DocumentTest
    {
    protected:
        RealQueueOutputTest()
        {
            // The image has exactly the canvas size and one opaque colour, so any output pixel of
            // another value means that something else was drawn or the image is missing there.
            canvas().setSize (120, 80);
            canvas().setBackgroundType (IRenderCanvasSetup::transparentBackground);
            image = makeImage (makeFilledImage (120, 80, 0xff2040c0));
            variation().addObject (image.get());

            guide = new CompositingGuideObject();
            guide->declarePropertiesNow();
            guide->getGuideSource()->setGuide ("Guide 1");
            guide->centreOnCanvas();
            guide->invalidateSource();
            guide->rebuildLayers();
            variation().addObject (guide.get());

            // Started last, so the thread is not yet running while the project is put together.
            RenderManager::getInstance()->startThread();
        }

        ~RealQueueOutputTest() override
        {
            // The dialog goes first, while the render thread and the service it was given still
            // exist.
            dialog.reset();
            RenderManager::getInstance()->stopThread (2000);
        }

        // The reference holds until the next call, which builds the new dialog before it destroys
        // the old one.
        SaveDialogEx& makeDialog (int flags, juce::Point<int> inputSize)
        {
            dialog = std::make_unique<SaveDialogEx> (types, flags, inputSize, image.get(), service);
            return *dialog;
        }

        /** Runs the message loop until the dialog's renders have ended (at most 20 s). */
        bool waitForRenders()
        {
            // Running the loop instead of sleeping lets calls posted to the message thread arrive;
            // 2000 rounds of 10 ms make up the 20 s.
            for (int i = 0; i < 2000 && dialog->getInternals().isRendering(); ++i)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
            return ! dialog->getInternals().isRendering();
        }

        Object2D::Ptr image;
        CompositingGuideObject::Ptr guide;
        RenderQueueOutputService service { &variation() };
        FileTypeFilterList types { makeSaveTypes() };
        // Declared after the service and the types, so it is also destroyed before them.
        std::unique_ptr<SaveDialogEx> dialog;
    };
}

TEST_F (RealQueueOutputTest, PreviewAndFullSizeRenderWithoutTheGuide)
{
    // The guide draws something of its own, which an output render must leave out.
    auto guideImage = resultOf (*guide);
    ASSERT_NE (guideImage, nullptr);
    bool guideDraws = false;
    // The top byte of a pixel word is its alpha; the search stops at the first pixel that is not
    // fully transparent.
    for (int y = 0; y < guideImage->getHeight() && ! guideDraws; ++y)
        for (int x = 0; x < guideImage->getWidth() && ! guideDraws; ++x)
            guideDraws = (guideImage->getPixelWord (x, y) >> 24) != 0;
    // If the guide drew nothing, the colour checks below would pass even with the guide rendered.
    ASSERT_TRUE (guideDraws);

    auto& d = makeDialog (SaveDialogEx::objectBeingSaved, { 120, 80 });
    d.getInternals().setImage (nullptr, 0);
    ASSERT_TRUE (waitForRenders());
    ASSERT_TRUE (d.getInternals().isReady (1));

    auto preview = d.getInternals().copyImage (1);
    ASSERT_NE (preview, nullptr);
    // The preview follows the scaled canvas, unlike the full size, which must be 120 x 80 whatever
    // the scale.
    EXPECT_EQ (preview->getWidth(), (int) canvas().getScaledWidth());
    int previewOthers = 0;
    // Wrong pixels are counted and checked once, so a failure gives one number instead of a
    // message for each pixel.
    for (int y = 0; y < preview->getHeight(); ++y)
        for (int x = 0; x < preview->getWidth(); ++x)
            previewOthers += preview->getPixelWord (x, y) != 0xff2040c0u ? 1 : 0;
    EXPECT_EQ (previewOthers, 0);

    // Set without a notification, so the explicit call below is what asks for the render.
    d.getOutputSelector().getFullSizeToggle().setToggleState (true, juce::dontSendNotification);
    d.getInternals().renderFullSize (false);
    ASSERT_TRUE (waitForRenders());
    ASSERT_TRUE (d.getInternals().isReady (2));
    auto full = d.getInternals().copyImage (2);
    ASSERT_NE (full, nullptr);
    EXPECT_EQ (full->getWidth(), 120);
    EXPECT_EQ (full->getHeight(), 80);
    int others = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            others += full->getPixelWord (x, y) != 0xff2040c0u ? 1 : 0;
    EXPECT_EQ (others, 0);
    EXPECT_EQ (d.getOutputSelector().getFullSizeToggle().getButtonText(), "Full size image [Ready]");
}

TEST_F (RealQueueOutputTest, AbortDuringARenderLeavesItIncompleteAndTheQueueQuiet)
{
    auto& d = makeDialog (SaveDialogEx::objectBeingSaved, { 120, 80 });
    d.getInternals().renderFullSize (false);
    d.getInternals().cancelRendering();
    // Checked without running the message loop: cancelling must have ended the render by the time
    // it returns.
    EXPECT_FALSE (d.getInternals().isRendering());
    EXPECT_TRUE (d.getInternals().isIncomplete (2));
    EXPECT_FALSE (d.getInternals().isReady (2));
    EXPECT_TRUE (RenderManager::getInstance()->getQueuedRequests().empty());

    d.getOutputSelector().getFullSizeToggle().setToggleState (true, juce::dontSendNotification);
    // A cancelled render must not block the next one, which has to finish and replace the
    // incomplete state.
    d.getInternals().renderFullSize (false);
    ASSERT_TRUE (waitForRenders());
    EXPECT_TRUE (d.getInternals().isReady (2));
}

TEST_F (RealQueueOutputTest, RenderingAtTheInputSizeResizesTheSourceAndTheCanvas)
{
    // The input is twice the canvas in both directions, 240 x 160 against 120 x 80, so a size that
    // was not changed shows at once.
    auto& d = makeDialog (SaveDialogEx::objectBeingSaved | SaveDialogEx::smallerThanInput, { 240, 160 });
    d.getOutputSelector().getFullSizeToggle().setToggleState (true, juce::dontSendNotification);
    d.getInternals().renderFullSize (true);
    ASSERT_TRUE (waitForRenders());

    // Passing true changes the project itself, not just the output: the canvas and the image's
    // source both take the input size.
    EXPECT_EQ (canvas().getWidth(), 240);
    EXPECT_EQ (canvas().getHeight(), 160);
    double w = 0, h = 0, resolution = 0;
    int unit = 0;
    bool resample = false;
    image->getSourceFilter()->getSizeSpec().get (w, h, resolution, unit, resample);
    EXPECT_EQ (w, 240.0);
    EXPECT_EQ (h, 160.0);

    ASSERT_TRUE (d.getInternals().isReady (2));
    auto full = d.getInternals().copyImage (2);
    EXPECT_EQ (full->getWidth(), 240);
    EXPECT_EQ (full->getHeight(), 160);
}
