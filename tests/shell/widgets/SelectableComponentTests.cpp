/*
 * Exercises sibling-exclusive selection, selection by mouse press and the painted selection frame
 * in one test. The steps share their components and run in order: the selection moves from a to b,
 * b is cleared by hand, then c is pressed and painted in both states.
 */
#include "shell/widgets/SelectableComponent.h"
#include <gtest/gtest.h>

using namespace quill;

TEST (SelectableComponent, OneSelectedAmongSiblingsAndItsFrame)
{
    juce::Component parent;
    SelectableComponent a, b, c;
    // A child of another type stands between a and b, so deselecting siblings has to pass over it.
    juce::Label other;
    for (auto* child : std::initializer_list<juce::Component*> { &a, &other, &b, &c })
        parent.addAndMakeVisible (child);
    SelectableComponent elsewhere;   // not a sibling: left alone
    elsewhere.setSelected (true);

    a.setSelected (true);
    b.setSelected (true);
    EXPECT_FALSE (a.isSelected());
    EXPECT_TRUE (b.isSelected());
    b.setSelected (false);
    EXPECT_FALSE (b.isSelected());
    EXPECT_TRUE (elsewhere.isSelected());

    c.setBounds (0, 0, 20, 20);
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent press (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  &c, &c, now, {}, now, 1, false);
    c.mouseDown (press);
    EXPECT_TRUE (c.isSelected());

    // the frame: orange when selected, a faint grey otherwise, inset as asked
    for (bool selected : { true, false })
    {
        c.setSelected (selected);
        juce::Image img (juce::Image::ARGB, 20, 20, true);
        juce::Graphics g (img);
        c.paintSelection (g, 4);
        // Column 4 is the first inside an inset of 4, and row 10 is halfway down, clear of the
        // corners.
        const auto edge = img.getPixelAt (4, 10);
        if (selected)
            EXPECT_EQ (edge.withAlpha (1.0f), juce::Colour (0xffffa500)) << edge.toString();
        else
            EXPECT_LT (edge.getAlpha(), 80) << edge.toString();
        EXPECT_EQ (img.getPixelAt (1, 10).getAlpha(), 0);   // nothing outside the inset
        EXPECT_EQ (img.getPixelAt (10, 10).getAlpha(), 0);  // nor inside the frame
    }
}
