/*
 * Configures, places and paints the top controls and the ground that browser panels have in
 * common. The controls belong to the caller and no state is kept here. Set-up is meant to run once
 * per panel, because it appends menu items and listeners, while layout can be repeated at each
 * resize. Layout and painting rely on the same fixed measures, such as the 24-pixel caption strip.
 */
#include "ui/browsers/BrowserPanelControls.h"
#include "foundation/BlendModes.h"
#include "shell/widgets/EtchedFrame.h"

namespace quill
{
    void setUpBrowserPanelControls (juce::Component& panel, juce::Label& caption, const juce::String& captionText,
                                    juce::ComboBox& blendMode, juce::Label& opacityLabel, juce::Slider& opacity,
                                    juce::ComboBox::Listener* blendListener, juce::Slider::Listener* opacityListener)
    {
        caption.setText (captionText, juce::dontSendNotification);
        caption.setColour (juce::Label::textColourId, juce::Colour (0xFF555555));
        panel.addAndMakeVisible (caption);

        blendMode.setEditableText (false);
        blendMode.setJustificationType (juce::Justification::centredLeft);
        blendMode.setColour (juce::ComboBox::backgroundColourId, juce::Colours::white.withAlpha (0.5f));
        const auto labels = BlendModes::getLayerLabels();
        // Ids start at 1 because a JUCE combo box keeps id 0 for "nothing selected"; labels[0]
        // therefore has id 1, the one chosen below.
        for (int i = 0; i < labels.size(); ++i)
            blendMode.addItem (TRANS (labels[i]), i + 1);
        blendMode.setSelectedId (1, juce::dontSendNotification);
        blendMode.addListener (blendListener);
        panel.addAndMakeVisible (blendMode);

        opacityLabel.setText (TRANS ("Opacity:"), juce::dontSendNotification);
        panel.addAndMakeVisible (opacityLabel);

        opacity.setSliderStyle (juce::Slider::LinearBar);
        opacity.setTextBoxIsEditable (false);
        opacity.setRange (0.0, 100.0, 1.0);
        opacity.setValue (100.0, juce::dontSendNotification);
        opacity.setTextValueSuffix ("%");
        opacity.setColour (juce::Slider::backgroundColourId, juce::Colours::white.withAlpha (0.5f));
        // The listener joins after the start value is in place, so set-up does not reach the panel
        // as a user's edit.
        opacity.addListener (opacityListener);
        panel.addAndMakeVisible (opacity);
    }

    void layOutBrowserPanelControls (juce::Label& caption, int captionWidth, juce::ComboBox& blendMode,
                                     juce::Label& opacityLabel, juce::Slider& opacity, int w)
    {
        caption.setBounds (5, 1, captionWidth, 24);
        blendMode.setBounds (5, 30, 105, 20);
        opacityLabel.setBounds (112, 30, 60, 20);
        // Five pixels stay free on the right: w = 300 gives a bar 127 wide, from 168 to 295.
        opacity.setBounds (168, 30, w - 173, 20);
    }

    void paintBrowserPanel (juce::Graphics& g, int w, int h)
    {
        g.setColour (juce::Colour (0xFFFFFFF0).withAlpha (0.3f));
        g.fillRect (0, 0, w - 2, h - 2);
        g.setColour (juce::Colour (192, 192, 192));
        // Painted back to front: the strip covers the top of the translucent face, and the edges
        // come after both fills.
        g.fillRect (0, 0, w - 2, 24);
        drawPanelEdges (g, w, h);
        drawEtchedFrame (g, 0, h - 33, w - 1, 35);
    }
}
