/*
 * Collects named lines of text and shows them in a bubble over the parent. Each new line restarts
 * a one-second timer, whose callback goes through hide() and so empties the lines as well. The
 * bubble and the timer are made on first need and refer back to the controller, which owns both.
 */
#include "painting/BrushPropertiesBubble.h"

namespace quill
{
    // Defined here because the unique_ptr members need the complete bubble and timer types, which
    // the header declares only after the controller.
    BrushPropertiesBubbleController::BrushPropertiesBubbleController() = default;

    BrushPropertiesBubbleController::~BrushPropertiesBubbleController()
    {
        if (timer != nullptr)
            timer->stopTimer();
    }

    void BrushPropertiesBubbleController::setParent (juce::Component* newParent)
    {
        parent = newParent;
    }

    void BrushPropertiesBubbleController::showProperty (const juce::String& name, const juce::String& text)
    {
        lines[name] = text;

        // Without a parent the line is still kept, and appears with the next one shown once a
        // parent is set.
        if (parent == nullptr)
            return;

        if (bubble == nullptr)
        {
            bubble = std::make_unique<BrushPropertiesBubble> (*this);
            bubble->setVisible (false);
            parent->addChildComponent (bubble.get());
            bubble->toFront (false);
        }
        if (timer == nullptr)
            timer = std::make_unique<BrushPropertiesBubbleTimer> (*this);

        bubble->setVisible (false);
        timer->stopTimer();

        const auto centre = juce::Point<int> (parent->getWidth() / 2, parent->getHeight() / 2);
        auto mouse = juce::Desktop::getInstance().getMainMouseSource();
        auto tip = centre;
        if (mouse.getComponentUnderMouse() == parent.getComponent())
            tip = parent->getLocalPoint (nullptr, mouse.getScreenPosition().roundToInt());
        if (tip.x < 0 || tip.y < 0 || tip.x > parent->getWidth() || tip.y > parent->getHeight())
            tip = centre;

        // Must come after the line is stored: setPosition() asks getContentSize() for the bubble's
        // size, which depends on the number of lines.
        bubble->pointAt (tip);
        bubble->setVisible (true);
        timer->startTimer (1000);
    }

    void BrushPropertiesBubbleController::hide()
    {
        if (bubble != nullptr)
            bubble->setVisible (false);
        lines.clear();
        if (timer != nullptr)
            timer->stopTimer();
    }

    void BrushPropertiesBubble::getContentSize (int& width, int& height)
    {
        width = 135;
        // Three lines give 21 * 3 + 5 = 68 pixels.
        height = 21 * (int) controller.lines.size() + 5;
    }

    void BrushPropertiesBubble::paintContent (juce::Graphics& g, int width, int)
    {
        g.setColour (juce::Colours::black);
        int i = 0;
        for (auto& [name, text] : controller.lines)
            g.drawFittedText (text, 0, 21 * i++, width, 21, juce::Justification::centred, 1, 0.7f);
    }
}
