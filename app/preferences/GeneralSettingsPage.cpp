/*
 * Fills the general preferences page from the host, the language manager and the stored settings,
 * and writes the choices back on apply. The constructor sets the controls before it attaches the
 * change handlers, so the change count starts at zero and only later edits raise it. The tablet
 * driver row depends on a flag read once at construction, which visibility, layout and apply
 * share.
 */
#include "app/preferences/GeneralSettingsPage.h"
#include "app/preferences/PreferencesHost.h"
#include "shell/services/LanguageMgr.h"
#include "core/AppProperties.h"
#include "ui/browsers/ThumbnailModes.h"

namespace quill
{
    GeneralSettingsPage::GeneralSettingsPage()
    {
        auto& host = getPreferencesHost();

        // Items in table order; an item's id is its mode's id + 1, so the page stores the mode id.
        for (auto* mode : getThumbnailModes())
            thumbnailBox.addItem (TRANS (mode->name), mode->id + 1);
        // Combo box id 0 means no selection in JUCE, so ids are shifted by one to keep mode id 0
        // selectable.
        thumbnailBox.setSelectedId (host.getThumbnailSize() + 1, juce::dontSendNotification);

        scrollButtonsToggle.setToggleState (host.getStyleBrowserScrollButtons(), juce::dontSendNotification);

        auto& languages = *LanguageMgr::getInstance();
        for (auto& entry : languages.getEntries())
            languageBox.addItem (entry.nativeName.isNotEmpty() ? entry.nativeName : entry.englishName, entry.id);
        languageBox.setSelectedId (languages.getCurrentLanguage().id, juce::dontSendNotification);

        zoomBox.addItem (TRANS ("Interpolated"), 1);
        zoomBox.addItem (TRANS ("Nearest pixel"), 2);
        // These ids are the host's own zoom values, 1 or 2, so neither this line nor apply shifts
        // them.
        zoomBox.setSelectedId (host.getViewportZoom(), juce::dontSendNotification);

        fillUnitCombo (unitBox, true);
        // The setting counts units from 0 and the combo ids from 1; with nothing stored, 3 selects
        // id 4.
        unitBox.setSelectedId (AppSettings::getInt ("generalsettings.defaultunit", 3) + 1, juce::dontSendNotification);

        quickStartToggle.setToggleState (AppSettings::getBool ("showqsgagain", true), juce::dontSendNotification);
        // The setting means the opposite of the toggle, so it is negated here and again in apply:
        // a stored true shows as off.
        rescaleDialogToggle.setToggleState (! AppSettings::getBool ("canvassizeandstylescale.dontdisplayagain", true), juce::dontSendNotification);
        updatesToggle.setToggleState (host.isUpdateCheckEnabled(), juce::dontSendNotification);
        allFormatsToggle.setToggleState (AppSettings::getBool ("alwaysuseallfileformats", false), juce::dontSendNotification);
        tabletToggle.setToggleState (AppSettings::getBool ("tablet.usealternatedriver", false), juce::dontSendNotification);
        resizeWindowToggle.setToggleState (AppSettings::getBool ("resizecanvaswheninsert", true), juce::dontSendNotification);
        autoRenderToggle.setToggleState (AppSettings::getBool ("dummy.auto_apply_when_selection_changed", false), juce::dontSendNotification);

        tabletShown = host.hasAlternativeTabletDriver();

        for (auto* c : std::initializer_list<juce::Component*> { &thumbnailLabel, &thumbnailBox, &scrollButtonsToggle, &languageLabel,
                                                                 &languageBox, &zoomLabel, &zoomBox, &unitLabel, &unitBox,
                                                                 &quickStartToggle, &rescaleDialogToggle, &updatesToggle,
                                                                 &allFormatsToggle, &resizeWindowToggle, &autoRenderToggle })
            addAndMakeVisible (c);

        addChildComponent (tabletToggle);
        tabletToggle.setVisible (tabletShown);

        // The count records clicks, not differences, so switching a toggle on and off again leaves
        // 2 and hasChanges still reports true.
        for (auto* b : { &scrollButtonsToggle, &quickStartToggle, &rescaleDialogToggle, &updatesToggle,
                         &allFormatsToggle, &tabletToggle, &resizeWindowToggle, &autoRenderToggle })
            b->onClick = [this] { ++changes; };

        for (auto* c : { &thumbnailBox, &languageBox, &zoomBox, &unitBox })
            c->onChange = [this] { ++changes; };
    }

