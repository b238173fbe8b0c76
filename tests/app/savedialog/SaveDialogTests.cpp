/*
 * Drives the save dialog through its public calls, with renders held in a queue that the test
 * finishes by hand and message boxes answered from a script. The tests follow the dialog from its
 * list of file types through the option page, row layout, folder list and browser to the checks
 * made on saving or cancelling. A scripted answer is added before the press that asks for it, and
 * the recorded calls are cleared before a check that counts boxes. Settings and the persistence
 * singleton live outside the dialog, so a test that depends on remembered values stores or removes
 * them before it makes one.
 */
#include "tests/app/savedialog/SaveDialogTestSupport.h"
#include "app/savedialog/FormatPages.h"
#include "app/savedialog/JPegOptions.h"
#include "app/savedialog/PSDExportGUI.h"
#include "app/mainwindow/QuillContentComponent.h"
#include "tests/shell/services/FakeContentRoles.h"

using namespace quill;
using namespace quill::test;

namespace
{
    /** A dialog with the given type selected and the preview rendered and ready. */
    struct ReadyDialogTest : SaveDialogTest
    {
        // Leaves nothing for a save to refuse, so a box that appears later comes from the fault a
        // test adds. The name has no extension: with ".jpg" selected, "picture" stands for
        // picture.jpg in the test folder, the file the overwrite test puts there.
        SaveDialogEx& makeReady (const juce::String& extension)
        {
            auto& d = makeDialog();
            d.selectType (typeOf (types, extension));
            d.getInternals().setImage (nullptr, 0);
            // Save stays disabled while the render is pending, so the queued one is finished here
            // before the dialog is handed out.
            queue.finishNext();
            d.selectOrAddFolder (folder.getFullPathName(), true, false);
            d.getNameField().setText ("picture", false);
            return d;
        }
    };
}

TEST_F (SaveDialogTest, TheFilterTextGivesTheEightTypesInOrder)
{
    // A round trip: the type list is written as one filter text, parsed again and compared entry
    // by entry with the list it came from. The size is asserted first because the loop indexes up
    // to 7.
    const auto parsed = parseFileTypeFilterText (types.getFilterString (true));
    ASSERT_EQ (parsed.size(), 8);

    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (parsed[i].description, types[i].description);
        EXPECT_EQ (parsed[i].patterns, types[i].patterns);
    }

    // Entries without a description, and one with three patterns.
    const auto odd = parseFileTypeFilterText ("*.a;*.b|Three|*.x;*.y;*.z");
    // The text has three pieces between the bars but gives two entries. The first piece is already
    // a pattern list, so it becomes an entry with an empty description, and "Three" is then paired
    // with the patterns that follow it.
    ASSERT_EQ (odd.size(), 2);
    EXPECT_EQ (odd[0].description, "");
    EXPECT_EQ (odd[1].patterns, juce::StringArray ({ "*.x", "*.y", "*.z" }));
}

TEST_F (SaveDialogTest, TheInitialTypeIsTheLastOneOfTheRememberedExtension)
{
    // A null stored value means the key is removed, which is the first-use case and gives JPEG. A
    // remembered ".jpeg" selects nothing, although the JPEG description names that extension.
    struct Case { const char* stored; const char* expected; };
    for (auto c : { Case { nullptr, "JPEG files(.jpg, .jpeg)" }, Case { ".tif", "TIF files(.tif, .tiff)" },
                    Case { ".psd", "PSD files(*.psd)" }, Case { ".jpeg", "" } })
    {
        if (c.stored == nullptr)
            AppSettings::remove ("saveimage.lastextension");
        else
            AppSettings::set ("saveimage.lastextension", c.stored);

        // The dialog is made after the setting is written, because the check is about the type it
        // starts with.
        auto& d = makeDialog();
        EXPECT_EQ (d.getTypeList().getText(), c.expected) << (c.stored != nullptr ? c.stored : "unset");
    }
}

