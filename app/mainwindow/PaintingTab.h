#pragma once

#include "painting/BitmapEditorControl.h"

namespace quill
{
    /** The "Freehand Painting" tab's page: the painting editor with a margin of 5 pixels above
        and below. */
    class PaintingTab : public juce::Component
    {
    public:
        PaintingTab()                       { addAndMakeVisible (editor); }
        void resized() override             { editor.setBounds (getLocalBounds().reduced (0, 5)); }
        BitmapEditorControl& getEditor()    { return editor; }

    private:
        BitmapEditorControl editor;
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PaintingTab)
    };
}
