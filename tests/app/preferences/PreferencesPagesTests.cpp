/*
 * Tests the general, image cache and render pages on their own, without the dialog around them. A
 * page fills its controls from the current settings, singletons and host when it is built, so each
 * test prepares those first, then changes controls and calls hasChanges, validate or apply
 * directly. Results are read back from the settings store, the cache manager, the render order
 * generator and the calls recorded by the host. The cache manager and the generator outlive a
 * page, so a value left in them is seen by the next page built.
 */
#include "tests/app/preferences/PreferencesFixture.h"
#include "shell/services/LanguageMgr.h"
#include "imagecache/ImageCacheManager.h"
#include "graph/RenderOrderGenerator.h"

namespace quill::test
{
    namespace
    {
        // Collects the entry texts in display order, so that one joined string checks wording,
        // order and number together. Item ids are not covered and need their own checks.
        juce::StringArray itemsOf (juce::ComboBox& box)
        {
            juce::StringArray items;
            for (int i = 0; i < box.getNumItems(); ++i)
                items.add (box.getItemText (i));
            return items;
        }
    }

    //==============================================================================
    TEST_F (PreferencesTest, GeneralRowsFollowTheTabletDriverOffer)
    {
        for (bool tablet : { false, true })
        {
            host.tablet = tablet;
            GeneralSettingsPage page;
            // Setting the size runs the page's layout; the bounds checked below depend on it.
            page.setSize (680, 330);
            EXPECT_EQ (page.thumbnailBox.getBounds(), juce::Rectangle<int> (205, 5, 150, 20));
            EXPECT_EQ (page.scrollButtonsToggle.getY(), 30);
            EXPECT_EQ (page.unitBox.getBounds(), juce::Rectangle<int> (205, 105, 150, 20));
            EXPECT_EQ (page.allFormatsToggle.getY(), 205);
            EXPECT_EQ (page.tabletToggle.isVisible(), tablet);
            // Rows are 25 pixels apart. With the tablet row present, this toggle follows at 255
            // and the next at 280; without it they take 230 and 255.
            EXPECT_EQ (page.resizeWindowToggle.getY(), tablet ? 255 : 230) << "rows move up without the tablet row";
            EXPECT_EQ (page.autoRenderToggle.getY(), tablet ? 280 : 255);
        }

        GeneralSettingsPage page;
        EXPECT_EQ (itemsOf (page.thumbnailBox).joinIntoString ("|"), juce::String ("XXL|XL|Large|Normal|Small|Compact"));
        EXPECT_EQ (itemsOf (page.zoomBox).joinIntoString ("|"), juce::String ("Interpolated|Nearest pixel"));
        EXPECT_EQ (itemsOf (page.unitBox).joinIntoString ("|"), juce::String ("cm|mm|inch"));
        // Ids do not follow positions: inch is the third entry but has id 4.
        EXPECT_EQ (page.unitBox.getSelectedId(), 4) << "inch by default";
        EXPECT_EQ (page.languageBox.getNumItems(), LanguageMgr::getInstance()->getEntries().size());
        EXPECT_TRUE (page.quickStartToggle.getToggleState());
        EXPECT_FALSE (page.rescaleDialogToggle.getToggleState()) << "the question is off by default";
        EXPECT_TRUE (page.resizeWindowToggle.getToggleState());
        EXPECT_FALSE (page.allFormatsToggle.getToggleState());
        EXPECT_FALSE (page.autoRenderToggle.getToggleState());
        EXPECT_FALSE (page.hasChanges());
    }

