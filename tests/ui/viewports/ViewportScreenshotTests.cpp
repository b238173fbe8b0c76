/*
 * Draws a decorated viewport frame in its main states and compares each with a stored picture. The
 * fixture pins the look and feel, makes its project current and puts one viewport into a 640 x 400
 * frame. Tests deliver a computed picture through the viewport's render calls, then bring the
 * toolbar into the wanted state by calling the frame directly. The compare modes and full screen
 * also run the message loop, because their changes complete later.
 */
#include "ui/viewports/DecoratedViewportFrame.h"
#include "ui/viewports/Viewport2D.h"
#include "shell/lookandfeel/MarvekLookAndFeel.h"
#include "document/CanvasSetup.h"
#include "document/DocumentState.h"
#include "document/Project.h"
#include "foundation/XImage.h"
#include "tests/kit/ComponentPictures.h"
#include "tests/kit/PinnedTypeface.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>

namespace quill::test
{
    namespace
    {
        // Registered during static initialisation, so the environment is set up before the first
        // test runs. GoogleTest owns the object; the variable exists only to have an initialiser.
        [[maybe_unused]] auto* const pinnedFonts = ::testing::AddGlobalTestEnvironment (new test::PinnedFontsEnvironment);

        /** A photograph stand-in: a smooth two-way gradient with a dark disc, half transparent at the right. */
        std::unique_ptr<XImage> makePicture (int w, int h)
        {
            auto image = std::make_unique<XImage> (w, h, false);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    // The disc is centred at (w / 3, h / 2) with radius h / 4, compared as squares
                    // to stay in integers. For 480 x 320 that is centre (160, 160) and radius 80.
                    const auto dx = x - w / 3, dy = y - h / 2;
                    const bool disc = dx * dx + dy * dy < (h / 4) * (h / 4);
                    // For a width of 480 the limit is 384, so columns 385 to 479 are half
                    // transparent.
                    const auto alpha = x > w * 4 / 5 ? 0x80u : 0xFFu;
                    const auto r = disc ? 40u : (juce::uint32) (x * 255 / w), g = disc ? 60u : (juce::uint32) (y * 255 / h);
                    const auto b = disc ? 90u : 160u;
                    const auto c = juce::PixelARGB ((juce::uint8) alpha, (juce::uint8) r, (juce::uint8) g, (juce::uint8) b);
                    // The image takes premultiplied words, so the colours are scaled by alpha
                    // first: at alpha 0x80 a blue of 160 becomes 80. Opaque pixels keep their
                    // colours.
                    auto premultiplied = c;
                    premultiplied.premultiply();
                    image->setPixelWord (x, y, premultiplied.getNativeARGB());
                }
            return image;
        }
    }

    class ViewportScreens : public ::testing::Test
    {
    protected:
        ViewportScreens()
        {
            CurrentDocument::setProject (&project);
            project.getCanvasSetup().setPreviewScale (0.5f);

            auto viewport = std::make_unique<Viewport2D> (7);
            viewport->setAcceptRenderResults (true);
            frame.setViewport (std::move (viewport));
            frame.setSize (640, 400);
        }

        ~ViewportScreens() override
        {
            // The viewport is destroyed while its project is still the current document; only then
            // is the document pointer cleared.
            frame.setViewport (nullptr);
            CurrentDocument::setProject (nullptr);
        }

        /** Delivers the picture as one finished render. */
        void renderPicture()
        {
            auto& v = *frame.getViewport();
            v.renderStarted (480, 320, 0, nullptr);
            auto picture = makePicture (480, 320);
            // No renderFinished here, so a caller can picture a render that is still running, as
            // WhileRendering does.
            v.tileRendered (picture.get(), { 0, 0, 480, 320 }, nullptr);
        }

        /** The picture delivered and finished, the idle toolbar showing. */
        Viewport2D& showFinishedPicture()
        {
            renderPicture();
            auto& v = *frame.getViewport();
            v.renderFinished (false, nullptr);
            // Called directly, so the toolbar is in its finished state without waiting for posted
            // calls.
            frame.showRenderFinished (&v);
            frame.updateStatus (&v);
            return v;
        }

        // Declared first and so destroyed last: the frame goes before the project and the look and
        // feel it was drawn with.
        ScopedPinnedLookAndFeel<MarvekLookAndFeel> pinned { false };
        MarvekLookAndFeel& lookAndFeel = pinned.lookAndFeel;
        Project project;
        DecoratedViewportFrame frame { true };
    };

    TEST_F (ViewportScreens, AfterARender)
    {
        showFinishedPicture();
        expectPicture (frame, "viewports", "frame_after_render", PictureBackground::none);
    }

    TEST_F (ViewportScreens, WhileRendering)
    {
        renderPicture();
        auto& v = *frame.getViewport();
        frame.setProgress (&v, 0.42);
        frame.showRenderProgress (&v);
        expectPicture (frame, "viewports", "frame_rendering", PictureBackground::none);
    }

    TEST_F (ViewportScreens, WithHostButtons)
    {
        auto& v = showFinishedPicture();
        frame.showHostButtons (&v, true, true, true);
        expectPicture (frame, "viewports", "frame_host_buttons", PictureBackground::none);
    }

    // The before side shows the canvas background (no objects): the split line runs between.
    TEST_F (ViewportScreens, SplitAndSideBySide)
    {
        showFinishedPicture();
        frame.createComponentSnapshot (frame.getLocalBounds());   // painted once, as on screen

        // Both modes run on the same frame, so side by side is entered from split.
        for (auto [mode, name] : { std::pair<int, const char*> { 1, "frame_split" }, { 2, "frame_side_by_side" } })
        {
            frame.setCompareMode (mode);
            auto* before = frame.getBeforeViewport();
            ASSERT_NE (before, nullptr);
            frame.buildBeforeImage (1);
            // An idle builder alone is not enough: the before viewport must also have received an
            // image, or the picture would show it empty.
            ASSERT_TRUE (runMessageLoopUntil ([&] { return frame.getBeforeImageBuilder()->isIdle()
                                                           && before->getPreviewImageSize() != juce::Point<int>(); }, 5000));
            // The condition stays false, so this runs the loop for the full 50 ms and its result
            // is ignored.
            runMessageLoopUntil ([] { return false; }, 50);   // the posted completion
            expectPicture (frame, "viewports", name, PictureBackground::none);
        }
    }

    TEST_F (ViewportScreens, FullScreen)
    {
        // Full screen covers the monitor, so the golden holds for the test command's screen only.
        const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        if (display == nullptr || display->totalArea.getWidth() != 1600 || display->totalArea.getHeight() != 1200)
            GTEST_SKIP() << "the full-screen golden is drawn on a 1600 x 1200 screen (scripts/test's Xvfb)";
        juce::Component window;
        window.setBounds (0, 0, 640, 400);
        window.addToDesktop (0);
        window.addAndMakeVisible (frame);
        showFinishedPicture();
        frame.toggleFullScreen();
        ASSERT_TRUE (frame.isInFullScreen());
        runMessageLoopUntil ([] { return false; }, 700);
        // The frame over the whole monitor, the Quit Full Screen button at the top right.
        auto* quit = frame.findChild ("Full screen");
        ASSERT_NE (quit, nullptr);
        auto shot = frame.createComponentSnapshot (frame.getLocalBounds(), true, 1.0f);
        // Halved before comparing: a frame covering 1600 x 1200 gives an 800 x 600 picture.
        auto image = copyToXImage (shot.rescaled (shot.getWidth() / 2, shot.getHeight() / 2));
        expectMatchesGolden (*image, "viewports", "frame_full_screen");
        frame.toggleFullScreen();
        // Leaving full screen is awaited before the frame is taken out of the window, which is a
        // local and is destroyed before the frame.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return ! frame.isInFullScreen(); }, 5000));
        window.removeChildComponent (&frame);
    }
}
