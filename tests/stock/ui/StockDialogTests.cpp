// The login screen and the stock settings dialog: their fields and buttons, the folder check and
// "Index" (their pictures are in tests/app/mainwindow/stock).
#include "tests/stock/StockTestSupport.h"
#include "platform/ChildProcess.h"
#include "tests/stock/ui/StockDialogSupport.h"
#include "stock/FotoliaLocalIndex.h"
#include "stock/FotoliaLocalIndexBuilder.h"
#include "stock/StockFiles.h"
#include "stock/SearchResultItem.h"
#include "stock/ui/FotoliaLoginScreen.h"
#include "stock/ui/FotoliaSettingsDialog.h"
#include "stock/ui/StockWaitDialogs.h"
#include "stock/StockWaitDialog.h"
#include "shell/dialogs/WaitDialog.h"
#include "platform/CredentialStore.h"
#include "platform/UrlLauncher.h"
#include "tests/kit/ScriptedDialogService.h"

namespace quill::test
{
    using namespace fotolia;

    namespace
    {
        /** Immutable (for any user) while it lives, where the file system has the attribute. */
        struct ScopedImmutable
        {
            // The flag is set in the body, after both members are initialised, so `ok` says
            // whether this object really changed the file. The path is a full one and is kept by
            // value, since the destructor needs it again.
            explicit ScopedImmutable (const juce::File& f) : file (f)  { ok = run ("+i"); }
            // The flag is taken off only if the constructor put it on. An immutable file can't be
            // deleted or changed, so this has to run before anything tries to clean it up.
            ~ScopedImmutable()                                          { if (ok) run ("-i"); }
            // True when `chattr` starts, ends within 10 seconds and returns 0, tested in that
            // order. A system without the command or a user without the right to set the flag
            // gives false, and the tests then skip their locked part.
            bool run (const char* flag)
            {
                quill::platform::ChildProcess p;
                return p.start (juce::StringArray { "chattr", flag, file.getFullPathName() }, 0)
                    && p.waitForProcessToFinish (10000) && p.getExitCode() == 0;
            }
            juce::File file;
            bool ok = false;
        };

        using StockDialogTest = StockTest;
    }

    //==============================================================================
    TEST_F (StockDialogTest, TheDownloadFolderCheckRefusesWithItsMessages)
    {
        ScriptedDialogService dialogs;
        ScopedDialogService installed { dialogs };
        const auto ok = folder.getChildFile ("ok");
        ok.createDirectory();
        // A user's "dummy.txt" stays as it is, and the probe leaves nothing behind.
        ok.getChildFile ("dummy.txt").replaceWithText ("mine");

        // A null `message` means that no box may appear. `starting` is the folder the dialog
        // opened with; a folder equal to it counts as unchanged.
        struct Case { juce::String folder, starting; bool accepted; const char* message; };
        // The rows fix the order of the checks. An empty folder is refused although it equals its
        // starting value, so emptiness comes before the "unchanged" shortcut. "gone" was never
        // created, yet it passes because it is unchanged, while "missing" differs from
        // "/elsewhere" and must exist. The last row repeats the one before it, so a folder that
        // was already probed is checked again.
        const Case cases[] = {
            { "", "", false, "A Fotolia download folder is required." },
            { folder.getChildFile ("gone").getFullPathName(), folder.getChildFile ("gone").getFullPathName(), true, nullptr },
            { folder.getChildFile ("missing").getFullPathName(), "/elsewhere", false, "Fotolia download folder does not exist." },
            { ok.getFullPathName(), "/elsewhere", true, nullptr },
            { ok.getFullPathName(), "/elsewhere", true, nullptr },
        };
        for (const auto& c : cases)
        {
            // Without this the boxes of the earlier rows would still be in the list compared
            // below.
            dialogs.clear();
            EXPECT_EQ (FotoliaSettings::validateDownloadFolder (c.folder, c.starting, nullptr), c.accepted) << c.folder;
            // The whole list is compared, so a second box fails the test as much as a wrong text
            // does.
            EXPECT_EQ (messages (dialogs), c.message != nullptr ? juce::StringArray (juce::String ("Quillmont - Fotolia Settings: ") + c.message)
                                                                : juce::StringArray()) << c.folder;
        }
        EXPECT_EQ (ok.getChildFile ("dummy.txt").loadFileAsString(), "mine");
        // The two counts differ in hidden files alone. "dummy.txt" makes 1 in both; a hidden probe
        // file left behind would show up in the second count as 2.
        EXPECT_EQ (ok.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles), 1);
        EXPECT_EQ (ok.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

        // An immutable folder takes no new files, even from root, whom plain permission bits would
        // not stop. It is locked after the cases above because they need `ok` writable.
        ScopedImmutable locked (ok);
        if (! locked.ok)
            GTEST_SKIP() << "no immutable attribute here";
        dialogs.clear();
        // The folder exists and differs from the starting one, so the check gets as far as the
        // write probe, which fails here. With the same folder as both arguments the probe is not
        // reached, and the locked folder passes.
        EXPECT_FALSE (FotoliaSettings::validateDownloadFolder (ok.getFullPathName(), "/elsewhere", nullptr));
        EXPECT_EQ (messages (dialogs), juce::StringArray ("Quillmont - Fotolia Settings: Fotolia download folder is not writable."));
        // Unchanged, it is accepted untested.
        EXPECT_TRUE (FotoliaSettings::validateDownloadFolder (ok.getFullPathName(), ok.getFullPathName(), nullptr));
    }

