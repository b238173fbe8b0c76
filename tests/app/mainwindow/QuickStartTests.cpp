/*
 * Exercises the start page that shares the viewport frame with the picture: when it appears, how
 * its two clickable zones dismiss it, and how the stored show-again setting decides whether it
 * returns. Most checks read the frame's mode right after a direct call, with no message loop run
 * in between, so the mode has to change within that call. Settings, language and the plug-in flag
 * outlive a window, so they are set before the window whose start they should influence is opened.
 */
#include "tests/app/mainwindow/MainWindowFixture.h"
#include "tests/kit/GoldenImages.h"
#include "app/mainwindow/CommandIds.h"
#include "app/mainwindow/ViewportFrame.h"
#include "shell/services/LanguageMgr.h"
#include "document/Project.h"
#include "document/Variation.h"

namespace quill::test
{
    namespace
    {
        // Queries the command afresh on each call and masks out the tick flag, so other flags such
        // as disabled do not affect the answer.
        bool ticked (QuillContentComponent& content, int id)
        {
            juce::ApplicationCommandInfo info (id);
            content.getCommandInfo (id, info);
            return (info.flags & juce::ApplicationCommandInfo::isTicked) != 0;
        }
    }

    TEST_F (MainWindowTest, GuideShowsUntilDontShowIsClickedAndCloseLeavesTheSetting)
    {
        open();
        auto& frame = gui().getViewportFrame();
        ASSERT_EQ (frame.getMode(), ViewportFrame::guide);
        auto& help = frame.getHelpSurface();
        EXPECT_TRUE (help.isPageLoaded());
        EXPECT_TRUE (help.isVisible());
        EXPECT_TRUE (ticked (content(), CommandIds::quickStartGuide));

        // The zones sit at the page's bottom corners with the sizes of their images.
        EXPECT_EQ (help.getZone ("dontshow")->getBounds(), juce::Rectangle<float> (0, 715, 392, 35));
        // Both zones end on the same bottom edge: 715 + 35 and 714 + 36 are each 750.
        EXPECT_EQ (help.getZone ("close")->getBounds(), juce::Rectangle<float> (1009, 714, 170, 36));

        help.displayObjectClicked (&help.getViewer(), help.getZone ("close"));
        EXPECT_EQ (frame.getMode(), ViewportFrame::viewport);
        EXPECT_FALSE (AppSettings::contains (ViewportFrame::showAgainKey));

        juce::ApplicationCommandTarget::InvocationInfo toggle (CommandIds::quickStartGuide);
        content().perform (toggle);
        EXPECT_EQ (frame.getMode(), ViewportFrame::guide);
        help.displayObjectClicked (&help.getViewer(), help.getZone ("dontshow"));
        EXPECT_EQ (frame.getMode(), ViewportFrame::viewport);
        // The fallback is true, so a missing key fails here; only a stored false passes.
        EXPECT_FALSE (AppSettings::getBool (ViewportFrame::showAgainKey, true));

        // With false stored, the automatic choice stays on the viewport.
        frame.setHelpModeAuto();
        EXPECT_EQ (frame.getMode(), ViewportFrame::viewport);
        frame.setMode (ViewportFrame::nothing);
        content().perform (toggle);                 // from nothing the command shows nothing
        EXPECT_EQ (frame.getMode(), ViewportFrame::nothing);
    }

    TEST_F (MainWindowTest, GuideFallsBackToEnglishAndNeverShowsInPluginMode)
    {
        AppSettings::set (LanguageMgr::settingKey, "fr");
        LanguageMgr::getInstance()->loadConfig();
        open();
        EXPECT_EQ (gui().getViewportFrame().getHelpSurface().getPageLanguage(), "EN");
        // The French window goes before the language is set back, so the next one opens in
        // English.
        window = nullptr;
        AppSettings::set (LanguageMgr::settingKey, "en");
        LanguageMgr::getInstance()->loadConfig();

        AppFlags::pluginMode = true;
        open();
        auto& frame = gui().getViewportFrame();
        EXPECT_EQ (frame.getMode(), ViewportFrame::viewport);
        // Even an explicit request for the guide ends in the viewport in this mode.
        frame.setMode (ViewportFrame::guide);
        EXPECT_EQ (frame.getMode(), ViewportFrame::viewport);
    }

    TEST_F (MainWindowTest, QuickStartPage)
    {
        open();
        auto& frame = gui().getViewportFrame();
        ASSERT_EQ (frame.getMode(), ViewportFrame::guide);
        juce::Image image (juce::Image::ARGB, frame.getWidth(), frame.getHeight(), true);
        juce::Graphics g (image);
        frame.paintEntireComponent (g, true);
        expectMatchesGolden (XImage (image), "mainwindow", "quick-start-page");
    }
}

namespace quill::test
{
    TEST_F (MainWindowTest, AnOpenedPictureTakesThePlaceOfTheGuideWhichComesBackWhenTheLastObjectGoes)
    {
        struct Case { bool showAgain; int afterRemoval; };
        for (const auto& c : { Case { true, ViewportFrame::guide }, Case { false, ViewportFrame::viewport } })
        {
            SCOPED_TRACE (c.showAgain);
            window = nullptr;
            // Both cases must start with the guide up, so true is stored before opening; the
            // case's own value is written only once the picture is in, and so can only affect the
            // removal.
            AppSettings::set (ViewportFrame::showAgainKey, true);
            open();
            auto& frame = gui().getViewportFrame();
            ASSERT_EQ (frame.getMode(), ViewportFrame::guide);

            auto* object = content().openImage (writePhotoFile ("guide-photo.png", 451, 300).getFullPathName());
            ASSERT_NE (object, nullptr);
            EXPECT_EQ (frame.getMode(), ViewportFrame::viewport) << "the picture, not the guide over it";

            AppSettings::set (ViewportFrame::showAgainKey, c.showAgain);
            auto* variation = content().getProject()->getCurrentVariation();
            ASSERT_EQ (0, variation->removeObject (object));
            EXPECT_EQ (frame.getMode(), c.afterRemoval);
        }
    }
}
