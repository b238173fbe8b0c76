/*
 * Zooms an editor about its view centre by moving both scroll bars and then setting the zoom. The
 * constructor records the starting state and zoomTo computes from that record, so repeated calls
 * on one tool don't build on each other.
 */
#include "ui/editor/ZoomTool.h"
#include "ui/editor/Editor.h"

namespace quill
{
    ZoomTool::ZoomTool (Editor* e) : Tool (e)
    {
        flags = temporaryCapable;
        if (editor == nullptr)
            return;
        anchor = { editor->getWidth() / 2.0f, editor->getHeight() / 2.0f };
        zoomAtStart = editor->getZoom();
        if (auto* h = editor->getHorizontalScrollBar())
            scrollStartX = h->getCurrentRangeStart();
        if (auto* v = editor->getVerticalScrollBar())
            scrollStartY = v->getCurrentRangeStart();
        content = editor->getContentBounds();
    }

    void ZoomTool::zoomTo (double z)
    {
        if (editor == nullptr || zoomAtStart <= 0)
            return;
        editor->setPaintEnabled (false);
        if (auto* h = editor->getHorizontalScrollBar())
        {
            // Limits come first because JUCE constrains the current range to them.
            h->setRangeLimits (0, juce::jmax (0.0, (content.getX() + content.getWidth()) * z), juce::sendNotificationSync);
            // Width 400, scroll 100, zoom 1 to 2: (200 + 100) x 2 / 1 - 200 = 400, so canvas x 300
            // stays centred.
            h->setCurrentRange ((anchor.x + scrollStartX) * z / zoomAtStart - anchor.x, editor->getWidth(), juce::sendNotificationSync);
        }
        if (auto* v = editor->getVerticalScrollBar())
        {
            v->setRangeLimits (0, juce::jmax (0.0, (content.getY() + content.getHeight()) * z), juce::sendNotificationSync);
            v->setCurrentRange ((anchor.y + scrollStartY) * z / zoomAtStart - anchor.y, editor->getHeight(), juce::sendNotificationSync);
        }
        editor->setZoom (z);
        editor->setPaintEnabled (true);
        editor->repaintSurfaces();
    }

    void zoomViewTo (Editor& editor, double newZoom)
    {
        const Tool::Ptr tool (new ZoomTool (&editor));
        static_cast<ZoomTool&> (*tool).zoomTo (newZoom);
    }
}
