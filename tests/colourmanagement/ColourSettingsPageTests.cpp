/*
 * Exercises the colour management settings page, the profile manager dialog, the conversion of
 * display tiles and the visitor that marks image sources as changed. The page edits the shared
 * ColorManager: with preview on, a change reaches the manager at once, otherwise it waits for
 * apply, and cancel brings the earlier settings back. The ColourSettings fixture supplies
 * profiles, a scripted dialog service and a host that counts what the page asks of it. Triggered
 * clicks arrive through the message loop, hence the short dispatch runs after them.
 */
#include "colourmanagement/CMMSettingsPage.h"
#include "colourmanagement/ColourSettingsHost.h"
#include "colourmanagement/DisplayTileTransform.h"
#include "colourmanagement/ManageProfilesDialog.h"
#include "colourmanagement/SetImageSourceDirtyIfHasEmbeddedProfile.h"
#include "graph/GraphManager.h"
#include "tests/kit/DocumentObjects.h"
#include "foundation/cmm/ColorManager.h"
#include "foundation/XImage.h"
#include "graph/RenderManager.h"
#include "core/AppProperties.h"
#include "tests/kit/ComponentPictures.h"
#include "tests/kit/IccTestProfiles.h"
#include "tests/kit/PinnedTypeface.h"
#include "tests/kit/ScriptedDialogService.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>
#include "tests/kit/RecordingPreviews.h"

using namespace quill;
using test::IccProfiles::makeRGB;

namespace
{
    constexpr const char* srgbName = CMM::ColorManager::sRGBProfileName;
    CMM::ColorManager& manager()   { return *CMM::ColorManager::getInstance(); }

    // Keeps two costs apart: turning colour management on or off makes the image sources
    // recompute, while a change of profile only asks for a new preview.
    struct RecordingHost : CMM::IColourSettingsHost
    {
        int invalidations = 0;
        void invalidateImageSources() override   { ++invalidations; }
        int refreshes() const                    { return previews.count ("refreshPreview"); }
        test::RecordingPreviews previews;        // the preview it asks for goes through the preview rendering
    };

    class ColourSettings : public ::testing::Test
    {
    protected:
        ColourSettings()
        {
            // The profiles are in the folder before loadSettings runs, so the manager can find
            // them. The CMYK one is there to be left out of the page's RGB boxes.
            profiles.add ("a.icc", makeRGB ("Quill Alpha RGB", 2.0, 0.01));
            profiles.add ("b.icc", makeRGB ("Quill Beta RGB", 2.4, 0.03));
            // Read from the system's Ghostscript files, so the tests need those on the machine.
            profiles.add ("cmyk.icc", CMM::ICCProfileImpl::readProfileFile (juce::File ("/usr/share/color/icc/ghostscript/ps_cmyk.icc")));
            manager().loadSettings();
        }

        // Returns a page that already reacts to input. A new page ignores its controls for the
        // first 100 ms, so clicks made at once would be lost; the message loop runs until isArmed
        // is true, for at most 3 seconds.
        std::unique_ptr<CMM::CMMSettingsPage> openArmedPage()
        {
            auto page = std::make_unique<CMM::CMMSettingsPage>();
            page->setSize (620, 260);
            EXPECT_TRUE (test::runMessageLoopUntil ([&] { return page->isArmed(); }, 3000));
            return page;
        }

        // The order of these members matters: they are destroyed from the last to the first, so
        // each Scoped object goes before the service or host it was given.
        test::ScopedProfileFolder profiles;
        test::ScriptedDialogService dialogs;
        ScopedDialogService installedDialogs { dialogs };
        RecordingHost host;
        CMM::ColourSettingsHost::Scoped installedHost { host };
    };

    juce::StringArray itemsOf (juce::ComboBox& box)
    {
        juce::StringArray items;
        for (int i = 0; i < box.getNumItems(); ++i)
            items.add (box.getItemText (i));
        return items;
    }
}

