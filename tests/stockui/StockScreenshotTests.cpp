// The login dialog and the stock settings dialog painted over the real main window, texts in the
// pinned typeface (the only tests of this program, so that nothing drawn before them differs).
#include "tests/mainwindow/MainWindowFixture.h"
#include "stock/FotoliaSettings.h"
#include "stock/FotoliaStock.h"
#include "stock/ui/FotoliaLoginScreen.h"
#include "stock/ui/FotoliaSettingsDialog.h"
#include "tests/common/GoldenImages.h"
#include "tests/common/ScriptedDialogService.h"
#include "tests/common/SharedDisplay.h"
#include "tests/stock/StockDialogSupport.h"

namespace quill::test
{
    using namespace fotolia;

    //==============================================================================
    namespace
    {
        juce::Image paintStacked (juce::Component& main, juce::Component& window)
        {
            const auto origin = main.getScreenPosition();
            juce::Image image (juce::Image::ARGB, main.getWidth(), main.getHeight(), true);
            juce::Graphics g (image);
            g.drawImageAt (paintOverWhite (main), 0, 0);
            g.drawImageAt (paintOverWhite (window), window.getScreenX() - origin.x, window.getScreenY() - origin.y);
            return image;
        }

        struct StockScreenshotTest : MainWindowTest
        {
            StockScreenshotTest()
            {
                FotoliaSettings::resetForTesting();
                FotoliaStock::resetForTesting();
                // A fixed folder that exists, so that the picture is the same on every machine.
                AppSettings::set (FotoliaSettings::downloadFolderKey, "/tmp");
                AppSettings::set (FotoliaSettings::additionalFoldersKey, "/home/ann/Pictures/Stock 2019|/media/archive/Fotolia|/srv/shared/images");
                FotoliaSettings::getInstance()->load();
            }
            ~StockScreenshotTest() override
            {
                FotoliaSettings::resetForTesting();
                FotoliaStock::resetForTesting();
            }
        };

        /** Hides the text carets, which blink, for a picture that stays the same. */
        void hideCarets (juce::Component& c)
        {
            if (auto* editor = dynamic_cast<juce::TextEditor*> (&c))
                editor->setCaretVisible (false);
            for (auto* child : c.getChildren())
                hideCarets (*child);
        }

        /** Once the dialog shows and is active: `prepare` (given the content), the main window and the dialog
            painted together into `shot`, then the content's Cancel button. */
        ScriptedDialogService::Answer snapshotThenCancel (ScriptedDialogService& dialogs, juce::Component& main, juce::Image& shot,
                                                          std::function<juce::Button& (juce::Component&)> prepare)
        {
            return showing (dialogs, [&main, &shot, prepare] (juce::Component& content)
            {
                auto* window = content.findParentComponentOfClass<juce::DialogWindow>();
                hideCarets (content);
                const bool active = window != nullptr && prepareForSnapshot (*window);
                auto& cancel = prepare (content);   // after activation: focus takes hold only then
                if (active)
                    shot = paintStacked (main, *window);
                cancel.triggerClick();
            });
        }
    }

    TEST_F (StockScreenshotTest, TheLoginDialogOverTheMainWindow)
    {
        auto& main = open();
        ASSERT_TRUE (activateWindow (main));
        ScriptedDialogService dialogs;
        ScopedDialogService installed { dialogs };
        juce::Image shot;
        dialogs.addAnswer (snapshotThenCancel (dialogs, main, shot, [] (juce::Component& content) -> juce::Button&
        {
            // As the user sees it: the login field has the focus (the first paint gives it).
            auto& screen = dynamic_cast<FotoliaLoginScreen&> (content);
            screen.loginEditor.grabKeyboardFocus();
            return screen.cancelButton;
        }));
        juce::String login ("ann.lee"), password ("secret");
        bool remember = true;
        EXPECT_FALSE (showLoginDialog (login, password, remember));
        ASSERT_TRUE (shot.isValid());
        expectMatchesGolden (XImage (shot), "stockui", "login-dialog");
    }

    TEST_F (StockScreenshotTest, TheSettingsDialogOverTheMainWindow)
    {
        auto& main = open();
        ASSERT_TRUE (activateWindow (main));
        ScriptedDialogService dialogs;
        ScopedDialogService installed { dialogs };
        juce::Image shot;
        dialogs.addAnswer (snapshotThenCancel (dialogs, main, shot, [] (juce::Component& content) -> juce::Button&
        {
            return dynamic_cast<FotoliaSettingsDialog&> (content).cancelButton;
        }));
        EXPECT_FALSE (runFotoliaSettingsDialog (&main));
        EXPECT_EQ (dialogs.getCalls()[0].title, "Quillmont - Fotolia Settings");
        ASSERT_TRUE (shot.isValid());
        expectMatchesGolden (XImage (shot), "stockui", "settings-dialog");
    }
}
