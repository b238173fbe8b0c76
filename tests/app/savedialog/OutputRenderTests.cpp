/*
 * Tests how the save dialog gets the picture it saves, with a queue that the test controls in
 * place of the real renderer. The dialog asks for a preview (mode 1) or a full-size image (mode
 * 2), and the queue logs each call by name and holds the request in its pending list. The test
 * then decides how the render ends: finishNext delivers an image, a callback reports a cancelled
 * end, or the request is dropped without a word. What follows is read from isRendering, isReady
 * and isIncomplete and from the dialog's buttons and labels. Tests that go through runSaveDialog,
 * which returns once the dialog is closed, act from a scripted answer or a delayed function
 * meanwhile.
 */
#include "tests/app/savedialog/SaveDialogTestSupport.h"
#include "platform/ChildProcess.h"
#include "foundation/FunctionScheduler.h"
#include "app/savedialog/JPegOptions.h"
#include "foundation/ImageFile.h"

using namespace quill;
using namespace quill::test;

namespace
{
    using OutputRenderTest = SaveDialogTest;
}

TEST_F (OutputRenderTest, WithoutAUsableImageThePreviewIsRenderedAndSelected)
{
    auto& d = makeDialog();
    // No picture and mode 0: the dialog has nothing to offer and has to fall back on rendering the
    // preview.
    d.setSourceImage (nullptr, 0);
    d.startFirstShowTimer();
    // The first-show timer fires from the message loop, so without this nothing has been asked of
    // the queue yet.
    pump();

    // The order matters: the preview is prepared before its render is queued.
    EXPECT_EQ (queue.calls, juce::StringArray ({ "prepare preview", "preview" }));
    EXPECT_TRUE (d.getOutputSelector().getPreviewToggle().getToggleState());
    EXPECT_EQ (d.getOutputSelector().getPreviewToggle().getButtonText(), "Preview image [Not rendered]");
    EXPECT_EQ (d.getRenderingMessage(), "Please wait while rendering the preview image.");

    // Up to here the request was only pending. Its end turns the label from "Not rendered" to
    // "Ready" and makes the image available.
    queue.finishNext();
    EXPECT_EQ (d.getOutputSelector().getPreviewToggle().getButtonText(), "Preview image [Ready]");
    EXPECT_TRUE (d.getInternals().isReady (1));
    const auto image = d.getInternals().copyImage (1);
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (image->getWidth(), 40);
    EXPECT_EQ (image->getHeight(), 30);

    // The JPEG page estimated the rendered preview's size.
    EXPECT_TRUE (dynamic_cast<JPegOptions&> (*d.getCurrentPage()).getSizeLabel().getText().startsWith ("File size is "));
    EXPECT_TRUE (dynamic_cast<JPegOptions&> (*d.getCurrentPage()).getSizeLabel().getText().endsWith (" kByte"));
}

// A picture given with mode 1 fills the preview and one given with mode 2 the full size; the other
// output stays "Not rendered". Nothing is queued, whatever the picture's size.
TEST_F (OutputRenderTest, AHandedInImageIsReadyAtOnce)
{
    struct Case { int mode; const char* previewText; const char* fullText; };
    for (auto c : { Case { 1, "Preview image [Ready]", "Full size image [Not rendered]" },
                    Case { 2, "Preview image [Not rendered]", "Full size image [Ready]" } })
    {
        // The queue outlives each round's dialog, so its log is emptied before the next case.
        queue.calls.clear();
        auto& d = makeDialog();
        d.getInternals().setImage (std::make_unique<XImage> (7, 5, true), c.mode);
        EXPECT_TRUE (queue.calls.isEmpty());
        EXPECT_EQ (d.getOutputSelector().getPreviewToggle().getButtonText(), c.previewText);
        EXPECT_EQ (d.getOutputSelector().getFullSizeToggle().getButtonText(), c.fullText);
        EXPECT_EQ (d.getOutputSelector().getSelectedMode(), c.mode);
        EXPECT_TRUE (d.getInternals().isReady (c.mode));
    }
}

