/*
 * Turns pointer movement into scroll bar movement. A press stores the scroll positions and the
 * pointer position; each drag step scrolls by the difference and then stores both afresh.
 */
#include "ui/editor/PanTool.h"
#include "ui/editor/Editor.h"

namespace quill
{
    PanTool::PanTool()                      { flags = temporaryCapable; }
    PanTool::PanTool (Editor* editorToUse) : Tool (editorToUse)  { flags = temporaryCapable; }

    juce::MouseCursor PanTool::getMouseCursor()  { return juce::MouseCursor::DraggingHandCursor; }

    void PanTool::takeStart (const PenMouseEvent& e)
    {
        if (editor == nullptr)
            return;
        if (auto* h = editor->getHorizontalScrollBar())
            startScrollX = h->getCurrentRangeStart();
        if (auto* v = editor->getVerticalScrollBar())
            startScrollY = v->getCurrentRangeStart();
        startMouseX = juce::roundToInt (e.position().x);
        startMouseY = juce::roundToInt (e.position().y);
    }

    void PanTool::mouseDown (const PenMouseEvent& e)
    {
        takeStart (e);
    }

    void PanTool::mouseDrag (const PenMouseEvent& e)
    {
        if (editor == nullptr)
            return;
        // Moving the bars notifies synchronously, so painting is held off until both axes have
        // moved and one repaint can show the result.
        editor->setPaintEnabled (false);
        const int x = juce::roundToInt (e.position().x), y = juce::roundToInt (e.position().y);
        // With the scroll at 100, moving the pointer from 50 to 60 gives 90, so the content
        // follows the hand.
        if (auto* h = editor->getHorizontalScrollBar())
            h->setCurrentRangeStart (startScrollX - (x - startMouseX), juce::sendNotificationSync);
        if (auto* v = editor->getVerticalScrollBar())
            v->setCurrentRangeStart (startScrollY - (y - startMouseY), juce::sendNotificationSync);
        editor->setPaintEnabled (true);
        editor->repaintSurfaces();
        // Reads back what the bars accepted, so movement past a scroll limit does not build up and
        // reversing takes effect at once.
        takeStart (e);
    }
}
