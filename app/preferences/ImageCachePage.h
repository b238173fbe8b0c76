#pragma once

#include "shell/dialogs/IPreferencesPage.h"
#include "base/QuillJuce.h"
#include "app/preferences/PercentSlider.h"

namespace quill
{
    /** The "Image Cache" page of the preferences: the share of memory the image cache may take and
        the folder it swaps to. A path that is neither empty nor an existing folder is refused
        (apply fails, the dialog stays open). Message thread. */
    class ImageCachePage : public juce::Component,
                           public IPreferencesPage
    {
    public:
        /** The page's bit in the preferences dialog's result. */
        static constexpr int pageBit = 4;

        ImageCachePage();
        ~ImageCachePage() override;

        bool hasChanges() override;
        bool apply() override;
        bool validate() override                { return true; }
        int getPageBit() const override         { return pageBit; }

        void resized() override;

        juce::Label memoryLabel { {}, "Memory Usage" };
        PercentSlider memorySlider;
        juce::Label pathLabel { {}, "Disk cache location" };
        juce::TextEditor pathEditor { "cachepath" };
        juce::TextButton browseButton { "..." };

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageCachePage)
    };
}
