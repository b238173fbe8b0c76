#pragma once

#include "ui/guides/CompGuideListModel.h"
#include "ui/guides/SVGViewer.h"

namespace quill
{
    class GuideRecord;

    /** The content of the "Compositing Guide Selector" dialog: the list of shipped guides on the
        left, the chosen guide's drawing on the right, its name above, and "OK", "Cancel" and
        (when asked) "Apply" at the bottom right. "OK", the return key and a double click close it
        with 1; "Cancel" and the escape key with 0. */
    class CompGuideSelector : public juce::Component,
                              public juce::Button::Listener,
                              public juce::KeyListener
    {
    public:
        /** The guides with the one named chosen (none when no guide has the name). */
        CompGuideSelector (const juce::String& initialName, bool showApply);
        ~CompGuideSelector() override;

        /** Chooses a guide (null: none): the viewer shows its drawing, the label its name or
            "No selection". */
        void setSelection (GuideRecord* record);
        GuideRecord* getSelection() const noexcept                  { return selection; }

        /** Closes the dialog that holds the selector with the result. */
        void closeWithResult (int result);

        const juce::OwnedArray<GuideRecord>& getGuideList() const noexcept { return guides; }
        juce::ListBox& getListBox() noexcept                        { return listBox; }
        SVGViewer& getViewer() noexcept                             { return viewer; }
        juce::Label& getNameLabel() noexcept                        { return nameLabel; }
        juce::TextButton& getOkButton() noexcept                    { return okButton; }
        juce::TextButton& getCancelButton() noexcept                { return cancelButton; }
        juce::TextButton& getApplyButton() noexcept                 { return applyButton; }

        void resized() override;
        /** The first paint focuses the list and shows the chosen guide's row (the first guide's
            when none is chosen). */
        void paint (juce::Graphics& g) override;
        void buttonClicked (juce::Button* button) override;
        bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;

    private:
        const juce::OwnedArray<GuideRecord>& guides;
        GuideRecord* selection = nullptr;
        bool firstPaint = true;

        CompGuideListModel model { *this };
        juce::Label availableLabel { {}, "Available Compositing Guides" };
        juce::ListBox listBox;
        juce::Label selectionLabel { {}, "Selection:" };
        juce::Label nameLabel;
        SVGViewer viewer;
        juce::TextButton okButton { "OK" }, cancelButton { "Cancel" }, applyButton { "Apply" };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompGuideSelector)
    };
}