TEST_F (SaveDialogTest, EachTypeGetsThePageThatListsItsExtension)
{
    auto& d = makeDialog();

    // The four plain image types share page 0, which is only 5 pixels high. The project type is
    // the one case here without the output selector.
    struct Case { const char* extension; int page; bool selector; int height; };
    for (auto c : { Case { ".jpg", 1, true, 125 }, Case { ".png", 0, true, 5 }, Case { ".bmp", 0, true, 5 },
                    Case { ".tga", 0, true, 5 }, Case { ".gif", 0, true, 5 }, Case { ".tif", 2, true, 65 },
                    Case { ".psd", 3, true, 95 }, Case { ".prj", 4, false, 5 } })
    {
        // One dialog goes through all the types, so each step also checks that the page, selector
        // and browser filter of the previous type have been replaced.
        d.selectType (typeOf (types, c.extension));
        EXPECT_EQ (d.getCurrentPage(), &d.getPage (c.page)) << c.extension;
        EXPECT_EQ (d.getOutputSelector().isVisible(), c.selector) << c.extension;
        EXPECT_EQ (d.getCurrentPage()->getPreferredHeight(), c.height) << c.extension;
        // The browser filter holds just the extension asked for: for ".jpg" it does not list
        // ".jpeg" as well.
        EXPECT_EQ (d.getInternals().getBrowserFilter().getExtensions(), juce::StringArray (c.extension));
    }
}

TEST_F (SaveDialogTest, RowsAdvanceOnlyOverVisibleOnes)
{
    // In each case the content height is the page's y plus the page height plus 30 for the button
    // row: 130 + 125 + 30 = 285 for JPEG. The project type starts 35 higher because its selector
    // row is hidden, the open browser adds 255, and each of the flags 2 and 4 adds a row of 55, so
    // TIF with both starts at 130 + 110 = 240.
    struct Case { int flags; const char* extension; bool expanded; int pageY; int contentHeight; };
    for (auto c : { Case { 1, ".jpg", false, 130, 285 },
                    Case { 1, ".prj", false, 95, 130 },
                    Case { 1, ".jpg", true, 385, 540 },
                    Case { 1 | 4, ".jpg", false, 185, 340 },
                    Case { 1 | 2 | 4, ".tif", false, 240, 335 } })
    {
        auto& d = makeDialog (c.flags);
        d.selectType (typeOf (types, c.extension));
        if (c.expanded)
            d.getExpander().setState (ExpanderButton::expanded, true);

        // The page sits inside a holder that is moved as the rows change, so the holder's y is the
        // one to compare.
        EXPECT_EQ (d.getCurrentPage()->getParentComponent()->getY(), c.pageY) << c.flags << c.extension;
        EXPECT_EQ (d.getContentHeight(), c.contentHeight) << c.flags << c.extension;
        EXPECT_EQ (d.getWidth(), 600);
        EXPECT_EQ (d.getHeight(), c.contentHeight);
        // The buttons are measured from the bottom edge: 20 high at height minus 25 leaves a
        // margin of 5. Cancel ends at 515 + 80 = 595, the same margin from the right edge of the
        // 600 wide dialog.
        EXPECT_EQ (d.getSaveButton().getBounds(), juce::Rectangle<int> (430, c.contentHeight - 25, 80, 20));
        EXPECT_EQ (d.getCancelButton().getBounds(), juce::Rectangle<int> (515, c.contentHeight - 25, 80, 20));
    }

    // The rendering row comes and goes with a render.
    auto& d = makeDialog();
    // The height is compared with the one before the render, so this part checks only the 26
    // pixels of the progress row and that they are given back when the render ends.
    const int before = d.getContentHeight();
    d.getInternals().setImage (nullptr, 0);
    EXPECT_TRUE (d.getProgressBar().isVisible());
    EXPECT_EQ (d.getContentHeight(), before + 26);
    EXPECT_FALSE (d.getSaveButton().isEnabled());
    queue.finishNext();
    EXPECT_EQ (d.getContentHeight(), before);
    EXPECT_TRUE (d.getSaveButton().isEnabled());
}