    TEST_F (StockDialogTest, TheLoginScreenHasItsFieldsAndOpensTheSignUpPageThroughThePlatform)
    {
        juce::StringArray opened;
        // Addresses are collected in `opened` and reported as opened, so no browser starts.
        // `opened` is declared first because the lambda holds a reference to it.
        platform::InstalledWebPageOpener::Scoped opener { std::function<bool (const juce::String&)> ([&] (const juce::String& a) { opened.add (a); return true; }) };
        {
            FotoliaLoginScreen screen;
            EXPECT_EQ (screen.getWidth(), 600);
            EXPECT_EQ (screen.getHeight(), 360);
            EXPECT_EQ (screen.passwordEditor.getPasswordCharacter(), (juce::juce_wchar) '*');
            EXPECT_EQ (screen.folderEditor.getText(), folder.getChildFile ("downloads").getFullPathName());
            // Both buttons end at the same right edge, 5 pixels inside the width of 600: 495 + 100
            // = 595 here and 520 + 75 = 595 for the browse button.
            EXPECT_EQ (screen.cancelButton.getBounds(), juce::Rectangle<int> (495, 235, 100, 21));
            EXPECT_EQ (screen.browseButton.getBounds(), juce::Rectangle<int> (520, 199, 75, 21));
            EXPECT_TRUE (screen.rememberToggle.getClickingTogglesState());
            // No address set: the button cannot be pressed.
            EXPECT_FALSE (screen.signUpButton.isEnabled());
        }
        // The address is set while no screen exists, and a new screen is then built. The test
        // therefore doesn't ask an open screen to notice the change.
        AppSettings::set (FotoliaLoginScreen::signUpAddressKey, "https://example.com/join?partner=1");
        FotoliaLoginScreen screen;
        ASSERT_TRUE (screen.signUpButton.isEnabled());
        // `triggerClick` only posts a message, so the dispatch loop has to run before `opened` can
        // hold anything.
        screen.signUpButton.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        // The query part must arrive unaltered along with the rest of the address.
        EXPECT_EQ (opened, juce::StringArray ("https://example.com/join?partner=1"));
        // Settings outlive this test, and the first half of it expects the key to be unset.
        AppSettings::remove (FotoliaLoginScreen::signUpAddressKey);

        // The opener takes web addresses only.
        EXPECT_FALSE (platform::openWebPage ("file:///etc/passwd"));
        EXPECT_FALSE (platform::openWebPage ("-x https://example.com"));
        EXPECT_EQ (opened.size(), 1);
    }