    TEST_F (PreferencesTest, GeneralApplyStoresEveryKey)
    {
        // Starts the option at off, so that the click below turns it on and brings up the guide.
        AppSettings::set ("showqsgagain", false);
        host.tablet = true;
        GeneralSettingsPage page;

        // Inverts every toggle, so each stored value differs from the one the page started with
        // and a key that was not written shows up.
        for (auto* b : { &page.scrollButtonsToggle, &page.quickStartToggle, &page.rescaleDialogToggle, &page.updatesToggle,
                         &page.allFormatsToggle, &page.tabletToggle, &page.resizeWindowToggle, &page.autoRenderToggle })
            click (*b);
        page.thumbnailBox.setSelectedItemIndex (1, juce::sendNotificationSync);   // "XL": mode id 4
        page.zoomBox.setSelectedId (2, juce::sendNotificationSync);
        page.unitBox.setSelectedId (2, juce::sendNotificationSync);
        EXPECT_TRUE (page.hasChanges());
        ASSERT_TRUE (page.apply());
        // A successful apply makes the current values the new baseline for hasChanges.
        EXPECT_FALSE (page.hasChanges());

        // Not every control is stored as it stands: unit id 2 is stored as 1, while zoom id 2
        // stays 2. The rescale toggle is inverted, so switching it on stores false under its
        // "dontdisplayagain" key.
        const std::pair<const char*, juce::var> stored[] {
            { "browsers.thumbnailmode", 4 }, { "stylebrowser.showscrollbars", true }, { "viewportzoom", 2 },
            { "generalsettings.defaultunit", 1 }, { "showqsgagain", true },
            { "canvassizeandstylescale.dontdisplayagain", false }, { "updatechecker.enabled", false },
            { "alwaysuseallfileformats", true }, { "resizecanvaswheninsert", false },
            { "dummy.auto_apply_when_selection_changed", true } };
        // The properties keep text, so the expected value is compared as text too; true becomes
        // "1" and false "0".
        for (auto& [key, value] : stored)
            EXPECT_EQ (getAppProperties()->getValue (key), value.toString()) << key;

        // The joined string fixes the order of the host calls as well as their arguments.
        EXPECT_EQ (host.calls.joinIntoString ("|"),
                   juce::String ("thumbnails 4|zoom 2|unit display|quick start|tablet alternative"));

        // Unchecking the rescale toggle again stores "do not display" as true; the guide turns up
        // only when the option goes from off to on.
        GeneralSettingsPage again;
        host.calls.clear();
        click (again.rescaleDialogToggle);
        ASSERT_TRUE (again.apply());
        EXPECT_TRUE (AppSettings::getBool ("canvassizeandstylescale.dontdisplayagain", false));
        // Only the rescale option changed, so the thumbnail size, zoom, units and tablet driver
        // must not be sent to the host again.
        EXPECT_EQ (host.calls.joinIntoString ("|"), juce::String());
    }

    //==============================================================================
    TEST_F (PreferencesTest, ImageCachePageShowsPercentAndRefusesAMissingFolder)
    {
        auto& cache = *ImageCacheManager::getInstance();
        cache.setMemoryPercent (40);
        ImageCachePage page;
        page.setSize (680, 330);
        EXPECT_EQ (page.memorySlider.getTextFromValue (40), juce::String ("40.00%"));
        EXPECT_EQ (page.memorySlider.getTextFromValue (12.345), juce::String ("12.35%"));
        // The slider's own text must survive a round trip, so parsing has to accept the percent
        // sign.
        EXPECT_EQ (page.memorySlider.getValueFromText ("33.50%"), 33.5);
        EXPECT_EQ (page.memorySlider.getBounds(), juce::Rectangle<int> (210, 5, 400, 21));
        EXPECT_EQ (page.browseButton.getBounds(), juce::Rectangle<int> (615, 31, 50, 21));
        EXPECT_FALSE (page.hasChanges());

        page.pathEditor.setText (cache.getCachePath().toUpperCase(), false);
        EXPECT_EQ (page.hasChanges(), cache.getCachePath() != cache.getCachePath().toUpperCase()) << "paths compare ignoring case";

        const auto folder = makeTempFolder ("cache-page");
        // Path, then whether apply accepts it. A missing folder and a relative name are refused;
        // an existing folder and an empty path are accepted.
        const std::pair<juce::String, bool> paths[] {
            { folder.getChildFile ("missing").getFullPathName(), false }, { "relative/name", false },
            { folder.getFullPathName(), true }, { "", true } };
        for (auto& [path, accepted] : paths)
        {
            // 61.7 becomes 61, not 62: the fraction is cut off rather than rounded. No notice is
            // sent, so apply has to read the slider and the editor itself.
            page.memorySlider.setValue (61.7, juce::dontSendNotification);
            page.pathEditor.setText (path, false);
            EXPECT_EQ (page.apply(), accepted) << path;
            EXPECT_EQ (cache.getMemoryPercent(), 61) << "the share is set even when the path is refused";
            if (accepted)
            {
                // The fallback "?" tells a stored empty path from a key that was never written.
                EXPECT_EQ (AppSettings::getString ("ImageCache.cachepath", "?"), path);
                EXPECT_EQ (AppSettings::getInt ("ImageCache.memory", 0), 61);
            }
        }
        folder.deleteRecursively();
        // The cache manager is shared by the whole process, so the path and share are put back for
        // later tests.
        cache.setCachePath ({});
        cache.setMemoryPercent (40);
    }

