#pragma once

#include "app/savedialog/FormatOptionPage.h"

namespace quill
{
    /** The colour-profile chooser of the option pages: a profile list and, while a profile is
        chosen, the rendering intent under it. The entries are the known profiles of the allowed
        colour spaces; the image's own profile comes first as "Image original profile" (value
        "Embedded") when it is not among them. */
    class ColorProfileWidget : public juce::Component,
                               private juce::ComboBox::Listener
    {
    public:
        /** Fills both lists (intent "Perceptual", profile as the page's holder wants it); the intent
            row is hidden while no profile is chosen. */
        ColorProfileWidget (FormatOptionPage& page, const juce::String& name, const juce::Array<juce::uint32>& colourSpaces);
        ~ColorProfileWidget() override;

        /** The chosen entry's value, empty when none is chosen. */
        juce::String getSelectedProfile() const;

        /** Sets profileName, renderingIntent (-1 without one) and embedProfile; answers embedProfile. */
        bool getOptions (ImageSaveOptions& options) const;

        /** 60 while a profile is chosen, else 30. */
        int getPreferredHeight() const;
        /** The width every page gives it. */
        static constexpr int preferredWidth = 437;

        /** The value of the image's own profile entry. */
        static constexpr const char* embeddedValue = "Embedded";

        void resized() override;

        juce::ComboBox& getProfileList() noexcept   { return profileList; }
        juce::ComboBox& getIntentList() noexcept    { return intentList; }

    private:
        void comboBoxChanged (juce::ComboBox* box) override;
        void fillProfileList();
        void updateIntentRow();

        FormatOptionPage& page;
        juce::Array<juce::uint32> signatures;
        juce::StringArray profileValues;   // by item id - 1
        juce::Label profileLabel, intentLabel;
        juce::ComboBox profileList, intentList;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColorProfileWidget)
    };
}
