/*
 * Builds JUCE drawable buttons from bitmaps and makes greyed copies of images. Each button factory
 * starts with makeButton, wraps its images with drawableOf and passes them to setImages. The
 * button copies the drawables, so the local ones may end with the function, and the caller owns
 * the button returned. An image that is not valid becomes a null drawable, for which the button
 * falls back to another state's picture; only the normal one is required.
 */
#include "shell/widgets/ImageButtons.h"

namespace quill
{
    namespace
    {
        // The opacity is set on the drawable, so the pixels of an image shared with other users
        // stay as they are.
        std::unique_ptr<juce::Drawable> drawableOf (const juce::Image& image, float opacity = 1.0f)
        {
            if (! image.isValid())
                return {};
            auto d = std::make_unique<juce::DrawableImage> (image);
            d->setOpacity (opacity);
            return d;
        }

        // The button keeps the listener as a raw pointer: it must outlive the button or be removed
        // from it first. Null adds none.
        std::unique_ptr<juce::DrawableButton> makeButton (const juce::String& name, const juce::String& tooltip,
                                                          juce::Button::Listener* listener, bool clickingTogglesState,
                                                          juce::DrawableButton::ButtonStyle style)
        {
            auto button = std::make_unique<juce::DrawableButton> (name, style);
            button->setTooltip (tooltip);
            button->setClickingTogglesState (clickingTogglesState);
            if (listener != nullptr)
                button->addListener (listener);
            return button;
        }

        // The highlight colour is looked up once, here, before the button has a parent, so it
        // comes from the default look and feel and does not follow a later change of theme. Half
        // of its alpha is kept, so an opaque highlight becomes half transparent.
        void setHighlightedOnBackground (juce::DrawableButton& button)
        {
            button.setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
            button.setColour (juce::DrawableButton::backgroundOnColourId,
                              button.findColour (juce::TextEditor::highlightColourId).withMultipliedAlpha (0.5f));
        }
    }

    std::unique_ptr<juce::DrawableButton> createImageButton (const juce::Image& image, const juce::Image& overImage,
                                                             juce::Button::Listener* listener,
                                                             const juce::String& name, const juce::String& tooltip,
                                                             bool clickingTogglesState,
                                                             juce::DrawableButton::ButtonStyle style, float opacity)
    {
        auto button = makeButton (name, tooltip, listener, clickingTogglesState, style);
        // `overImage`, when valid, is the picture at rest, and `image` the one shown under the
        // mouse and while pressed. With opacity 0.6 and no `overImage`, `image` rests at 60 % and
        // becomes opaque on hover.
        const auto normal = drawableOf (overImage.isValid() ? overImage : image, opacity);
        const auto full = drawableOf (image);
        button->setImages (normal.get(), full.get(), full.get());
        setHighlightedOnBackground (*button);
        return button;
    }

    std::unique_ptr<juce::DrawableButton> createImageButton3 (const juce::Image& normal, const juce::Image& over,
                                                              const juce::Image& down,
                                                              juce::Button::Listener* listener,
                                                              const juce::String& name, const juce::String& tooltip,
                                                              bool clickingTogglesState,
                                                              juce::DrawableButton::ButtonStyle style, float opacity,
                                                              const juce::Image& disabled)
    {
        auto button = makeButton (name, tooltip, listener, clickingTogglesState, style);
        const bool hasOver = over.isValid();
        // The opacity fades the resting picture only when there is no hover picture to mark the
        // difference. At 0.5 without `over`, `normal` is half faded at rest and full under the
        // mouse.
        const auto normalDrawable = drawableOf (normal, hasOver ? 1.0f : opacity);
        const auto overDrawable = drawableOf (hasOver ? over : normal);
        // With a disabled drawable set, the button does not apply its own fading, so passing no
        // `disabled` image shows `normal` at full strength.
        const auto disabledDrawable = drawableOf (disabled.isValid() ? disabled : normal);
        const auto downDrawable = drawableOf (down);
        const auto disabledOnDrawable = drawableOf (down, opacity);
        // The last four arguments are for the toggled-on state: `down` stands for rest, hover and
        // press alike, and its faded form for disabled. If `down` is not valid, the button uses
        // the off pictures for the first three.
        button->setImages (normalDrawable.get(), overDrawable.get(), downDrawable.get(), disabledDrawable.get(),
                           downDrawable.get(), downDrawable.get(), downDrawable.get(), disabledOnDrawable.get());
        // Both backgrounds are transparent, so only the picture tells whether the button is on.
        button->setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
        button->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
        return button;
    }

    // Turns each pixel grey and leaves 40 % of its alpha; an image that is not valid gives a null
    // image. The result is ARGB, since a format without alpha could not hold the fading.
    juce::Image createDimmedImage (const juce::Image& image)
    {
        if (! image.isValid())
            return {};
        // A copy first: the image may be shared with the image cache.
        auto dimmed = image.createCopy().convertedToFormat (juce::Image::ARGB);
        juce::Image::BitmapData pixels (dimmed, juce::Image::BitmapData::readWrite);
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
            {
                const auto c = pixels.getPixelColour (x, y);
                // The weights add up to 1, so the sum stays within 0 to 255 and fits the byte.
                // Pure red gives 0.299 * 255 = 76.2, hence grey 76.
                const auto grey = (juce::uint8) juce::roundToInt (0.299f * c.getRed() + 0.587f * c.getGreen() + 0.114f * c.getBlue());
                pixels.setPixelColour (x, y, juce::Colour (grey, grey, grey, c.getFloatAlpha() * 0.4f));
            }
        return dimmed;
    }

    // The images do not come in the order of the button's states: `second` is shown at rest,
    // `first` under the mouse and `third` while pressed, all at full opacity. `second` must
    // therefore be valid; without `third` a press shows the hover picture.
    std::unique_ptr<juce::DrawableButton> createSelectorImageButton (const juce::Image& first, const juce::Image& second,
                                                                     const juce::Image& third,
                                                                     juce::Button::Listener* listener,
                                                                     const juce::String& name, const juce::String& tooltip,
                                                                     bool clickingTogglesState,
                                                                     juce::DrawableButton::ButtonStyle style)
    {
        auto button = makeButton (name, tooltip, listener, clickingTogglesState, style);
        const auto normal = drawableOf (second);
        const auto over = drawableOf (first);
        const auto down = drawableOf (third);
        button->setImages (normal.get(), over.get(), down.get());
        setHighlightedOnBackground (*button);
        return button;
    }
}
