/*
 * Checks that the colour selector keeps its sliders, text code and current colour in agreement,
 * and how its flags change what it offers. Notifications are counted straight after each call with
 * no message loop running, so they have to arrive synchronously. The layout checks use a fixed
 * size and spell out the margins in their sums.
 */
#include "colour/widgets/ColorSelectorImpl.h"
#include "tests/colour/widgets/ColourWidgetsTestSupport.h"
#include <gtest/gtest.h>

using namespace quill;

namespace
{
    struct ChangeCount : juce::ChangeListener
    {
        int changes = 0;
        void changeListenerCallback (juce::ChangeBroadcaster*) override   { ++changes; }
    };

    // Joins each item's id and text, since the id is what a menu returns for a choice; separators
    // are skipped.
    juce::StringArray menuTexts (const juce::PopupMenu& menu)
    {
        juce::StringArray texts;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (! it.getItem().isSeparator)
                texts.add (juce::String (it.getItem().itemID) + " " + it.getItem().text);
        return texts;
    }
}

TEST (ColorSelector, DecimalSlidersPreviewCodeAndChanges)
{
    ColorSelectorImpl selector (15, 4, 7);
    selector.setSize (480, 290);
    ChangeCount listener;
    selector.addChangeListener (&listener);

    // Values are decimal and padded to at least two digits.
    EXPECT_EQ ("07", selector.getSlider (0)->getTextFromValue (7.0));
    EXPECT_EQ ("255", selector.getSlider (3)->getTextFromValue (255.0));
    EXPECT_EQ (200.0, selector.getSlider (1)->getValueFromText ("200"));
    EXPECT_EQ (255.0, selector.getSlider (2)->getMaximum());

    selector.setCurrentColour (juce::Colour (0x80102030), juce::dontSendNotification);
    EXPECT_EQ (0, listener.changes);
    // The code puts alpha first, in the order of juce::Colour.
    EXPECT_EQ ("#80102030", selector.getColourCode());
    EXPECT_EQ (16.0, selector.getSlider (0)->getValue());
    EXPECT_EQ (128.0, selector.getSlider (3)->getValue());

    selector.setCurrentColour (juce::Colour (0x80102030));   // the same colour: no change
    EXPECT_EQ (0, listener.changes);
    selector.getSlider (0)->setValue (255.0, juce::sendNotificationSync);
    EXPECT_EQ (juce::Colour (0x80ff2030), selector.getCurrentColour());
    EXPECT_EQ (1, listener.changes);

    selector.setHue (0.5f);
    // Channels hold eight bits, so a hue read back is close but not always exact.
    EXPECT_NEAR (0.5f, selector.getCurrentColour().getHue(), 0.01f);
    // No saturation at full value is white; the alpha of 0x80 is kept.
    selector.setSV (0.0f, 1.0f);
    EXPECT_EQ (juce::Colour (0x80ffffff), selector.getCurrentColour());
    // One each for the slider, the hue and the saturation with value.
    EXPECT_EQ (3, listener.changes);
    // The listener is declared after the selector and so is destroyed first; it has to be
    // unregistered before that.
    selector.removeChangeListener (&listener);

    // Layout: the square and the strip above the sliders, the preview across the top.
    EXPECT_EQ (juce::Rectangle<int> (4, 4, 472, 30), selector.getPreviewArea());
    // The height is 290 - 4 - 87 - 38 = 161, so the square ends at y = 199, exactly where the
    // first slider begins.
    EXPECT_EQ (juce::Rectangle<int> (4, 38, 480 - 4 - 50 - 4, 290 - 4 - 87 - 38), selector.getColourSpace()->getBounds());
    EXPECT_EQ (juce::Rectangle<int> (96, 290 - 87 - 4, 346, 19), selector.getSlider (0)->getBounds());
    EXPECT_EQ (selector.getColourSpace()->getRight() + 4, selector.getHueStrip()->getX());
}

TEST (ColorSelector, WithoutTheAlphaFlagTheColourIsOpaque)
{
    ColorSelectorImpl selector (ColorSelectorImpl::showSliders | ColorSelectorImpl::showColourAtTop, 4, 7);
    // The alpha of 0x20 is replaced by 0xff, and the code shrinks to six digits.
    selector.setCurrentColour (juce::Colour (0x20abcdef));
    EXPECT_EQ (juce::Colour (0xffabcdef), selector.getCurrentColour());
    EXPECT_EQ ("#ABCDEF", selector.getColourCode());
    // The fourth slider still exists without the flag, but is hidden.
    EXPECT_FALSE (selector.getSlider (3)->isVisible());

    EXPECT_EQ (juce::StringArray ({ "1 Use this swatch as the current colour", "2 Set this swatch to the current colour" }),
               menuTexts (ColorSelectorImpl::createSwatchMenu()));
}
