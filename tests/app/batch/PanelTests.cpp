// The batch tab's panels: validation, the questions before a start, the template combo, running a
// batch and putting the project back, the log, the mode switch and the settings.

#include "tests/app/batch/PanelTestSupport.h"
#include "document/SVGObject.h"

using namespace quill;
using namespace quill::test;

namespace
{
    // A refused start shows this line followed by one line for each reason, all in a single box.
    // The tests compare the whole text, so the order of the reasons and the final newline matter.
    const juce::String header = "Batch processing cannot be started because:\n";
}

// The rows run one after another on the same panel. Comparing boxes() with a one-element array
// checks the text and also that no second box appeared.
TEST_F (BatchPanelTest, FolderValidationListsEveryReasonInOneBox)
{
    auto& w = makeWidget();
    auto& panel = w.getFolderPanel();
    const auto missing = root.getChildFile ("missing").getFullPathName();

    struct Case { juce::String source, target; bool format; juce::String reasons; };
    const Case cases[] =
    {
        { "", "", false, "Source folder is not specified.\nTarget folder is not specified.\nOutput file format is not selected.\n" },
        { missing, missing, true, "Source folder is not a valid directory.\nTarget folder is not a valid directory.\n" },
        { source.getFullPathName(), "", false, "Target folder is not specified.\nOutput file format is not selected.\n" },
    };

    for (auto& c : cases)
    {
        // The dialog service keeps adding to its record, so without this the second row would also
        // see the first row's box.
        dialogs.clear();
        panel.getSourceEditor().setText (c.source);
        panel.getTargetEditor().setText (c.target);
        // Id 0 means no selection in a JUCE combo box. The else branch is needed because the panel
        // is reused: the third row has to undo the format the second one chose.
        if (c.format)
            panel.getFormatCombo().setSelectedId (2);
        else
            panel.getFormatCombo().setSelectedId (0);
        click (panel.getProgressControl().getStartButton());
        EXPECT_EQ (boxes(), juce::StringArray (header + c.reasons)) << c.reasons;
        EXPECT_FALSE (panel.isRunning());
        // A refused start must leave no trace of a run: the panel is idle, the other mode can
        // still be chosen and Start is still offered.
        EXPECT_TRUE (w.getModeButton (1).isEnabled());
        EXPECT_TRUE (panel.getProgressControl().getStartButton().isVisible());
    }

    // Without a template object that reason comes in its place, after the format.
    variation().removeObject (object.get());
    panel.loadSettings();
    dialogs.clear();
    panel.getSourceEditor().setText ("");
    panel.getTargetEditor().setText ("");
    panel.getFormatCombo().setSelectedId (0);
    click (panel.getProgressControl().getStartButton());
    EXPECT_EQ (boxes(), juce::StringArray (header + "Source folder is not specified.\nTarget folder is not specified.\n"
                                                     "Output file format is not selected.\nTemplate object is not selected.\n"));
}

TEST_F (BatchPanelTest, SameFolderWithoutSuffixAsksBeforeOverwriting)
{
    auto& w = makeWidget();
    auto& panel = w.getFolderPanel();
    writePhoto (source.getChildFile ("a.png"), 20, 16);
    panel.getSourceEditor().setText (source.getFullPathName());
    // The two texts differ, so the question appears only if the folders are compared as locations
    // rather than as strings.
    panel.getTargetEditor().setText (source.getFullPathName() + "/./");   // the same folder, written otherwise
    panel.getSuffixEditor().setText ("");
    panel.getFormatCombo().setSelectedId (2);

    dialogs.addAnswer (2);   // "No"
    click (panel.getProgressControl().getStartButton());
    // ASSERT rather than EXPECT, because the next lines index the first call and would read past
    // the end of an empty list.
    ASSERT_EQ (dialogs.getCalls().size(), 1u);
    EXPECT_EQ (dialogs.getCalls()[0].kind, ScriptedDialogService::Kind::yesNoCancel);
    EXPECT_EQ (dialogs.getCalls()[0].message, "The source and target folders are identical, and no output file suffix is specified.\n"
                                              "The files in the source folder may be overwritten.");
    EXPECT_FALSE (panel.isRunning());

    // With a suffix nothing is asked and the batch runs.
    dialogs.clear();
    panel.getSuffixEditor().setText ("done");
    ASSERT_TRUE (startAndWait (panel));
    // No answer is queued for this start, and the empty record shows that the suffix alone was
    // enough to avoid the question.
    EXPECT_TRUE (dialogs.getCalls().empty());
    // The suffix is joined with an underscore: a.png becomes a_done.png next to its source, which
    // keeps its own name.
    EXPECT_TRUE (source.getChildFile ("a_done.png").existsAsFile());
}

