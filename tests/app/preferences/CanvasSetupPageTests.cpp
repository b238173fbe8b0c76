/*
 * Fills the canvas setup page from a project, works its controls as a user would, and checks what
 * the page shows and what apply writes into the canvas. The usual path is fillFrom, then a change
 * to a box, toggle or colour, then hasChanges or validate, then apply, with the canvas read back
 * at the end. File choosers, message boxes and the import and colour dialogs are answered from
 * queues filled beforehand, so the order of the queued answers must match the order in which the
 * page asks. The list of preset sizes is shared between pages and grows when a canvas has a size
 * it lacks. A separate table covers the rounding and trimming of numbers.
 */
#include "tests/app/preferences/PreferencesFixture.h"
#include "model/NumberFormatting.h"
#include "core/AppFlags.h"
#include "foundation/FileFinder.h"

namespace quill::test
{
    namespace
    {
        // Writes a picture of one colour as a PNG and returns its path. The caller removes the
        // file, or its folder, when done.
        juce::File writePicture (const juce::String& name, juce::Colour colour, int w = 30, int h = 20)
        {
            juce::Image image (juce::Image::ARGB, w, h, true);
            // The temporary Graphics ends with this statement, so the drawing is finished before
            // the image is encoded.
            juce::Graphics (image).fillAll (colour);
            auto file = makeTempFolder ("canvas-page").getChildFile (name);
            // The stream is a local, so it is flushed and closed by the time the caller has the
            // path and opens the file.
            juce::FileOutputStream out (file);
            juce::PNGImageFormat().writeImageToStream (image, out);
            return file;
        }

        // The answer of a user who chose this file and confirmed: result 1 stands for acceptance,
        // as opposed to the 0 used for cancelling.
        ScriptedDialogService::Answer pick (const juce::File& file)
        {
            ScriptedDialogService::Answer a;
            a.result = 1;
            a.file = file;
            return a;
        }
    }

    TEST (NumberFormatting, RoundsThenDropsTrailingZeros)
    {
        // Each row gives a value, its number of decimals and the expected text. Whole numbers show
        // how far the trimming goes: 12.0 at two decimals becomes "12", but 1.0 at three decimals
        // keeps one zero and becomes "1.0".
        const std::tuple<double, int, const char*> cases[] {
            { 12.5, 2, "12.5" }, { 12.0, 2, "12" }, { 0.1234, 3, "0.123" }, { 1.0, 3, "1.0" },
            { 2.005, 0, "2" }, { 0.0005, 3, "0.001" }, { 10.0, 1, "10" }, { 3.14159, 4, "3.1416" }, { 100.0, 3, "100.0" } };
        for (auto [value, decimals, text] : cases)
            EXPECT_EQ (formatNumber (value, decimals), juce::String (text)) << value << " " << decimals;

        // A half is rounded up here, to 3, and not to the even neighbour 2.
        EXPECT_EQ (formatRounded (2.5), juce::String ("3"));
        EXPECT_EQ (formatRounded (-1.2), juce::String ("-1"));
    }

    //==============================================================================
    TEST_F (PreferencesTest, CanvasSizeSelectsItsPresetOrAddsACustomEntry)
    {
        // This is a reference to the shared list, so the sizes read further down include an entry
        // added by a page in the meantime.
        auto& presets = CanvasSetupUI::getPresetSizes();
        // The paper sizes are pixels at 96 per inch. US Letter is 8.5 x 11 inches, so 8.5 * 96 =
        // 816 and 11 * 96 = 1056. A4 is 21 x 29.7 cm, about 793.7 x 1122.5 pixels, with the
        // fractions dropped.
        const std::pair<const char*, juce::Point<int>> fixed[] {
            { "320x240 pixels", { 320, 240 } }, { "800x600 pixels", { 800, 600 } }, { "1024x768 pixels", { 1024, 768 } },
            { "US Letter", { 816, 1056 } }, { "US Legal", { 816, 1344 } }, { "A4", { 793, 1122 } } };
        // The list may already hold custom entries, so only a minimum is required; the first six
        // keep their places.
        ASSERT_GE (presets.size(), 6u);
        for (size_t i = 0; i < 6; ++i)
        {
            EXPECT_EQ (presets[i].name, juce::String (fixed[i].first));
            EXPECT_EQ ((int) presets[i].size.getWidth(), fixed[i].second.x) << fixed[i].first;
            EXPECT_EQ ((int) presets[i].size.getHeight(), fixed[i].second.y) << fixed[i].first;
        }

        canvas().setSizeAndResolution (816, 1056, SizeSpec::inch, 96);
        {
            CanvasSetupUI page;
            page.fillFrom (*project);
            EXPECT_EQ (page.sizeBox.getText(), juce::String ("US Letter"));
            EXPECT_FALSE (page.hasChanges());
        }

        const auto before = presets.size();
        // One pixel wider than US Letter, so no preset matches and the page has to add an entry.
        canvas().setSizeAndResolution (817, 1056, SizeSpec::inch, 96);
        {
            CanvasSetupUI page;
            page.fillFrom (*project);
            ASSERT_EQ (presets.size(), before + 1);
            // Row 0 of the box is the custom size entry, so preset i stands in row i + 1. The new
            // preset has index before, which puts it in row before + 1.
            EXPECT_EQ (page.sizeBox.getSelectedItemIndex(), (int) before + 1);
            EXPECT_EQ (page.sizeBox.getText(), canvas().getSize().toShortDescription());
            EXPECT_FALSE (page.hasChanges());
        }
        {
            // A second page on the same canvas must find the entry the first one added, not add a
            // duplicate. The box then has before + 1 presets and the custom row, before + 2 in
            // all.
            CanvasSetupUI page;
            page.fillFrom (*project);
            EXPECT_EQ (presets.size(), before + 1) << "the custom entry stays offered and is found again";
            EXPECT_EQ (page.sizeBox.getNumItems(), (int) before + 2);
        }
    }

