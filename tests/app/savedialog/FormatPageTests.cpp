/*
 * Checks the option pages that a save dialog shows for each file format: what a page writes into
 * an ImageSaveOptions record, which settings it stores and how tall it asks to be. A page learns
 * about its surroundings through the IFormatPageHolder given to its constructor, so TestHolder
 * takes the dialog's place and a test steers the page by setting the holder's fields. Settings
 * travel through AppSettings: storeSettings writes them, and restoreSettings or a newly built page
 * reads them back. The last test leaves the pages and lets ImageSaverImpl encode real pictures in
 * a temporary folder.
 */
#include "tests/app/savedialog/SaveDialogTestSupport.h"
#include "app/savedialog/FormatPages.h"
#include "app/savedialog/JPegOptions.h"
#include "app/savedialog/PSDExportGUI.h"
#include "app/savedialog/ImageSaverImpl.h"
#include <cstdlib>
#include <unistd.h>

using namespace quill;
using namespace quill::test;

namespace
{
    /** A page holder that answers from fields and counts size changes. */
    struct TestHolder : IFormatPageHolder
    {
        // Leaves the record as it came, so a quality that reaches the saver was put there by the
        // page itself.
        void getCurrentOptions (ImageSaveOptions&) override {}
        IImageSaver* getImageSaver() override               { return saver; }
        void pageSizeChanged (FormatOptionPage*) override   { ++sizeChanges; }
        // Having a profile and having a name for it are one fact here: setting ownProfile switches
        // both answers.
        bool hasSourceProfile() override                    { return ownProfile.isNotEmpty(); }
        juce::String getSourceProfileName() override        { return ownProfile; }

        // Not owned, and null unless a test sets it: pages built on a bare holder have to manage
        // without a saver.
        IImageSaver* saver = nullptr;
        juce::String ownProfile;
        int sizeChanges = 0;
    };

    /** A saver that answers a fixed size and counts the estimates. */
    struct FixedSaver : IImageSaver
    {
        juce::uint32 estimateFileSize (const juce::String&, const ImageSaveOptions& o) override
        {
            ++estimates;
            // Kept so a test can tell which slider position the estimate was made for, not just
            // that one was made.
            lastQuality = o.getFormatFloat();
            return bytes;
        }

        // Shown as "123.5 kByte": 123456 / 1000 is 123.456, rounded to one decimal.
        juce::uint32 bytes = 123456;
        int estimates = 0;
        // Outside the range 0 to 1 of a real quality, so it marks a saver that has not been asked
        // yet.
        float lastQuality = -1;
    };

    using FormatPageTest = SaveDialogTest;
}

TEST_F (FormatPageTest, ANewRecordConvertsNothingAndPagesWithoutOptionsKeepItSo)
{
    ImageSaveOptions fresh;
    EXPECT_TRUE (fresh.profileName.isEmpty());
    EXPECT_EQ (fresh.renderingIntent, -1);
    EXPECT_FALSE (fresh.embedProfile);
    EXPECT_FALSE (fresh.targetExisted);

    TestHolder holder;
    NoOptions none (holder);
    ProjectOptions project (holder);

    // The casts give both elements one type, which the braced list needs to be iterated.
    for (FormatOptionPage* page : { (FormatOptionPage*) &none, (FormatOptionPage*) &project })
    {
        // The record is filled with a choice first. An untouched record would pass the checks even
        // if getOptions did nothing; this way the page has to clear the profile and put the intent
        // back to -1.
        ImageSaveOptions o;
        o.profileName = "Wide RGB Test";
        o.renderingIntent = 2;
        page->getOptions (o);
        EXPECT_TRUE (o.profileName.isEmpty());
        EXPECT_EQ (o.renderingIntent, -1);
        EXPECT_EQ (page->getPreferredHeight(), 5);
    }

    EXPECT_TRUE (none.needsRenderedImage());
    // A project file holds no rendered picture, so the dialog may save one without waiting for a
    // render.
    EXPECT_FALSE (project.needsRenderedImage());
    EXPECT_EQ (project.getFileExtensions(), ".prj");

    ImageSaveOptions psd;
    psd.setFormatInt (3);
    EXPECT_EQ (psd.getFormatInt(), 3);
}