TEST_F (OutputRenderTest, FullSizeIsAFinalRenderAndACompletePreviewIsNotRenderedAgain)
{
    auto& d = makeDialog();
    d.getInternals().setImage (nullptr, 0);
    queue.finishNext();
    // The preview is complete now; emptying the log leaves just the calls that the clicks below
    // cause.
    queue.calls.clear();

    d.getOutputSelector().getFullSizeToggle().triggerClick();
    // triggerClick posts the click as a message, so the loop has to run before its effect can be
    // seen.
    pump (30);
    EXPECT_EQ (queue.calls, juce::StringArray ({ "prepare final", "final" }));
    EXPECT_EQ (d.getRenderingMessage(), "Please wait while rendering the final image.");
    queue.finishNext (juce::Colours::green);
    EXPECT_EQ (d.getOutputSelector().getFullSizeToggle().getButtonText(), "Full size image [Ready]");
    // 80 wide against the preview's 40: the two outputs are separate images, and mode 2 returns
    // the final one.
    EXPECT_EQ (d.getInternals().copyImage (2)->getWidth(), 80);

    queue.calls.clear();
    // Going back and forth between finished outputs must cost no render: both images are kept, so
    // the log stays empty for either click.
    d.getOutputSelector().getPreviewToggle().triggerClick();
    pump (30);
    EXPECT_TRUE (queue.calls.isEmpty());
    EXPECT_TRUE (d.getInternals().isReady (1));
    d.getOutputSelector().getFullSizeToggle().triggerClick();
    pump (30);
    EXPECT_TRUE (queue.calls.isEmpty());
    EXPECT_TRUE (d.getInternals().isReady (2));
}

TEST_F (OutputRenderTest, AnAbortedRenderIsIncompleteUntilRenderedAgain)
{
    auto& d = makeDialog();
    // A valid folder and name are filled in so that the refusal further down can be due to the
    // image alone.
    d.selectOrAddFolder (folder.getFullPathName(), false, false);
    d.getNameField().setText ("out", false);
    d.getInternals().setImage (nullptr, 0);
    // The preview ends normally, so what is incomplete later is the full-size output and nothing
    // else.
    queue.finishNext();

    d.getInternals().renderFullSize (false);
    // Aborting leaves the output incomplete, which is a state of its own: no longer rendering, but
    // not ready either.
    d.getAbortButton().triggerClick();
    pump (30);
    EXPECT_TRUE (d.getInternals().isIncomplete (2));
    EXPECT_FALSE (d.getInternals().isRendering());
    EXPECT_FALSE (d.getProgressBar().isVisible());
    EXPECT_FALSE (d.getInternals().isReady (2));

    // Saving the incomplete output is refused, even with its toggle on again.
    d.getOutputSelector().getFullSizeToggle().setToggleState (true, juce::dontSendNotification);
    d.savePressed();
    EXPECT_EQ (boxTexts(), juce::StringArray ("Render in progress or image is not ready to save. Please wait for rendering or start it again."));

    queue.calls.clear();
    // An incomplete output is rendered from the start, with a new preparation, and becomes ready
    // when that render ends.
    d.getInternals().renderFullSize (false);
    EXPECT_EQ (queue.calls, juce::StringArray ({ "prepare final", "final" }));
    queue.finishNext();
    EXPECT_TRUE (d.getInternals().isReady (2));
}

TEST_F (OutputRenderTest, ARenderThatEndsCancelledIsNotReady)
{
    // A render stopped by someone else reports its end as cancelled: its image must not be saved.
    auto& d = makeDialog();
    d.getInternals().setImage (nullptr, 0);
    // The request is copied before the list is emptied, as a reference to its first element would
    // then be left dangling. With the list empty the queue no longer counts the request as
    // waiting.
    auto request = queue.pending.front();
    queue.pending.clear();
    // Reports the end as cancelled and without an image, as happens when something other than the
    // dialog stops the render.
    request.callbacks->renderFinished (true, nullptr);
    EXPECT_FALSE (d.getInternals().isRendering());
    EXPECT_TRUE (d.getInternals().isIncomplete (1));
    EXPECT_FALSE (d.getInternals().isReady (1));
    // The toggle goes off as well, so an output that cannot be saved does not look chosen.
    EXPECT_FALSE (d.getOutputSelector().getPreviewToggle().getToggleState());
}

