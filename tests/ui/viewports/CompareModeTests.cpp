/*
 * Checks the comparison of a picture before and after editing: switching a frame between single
 * and split views, moving it to full screen and back, and building the before picture. The view
 * tests pick a point in a viewport, map it back to image coordinates and expect the same image
 * point at the matching place after the switch. A viewport brings its zoom and offsets up to date
 * when it paints, so the helpers paint before they read the transform. The picture tests compose a
 * before image directly or through its thread and compare pixels and size.
 */
#include "ui/viewports/DecoratedViewportFrame.h"
#include "ui/viewports/Viewport2D.h"
#include "ui/viewports/ViewSynchronization.h"
#include "foundation/XImage.h"
#include <gtest/gtest.h>

namespace quill
{
    namespace
    {
        void paintOnce (Viewport2D& v)
        {
            // At least 1 x 1, since an image can't be made with a width or height of 0, which a
            // viewport without a size would ask for.
            juce::Image image (juce::Image::ARGB, juce::jmax (1, v.getWidth()), juce::jmax (1, v.getHeight()), true);
            juce::Graphics g (image);
            v.paint (g);
        }

        // Gives the image point shown at p, a position within the viewport, by undoing the view
        // transform.
        juce::Point<float> imagePointAt (Viewport2D& v, juce::Point<float> p)
        {
            paintOnce (v);
            p.applyTransform (v.getViewTransform().inverted());
            return p;
        }

        /** A compare frame 800 x 432 (viewports 800 x 400) over a 1000 x 800 preview in both viewports. */
        struct CompareFrame
        {
            CompareFrame()
            {
                auto v = std::make_unique<Viewport2D> (7);
                v->setPreviewImage (std::make_unique<XImage> (1000, 800, true));
                // The frame takes ownership of the viewport, so main() asks the frame for it.
                frame.setViewport (std::move (v));
                frame.setSize (800, 432);
            }

            Viewport2D& main() { return *frame.getViewport(); }

            DecoratedViewportFrame frame { true };
        };
    }

    TEST (CompareModes, SplitFromAfterKeepsTheCentrePointOnTheSplitLine)
    {
        CompareFrame f;
        auto& main = f.main();
        main.setFitToWindow (false);
        main.setZoom (2.0f);
        main.setOffset ({ -120, -60 });
        const auto centre = imagePointAt (main, { 400, 200 });

        f.frame.setCompareMode (1);
        auto* before = f.frame.getBeforeViewport();
        ASSERT_NE (before, nullptr);
        // The split creates the before viewport without this picture. It gets one of the same
        // size, so that equal image coordinates mean the same point in both.
        before->setPreviewImage (std::make_unique<XImage> (1000, 800, true));
        EXPECT_EQ (main.getSplitRole(), 1);
        EXPECT_EQ (before->getSplitRole(), 2);
        // Splitting keeps the zoom and moves only the offsets.
        EXPECT_FLOAT_EQ (main.getZoom(), 2.0f);
        EXPECT_FLOAT_EQ (before->getZoom(), 2.0f);

        // The before viewport lies to the left, so the split line is its right edge and the left
        // edge of main.
        const auto onMain = imagePointAt (main, { 0, 200 });
        const auto onBefore = imagePointAt (*before, { (float) before->getWidth(), 200 });
        EXPECT_NEAR (onMain.x, centre.x, 0.01f);
        EXPECT_NEAR (onMain.y, centre.y, 0.01f);
        EXPECT_NEAR (onBefore.x, centre.x, 0.01f);
        EXPECT_NEAR (onBefore.y, centre.y, 0.01f);

        // Back to After: the point under the split line comes to the centre.
        f.frame.setCompareMode (3);
        const auto back = imagePointAt (main, { 400, 200 });
        EXPECT_NEAR (back.x, centre.x, 0.01f);
        EXPECT_NEAR (back.y, centre.y, 0.01f);
    }

    TEST (CompareModes, BeforeToAfterCopiesTheViewWithFitOff)
    {
        CompareFrame f;
        f.frame.setCompareMode (0);
        auto* before = f.frame.getBeforeViewport();
        ASSERT_NE (before, nullptr);
        // The frame still holds the main viewport while the before view is shown, it is just no
        // longer a child.
        EXPECT_EQ (f.main().getParentComponent(), nullptr);
        before->setViewState ({ 1.5f, 12.0f, -7.0f, true, false });
        paintOnce (*before);   // fit is on: the paint recomputes zoom and offsets
        // Read after the paint, as the values set above are replaced there while fit is on.
        const auto shown = before->getViewState();

        f.frame.setCompareMode (3);
        const auto after = f.main().getViewState();
        EXPECT_FLOAT_EQ (after.zoom, shown.zoom);
        EXPECT_FLOAT_EQ (after.offsetX, shown.offsetX);
        EXPECT_FLOAT_EQ (after.offsetY, shown.offsetY);
        // With fit left on, the next paint would overwrite the zoom and offsets just copied.
        EXPECT_FALSE (after.fitToWindow);
        EXPECT_EQ (before->getParentComponent(), nullptr);   // kept, not shown
    }