TEST_F (BatchPanelTest, RenderAreaQuestionOffersThreeButtonsAndCancelStartsNothing)
{
    auto& w = makeWidget();
    auto& panel = w.getFolderPanel();
    writePhoto (source.getChildFile ("a.png"), 20, 16);
    panel.getSourceEditor().setText (source.getFullPathName());
    panel.getTargetEditor().setText (target.getFullPathName());
    panel.getFormatCombo().setSelectedId (2);
    panel.getSuffixEditor().setText ("done");
    // The area covers x from 2 to 11 and y from 2 to 9 of a 20 by 16 photo, so it leaves a margin
    // on every side to probe later.
    content.renderArea = { 2, 2, 10, 8 };

    // This text stands in for the log of an earlier run. It must survive a cancelled question, so
    // a start may clear the log only after the questions have been answered.
    panel.getLog().setText ("earlier line");
    // Answers are button numbers: 1 is the first button and 0 the last one, Cancel. The same
    // numbering makes the later answer of 1 pick the render area.
    dialogs.addAnswer (0);   // "Cancel"
    click (panel.getProgressControl().getStartButton());
    ASSERT_EQ (dialogs.getCalls().size(), 1u);
    EXPECT_EQ (dialogs.getCalls()[0].message, "There is an active render area. Do you want to use it or render the whole image?");
    EXPECT_EQ (dialogs.getCalls()[0].buttons, juce::StringArray ({ "Render the render area", "Render the whole image", "Cancel" }));
    EXPECT_FALSE (panel.isRunning());
    EXPECT_TRUE (w.getModeButton (0).isEnabled());
    EXPECT_EQ (panel.getLog().getText(), "earlier line");
    EXPECT_TRUE (outputNames().isEmpty());

    // "Render the render area": only the area is rendered into the canvas-sized result.
    dialogs.addAnswer (1);
    ASSERT_TRUE (startAndWait (panel));
    std::unique_ptr<XImage> out;
    ASSERT_EQ (0, loadImageFile (target.getChildFile ("a_done.png").getFullPathName(), out)) << panel.getLog().getText();
    // The output keeps the photo's full 20 by 16 size although only a 10 by 8 area is rendered.
    EXPECT_EQ (juce::Point<int> (out->getWidth(), out->getHeight()), juce::Point<int> (20, 16));
    // The top byte of the pixel word is alpha. (5, 5) lies inside the area and must be opaque,
    // while (18, 14) is beyond both its right and bottom edge and must stay fully transparent.
    EXPECT_EQ (out->getPixelWord (5, 5) >> 24, 0xFFu);   // inside the area
    EXPECT_EQ (out->getPixelWord (18, 14) >> 24, 0u);    // outside it
}