    TEST_F (StockDialogTest, EscapeLeavesTheValuesAndOkChecksTheFolderFirst)
    {
        ScriptedDialogService dialogs;
        ScopedDialogService installed { dialogs };
        juce::String login ("ann"), password ("pw");
        bool remember = true;

        // The answer is queued before the dialog is shown because `showLoginDialog` returns only
        // after the dialog has ended. `showing` posts the lambda as a message, so it runs inside
        // that call.
        dialogs.addAnswer (showing (dialogs, [] (juce::Component& content)
        {
            auto& screen = dynamic_cast<FotoliaLoginScreen&> (content);
            // The field is edited first; otherwise "ann" would come back unchanged whether or not
            // Escape discards the input.
            screen.loginEditor.setText ("bob");
            // Held as a plain `Component`, where `keyPressed` is public and virtual, so the call
            // still ends in the window's own handling of the key.
            juce::Component* window = screen.findParentComponentOfClass<juce::DialogWindow>();
            window->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        }));
        EXPECT_FALSE (showLoginDialog (login, password, remember));
        EXPECT_EQ (login, "ann");
        EXPECT_EQ (password, "pw");
        EXPECT_TRUE (remember);
        EXPECT_EQ (dialogs.getCalls()[0].title, "Quillmont - Fotolia Stock Login");

        // An empty folder keeps the screen open with the message; a good one is stored.
        const auto chosen = folder.getChildFile ("chosen");
        // The folder must exist, or the second OK below would be refused too.
        chosen.createDirectory();
        dialogs.clear();
        // Starts as false, so the test also fails if the inner callback never gets to look at the
        // screen.
        bool stayedOpen = false;
        // Capturing locals by reference works here because both callbacks run while
        // `showLoginDialog` is still on the stack.
        dialogs.addAnswer (showing (dialogs, [&] (juce::Component& content)
        {
            auto& screen = dynamic_cast<FotoliaLoginScreen&> (content);
            // Two spaces count as an empty folder: the message expected below is "is required",
            // not "does not exist".
            screen.folderEditor.setText ("  ");
            screen.okButton.triggerClick();
            juce::Component::SafePointer<FotoliaLoginScreen> safe (&screen);
            // Posted after the OK click, so it runs when that click and its message box have been
            // dealt with. The screen could be gone by then if OK had closed it, hence the safe
            // pointer.
            juce::MessageManager::callAsync ([&, safe]
            {
                if (safe == nullptr)
                    return;
                stayedOpen = safe->isShowing();
                safe->loginEditor.setText ("bob");
                safe->passwordEditor.setText ("secret");
                // `remember` went in as true, so one click turns it off. The click is queued ahead
                // of the one on OK and is therefore handled first.
                safe->rememberToggle.triggerClick();
                // The spaces around the path must be gone in the stored value, which is compared
                // with the bare path at the end.
                safe->folderEditor.setText (" " + chosen.getFullPathName() + " ");
                safe->okButton.triggerClick();
            });
        }));
        // Answers are used in the order they were added: the first goes to the login window, this
        // one to the message box that the refused folder brings up while the window is still open.
        dialogs.addAnswer (0);   // the message box
        EXPECT_TRUE (showLoginDialog (login, password, remember));
        EXPECT_TRUE (stayedOpen);
        EXPECT_EQ (messages (dialogs), juce::StringArray ("Quillmont - Fotolia Settings: A Fotolia download folder is required."));
        EXPECT_EQ (login, "bob");
        EXPECT_EQ (password, "secret");
        EXPECT_FALSE (remember);
        // The new folder has to be in the settings object and in the stored application settings
        // alike.
        EXPECT_EQ (FotoliaSettings::getInstance()->getDownloadFolder(), chosen.getFullPathName());
        EXPECT_EQ (AppSettings::getString (FotoliaSettings::downloadFolderKey), chosen.getFullPathName());
    }

    TEST_F (StockDialogTest, TheHubShowsTheLoginDialogWhenItIsInstalled)
    {
        ScriptedDialogService dialogs;
        ScopedDialogService installed { dialogs };
        platform::MemoryCredentialStore credentials;
        // Replaces the installed store for this test. It is declared after `credentials`, so it is
        // destroyed first and never refers to a dead store.
        platform::InstalledCredentialStore::Scoped store { credentials };
        ScopedStockLoginScreen screen;
        dialogs.addAnswer (0);   // closed
        EXPECT_FALSE (FotoliaStock::getInstance()->login (nullptr, false, true));
        // An assertion rather than an expectation, because the next line reads the first call.
        ASSERT_EQ (dialogs.getCalls().size(), 1u);
        EXPECT_EQ (dialogs.getCalls()[0].title, "Quillmont - Fotolia Stock Login");
        // Closing the dialog is remembered by the hub as a refusal, not just returned as false.
        EXPECT_TRUE (FotoliaStock::getInstance()->isLoginDeclined());
    }