// After the name cases a single dialog is used, with one fault at a time: the earlier one is
// repaired before the next is made. Each message can then be put down to its own check, and the
// dialog must still be usable after every refusal to reach the successful save at the end.
TEST_F (ReadyDialogTest, SavingChecksInOrderAndStaysOpenOnEachRefusal)
{
    struct Case { juce::String name; const char* message; int icon; };
    // A name of 129 characters is refused with the same text as an illegal character. The dialog
    // below uses 128, the longest name that passes, so both sides of the limit are covered.
    const std::vector<Case> cases {
        { "a:b", "File name contains illegal characters. Please enter another name.", 1 },
        { juce::String::repeatedString ("n", 129), "File name contains illegal characters. Please enter another name.", 1 },
        { "", "File name is not given. Please enter a file name.", 1 },
    };

    for (auto& c : cases)
    {
        auto& d = makeReady (".jpg");
        for (auto ch : juce::String ("\"#@,;:<>*^|?\\/"))
        {
            // Each forbidden character is tried alone behind an "x", so neither an empty name nor
            // another character can be the cause of the refusal.
            d.getNameField().setText (juce::String ("x") + juce::String::charToString (ch), false);
            dialogs.clear();
            d.savePressed();
            ASSERT_EQ (boxTexts(), juce::StringArray (cases[0].message)) << (int) ch;
        }

        d.getNameField().setText (c.name, false);
        dialogs.clear();
        d.savePressed();
        ASSERT_EQ (dialogs.getCalls().size(), 1u);
        EXPECT_EQ (dialogs.getCalls()[0].message, c.message);
        EXPECT_EQ (dialogs.getCalls()[0].title, "Quillmont");
        EXPECT_EQ ((int) dialogs.getCalls()[0].icon, c.icon);
        EXPECT_FALSE (d.hasClosed());
    }

    auto& d = makeReady (".jpg");
    d.getNameField().setText (juce::String::repeatedString ("n", 128), false);
    // Id 0 clears a combo box's selection. No notification is sent, so the dialog is not told of
    // the change and has to find the missing type when Save is pressed.
    d.getTypeList().setSelectedId (0, juce::dontSendNotification);
    dialogs.clear();
    d.savePressed();
    EXPECT_EQ (boxTexts(), juce::StringArray ("File type is not selected. Please choose a file type."));

    // The folder went away after it was chosen.
    d.selectType (typeOf (types, ".jpg"));
    d.selectOrAddFolder (folder.getChildFile ("gone").getFullPathName(), false, false);
    dialogs.clear();
    d.savePressed();
    EXPECT_EQ (boxTexts(), juce::StringArray ("The target folder does not exist."));

    // A profile without an intent.
    d.selectOrAddFolder (folder.getFullPathName(), false, false);
    auto& jpeg = dynamic_cast<JPegOptions&> (*d.getCurrentPage());
    jpeg.getProfileWidget().getIntentList().setSelectedId (0);
    dialogs.clear();
    d.savePressed();
    EXPECT_EQ (boxTexts(), juce::StringArray ("Rendering intent is required for the color profile conversion. Please choose the rendering intent before pressing the OK button."));
    jpeg.getProfileWidget().getIntentList().setSelectedId (1);

    // The output is not ready (the full size was asked for and is rendering).
    d.getOutputSelector().getFullSizeToggle().setToggleState (true, juce::sendNotificationSync);
    dialogs.clear();
    d.savePressed();
    ASSERT_EQ (dialogs.getCalls().size(), 1u);
    EXPECT_EQ (dialogs.getCalls()[0].message, "Render in progress or image is not ready to save. Please wait for rendering or start it again.");
    EXPECT_EQ ((int) dialogs.getCalls()[0].icon, 3);
    EXPECT_FALSE (d.hasClosed());

    // With the full size rendered the same press succeeds. No file with the 128 character name
    // exists, so no overwrite question comes either and the list of boxes stays empty.
    queue.finishNext();
    dialogs.clear();
    d.savePressed();
    EXPECT_TRUE (dialogs.getCalls().empty());
    EXPECT_TRUE (d.hasClosed());
    EXPECT_EQ (d.getResult(), 1);
    EXPECT_TRUE (d.isFullSizeChosen());
}

