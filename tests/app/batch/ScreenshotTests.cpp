// The batch tab as the user sees it: the two modes of its widget in the program's look, and the
// real main window running a batch over a folder of photographs (texts in the pinned typeface,
// over a fixed folder). QUILL_UPDATE_GOLDENS=1 rewrites tests/data/batch.

#include "tests/app/batch/PanelTestSupport.h"
#include "tests/app/mainwindow/MainWindowFixture.h"
#include "tests/kit/ComponentPictures.h"
#include "tests/kit/PinnedTypeface.h"
#include "tests/kit/ScopedFolderLock.h"
#include "tests/kit/SharedDisplay.h"
#include "app/mainwindow/CommandIds.h"
#include "shell/lookandfeel/MarvekLookAndFeel.h"

using namespace quill;
using namespace quill::test;

namespace
{
    // Registered while the program's statics are initialised, before the tests start, so the
    // environment covers the whole run. googletest owns and deletes the object; the variable
    // exists just to make the call.
    [[maybe_unused]] auto* const pinnedFonts = ::testing::AddGlobalTestEnvironment (new PinnedFontsEnvironment);

    // The panels show this path as text, so a temporary name would change the pictures from run to
    // run. Both fixtures fill and delete this one folder, which is why each holds a lock on it.
    const juce::File screensFolder ("/tmp/quillmont-batch-screens");

    /** Fills the fixed folder with three photographs and an output folder, all dated alike. */
    void fillScreensFolder()
    {
        // Clears what an aborted run left behind; an extra file would change the row count, the
        // results and the pictures.
        screensFolder.deleteRecursively();
        screensFolder.getChildFile ("photos").createDirectory();
        screensFolder.getChildFile ("results").createDirectory();
        const std::tuple<const char*, int, int> photos[] = { { "harbour.jpg", 48, 32 }, { "market.png", 40, 30 }, { "tower.tif", 24, 36 } };
        for (auto& [name, w, h] : photos)
        {
            auto image = makeSmoothImage (w, h);
            // A fatal check returns from this function, not from the fixture's constructor that
            // called it. googletest records the failure and then does not run the test's body.
            ASSERT_EQ (0, saveImageFile (image.get(), screensFolder.getChildFile ("photos").getChildFile (name).getFullPathName()));
        }
        // juce::Time counts months from 0, so 4 is May. The stamp is set after everything is
        // written, because adding a file to a folder changes the folder's own time.
        const juce::Time stamp (2024, 4, 12, 10, 30);
        for (auto& f : screensFolder.findChildFiles (juce::File::findFilesAndDirectories, true))
            f.setLastModificationTime (stamp);
    }

    // The look and the lock are members, so they are in place before the constructor's body fills
    // the folder and still there while the destructor's body deletes it.
    class BatchScreenshot : public BatchPanelTest
    {
    protected:
        BatchScreenshot()
        {
            fillScreensFolder();
        }

        ~BatchScreenshot() override
        {
            // The widget belongs to the base class, which is destroyed after this class's members.
            // Without the reset it would outlive the look it is drawn with.
            widget.reset();
            screensFolder.deleteRecursively();
        }

        ScopedPinnedLookAndFeel<MarvekLookAndFeel> pinned;
        MarvekLookAndFeel& lookAndFeel = pinned.lookAndFeel;
        const ScopedFolderLock fixedLock { screensFolder };
    };
}