TEST_F (BatchPanelTest, TemplateComboOffersOnlyBatchableObjects)
{
    // An SVG object first (it carries the not-batchable flag), then the image object.
    variation().removeObject (object.get());
    // The unlisted object goes in first on purpose: the combo's item 0 is then the project's
    // object 1, so mixing up the two indices would return the drawing instead of the template.
    auto guide = SVGObject::create();
    guide->setName ("drawing");
    variation().addObject (guide.get());
    variation().addObject (object.get());

    auto& w = makeWidget();
    auto& combo = w.getFolderPanel().getObjectCombo();
    ASSERT_EQ (combo.getNumItems(), 1);
    EXPECT_EQ (combo.getItemText (0), "template");
    // The combo has a single item here, yet nothing is preselected, because the project's objects
    // are counted and not the combo's items.
    EXPECT_EQ (combo.getSelectedObject(), nullptr);   // two listed objects: the user chooses
    combo.setSelectedItemIndex (0);
    EXPECT_EQ (w.getFolderPanel().getTemplateObject(), object.get());

    // A sole object is selected by itself; a removed one leaves the list.
    variation().removeObject (guide.get());
    combo.refresh();
    EXPECT_EQ (combo.getSelectedObject(), object.get());
    {
        // The block limits the life of this extra reference, so after it the test no longer keeps
        // the removed object alive.
        Object2D::Ptr extra = makeImage (makeFilledImage (4, 4, 0xff00ff00), 0, 0, "extra");
        variation().addObject (extra.get());
        combo.refresh();
        EXPECT_EQ (combo.getNumItems(), 2);
        variation().removeObject (extra.get());
    }
    // There is no refresh() between the removal and these checks. The combo has to drop the
    // removed object by itself and keep the user's choice.
    EXPECT_EQ (combo.getNumItems(), 1);
    EXPECT_EQ (combo.getSelectedObject(), object.get());
}