    //==============================================================================
    TEST_F (PreferencesTest, RenderThreadsRecommendTheProcessorCount)
    {
        // The mark goes on an entry equal to the processor count. 6 and 16 are in the list; 5 is
        // not, so nothing is marked and no entry is added for it.
        const std::pair<int, const char*> cases[] {
            { 6, "1|2|3|4|6 (recommended)|8|12|16" }, { 5, "1|2|3|4|6|8|12|16" }, { 16, "1|2|3|4|6|8|12|16 (recommended)" } };
        for (auto [processors, items] : cases)
        {
            host.processors = processors;
            RenderSetupPage page;
            EXPECT_EQ (itemsOf (page.threadsBox).joinIntoString ("|"), juce::String (items)) << processors;
        }

        RenderSetupPage page;
        page.setSize (680, 330);
        EXPECT_EQ (itemsOf (page.modeBox).joinIntoString ("|"), juce::String ("Linear|Spiral|Random|Stripes|Auto"));
        EXPECT_EQ (itemsOf (page.previewBox).joinIntoString ("|"), juce::String ("128x128|256x256|512x512|1024x1024|Whole Image"));
        EXPECT_EQ (page.finalBox.getBounds(), juce::Rectangle<int> (308, 77, 200, 21));
        EXPECT_EQ (page.finalLabel.getBounds(), juce::Rectangle<int> (5, 77, 300, 21));
        // No control has been touched, yet the page reports changes, so this result cannot be used
        // to detect an edit.
        EXPECT_TRUE (page.hasChanges());
    }

    TEST_F (PreferencesTest, AutoDisablesTheOtherRowsAndOkStillAppliesThem)
    {
        auto& generator = *RenderOrderGenerator::getInstance();
        generator.setAlgorithm (RenderOrderGenerator::automatic);
        // Both values must be in the generator before the page is built, since the page takes its
        // mode and selection from there.
        generator.setNumThreads (5);   // no entry: no selection

        RenderSetupPage page;
        EXPECT_FALSE (page.threadsBox.isEnabled()) << "the notice of filling the page disables the rows";
        EXPECT_FALSE (page.previewLabel.isEnabled());
        // Id 0 is how a combo box reports that nothing is selected.
        EXPECT_EQ (page.threadsBox.getSelectedId(), 0);
        EXPECT_TRUE (page.validate()) << "an empty row that Auto disables does not hold OK back";
        ASSERT_TRUE (page.apply());
        EXPECT_EQ (generator.getNumThreads(), 5) << "the empty row keeps the generator's value";

        // Leaving Auto enables the rows while the threads box is still empty, so the state that
        // passed above is now refused.
        page.modeBox.setSelectedId (1, juce::sendNotificationSync);
        EXPECT_FALSE (page.validate()) << "an enabled row needs a selection";

        page.modeBox.setSelectedId (2, juce::sendNotificationSync);
        EXPECT_TRUE (page.threadsBox.isEnabled());
        EXPECT_TRUE (page.finalLabel.isEnabled());
        page.modeBox.setSelectedId (5, juce::sendNotificationSync);
        EXPECT_FALSE (page.finalBox.isEnabled());

        // Set while Auto keeps the rows disabled. Unlike the empty row earlier, these have a
        // selection, so apply must write them to the generator.
        page.threadsBox.setSelectedId (3, juce::dontSendNotification);
        page.previewBox.setSelectedId (512, juce::dontSendNotification);
        page.finalBox.setSelectedId (999999, juce::dontSendNotification);
        ASSERT_TRUE (page.validate());
        ASSERT_TRUE (page.apply());
        EXPECT_EQ (generator.getAlgorithm(), 5);
        EXPECT_EQ (generator.getNumThreads(), 3);
        // The item id is the edge length and goes to both sides: id 512 gives a tile of 512 by
        // 512.
        EXPECT_EQ (generator.getPreviewTileWidth(), 512);
        EXPECT_EQ (generator.getPreviewTileHeight(), 512);
        EXPECT_EQ (generator.getFinalTileWidth(), 999999);
        // Apply must also store the mode in the settings. The fallback 0 differs from 5, so a
        // missing key fails.
        EXPECT_EQ (AppSettings::getInt (RenderOrderGenerator::algorithmKey, 0), 5);

    }
}
