#pragma once

#include "ui/editor/Tool.h"

namespace quill
{
    /** Drags the view: each drag step moves the scroll bars by the opposite of the pointer's
        movement since the previous step. Temporary-capable (the space-bar pan). */
    class PanTool : public Tool
    {
    public:
        PanTool();
        explicit PanTool (Editor* editorToUse);

        void mouseDown (const PenMouseEvent& e) override;
        void mouseDrag (const PenMouseEvent& e) override;
        void mouseUp (const PenMouseEvent& e) override  {}
        /** The dragging hand. */
        juce::MouseCursor getMouseCursor() override;

    private:
        void takeStart (const PenMouseEvent& e);

        double startScrollX = 0, startScrollY = 0;
        int startMouseX = 0, startMouseY = 0;
    };
}