TEST_F (BatchPanelTest, ABatchPutsTheProjectBackAndLogsNewestFirst)
{
    writePhoto (source.getChildFile ("a.png"), 64, 48);
    writePhoto (source.getChildFile ("b.png"), 50, 20);
    // A second object at an odd place shows whether the batch also restores objects it does not
    // use as the template.
    Object2D::Ptr other = makeImage (makeFilledImage (6, 6, 0xffff0000), 3, -4, "other");
    variation().addObject (other.get());
    object->setPosX (7);
    object->setPosY (-2);
    // The canvas size, the preview scale and the positions differ from anything the 64 by 48 and
    // 50 by 20 photos would give, so a value left over from the batch cannot pass for the
    // original.
    canvas().setSize (40, 30);
    canvas().setPreviewScale (0.5f);
    // A rendering taken before the run is the reference for the pixel comparison at the end, which
    // catches differences that the single property checks would miss.
    const auto before = resultOf (*object);

    Viewport2D mainViewport (Viewport2D::mainViewerFlag), preview (0);
    content.mainViewport = &mainViewport;
    content.previewViewport = &preview;
    // The viewports are locals, but the content that points to them is a fixture member and lives
    // longer. Declared after them, this guard is destroyed first and clears the pointers, even
    // when an ASSERT leaves the test early.
    struct Unhook { ScriptedBatchContent& c; ~Unhook() { c.mainViewport = c.previewViewport = nullptr; } } unhook { content };

    auto& w = makeWidget();
    auto& panel = w.getFolderPanel();
    // With two objects in the project none is selected by itself, so the template has to be chosen
    // by its id or the start would be refused.
    panel.getObjectCombo().selectObjectById (object->getGlobalId().toString());
    panel.getSourceEditor().setText (source.getFullPathName());
    panel.getTargetEditor().setText (target.getFullPathName());
    panel.getFormatCombo().setSelectedId (2);
    panel.getSuffixEditor().setText ("done");

    bool sawDisabledButtons = false;
    listener.onLine = nullptr;
    // The click is made directly rather than through startAndWait(), because the next checks look
    // at the panel while the batch is still running.
    click (panel.getProgressControl().getStartButton());
    EXPECT_TRUE (panel.isRunning());
    EXPECT_TRUE (w.isProcessing());
    // Read now, while the run is on, and checked after it has ended, when the button must be
    // enabled again.
    sawDisabledButtons = ! w.getModeButton (1).isEnabled();
    EXPECT_TRUE (panel.getProgressControl().getAbortButton().isVisible());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! panel.isRunning(); }, 60000));
    pump (100);
    EXPECT_TRUE (sawDisabledButtons);
    EXPECT_TRUE (w.getModeButton (1).isEnabled());
    EXPECT_EQ (outputNames(), juce::StringArray ({ "a_done.png", "b_done.png" })) << panel.getLog().getText();

    // The newest line first: the end on top, the scan at the bottom.
    auto lines = juce::StringArray::fromLines (panel.getLog().getText());
    EXPECT_EQ (lines[0], "Completed") << panel.getLog().getText();
    EXPECT_EQ (lines[1], "Processing: Finished");
    EXPECT_EQ (lines[lines.size() - 1], "Processing: Source folder is scanned for files...");

    // The project as it was: the template's own picture, the canvas, every object's place.
    EXPECT_EQ (canvas().getWidth(), 40);
    EXPECT_EQ (canvas().getHeight(), 30);
    EXPECT_FLOAT_EQ (canvas().getPreviewScale(), 0.5f);
    EXPECT_FLOAT_EQ (object->getX(), 7.0f);
    EXPECT_FLOAT_EQ (object->getY(), -2.0f);
    EXPECT_FLOAT_EQ (other->getX(), 3.0f);
    EXPECT_FLOAT_EQ (other->getY(), -4.0f);
    // The template's picture has no file path, so it cannot be restored by loading a file again.
    // The size and pixel checks below show that the picture itself came back.
    EXPECT_EQ (object->getFilePath(), juce::String());
    EXPECT_EQ (object->getSourcePixelSize(), juce::Point<int> (40, 30));
    auto after = resultOf (*object);
    // resultOf() may give null, and both results are dereferenced in the comparison, so they are
    // checked with ASSERT first.
    ASSERT_NE (after, nullptr);
    ASSERT_NE (before, nullptr);
    EXPECT_TRUE (samePixels (before.get(), after.get()));

    // The preview viewport showed the last result.
    EXPECT_NE (preview.copyPreviewImage(), nullptr);

    // A double click on a "Created: " line shows that file; on one of a deleted file nothing.
    auto& log = panel.getLog();
    // Finds the line in the log, works out where one of its characters is drawn and hands the log
    // a double click at that point.
    auto doubleClickOn = [&] (const juce::String& line)
    {
        // indexOf() gives -1 when the line is missing. The click aims three characters past the
        // start, which keeps it clearly inside the line and away from the line break before it.
        const int index = log.getText().indexOf (line);
        EXPECT_GE (index, 0) << line;
        EXPECT_EQ (log.getLineAt (index + 3), line);
        const auto at = log.getCaretRectangleForCharIndex (index + 3).getCentre().toFloat();
        // The event is built by hand with a click count of 2 and passed straight to the handler,
        // so no window or real mouse is needed.
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 0, 0, 0, 0, 0, &log, &log,
                                  juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 2, false);
        log.mouseDoubleClick (e);
        pump (100);
    };

    // The click position comes from the text layout, so the log gets a known size before any
    // coordinates are asked for.
    log.setSize (800, 300);
    // The preview still holds the batch's last result. Without clearing it, the check for a shown
    // image would pass even if the double click did nothing.
    preview.setPreviewImage (nullptr);
    doubleClickOn ("Created: " + target.getFullPathName() + "/a_done.png");
    auto shown = preview.copyPreviewImage();
    ASSERT_NE (shown, nullptr);
    // The width tells the files apart: a.png is 64 wide and b.png, the last one processed, is 50.
    EXPECT_EQ (shown->getWidth(), 64);

    // The log line stays when its file is deleted, so the double click meets a path that no longer
    // exists. The preview is cleared again so that null means nothing was shown.
    target.getChildFile ("b_done.png").deleteFile();
    preview.setPreviewImage (nullptr);
    doubleClickOn ("Created: " + target.getFullPathName() + "/b_done.png");
    EXPECT_EQ (preview.copyPreviewImage(), nullptr);
}

