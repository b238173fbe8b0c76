#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quill::plugin
{
    /** The plug-in's About box: 600 x 260, a picture over the whole box and one white line of
        text at (0, 200). Closes on Escape, Enter or a left click. */
    class AboutBox : public juce::Component
    {
    public:
        AboutBox();

        static juce::String getVersionLine();

        /** Shows the box modally over the host, centred horizontally and a third of the free
            height down. With $QUILLMONT_PLUGIN_BOXES=print writes "about <w>x<h> <line>" to
            stderr instead. */
        static void show();

        void paint (juce::Graphics&) override;
        void mouseDown (const juce::MouseEvent&) override;
        bool keyPressed (const juce::KeyPress&) override;

    private:
        juce::Image picture;
    };
}
