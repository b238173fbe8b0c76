#pragma once

#include "base/QuillJuce.h"

namespace quill::fotolia
{
    /** The content of the "Quillmont - Fotolia Stock Login" dialog: login name and password, the
        choice to remember the account, the stock download folder, the sign-up button and the
        notice on the service's terms. "OK" checks the folder and stores it before closing. */
    class FotoliaLoginScreen : public juce::Component,
                               public juce::Button::Listener
    {
    public:
        static constexpr int defaultWidth = 600;
        static constexpr int defaultHeight = 360;

        /** The setting that holds the service's sign-up page; empty (the button disabled) by default. */
        static constexpr const char* signUpAddressKey = "fotolia.signupaddress";
        static constexpr const char* defaultSignUpAddress = "";

        FotoliaLoginScreen();
        ~FotoliaLoginScreen() override;

        /** Puts the values into the fields without change notifications. */
        void setValues (const juce::String& login, const juce::String& password, bool remember);
        void getValues (juce::String& login, juce::String& password, bool& remember) const;

        void paint (juce::Graphics&) override;
        void resized() override;
        void buttonClicked (juce::Button*) override;

        juce::Label newUserLabel, accountLabel, loginLabel, passwordLabel, folderLabel;
        juce::TextButton signUpButton, browseButton, okButton, cancelButton;
        juce::TextEditor loginEditor, passwordEditor, folderEditor;
        juce::ToggleButton rememberToggle;

    private:
        void close (int result);

        bool firstPaint = true;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FotoliaLoginScreen)
    };

    /** Shows the login dialog modally over the main window; true with the entered values when
        confirmed with "OK", false (values unchanged) when cancelled or closed. */
    bool showLoginDialog (juce::String& login, juce::String& password, bool& remember);

    /** Installs the login dialog as the hub's login screen while it lives. */
    class ScopedStockLoginScreen
    {
    public:
        ScopedStockLoginScreen();
        ~ScopedStockLoginScreen();

    private:
        struct Impl;
        std::unique_ptr<Impl> impl;
    };
}
