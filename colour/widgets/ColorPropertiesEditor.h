#pragma once

#include "colour/widgets/ColorDisplay.h"

namespace quill
{
    class ColorPropertiesEditor;

    /** Told of every change the user makes in a colour properties editor. */
    class ColorPropertiesEditorListener
    {
    public:
        virtual ~ColorPropertiesEditorListener() = default;
        virtual void colorChanged (ColorPropertiesEditor& editor) = 0;
    };

    //==============================================================================
    /** The hexadecimal entry field: decimal digits, A to F (a to f become upper case) and the
        editing keys without modifiers; everything else is refused. */
    class UpperOnlyTextEditor : public juce::TextEditor
    {
    public:
        UpperOnlyTextEditor() = default;
        bool keyPressed (const juce::KeyPress& key) override;
    };

    //==============================================================================
    /** Edits one colour with a swatch, four sliders (red, green, blue or hue, saturation,
        brightness, then alpha), two rows of numeric fields and a hex field RRGGBBAA. Every user
        change goes to the listeners at once; setColor tells nobody. The RGB or HSL mode is kept
        in the settings store for the next editor. Message thread only. */
    class ColorPropertiesEditor : public juce::Component,
                                  public juce::Slider::Listener,
                                  public juce::Button::Listener,
                                  public juce::TextEditor::Listener
    {
    public:
        ColorPropertiesEditor();
        ~ColorPropertiesEditor() override;

        /** Shows the colour everywhere; no listener is called. */
        void setColor (juce::Colour c);
        /** The same; with keepAlpha the colour first takes the editor's alpha. */
        void setColor (juce::Colour c, bool keepAlpha);
        juce::Colour getColor() const noexcept      { return colour; }

        /** Appends the listener (no duplicate check). */
        void addListener (ColorPropertiesEditorListener* listener);
        void removeListener (ColorPropertiesEditorListener* listener);

        bool isRGBMode() const;
        void setRGBMode();
        void setHSLMode();

        void resized() override;
        void sliderValueChanged (juce::Slider*) override;
        void buttonClicked (juce::Button*) override;
        void textEditorTextChanged (juce::TextEditor&) override;
        void textEditorReturnKeyPressed (juce::TextEditor&) override;
        void textEditorEscapeKeyPressed (juce::TextEditor&) override;
        void textEditorFocusLost (juce::TextEditor&) override;

        /** The settings key of the mode, shared by every editor. */
        static constexpr const char* rgbModeKey = "paletteeditor.colorproperties.rgb";

        /** The colour of a hex text of six or more characters: RRGGBB opaque, RRGGBBAA. */
        static juce::Colour parseHexText (const juce::String& text);

        /** The colour as RRGGBBAA. */
        static juce::String toHexText (juce::Colour c);

        /** The children by role, for the owner's layout checks and for tests. */
        juce::Slider& getSlider (int index)             { return *sliders[index]; }
        juce::TextEditor& getField (int index)          { return *fields[index]; }
        UpperOnlyTextEditor& getHexField() noexcept     { return hexField; }
        juce::ToggleButton& getRGBToggle() noexcept     { return rgbToggle; }
        juce::ToggleButton& getHSLToggle() noexcept     { return hslToggle; }
        juce::TextButton& getHexButton() noexcept       { return hexButton; }
        ColorDisplay& getDisplay() noexcept             { return display; }
        juce::Label& getRowLabel (int index)            { return *rowLabels[index]; }

        /** Field positions: red, green, blue, RGB alpha, HSL alpha, hue, saturation, brightness. */
        enum Field { redField, greenField, blueField, rgbAlphaField, hslAlphaField, hueField, saturationField, brightnessField };

    private:
        void switchToRGB();
        void switchToHSL();
        void updateSliders();
        void updateTextFields (int mask);
        void updateHexField();
        void readHexField();
        void applyColor (juce::Colour c);
        void applyRGBSlider (juce::Slider& slider);
        void applyHSLSlider (juce::Slider& slider);

        juce::Colour colour { 0xff000000 };
        ColorDisplay display;
        std::unique_ptr<juce::Slider> sliders[4];
        juce::ToggleButton rgbToggle { "RGBA" }, hslToggle { "HSLA" };
        std::unique_ptr<juce::TextEditor> fields[8];
        juce::Label hexLabel { {}, "HEX" };
        UpperOnlyTextEditor hexField;
        std::unique_ptr<juce::Label> rowLabels[4];
        juce::TextButton hexButton { "Set color from hex" };
        juce::Array<ColorPropertiesEditorListener*> listeners;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColorPropertiesEditor)
    };
}
