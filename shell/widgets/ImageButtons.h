#pragma once

#include "base/QuillJuce.h"
#include <memory>

namespace quill
{
    // The image-button family: each makes a drawable button with a name, a button style, a tooltip,
    // whether a click toggles it and an optional listener, from decoded images (an invalid image
    // counts as none). The caller owns the button.

    /** Normal state: the over image (the first when there is none) at `opacity`; over and down:
        the first image. Background none, toggled on: the highlight colour at 0.5 opacity. */
    std::unique_ptr<juce::DrawableButton> createImageButton (const juce::Image& image, const juce::Image& overImage,
                                                             juce::Button::Listener* listener,
                                                             const juce::String& name, const juce::String& tooltip,
                                                             bool clickingTogglesState,
                                                             juce::DrawableButton::ButtonStyle style, float opacity);

    /** Normal: the first image; over: the second, or without one the first, the normal state then
        drawn at `opacity`; down and every toggled-on state: the third; disabled: `disabled` when
        given, else the normal image; disabled and toggled on: the third at `opacity`. Backgrounds
        transparent. */
    std::unique_ptr<juce::DrawableButton> createImageButton3 (const juce::Image& normal, const juce::Image& over,
                                                              const juce::Image& down,
                                                              juce::Button::Listener* listener,
                                                              const juce::String& name, const juce::String& tooltip,
                                                              bool clickingTogglesState,
                                                              juce::DrawableButton::ButtonStyle style, float opacity,
                                                              const juce::Image& disabled = {});

    /** A greyed-out copy for a button that cannot be used now: every pixel in its own grey level
        (luminance) with its alpha times 0.4. An invalid image gives an invalid one. */
    juce::Image createDimmedImage (const juce::Image& image);

    /** Normal: the second image; over: the first; down: the third. Background none, toggled on: the
        highlight colour at 0.5 opacity. */
    std::unique_ptr<juce::DrawableButton> createSelectorImageButton (const juce::Image& first, const juce::Image& second,
                                                                     const juce::Image& third,
                                                                     juce::Button::Listener* listener,
                                                                     const juce::String& name, const juce::String& tooltip,
                                                                     bool clickingTogglesState,
                                                                     juce::DrawableButton::ButtonStyle style);
}
