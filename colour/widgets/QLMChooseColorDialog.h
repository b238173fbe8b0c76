#pragma once

#include "colour/widgets/QLMChooseColorWidget.h"
#include "foundation/QLMChooseColor.h"

namespace quill
{
    /** The modal "Color Chooser" (490 x 335): the tabbed chooser over "OK" and "Cancel". The
        program's QLMChooseColor::runModal reaches it through the slot start-up installs. */
    class QLMChooseColorDialog : public juce::Component,
                                 public juce::Button::Listener,
                                 public IChooseColorPageListener
    {
    public:
        QLMChooseColorDialog();
        ~QLMChooseColorDialog() override;

        QLMChooseColorWidget& getWidget() noexcept     { return widget; }
        juce::TextButton& getOkButton() noexcept        { return okButton; }
        juce::TextButton& getCancelButton() noexcept    { return cancelButton; }

        void resized() override;
        void buttonClicked (juce::Button*) override;

        /** An accepted colour (a double click on a page) closes the dialog as OK. */
        void colourAccepted() override;

        /** Runs the dialog modally over the main window with the colour; true, and the chosen
            colour in the argument, for OK or an accepted colour; false, the colour untouched,
            for Cancel or closing. Message thread. */
        static bool runModal (juce::Colour& colour);

        /** Points QLMChooseColor::runModal at this dialog for the lifetime of the result. */
        static std::unique_ptr<QLMChooseColor::Chooser::Scoped> install();

    private:
        QLMChooseColorWidget widget;
        juce::TextButton okButton { "OK" }, cancelButton { "Cancel" };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QLMChooseColorDialog)
    };
}
