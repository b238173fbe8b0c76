#pragma once

#include "platform/QuillJuce.h"

namespace quill
{
    /** The modal colour chooser "Color Chooser", shown through the dialog service. Its content is
        a QLMChooseColor::Content; whoever answers the dialog sets the colour there. */
    class QLMChooseColor
    {
    public:
        /** The dialog's content: a colour selector with OK and Cancel, which close the dialog with
            1 and 0. */
        class Content : public juce::Component,
                        private juce::ChangeListener
        {
        public:
            /** `chosen` follows the selector, so it outlives a dialog window that deletes its content. */
            Content (juce::Colour initial, std::shared_ptr<juce::Colour> chosen);
            ~Content() override;
            void resized() override;

            juce::Colour getColour() const;
            void setColour (juce::Colour colour);

        private:
            void changeListenerCallback (juce::ChangeBroadcaster*) override;

            std::shared_ptr<juce::Colour> chosen;
            juce::ColourSelector selector;
            juce::TextButton okButton { "OK" }, cancelButton { "Cancel" };

            JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Content)
        };

        /** Shows the chooser with the colour; true and the chosen colour on OK, false (colour
            untouched) when cancelled. Message thread. */
        static bool runModal (juce::Colour& colour);
    };
}