TEST_F (OutputRenderTest, ProjectTypeCancelsARunningRender)
{
    auto& d = makeDialog();
    d.getInternals().setImage (nullptr, 0);
    // Without a running render the checks below would pass without showing anything.
    ASSERT_TRUE (d.getInternals().isRendering());

    // The list's ids are the type indices plus one, since id 0 means no selection. The synchronous
    // notification lets the dialog react before the next line.
    d.getTypeList().setSelectedId (typeOf (types, ".prj") + 1, juce::sendNotificationSync);
    EXPECT_TRUE (queue.calls.contains ("stop"));
    EXPECT_FALSE (d.getInternals().isRendering());
    // A project needs no rendered image, so there is no output to choose and saving is allowed at
    // once.
    EXPECT_FALSE (d.getOutputSelector().isVisible());
    EXPECT_TRUE (d.getSaveButton().isEnabled());
}

TEST_F (OutputRenderTest, TheInputSizeNoticeRendersAtTheInputSize)
{
    // The flags are combined bits; the notice shows for an object that is saved smaller than its
    // input.
    auto& d = makeDialog (SaveDialogEx::objectBeingSaved | SaveDialogEx::smallerThanInput);
    ASSERT_TRUE (d.getInputSizeNotice().isVisible());
    EXPECT_EQ (d.getInputSizeNotice().getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    d.getInternals().renderFullSize (true);
    // The size has to be set before the final render is prepared, or the render would still use
    // the old one.
    EXPECT_EQ (queue.calls, juce::StringArray ({ "input size 800x600", "prepare final", "final" }));
    queue.finishNext();
    EXPECT_EQ (d.getInternals().copyImage (2)->getWidth(), 800);

    // Without the flag the notice is not there and the size stays.
    queue.calls.clear();
    auto& plain = makeDialog();
    // The same request as above, but without the flag the argument has no effect and no input size
    // is set.
    plain.getInternals().renderFullSize (true);
    EXPECT_EQ (queue.calls, juce::StringArray ({ "prepare final", "final" }));
}

TEST_F (OutputRenderTest, ARenderTheQueueDropsSilentlyDoesNotHangTheDialog)
{
    // From here the queue forgets a stopped request without calling its callbacks, so a wait for
    // the callback alone would never end.
    queue.dropSilently = true;
    auto& d = makeDialog();
    d.getInternals().setImage (nullptr, 0);
    ASSERT_TRUE (d.getInternals().isRendering());

    // The full-size render stops the preview, which never reports; the wait ends because the
    // request is neither queued nor running.
    const auto start = juce::Time::getMillisecondCounter();
    d.getInternals().renderFullSize (false);
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 2000u);
    // The dropped preview counts as incomplete, just like one that reported a cancelled end.
    EXPECT_TRUE (d.getInternals().isIncomplete (1));
    // The stop comes before the new preparation: the old render has to be out of the way before
    // the final one is set up.
    EXPECT_EQ (queue.calls.joinIntoString (","), "prepare preview,preview,stop,prepare final,final");

    // Cancelling the dropped one ends too.
    d.getInternals().cancelRendering();
    // The final render is dropped in the same way, and the state and the progress bar must still
    // return to rest.
    EXPECT_FALSE (d.getInternals().isRendering());
    EXPECT_FALSE (d.getProgressBar().isVisible());
}