TEST_F (BatchPanelTest, WithoutAPreviewViewportTheResultIsDroppedAndAbortStopsTheBatch)
{
    // Five fairly large photos leave work in the queue when the first result appears. With a
    // single small one the batch could finish before the abort reached it.
    for (int i = 0; i < 5; ++i)
        writePhoto (source.getChildFile ("p" + juce::String (i) + ".png"), 200, 150);

    auto& w = makeWidget();
    auto& panel = w.getFolderPanel();
    panel.getSourceEditor().setText (source.getFullPathName());
    panel.getTargetEditor().setText (target.getFullPathName());
    panel.getFormatCombo().setSelectedId (2);

    // The content's viewport pointers are null by default and this test does not set them, so each
    // result arrives with no viewport to show it.
    click (panel.getProgressControl().getStartButton());
    ASSERT_TRUE (panel.isRunning());
    // At the first result, abort.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return panel.getLog().getText().contains ("Created: "); }, 30000));
    click (panel.getProgressControl().getAbortButton());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! panel.isRunning(); }, 10000));
    pump (100);

    const auto lines = juce::StringArray::fromLines (panel.getLog().getText());
    // With the newest line first, "Aborted" on top is the final state, and "Aborting", logged when
    // the stop was requested, stands somewhere below it.
    EXPECT_EQ (lines[0], "Aborted");
    EXPECT_TRUE (lines.contains ("Aborting"));
    // At least one file had been created when Abort was clicked, so fewer than five outputs means
    // that the remaining files were skipped.
    EXPECT_LT (outputNames().size(), 5);
    // The thread is shared through getInstance(), so files left in its queue would still be there
    // at the next start.
    EXPECT_EQ (BatchProcessingThread::getInstance()->getQueueSize(), 0);
    EXPECT_TRUE (panel.getProgressControl().getStartButton().isVisible());
}

TEST_F (BatchPanelTest, SelectedFilesListAndValidation)
{
    auto& w = makeWidget();
    w.showMode (1);
    auto& panel = w.getFilesPanel();
    EXPECT_TRUE (panel.isVisible());
    EXPECT_FALSE (w.getFolderPanel().isVisible());

    panel.getTargetEditor().setText ("");
    panel.getFormatCombo().setSelectedId (0);
    click (panel.getProgressControl().getStartButton());
    // This mode has no source folder to complain about. Its own reason, the empty file list, comes
    // last, after the target folder and the format.
    EXPECT_EQ (boxes(), juce::StringArray (header + "Target folder is not specified.\nOutput file format is not selected.\n"
                                                     "There are no files selected for processing.\n"));

    // Adding the same file twice keeps one entry.
    writePhoto (source.getChildFile ("a.png"), 20, 16);
    writePhoto (source.getChildFile ("b.png"), 20, 16);
    panel.getBrowser().setRoot (source);
    panel.getBrowser().setFileName ("a.png");
    // Running the loop for a while gives the browser time to read its new root before a file in it
    // is selected.
    pump (300);
    for (int i = 0; i < 2; ++i)
    {
        // The name is set again on each pass, so both calls to addSelectedFiles() add the same
        // selected file and the second has to be recognised as a duplicate.
        panel.getBrowser().setFileName ("a.png");
        panel.addSelectedFiles();
    }
    EXPECT_EQ (panel.getFiles(), juce::StringArray (source.getChildFile ("a.png").getFullPathName()));

    // A restored list with a path twice: removing that row removes both.
    const auto a = source.getChildFile ("a.png").getFullPathName(), b = source.getChildFile ("b.png").getFullPathName();
    // The stored list is one string with "|" between the paths. Loading keeps duplicates, unlike
    // adding, so this gives three rows: a, b, a.
    AppSettings::set ("batch.filebased.filelist", a + "|" + b + "|" + a);
    BatchProcessingWidget restored;
    restored.loadSettings();
    auto& files = restored.getFilesPanel();
    ASSERT_EQ (files.getFiles(), juce::StringArray (a, b, a));
    // Row 2 is the second a. Removal goes by path and not by row, so row 0 disappears with it and
    // only b is left.
    files.getListBox().selectRow (2);
    files.removeSelectedFiles();
    EXPECT_EQ (files.getFiles(), juce::StringArray (b));

    // The list runs as a batch.
    files.getTargetEditor().setText (target.getFullPathName());
    files.getFormatCombo().setSelectedId (6);
    files.getSuffixEditor().setText ("");
    ASSERT_TRUE (startAndWait (files));
    // With an empty suffix the name gets no underscore either: b.png becomes b.tif, the extension
    // coming from the format with id 6.
    EXPECT_EQ (outputNames(), juce::StringArray ("b.tif"));
}