TEST_F (ReadyDialogTest, AnExistingFileIsOverwrittenOnlyWhenTheUserSaysSo)
{
    folder.getChildFile ("picture.jpg").replaceWithText ("old");

    struct Case { int answer; bool closed; int result; bool lastExtensionStored; };
    // Answer 1 overwrites, 2 goes back to the name field and 0 cancels the whole dialog with
    // result 0. The accepted case has to come last: the loop removes the stored extension each
    // time but not the remembered last file, which the first two cases expect to be empty.
    for (auto c : { Case { 2, false, 0, false }, Case { 0, true, 0, false }, Case { 1, true, 1, true } })
    {
        AppSettings::remove ("saveimage.lastextension");
        auto& d = makeReady (".jpg");
        dialogs.clear();
        dialogs.addAnswer (c.answer);
        d.savePressed();

        ASSERT_EQ (dialogs.getCalls().size(), 1u);
        const auto& box = dialogs.getCalls()[0];
        EXPECT_EQ (box.message, "File already exists. Please choose another file name.");
        EXPECT_EQ (box.buttons, juce::StringArray ({ "Overwrite the existing file", "Choose another file name", "Cancel" }));
        EXPECT_EQ (d.hasClosed(), c.closed) << c.answer;
        EXPECT_EQ (d.getResult(), c.result) << c.answer;
        EXPECT_EQ (AppSettings::contains ("saveimage.lastextension"), c.lastExtensionStored) << c.answer;
        EXPECT_EQ (SaveDialogExPersistence::getInstance()->getLastFile (".jpg").isNotEmpty(), c.lastExtensionStored);
        // Choosing another name keeps the dialog open with the old name selected, so typing
        // replaces it.
        if (c.answer == 2)
            EXPECT_EQ (d.getNameField().getHighlightedText(), "picture");
    }
    EXPECT_EQ (folder.getChildFile ("picture.jpg").loadFileAsString(), "old");   // the dialog never writes
}

TEST_F (SaveDialogTest, CancelWhileRenderingAsksFirst)
{
    auto& d = makeDialog();
    d.getInternals().setImage (nullptr, 0);
    ASSERT_TRUE (d.getInternals().isRendering());

    // Answer 0 declines the question, which must leave both the dialog and the render as they
    // were. Answer 1 further down confirms it, closes with result 0 and ends the render.
    dialogs.addAnswer (0);
    d.cancelPressed();
    ASSERT_EQ (dialogs.getCalls().size(), 1u);
    EXPECT_EQ (dialogs.getCalls()[0].message, "Rendering is in progress. Are you sure to cancel it?");
    EXPECT_EQ (dialogs.getCalls()[0].kind, ScriptedDialogService::Kind::okCancel);
    EXPECT_FALSE (d.hasClosed());
    EXPECT_TRUE (d.getInternals().isRendering());

    dialogs.addAnswer (1);
    d.cancelPressed();
    EXPECT_TRUE (d.hasClosed());
    EXPECT_EQ (d.getResult(), 0);
    EXPECT_FALSE (d.getInternals().isRendering());

    // Not rendering: no question.
    auto& idle = makeDialog();
    dialogs.clear();
    idle.cancelPressed();
    EXPECT_TRUE (dialogs.getCalls().empty());
    EXPECT_TRUE (idle.hasClosed());
}

