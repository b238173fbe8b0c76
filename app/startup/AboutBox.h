#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** The "About Quillmont" panel: logo, version line, the libraries the program is built on and
        one "OK" button. Changes nothing. */
    class AboutBox : public juce::Component
    {
    public:
        AboutBox();
        ~AboutBox() override;

        void paint (juce::Graphics&) override;
        void resized() override;

        juce::TextButton& getOkButton() noexcept        { return okButton; }

        /** The acknowledgement area: headings (true) and entries (false), top to bottom. */
        static const std::vector<std::pair<bool, juce::String>>& getAcknowledgements();

    private:
        juce::TextButton okButton { "OK" };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutBox)
    };

    /** Shows the about box (700 x 570) modally over the main window, titled "About Quillmont". */
    void showAboutBox();
}
