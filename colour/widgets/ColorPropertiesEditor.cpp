/*
 * Holds one colour and lets the user edit it by slider, number field or hex text. An edit arrives
 * in a listener callback, is turned into a new colour there and goes through applyColor, which
 * stores it, repaints the swatch and calls the listeners; after that the handler rewrites other
 * controls from the stored colour. setColor refreshes the controls as well but calls no listener.
 * The refresh methods set values without notification, so a refresh does not come back as a new
 * edit. The state of rgbToggle decides what the first three sliders mean, so toggle and slider
 * ranges have to change together.
 */
#include "colour/widgets/ColorPropertiesEditor.h"
#include "core/AppProperties.h"
#include <cmath>

namespace quill
{
    namespace
    {
        /** Field text as a number: the number it starts with, 0 when none. */
        double readNumber (const juce::TextEditor& field)
        {
            return field.getText().getDoubleValue();
        }

        /** Rounded to nearest, halves to even. */
        juce::String rounded (float value)
        {
            return juce::String ((int) std::nearbyint (value));
        }

        /** Truncated to an integer, the huge and the not-a-number kept within int. */
        int truncated (double v)
        {
            // Tested before the limit below because a not-a-number passes through jlimit
            // unchanged, and casting it to int is undefined. Infinity also gives 0 here, not the
            // nearest int limit.
            if (! std::isfinite (v))
                return 0;
            // The limit is applied while the value is still a double: a cast of 1e12 straight to
            // int would be undefined, whereas this yields the largest int.
            return (int) juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(), v);
        }

