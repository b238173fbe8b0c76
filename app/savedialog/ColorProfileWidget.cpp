/*
 * Lets the user pick a colour profile and rendering intent and writes both into the save options.
 * Combo box ids count from 1 and profileValues runs parallel to the list, so id 3 belongs to
 * profileValues[2]. A change of profile shows or hides the intent row, which resizes the widget
 * and tells the page's holder.
 */
#include "app/savedialog/ColorProfileWidget.h"
#include "foundation/cmm/ColorManager.h"

namespace quill
{
    ColorProfileWidget::ColorProfileWidget (FormatOptionPage& owner, const juce::String& name,
                                            const juce::Array<juce::uint32>& colourSpaces)
        : juce::Component (name), page (owner), signatures (colourSpaces)
    {
        profileLabel.setText (TRANS ("Color Profile"), juce::dontSendNotification);
        intentLabel.setText (TRANS ("Rendering Intent"), juce::dontSendNotification);
        profileList.setName ("profile");
        intentList.setName ("intent");

        // The casts give the braced list a single element type, which mixed label and combo box
        // pointers would not have.
        for (auto* c : { (juce::Component*) &profileLabel, (juce::Component*) &profileList,
                         (juce::Component*) &intentLabel, (juce::Component*) &intentList })
            addAndMakeVisible (c);

        CMM::ColorManager::fillIntentComboBox (intentList);
        // Id 1 is stored as intent 0, because getOptions() subtracts one.
        intentList.setSelectedId (1, juce::dontSendNotification);

        // Registered before the list is filled, so that the selection made there already reaches
        // comboBoxChanged().
        profileList.addListener (this);
        fillProfileList();
        // Needed when no profile was selected: no notification came, and the intent row made
        // visible above has to be hidden.
        updateIntentRow();
        setSize (preferredWidth, getPreferredHeight());
    }

    ColorProfileWidget::~ColorProfileWidget()
    {
        profileList.removeListener (this);
    }

    void ColorProfileWidget::fillProfileList()
    {
        juce::StringArray names;
        auto& cmm = *CMM::ColorManager::getInstance();
        cmm.getProfileNamesForColorSpaces (signatures, names);

        auto& holder = page.getHolder();
        const bool ownProfile = holder.hasSourceProfile();
        // An image without its own profile starts with the display's profile as the wanted one.
        const auto wanted = ownProfile ? holder.getSourceProfileName() : cmm.getDisplayProfileName();

        int selectId = 0;

        if (ownProfile && ! names.contains (wanted, true))
        {
            // The value is added before the item, so the array's new size is the item's id: this
            // entry gets 1 and the first known profile 2.
            profileValues.add (embeddedValue);
            profileList.addItem (TRANS ("Image original profile"), profileValues.size());
            selectId = profileValues.size();
        }

        for (auto& n : names)
        {
            profileValues.add (n);
            profileList.addItem (n, profileValues.size());

            // An original-profile entry selected above is kept; otherwise the first exact match
            // wins.
            if (selectId == 0 && n == wanted)
                selectId = profileValues.size();
        }

        // With notification, so the intent row follows the selection.
        if (selectId != 0)
            profileList.setSelectedId (selectId, juce::sendNotificationSync);
    }

    juce::String ColorProfileWidget::getSelectedProfile() const
    {
        const int id = profileList.getSelectedId();
        return id > 0 ? profileValues[id - 1] : juce::String();
    }

    bool ColorProfileWidget::getOptions (ImageSaveOptions& options) const
    {
        options.profileName = getSelectedProfile();
        options.renderingIntent = intentList.getSelectedId() - 1;   // none selected: -1
        // Embedding is asked for only with the image's own profile entry; a known profile is
        // passed on by name alone.
        options.embedProfile = options.profileName == embeddedValue;
        return options.embedProfile;
    }

    int ColorProfileWidget::getPreferredHeight() const
    {
        // The second row ends at y 47, so it fits into 60 but not into 30.
        return profileList.getSelectedId() > 0 ? 60 : 30;
    }

    void ColorProfileWidget::resized()
    {
        const int w = getWidth();
        profileLabel.setBounds (0, 0, 100, 21);
        profileList.setBounds (105, 0, w - 110, 21);
        intentLabel.setBounds (0, 26, 100, 21);
        intentList.setBounds (105, 26, w - 110, 21);
    }

    void ColorProfileWidget::updateIntentRow()
    {
        const bool show = profileList.getSelectedId() > 0;
        // Compares with the row's own visible flag, so a switch from one profile to another causes
        // no resize.
        const bool changed = show != intentList.isVisible();
        intentLabel.setVisible (show);
        intentList.setVisible (show);

        if (changed)
        {
            // The width is still 0 when the constructor gets here, hence the fallback. The new
            // size is set first, so the holder finds it when notified.
            setSize (getWidth() > 0 ? getWidth() : preferredWidth, getPreferredHeight());
            page.getHolder().pageSizeChanged (&page);
        }
    }

    void ColorProfileWidget::comboBoxChanged (juce::ComboBox* box)
    {
        if (box == &profileList)
            updateIntentRow();
    }
}