// The record gets value / 100 unrounded, while the text is rounded: 80.5 is stored as 0.805 but
// shown as "80", and 81.5 is shown as "82", since a half goes to the even neighbour.
TEST_F (FormatPageTest, QualitySliderMapsToAFractionAndShowsWholeNumbersRoundedHalfToEven)
{
    TestHolder holder;
    JPegOptions page (holder);
    auto& slider = page.getQualitySlider();

    EXPECT_EQ (slider.getValue(), 80.0);
    EXPECT_EQ (slider.getTextFromValue (80.0), "80");

    struct Case { double value; float fraction; const char* text; };
    for (auto c : { Case { 0.0, 0.0f, "0" }, Case { 100.0, 1.0f, "100" }, Case { 80.5, 0.805f, "80" },
                    Case { 81.5, 0.815f, "82" }, Case { 79.4, 0.794f, "79" } })
    {
        slider.setValue (c.value, juce::dontSendNotification);
        ImageSaveOptions o;
        page.getOptions (o);
        EXPECT_FLOAT_EQ (o.getFormatFloat(), c.fraction) << c.value;
        EXPECT_EQ (slider.getTextFromValue (c.value), c.text) << c.value;
    }
}

TEST_F (FormatPageTest, QualityIsRememberedAndTheEstimateIsMadeOnlyOutsideADrag)
{
    FixedSaver saver;
    TestHolder holder;
    holder.saver = &saver;

    {
        // This page is gone before the next one is built, so the 55 found later can come only from
        // the stored setting.
        JPegOptions page (holder);
        page.getQualitySlider().setValue (55.0, juce::dontSendNotification);
        page.storeSettings();
    }
    EXPECT_EQ (AppSettings::getDouble (JPegOptions::qualityKey), 55.0);

    JPegOptions page (holder);
    // Building the page may already have asked for an estimate; from here the count covers
    // restoreSettings alone.
    saver.estimates = 0;
    page.restoreSettings();
    EXPECT_EQ (page.getQualitySlider().getValue(), 55.0);
    EXPECT_EQ (page.getSizeLabel().getText(), "File size is 123.5 kByte");
    EXPECT_EQ (saver.estimates, 1);

    auto& slider = page.getQualitySlider();
    // The drag callbacks are called by hand, as the slider does when the mouse goes down and up.
    slider.onDragStart();
    EXPECT_EQ (page.getSizeLabel().getText(), "File size is ... kByte");
    slider.setValue (60.0);
    slider.setValue (65.0);
    // Two value changes during the drag, yet the count stays at 1: encoding a picture for every
    // mouse move would be too slow.
    EXPECT_EQ (saver.estimates, 1);
    // The end of the drag makes the one estimate that was held back, for the last value: 65 gives
    // 0.65.
    slider.onDragEnd();
    EXPECT_EQ (saver.estimates, 2);
    EXPECT_FLOAT_EQ (saver.lastQuality, 0.65f);

    saver.bytes = 0xFFFFFFFFu;   // a failed estimate leaves the text
    page.imageChanged();
    EXPECT_EQ (page.getSizeLabel().getText(), "File size is 123.5 kByte");
}