TEST_F (SaveDialogTest, FoldersAreListedThenBrowsedFoldersAddOneEntry)
{
    // Stored before the dialog is made, so that it is listed from the start. It follows the three
    // fixed folders, at index 3.
    SaveDialogExPersistence::getInstance()->addRecentFolders ({ SaveFolderEntry { 3, folder.getFullPathName(), "x" } });
    auto& d = makeDialog();
    const auto& folders = d.getFolders();
    ASSERT_EQ (folders.size(), 4);
    EXPECT_EQ (folders[0].label, "Documents");
    EXPECT_EQ (folders[1].label, "Home");
    EXPECT_EQ (folders[2].label, "Desktop");
    EXPECT_EQ (folders[2].kind, 2);
    EXPECT_EQ (folders[1].path, juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName());
    EXPECT_EQ (folders[3].path, folder.getFullPathName());
    // Nothing chosen before: the desktop, or the home folder where there is no desktop folder.
    EXPECT_EQ (d.getSelectedFolder(), juce::File (folders[2].path).isDirectory() ? folders[2].path : folders[1].path);

    const auto a = folder.getChildFile ("a.photos"), b = folder.getChildFile ("b");
    a.createDirectory();
    b.createDirectory();
    // The third argument marks a browsed folder. The first one adds a fifth entry, and the next
    // one takes over that entry, so the count stays at 5. The label leaves out the extension:
    // "a.photos" is shown as "a".
    d.selectOrAddFolder (a.getFullPathName(), false, true);
    EXPECT_EQ (d.getFolders().size(), 5);
    EXPECT_EQ (d.getFolderList().getText(), "a");
    d.selectOrAddFolder (b.getFullPathName(), false, true);
    EXPECT_EQ (d.getFolders().size(), 5);
    EXPECT_EQ (d.getFolderList().getText(), "b");
    EXPECT_EQ (d.getFolderList().getNumItems(), 5);
    d.selectOrAddFolder (folder.getFullPathName(), false, true);   // listed: only selected
    EXPECT_EQ (d.getFolders().size(), 5);
    EXPECT_EQ (d.getSelectedFolder(), folder.getFullPathName());
}

TEST_F (SaveDialogTest, TheBrowserShowsTheFolderAndAClickedFileFillsTheName)
{
    auto& d = makeDialog();
    d.selectType (typeOf (types, ".png"));
    d.getExpander().setState (ExpanderButton::expanded, true);
    EXPECT_TRUE (d.getBrowserFrame().isVisible());
    // The frame's 250 pixels and a gap of 5 make up the 255 by which opening the browser moves the
    // option page down, from 130 to 385 for JPEG. The browser itself is 20 taller than its frame.
    EXPECT_EQ (d.getBrowserFrame().getBounds(), juce::Rectangle<int> (5, 65, 590, 250));
    EXPECT_EQ (d.getBrowser().getHeight(), 270);

    const auto sub = folder.getChildFile ("shots");
    sub.createDirectory();
    const auto file = sub.getChildFile ("holiday.png");
    file.replaceWithText ("x");

    d.selectOrAddFolder (folder.getFullPathName(), true, false);
    EXPECT_EQ (d.getBrowser().getRoot(), folder);

    // Clicking a file does two things: the name field gets the file name without its extension,
    // and the file's parent becomes both the selected folder and the browser's root.
    d.itemClickedInBrowser (file);
    EXPECT_EQ (d.getNameField().getText(), "holiday");
    EXPECT_EQ (d.getSelectedFolder(), sub.getFullPathName());
    EXPECT_EQ (d.getBrowser().getRoot(), sub);

    // Clicking a folder selects it and empties the name, so a name taken from a file in another
    // folder is not carried over.
    d.itemClickedInBrowser (folder);
    EXPECT_TRUE (d.getNameField().isEmpty());
    EXPECT_EQ (d.getSelectedFolder(), folder.getFullPathName());

    // Saving uses the selected type's extension.
    d.getNameField().setText ("holiday", false);
    EXPECT_EQ (d.getFullPath(), folder.getFullPathName() + "/holiday.png");
}