    TEST (CompareModes, ARepeatedModeDoesNothingAndViewportsRegisterOnce)
    {
        CompareFrame f;
        f.frame.setCompareMode (1);
        auto& main = f.main();
        // A view that no mode switch would choose, so any work done by the repeated call would
        // show.
        main.setViewState ({ 3.0f, 1.0f, 2.0f, false, false });
        f.frame.setCompareMode (1);
        EXPECT_FLOAT_EQ (main.getZoom(), 3.0f);

        f.frame.setCompareMode (2);
        f.frame.setCompareMode (1);
        // The split has been entered three times by now. One listener shows that each switch
        // doesn't add another.
        EXPECT_EQ (main.getNumSynchronizationListeners(), 1);
        EXPECT_EQ (f.frame.getBeforeViewport()->getNumSynchronizationListeners(), 1);

        f.frame.setCompareMode (3);
        EXPECT_EQ (main.getNumSynchronizationListeners(), 0);
    }

    TEST (CompareModes, SplitHalvesAndToolbarTarget)
    {
        CompareFrame f;
        f.frame.setCompareMode (2);
        // The two halves share the width of 800, and the frame keeps 32 of its 432 rows for
        // itself.
        EXPECT_EQ (f.frame.getBeforeViewport()->getBounds(), juce::Rectangle<int> (0, 0, 400, 400));
        EXPECT_EQ (f.main().getBounds(), juce::Rectangle<int> (400, 0, 400, 400));
    }
}

#include "tests/kit/TestSupport.h"

namespace quill
{
    // The frame leaves its window for one over the whole monitor and comes back on Escape with the
    // same zoom and the same image point at the centre.
    TEST (FullScreen, EscapeBringsTheFrameBackWithItsZoomAndCentre)
    {
        // A real desktop window is needed, because the full-screen size is taken from the monitor
        // under its centre.
        juce::Component window;
        window.setBounds (100, 100, 900, 600);
        window.addToDesktop (0);
        window.setVisible (true);

        CompareFrame f;
        window.addAndMakeVisible (f.frame);
        f.frame.setBounds (0, 0, 800, 432);
        auto& main = f.main();
        main.setFitToWindow (false);
        main.setZoom (2.0f);
        main.setOffset ({ -100, -40 });
        const auto centre = imagePointAt (main, { 400, 200 });

        f.frame.toggleFullScreen();
        ASSERT_TRUE (f.frame.isInFullScreen());
        auto* fullScreen = f.frame.getFullScreenWindow();
        ASSERT_NE (fullScreen, nullptr);
        const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (window.getScreenBounds().getCentre());
        ASSERT_NE (display, nullptr);
        // totalArea is the whole monitor, including the parts that a task bar or menu bar takes
        // up.
        EXPECT_EQ (fullScreen->getBounds(), display->totalArea);
        EXPECT_EQ (f.frame.getParentComponent(), fullScreen);

        // After the window has its size the view is put back: the same point at the new centre.
        test::runMessageLoopUntil ([] { return false; }, 700);
        EXPECT_FLOAT_EQ (main.getZoom(), 2.0f);
        const auto inFullScreen = imagePointAt (main, ViewSynchronization::getReferencePosition (0, main.getWidth(), main.getHeight()));
        EXPECT_NEAR (inFullScreen.x, centre.x, 0.5f);
        EXPECT_NEAR (inFullScreen.y, centre.y, 0.5f);

        fullScreen->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        // The return finishes in the message loop and not within keyPressed, so it is waited for.
        // fullScreen isn't used after this point.
        EXPECT_TRUE (test::runMessageLoopUntil ([&] { return ! f.frame.isInFullScreen(); }, 5000));
        EXPECT_EQ (f.frame.getParentComponent(), &window);
        EXPECT_EQ (main.getBounds(), juce::Rectangle<int> (0, 0, 800, 400));
        EXPECT_FLOAT_EQ (main.getZoom(), 2.0f);
        // The viewport is 800 x 400 again, so its centre is back at (400, 200).
        const auto back = imagePointAt (main, { 400, 200 });
        EXPECT_NEAR (back.x, centre.x, 0.5f);
        EXPECT_NEAR (back.y, centre.y, 0.5f);
        // Takes the frame out while both components still exist.
        window.removeChildComponent (&f.frame);
    }
}

#include "ui/viewports/BuildBeforeImageCommand.h"
#include "foundation/BlendModes.h"