//==============================================================================
TEST_F (ColourSettings, PageShowsTheManagersSettings)
{
    // The second argument is the display profile and the third the working space, as the two boxes
    // show below.
    manager().setSettings (true, "Quill Beta RGB", "Quill Alpha RGB", 2);
    CMM::CMMSettingsPage page;
    page.setSize (620, 300);
    EXPECT_EQ (page.getPageBit(), 8);

    // Rows of 21 with gaps of 5 step by 26: 5, 31, 57, 83, 109. The boxes start at 110 and end at
    // 600, and the error list takes the remaining height, 187 + 103 = 290.
    const std::pair<juce::Component*, juce::Rectangle<int>> layout[] {
        { &page.enableToggle, { 5, 5, 600, 21 } },   { &page.workingLabel, { 5, 31, 100, 21 } },
        { &page.workingBox, { 110, 31, 490, 21 } },  { &page.displayLabel, { 5, 57, 100, 21 } },
        { &page.displayBox, { 110, 57, 490, 21 } },  { &page.intentLabel, { 5, 83, 100, 21 } },
        { &page.intentBox, { 110, 83, 150, 21 } },   { &page.manageButton, { 110, 109, 100, 21 } },
        { &page.previewToggle, { 5, 140, 100, 21 } }, { &page.errorsLabel, { 5, 166, 600, 21 } },
        { &page.errorsList, { 5, 187, 600, 103 } } };
    for (auto& [c, bounds] : layout)
        EXPECT_EQ (c->getBounds(), bounds) << c->getName() << " " << c->getTitle();

    EXPECT_EQ (itemsOf (page.workingBox).joinIntoString ("|"), "Quill Alpha RGB|Quill Beta RGB|" + juce::String (srgbName));
    EXPECT_EQ (itemsOf (page.displayBox), itemsOf (page.workingBox)) << "RGB profiles only";
    EXPECT_EQ (page.workingBox.getText(), juce::String ("Quill Alpha RGB"));
    EXPECT_EQ (page.displayBox.getText(), juce::String ("Quill Beta RGB"));
    EXPECT_EQ (itemsOf (page.intentBox).joinIntoString ("|"), juce::String ("Perceptual|Relative Colorimetric|Saturation|Absolute Colorimetric"));
    // The id is the intent plus one, so intent 2 shows as id 3; a combo box reserves id 0 for no
    // selection.
    EXPECT_EQ (page.intentBox.getSelectedId(), 3);
    EXPECT_TRUE (page.enableToggle.getToggleState());
    EXPECT_TRUE (page.workingBox.isEnabled());
    EXPECT_FALSE (page.errorsList.isVisible()) << "no errors, no list";
    EXPECT_FALSE (page.errorsLabel.isVisible());
    EXPECT_FALSE (page.hasChanges());

    manager().setSettings (false, srgbName, srgbName, 1);
    CMM::CMMSettingsPage off;
    // These five depend on the switch. The switch itself stays enabled, or management could not be
    // turned on again from the page.
    for (auto* c : std::initializer_list<juce::Component*> { &off.workingBox, &off.displayBox, &off.intentBox, &off.manageButton, &off.previewToggle })
        EXPECT_FALSE (c->isEnabled());
    EXPECT_TRUE (off.enableToggle.isEnabled());
}

TEST_F (ColourSettings, InputInTheFirst100msChangesNothing)
{
    manager().setSettings (false, srgbName, srgbName, 1);
    CMM::CMMSettingsPage page;
    page.setSize (620, 260);
    ASSERT_FALSE (page.isArmed());
    page.enableToggle.triggerClick();
    // A combo box has already changed its own text when the page hears of it, so ignoring the
    // message isn't enough: the page also has to put the old choice back.
    page.displayBox.setSelectedItemIndex (1, juce::sendNotificationSync);
    page.intentBox.setSelectedId (4, juce::sendNotificationSync);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    // The checks below hold only for an unarmed page. If the 100 ms have passed by now, the clicks
    // may have counted, so the test is skipped instead of failing.
    if (page.isArmed())
        GTEST_SKIP() << "the machine was too slow to click within 100 ms";
    EXPECT_FALSE (page.enableToggle.getToggleState());
    EXPECT_EQ (page.displayBox.getText(), juce::String (srgbName));
    EXPECT_EQ (page.intentBox.getSelectedId(), 2);
    EXPECT_FALSE (page.hasChanges());
    EXPECT_FALSE (manager().isEnabled());

    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return page.isArmed(); }, 3000));
    page.enableToggle.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (page.enableToggle.getToggleState());
    EXPECT_TRUE (page.hasChanges());
    // The boxes follow the switch on the page at once, though the manager hasn't been told yet.
    EXPECT_TRUE (page.displayBox.isEnabled());
    EXPECT_FALSE (manager().isEnabled()) << "no preview: nothing applied yet";
}