        bool isEditingKey (const juce::KeyPress& key)
        {
            // Built once, on the first call, and shared by later calls.
            static const juce::KeyPress keys[] = {
                juce::KeyPress (juce::KeyPress::leftKey),     juce::KeyPress (juce::KeyPress::upKey),
                juce::KeyPress (juce::KeyPress::rightKey),    juce::KeyPress (juce::KeyPress::downKey),
                juce::KeyPress (juce::KeyPress::pageDownKey), juce::KeyPress (juce::KeyPress::pageUpKey),
                juce::KeyPress (juce::KeyPress::homeKey),     juce::KeyPress (juce::KeyPress::endKey),
                juce::KeyPress (juce::KeyPress::backspaceKey), juce::KeyPress (juce::KeyPress::deleteKey),
                juce::KeyPress (juce::KeyPress::insertKey),   juce::KeyPress (juce::KeyPress::returnKey),
                juce::KeyPress (juce::KeyPress::escapeKey)
            };
            // The key code must match and no modifier may be held, so the left arrow passes but
            // shift with the left arrow does not.
            for (const auto& k : keys)
                if (key.getKeyCode() == k.getKeyCode() && key.getModifiers() == juce::ModifierKeys())
                    return true;
            return false;
        }
    }

    //==============================================================================
    bool UpperOnlyTextEditor::keyPressed (const juce::KeyPress& key)
    {
        auto c = key.getTextCharacter();

        // Arrows, backspace and the like carry neither a letter nor a digit, so they are sorted
        // out by key code. Returning false leaves the key unhandled, and the component's parents
        // may then take it.
        if (! juce::CharacterFunctions::isLetter (c) && ! juce::CharacterFunctions::isDigit (c))
            return isEditingKey (key) ? juce::TextEditor::keyPressed (key) : false;

        if (juce::CharacterFunctions::isLowerCase (c))
        {
            // The key is replaced by its upper-case twin and sent through the same checks again:
            // 'b' comes back as 'B' and is typed, 'g' comes back as 'G' and is refused below.
            c = juce::CharacterFunctions::toUpperCase (c);
            return keyPressed (juce::KeyPress ((int) c, key.getModifiers(), c));
        }

        if (juce::CharacterFunctions::isUpperCase (c) && c > 'F')
            return false;

        return juce::TextEditor::keyPressed (key);
    }

    //==============================================================================
    ColorPropertiesEditor::ColorPropertiesEditor()
    {
        addAndMakeVisible (display);

        const char* sliderNames[] = { "prop1slider", "prop2slider", "prop3slider", "alphaslider" };
        for (int i = 0; i < 4; ++i)
        {
            // Indices 0 to 2 change meaning with the mode; index 3 is alpha in both modes.
            sliders[i] = std::make_unique<juce::Slider> (sliderNames[i]);
            sliders[i]->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            sliders[i]->addListener (this);
            addAndMakeVisible (*sliders[i]);
        }
        // Only the alpha range is set here, since it is the same in both modes. The other three
        // get theirs from switchToRGB or switchToHSL.
        sliders[3]->setRange (0.0, 1.0, 0.01);

        for (auto* t : { &rgbToggle, &hslToggle })
        {
            // In a shared radio group, switching one toggle on switches the other off. This works
            // between children of one parent, so both must be added before the toggle states set
            // further down can exclude each other.
            t->setRadioGroupId (1);
            t->setClickingTogglesState (true);
            t->addListener (this);
            addAndMakeVisible (*t);
        }
        rgbToggle.setToggleState (true, juce::dontSendNotification);

        // The order follows the Field enum, with the two alpha fields in the middle at 3 and 4, so
        // fields[hueField] is "htext". A change to one order needs the same change to the other.
        const char* fieldNames[] = { "rtext", "gtext", "btext", "", "", "htext", "stext", "ltext" };
        for (int i = 0; i < 8; ++i)
        {
            fields[i] = std::make_unique<juce::TextEditor> (fieldNames[i]);
            fields[i]->addListener (this);
            addAndMakeVisible (*fields[i]);
        }

        addAndMakeVisible (hexLabel);
        hexField.addListener (this);
        addAndMakeVisible (hexField);

        const char* labels[] = { "R", "G", "B", "A" };
        for (int i = 0; i < 4; ++i)
        {
            // The first three texts are rewritten at each mode switch; "A" stays.
            rowLabels[i] = std::make_unique<juce::Label> (juce::String(), labels[i]);
            addAndMakeVisible (*rowLabels[i]);
        }

        hexButton.addListener (this);
        addAndMakeVisible (hexButton);

        // With nothing stored, the editor starts in RGB mode. Either branch sets the slider ranges
        // itself, because a toggle set without notification does not reach buttonClicked.
        if (AppSettings::getBool (rgbModeKey, true))
        {
            switchToRGB();
            rgbToggle.setToggleState (true, juce::dontSendNotification);
        }
        else
        {
            switchToHSL();
            hslToggle.setToggleState (true, juce::dontSendNotification);
        }
    }

    ColorPropertiesEditor::~ColorPropertiesEditor()
    {
        // The key is shared, so when several editors are open, the last one destroyed decides the
        // stored mode.
        AppSettings::set (rgbModeKey, rgbToggle.getToggleState());
    }

    void ColorPropertiesEditor::setColor (juce::Colour c)
    {
        // Stored first, because the update methods below read this field. applyColor is not used
        // here, as it would call the listeners.
        colour = c;
        display.colour = c;
        display.repaint();
        updateTextFields (255);
        updateSliders();
        updateHexField();
        repaint();
    }

    void ColorPropertiesEditor::setColor (juce::Colour c, bool keepAlpha)
    {
        // The alpha is taken from the old colour before the one-argument setColor replaces it.
        setColor (keepAlpha ? c.withAlpha (colour.getFloatAlpha()) : c);
    }

    void ColorPropertiesEditor::addListener (ColorPropertiesEditorListener* listener)   { listeners.add (listener); }
    // A listener that was added twice is called twice per change, and one call here removes both
    // entries.
    void ColorPropertiesEditor::removeListener (ColorPropertiesEditorListener* listener) { listeners.removeAllInstancesOf (listener); }

    bool ColorPropertiesEditor::isRGBMode() const   { return rgbToggle.getToggleState(); }

    void ColorPropertiesEditor::setRGBMode()
    {
        // Does nothing when the mode is already on. Otherwise the toggle changes silently and the
        // sliders are switched by hand; the colour stays as it is and no listener is called.
        if (! rgbToggle.getToggleState())
        {
            rgbToggle.setToggleState (true, juce::dontSendNotification);
            switchToRGB();
        }
    }

    void ColorPropertiesEditor::setHSLMode()
    {
        if (! hslToggle.getToggleState())
        {
            hslToggle.setToggleState (true, juce::dontSendNotification);
            switchToHSL();
        }
    }

    void ColorPropertiesEditor::switchToRGB()
    {
        const char* labels[] = { "R", "G", "B" };
        const juce::uint8 values[] = { colour.getRed(), colour.getGreen(), colour.getBlue() };
        for (int i = 0; i < 3; ++i)
        {
            rowLabels[i]->setText (labels[i], juce::dontSendNotification);
            // The range goes before the value, because a slider limits its value to its range:
            // coming from HSL mode, a red of 200 would be cut to 1 if it were set first.
            sliders[i]->setRange (0.0, 255.0, 1.0);
            sliders[i]->setValue (values[i], juce::dontSendNotification);
        }
    }

    void ColorPropertiesEditor::switchToHSL()
    {
        const char* labels[] = { "H", "S", "L" };
        const float values[] = { colour.getHue(), colour.getSaturation(), colour.getBrightness() };
        for (int i = 0; i < 3; ++i)
        {
            rowLabels[i]->setText (labels[i], juce::dontSendNotification);
            // The step is 0.01, so the slider shows a hue of 1/3 as 0.33. The stored colour is not
            // rounded with it, since the value is set without notification.
            sliders[i]->setRange (0.0, 1.0, 0.01);
            sliders[i]->setValue (values[i], juce::dontSendNotification);
        }
    }

    void ColorPropertiesEditor::updateSliders()
    {
        // The values must fit the ranges of the current mode: whole channels 0 to 255 for RGB,
        // fractions 0 to 1 for HSL. Alpha is a fraction in both.
        if (isRGBMode())
        {
            sliders[0]->setValue (colour.getRed(), juce::dontSendNotification);
            sliders[1]->setValue (colour.getGreen(), juce::dontSendNotification);
            sliders[2]->setValue (colour.getBlue(), juce::dontSendNotification);
        }
        else
        {
            sliders[0]->setValue (colour.getHue(), juce::dontSendNotification);
            sliders[1]->setValue (colour.getSaturation(), juce::dontSendNotification);
            sliders[2]->setValue (colour.getBrightness(), juce::dontSendNotification);
        }
        sliders[3]->setValue (colour.getFloatAlpha(), juce::dontSendNotification);
    }

    void ColorPropertiesEditor::updateTextFields (int mask)
    {
        // Each mask bit stands for one field, and the bits do not follow the Field order: hue is
        // bit 8 but index 5. 255 writes all eight fields; a smaller mask spares the field the user
        // is typing in. The false passed to setText suppresses the change message, which would
        // otherwise lead back into textEditorTextChanged.
        auto write = [this, mask] (int bit, Field field, const juce::String& text)
        {
            if ((mask & bit) != 0)
                fields[field]->setText (text, false);
        };
        write (1, redField, juce::String (colour.getRed()));
        write (2, greenField, juce::String (colour.getGreen()));
        write (4, blueField, juce::String (colour.getBlue()));
        // The colour gives fractions, the fields show degrees and percent: pure blue has a hue of
        // 2/3 and is shown as 240.
        write (8, hueField, rounded (colour.getHue() * 360.0f));
        write (16, saturationField, rounded (colour.getSaturation() * 100.0f));
        write (32, brightnessField, rounded (colour.getBrightness() * 100.0f));
        write (64, rgbAlphaField, rounded (colour.getFloatAlpha() * 100.0f));
        write (128, hslAlphaField, rounded (colour.getFloatAlpha() * 100.0f));
    }

    juce::String ColorPropertiesEditor::toHexText (juce::Colour c)
    {
        // Alpha comes last here, unlike in juce::Colour's own ARGB order: 0xffff8000 becomes
        // "FF8000FF". parseHexText reverses this.
        return juce::String::formatted ("%02X%02X%02X%02X", c.getRed(), c.getGreen(), c.getBlue(), c.getAlpha());
    }

    void ColorPropertiesEditor::updateHexField()
    {
        hexField.setText (toHexText (colour), false);
    }

    juce::Colour ColorPropertiesEditor::parseHexText (const juce::String& text)
    {
        // RRGGBBAA turns into AARRGGBB; six digits are opaque.
        const auto argb = text.length() > 6 ? text.substring (6) + text.substring (0, 6) : "FF" + text;
        // Each hex digit pushes the earlier ones up by four bits, and other characters are
        // skipped. "FF800080" is first reordered to "80FF8000" and so gives alpha 0x80, red 0xff,
        // green 0x80, blue 0. With more than eight digits the first ones are shifted out of the 32
        // bits.
        juce::uint32 value = 0;
        for (auto p = argb.getCharPointer(); ! p.isEmpty(); ++p)
        {
            const int digit = juce::CharacterFunctions::getHexDigitValue (*p);
            if (digit >= 0)
                value = (value << 4) | (juce::uint32) digit;
        }
        return juce::Colour (value);
    }

    void ColorPropertiesEditor::readHexField()
    {
        // A text that is too short is ignored: the colour stays, and so does the text in the
        // field.
        if (hexField.getText().length() < 6)
            return;

        // The listeners are called even when the text describes the colour already shown, as
        // applyColor does not compare. That includes merely leaving the hex field.
        applyColor (parseHexText (hexField.getText()));
        updateTextFields (255);
        updateSliders();
    }

    void ColorPropertiesEditor::applyColor (juce::Colour c)
    {
        // The colour is in place before the listeners run, so getColor gives them the new one. The
        // handlers refresh fields and sliders only after this method returns, so a listener should
        // read the colour and not the controls.
        colour = c;
        display.colour = c;
        display.repaint();
        for (int i = 0; i < listeners.size(); ++i)
            listeners.getUnchecked (i)->colorChanged (*this);
        repaint();
    }

    void ColorPropertiesEditor::applyRGBSlider (juce::Slider& slider)
    {
        const auto value = slider.getValue();
        // Limited to 0 to 255 before the cast, which would otherwise wrap. For the alpha slider
        // this result goes unused; its fraction is passed to withAlpha as it is.
        const auto v = (juce::uint8) juce::jlimit (0, 255, truncated (value));
        auto c = colour;

        if (&slider == sliders[0].get())       c = juce::Colour (v, colour.getGreen(), colour.getBlue(), colour.getAlpha());
        else if (&slider == sliders[1].get())  c = juce::Colour (colour.getRed(), v, colour.getBlue(), colour.getAlpha());
        else if (&slider == sliders[2].get())  c = juce::Colour (colour.getRed(), colour.getGreen(), v, colour.getAlpha());
        else                                   c = colour.withAlpha ((float) value);
        applyColor (c);
    }

    void ColorPropertiesEditor::applyHSLSlider (juce::Slider& slider)
    {
        const auto value = (float) slider.getValue();
        // The untouched components come from the colour and not from their sliders, whose values
        // are rounded to steps of 0.01.
        const float h = colour.getHue(), s = colour.getSaturation(), b = colour.getBrightness(), a = colour.getFloatAlpha();
        auto c = colour;

        if (&slider == sliders[0].get())       c = juce::Colour (value, s, b, a);
        else if (&slider == sliders[1].get())  c = juce::Colour (h, value, b, a);
        else if (&slider == sliders[2].get())  c = juce::Colour (h, s, value, a);
        else                                   c = colour.withAlpha (value);
        applyColor (c);
    }

    void ColorPropertiesEditor::sliderValueChanged (juce::Slider* slider)
    {
        // The mode tells which scale the slider is on: 0.5 is half the saturation in HSL mode,
        // while RGB mode expects a channel of up to 255.
        if (isRGBMode())
            applyRGBSlider (*slider);
        else
            applyHSLSlider (*slider);

        updateTextFields (255);
        updateHexField();
    }

    void ColorPropertiesEditor::buttonClicked (juce::Button* button)
    {
        // A mode toggle counts only if it is on after the click, so a call for the toggle that the
        // radio group has just switched off is ignored.
        if (button == &rgbToggle && rgbToggle.getToggleState())
            switchToRGB();
        else if (button == &hslToggle && hslToggle.getToggleState())
            switchToHSL();
        else if (button == &hexButton)
            readHexField();
    }

    void ColorPropertiesEditor::textEditorTextChanged (juce::TextEditor& field)
    {
        // Runs for each keystroke in a number field. The hex field reports here too but matches no
        // branch, so its text waits for return, loss of focus or the button.
        const double v = readNumber (field);
        auto is = [&field, this] (Field f) { return &field == fields[f].get(); };

        if (is (redField) || is (greenField) || is (blueField))
        {
            // Only the low eight bits are kept: 255 stays 255, while 300 gives 44.
            const auto channel = (juce::uint8) (truncated (v) & 0xff);
            auto c = colour;
            if (is (redField))         c = juce::Colour (channel, colour.getGreen(), colour.getBlue(), colour.getAlpha());
            else if (is (greenField))  c = juce::Colour (colour.getRed(), channel, colour.getBlue(), colour.getAlpha());
            else                       c = juce::Colour (colour.getRed(), colour.getGreen(), channel, colour.getAlpha());
            applyColor (c);
            // Only the hue, saturation and brightness fields are rewritten. Writing to the field
            // being edited would replace the text under the user's caret.
            updateTextFields (8 | 16 | 32);
            updateHexField();
        }
        else if (is (hueField) || is (saturationField) || is (brightnessField))
        {
            // Starts from the current components and replaces the one typed: 120 in the hue field
            // becomes 0.333. Values beyond the scale are limited when the colour is built, so a
            // hue of 400 counts as 1.
            float h = colour.getHue(), s = colour.getSaturation(), b = colour.getBrightness();
            if (is (hueField))              h = (float) v / 360.0f;
            else if (is (saturationField))  s = (float) v / 100.0f;
            else                            b = (float) v / 100.0f;
            applyColor (juce::Colour (juce::jlimit (0.0f, 1.0f, h), juce::jlimit (0.0f, 1.0f, s), juce::jlimit (0.0f, 1.0f, b),
                                      colour.getFloatAlpha()));
            updateTextFields (1 | 2 | 4);
            updateHexField();
        }
        else if (is (rgbAlphaField) || is (hslAlphaField))
        {
            // Only the alpha changes: the colour channels stay as they are.
            applyColor (colour.withAlpha (juce::jlimit (0.0f, 1.0f, (float) v / 100.0f)));
            // Each alpha field updates its twin and leaves itself alone: 128 is the HSL one, 64
            // the RGB one.
            updateTextFields (is (rgbAlphaField) ? 128 : 64);
        }

        updateSliders();
    }

    void ColorPropertiesEditor::textEditorReturnKeyPressed (juce::TextEditor& field)
    {
        if (&field == &hexField)
            readHexField();
    }

    void ColorPropertiesEditor::textEditorFocusLost (juce::TextEditor& field)
    {
        // Leaving the field applies its text just as return does.
        if (&field == &hexField)
            readHexField();
    }

    void ColorPropertiesEditor::textEditorEscapeKeyPressed (juce::TextEditor&)
    {
        // Drops what was typed by writing the stored colour back. Losing focus afterwards reads
        // that same colour again.
        updateHexField();
    }

    void ColorPropertiesEditor::resized()
    {
        const int w = getWidth(), h = getHeight();

        // Below 177 pixels the swatch has no room left: it shrinks to nothing.
        const int s = juce::jmax (0, h - 177);
        display.setBounds ((w - s) / 2, 2, s, s);

        // Everything below the swatch hangs from this line. At a height of 277 the swatch is 100
        // pixels, y is 102 and the slider rows start at 102, 126, 150 and 174.
        const int y = s + 2;
        for (int i = 0; i < 4; ++i)
        {
            const int row = y + 24 * i;
            rowLabels[i]->setBounds (2, row, 35, 24);
            sliders[i]->setBounds (38, row, (int) ((float) w - 4.0f) - 35, 24);
        }

        rgbToggle.setBounds (2, y + 96, 75, 24);
        hslToggle.setBounds (2, y + 121, 75, 24);
        // These tables give the order on screen; the enum cannot, as it places both alpha fields
        // between blue and hue.
        const Field rgbRow[] = { redField, greenField, blueField, rgbAlphaField };
        const Field hslRow[] = { hueField, saturationField, brightnessField, hslAlphaField };
        for (int i = 0; i < 4; ++i)
        {
            fields[rgbRow[i]]->setBounds (77 + 35 * i, y + 96, 34, 23);
            fields[hslRow[i]]->setBounds (77 + 35 * i, y + 121, 34, 23);
        }

        const int e = y + 146;
        // The d terms cancel out between field and button: the field ends 2 pixels before the
        // button, and the button ends 4 pixels before the right edge. At a width of 200, d is 25,
        // the field spans 38 to 126 and the button 128 to 196.
        const int d = (int) ((float) (w - 150) * 0.5f);
        hexLabel.setBounds (2, e + 2, 35, 22);
        hexField.setBounds (38, e, 113 - d, 22);
        hexButton.setBounds (153 - d, e + 2, w + d - 157, 22);
    }
}