    GeneralSettingsPage::~GeneralSettingsPage() = default;

    bool GeneralSettingsPage::apply()
    {
        auto& host = getPreferencesHost();

        // Undoes the shift from the constructor; no selection gives 0 - 1 = -1, which the test
        // below rejects.
        const int size = thumbnailBox.getSelectedId() - 1;
        if (size >= 0 && size != host.getThumbnailSize())
            host.setThumbnailSize (size);

        host.setStyleBrowserScrollButtons (scrollButtonsToggle.getToggleState());
        // Nothing below returns early, so the count can be cleared before the remaining options
        // are stored.
        changes = 0;

        if (languageBox.getSelectedId() > 0)
            LanguageMgr::getInstance()->changeLanguage (languageBox.getSelectedId());

        const int zoom = zoomBox.getSelectedId();
        if (zoom > 0 && zoom != host.getViewportZoom())
        {
            host.setViewportZoom (zoom);
            AppSettings::set ("viewportzoom", zoom);
        }

        const int unit = unitBox.getSelectedId();
        if (unit > 0 && unit != AppSettings::getInt ("generalsettings.defaultunit", 0) + 1)
        {
            // Stored back zero-based, and before the refresh, because that call does not carry the
            // new unit.
            AppSettings::set ("generalsettings.defaultunit", unit - 1);
            host.refreshUnitDisplay();
        }

        // The old value must be read before it is overwritten, since the guide opens only when
        // this apply turns the option from off to on.
        const bool quickStartWasOn = AppSettings::getBool ("showqsgagain", true);
        AppSettings::set ("showqsgagain", quickStartToggle.getToggleState());
        if (! quickStartWasOn && quickStartToggle.getToggleState())
            host.showQuickStartGuide();

        AppSettings::set ("canvassizeandstylescale.dontdisplayagain", ! rescaleDialogToggle.getToggleState());
        host.setUpdateCheckEnabled (updatesToggle.getToggleState());
        AppSettings::set ("alwaysuseallfileformats", allFormatsToggle.getToggleState());

        // With the toggle hidden the driver is never switched; otherwise the host is called only
        // if the choice differs from the stored setting.
        if (tabletShown && tabletToggle.getToggleState() != AppSettings::getBool ("tablet.usealternatedriver", false))
            host.switchTabletDriver (tabletToggle.getToggleState());

        AppSettings::set ("resizecanvaswheninsert", resizeWindowToggle.getToggleState());
        AppSettings::set ("dummy.auto_apply_when_selection_changed", autoRenderToggle.getToggleState());
        return true;
    }

    void GeneralSettingsPage::resized()
    {
        int y = 5;
        // Returns the current row's top and moves on by 25, giving 5, 30, 55. A label and its box
        // share one result, since a second call would put the box a row lower.
        auto row = [&y] { const int r = y; y += 25; return r; };

        int r = row();
        thumbnailLabel.setBounds (5, r, 200, 20);
        thumbnailBox.setBounds (205, r, 150, 20);
        scrollButtonsToggle.setBounds (5, row(), 400, 20);
        r = row();
        languageLabel.setBounds (5, r, 200, 20);
        languageBox.setBounds (205, r, 150, 20);
        r = row();
        zoomLabel.setBounds (5, r, 200, 20);
        zoomBox.setBounds (205, r, 150, 20);
        r = row();
        unitLabel.setBounds (5, r, 200, 20);
        unitBox.setBounds (205, r, 150, 20);
        quickStartToggle.setBounds (5, row(), 400, 20);
        rescaleDialogToggle.setBounds (5, row(), 500, 20);
        updatesToggle.setBounds (5, row(), 400, 20);
        allFormatsToggle.setBounds (5, row(), 650, 20);
        // A hidden tablet toggle takes no row, so the resize toggle sits at 230 instead of 255 and
        // no gap is left.
        if (tabletShown)
            tabletToggle.setBounds (5, row(), 650, 20);
        resizeWindowToggle.setBounds (5, row(), 500, 20);
        autoRenderToggle.setBounds (5, row(), 500, 20);
    }
}
