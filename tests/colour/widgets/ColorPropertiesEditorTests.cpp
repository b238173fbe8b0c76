/*
 * Checks that the colour editor keeps its fields, hex text and sliders in step with one current
 * colour. Input goes in by setting a control silently and then calling the editor's listener
 * method, so each edit is handled exactly once and the change counts are exact. Each input path
 * changes the colour, rewrites other controls and notifies, whereas setColor rewrites them without
 * notifying. The choice between RGB and HSL sliders is kept in the application settings and
 * therefore outlasts an editor.
 */
#include "colour/widgets/ColorPropertiesEditor.h"
#include "core/AppProperties.h"
#include "tests/colour/widgets/ColourWidgetsTestSupport.h"
#include <gtest/gtest.h>

using namespace quill;

namespace
{
    struct EditorLog : ColorPropertiesEditorListener
    {
        int changes = 0;
        void colorChanged (ColorPropertiesEditor&) override   { ++changes; }
    };

    /** A keystroke in a field: its new text, then the listener call the editor gets for it. */
    void type (ColorPropertiesEditor& editor, juce::TextEditor& field, const juce::String& text)
    {
        // Passing false suppresses the field's own change message, which would otherwise reach the
        // editor a second time.
        field.setText (text, false);
        editor.textEditorTextChanged (field);
    }

    // The stored slider mode is cleared before and after each test, so each one starts in RGB mode
    // and leaves nothing to later tests.
    struct PropertiesEditor : ::testing::Test
    {
        PropertiesEditor()   { AppSettings::remove (ColorPropertiesEditor::rgbModeKey); }
        ~PropertiesEditor() override   { AppSettings::remove (ColorPropertiesEditor::rgbModeKey); }
    };
}

TEST_F (PropertiesEditor, NumericFieldsSetTheirChannelAndRewriteTheOtherRow)
{
    ColorPropertiesEditor editor;
    EditorLog listener;
    editor.addListener (&listener);
    editor.setColor (juce::Colour (0xff102030));
    EXPECT_EQ (0, listener.changes) << "setColor is silent";
    EXPECT_EQ ("16", editor.getField (ColorPropertiesEditor::redField).getText());
    // The hex text puts alpha last, while juce::Colour takes it first: 0xff102030 reads 102030FF.
    EXPECT_EQ ("102030FF", editor.getHexField().getText());
    // Alpha fields are in percent, unlike the 0 to 255 of the colour channels.
    EXPECT_EQ ("100", editor.getField (ColorPropertiesEditor::rgbAlphaField).getText());

    auto& red = editor.getField (ColorPropertiesEditor::redField);
    struct Case { const char* text; int red; };
    // Out-of-range numbers wrap to their low eight bits rather than clamp: 300 - 256 = 44, and -1
    // gives 255. Empty text counts as 0 and trailing letters are ignored. "1e30" is read with its
    // exponent, as stopping at the letter would give 1.
    for (const auto& c : { Case { "300", 44 }, Case { "-1", 255 }, Case { "", 0 }, Case { "12abc", 12 }, Case { "1e30", 255 } })
    {
        type (editor, red, c.text);
        EXPECT_EQ (c.red, editor.getColor().getRed()) << c.text;
        EXPECT_EQ (0x20, editor.getColor().getGreen());
        EXPECT_EQ (ColorPropertiesEditor::toHexText (editor.getColor()), editor.getHexField().getText());
    }
    EXPECT_EQ (5, listener.changes) << "every keystroke";
    // The last case left red at 255, which slider 0 shows in RGB mode.
    EXPECT_EQ (255.0, editor.getSlider (0).getValue()) << "the sliders follow the fields";

    editor.setColor (juce::Colour (0xffff0000));
    // Hue is typed in degrees: a third of the circle from red, at full saturation, is pure green.
    type (editor, editor.getField (ColorPropertiesEditor::hueField), "120");
    EXPECT_EQ (juce::Colour (0xff00ff00), editor.getColor());
    EXPECT_EQ ("0", editor.getField (ColorPropertiesEditor::redField).getText());
    EXPECT_EQ ("255", editor.getField (ColorPropertiesEditor::greenField).getText());
    EXPECT_EQ (255.0, editor.getSlider (1).getValue()) << "sliders rewritten last";

    // Alpha: the other row's alpha field follows, the hex field stays, the channels stay.
    editor.setColor (juce::Colour (0xff336699));
    // 50 percent of 255 is 127.5, which becomes 0x80.
    type (editor, editor.getField (ColorPropertiesEditor::rgbAlphaField), "50");
    EXPECT_EQ (juce::Colour (0x80336699), editor.getColor());
    EXPECT_EQ ("50", editor.getField (ColorPropertiesEditor::hslAlphaField).getText());
    EXPECT_EQ ("336699FF", editor.getHexField().getText());
    // The alpha slider runs from 0 to 1, and 0x80 / 255 is about 0.502, hence the tolerance.
    EXPECT_NEAR (0.5, editor.getSlider (3).getValue(), 0.01);
}

