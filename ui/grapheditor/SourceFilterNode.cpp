/*
 * Shows one image source as a node with a rotated title, a framed thumbnail and output pins on the
 * right. The constructor copies the filter's output pins into pin records and asks the first one
 * for a thumbnail. updatePinRects then gives each pin its rectangle, which mouseDown uses for hit
 * tests and paint for drawing, so it has to run after the pins exist and again when the height or
 * width changes. preview and previewVersion change together under previewLock, which paint holds
 * while it draws.
 */
#include "ui/grapheditor/SourceFilterNode.h"
#include "ui/grapheditor/GraphEditor.h"

namespace quill
{
    // A null filter is accepted: the node then has no pins and shows the blank thumbnail.
    SourceFilterNode::SourceFilterNode (GenericFilter* sourceFilter, const juce::String& n, GraphEditor* e)
        : FilterNode (sourceFilter, n, e)
    {
        for (int i = 0; sourceFilter != nullptr && i < sourceFilter->getNumOutputPins(); ++i)
            addOutputPinRecord (sourceFilter->getOutputPin (i), sourceFilter->getOutputPin (i)->getName());
        if (sourceFilter != nullptr && sourceFilter->getNumOutputPins() > 0)
            requestPreview (sourceFilter->getOutputPin (0));
        // The blank image stands in until a later requestPreview succeeds, so paint has a picture
        // to frame from the start.
        if (preview == nullptr)
            preview = std::make_unique<XImage> (thumbnailSide, thumbnailSide, true);
    }

    void SourceFilterNode::requestPreview (OutputPin* pin)
    {
        if (pin == nullptr)
            return;
        const juce::ScopedLock sl (previewLock);
        std::unique_ptr<XImage> image;
        // The version already held is passed in. A result of 0, or no image, keeps the present
        // preview; otherwise image and version are replaced as a pair, so the number passed next
        // time belongs to the picture on show.
        const int version = pin->getThumbnail (image, thumbnailSide, previewVersion);
        if (version != 0 && image != nullptr)
        {
            preview = std::move (image);
            previewVersion = version;
        }
    }

    void SourceFilterNode::setSelected (FilterNode* node)
    {
        // With Ctrl down the node ends up unselected even when it is the one passed in. Without an
        // editor Ctrl counts as up.
        selected = node == this && ! (editor != nullptr && editor->isCtrlDown());
        repaint();
    }

    void SourceFilterNode::updatePinRects()
    {
        const int s = getPinSize(), n = outputPins.size();
        if (n == 0)
            return;
        // Pins are centred at equal steps with a gap at both ends. Three pins in a height of 100
        // give a spacing of 25 and centres at 25, 50 and 75.
        const int spacing = getHeight() / (n + 1);
        // At width 100 a 10 pixel pin spans 84 to 94, astride the right edge of the body, which
        // paint ends at width - 10.
        const int x = s == 10 ? getWidth() - 15 : getWidth() - s;
        for (int i = 0; i < n; ++i)
        {
            const int y = spacing * (i + 1);
            outputPins[i]->getBounds() = { x - 1, y - s / 2, s, s };
        }
    }

    void SourceFilterNode::mouseDown (const juce::MouseEvent& e)
    {
        if (editor == nullptr || editor->isOpeningAction() || isDuplicate (e))
            return;
        // Clears what the previous press left behind, so a press beside the pins starts no link.
        downPin = nullptr;
        startsNewLink = moving = false;
        juce::Array<FilterNodePin*> collected;
        for (int i = 0; i < outputPins.size(); ++i)
        {
            auto b = outputPins[i]->getBounds();
            // The comparison is strict, so the border pixels of a pin do not count as a hit.
            if (b.getX() < e.x && e.x < b.getRight() && b.getY() < e.y && e.y < b.getBottom())
            {
                downPin = outputPins[i];
                downPinIndex = i;
                startsNewLink = true;
                // With Ctrl a pin can still start a link, but it is not put forward for selection.
                if (! e.mods.isCtrlDown())
                    collected.add (downPin);
            }
        }
        if (e.mods.isPopupMenu() && (showContextMenu() & 2) != 0)
            return;
        if (e.mods.isCtrlDown())
            return;
        // Selection waits until here so that a press ended by the context menu or by Ctrl leaves
        // it as it was.
        for (auto* r : collected)
            editor->selectPin (r);
        editor->selectNode (this);
    }

    void SourceFilterNode::paint (juce::Graphics& g)
    {
        const juce::ScopedLock sl (previewLock);
        const int w = getWidth(), h = getHeight(), s = getPinSize();
        g.setColour (selected ? juce::Colour (0xFFFAEBD7).withAlpha (0.9f).overlaidWith (juce::Colour (0xFFFFA500).withAlpha (0.05f))
                              : juce::Colour (0xFFD3D3D3));
        g.fillRect (0, 0, w - 10, h);
        g.setColour (juce::Colour (0xFFD3D3D3));
        g.fillRect (1, 1, 22, h - 1);
        g.setColour (juce::Colours::black);
        g.drawRect (0, 0, 23, h, 1);
        {
            juce::Graphics::ScopedSaveState state (g);
            g.setFont (12.0f);
            const int tw = g.getCurrentFont().getStringWidth (name);
            // The text turns a quarter left about its starting point and runs upwards. With height
            // 120 and text width 60 it starts at y = 90 and ends at 30, which centres it.
            const int x = 12 + 3, y = (h + tw) / 2;
            g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, (float) x, (float) y));
            g.drawSingleLineText (name, x, y);
        }
        if (preview != nullptr)
        {
            auto image = preview->getImage();
            // The 33 pixels are the 23 of the title strip plus the 10 kept free for pins. At width
            // 133 a 56 pixel image gets x = 45, the middle of the area from 23 to 123.
            const int x = (w - image.getWidth() - 33) / 2 + 23, y = (h - image.getHeight()) / 2 + 60;
            g.drawImageAt (image, x, y);
            g.setColour (juce::Colours::black);
            g.drawRect (x, y, image.getWidth(), image.getHeight(), 1);
        }
        g.setColour (selected ? juce::Colour (0xFFFFA500) : juce::Colours::black);
        g.drawRect (0, 0, w - 10, h - 1, selected ? 2 : 1);
        for (auto* r : outputPins)
        {
            auto b = r->getBounds();
            g.setColour (juce::Colours::black);
            g.drawRoundedRectangle (b.toFloat(), 0.35f * (float) b.getWidth(), 0.5f);
            g.setColour (pinColour (r->getPin()));
            g.fillRoundedRectangle ((float) b.getX() + 1, (float) b.getY() + 1, (float) s - 2, (float) s - 2, 0.35f * (float) b.getWidth());
            g.setColour (juce::Colours::black);
            g.setFont (11.0f);
            // The label box ends 3 pixels left of the pin, and the text is right aligned against
            // it.
            const auto box = s == 10 ? juce::Rectangle<int> (b.getX() - 80, b.getY() - 4, 77, 15)
                                     : juce::Rectangle<int> (b.getX() - 80, b.getY() + 1, 77, 15);
            g.drawFittedText (r->getName(), box, juce::Justification::centredRight, 2, 0.66f);
        }
    }
}
