#include "foundation/QLMChooseColor.h"
#include "foundation/DialogService.h"

namespace quill
{
    QLMChooseColor::Content::Content (juce::Colour initial, std::shared_ptr<juce::Colour> result)
        : chosen (std::move (result)),
          selector (juce::ColourSelector::showColourAtTop | juce::ColourSelector::showSliders
                    | juce::ColourSelector::showColourspace | juce::ColourSelector::showAlphaChannel)
    {
        *chosen = initial;
        selector.setCurrentColour (initial, juce::dontSendNotification);
        selector.addChangeListener (this);
        addAndMakeVisible (selector);
        addAndMakeVisible (okButton);
        addAndMakeVisible (cancelButton);

        okButton.onClick = [this] { exitParentDialog (*this, 1); };
        cancelButton.onClick = [this] { exitParentDialog (*this, 0); };
        setSize (400, 440);
    }

    QLMChooseColor::Content::~Content()
    {
        selector.removeChangeListener (this);
    }

    void QLMChooseColor::Content::changeListenerCallback (juce::ChangeBroadcaster*)
    {
        *chosen = selector.getCurrentColour();
    }

    void QLMChooseColor::Content::resized()
    {
        auto area = getLocalBounds().reduced (8);
        auto buttons = area.removeFromBottom (28);
        cancelButton.setBounds (buttons.removeFromRight (90));
        buttons.removeFromRight (8);
        okButton.setBounds (buttons.removeFromRight (90));
        area.removeFromBottom (8);
        selector.setBounds (area);
    }

    juce::Colour QLMChooseColor::Content::getColour() const   { return selector.getCurrentColour(); }
    void QLMChooseColor::Content::setColour (juce::Colour c)
    {
        selector.setCurrentColour (c, juce::dontSendNotification);
        *chosen = c;
    }

    bool QLMChooseColor::runModal (juce::Colour& colour)
    {
        auto chosen = std::make_shared<juce::Colour> (colour);
        if (runContentDialog ("Color Chooser", new Content (colour, chosen)) != 1)
            return false;

        colour = *chosen;
        return true;
    }
}
