#pragma once

#include "app/savedialog/ColorProfileWidget.h"

namespace quill
{
    /** The PSD page of the save dialog: the export mode and a colour profile of any colour space.

        The record's format value (an int) is the export mode: 0 "Flattened", 1 "One PSD layer per
        QLM object", 2 "Active object only", 3 "Layer by layer"; the combo box's ids are the mode + 1.
        The mode is shared by every page of the process, so a new page shows the last chosen one.
    */
    class PSDExportGUI : public FormatOptionPage
    {
    public:
        enum ExportMode { flattened = 0, layerPerObject = 1, activeObjectOnly = 2, layerByLayer = 3 };

        explicit PSDExportGUI (IFormatPageHolder& holder);

        /** formatValue = the mode, formatExtra = 0, then the profile; answers nothing else. */
        void getOptions (ImageSaveOptions& options) override;
        juce::String getFileExtensions() override       { return ".psd"; }
        /** The profile widget's height + 35. */
        int getPreferredHeight() override;
        void imageChanged() override;
        /** The shared mode := the selection, stored under "saveimage.psdoptions.exportmode". */
        void storeSettings() override;
        /** The shared mode := the stored one (default: as it is); the combo box shows it. */
        void restoreSettings() override;
        void resized() override;

        /** The selected export mode, 0 to 3. */
        int getExportMode() const;

        /** The mode shared by all pages. */
        static int getSharedMode() noexcept;

        juce::ComboBox& getModeList() noexcept          { return modeList; }
        ColorProfileWidget& getProfileWidget() noexcept { return *profileWidget; }

        static constexpr const char* modeKey = "saveimage.psdoptions.exportmode";

    private:
        juce::Label modeLabel;
        juce::ComboBox modeList;
        std::unique_ptr<ColorProfileWidget> profileWidget;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PSDExportGUI)
    };
}