namespace quill
{
    TEST (BeforeImage, ViewKernelsAndOpacityInPercent)
    {
        // Each layer mode is tried at full opacity, and two of them again at half, to catch an
        // opacity passed on in the wrong unit.
        struct Case { int layerMode; float opacity; };
        const Case cases[] { { 1, 1.0f }, { 4, 1.0f }, { 3, 1.0f }, { 7, 1.0f }, { 4, 0.5f }, { 1, 0.5f } };
        Viewport2D before (6), main (7);
        for (const auto& c : cases)
        {
            auto makeSolid = [] (int w, int h, juce::uint32 argb)
            {
                auto image = std::make_unique<XImage> (w, h, false);
                for (int y = 0; y < h; ++y)
                    std::fill_n (image->getLine (y), w, argb);
                return image;
            };
            std::vector<BuildBeforeImageCommand::Layer> layers;
            // The 4 x 4 layer at (2, 1) covers columns 2 to 5 and rows 1 to 4, so (3, 2) is inside
            // it and (0, 0) isn't.
            layers.push_back ({ makeSolid (4, 4, 0xFF4080C0u), 2, 1, c.layerMode, c.opacity });
            BuildBeforeImageCommand command (makeSolid (8, 8, 0xFFA0A0A0u), std::move (layers), before, main, 0);
            auto composed = command.compose ({});
            ASSERT_NE (composed, nullptr);

            // The same blend through the view kernel with the opacity in percent.
            auto expected = makeSolid (8, 8, 0xFFA0A0A0u);
            auto source = makeSolid (4, 4, 0xFF4080C0u);
            // The layer holds its opacity as 0 to 1 and the kernel takes percent: 0.5 becomes 50.
            // Passing 0.5 unchanged would leave the layer almost invisible.
            blendImages (expected.get(), source.get(), 2, 1, BuildBeforeImageCommand::getViewBlendMode (c.layerMode), c.opacity * 100.0f);
            EXPECT_EQ (composed->getPixelWord (3, 2), expected->getPixelWord (3, 2)) << c.layerMode << " at " << c.opacity;
            EXPECT_EQ (composed->getPixelWord (0, 0), 0xFFA0A0A0u);   // outside the object
        }
        // Mode 4 has another number in the view kernels, while mode 9 passes through unchanged.
        EXPECT_EQ (BuildBeforeImageCommand::getViewBlendMode (4), 24);
        EXPECT_EQ (BuildBeforeImageCommand::getViewBlendMode (9), 9);
    }

    TEST (BeforeImage, TheThreadHandsThePictureToTheBeforeViewportAtTheAfterSize)
    {
        Viewport2D before (6), main (7);
        // This size is the target: the 32 x 16 picture below has to arrive halved, as 16 x 8.
        main.setPreviewImage (std::make_unique<XImage> (16, 8, true));
        // Declared after the viewports that its command works on, so it is destroyed before them.
        BeforeImageBuilderThread thread;
        thread.startThread();
        thread.addCommand (std::make_unique<BuildBeforeImageCommand> (std::make_unique<XImage> (32, 16, true),
                                                                       std::vector<BuildBeforeImageCommand::Layer>(),
                                                                       before, main, BuildBeforeImageCommand::copyView));
        // Waits for both, an idle thread and a picture in the viewport, whose size is (0, 0) until
        // one arrives.
        EXPECT_TRUE (test::runMessageLoopUntil ([&] { return thread.isIdle() && before.getPreviewImageSize() != juce::Point<int>(); }, 5000));
        EXPECT_EQ (before.getPreviewImageSize(), juce::Point<int> (16, 8));
    }
}

#include "tests/document/DocumentTestSupport.h"
#include "tests/kit/SourceTestEnvironment.h"

namespace quill::test
{
    using BeforeImageOfTheDocument = DocumentTest;

    // A photo opened from a file is not held by its source filter: the before picture must still
    // show it, as an embedded picture, instead of the bare canvas.
    TEST_F (BeforeImageOfTheDocument, ShowsPhotosOnFileAndEmbeddedPictures)
    {
        canvas().setSize (40, 30);
        // PNG keeps every pixel exactly, which the comparison further down depends on.
        const auto photo = writeImageFile (makePattern (40, 30), "photo.png");
        // Made without a picture of its own; the pixels come from the file through setImageFile
        // and loadContent.
        auto fromFile = makeImage (nullptr, 0, 0, "file");
        ASSERT_EQ (fromFile->setImageFile (photo.getFullPathName()), 0);
        ASSERT_EQ (fromFile->loadContent(), 0);
        variation().addObject (fromFile.get());
        // Heights count upwards in the document, so y -20 means row 20. The picture covers columns
        // 30 to 33 and rows 20 to 23.
        variation().addObject (makeImage (makeFilledImage (4, 4, 0xff336699u), 30, -20, "embedded").get());

        Viewport2D before (6), main (7);
        // This form is given the document instead of finished layers, so finding the pixels of
        // each object is part of the test.
        BuildBeforeImageCommand command (canvas(), variation(), before, main, 0);
        auto composed = command.compose ({});
        ASSERT_NE (composed, nullptr);
        ASSERT_EQ (composed->getWidth(), 40);

        const auto expected = makePattern (40, 30);
        // Two opposite corners and a point between them, each outside the small embedded picture.
        for (auto p : { juce::Point<int> (0, 0), juce::Point<int> (17, 11), juce::Point<int> (39, 29) })
            EXPECT_EQ (composed->getPixelWord (p.x, p.y), expected.getPixelAt (p.x, p.y).getARGB()) << p.toString();
        EXPECT_EQ (composed->getPixelWord (31, 21), 0xff336699u);
    }
}