TEST_F (ColourSettings, PreviewAppliesAndCancelRestoresTheSnapshot)
{
    manager().setSettings (false, srgbName, srgbName, 1);
    // The preview switch takes its state from this setting, so it is stored before the page is
    // built.
    AppSettings::set ("cmm.preview", true);
    auto page = openArmedPage();
    EXPECT_TRUE (page->previewToggle.getToggleState());

    page->enableToggle.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (manager().isEnabled()) << "previewed at once";
    EXPECT_NE (manager().getDisplayTransform(), nullptr);
    EXPECT_EQ (host.invalidations, 1) << "the switch changed: image sources recompute";
    EXPECT_EQ (host.refreshes(), 1);

    // Item 1 is Beta, after Alpha and before sRGB. Only the profile changes, so the preview is
    // refreshed but the sources aren't invalidated again.
    page->displayBox.setSelectedItemIndex (1, juce::sendNotificationSync);
    EXPECT_EQ (manager().getDisplayProfileName(), juce::String ("Quill Beta RGB"));
    EXPECT_EQ (host.invalidations, 1);
    EXPECT_EQ (host.refreshes(), 2);

    // Going back turns management off, which is a change of the switch, so it costs one more
    // invalidation as well as a refresh. The stored settings return too, not just the manager's.
    page->cancel();
    EXPECT_FALSE (manager().isEnabled());
    EXPECT_EQ (manager().getDisplayProfileName(), juce::String (srgbName));
    EXPECT_EQ (AppSettings::getString ("cmm.viewportdisplayprofile"), juce::String (srgbName));
    EXPECT_EQ (host.invalidations, 2);
    EXPECT_EQ (host.refreshes(), 3);

    // Without preview the controls wait for apply; "Preview" keeps its state in the settings.
    manager().setSettings (true, srgbName, srgbName, 1);
    page = openArmedPage();
    // Preview is still stored as on from above, so this click turns it off.
    page->previewToggle.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (AppSettings::getBool ("cmm.preview", true));
    // Id 4 stands for intent 3; the manager has to stay at 1 until apply.
    page->intentBox.setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (manager().getRenderingIntent(), 1);
    EXPECT_TRUE (page->hasChanges());
}

TEST_F (ColourSettings, ValidateAndApply)
{
    manager().setSettings (false, srgbName, srgbName, 1);
    auto page = openArmedPage();
    page->enableToggle.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    // Id 0 empties the box, and without a notification the page can't react to it before validate
    // looks.
    page->displayBox.setSelectedId (0, juce::dontSendNotification);
    EXPECT_FALSE (page->validate()) << "on with an empty display box";
    page->displayBox.setSelectedItemIndex (0, juce::sendNotificationSync);
    page->workingBox.setSelectedId (0, juce::dontSendNotification);
    EXPECT_FALSE (page->validate());
    page->workingBox.setSelectedItemIndex (1, juce::sendNotificationSync);
    EXPECT_TRUE (page->validate());

    // Rendering is stopped on purpose, so that the check after apply shows that apply itself
    // turned it on.
    RenderManager::getInstance()->stopRendering();
    ASSERT_FALSE (RenderManager::getInstance()->isRenderingEnabled());
    EXPECT_TRUE (page->apply());
    EXPECT_TRUE (RenderManager::getInstance()->isRenderingEnabled()) << "apply enables rendering again";
    EXPECT_TRUE (manager().isEnabled());
    EXPECT_EQ (manager().getDisplayProfileName(), juce::String ("Quill Alpha RGB"));
    EXPECT_EQ (manager().getWorkingSpaceProfileName(), juce::String ("Quill Beta RGB"));
    EXPECT_TRUE (AppSettings::getBool ("cmm.enabled"));
    // The switch and both profiles changed, yet one apply causes a single invalidation and a
    // single refresh.
    EXPECT_EQ (host.invalidations, 1);
    EXPECT_EQ (host.refreshes(), 1);
    EXPECT_FALSE (page->applySettings()) << "nothing left to store";

    // Turns management off again and then empties a box, which failed the validation above while
    // management was on.
    page->enableToggle.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    page->displayBox.setSelectedId (0, juce::dontSendNotification);
    EXPECT_TRUE (page->validate()) << "off: the boxes do not matter";
}

