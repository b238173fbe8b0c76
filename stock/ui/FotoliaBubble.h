#pragma once

#include "foundation/XImage.h"

namespace quill::fotolia
{
    /** The one-time notice after the first start that points at the stock-photo command's toolbar
        button; the first mouse click anywhere removes it. */
    class FotoliaBubble : public juce::Component,
                          private juce::Timer,
                          private juce::ComponentListener
    {
    public:
        static constexpr const char* neededKey = "fotolia.bubbleneeded";
        static constexpr const char* pictureName = "fotolia_bubble.png";
        static constexpr int pointerX = 256, overlapY = 22, timerMs = 77;

        /** Shows the bubble in `parent` under `target`, unless either is missing or it was shown
            before; answers the bubble (owned by the parent until it removes itself) or null. */
        static FotoliaBubble* showBubbleIfNeeded (juce::Component* parent, juce::Component* target);

        void paint (juce::Graphics&) override;
        /** One tick (tests call it). */
        void timerCallback() override;

        ~FotoliaBubble() override;

    private:
        FotoliaBubble();
        /** A parent that goes first takes the bubble with it. */
        void componentBeingDeleted (juce::Component&) override { delete this; }

        juce::Component::SafePointer<juce::Component> owner;

        juce::Image picture;
        int clickCount = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FotoliaBubble)
    };
}