TEST_F (OutputRenderTest, ClosingTheDialogDuringARenderStopsItWithoutWaitingForTheLimit)
{
    // The stopped render ends at once, but a dialog that is going takes no end on the message
    // thread: its close must not wait for one until the 30 s limit.
    for (bool final : { false, true })
    {
        // Both kinds of render are tried, as either may be running when the dialog closes.
        auto& d = makeDialog();
        if (final)
            d.getInternals().renderFullSize (false);
        else
            d.getInternals().setImage (nullptr, 0);
        ASSERT_TRUE (d.getInternals().isRendering());
        queue.calls.clear();
        const auto start = juce::Time::getMillisecondCounter();
        // Destroys the dialog in the middle of the render; d must not be used after this.
        dialog = nullptr;
        // Wide enough for a slow machine, yet far below the 30 s limit, so a close that waits it
        // out is noticed.
        EXPECT_LT (juce::Time::getMillisecondCounter() - start, 10000u);
        EXPECT_EQ (queue.calls, juce::StringArray ("stop"));
        // No request may stay behind, since its callbacks would point to a dialog that is gone.
        EXPECT_TRUE (queue.pending.empty());
    }
}

// With a 0 x 0 preview no render is queued and the output stays unready. 1 x 1 is the smallest
// size that still renders, and it must end as ready.
TEST_F (OutputRenderTest, NoCanvasOrATinyOneNeverCrashes)
{
    struct Case { juce::Point<int> preview; bool renders; };
    for (auto c : { Case { { 0, 0 }, false }, Case { { 1, 1 }, true } })
    {
        queue.calls.clear();
        queue.previewSize = c.preview;
        auto& d = makeDialog (0, nullptr);
        d.getInternals().setImage (nullptr, 0);
        EXPECT_EQ (queue.calls.contains ("preview"), c.renders);
        if (c.renders)
            queue.finishNext();
        EXPECT_EQ (d.getInternals().isReady (1), c.renders);
        EXPECT_FALSE (d.hasSourceProfile());
        EXPECT_TRUE (d.getSourceProfileName().isEmpty());
        // Has no result to check: the page must get through an image change even when, as in the
        // first case, there is no image.
        d.getCurrentPage()->imageChanged();
    }
}

// Three ways through the dialog: a JPEG keeps the preview it was handed, a TIFF renders the full
// size first, and a project returns no image at all.
TEST_F (OutputRenderTest, RunSaveDialogHandsBackTheChoices)
{
    struct Case { const char* extension; bool fullSize; bool image; };
    for (auto c : { Case { ".jpg", false, true }, Case { ".tif", true, true }, Case { ".prj", false, false } })
    {
        AppSettings::set ("saveimage.lastextension", c.extension);
        queue.calls.clear();
        dialogs.clear();

        ScriptedDialogService::Answer answer;
        answer.action = [&, c]
        {
            // runSaveDialog makes the dialog itself, so the test reaches it as the parent recorded
            // with the latest dialog call.
            auto* d = dynamic_cast<SaveDialogEx*> (dialogs.getCalls().back().parent);
            ASSERT_NE (d, nullptr);
            pump();   // the first-show timer hands the image over
            if (c.fullSize)
            {
                d->getOutputSelector().getFullSizeToggle().triggerClick();
                pump (30);
                queue.finishNext();
            }
            // Typed without an extension; the chosen type adds it, so ".tif" gives "result.tif".
            d->getNameField().setText ("result", false);
            d->savePressed();
        };
        dialogs.addAnswer (answer);

        ImageSaveOptions options;
        std::unique_ptr<XImage> image;
        int typeIndex = typeOf (types, c.extension);
        // Starts as true so that the false expected for the JPEG and the project has to be written
        // by the call.
        bool fullSize = true;

        // Proposed folder: given through a file name in it.
        auto fileName = folder.getChildFile (juce::String ("proposal") + c.extension).getFullPathName();
        const bool saved = runSaveDialog (fileName, options, image, typeIndex, fullSize, &types,
                                          std::make_unique<XImage> (9, 9, true), 1, SaveDialogEx::objectBeingSaved,
                                          { 10, 10 }, nullptr, nullptr, &queue);
        ASSERT_TRUE (saved) << c.extension;
        EXPECT_EQ (dialogs.getCalls()[0].title, "Save");
        // The argument is used both ways: it proposes the folder on the way in and holds the full
        // path of the chosen file on the way out.
        EXPECT_EQ (fileName, folder.getFullPathName() + "/result" + c.extension);
        EXPECT_EQ (typeIndex, typeOf (types, c.extension));
        EXPECT_EQ (fullSize, c.fullSize);
        EXPECT_EQ (image != nullptr, c.image) << c.extension;
        // The width tells where the picture came from: 9 is the image handed in, 80 the queue's
        // final render.
        if (image != nullptr)
            EXPECT_EQ (image->getWidth(), c.fullSize ? 80 : 9);
        EXPECT_EQ (AppSettings::getString ("saveimage.lastextension"), c.extension);
        // A successful save also remembers the folder, both as the last selected one and in the
        // list of recent ones.
        EXPECT_EQ (SaveDialogExPersistence::getInstance()->getLastSelected(), folder.getFullPathName());
        EXPECT_TRUE (SaveDialogExPersistence::getInstance()->getRecentFolders().contains (folder.getFullPathName()));
    }

    // Closed without saving: nothing changes.
    dialogs.clear();
    dialogs.addAnswer (0);
    juce::String fileName ("kept");
    ImageSaveOptions options;
    std::unique_ptr<XImage> image;
    // An index that no type has, so an unwanted write on the cancelled path would show; "kept"
    // does the same for the name.
    int typeIndex = -1;
    bool fullSize = false;
    EXPECT_FALSE (runSaveDialog (fileName, options, image, typeIndex, fullSize, &types, nullptr, 2, 0, {}, nullptr, nullptr, &queue));
    EXPECT_EQ (fileName, "kept");
    EXPECT_EQ (typeIndex, -1);
    EXPECT_EQ (image, nullptr);
}