// The intent row adds 30 to a page's height: JPEG is 125 with it and 95 without, TIFF 65 and 35. A
// page must report the change to its holder, or the dialog would keep the old height.
TEST_F (FormatPageTest, ProfileRowsFollowTheChoiceAndSetThePageHeights)
{
    TestHolder holder;

    {
        // The display profile is listed: it is chosen, and the intent row shows.
        JPegOptions jpeg (holder);
        TiffOptions tiff (holder);
        PSDExportGUI psd (holder);
        EXPECT_EQ (jpeg.getProfileWidget().getSelectedProfile(), CMM::ColorManager::sRGBProfileName);
        EXPECT_EQ (jpeg.getPreferredHeight(), 125);
        EXPECT_EQ (tiff.getPreferredHeight(), 65);
        EXPECT_EQ (psd.getPreferredHeight(), 95);
        EXPECT_TRUE (jpeg.getProfileWidget().getIntentList().isVisible());

        ImageSaveOptions o;
        // The result tells whether the image's own profile was chosen; a listed profile such as
        // sRGB gives false and travels by name.
        EXPECT_FALSE (jpeg.getProfileWidget().getOptions (o));
        EXPECT_EQ (o.profileName, CMM::ColorManager::sRGBProfileName);
        EXPECT_EQ (o.renderingIntent, 0);

        // The intents' ids 1 to 4 are the record's 0 to 3.
        for (int id = 1; id <= 4; ++id)
        {
            jpeg.getProfileWidget().getIntentList().setSelectedId (id);
            jpeg.getOptions (o);
            EXPECT_EQ (o.renderingIntent, id - 1);
        }

        // Choosing nothing hides the row and tells the holder.
        const int before = holder.sizeChanges;
        // Id 0 is a combo box's "nothing selected". The synchronous notification makes the page
        // react before the next line looks at it.
        tiff.getProfileWidget().getProfileList().setSelectedId (0, juce::sendNotificationSync);
        EXPECT_FALSE (tiff.getProfileWidget().getIntentList().isVisible());
        EXPECT_EQ (tiff.getPreferredHeight(), 35);
        EXPECT_EQ (holder.sizeChanges, before + 1);
        tiff.getOptions (o);
        EXPECT_TRUE (o.profileName.isEmpty());
    }

    // A display profile that is not installed: nothing chosen, the short heights.
    CMM::ColorManager::getInstance()->setSettings (true, "Not Installed", CMM::ColorManager::sRGBProfileName, 1);
    // Built after the settings were changed, because the preselected profile is taken from them
    // when the page is made.
    JPegOptions jpeg (holder);
    EXPECT_TRUE (jpeg.getProfileWidget().getSelectedProfile().isEmpty());
    EXPECT_FALSE (jpeg.getProfileWidget().getIntentList().isVisible());
    EXPECT_EQ (jpeg.getPreferredHeight(), 95);
}

// An unlisted own profile gets an extra entry at the top and is selected as "Embedded". The search
// for a listed one ignores case, but the selection does not: "wide rgb test" adds no entry and
// selects nothing, while "Wide RGB Test" is selected by its name.
TEST_F (FormatPageTest, TheImagesOwnProfileComesFirstWhenItIsNotListed)
{
    struct Case { const char* own; bool rgbOnly; const char* first; const char* selected; };
    for (auto c : { Case { "Camera Profile", true, "Image original profile", "Embedded" },
                    Case { "wide rgb test", true, CMM::ColorManager::sRGBProfileName, "" },      // listed, other case: no extra entry, no exact match
                    Case { "Wide RGB Test", false, CMM::ColorManager::sRGBProfileName, "Wide RGB Test" } })
    {
        TestHolder holder;
        holder.ownProfile = c.own;
        NoOptions page (holder);
        ColorProfileWidget widget (page, "w", getProfileColourSpaces (c.rgbOnly));
        EXPECT_EQ (widget.getProfileList().getItemText (0), c.first) << c.own;
        EXPECT_EQ (widget.getSelectedProfile(), c.selected) << c.own;

        ImageSaveOptions o;
        // The return value and embedProfile must agree: both are true for "Embedded" and false for
        // a listed profile or none.
        EXPECT_EQ (widget.getOptions (o), juce::String (c.selected) == "Embedded") << c.own;
        EXPECT_EQ (o.embedProfile, juce::String (c.selected) == "Embedded");
    }
}