TEST_F (PropertiesEditor, HexFieldReadsSixOrEightDigitsAndEscapeRewritesIt)
{
    ColorPropertiesEditor editor;
    EditorLog listener;
    editor.addListener (&listener);
    editor.setColor (juce::Colour (0xff000000));
    auto& hex = editor.getHexField();

    struct Case { const char* text; juce::uint32 argb; int changes; };
    // Each case starts from the colour the previous one left. Six digits make the colour opaque,
    // as the last case shows by going from alpha 0x80 back to 0xff. With eight digits the final
    // pair is alpha, so FF000080 becomes 0x80ff0000. Four digits are ignored, with no
    // notification.
    for (const auto& c : { Case { "FF0000", 0xffff0000, 1 }, Case { "FF000080", 0x80ff0000, 1 }, Case { "FF00", 0x80ff0000, 0 },
                           Case { "00ff00", 0xff00ff00, 1 } })
    {
        listener.changes = 0;
        hex.setText (c.text, false);
        editor.textEditorReturnKeyPressed (hex);
        EXPECT_EQ (c.argb, editor.getColor().getARGB()) << c.text;
        EXPECT_EQ (c.changes, listener.changes) << c.text;
        EXPECT_EQ (juce::String (c.text), hex.getText()) << "kept as typed";
    }
    EXPECT_EQ ("255", editor.getField (ColorPropertiesEditor::greenField).getText());

    hex.setText ("ABC", false);
    // Escape in a different field still restores the hex text from the current colour, with all
    // eight digits and in upper case.
    editor.textEditorEscapeKeyPressed (editor.getField (ColorPropertiesEditor::hueField));
    EXPECT_EQ ("00FF00FF", hex.getText());

    hex.setText ("0000FF", false);
    // The button and the loss of focus commit the hex text just as Return does.
    editor.buttonClicked (&editor.getHexButton());
    EXPECT_EQ (juce::Colour (0xff0000ff), editor.getColor());
    hex.setText ("FFFF00", false);
    editor.textEditorFocusLost (hex);
    EXPECT_EQ (juce::Colour (0xffffff00), editor.getColor());
}

TEST_F (PropertiesEditor, UpperOnlyTextEditorTakesHexDigitsAndEditingKeys)
{
    UpperOnlyTextEditor field;
    // Returns whether the field used the key; false leaves it to the components around it.
    auto press = [&field] (int code, juce::juce_wchar c, juce::ModifierKeys mods = {}) { return field.keyPressed (juce::KeyPress (code, mods, c)); };

    press ('1', '1');
    // A lower-case digit is accepted and stored in upper case.
    press ('c', 'c');
    press ('F', 'F');
    EXPECT_FALSE (press ('g', 'g'));
    EXPECT_FALSE (press ('G', 'G'));
    EXPECT_FALSE (press ('#', '#'));
    EXPECT_FALSE (press ('-', '-'));
    EXPECT_EQ ("1CF", field.getText());

    // The caret moves from the end to between C and F, so the backspace below removes the C.
    EXPECT_TRUE (press (juce::KeyPress::leftKey, 0));
    EXPECT_FALSE (press (juce::KeyPress::leftKey, 0, juce::ModifierKeys::shiftModifier)) << "a shifted arrow";
    EXPECT_TRUE (press (juce::KeyPress::backspaceKey, 0));
    EXPECT_EQ ("1F", field.getText());
    EXPECT_FALSE (press (juce::KeyPress::tabKey, '\t'));
}