    TEST_F (PreferencesTest, PluginModeFixesTheCanvasSize)
    {
        // The flag is on only while the page is constructed, which shows that the constructor is
        // where it takes effect. It is cleared before the first check, so a failure cannot leave
        // it set for other tests.
        AppFlags::pluginMode = true;
        CanvasSetupUI page;
        AppFlags::pluginMode = false;
        page.fillFrom (*project);
        EXPECT_FALSE (page.sizeBox.isEnabled());
        EXPECT_FALSE (page.changeButton.isEnabled());
        EXPECT_TRUE (page.scaleBox.isEnabled());
    }

    TEST_F (PreferencesTest, CanvasScaleOutsideTheListIsAddedAndSelected)
    {
        canvas().setPreviewScale (0.33f);
        CanvasSetupUI page;
        page.fillFrom (*project);
        EXPECT_EQ (page.scaleBox.getText(), juce::String ("0.33"));
        // The scale is compared with a tolerance because 0.33 has no exact float value and the
        // page also shows it as text.
        EXPECT_NEAR (page.getSelectedScale(), 0.33f, 1e-6);
        EXPECT_FALSE (page.hasChanges());

        // The synchronous notification makes the page react before the next line reads it.
        page.scaleBox.setSelectedItemIndex (1, juce::sendNotificationSync);   // "1:2"
        EXPECT_TRUE (page.hasChanges());
        ASSERT_TRUE (page.apply());
        EXPECT_FLOAT_EQ (canvas().getPreviewScale(), 0.5f);
        ASSERT_NE (page.getPreviewImage(), nullptr);
        // The canvas is 800 pixels wide, and 800 * 0.5 = 400.
        EXPECT_EQ (page.getPreviewImage()->getWidth(), 400) << "the preview at the selected scale";
    }

    TEST_F (PreferencesTest, CustomSizeCancelledReselectsTheEntryBefore)
    {
        CanvasSetupUI page;
        page.fillFrom (*project);
        ASSERT_EQ (page.sizeBox.getText(), juce::String ("800x600 pixels"));
        // Row 4 is preset 3, because row 0 is the custom entry.
        page.sizeBox.setSelectedItemIndex (4, juce::sendNotificationSync);   // US Letter
        EXPECT_EQ ((int) page.getChosenSize().getHeight(), 1056);
        EXPECT_EQ (page.getPreviewImage()->getHeight(), 1056);

        // Choosing row 0 asks the host for a size. The host only records the call and no size
        // comes back, so the page must return to US Letter, the row chosen last, and not to the
        // 800x600 it was filled with.
        page.sizeBox.setSelectedItemIndex (0, juce::sendNotificationSync);
        EXPECT_EQ (host.calls.joinIntoString ("|"), juce::String ("size dialog"));
        EXPECT_EQ (page.sizeBox.getText(), juce::String ("US Letter"));
        EXPECT_EQ (page.sizeDescription.getText(), page.getChosenSize().toDescription());
    }