TEST_F (BatchPanelTest, ModeSwitchCarriesTheCommonSettingsOver)
{
    auto& w = makeWidget();
    auto& folders = w.getFolderPanel();
    folders.getSourceEditor().setText (source.getFullPathName());
    folders.getTargetEditor().setText (target.getFullPathName());
    folders.getSuffixEditor().setText ("v2");
    folders.getFormatCombo().setSelectedId (3);

    // The switch itself copies the values from the panel being left to the one being shown. The
    // source folder has no editor in the files panel, so it becomes the browser's root.
    w.showMode (1);
    auto& files = w.getFilesPanel();
    EXPECT_EQ (files.getBrowser().getRoot(), source);
    EXPECT_EQ (files.getTargetEditor().getText(), target.getFullPathName());
    EXPECT_EQ (files.getSuffixEditor().getText(), "v2");
    EXPECT_EQ (files.getFormatCombo().getSelectedId(), 3);
    EXPECT_EQ (files.getObjectCombo().getSelectedObject(), object.get());

    // The target now differs from the folder panel's, so the way back can be told from a panel
    // that simply kept its old text.
    files.getTargetEditor().setText (source.getFullPathName());
    files.getSuffixEditor().setText ("");   // empty: not carried, the folder panel keeps its own
    w.showMode (0);
    EXPECT_EQ (folders.getTargetEditor().getText(), source.getFullPathName());
    EXPECT_EQ (folders.getSuffixEditor().getText(), "v2");

    // The hidden numbered mode carries nothing over.
    EXPECT_FALSE (w.getModeButton (2).isVisible());
    // The mode can be shown from code although its button is hidden. Its output name is still the
    // default, not something taken from the folder panel.
    w.showMode (2);
    EXPECT_TRUE (w.getNumberedPanel().isVisible());
    EXPECT_EQ (w.getNumberedPanel().getOutputEditor().getText(), "{PROJECT}");
}

TEST_F (BatchPanelTest, SettingsSurviveARestart)
{
    {
        auto& w = makeWidget();
        // A first start: PNG in the folder panel, nothing in the files panel.
        EXPECT_EQ (w.getFolderPanel().getFormatCombo().getText(), "PNG files(.png)");
        EXPECT_EQ (w.getFilesPanel().getFormatCombo().getSelectedId(), 0);
        EXPECT_EQ (w.getFolderPanel().getSuffixEditor().getText(), "");   // loadSettings: the stored (absent) text

        auto& folders = w.getFolderPanel();
        folders.getSourceEditor().setText ("/photos/in");
        folders.getTargetEditor().setText ("/photos/out");
        folders.getSuffixEditor().setText ("done");
        folders.getFormatCombo().setSelectedId (1);
        // The toggle is set without a notification, so no listener hears of it. Saving has to read
        // the state from the control itself.
        folders.getRenamingWidget().getTemplateToggle().setToggleState (true, juce::dontSendNotification);
        folders.getRenamingWidget().getTemplateEditor().setText ("IMG_###");

        auto& files = w.getFilesPanel();
        files.getTargetEditor().setText ("/photos/files-out");
        files.getFormatCombo().setSelectedId (6);
        // Clearing the choice here while the folder panel keeps its object shows that the two are
        // stored separately, and that no selection is written as the text "null".
        files.getObjectCombo().setSelectedId (0);
        w.saveSettings();
        // saveSettings() puts the values in the store, and save() writes the store to its file.
        // Without the second step the reload below would have nothing to read.
        ASSERT_TRUE (getAppProperties()->save());
    }

    EXPECT_EQ (AppSettings::getString ("batch.folderbased.object"), object->getGlobalId().toString());
    EXPECT_EQ (AppSettings::getString ("batch.filebased.object"), "null");
    // The format is stored as the item's text and not as its id, so loading has to find the item
    // with that text again.
    EXPECT_EQ (AppSettings::getString ("batch.folderbased.outputFormat"), "JPEG files(.jpg, .jpeg)");
    EXPECT_EQ (AppSettings::getString ("batch.folderbased.renaming.regexrenaming.nametemplate"), "IMG_###");

    // A restart: the store read back from its file.
    destroyAppProperties();
    // The new store can know the values only from the file, so the checks below cover the whole
    // way through it and not just memory.
    createAppProperties();
    BatchProcessingWidget again;
    again.loadSettings();
    EXPECT_EQ (again.getFolderPanel().getSourceEditor().getText(), "/photos/in");
    EXPECT_EQ (again.getFolderPanel().getTargetEditor().getText(), "/photos/out");
    EXPECT_EQ (again.getFolderPanel().getSuffixEditor().getText(), "done");
    EXPECT_EQ (again.getFolderPanel().getFormatCombo().getSelectedId(), 1);
    EXPECT_EQ (again.getFolderPanel().getObjectCombo().getSelectedObject(), object.get());
    // updateModel() is called on the restored widget, so this checks that the toggle came back and
    // also reaches the renaming model.
    EXPECT_TRUE (again.getFolderPanel().getRenamingWidget().updateModel().isNameTemplateActive());
    EXPECT_EQ (again.getFilesPanel().getTargetEditor().getText(), "/photos/files-out");
    EXPECT_EQ (again.getFilesPanel().getFormatCombo().getSelectedId(), 6);
    EXPECT_TRUE (again.getFilesPanel().getFiles().isEmpty());   // none stored: empty

    // A stored format text that names no item leaves the combo as it was.
    AppSettings::set ("batch.folderbased.outputFormat", "WebP files(.webp)");
    BatchProcessingWidget third;
    third.loadSettings();
    EXPECT_EQ (third.getFolderPanel().getFormatCombo().getSelectedId(), 2);   // the constructor's ".png"
}

