#pragma once

#include "shell/dialogs/IPreferencesPage.h"
#include "base/QuillJuce.h"

namespace quill
{
    /** The "General Settings" page of the preferences: thumbnail size, style-browser scroll
        buttons, language, viewport zoom, default unit and the program's yes/no options. Every
        toggle click and combo change counts one change; apply stores them all. Message thread. */
    class GeneralSettingsPage : public juce::Component,
                                public IPreferencesPage
    {
    public:
        /** The page's bit in the preferences dialog's result. */
        static constexpr int pageBit = 0;

        GeneralSettingsPage();
        ~GeneralSettingsPage() override;

        bool hasChanges() override              { return changes > 0; }
        bool apply() override;
        bool validate() override                { return true; }
        int getPageBit() const override         { return pageBit; }

        void resized() override;

        juce::Label thumbnailLabel { {}, "Object/Layer Thumbnails" };
        juce::ComboBox thumbnailBox { "thumbnails" };
        juce::ToggleButton scrollButtonsToggle { "Show scroll buttons in the Style Browser." };
        juce::Label languageLabel { {}, "Current Language" };
        juce::ComboBox languageBox { "language" };
        juce::Label zoomLabel { {}, "Viewport zoom" };
        juce::ComboBox zoomBox { "viewportzoom" };
        juce::Label unitLabel { {}, "Default unit" };
        juce::ComboBox unitBox { "defaultunit" };
        juce::ToggleButton quickStartToggle { "Show Quick Start Guide again." };
        juce::ToggleButton rescaleDialogToggle { "Show canvas size and style rescale options dialog box" };
        juce::ToggleButton updatesToggle { "Check for updates" };
        juce::ToggleButton allFormatsToggle { "Do not remember the last used file format, always show all graphics file formats" };
        juce::ToggleButton tabletToggle { "Use an alternative tablet driver (if your tablet does not work as expected)" };
        juce::ToggleButton resizeWindowToggle { "Display the Resize window after loading an image" };
        juce::ToggleButton autoRenderToggle { "Simple Layout: auto render on style selection with arrow keys" };

    private:
        int changes = 0;
        bool tabletShown = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GeneralSettingsPage)
    };
}