    TEST_F (PreferencesTest, BackgroundTogglesShowTheirControls)
    {
        CanvasSetupUI page;
        // The bounds checked below depend on this size. The viewer frame, for example, ends at 400
        // + 270 = 670, which leaves 10 pixels at the right edge.
        page.setSize (680, 330);
        page.fillFrom (*project);
        EXPECT_TRUE (page.solidToggle.getToggleState());
        EXPECT_TRUE (page.colourButton.isVisible());
        EXPECT_FALSE (page.browseButton.isVisible());
        // The type numbers follow the toggles: 1 is transparent, 2 a solid colour, 3 an image
        // fitted and 4 an image tiled.
        EXPECT_EQ (page.getSelectedType(), 2);

        click (page.imageToggle);
        EXPECT_TRUE (page.fitToggle.getToggleState()) << "an image background fits by default";
        EXPECT_EQ (page.getSelectedType(), 3);
        for (auto* c : std::initializer_list<juce::Component*> { &page.fileNameEditor, &page.browseButton, &page.fitToggle, &page.tileToggle })
            EXPECT_TRUE (c->isVisible());
        EXPECT_FALSE (page.colourButton.isVisible());
        EXPECT_EQ (page.tileToggle.getBounds(), juce::Rectangle<int> (120, 274, 200, 26));
        EXPECT_EQ (page.viewerFrame.getBounds(), juce::Rectangle<int> (400, 95, 270, 199));

        click (page.tileToggle);
        EXPECT_EQ (page.getSelectedType(), 4);
        click (page.transparentToggle);
        EXPECT_EQ (page.getSelectedType(), 1);
        EXPECT_FALSE (page.browseButton.isVisible());
    }

    TEST_F (PreferencesTest, BrowseLoopsUntilAPictureLoadsOrTheUserCancels)
    {
        // The upper case extension is deliberate: a picture must be accepted whatever the case of
        // its suffix.
        const auto good = writePicture ("good.PNG", juce::Colours::blue);
        const auto text = good.getSiblingFile ("notes.txt");
        text.replaceWithText ("no picture");
        const auto broken = good.getSiblingFile ("broken.png");
        broken.replaceWithText ("not a png");

        CanvasSetupUI page;
        page.fillFrom (*project);
        click (page.imageToggle);

        // The answers are used up in order. The text file brings the chooser back without a
        // message, while the broken PNG first shows a box, which needs an answer of its own before
        // the next chooser.
        dialogs.addAnswer (pick (text));
        dialogs.addAnswer (pick (broken));
        dialogs.addAnswer (1);   // the box
        dialogs.addAnswer (pick (good));
        ASSERT_TRUE (page.browseForImage());

        juce::StringArray kinds;
        // The recorded calls become one string, so a single comparison covers their kind, their
        // number and their order.
        for (auto& c : dialogs.getCalls())
            kinds.add (c.kind == ScriptedDialogService::Kind::chooseFile ? "choose " + c.title : "box " + c.message);
        EXPECT_EQ (kinds.joinIntoString ("|"), juce::String ("choose Select a background image|choose Select a background image|"
                                                             "box The selected file cannot be loaded. Please choose another file.|"
                                                             "choose Select a background image"));
        EXPECT_EQ (page.fileNameEditor.getText(), good.getFullPathName());
        EXPECT_EQ (page.getPreviewImage()->getPixelAt (10, 10), juce::Colours::blue) << "the picture fitted to the canvas";
        EXPECT_FALSE (FileFinder::getInstance()->addUserPath (good, false)) << "its folder was added already";

        // With no answer queued the chooser counts as cancelled, and the file name from the
        // earlier choice must survive that.
        dialogs.clear();
        EXPECT_FALSE (page.browseForImage()) << "cancelled";
        EXPECT_EQ (page.fileNameEditor.getText(), good.getFullPathName());

        ASSERT_TRUE (page.validate());
        ASSERT_TRUE (page.apply());
        EXPECT_EQ (canvas().getBackgroundType(), 3);
        EXPECT_EQ (canvas().getBackgroundFile(), good);
        ASSERT_NE (canvas().getBackgroundSource(), nullptr);
        // The canvas keeps the picture at its own width of 30, not scaled to the canvas.
        EXPECT_EQ (canvas().getBackgroundSource()->getWidth(), 30);

        // Filled again from the image canvas: nothing to apply.
        CanvasSetupUI again;
        again.fillFrom (*project);
        EXPECT_TRUE (again.imageToggle.getToggleState());
        EXPECT_TRUE (again.fitToggle.getToggleState());
        EXPECT_EQ (again.fileNameEditor.getText(), good.getFullPathName());
        EXPECT_FALSE (again.hasChanges());
        // The text file and the broken PNG are siblings of the good picture, so removing the
        // folder removes all three.
        good.getParentDirectory().deleteRecursively();
    }

