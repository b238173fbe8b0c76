#pragma once

#include "base/QuillJuce.h"
#include <map>

namespace quill
{
    class BrushPropertiesBubble;
    class BrushPropertiesBubbleTimer;

    /** A few lines of brush feedback ("Brush Size: 12", ...) in a bubble beside the mouse on the
        painting, in name order, hidden one second after the last one came (the lines forgotten).
        Message thread. */
    class BrushPropertiesBubbleController
    {
    public:
        BrushPropertiesBubbleController();
        ~BrushPropertiesBubbleController();

        /** The component the bubble is shown on. */
        void setParent (juce::Component* parent);

        /** Sets the line of that name and shows the bubble for another second. */
        void showProperty (const juce::String& name, const juce::String& text);

        /** Hides the bubble and forgets the lines. */
        void hide();

        const std::map<juce::String, juce::String>& getLines() const noexcept  { return lines; }
        BrushPropertiesBubble* getBubble() const noexcept                      { return bubble.get(); }

    private:
        friend class BrushPropertiesBubble;
        friend class BrushPropertiesBubbleTimer;

        std::map<juce::String, juce::String> lines;
        std::unique_ptr<BrushPropertiesBubble> bubble;
        std::unique_ptr<BrushPropertiesBubbleTimer> timer;
        juce::Component::SafePointer<juce::Component> parent;

        JUCE_DECLARE_NON_COPYABLE (BrushPropertiesBubbleController)
    };

    /** The bubble: 135 pixels wide, 21 a line plus 5. */
    class BrushPropertiesBubble : public juce::BubbleComponent
    {
    public:
        explicit BrushPropertiesBubble (BrushPropertiesBubbleController& owner) : controller (owner)
        {
            // Black text needs a light bubble; the look and feel's own is dark.
            setColour (backgroundColourId, juce::Colour (0xfffffff0));
            setColour (outlineColourId, juce::Colour (0xff808080));
        }

        void getContentSize (int& width, int& height) override;
        void paintContent (juce::Graphics& g, int width, int height) override;

        /** Where the arrow points (parent coordinates). */
        juce::Point<int> getArrowTip() const noexcept  { return arrowTip; }
        void pointAt (juce::Point<int> tip)            { arrowTip = tip; setPosition (tip); }

    private:
        BrushPropertiesBubbleController& controller;
        juce::Point<int> arrowTip;
    };

    /** Hides the bubble when it fires. */
    class BrushPropertiesBubbleTimer : public juce::Timer
    {
    public:
        explicit BrushPropertiesBubbleTimer (BrushPropertiesBubbleController& owner) : controller (owner) {}
        void timerCallback() override  { controller.hide(); }
    private:
        BrushPropertiesBubbleController& controller;
    };
}
