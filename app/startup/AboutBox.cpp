/*
 * Draws the about panel and runs it as a modal dialog. The backdrop and version line come from the
 * splash screen class, so both windows share them, and the acknowledgements are painted from a
 * fixed table instead of being child components. The OK button is the only child and closes the
 * dialog that contains the panel.
 */
#include "app/startup/AboutBox.h"
#include "app/startup/QuillSplashScreen.h"
#include "foundation/DialogService.h"

namespace quill
{
    AboutBox::AboutBox()
    {
        okButton.setButtonText (TRANS ("OK"));
        okButton.onClick = [this] { exitParentDialog (*this, 1); };
        addAndMakeVisible (okButton);
        setSize (700, 570);
    }

    AboutBox::~AboutBox() = default;

    const std::vector<std::pair<bool, juce::String>>& AboutBox::getAcknowledgements()
    {
        // Built once, so the returned reference stays valid. Headings are stored untranslated and
        // translated when painted; entries are names and are drawn as they stand.
        static const std::vector<std::pair<bool, juce::String>> lines {
            { true,  "Built on" },
            { false, "JUCE class library" },
            { false, "FreeImage image-file library" },
            { false, "libmypaint, the MyPaint brush engine" },
            { false, "Little CMS colour management" },
            { false, "Exempi XMP toolkit" },
            { true,  "Stock photos" },
            { false, "The stock-photo service's developer interface" },
        };
        return lines;
    }

    void AboutBox::paint (juce::Graphics& g)
    {
        const int w = getWidth(), h = getHeight();
        QuillSplashScreen::paintBackdrop (g, w, h, 20);

        g.setColour (findColour (juce::AlertWindow::textColourId));
        g.setFont (juce::Font (18.0f).withHorizontalScale (1.35f));
        g.drawText (QuillSplashScreen::getVersionLine(), 0, 162, w, 30, juce::Justification::centredTop, true);

        g.setColour (juce::Colours::white.withAlpha (0.3f));
        g.fillRect (0, 200, w, h - 200);
        // Three one-pixel rows of fading black form a soft shadow along the top edge of the
        // lighter area.
        for (auto [y, alpha] : { std::pair { 200, 0.3f }, { 201, 0.1f }, { 202, 0.05f } })
        {
            g.setColour (juce::Colours::black.withAlpha (alpha));
            g.fillRect (0, y, w, 1);
        }

        // Rows advance by 20 after a heading and 18 after an entry, less than the 30 pixel text
        // boxes, which overlap while the centred text does not. The first heading is at 215, its
        // five entries run from 235 to 307, and the second heading follows at 325. Longer lists
        // must stay above the button, whose top is at 539.
        int y = 215;
        for (const auto& [heading, text] : getAcknowledgements())
        {
            if (heading)
            {
                g.setColour (juce::Colours::black.withAlpha (0.6f));
                g.setFont (juce::Font (12.0f).withHorizontalScale (1.5f));
            }
            else
            {
                g.setColour (juce::Colours::black.withAlpha (0.8f));
                g.setFont (juce::Font (16.0f));
            }
            g.drawText (heading ? TRANS (text) : text, 0, y, w, 30, juce::Justification::centred, true);
            y += heading ? 20 : 18;
        }
    }

    void AboutBox::resized()
    {
        // At 700 x 570 this gives x = 300 and y = 539, which leaves 10 pixels below the button.
        okButton.setBounds ((getWidth() - 100) / 2, getHeight() - 31, 100, 21);
    }

    void showAboutBox()
    {
        juce::DialogWindow::LaunchOptions options;
        auto* box = new AboutBox();
        // The dialog takes ownership of the panel, so it is not deleted here.
        options.content.setOwned (box);
        options.dialogTitle = "About Quillmont";
        options.dialogBackgroundColour = juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
        options.escapeKeyTriggersCloseButton = true;
        options.useNativeTitleBar = false;
        options.resizable = false;
        options.componentToCentreAround = getMainWindow();
        getDialogService().runModalDialog (options);
    }
}
