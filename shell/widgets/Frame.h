#pragma once

#include "shell/widgets/IScrollableComponent.h"

namespace quill
{
    /** Frames one content component inside equal margins, optionally with a border, and can hide the
        content's own scroll bars by making it larger than the frame.

        The content is not owned: the caller keeps it alive as long as the frame.
    */
    template <typename T>
    class Frame : public juce::Component
    {
    public:
        /** Adds the content as a visible child. */
        Frame (T& contentToFrame, int margin, bool shouldDrawBorder, bool shouldHideScrollBars)
            : content (contentToFrame), left (margin), top (margin), right (margin), bottom (margin),
              drawBorder (shouldDrawBorder), hideScrollBars (shouldHideScrollBars)
        {
            addAndMakeVisible (content);
        }

        /** The framed component. */
        T& getContent() noexcept { return content; }

        /** The colour of the border. */
        static constexpr juce::uint32 borderColour = 0xFF808080;

        /** The content fills the frame inside the margins; a scrollable content with hidden scroll
            bars is 22 pixels larger each way, so that its bars lie outside the frame. */
        void resized() override
        {
            int w = getWidth() - left - right, h = getHeight() - top - bottom;
            if (hideScrollBars && dynamic_cast<IScrollableComponent*> (&content) != nullptr)
            {
                w += 22;
                h += 22;
            }
            content.setBounds (left, top, w, h);
        }

        /** The border, as thick as the left margin, over the whole frame. */
        void paint (juce::Graphics& g) override
        {
            if (drawBorder)
            {
                g.setColour (juce::Colour (borderColour));
                g.drawRect (getLocalBounds(), left);
            }
        }

    private:
        T& content;
        int left, top, right, bottom;
        bool drawBorder, hideScrollBars;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Frame)
    };
}
