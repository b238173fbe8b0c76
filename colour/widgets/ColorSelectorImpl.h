#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** The "HSV Color Space" page: a saturation/value square, a hue strip, red, green, blue and
        alpha sliders that show and take decimal values, a preview with the colour's code and
        optional swatches. It broadcasts a change (synchronously) whenever the user changes the
        colour. Message thread only. */
    class ColorSelectorImpl : public juce::Component,
                              public juce::ChangeBroadcaster,
                              private juce::Slider::Listener
    {
    public:
        enum Flags
        {
            showAlphaChannel = 1,
            showColourAtTop  = 2,
            showSliders      = 4,
            showColourspace  = 8
        };

        ColorSelectorImpl (int flags = showAlphaChannel | showColourAtTop | showSliders | showColourspace,
                           int edgeGap = 4, int gapAroundColourSpace = 7);
        ~ColorSelectorImpl() override;

        /** The colour; opaque when the alpha channel is not shown. */
        juce::Colour getCurrentColour() const;

        /** Takes the colour (opaque without the alpha flag), updates everything and, when it
            differs and the notification asks for it, broadcasts a change. */
        void setCurrentColour (juce::Colour c, juce::NotificationType notification = juce::sendNotification);

        /** Swatches: none unless a subclass has some. */
        virtual int getNumSwatches() const                  { return 0; }
        virtual juce::Colour getSwatchColour (int) const    { return juce::Colours::black; }
        virtual void setSwatchColour (int, const juce::Colour&) {}

        /** The swatch menu: 1 takes the swatch's colour, 2 stores the colour in the swatch. */
        static juce::PopupMenu createSwatchMenu();

        /** The preview's text: "#AARRGGBB", or "#RRGGBB" without the alpha flag. */
        juce::String getColourCode() const;

        /** The hue, saturation and value the square and the strip show. */
        float getHue() const noexcept         { return h; }
        float getSaturation() const noexcept  { return s; }
        float getValue() const noexcept       { return v; }

        /** Sets hue, or saturation and value, as the strip and the square do. */
        void setHue (float newHue);
        void setSV (float newSaturation, float newValue);

        /** Called after a double click in the colour space has taken its point. Without one, a
            selector inside a CustomColorSelector accepts its colour there. */
        std::function<void()> onColourSpaceDoubleClick;

        juce::Slider* getSlider (int index) const noexcept   { return sliders[index].get(); }
        juce::Component* getColourSpace() const noexcept;
        juce::Component* getHueStrip() const noexcept;
        juce::Rectangle<int> getPreviewArea() const noexcept { return previewArea; }

        void paint (juce::Graphics&) override;
        void resized() override;

    private:
        class ColourComponentSlider;
        class ColourSpaceViewImpl;
        class HueSelectorCompImpl;
        class SwatchComponentImpl;

        void sliderValueChanged (juce::Slider*) override;
        void update (juce::NotificationType notification);

        juce::Colour colour { juce::Colours::white };
        float h = 0.0f, s = 0.0f, v = 1.0f;
        juce::OwnedArray<juce::Component> swatchComponents;
        const int flags;
        int topSpace = 0;
        const int edgeGap, colourSpaceGap;
        std::unique_ptr<juce::Slider> sliders[4];
        std::unique_ptr<ColourSpaceViewImpl> colourSpace;
        std::unique_ptr<HueSelectorCompImpl> hueSelector;
        juce::Rectangle<int> previewArea;
        bool updating = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColorSelectorImpl)
    };
}