//==============================================================================
TEST_F (ColourSettings, ProfileManagerInstallsAndRemoves)
{
    auto elsewhere = test::makeTempFolder ("to-install");
    const auto newProfile = test::IccProfiles::write (elsewhere, "new.icc", makeRGB ("Quill Gamma RGB", 1.9, 0.02));

    // With true the dialog starts on the system profiles, where neither Install nor Remove is
    // offered. Turning the toggle off lists the user's own profiles, none so far, and enables
    // Install.
    CMM::ManageProfilesDialog dialog (true);
    dialog.setSize (450, 400);
    // The buttons are placed from the right edge in steps of 105, a width of 100 and a gap of 5:
    // 345, 240, 135, 30.
    const std::pair<juce::Component*, juce::Rectangle<int>> layout[] {
        { &dialog.label, { 5, 5, 440, 21 } }, { &dialog.list, { 5, 31, 440, 312 } }, { &dialog.systemToggle, { 5, 348, 440, 21 } },
        { &dialog.cancelButton, { 345, 374, 100, 21 } }, { &dialog.okButton, { 240, 374, 100, 21 } },
        { &dialog.removeButton, { 135, 374, 100, 21 } }, { &dialog.installButton, { 30, 374, 100, 21 } } };
    for (auto& [c, bounds] : layout)
        EXPECT_EQ (c->getBounds(), bounds);

    EXPECT_TRUE (dialog.systemToggle.getToggleState());
    EXPECT_EQ (dialog.list.getItems().joinIntoString ("|"), "Quill Alpha RGB|Quill Beta RGB|" + juce::String (srgbName));
    EXPECT_FALSE (dialog.installButton.isEnabled());
    EXPECT_FALSE (dialog.removeButton.isEnabled());

    dialog.systemToggle.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (dialog.list.getItems().isEmpty());
    EXPECT_TRUE (dialog.installButton.isEnabled());

    // Install: a file from the chooser; the same profile again is refused with a warning.
    test::ScriptedDialogService::Answer pick;
    pick.result = 1;
    pick.file = newProfile;
    dialogs.addAnswer (pick);
    dialog.installButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    ASSERT_EQ (dialogs.getCalls().size(), 1u);
    EXPECT_EQ (dialogs.getCalls()[0].title, juce::String ("Browse for ICC Profile"));
    EXPECT_EQ (dialogs.getCalls()[0].text, juce::String ("*.icc"));
    EXPECT_EQ (dialog.list.getItems(), juce::StringArray ("Quill Gamma RGB"));
    EXPECT_EQ (AppSettings::getString ("cmm.userprofile.item_0"), newProfile.getFullPathName());

    // The same file is picked again; its profile is already installed, so the list must not grow.
    dialogs.addAnswer (pick);
    dialog.installButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    // Three calls in all: the first browse, the second browse, and the warning at index 2.
    ASSERT_EQ (dialogs.getCalls().size(), 3u);
    const auto& warning = dialogs.getCalls()[2];
    EXPECT_EQ (warning.kind, test::ScriptedDialogService::Kind::messageBox);
    EXPECT_EQ (warning.icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (warning.title, juce::String ("Quillmont"));
    EXPECT_EQ (warning.message, juce::String ("Unable to install color profile."));
    EXPECT_EQ (dialog.list.getItems().size(), 1);

    // Remove the selected one.
    dialog.list.selectRow (0);
    dialog.removeButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (dialog.list.getItems().isEmpty());
    EXPECT_FALSE (manager().hasProfile ("Quill Gamma RGB"));
    // The default of -1 tells a stored count of 0 from a key that was never written.
    EXPECT_EQ (AppSettings::getInt ("cmm.userprofile.count", -1), 0);
    elsewhere.deleteRecursively();
}

TEST_F (ColourSettings, ManageProfilesRefillsTheBoxesOnOK)
{
    auto elsewhere = test::makeTempFolder ("to-install");
    const auto newProfile = test::IccProfiles::write (elsewhere, "new.icc", makeRGB ("Quill Gamma RGB", 1.9, 0.02));
    manager().setSettings (true, "Quill Beta RGB", srgbName, 1);
    auto page = openArmedPage();

    // The frame is asked for with its title; inside it the user installs a profile and presses OK.
    test::ScriptedDialogService::Answer run;
    run.result = 1;
    // Runs while the dialog is open. The profile is installed through the manager and not with the
    // dialog's button, so the page has to read the profiles anew once the run ends with 1.
    run.action = [&]
    {
        auto* content = dynamic_cast<CMM::ManageProfilesDialog*> (dialogs.getCalls().back().parent);
        ASSERT_NE (content, nullptr);
        EXPECT_EQ (content->getBounds().getWidth(), 450);
        EXPECT_EQ (content->getBounds().getHeight(), 400);
        juce::String name;
        manager().installProfile (newProfile.getFullPathName(), name);
    };
    dialogs.addAnswer (run);
    page->manageButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    ASSERT_EQ (dialogs.getCalls().size(), 1u);
    EXPECT_EQ (dialogs.getCalls()[0].title, juce::String ("Color Profile Manager"));
    EXPECT_TRUE (itemsOf (page->displayBox).contains ("Quill Gamma RGB"));
    // Refilling a combo box drops its selection, so the page has to select the former profile
    // again.
    EXPECT_EQ (page->displayBox.getText(), juce::String ("Quill Beta RGB")) << "the choice is kept";

    // An answer of 0 is Cancel, which the function reports as false.
    dialogs.addAnswer (0);
    EXPECT_FALSE (CMM::runManageProfilesDialog (nullptr, true));
    elsewhere.deleteRecursively();
}

TEST_F (ColourSettings, DeliveredTilesGoThroughTheDisplayTransform)
{
    CMM::DisplayTileTransform display;
    XImage tile (8, 8, true);
    // Red grows with x and green with y in steps of 30, up to 7 * 30 = 210, which fits a byte. No
    // two pixels are alike, so a displaced one would show up in the comparison.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            tile.getLine (y)[x] = 0xff000000u | (juce::uint32) (x * 30 << 16) | (juce::uint32) (y * 30 << 8) | 0x40;
    XImage before (8, 8, false);
    std::memcpy (before.getPixelData(), tile.getPixelData(), (size_t) tile.getLineStride() * 8);

    // With management off, the tile has to keep every byte.
    manager().setSettings (false, "Quill Beta RGB", srgbName, 1);
    display.convertTile (tile, nullptr);
    EXPECT_EQ (std::memcmp (before.getPixelData(), tile.getPixelData(), (size_t) tile.getLineStride() * 8), 0);

    manager().setSettings (true, "Quill Beta RGB", srgbName, 1);
    display.convertTile (tile, nullptr);
    // The expected picture is made by running the manager's own transform over the untouched copy;
    // the tile has to match it byte for byte.
    auto transform = manager().getDisplayTransform();
    ASSERT_NE (transform, nullptr);
    transform->convertImage (before, before.getBounds(), nullptr, false);
    EXPECT_EQ (std::memcmp (before.getPixelData(), tile.getPixelData(), (size_t) tile.getLineStride() * 8), 0);
    // Pixel (5, 3) began with red 150 and green 90. It has to differ now, otherwise the two
    // pictures could match simply because neither was converted.
    EXPECT_NE (tile.getLine (3)[5], 0xff000000u | (5u * 30 << 16) | (3u * 30 << 8) | 0x40u);
}

//==============================================================================
TEST_F (ColourSettings, Screenshots)
{
    // The pinned typeface keeps the text in the pictures independent of the fonts installed on the
    // machine.
    test::ScopedPinnedDefaultTypeface font;
    manager().setSettings (true, "Quill Beta RGB", srgbName, 1);
    CMM::CMMSettingsPage page;
    page.setSize (620, 200);
    test::expectPicture (page, "colour", "settings-page", test::PictureBackground::none);

    CMM::ManageProfilesDialog dialog (true);
    dialog.setSize (450, 400);
    dialog.list.selectRow (1);
    test::expectPicture (dialog, "colour", "profile-manager", test::PictureBackground::none);
}

//==============================================================================
TEST (ColourSourceVisitor, InvalidatesTheSourcesOfImageObjects)
{
    auto object = test::makeImageObject (std::make_unique<XImage> (8, 6, true));
    auto* source = object->getGraphManager()->getSourceFilter();
    ASSERT_NE (source, nullptr);
    auto* pin = source->getOutputPin (0);
    ASSERT_NE (pin, nullptr);

    CMM::SetImageSourceDirtyIfHasEmbeddedProfile visitor;
    // The pin's version is the sign of an invalidated source: it has to grow with the visit.
    int version = pin->getVersion();
    object->accept (visitor, true);
    EXPECT_GT (pin->getVersion(), version) << "through the object's own visit";

    // The SVG and text visits do the same; an object without a graph is passed over.
    for (auto visit : { &CMM::SetImageSourceDirtyIfHasEmbeddedProfile::visitSVGObject, &CMM::SetImageSourceDirtyIfHasEmbeddedProfile::visitTextObject,
                        &CMM::SetImageSourceDirtyIfHasEmbeddedProfile::visitABRObject })
    {
        // Read anew in each round, so each visit has to raise the version itself and can't pass on
        // an earlier rise.
        version = pin->getVersion();
        (visitor.*visit) (object.get());
        EXPECT_GT (pin->getVersion(), version);
    }
    // There is no expectation for null: the test passes if the call returns.
    CMM::SetImageSourceDirtyIfHasEmbeddedProfile::invalidateSource (nullptr);
}