TEST_F (OutputRenderTest, TheWindowIsThirtyPixelsTallerThanTheContentAndFollowsIt)
{
    ScriptedDialogService::Answer answer;
    // Shows a real window instead of just answering, as there would otherwise be no DialogWindow
    // to measure.
    answer.showDialog = true;
    dialogs.addAnswer (answer);

    // Filled in by the delayed function through references. That works because runSaveDialog does
    // not return until the dialog is closed, so these variables are still alive then.
    int heightBefore = 0, contentBefore = 0, heightAfter = 0, contentAfter = 0, width = 0;
    FunctionScheduler::callAfterDelay (300, [&]
    {
        auto* d = dynamic_cast<SaveDialogEx*> (dialogs.getCalls().back().parent);
        auto* window = d != nullptr ? d->findParentComponentOfClass<juce::DialogWindow>() : nullptr;
        if (window == nullptr)
            return;
        heightBefore = window->getHeight();
        contentBefore = d->getContentHeight();
        width = d->getWidth();
        // The content grows and the window has to follow at once, because its height is read on
        // the next line.
        d->getExpander().setState (ExpanderButton::expanded, true);
        heightAfter = window->getHeight();
        contentAfter = d->getContentHeight();
        // Ends the waiting preview before the dialog is cancelled, so that no render is running
        // when it closes.
        queue.finishNext();
        d->cancelPressed();
    });

    juce::String fileName;
    ImageSaveOptions options;
    std::unique_ptr<XImage> image;
    int typeIndex = 0;
    bool fullSize = false;
    EXPECT_FALSE (runSaveDialog (fileName, options, image, typeIndex, fullSize, &types, nullptr, 0,
                                 SaveDialogEx::objectBeingSaved, {}, nullptr, nullptr, &queue));
    EXPECT_EQ (width, 600);
    EXPECT_EQ (contentBefore, 285 + 26);   // the preview is rendering
    // In numbers: content 285 + 26 = 311 and window 341 at first; expanded, content 311 + 255 =
    // 566 and window 596.
    EXPECT_EQ (heightBefore, contentBefore + 30);
    EXPECT_EQ (contentAfter, contentBefore + 255);
    EXPECT_EQ (heightAfter, contentAfter + 30);
}

