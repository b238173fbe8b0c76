/*
 * Paints bevelled edges from thin fills, mostly translucent black and white, so that they tint the
 * background already drawn beneath them.
 */
#include "shell/widgets/EtchedFrame.h"

namespace quill
{
    void drawEtchedFrame (juce::Graphics& g, int x, int y, int width, int height)
    {
        g.setColour (juce::Colour::fromRGB (192, 192, 192));
        g.drawRect (x, y, width, height, 1);
        // The grey outline must come first, since these two lines blend over it.
        g.setColour (juce::Colours::black.withAlpha (0.3f));
        g.fillRect (x, y, width, 1);
        g.setColour (juce::Colours::white.withAlpha (0.5f));
        g.fillRect (x, y + 1, width, 1);
    }

    void drawPanelEdges (juce::Graphics& g, int w, int h)
    {
        g.setColour (juce::Colours::black.withAlpha (0.3f));
        g.fillRect (0, 24, w - 2, 1);
        g.setColour (juce::Colours::white.withAlpha (0.5f));
        g.fillRect (0, 0, 1, h - 2);
        g.fillRect (0, 0, w - 2, 1);
        g.setColour (juce::Colours::black.withAlpha (0.2f));
        g.fillRect (w - 2, 1, 1, h - 2);
        g.fillRect (1, h - 2, w - 2, 1);
        // This pass overlaps the one before: the inner shadow pixel gets 20 % and then 10 % black,
        // about 28 % together, the outer one only 10 %. At w = 200 these are columns 198 and 199.
        g.setColour (juce::Colours::black.withAlpha (0.1f));
        g.fillRect (w - 2, 1, 2, h - 2);
        g.fillRect (1, h - 2, w - 2, 2);
    }
}
