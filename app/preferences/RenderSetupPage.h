#pragma once

#include "shell/dialogs/IPreferencesPage.h"
#include "base/QuillJuce.h"

namespace quill
{
    /** The "Render Settings" page of the preferences: the tile order, the number of tile workers
        and the tile sizes of previews and final renders (the render order generator keeps them).
        While "Auto" orders the tiles, the other rows are disabled. Message thread. */
    class RenderSetupPage : public juce::Component,
                            public IPreferencesPage
    {
    public:
        /** The page's bit in the preferences dialog's result. */
        static constexpr int pageBit = 2;

        /** The thread counts offered. */
        static constexpr int threadCounts[] { 1, 2, 3, 4, 6, 8, 12, 16 };

        RenderSetupPage();
        ~RenderSetupPage() override;

        bool hasChanges() override              { return true; }
        bool apply() override;
        bool validate() override;
        int getPageBit() const override         { return pageBit; }

        void resized() override;

        juce::Label modeLabel { {}, "Render Mode:" }, threadsLabel { {}, "Number of threads used in render:" },
                    previewLabel { {}, "Render unit (preview):" }, finalLabel { {}, "Render unit (final):" };
        juce::ComboBox modeBox { "rendermode" }, threadsBox { "threads" }, previewBox { "previewunit" }, finalBox { "finalunit" };

    private:
        void modeChanged();

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenderSetupPage)
    };
}