TEST_F (BatchScreenshot, FolderModeWithTheRenamingPolicyExpanded)
{
    auto& w = makeWidget();
    auto& panel = w.getFolderPanel();
    panel.getSourceEditor().setText (screensFolder.getChildFile ("photos").getFullPathName());
    panel.getTargetEditor().setText (screensFolder.getChildFile ("results").getFullPathName());
    panel.getSuffixEditor().setText ("done");
    auto& renaming = panel.getRenamingWidget();
    renaming.setExpanded (true);
    renaming.getTemplateToggle().setToggleState (true, juce::dontSendNotification);
    renaming.getTemplateEditor().setText ("IMG_###");
    renaming.getInitialValueEditor().setText ("1");
    renaming.getReplaceToggle().setToggleState (true, juce::dontSendNotification);
    renaming.getReplaceWhatEditor().setText ("img");
    renaming.getReplaceWithEditor().setText ("Holiday");
    // The panel must give the expanded renaming part its full 138 pixels. The progress control
    // then starts 166 pixels further down, at 304, so it moves along when the part opens.
    EXPECT_EQ (renaming.getHeight(), 138);
    EXPECT_EQ (panel.getProgressControl().getY(), 138 + 166);
    expectPicture (w, "batch", "folder-mode-renaming", PictureBackground::none);
}

TEST_F (BatchScreenshot, SelectedFilesMode)
{
    auto& w = makeWidget();
    w.showMode (1);
    auto& panel = w.getFilesPanel();
    panel.getBrowser().setRoot (screensFolder.getChildFile ("photos"));
    // The stored list is full paths joined by "|". It is written before the second widget loads
    // its settings, which selects the two files without a click in the browser.
    AppSettings::set ("batch.filebased.filelist", screensFolder.getChildFile ("photos/harbour.jpg").getFullPathName() + "|"
                                                  + screensFolder.getChildFile ("photos/tower.tif").getFullPathName());
    BatchProcessingWidget restored;
    restored.setSize (900, 760);
    restored.showMode (1);
    restored.loadSettings();
    auto& files = restored.getFilesPanel();
    files.getBrowser().setRoot (screensFolder.getChildFile ("photos"));
    files.getTargetEditor().setText (screensFolder.getChildFile ("results").getFullPathName());
    files.getFormatCombo().setSelectedId (2);

    // The browser lists on a thread of its own.
    auto* list = dynamic_cast<juce::ListBox*> (files.getBrowser().getDisplayComponent());
    ASSERT_NE (list, nullptr);
    // Three rows for the three photographs. The wait runs the message loop instead of sleeping,
    // since the list box learns of the thread's results through it.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return list->getModel() != nullptr && list->getModel()->getNumRows() == 3; }, 10000));
    pump (100);
    EXPECT_EQ (files.getFiles().size(), 2);
    expectPicture (restored, "batch", "selected-files-mode", PictureBackground::none);
}

namespace
{
    struct MainWindowBatch : MainWindowTest
    {
        MainWindowBatch()
        {
            installBuiltInFilters();
            fillScreensFolder();
        }
        ~MainWindowBatch() override
        {
            // The window goes before the folder it works on, and both go while the lock is still
            // held.
            window = nullptr;
            screensFolder.deleteRecursively();
        }
        // Calls perform directly and not through a command manager, so a command's enabled state
        // is not looked at. False means that the content did not handle the command.
        bool invoke (int id)
        {
            juce::ApplicationCommandTarget::InvocationInfo info (id);
            return content().perform (info);
        }
        static void pump (int ms)                { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }
        // triggerClick just posts the click; the short pump delivers it, so the button's handler
        // has had its turn when this returns.
        static void click (juce::Button& button) { button.triggerClick(); pump (30); }
        const ScopedFolderLock fixedLock { screensFolder };
    };
}