    TEST_F (StockDialogTest, TheWaitDialogsAreTheShellsOnceInstalledAndCancelReachesTheWork)
    {
        // Has to come before `installed` is created, since it checks the answer given without a
        // dialog.
        EXPECT_EQ (showStockWaitDialog ("Busy", nullptr), nullptr) << "none installed: the wait cursor alone";

        ScopedStockWaitDialogs installed;
        int asked = 0;
        // The callback answers through its reference parameter. Setting `handled` to true tells
        // the dialog that the work took care of the cancel, which is why the window is expected to
        // stay visible at the end.
        auto wait = showStockWaitDialog ("Busy", nullptr, [&asked] (bool& handled) { ++asked; handled = true; });
        ASSERT_NE (wait, nullptr);
        WaitDialogWindow* window = nullptr;
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows() && window == nullptr; ++i)
            window = dynamic_cast<WaitDialogWindow*> (juce::TopLevelWindow::getTopLevelWindow (i));
        // A window that was not found gives a null view as well, so the one assertion below covers
        // both cases.
        auto* view = window != nullptr ? dynamic_cast<WaitDialogView*> (window->getContentComponent()) : nullptr;
        ASSERT_NE (view, nullptr);
        EXPECT_EQ (view->getLabel().getText(), "Busy");
        wait->setProgress (0.25);
        // 0.25 is exact in binary, so comparing for equality is fine here.
        EXPECT_EQ (view->getProgress(), 0.25);
        ASSERT_NE (view->getCancelButton(), nullptr);
        view->getCancelButton()->triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_EQ (asked, 1);
        EXPECT_TRUE (window->isVisible()) << "a handled cancel keeps the dialog up";
    }

    //==============================================================================
    TEST_F (StockDialogTest, CancelStoresNothingAndOkStoresTheListFirst)
    {
        const juce::String before = AppSettings::getString (FotoliaSettings::additionalFoldersKey);
        FotoliaSettings::getInstance()->setAdditionalFolders ({ "/a", "/b" });
        ScriptedDialogService dialogs;
        ScopedDialogService installed { dialogs };

        {
            FotoliaSettingsDialog dialog;
            EXPECT_EQ (dialog.getWidth(), 600);
            EXPECT_EQ (dialog.getHeight(), 500);
            EXPECT_EQ (dialog.folderGroup.getBounds(), juce::Rectangle<int> (5, 29, 590, 423));
            EXPECT_EQ (dialog.removeButton.getBounds(), juce::Rectangle<int> (34, 392, 21, 21));
            EXPECT_EQ (dialog.folderList.getItems(), juce::StringArray ({ "/a", "/b" }));
            // The file answer must be waiting before the add button is handled, which happens in
            // the dispatch loop below.
            dialogs.addFileAnswer (juce::File ("/c"));
            dialog.addButton.triggerClick();
            // The selection takes effect at once, while the two clicks wait in the queue. The loop
            // then handles them in order: add puts "/c" at the end, remove takes out the selected
            // "/a", and { "/b", "/c" } is left.
            dialog.folderList.selectRow (0);
            dialog.removeButton.triggerClick();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
            EXPECT_EQ (dialog.folderList.getItems(), juce::StringArray ({ "/b", "/c" }));
            EXPECT_EQ (dialogs.getCalls()[0].title, "Additional folders for indexing already downloaded Fotolia images");
            dialog.cancelButton.triggerClick();
        }
        // The dialog works on a list of its own: its { "/b", "/c" } did not reach the settings.
        // The stored form is a single string with the folders joined by "|".
        EXPECT_EQ (FotoliaSettings::getInstance()->getAdditionalFolders(), juce::StringArray ({ "/a", "/b" }));
        EXPECT_EQ (AppSettings::getString (FotoliaSettings::additionalFoldersKey), "/a|/b");

        // A refused folder keeps the dialog, but the list is stored by then.
        FotoliaSettingsDialog dialog;
        dialog.folderList.addItem ("/d");
        // The list change is valid and the folder is not, so one call shows which of the two is
        // stored before the check fails.
        dialog.folderEditor.setText (folder.getChildFile ("missing").getFullPathName());
        EXPECT_FALSE (dialog.applySettings());
        EXPECT_EQ (AppSettings::getString (FotoliaSettings::additionalFoldersKey), "/a|/b|/d");
        EXPECT_EQ (FotoliaSettings::getInstance()->getDownloadFolder(), dialog.getStartingFolder());
        // The dialogs were not cleared since the file chooser was used, but `messages` picks out
        // message boxes, so the chooser's call does not appear.
        EXPECT_EQ (messages (dialogs), juce::StringArray ("Quillmont - Fotolia Settings: Fotolia download folder does not exist."));
        juce::ignoreUnused (before);
    }

    TEST_F (StockDialogTest, IndexChecksTheFolderThenBuildsTheHubsIndex)
    {
        ScriptedDialogService dialogs;
        ScopedDialogService installed { dialogs };
        auto& index = FotoliaStock::getInstance()->getLocalIndex();
        const auto indexFile = index.getIndexFile().getFile();
        // Removed so that its absence after the refused "Index", checked below, means that nothing
        // was built.
        indexFile.deleteFile();

        const auto downloads = juce::File (FotoliaSettings::getInstance()->getDownloadFolder());
        juce::Image image (juce::Image::RGB, 8, 8, true);
        {
            // The stream lives in its own block so that the picture is written out and closed
            // before the index reads the folder. The name carries the media id 31 and the licence
            // "M", the same values as the item saved below.
            juce::FileOutputStream out (downloads.getChildFile ("Fotolia_31_M.jpg"));
            juce::JPEGImageFormat().writeImageToStream (image, out);
        }
        SearchResultItem::Ptr item (new SearchResultItem (31, 1));
        item->setTitle ("Blue boat");
        item->setLocalFolder (downloads.getFullPathName());
        ASSERT_TRUE (saveStockImageInfo (*item, true, "M", false, juce::Time::getCurrentTime()));

        FotoliaSettingsDialog dialog;
        dialog.folderEditor.setText ("");
        // Called directly instead of through `triggerClick`, so the work is done when the call
        // returns and no dispatch loop is needed.
        dialog.buttonClicked (&dialog.indexButton);
        EXPECT_EQ (messages (dialogs), juce::StringArray ("Quillmont - Fotolia Settings: A Fotolia download folder is required."));
        EXPECT_FALSE (indexFile.existsAsFile());

        dialogs.clear();
        dialog.folderEditor.setText (downloads.getFullPathName());
        dialog.buttonClicked (&dialog.indexButton);
        EXPECT_TRUE (messages (dialogs).isEmpty());
        juce::ReferenceCountedArray<SearchResultItem> items;
        FotoliaPagingInfo paging;
        std::atomic<bool> cancel { false };
        // The word "boat" occurs in the title "Blue boat" and not in the file name, so a hit shows
        // that the saved image information went into the index.
        index.search (cancel, "boat", 0, 10, items, paging);
        ASSERT_EQ (items.size(), 1);
        EXPECT_EQ (items[0]->getMediaId(), 31);

        // An index of an older format that cannot be deleted: the message, over the dialog.
        // The hub's index lies in the process's user data folder: gone again afterwards.
        struct Removal { juce::File f; ~Removal() { f.deleteFile(); } } removal { indexFile };
        // 200 times 10 characters give 2000 characters of plain text, which stand for an index in
        // another format.
        indexFile.replaceWithText (juce::String::repeatedString ("old index ", 200));
        // Declared after `removal` and so destroyed before it: the flag comes off first, and then
        // the file can be deleted.
        ScopedImmutable locked (indexFile);
        if (! locked.ok)
            GTEST_SKIP() << "no immutable attribute here";
        dialog.buttonClicked (&dialog.indexButton);
        EXPECT_EQ (messages (dialogs), juce::StringArray ("Quillmont: Your index file format is out of date. Please delete before executing the <Index> command."));
    }

}
