// The login dialog, the stock settings dialog and the first-start notice painted over the real main
// window, texts in the pinned typeface (the only tests of this program, so that nothing drawn
// before them differs); and the walk from "Fotolia Stock..." through search, detail and purchase
// into the project and out again by Undo, against the fake service.
#include "tests/app/mainwindow/MainWindowFixture.h"
#include "stock/FotoliaSettings.h"
#include "stock/FotoliaStock.h"
#include "stock/ui/FotoliaLoginScreen.h"
#include "stock/ui/FotoliaSettingsDialog.h"
#include "stock/ui/FotoliaBubble.h"
#include "stock/ui/FotoliaBuyDialog.h"
#include "stock/ui/FotoliaSimpleSelectDialog.h"
#include "stock/StockServices.h"
#include "app/mainwindow/CommandIds.h"
#include "app/mainwindow/StandardGUI.h"
#include "document/ObjectFactories.h"
#include "filters/BuiltInFilters.h"
#include "graph/RenderManager.h"
#include "document/Project.h"
#include "document/Variation.h"
#include "document/undo/ProjectLevelUndo.h"
#include "ui/viewports/Viewport2D.h"
#include "ui/viewports/DecoratedViewportFrame.h"
#include "tests/kit/TestSupport.h"
#include "tests/stock/StockTestSupport.h"
#include "tests/kit/GoldenImages.h"
#include "tests/kit/ScriptedDialogService.h"
#include "tests/kit/SharedDisplay.h"
#include "tests/stock/ui/StockDialogSupport.h"

namespace quill::test
{
    using namespace fotolia;

    //==============================================================================
    namespace
    {
        // Gives each test fresh stock settings and a fresh stock service object, with fixed folder
        // values, so that nothing left by an earlier test shows up in a picture.
        struct StockScreenshotTest : MainWindowTest
        {
            StockScreenshotTest()
            {
                FotoliaSettings::resetForTesting();
                FotoliaStock::resetForTesting();
                // A fixed folder that exists, so that the picture is the same on every machine.
                AppSettings::set (FotoliaSettings::downloadFolderKey, "/tmp");
                // Three folders in one string, separated by "|". They are set before load() below,
                // which is what brings them into the settings object.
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
            // Handles the component itself and then its children, so editors are found at any
            // depth, including when the component passed in is an editor.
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
            // The answer is only built here and runs later, while the dialog is open. `main` and
            // `shot` are held by reference and must live until then; `prepare` is copied because
            // the parameter is gone by that time.
            return showing (dialogs, [&main, &shot, prepare] (juce::Component& content)
            {
                auto* window = content.findParentComponentOfClass<juce::DialogWindow>();
                hideCarets (content);
                // When there is no window or it cannot be activated, `shot` stays invalid and the
                // caller's isValid() check fails, instead of a wrong picture being compared.
                const bool active = window != nullptr && prepareForSnapshot (*window);
                auto& cancel = prepare (content);   // after activation: focus takes hold only then
                if (active)
                    shot = paintWindowOver (main, *window);
                // Clicked whether or not a picture was taken, since otherwise the dialog would
                // stay open and the test would never return.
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
        // Queued before showLoginDialog, because that call returns only after the dialog has
        // closed.
        dialogs.addAnswer (snapshotThenCancel (dialogs, main, shot, [] (juce::Component& content) -> juce::Button&
        {
            // As the user sees it: the login field has the focus (the first paint gives it).
            auto& screen = dynamic_cast<FotoliaLoginScreen&> (content);
            screen.loginEditor.grabKeyboardFocus();
            return screen.cancelButton;
        }));
        juce::String login ("ann.lee"), password ("secret");
        bool remember = true;
        // False is the result of the Cancel click. The picture was taken while the dialog was open
        // and is compared only afterwards.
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
            // A cast to a reference throws when the content is another kind of dialog, so a wrong
            // dialog cannot pass unnoticed.
            return dynamic_cast<FotoliaSettingsDialog&> (content).cancelButton;
        }));
        EXPECT_FALSE (runFotoliaSettingsDialog (&main));
        EXPECT_EQ (dialogs.getCalls()[0].title, "Quillmont - Fotolia Settings");
        ASSERT_TRUE (shot.isValid());
        expectMatchesGolden (XImage (shot), "stockui", "settings-dialog");
    }