TEST_F (SaveDialogTest, TheApplicationsSaveListHasTheEightTypesInOrder)
{
    // The content answers as the main window's does, from the program's own type list.
    struct Content : FakeContentRoles
    {
        juce::String getImageFileFilters (int flags, bool withExtras, juce::StringArray*, bool includeProjects) override
        {
            // Records the arguments as text, so one comparison checks all three: flags 0xffe
            // without extras and with projects give "ffe projects".
            asked = juce::String::toHexString (flags) + (withExtras ? " extras" : "") + (includeProjects ? " projects" : "");
            return QuillContentComponent::buildImageFileTypes (flags, withExtras, includeProjects).getFilterString (true);
        }
        juce::String asked;
    } content;

    content.install();
    const auto list = getSaveFileTypes();
    // Taken out before the checks, since a failing ASSERT returns from the test at once and would
    // skip an uninstall placed after it.
    content.uninstall();

    EXPECT_EQ (content.asked, "ffe projects");
    ASSERT_EQ (list.size(), types.size());
    for (int i = 0; i < types.size(); ++i)
    {
        EXPECT_EQ (list[i].description, types[i].description) << i;
        EXPECT_EQ (list[i].patterns, types[i].patterns) << i;
    }
}

TEST_F (SaveDialogTest, ATypeThatChangesTheDialogsHeightHasTheWholeWindowPaintedOnceItHasItsSize)
{
    auto& d = makeDialog();
    juce::DialogWindow window ("Save", juce::Colours::lightgrey, true, true);
    window.setContentNonOwned (&d, true);
    window.addToDesktop();
    window.setVisible (true);
    // The test starts from the PSD page, whose height of 95 is 30 less than the JPEG page's 125,
    // so the later change makes the window grow and uncover a new area.
    d.selectType (typeOf (types, ".psd"));
    pump (200);

    // Over the whole window: it records the areas the window paints.
    struct Recorder : juce::Component
    {
        void paint (juce::Graphics& g) override   { areas.add (g.getClipBounds()); }
        juce::Array<juce::Rectangle<int>> areas;
    } recorder;
    recorder.setInterceptsMouseClicks (false, false);
    // Much larger than the window and placed at its origin, so the recorder's own bounds never cut
    // a recorded area short, even after the window grows, and its coordinates match the window's.
    recorder.setBounds (0, 0, 4000, 4000);
    window.addAndMakeVisible (recorder);
    pump (200);

    const int before = window.getHeight();
    // The pump above has let the paints from showing the window and adding the recorder go by.
    // Clearing now leaves only those that the type change causes.
    recorder.areas.clear();
    d.selectType (typeOf (types, ".jpg"));
    ASSERT_NE (before, window.getHeight()) << "the JPEG page is not as tall as the PSD one";
    pump (300);

    // Painted whole at the resize and again after the window took the size (the X server's
    // picture of the new area is only right after that).
    int whole = 0;
    for (auto& area : recorder.areas)
        whole += area.contains (window.getLocalBounds()) ? 1 : 0;
    EXPECT_GE (whole, 2) << recorder.areas.size() << " paints";
    EXPECT_TRUE (d.getSaveButton().isShowing());
    // The button's bounds are relative to the dialog, so they are converted to window coordinates
    // before the comparison.
    EXPECT_TRUE (window.getLocalBounds().contains (window.getLocalArea (&d, d.getSaveButton().getBounds())));
    // The window owns neither of these: the recorder is a local and the dialog was set as
    // non-owned content. Both are detached before the window is destroyed.
    window.removeChildComponent (&recorder);
    window.clearContentComponent();
}
