#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** The top of the "Objects" and "Style Layers" panels: the grey caption, the blend-mode box with
        the layer blend modes (the first chosen) and the 0-100 % opacity bar, each made visible in
        the panel and told to the panel's listeners. */
    void setUpBrowserPanelControls (juce::Component& panel, juce::Label& caption, const juce::String& captionText,
                                    juce::ComboBox& blendMode, juce::Label& opacityLabel, juce::Slider& opacity,
                                    juce::ComboBox::Listener* blendListener, juce::Slider::Listener* opacityListener);

    /** Places those controls at the top of a panel w wide; the caption takes captionWidth. */
    void layOutBrowserPanelControls (juce::Label& caption, int captionWidth, juce::ComboBox& blendMode,
                                     juce::Label& opacityLabel, juce::Slider& opacity, int w);

    /** The panels' ground: the pale face, the grey caption strip, the raised edges and the etched
        strip of the toolbar along the bottom. */
    void paintBrowserPanel (juce::Graphics& g, int w, int h);
}