    //==============================================================================
    namespace
    {
        /** Where a walk's pictures go for looking at them: $QUILL_SCREENSHOT_DIR, else the temp folder. */
        void keepScreenshot (const juce::Image& image, const juce::String& name)
        {
            const auto dir = juce::SystemStats::getEnvironmentVariable ("QUILL_SCREENSHOT_DIR", {});
            const auto folder = dir.isNotEmpty() ? juce::File (dir) : juce::File::getSpecialLocation (juce::File::tempDirectory);
            folder.createDirectory();
            const auto file = folder.getChildFile ("stockui-" + name + ".png");
            // A JUCE file stream appends to a file that exists, so without this a second run would
            // write its picture behind the old one.
            file.deleteFile();
            juce::FileOutputStream out (file);
            juce::PNGImageFormat().writeImageToStream (image, out);
        }

        /** The main window and a dialog over it, on a canvas that holds both. */
        juce::Image paintTogether (juce::Component& main, juce::Component& window)
        {
            // The union lets the dialog stick out of the main window. With the main window at
            // (100, 50), 1000 x 700, and a dialog at (50, 200), 1000 x 600, the canvas is 1050 x
            // 750; the main window is drawn at (50, 0) and the dialog at (0, 150).
            const auto area = main.getScreenBounds().getUnion (window.getScreenBounds());
            juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
            juce::Graphics g (image);
            g.fillAll (juce::Colours::white);
            g.drawImageAt (paintOverWhite (main), main.getScreenX() - area.getX(), main.getScreenY() - area.getY());
            // Drawn second, so that the dialog covers the main window.
            g.drawImageAt (paintOverWhite (window), window.getScreenX() - area.getX(), window.getScreenY() - area.getY());
            return image;
        }

        // Runs the message loop in slices of 20 ms until `done` holds, at most 500 slices with the
        // default limit. `done` is asked once more at the end, so a condition met during the last
        // slice still counts. It is called repeatedly, even after it has held, and should have no
        // side effects.
        bool pumpUntil (std::function<bool()> done, int ms = 10000)
        {
            for (int waited = 0; waited < ms && ! done(); waited += 20)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
            return done();
        }

        // triggerClick only posts the click. The message loop has to run before the button's
        // handler does, or the caller's next line would still see the old state.
        void click (juce::Button& button)
        {
            button.triggerClick();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
        }
    }

    TEST_F (StockScreenshotTest, TheFirstStartNoticeOverTheMainWindow)
    {
        auto& main = open();
        ASSERT_TRUE (activateWindow (main));
        // The toolbar has no stock button: the picture shows the notice at an anchor of the test's own.
        EXPECT_EQ (content().getToolbarController().findItem (CommandIds::stock), nullptr);
        // Without an anchor no notice appears, and the attempt does not use up the single showing:
        // the call with an anchor below still gets one.
        EXPECT_EQ (FotoliaBubble::showBubbleIfNeeded (&content(), nullptr), nullptr);
        juce::Component anchor;
        anchor.setBounds (300, 30, 32, 32);
        content().addAndMakeVisible (anchor);
        // A safe pointer turns null if the notice is deleted elsewhere, which keeps the delete at
        // the end of the test valid either way.
        juce::Component::SafePointer<FotoliaBubble> bubble (FotoliaBubble::showBubbleIfNeeded (&content(), &anchor));
        ASSERT_NE (bubble, nullptr);
        // The anchor covers x 300 to 332 and y 30 to 62, so the middle of its lower edge is (316,
        // 62). The notice lies so that its own point (256, 22) falls there, which puts its corner
        // at (60, 40).
        EXPECT_EQ (bubble->getPosition(), juce::Point<int> (316 - 256, 62 - 22));
        ASSERT_TRUE (prepareForSnapshot (main));
        const auto shot = paintOverWhite (main);
        keepScreenshot (shot, "bubble");
        expectMatchesGolden (XImage (shot), "stockui", "first-start-notice");
        EXPECT_EQ (FotoliaBubble::showBubbleIfNeeded (&content(), &anchor), nullptr) << "once";
        // Removed while the anchor and the main window still exist, since the anchor is a local of
        // this test.
        delete bubble.getComponent();
    }