TEST_F (FormatPageTest, PsdModeIsSharedStoredAndReadBack)
{
    TestHolder holder;
    PSDExportGUI first (holder);
    EXPECT_EQ (first.getModeList().getNumItems(), 4);
    EXPECT_EQ (first.getModeList().getItemText (1), "One PSD layer per QLM object");

    AppSettings::set (PSDExportGUI::modeKey, 3);
    first.restoreSettings();
    EXPECT_EQ (first.getModeList().getText(), "Layer by layer");

    ImageSaveOptions o;
    // A leftover from another format; getOptions has to reset it, not just write the mode.
    o.formatExtra = 7;
    first.getOptions (o);
    EXPECT_EQ (o.getFormatInt(), 3);
    EXPECT_EQ (o.formatExtra, 0);

    // List ids are one above the modes, as id 0 means no selection: id 2 is stored as mode 1.
    first.getModeList().setSelectedId (2);
    first.storeSettings();
    EXPECT_EQ (AppSettings::getInt (PSDExportGUI::modeKey), 1);
    PSDExportGUI second (holder);
    EXPECT_EQ (second.getExportMode(), 1);   // a new page shows the last chosen mode

    AppSettings::set (PSDExportGUI::modeKey, 9);   // a damaged setting still leaves a mode chosen
    second.restoreSettings();
    // 9 is beyond the last mode and is limited to 3, the highest of the four.
    EXPECT_EQ (second.getExportMode(), 3);
}

TEST_F (FormatPageTest, EstimateWritesAPrivateTemporaryFileAndRemovesIt)
{
    ImageSaverImpl saver;
    ImageSaveOptions options;
    // No image has been set yet: this is reported as a failure, not as a size of 0.
    EXPECT_EQ (saver.estimateFileSize (".jpg", options), ImageSaverImpl::failed);

    XImage image (64, 48, false);
    image.getImage().clear (image.getImage().getBounds(), juce::Colours::steelblue);
    // The saver is handed a pointer, so the image has to stay alive while estimates are made.
    saver.setImage (&image);

    // A temporary folder of this test alone (test programs run side by side and write their own
    // pictures into the shared one): the class library takes it from TMPDIR.
    struct PrivateTempFolder
    {
        PrivateTempFolder()
        {
            // The process id keeps the folders of test programs running at the same time apart.
            folder = juce::File ("/tmp").getChildFile ("quill-estimate-" + juce::String ((int) ::getpid()));
            folder.createDirectory();
            // Copied into a String before setenv is called, since that call may invalidate the
            // pointer getenv returned.
            if (const char* old = ::getenv ("TMPDIR"))
                previous = old;
            ::setenv ("TMPDIR", folder.getFullPathName().toRawUTF8(), 1);
        }
        ~PrivateTempFolder()
        {
            // An empty previous value stands for a variable that was not set, which is then
            // removed again rather than left empty.
            if (previous.isNotEmpty())
                ::setenv ("TMPDIR", previous.toRawUTF8(), 1);
            else
                ::unsetenv ("TMPDIR");
            folder.deleteRecursively();
        }
        juce::File folder;
        juce::String previous;
    } privateTemp;
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);
    // Stops the test if the temporary folder is still the shared one: the file counts below would
    // then include other programs' pictures.
    ASSERT_EQ (temp, privateTemp.folder);
    // A file planted under the old fixed name is neither used nor touched.
    const auto planted = temp.getChildFile ("saveimage.jpg");
    const bool plantedHere = ! planted.exists() && planted.replaceWithText ("keep");
    // Counted after planting, so the planted file is in both counts and a difference means an
    // estimate left its file behind.
    const auto before = temp.findChildFiles (juce::File::findFiles, false, "*.jpg").size();

    options.setFormatFloat (1.0f);
    const auto best = saver.estimateFileSize (".jpg", options);
    options.setFormatFloat (0.1f);
    const auto worst = saver.estimateFileSize (".jpg", options);
    EXPECT_NE (best, ImageSaverImpl::failed);
    EXPECT_GT (best, worst);
    EXPECT_GT (worst, 0u);
    EXPECT_EQ (temp.findChildFiles (juce::File::findFiles, false, "*.jpg").size(), before);

    if (plantedHere)
    {
        EXPECT_EQ (planted.loadFileAsString(), "keep");
        planted.deleteFile();
    }

    // An image without pixels cannot be encoded and has to end like a missing one.
    XImage empty (0, 0, false);
    saver.setImage (&empty);
    EXPECT_EQ (saver.estimateFileSize (".jpg", options), ImageSaverImpl::failed);
}
