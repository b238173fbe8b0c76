/*
 * Clamps a window's top-left into one display's user area, chosen by the total area containing
 * that point; with no display it returns unchanged.
 */
#include "shell/widgets/WorkArea.h"

namespace quill
{
    juce::Point<int> keepInsideWorkArea (juce::Point<int> topLeft, int width, int height)
    {
        const auto& displays = juce::Desktop::getInstance().getDisplays();
        const juce::Displays::Display* holder = nullptr;
        for (auto& d : displays.displays)
            if (d.totalArea.contains (topLeft))
                holder = &d;
        if (holder == nullptr)
            holder = displays.getPrimaryDisplay();
        if (holder == nullptr)
            return topLeft;
        const auto area = holder->userArea;
        // The outer jmax wins for an oversized window: right edge 1920, width 2000 gives -80, then
        // the area's left, 0.
        const int x = juce::jmax (juce::jmin (topLeft.x, area.getRight() - width), area.getX());
        const int y = juce::jmax (juce::jmin (topLeft.y, area.getBottom() - height), area.getY());
        return { x, y };
    }
}
