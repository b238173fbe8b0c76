#include "stock/ui/FotoliaLoginScreen.h"
#include "stock/ui/FotoliaSettingsDialog.h"
#include "stock/FotoliaSettings.h"
#include "stock/FotoliaStock.h"
#include "shell/dialogs/AlwaysOnTopModalFrame.h"
#include "core/AppProperties.h"
#include "foundation/DialogService.h"
#include "foundation/WebPages.h"

namespace quill::fotolia
{
    FotoliaLoginScreen::FotoliaLoginScreen()
    {
        auto addLabel = [this] (juce::Label& label, const juce::String& text)
        {
            label.setText (text, juce::dontSendNotification);
            addAndMakeVisible (label);
        };
        auto addButton = [this] (juce::Button& button, const juce::String& text)
        {
            button.setButtonText (text);
            button.addListener (this);
            addAndMakeVisible (button);
        };

        addLabel (newUserLabel, TRANS ("If you are new to Fotolia, please create a new Fotolia account."));
        addButton (signUpButton, TRANS ("Create new Fotolia account"));
        signUpButton.setColour (juce::TextButton::buttonColourId, findColour (juce::TextButton::buttonOnColourId));
        signUpButton.setEnabled (AppSettings::getString (signUpAddressKey, defaultSignUpAddress).trim().isNotEmpty());
        addLabel (accountLabel, TRANS ("Your existing Fotolia account"));
        addLabel (loginLabel, TRANS ("Login:"));
        addLabel (passwordLabel, TRANS ("Password:"));
        addAndMakeVisible (loginEditor);
        passwordEditor.setPasswordCharacter ('*');
        addAndMakeVisible (passwordEditor);
        addButton (rememberToggle, TRANS ("Remember My Account"));
        rememberToggle.setClickingTogglesState (true);
        addLabel (folderLabel, TRANS ("Fotolia Download Folder"));
        if (auto* settings = FotoliaSettings::getInstance())
            folderEditor.setText (settings->getDownloadFolder(), false);
        addAndMakeVisible (folderEditor);
        addButton (browseButton, TRANS ("Browse..."));
        addButton (okButton, TRANS ("OK"));
        addButton (cancelButton, TRANS ("Cancel"));

        setSize (defaultWidth, defaultHeight);
    }

    FotoliaLoginScreen::~FotoliaLoginScreen() = default;

    void FotoliaLoginScreen::setValues (const juce::String& login, const juce::String& password, bool remember)
    {
        loginEditor.setText (login, false);
        passwordEditor.setText (password, false);
        rememberToggle.setToggleState (remember, juce::dontSendNotification);
    }

    void FotoliaLoginScreen::getValues (juce::String& login, juce::String& password, bool& remember) const
    {
        login = loginEditor.getText();
        password = passwordEditor.getText();
        remember = rememberToggle.getToggleState();
    }

    void FotoliaLoginScreen::paint (juce::Graphics& g)
    {
        if (firstPaint)
        {
            firstPaint = false;
            if (loginEditor.isShowing())
                loginEditor.grabKeyboardFocus();
        }
        const int w = getWidth();
        const auto text = findColour (juce::Label::textColourId);
        g.setColour (findColour (juce::ResizableWindow::backgroundColourId).contrasting (0.2f).withAlpha (0.5f));
        g.fillRect (0, 270, w, getHeight() - 270);
        g.setColour (text.withAlpha (0.5f));
        g.drawLine (0.0f, 270.0f, (float) w, 270.0f);

        g.setColour (text);
        g.setFont (juce::Font (14.0f));
        const char* lines[] = {
            "Please note that purchasing and/or using Fotolia images within Quillmont",
            "are subject to all of the standard terms and conditions as you have agreed",
            "in order to establish either your original account, or any new account, with Fotolia.",
            "No work completed within the Quillmont application changes the terms of any license."
        };
        const int tops[] = { 275, 295, 315, 340 };
        for (int i = 0; i < 4; ++i)
            g.drawText (TRANS (lines[i]), 0, tops[i], w, 30, juce::Justification::centredTop, false);
    }

    void FotoliaLoginScreen::resized()
    {
        const int w = getWidth();
        newUserLabel.setBounds (5, 5, w - 10, 21);
        signUpButton.setBounds (w - 205, 29, 200, 21);
        accountLabel.setBounds (5, 68, w - 10, 21);
        loginLabel.setBounds (5, 97, 100, 21);
        passwordLabel.setBounds (5, 121, 100, 21);
        loginEditor.setBounds (105, 97, w - 110, 21);
        passwordEditor.setBounds (105, 121, w - 110, 21);
        rememberToggle.setBounds (5, 145, w - 10, 21);
        folderLabel.setBounds (5, 175, w - 10, 21);
        folderEditor.setBounds (7, 199, w - 93, 21);
        browseButton.setBounds (w - 80, 199, 75, 21);
        okButton.setBounds (w - 208, 235, 100, 21);
        cancelButton.setBounds (w - 105, 235, 100, 21);
    }

    void FotoliaLoginScreen::close (int result)
    {
        if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
            window->exitModalState (result);
    }

    void FotoliaLoginScreen::buttonClicked (juce::Button* button)
    {
        if (button == &okButton)
        {
            if (folderEditor.isVisible())
            {
                auto* settings = FotoliaSettings::getInstance();
                const auto folder = folderEditor.getText().trim();
                const auto starting = settings != nullptr ? settings->getDownloadFolder() : juce::String();
                if (! FotoliaSettings::validateDownloadFolder (folder, starting, this))
                    return;
                if (settings != nullptr)
                    settings->setDownloadFolder (folder);
            }
            close (1);
        }
        else if (button == &cancelButton)
        {
            close (0);
        }
        else if (button == &browseButton)
        {
            browseForDownloadFolder (folderEditor);
        }
        else if (button == &signUpButton)
        {
            showWebPage (AppSettings::getString (signUpAddressKey, defaultSignUpAddress));
        }
    }

    //==============================================================================
    bool showLoginDialog (juce::String& login, juce::String& password, bool& remember)
    {
        FotoliaLoginScreen screen;
        screen.setValues (login, password, remember);
        const int result = runAlwaysOnTopModalFrame (TRANS ("Quillmont - Fotolia Stock Login"), &screen, getMainWindow(),
                                                     screen.findColour (juce::ResizableWindow::backgroundColourId),
                                                     true, false, false, nullptr, modalFrameCloseButton);
        if (result == 0)
            return false;
        screen.getValues (login, password, remember);
        return true;
    }

    struct ScopedStockLoginScreen::Impl
    {
        InstalledLoginScreen::Scoped scoped { LoginScreen ([] (juce::String& l, juce::String& p, bool& r, juce::Component*)
        {
            return showLoginDialog (l, p, r);
        }) };
    };

    ScopedStockLoginScreen::ScopedStockLoginScreen() : impl (std::make_unique<Impl>()) {}
    ScopedStockLoginScreen::~ScopedStockLoginScreen() = default;
}