    // One pass through the whole purchase. The dialogs' answers are queued first, a single
    // perform() runs them all, and the checks on project, file, credits and undo follow once it
    // has returned.
    TEST_F (StockScreenshotTest, FromTheFileMenuThroughSearchDetailAndPurchaseIntoTheProjectAndOutByUndo)
    {
        registerObjectFactories();
        installBuiltInFilters();
        if (auto* undo = ProjectLevelUndo::getInstance())
            undo->clearHistory();
        // The process id keeps test programs running at the same time out of each other's folder.
        // Ids are reused, so leftovers are deleted before the folder is filled.
        const auto scratch = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .getChildFile ("quill-stockwalk-" + juce::String ((int) getpid()));
        scratch.deleteRecursively();
        const auto served = scratch.getChildFile ("served");
        served.createDirectory();
        // The service's pictures: an orange photograph as comp and as the bought file.
        {
            // The inner block closes the last stream, and so completes bought.jpg, before the
            // service starts to serve the folder.
            juce::Image photo (juce::Image::RGB, 320, 240, true);
            juce::Graphics g (photo);
            g.setGradientFill (juce::ColourGradient (juce::Colours::orange, 0, 0, juce::Colours::darkred, 320, 240, false));
            g.fillAll();
            g.setColour (juce::Colours::white);
            g.fillEllipse (110, 70, 100, 100);
            for (auto* name : { "comp.png", "thumb.png" })
            {
                juce::FileOutputStream out (served.getChildFile (name));
                juce::PNGImageFormat().writeImageToStream (photo, out);
            }
            juce::FileOutputStream out (served.getChildFile ("bought.jpg"));
            juce::JPEGImageFormat().writeImageToStream (photo, out);
        }
        FakeFotoliaService service (served);
        ASSERT_TRUE (service.isRunning());
        service.useFor();
        // The fixture's constructor has already loaded settings with its fixed folder. They are
        // reset and loaded again so that the purchase is saved under the scratch folder.
        FotoliaSettings::resetForTesting();
        AppSettings::set (FotoliaSettings::downloadFolderKey, scratch.getChildFile ("downloads").getFullPathName());
        FotoliaSettings::getInstance()->load();
        // An index left by an earlier run would carry its entries into this one. It is deleted
        // again at the end.
        platform::getUserDataFolder().getChildFile ("fotolia.idx").deleteFile();
        const StockServices stockServices;

        auto& main = open();
        ASSERT_TRUE (activateWindow (main));
        // The renders run, as in the program.
        RenderManager::getInstance()->startThread();
        // Stops the render thread however the test ends, also when a failed ASSERT returns early.
        // Being declared after the fake service, it is destroyed first, so rendering stops while
        // the service still exists.
        struct StopRenders { ~StopRenders() { RenderManager::getInstance()->stopThread (2000); } } stopRenders;
        auto* stock = FotoliaStock::getInstance();
        // The session and the user's data are set directly, so the walk begins logged in and no
        // login dialog needs an answer. The 20 credits are the starting point for the balance
        // checked after the purchase.
        stock->setSessionId ("S-ann");
        stock->getUserData().id = 77;
        stock->getUserData().firstname = "Ann";
        stock->getUserData().lastname = "Lee";
        stock->getUserData().nb_credits = 20;
        stock->getUserData().credit_value = 0.8;
        stock->getUserData().currency_name = "EUR";

        // Active on the compositing tab only, never in plug-in mode; in the File menu.
        auto menuItem = [this]
        {
            const auto menu = gui().getMenuForIndex (0, "File");
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                if (it.getItem().itemID == CommandIds::stock)
                    return juce::String (it.getItem().text) + (it.getItem().isEnabled ? "" : " (greyed)");
            return juce::String ("<none>");
        };
        main.getCommandManager().commandStatusChanged();
        EXPECT_EQ (menuItem(), "Fotolia Stock...");
        EXPECT_TRUE (isCommandActive (CommandIds::stock));
        content().setCurrentEditorTab (EditorTab::styleEditor);
        EXPECT_FALSE (isCommandActive (CommandIds::stock));
        content().setCurrentEditorTab (EditorTab::compositing);
        // The flag is shared by the whole program and must be put back before the walk goes on.
        // The check between is an EXPECT, which does not return, so a failure there still reaches
        // the reset.
        AppFlags::pluginMode = true;
        EXPECT_FALSE (isCommandActive (CommandIds::stock));
        AppFlags::pluginMode = false;

        const int objectsBefore = content().getProject()->getCurrentVariation()->getNumObjects();
        ScriptedDialogService dialogs;
        ScopedDialogService installed { dialogs };
        juce::Image browserShot, buyShot;
        juce::String detailTitle;
        // The three answers are queued in the order in which the dialogs open: browser, purchase,
        // message. The callbacks hold this test's locals by reference, which is sound because they
        // run inside the perform() call below.
        dialogs.addAnswer (showing (dialogs, [&] (juce::Component& content)
        {
            auto& browser = dynamic_cast<FotoliaSimpleSelectDialog&> (content);
            auto* window = content.findParentComponentOfClass<juce::DialogWindow>();
            // This returns from the callback only, not from the test. The picture then stays
            // invalid, and the check after perform() ends the test.
            ASSERT_NE (window, nullptr);
            EXPECT_EQ (window->getName(), "Quillmont - Fotolia Stock Image Browser");
            EXPECT_EQ (content.getWidth(), 1000);
            if (auto* limits = dynamic_cast<juce::ResizableWindow*> (window)->getConstrainer())
            {
                EXPECT_EQ (limits->getMinimumWidth(), 785);
                EXPECT_EQ (limits->getMinimumHeight(), 600);
            }
            // The second argument suppresses the change notification, so the search is started by
            // the button alone.
            browser.getKeywordEditor().setText ("red bicycle", false);
            click (browser.getSearchButton());
            auto& viewer = browser.getDetailViewer();
            auto& grid = browser.getGraphicSelector()->getGrid();
            // Three things arrive separately: the detail view, its preview picture and the end of
            // the grid's loading. A picture taken before all three would differ from run to run.
            EXPECT_TRUE (pumpUntil ([&] { return viewer.isVisible() && viewer.getPreview().getImage() != nullptr
                                                 && ! grid.isLoading(); }));
            // The result is ignored on purpose: late property rows affect only the look of the
            // screenshot, not the purchase.
            pumpUntil ([&] { return viewer.getPropertyViewer().getNumRows() > 3; }, 3000);
            // The thumbnails come on the selector's loader threads.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1500);
            // Kept now because the dialog is gone when the project is checked. Without an item the
            // title is empty and the later comparison with "Red bicycle" fails.
            detailTitle = viewer.getCurrentItem() != nullptr ? viewer.getCurrentItem()->getTitle() : juce::String();
            hideCarets (content);
            if (prepareForSnapshot (*window))
                browserShot = paintTogether (main, *window);
            click (viewer.getBuyButton());
        }));
        dialogs.addAnswer (showing (dialogs, [&] (juce::Component& content)
        {
            auto& buy = dynamic_cast<FotoliaBuyDialog&> (content);
            auto* window = content.findParentComponentOfClass<juce::DialogWindow>();
            ASSERT_NE (window, nullptr);
            auto& rows = buy.getLicenceViewer().getPropertyViewer();
            // The third licence row: "M".
            int seen = 0;
            // Spacer rows stop the condition before `seen` is raised, so only real rows count.
            // With a spacer at row 0, rows 1, 2 and 3 see the values 0, 1 and 2, and the button in
            // row 3 is clicked. Later rows see 3 or more and are left alone.
            for (int r = 0; r < rows.getNumRows(); ++r)
                if (! rows.isSpacerRow (r) && seen++ == 2)
                    click (dynamic_cast<juce::Button&> (*rows.getRowComponents (r).getLast()));
            hideCarets (content);
            if (prepareForSnapshot (*window))
                buyShot = paintTogether (main, *window);
            click (buy.getBuyButton());
        }));
        dialogs.addAnswer (0);      // the purchase message: "Add to project as new image"

        juce::ApplicationCommandTarget::InvocationInfo invocation (CommandIds::stock);
        // All the dialogs above open and close within this call, so the values they recorded are
        // complete when it returns.
        ASSERT_TRUE (content().perform (invocation));

        ASSERT_TRUE (browserShot.isValid());
        keepScreenshot (browserShot, "browser");
        ASSERT_TRUE (buyShot.isValid());
        keepScreenshot (buyShot, "buy-dialog");

        auto& variation = *content().getProject()->getCurrentVariation();
        ASSERT_EQ (variation.getNumObjects(), objectsBefore + 1);
        // The bought image is expected as the last object, named after the title seen in the
        // detail view.
        EXPECT_EQ (variation.getObject (variation.getNumObjects() - 1)->getName(), detailTitle);
        EXPECT_EQ (detailTitle, "Red bicycle");
        EXPECT_EQ (ProjectLevelUndo::getInstance()->getUndoDescription(), "Add Fotolia Media Content");
        EXPECT_TRUE (stock->getDownloadFolder().isNotEmpty());
        // The "M" in the name shows that the licence clicked in the purchase dialog is the one
        // that was downloaded.
        EXPECT_TRUE (juce::File (stock->getDownloadFolder()).getChildFile ("Fotolia_1000_M.jpg").existsAsFile());
        // 20 credits less the 5 charged for this licence.
        EXPECT_EQ (stock->getUserData().nb_credits, 15.0);

        auto* viewport = content().getViewport2D();
        ASSERT_NE (viewport, nullptr);
        // A size of (0, 0) means that no rendering has reached the viewport yet.
        EXPECT_TRUE (pumpUntil ([&] { return viewport->getPreviewImageSize() != juce::Point<int>(); }));
        // The quick-start guide closed, as the user does, to see the viewport.
        gui().getViewportFrame().setMode (ViewportFrame::viewport);
        // Side by side, as the user compares them: the photograph and the project's rendering.
        auto& frame = *content().getViewportFrame();
        frame.setCompareMode (2);
        content().refreshPreview();
        auto* before = frame.getBeforeViewport();
        ASSERT_NE (before, nullptr);
        // 320 x 240 is the size of the photograph drawn at the start, so this waits for the bought
        // picture itself.
        EXPECT_TRUE (pumpUntil ([before] { return before->getPreviewImageSize() == juce::Point<int> (320, 240); }));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
        ASSERT_TRUE (prepareForSnapshot (main));
        // The walk's pictures are only stored for viewing and not compared with golden images,
        // unlike those of the dialog tests.
        keepScreenshot (snapshotActiveWindow (main), "window-after");

        // One undo must take the whole purchase out of the project, bringing the object count back
        // to where it started.
        juce::ApplicationCommandTarget::InvocationInfo undo (CommandIds::undo);
        ASSERT_TRUE (content().perform (undo));
        frame.setCompareMode (3);
        EXPECT_EQ (content().getProject()->getCurrentVariation()->getNumObjects(), objectsBefore);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (500);
        keepScreenshot (snapshotActiveWindow (main), "window-undone");

        // Settings outlive this test's objects, so the service's address and key are removed
        // before the fake service goes away.
        AppSettings::remove (FotoliaStock::endpointKey);
        AppSettings::remove (FotoliaStock::apiKeyKey);
        platform::getUserDataFolder().getChildFile ("fotolia.idx").deleteFile();
        scratch.deleteRecursively();
    }
}