TEST_F (PropertiesEditor, SlidersFollowTheModeAndTheModeOutlivesTheEditor)
{
    {
        // The editor is confined to this block, so the mode is checked after it has gone.
        ColorPropertiesEditor editor;
        EditorLog listener;
        editor.addListener (&listener);
        EXPECT_TRUE (editor.isRGBMode());
        editor.setColor (juce::Colour (0xff808080));

        // Moves the slider silently; the direct call below is then the one notification it gives.
        editor.getSlider (0).setValue (200.0, juce::dontSendNotification);
        editor.sliderValueChanged (&editor.getSlider (0));
        EXPECT_EQ (juce::Colour (0xffc88080), editor.getColor());
        EXPECT_EQ ("200", editor.getField (ColorPropertiesEditor::redField).getText());
        EXPECT_EQ (1, listener.changes);

        // HSL: the S slider on a grey gives red, whatever the H slider shows.
        editor.setColor (juce::Colour (0xff808080));
        // Switching mode relabels the rows and changes the colour sliders from 0..255 to 0..1.
        editor.setHSLMode();
        EXPECT_EQ ("S", editor.getRowLabel (1).getText());
        EXPECT_DOUBLE_EQ (1.0, editor.getSlider (0).getMaximum());
        editor.getSlider (0).setValue (0.6, juce::dontSendNotification);
        editor.getSlider (1).setValue (1.0, juce::dontSendNotification);
        // Only the moved slider's channel is taken from the sliders; the rest comes from the
        // current colour. A grey has hue 0, so full saturation gives red, not the blue of slider
        // 0's 0.6. Brightness stays at 0x80, so red is 0x80 and not 255.
        editor.sliderValueChanged (&editor.getSlider (1));
        EXPECT_EQ (0x80, editor.getColor().getRed()) << "red of the grey's brightness";
        EXPECT_EQ (0, editor.getColor().getGreen());
        EXPECT_EQ (0, editor.getColor().getBlue());
        EXPECT_EQ (2, listener.changes);
        EXPECT_NEAR (0.6, editor.getSlider (0).getValue(), 0.001) << "each slider keeps where the user left it";
    }
    // The default passed is true, so false can only come from a stored value.
    EXPECT_FALSE (AppSettings::getBool (ColorPropertiesEditor::rgbModeKey, true));

    ColorPropertiesEditor next;
    EXPECT_FALSE (next.isRGBMode());
    EXPECT_TRUE (next.getHSLToggle().getToggleState());
    EXPECT_EQ ("H", next.getRowLabel (0).getText());
    next.setRGBMode();
    EXPECT_TRUE (next.isRGBMode());
    EXPECT_FALSE (next.getHSLToggle().getToggleState());
    EXPECT_DOUBLE_EQ (255.0, next.getSlider (2).getMaximum());
}

TEST_F (PropertiesEditor, LayoutFollowsTheHeight)
{
    ColorPropertiesEditor editor;
    // Rows stack from the top: the display ends at 2 + 104 = 106, four sliders of 24 end at 202,
    // and the two field rows start there and 25 lower. The display is centred, (230 - 104) / 2 =
    // 63.
    editor.setSize (230, 281);
    EXPECT_EQ (juce::Rectangle<int> (63, 2, 104, 104), editor.getDisplay().getBounds());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (juce::Rectangle<int> (38, 106 + 24 * i, 191, 24), editor.getSlider (i).getBounds());
    EXPECT_EQ (202, editor.getRGBToggle().getY());
    EXPECT_EQ (227, editor.getHSLToggle().getY());
    EXPECT_EQ (juce::Rectangle<int> (147, 202, 34, 23), editor.getField (ColorPropertiesEditor::blueField).getBounds());
    EXPECT_EQ (juce::Rectangle<int> (182, 227, 34, 23), editor.getField (ColorPropertiesEditor::hslAlphaField).getBounds());
    EXPECT_EQ (juce::Rectangle<int> (38, 252, 73, 22), editor.getHexField().getBounds());
    EXPECT_EQ (juce::Rectangle<int> (113, 254, 113, 22), editor.getHexButton().getBounds());

    // At this height the display is given up and the sliders move to the top margin.
    editor.setSize (230, 150);
    EXPECT_EQ (0, editor.getDisplay().getWidth());
    EXPECT_EQ (2, editor.getSlider (0).getY());
}