    TEST_F (PreferencesTest, ImageWithoutAFileIsNotValid)
    {
        CanvasSetupUI page;
        page.fillFrom (*project);
        click (page.imageToggle);
        EXPECT_FALSE (page.validate());
        ASSERT_EQ (dialogs.getCalls().size(), 1u);
        EXPECT_EQ (dialogs.getCalls()[0].title, juce::String ("Quillmont"));
        EXPECT_EQ (dialogs.getCalls()[0].message, juce::String ("Error in Canvas Setup: Background image is not specified."));

        // A file name is required only for an image background, so the same page becomes valid as
        // soon as another type is chosen.
        click (page.transparentToggle);
        EXPECT_TRUE (page.validate());
    }

    TEST_F (PreferencesTest, ApplyStoresTheChoiceInTheCanvas)
    {
        // This flag is static and not part of one canvas. It is turned on here so that the check
        // after apply can see it cleared by the 1:4 scale.
        CanvasSetup::setPreviewScaleForced1to1 (true);
        // A result is stored first so that its removal by apply can be observed; otherwise the
        // null check below would prove nothing.
        project->getCurrentVariation()->setCachedResult (std::make_unique<XImage> (4, 4, true));
        CanvasSetupUI page;
        page.fillFrom (*project);
        page.sizeBox.setSelectedItemIndex (6, juce::sendNotificationSync);   // A4
        page.setColour (juce::Colours::orange);
        page.scaleBox.setSelectedItemIndex (2, juce::sendNotificationSync);  // 1:4
        ASSERT_TRUE (page.hasChanges());
        ASSERT_TRUE (page.validate());
        ASSERT_TRUE (page.apply());

        EXPECT_EQ (canvas().getWidth(), 793);
        EXPECT_EQ (canvas().getHeight(), 1122);
        // The unit comes with the A4 preset, so applying a size replaces the unit along with the
        // width and height.
        EXPECT_EQ (canvas().getSize().getUnit(), SizeSpec::centimetre);
        EXPECT_EQ (canvas().getColour(), juce::Colours::orange);
        EXPECT_FALSE (CanvasSetup::isPreviewScaleForced1to1()) << "a scale below 1 ends the forced full size";
        EXPECT_FLOAT_EQ (canvas().getPreviewScale(), 0.25f);
        EXPECT_TRUE (project->isCanvasSizeSetByUser());
        EXPECT_EQ (project->getCurrentVariation()->getCachedResult(), nullptr) << "the kept result showed the old canvas";
        // The page compares itself with the canvas it has just written, so nothing is left to
        // apply.
        EXPECT_FALSE (page.hasChanges());
    }
}

#include "tests/psdproject/PsdProjectTestSupport.h"
#include "psdproject/PSDFileImportDialog.h"