TEST_F (OutputRenderTest, AJpegSavedAtEightyHasQualitySeventyFiveAndItsProfile)
{
    if (! juce::File ("/usr/bin/identify").existsAsFile())
        GTEST_SKIP() << "ImageMagick's identify is not installed";

    auto& d = makeDialog();
    d.getInternals().setImage (nullptr, 0);
    // Gives the preview a plain known colour; this is the picture that is written below.
    queue.finishNext (juce::Colour (0xff805030));
    auto& jpeg = dynamic_cast<JPegOptions&> (*d.getCurrentPage());
    jpeg.getProfileWidget().getProfileList().setSelectedId (2);   // after sRGB: "Wide RGB Test"

    ImageSaveOptions options;
    // Collects the choices as a save would: the profile picked on the page and the slider's
    // starting 80 as 0.8.
    d.getCurrentOptions (options);
    ASSERT_EQ (options.profileName, "Wide RGB Test");
    EXPECT_FLOAT_EQ (options.getFormatFloat(), 0.8f);

    // As the save command writes it: the chosen profile embedded, the encoder level nearest 0.8.
    const auto profile = CMM::ColorManager::getInstance()->findProfile (options.profileName);
    ASSERT_TRUE (profile.has_value());
    // The record names the profile, but embedding needs its bytes, so they are read from the
    // installed file.
    const auto bytes = CMM::ICCProfileImpl::readProfileFile (juce::File (profile->path));
    ImageFileInfo info;
    info.profileToEmbed = CMM::ICCProfileImpl::createFromData (bytes.getData(), bytes.getSize());
    ASSERT_NE (info.profileToEmbed, nullptr);

    const auto target = folder.getChildFile ("eighty.jpg");
    const auto image = d.getInternals().copyImage (1);
    ASSERT_EQ (saveImageFile (image.get(), target.getFullPathName(), &info, &options), imageFileOk);

    quill::platform::ChildProcess identify;
    juce::StringArray command { "/usr/bin/identify", "-verbose" };
    command.add (target.getFullPathName());
    ASSERT_TRUE (identify.start (command));
    // Reads until the program closes its output, so the checks see the whole report; it is printed
    // if one fails.
    const auto report = identify.readAllProcessOutput();
    // 75 and not 80: the encoder works in levels, and this is the one nearest to the slider's
    // setting.
    EXPECT_TRUE (report.contains ("Quality: 75")) << report;
    EXPECT_TRUE (report.contains ("Profile-icc")) << report;
    EXPECT_TRUE (report.contains ("Wide RGB Test")) << report;
}