TEST_F (MainWindowBatch, TheBatchTabProcessesAFolderAndKeepsTheUserThere)
{
    auto& w = open();
    ASSERT_TRUE (invoke (CommandIds::classicLayout));
    auto* object = content().openImage (writePhotoFile ("batch-template.png", 64, 48).getFullPathName());
    ASSERT_NE (object, nullptr);
    // Kept to check after the run that the batch, which uses this object as its template, has not
    // left another file's path in it.
    const auto templatePath = object->getFilePath();
    ASSERT_NE (object, nullptr);
    GenericFilter::Ptr invert;
    ASSERT_EQ (0, createFilter (2, &invert));
    object->getGraphManager()->insertFilter (invert.get(), 5, 0);
    object->rebuildLayers();

    auto& tabs = gui().getEditorTabs();
    tabs.setCurrentTab (EditorTab::batchProcessing);
    ASSERT_EQ (gui().getCurrentTab(), EditorTab::batchProcessing);
    auto* batch = content().getBatchWidget();
    ASSERT_NE (batch, nullptr);

    auto& panel = batch->getFolderPanel();
    panel.getSourceEditor().setText (screensFolder.getChildFile ("photos").getFullPathName());
    panel.getTargetEditor().setText (screensFolder.getChildFile ("results").getFullPathName());
    panel.getSuffixEditor().setText ("done");
    panel.getFormatCombo().setSelectedId (2);
    // The test does not pick a template: the combo must have selected the open object by itself.
    ASSERT_EQ (panel.getObjectCombo().getSelectedObject(), object);

    click (panel.getProgressControl().getStartButton());
    // Fatal, because the checks on the blocked tabs and commands mean nothing unless a batch is
    // running.
    ASSERT_TRUE (batch->isProcessing());

    // While it runs the user stays on the tab, and the commands that would change the project rest.
    tabs.setCurrentTab (EditorTab::compositing);
    EXPECT_EQ (gui().getCurrentTab(), EditorTab::batchProcessing);
    tabs.setCurrentTab (EditorTab::styleEditor);
    EXPECT_EQ (gui().getCurrentTab(), EditorTab::batchProcessing);
    EXPECT_FALSE (isCommandActive (CommandIds::newProject));

    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! batch->isProcessing(); }, 60000));
    // Gives messages posted at the end of the batch time to arrive before the command's state is
    // asked for.
    pump (300);
    EXPECT_TRUE (isCommandActive (CommandIds::newProject));

    juce::StringArray names;
    for (auto& f : screensFolder.getChildFile ("results").findChildFiles (juce::File::findFiles, false))
        names.add (f.getFileName());
    names.sort (false);
    // The suffix is joined with "_" and the chosen format's extension replaces the source's, so
    // "tower.tif" becomes "tower_done.png". The names are sorted first because a folder lists its
    // files in no fixed order.
    EXPECT_EQ (names, juce::StringArray ({ "harbour_done.png", "market_done.png", "tower_done.png" })) << panel.getLog().getText();
    EXPECT_EQ (object->getFilePath(), templatePath) << object->getFilePath();

    // The log lists files in the order the folder gave them: only its first lines are fixed.
    const auto lines = juce::StringArray::fromLines (panel.getLog().getText());
    EXPECT_EQ (lines[0], "Completed");
    EXPECT_EQ (lines[1], "Processing: Finished");
    // Puts a fixed text in place of the real log, whose file order may differ between runs, before
    // the picture is taken.
    panel.getLog().setText ("Completed\nProcessing: Finished\n...");
    juce::Component::unfocusAllComponents();
    // A late window activation gives the last text field its focus back: no caret in the picture.
    std::function<void (juce::Component&)> hideCarets = [&] (juce::Component& c)
    {
        if (auto* editor = dynamic_cast<juce::TextEditor*> (&c))
            editor->setCaretVisible (false);
        for (auto* child : c.getChildren())
            hideCarets (*child);
    };
    hideCarets (w);
    pump (50);
    const auto shot = snapshotActiveWindow (w);
    expectMatchesGolden (XImage (shot), "batch", "main-window-batch-tab");

    // Leaving the tab saves the panels' settings.
    tabs.setCurrentTab (EditorTab::compositing);
    EXPECT_EQ (gui().getCurrentTab(), EditorTab::compositing);
    EXPECT_EQ (AppSettings::getString ("batch.folderbased.targetFolder"), screensFolder.getChildFile ("results").getFullPathName());
    // The template is remembered by its global id, not by its file path.
    EXPECT_EQ (AppSettings::getString ("batch.folderbased.object"), object->getGlobalId().toString());
}
