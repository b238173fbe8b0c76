#pragma once

#include "foundation/FileTypeFilterList.h"
#include <functional>

namespace quill
{
    /** A file browser with a file-type list under its file-name box: the list ("FilterList",
        labelled "file type:") picks the type whose first pattern filters the files, and a change of
        type swaps the extension of the name in the box. The batch panels choose their input with it. */
    class SaveFileBrowserComponent : public juce::FileBrowserComponent,
                                     private juce::ComboBox::Listener
    {
    public:
        /** The type list is not owned and must outlive the browser. */
        SaveFileBrowserComponent (int browserFlags, const juce::File& initialFile, const FileTypeFilterList& types,
                                  int selectedIndex, juce::FilePreviewComponent* preview);
        ~SaveFileBrowserComponent() override;

        void resized() override;

        juce::ComboBox& getTypeList() noexcept              { return typeList; }
        /** The browser's own file-name box. */
        juce::TextEditor* getFileNameBox() const;
        const juce::WildcardFileFilter& getFilter() const noexcept { return *filter; }

        /** The delay between a type change and the swap of the filter. */
        static constexpr int typeChangeDelayMs = 100;

    private:
        void comboBoxChanged (juce::ComboBox*) override;
        void applyType (int index);

        /** The browser is a timer itself (privately): the type change has a timer of its own. */
        struct TypeChangeTimer : juce::Timer
        {
            std::function<void()> onTimer;
            void timerCallback() override   { stopTimer(); onTimer(); }
        };

        const FileTypeFilterList& types;
        std::unique_ptr<juce::WildcardFileFilter> filter;
        juce::ComboBox typeList;
        juce::Label typeLabel;
        TypeChangeTimer typeChangeTimer;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaveFileBrowserComponent)
    };
}
