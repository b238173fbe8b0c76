/*
 * Offers the PSD export mode and a colour profile, and writes both into the save options. The
 * combo box holds this page's choice, while sharedMode carries it between pages: storeSettings
 * copies the selection there and to the settings, restoreSettings goes the opposite way. A
 * selection not yet stored is therefore seen by getOptions but not by getSharedMode or a new page.
 */
#include "app/savedialog/PSDExportGUI.h"
#include "app/savedialog/FormatPages.h"
#include "core/AppProperties.h"
#include <atomic>

namespace quill
{
    namespace
    {
        std::atomic<int> sharedMode { PSDExportGUI::flattened };

        // Limits a mode to 0 to 3, so a stored 9 becomes 3, "Layer by layer".
        int clampMode (int mode)    { return juce::jlimit ((int) PSDExportGUI::flattened, (int) PSDExportGUI::layerByLayer, mode); }
    }

    int PSDExportGUI::getSharedMode() noexcept
    {
        return sharedMode.load();
    }

    PSDExportGUI::PSDExportGUI (IFormatPageHolder& holder)
        : FormatOptionPage (holder)
    {
        modeLabel.setText (TRANS ("Mode:"), juce::dontSendNotification);
        modeList.setName ("psdmode");
        modeList.addItem (TRANS ("Flattened"), 1);
        modeList.addItem (TRANS ("One PSD layer per QLM object"), 2);
        modeList.addItem (TRANS ("Active object only"), 3);
        modeList.addItem (TRANS ("Layer by layer"), 4);
        // Ids are the mode plus 1 because JUCE keeps id 0 for "nothing selected".
        modeList.setSelectedId (sharedMode.load() + 1, juce::dontSendNotification);

        addAndMakeVisible (modeLabel);
        addAndMakeVisible (modeList);

        profileWidget = std::make_unique<ColorProfileWidget> (*this, "psdprofile", getProfileColourSpaces (false));
        addAndMakeVisible (*profileWidget);
    }

    int PSDExportGUI::getExportMode() const
    {
        // With no selection the id is 0, which gives -1 and is clamped to 0, flattened.
        return clampMode (modeList.getSelectedId() - 1);
    }

    void PSDExportGUI::getOptions (ImageSaveOptions& options)
    {
        options.setFormatInt (getExportMode());
        // Cleared so that a record used before does not keep an old extra value.
        options.formatExtra = 0;
        profileWidget->getOptions (options);
    }

    int PSDExportGUI::getPreferredHeight()
    {
        return profileWidget->getPreferredHeight() + 35;
    }

    void PSDExportGUI::imageChanged()
    {
        ImageSaveOptions scratch;   // the page shows nothing that depends on the image
        getOptions (scratch);
    }

    void PSDExportGUI::storeSettings()
    {
        sharedMode.store (getExportMode());
        AppSettings::set (modeKey, sharedMode.load());
    }

    void PSDExportGUI::restoreSettings()
    {
        // A damaged value must not leave the combo box without a selection.
        sharedMode.store (clampMode (AppSettings::getInt (modeKey, sharedMode.load())));
        // Set silently: the shared mode is already up to date.
        modeList.setSelectedId (sharedMode.load() + 1, juce::dontSendNotification);
    }

    void PSDExportGUI::resized()
    {
        modeLabel.setBounds (0, 0, 70, 25);
        modeList.setBounds (70, 0, 375, 25);
        profileWidget->setBounds (0, 30, ColorProfileWidget::preferredWidth, profileWidget->getPreferredHeight());
    }
}