TEST_F (BatchPanelTest, BrowseButtonsStoreTheChosenFolderAtOnce)
{
    auto& w = makeWidget();
    auto& panel = w.getFolderPanel();
    // One folder is queued for the scripted chooser. The first click uses it up, so the second
    // click finds none and counts as cancelled.
    dialogs.addFileAnswer (source);
    click (panel.getSourceBrowseButton());
    ASSERT_EQ (dialogs.getCalls().size(), 1u);
    EXPECT_EQ (dialogs.getCalls()[0].kind, ScriptedDialogService::Kind::chooseFolder);
    EXPECT_EQ (dialogs.getCalls()[0].title, "Browse for Folder");
    EXPECT_EQ (panel.getSourceEditor().getText(), source.getFullPathName());
    // This key differs from the "batch.folderbased." ones: it is written by the button itself,
    // with no call to saveSettings().
    EXPECT_EQ (AppSettings::getString ("batchprocessing.sourcefolder"), source.getFullPathName());
    EXPECT_FALSE (getAppProperties()->needsToBeSaved());   // written to the file at once

    // A cancelled chooser changes nothing.
    click (panel.getSourceBrowseButton());
    EXPECT_EQ (panel.getSourceEditor().getText(), source.getFullPathName());

    // A new panel starts from the stored folders.
    AppSettings::set ("batchprocessing.targetfolder", target.getFullPathName());
    // loadSettings() is not called on this widget, so everything checked below was set by its
    // constructor. Both panels take the one stored target folder.
    BatchProcessingWidget fresh;
    EXPECT_EQ (fresh.getFolderPanel().getSourceEditor().getText(), source.getFullPathName());
    EXPECT_EQ (fresh.getFolderPanel().getTargetEditor().getText(), target.getFullPathName());
    EXPECT_EQ (fresh.getFilesPanel().getTargetEditor().getText(), target.getFullPathName());
    // The constructor fills in "done" when nothing is stored, while loadSettings() replaces it
    // with the stored text, which is empty on a first start.
    EXPECT_EQ (fresh.getFolderPanel().getSuffixEditor().getText(), "done");   // "batchprocessing.outputprefix"'s default
}