namespace quill::test
{
    // A PSD background whose extra channel is not declared asks whether it is transparency; the
    // answer decides the picture and goes into the canvas with the page's other choices.
    TEST_F (PreferencesTest, APsdBackgroundAsksHowToImportItAndTheCanvasKeepsTheAnswer)
    {
        const auto psd = writeFixture ("canvas-alpha", 30, 20, 0x80336699, {}, 0, 1, 1, false);

        juce::Array<juce::uint8> alphas;
        // The round with the channel forced to transparency comes first, so alphas[0] belongs to
        // true and alphas[1] to false. Each round uses a new page on the same canvas, so the
        // second has to overturn the answer stored by the first.
        for (const bool forced : { true, false })
        {
            dialogs.clear();
            CanvasSetupUI page;
            page.fillFrom (*project);
            click (page.imageToggle);

            ScriptedDialogService::Answer question;
            question.result = 1;
            // The action runs while the question is open, when the latest recorded call is the
            // question itself and its parent is the import dialog. It sets the controls as a user
            // would before result 1 confirms them.
            question.action = [this, forced]
            {
                auto* dialog = dynamic_cast<PSDFileImportDialog*> (dialogs.getCalls().back().parent);
                ASSERT_NE (dialog, nullptr);
                dialog->selectStoredMode();
                dialog->alphaToggle.setToggleState (forced, juce::dontSendNotification);
            };
            // The chooser comes first and the import question follows from the chosen file, so the
            // answers are queued in that order.
            dialogs.addAnswer (pick (psd));
            dialogs.addAnswer (question);
            ASSERT_TRUE (page.browseForImage()) << forced;
            ASSERT_EQ (dialogs.getCalls().size(), 2u);
            EXPECT_EQ (dialogs.getCalls()[1].title, juce::String ("Loading objects from PSD file"));

            ASSERT_TRUE (page.apply());
            EXPECT_EQ (canvas().isPsdAlphaForced(), forced);
            ASSERT_NE (canvas().getBackgroundSource(), nullptr);
            alphas.add (canvas().getBackgroundSource()->getPixelAt (5, 5).getAlpha());
        }
        // The fixture's colour 0x80336699 has alpha 0x80, which shows only if the extra channel is
        // used. When it is ignored, the pixel is opaque, 0xff.
        EXPECT_EQ (alphas[0], 0x80) << "the extra channel read as transparency";
        EXPECT_EQ (alphas[1], 0xff);

        // A question turned down loads nothing: the chooser comes again and the settings stay.
        dialogs.clear();
        // The canvas says true when the page is filled and is switched to false before apply.
        // Finding true afterwards means that apply wrote back the page's own settings, unchanged
        // by the cancelled question.
        canvas().setPsdImportSettings (0, true);
        CanvasSetupUI page;
        page.fillFrom (*project);
        dialogs.addAnswer (pick (psd));
        dialogs.addAnswer (0);          // the import question cancelled
        dialogs.addAnswer (1);          // the box
        EXPECT_FALSE (page.browseForImage());
        // The four calls are the chooser, the import question, the box, and the chooser again,
        // which has no answer left and so ends the loop.
        EXPECT_EQ (dialogs.getCalls().size(), 4u) << "the chooser was shown again";
        canvas().setPsdImportSettings (0, false);
        ASSERT_TRUE (page.apply());
        EXPECT_TRUE (canvas().isPsdAlphaForced()) << "the settings the page was filled with";
        psd.deleteFile();
    }
}

#include "colour/widgets/QLMChooseColorDialog.h"
#include "foundation/QLMChooseColor.h"

namespace quill::test
{
    // "Select color..." runs the colour chooser with the page's colour: OK brings the chosen
    // colour to the page (and its preview), Cancel leaves both as they were.
    TEST_F (PreferencesTest, SelectColorRunsTheColourChooser)
    {
        CanvasSetupUI page;
        page.setSize (680, 330);
        page.fillFrom (*project);
        IColorizable& colourised = page;
        colourised.setColour (juce::Colour (0xff204060));

        // The returned object is held in a local so that it lasts for the whole test.
        const auto chooser = QLMChooseColorDialog::install();
        ScriptedDialogService chooserDialogs;
        // Declared after chooserDialogs and therefore destroyed before it, so the installed
        // service never outlives the object it refers to.
        ScopedDialogService installed (chooserDialogs);
        // Builds an answer whose action checks that the chooser opened with the page's colour and
        // then picks a new one. The pick happens for Cancel too, so the cancelled run shows that a
        // colour already picked is discarded.
        auto answer = [&chooserDialogs] (int result)
        {
            ScriptedDialogService::Answer a;
            a.result = result;
            a.action = [&chooserDialogs]
            {
                auto* dialog = dynamic_cast<QLMChooseColorDialog*> (chooserDialogs.getCalls().back().parent);
                ASSERT_NE (dialog, nullptr);
                EXPECT_EQ (dialog->getWidget().getColour(), juce::Colour (0xff204060));
                dialog->getWidget().setColour (juce::Colour (0xffdc143c));
            };
            return a;
        };

        chooserDialogs.addAnswer (answer (0));
        click (page.colourButton);
        ASSERT_EQ (chooserDialogs.getCalls().size(), 1u);
        EXPECT_EQ (chooserDialogs.getCalls()[0].title, juce::String ("Color Chooser"));
        EXPECT_EQ (colourised.getColour(), juce::Colour (0xff204060)) << "cancelled";

        // The action again expects 0xff204060 on opening, so this run also depends on the
        // cancelled one having left the page's colour alone.
        chooserDialogs.addAnswer (answer (1));
        click (page.colourButton);
        EXPECT_EQ (colourised.getColour(), juce::Colour (0xffdc143c));
        ASSERT_NE (page.getPreviewImage(), nullptr);
        // The preview is checked as well as the stored colour, since the page has to redraw it
        // when the colour changes.
        EXPECT_EQ (page.getPreviewImage()->getPixelWord (2, 2), 0xffdc143cu);
    }
}
