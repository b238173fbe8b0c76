#pragma once

#include "ui/editor/Tool.h"

namespace quill
{
    /** Zooms the view about its centre, keeping the canvas point there: the image viewer's zoom. */
    class ZoomTool : public Tool
    {
    public:
        /** Takes the view centre, the zoom and the scroll starts of the editor. */
        explicit ZoomTool (Editor* editorToUse);

        /** Sets the scroll ranges for the new zoom and the zoom itself. */
        void zoomTo (double newZoom);

    private:
        double zoomAtStart = 1.0;
        double scrollStartX = 0, scrollStartY = 0;
        juce::Point<float> anchor;
        juce::Rectangle<float> content;
    };

    /** Zooms the editor's view about its centre (through a temporary ZoomTool). */
    void zoomViewTo (Editor& editor, double newZoom);
}