// At a render's end the progress row goes and the window gets shorter. The strip it uncovers
// belongs to the window beneath again (the main window), which has to be painted there anew: its
// expose alone was lost at the end of a final render, and the old, greyed row of Save and Cancel
// stayed on the screen below the new one.
TEST_F (OutputRenderTest, AtARendersEndTheWindowBeneathPaintsTheUncoveredStripAndOneRowOfButtonsIsLeft)
{
    // The window beneath records what the program asks it to paint again (an expose of the X
    // server goes past this).
    struct RepaintRecorder : juce::CachedComponentImage
    {
        // Any plain fill will do, since the test looks at the areas asked for and not at pixels.
        void paint (juce::Graphics& g) override                      { g.fillAll (juce::Colours::darkgrey); }
        // A request to repaint everything is noted as a square of 1048576 a side from the origin,
        // so it counts as covering any strip inside the component. Returning true lets the normal
        // repaint go on.
        bool invalidateAll() override                                { areas.add ({ 0, 0, 1 << 20, 1 << 20 }); return true; }
        bool invalidate (const juce::Rectangle<int>& area) override  { areas.add (area); return true; }
        void releaseResources() override                             {}
        juce::Array<juce::Rectangle<int>> areas;
    };
    juce::Component beneath;
    auto* recorder = new RepaintRecorder();
    beneath.setCachedComponentImage (recorder);   // the component owns it
    // Centred and larger than the dialog, which should lie wholly over it; this is checked once
    // the dialog has closed.
    beneath.setBounds (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea.withSizeKeepingCentre (1000, 900));
    beneath.addToDesktop (0);
    beneath.setVisible (true);

    ScriptedDialogService::Answer answer;
    answer.showDialog = true;
    dialogs.addAnswer (answer);

    // Looks the dialog up anew for each step and gives null for both parts while none has been
    // opened, so a step that runs too early or too late does no harm.
    auto dialogWindow = [this] () -> std::pair<SaveDialogEx*, juce::DialogWindow*>
    {
        auto* d = dialogs.getCalls().empty() ? nullptr : dynamic_cast<SaveDialogEx*> (dialogs.getCalls().back().parent);
        return { d, d != nullptr ? d->findParentComponentOfClass<juce::DialogWindow>() : nullptr };
    };
    juce::Rectangle<int> rendering, ended;
    bool progressShown = false;
    FunctionScheduler::callAfterDelay (300, [&]
    {
        if (auto [d, window] = dialogWindow(); window != nullptr)
            d->getOutputSelector().getFullSizeToggle().triggerClick();
    });
    // The click from the first step has been handled by now and the final render waits in the
    // queue. If it does not, the step returns and progressShown stays false, which fails the test
    // further down.
    FunctionScheduler::callAfterDelay (700, [&]
    {
        auto [d, window] = dialogWindow();
        if (window == nullptr || queue.pending.empty())
            return;
        progressShown = d->getProgressBar().isVisible();
        rendering = window->getScreenBounds();
        // Emptied just before the render ends, so that repaints from opening the dialog or showing
        // the progress row cannot satisfy the check.
        recorder->areas.clear();
        queue.finishNext();
        // Read straight after the end: the window has to shrink as part of it, not at some later
        // time.
        ended = window->getScreenBounds();
    });
    FunctionScheduler::callAfterDelay (1200, [&]
    {
        auto [d, window] = dialogWindow();
        if (window == nullptr)
        {
            ADD_FAILURE() << "no dialog shown";
            // Without this the modal loop might go on and runSaveDialog would not return to the
            // test.
            juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
            return;
        }
        EXPECT_FALSE (d->getProgressBar().isVisible());
        // One row of Save and Cancel, enabled, inside the window.
        for (auto* text : { "Save", "Cancel" })
        {
            // Counts the visible buttons with that text; a second one would be a leftover row.
            int found = 0;
            for (auto* child : d->getChildren())
                if (auto* b = dynamic_cast<juce::Button*> (child); b != nullptr && b->getButtonText() == text && b->isVisible())
                {
                    ++found;
                    EXPECT_TRUE (b->isEnabled()) << text;
                    // The button's bounds are relative to the dialog, so they are converted to the
                    // window's coordinates before the comparison.
                    EXPECT_TRUE (window->getLocalBounds().contains (window->getLocalArea (d, b->getBounds()))) << text;
                }
            EXPECT_EQ (found, 1) << text;
        }
        d->cancelPressed();
    });

    juce::String fileName;
    ImageSaveOptions options;
    std::unique_ptr<XImage> image;
    int typeIndex = 0;
    bool fullSize = false;
    EXPECT_FALSE (runSaveDialog (fileName, options, image, typeIndex, fullSize, &types, std::make_unique<XImage> (40, 30, true), 1,
                                 SaveDialogEx::objectBeingSaved, {}, nullptr, nullptr, &queue));
    EXPECT_TRUE (progressShown) << "the final render showed the progress row";
    // The window loses exactly the 26 pixels of the progress row. The strip below is built from
    // this difference, so the test stops here if it is not so.
    ASSERT_EQ (ended.getHeight(), rendering.getHeight() - 26);
    ASSERT_TRUE (beneath.getScreenBounds().contains (rendering)) << "the dialog lies over the window beneath";

    // The part of the old window below the new bottom edge, moved into the coordinates of the
    // window beneath, in which its repaints are recorded. If the old window ends at 500 on the
    // screen, the new one at 474 and the one beneath starts at 50, the strip runs from 424 to 450.
    const auto strip = rendering.withTop (ended.getBottom()).translated (-beneath.getScreenX(), -beneath.getScreenY());
    bool painted = false;
    // One recorded area has to cover the whole strip; several that cover it in pieces do not
    // count.
    for (auto& area : recorder->areas)
        painted = painted || area.contains (strip);
    EXPECT_TRUE (painted) << "strip " << strip.toString() << ", " << recorder->areas.size() << " repaints asked for";
}
