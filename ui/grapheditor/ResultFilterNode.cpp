#include "ui/grapheditor/ResultFilterNode.h"
#include "ui/grapheditor/GraphEditor.h"
#include "graph/catalogue/FilterTypeCatalogue.h"

namespace quill
{
    ResultFilterNode::ResultFilterNode (GenericFilter* resultFilter, const juce::String& n, GraphEditor* e)
        : FilterNode (resultFilter, n, e)
    {
        if (resultFilter != nullptr && resultFilter->getNumOutputPins() > 0)
            addOutputPinRecord (resultFilter->getOutputPin (0), resultFilter->getOutputPin (0)->getName());
        preview = std::make_unique<XImage> (56, 56, true);
    }

    ResultFilterNode::~ResultFilterNode()
    {
        outputPins.clear();
    }

    void ResultFilterNode::setFilter (GenericFilter* resultFilter)
    {
        if (filter != nullptr)
            filter->removeFilterListener (this);
        filter = resultFilter;
        inputPins.clear();
        outputPins.clear();
        if (filter != nullptr)
        {
            filter->addFilterListener (this);
            if (filter->getNumOutputPins() > 0)
                addOutputPinRecord (filter->getOutputPin (0), filter->getOutputPin (0)->getName());
        }
    }

    juce::Rectangle<int> ResultFilterNode::getRowBand (int row) const
    {
        const int n = inputPins.size();
        if (n == 0)
            return {};
        const int top = row * getHeight() / n, bottom = (row + 1) * getHeight() / n;
        return { 0, top, getWidth(), bottom - top };
    }

    void ResultFilterNode::showDropMarker (int y)
    {
        const int w = getWidth();
        const int n = inputPins.size();
        if (n == 0)
            dropHighlight = { 10, 0, w - 10, getHeight() };
        else
        {
            const int b = getHeight() / n;
            for (int row = 0; row < n; ++row)
            {
                const int top = row * b;
                if (y < top || y > top + b)
                    continue;
                const int t = b / 3;
                if (y < top + t)
                {
                    dropKind = dropBefore;
                    dropHighlight = { 10, top - t, w - 10, 2 * t };
                }
                else if (y < top + 2 * t)
                {
                    dropKind = dropReplace;
                    dropHighlight = { 10, top + t, w - 10, t };
                }
                else
                {
                    dropKind = dropAfter;
                    dropHighlight = { 10, top + 2 * t, w - 10, 2 * t };
                }
                dropRow = row;
                break;
            }
        }
        repaint();
    }

    void ResultFilterNode::clearDropMarker()
    {
        dropHighlight = {};
        repaint();
    }

    void ResultFilterNode::updatePinRects()
    {
        const int n = inputPins.size();
        if (n == 0)
            return;
        const int s = getPinSize(), b = getHeight() / n, w = getWidth();
        for (int i = 0; i < n; ++i)
        {
            auto* r = inputPins.getUnchecked (i);
            r->getBounds() = s == 10 ? juce::Rectangle<int> (5, i * b + (b - 10) / 2, 10, 10)
                                     : juce::Rectangle<int> (2, i * b + (b - s) / 2, s, s);
            r->getArea() = { 10, i * b, w - 10, b };
        }
    }

    void ResultFilterNode::refreshLayerPreview (int row, OutputPin* output)
    {
        auto* r = inputPins[row];
        if (r == nullptr || output == nullptr)
            return;
        const juce::ScopedLock sl (previewLock);
        std::unique_ptr<XImage> image;
        if (const int version = output->getThumbnail (image, 56, r->getThumbnailVersion()); version != 0 && image != nullptr)
        {
            r->setThumbnail (std::move (image));
            r->setThumbnailVersion (version);
        }
    }

    void ResultFilterNode::updateInputThumbnails()
    {
        for (int i = 0; i < inputPins.size(); ++i)
            if (auto* in = dynamic_cast<InputPin*> (inputPins[i]->getPin()); in != nullptr && in->isConnected())
                refreshLayerPreview (i, in->getConnectedOutputPin());
        repaint();
    }

    void ResultFilterNode::pruneUnconnectedRows()
    {
        for (int i = inputPins.size(); --i >= 0;)
            if (! inputPins[i]->isConnected())
            {
                inputPins.remove (i);
                if (editor != nullptr)
                    editor->reindexResultConnections();
            }
        updatePinRects();
    }

    void ResultFilterNode::setSelected (FilterNode* node)
    {
        const bool ctrl = editor != nullptr && editor->isCtrlDown();
        selected = node == this && ! ctrl;
        const int y = getMouseXYRelative().y;
        selectedLayerRow = -1;
        for (int i = 0; i < inputPins.size(); ++i)
        {
            const bool here = selected && getRowBand (i).getY() <= y && y < getRowBand (i).getBottom();
            inputPins[i]->setHighlighted (here);
            if (here)
                selectedLayerRow = i;
        }
        if (selected && selectedLayerRow < 0 && pressedRow >= 0)
            selectedLayerRow = pressedRow;
        repaint();
    }

    int ResultFilterNode::showContextMenu()
    {
        if (filter == nullptr || filter->getNumInputPins() == 0 || filter->getKind() == GenericFilter::sourceKind)
            return 0;
        juce::PopupMenu menu, insert;
        NodeMenuLookups lookups;
        const int n = filter->getNumInputPins();
        const int mask = getFilterInputMask (*filter, false);
        if (n == 1)
        {
            auto& b = lookups.add (1000000);
            b.addStylesForPins (insert, filter->getInputPin (0)->isConnected() ? mask : 0, mask, 1000000, nullptr);
        }
        else
            for (int i = 0; i < juce::jmin (99, n); ++i)
            {
                auto* pin = filter->getInputPin (i);
                const int kind = pinKindToMask (pin->getType());
                juce::PopupMenu sub;
                const int base = 1000000 + 10000 * i;
                lookups.add (base).addStylesForPins (sub, pin->isConnected() ? kind : 0, kind, base, nullptr);
                insert.addSubMenu ("\"" + pin->getName() + "\" " + TRANS ("Pin"), sub);
            }
        menu.addSubMenu (TRANS ("Insert Before"), insert);
        if (editor != nullptr)
            editor->setSuppressNextPopup();
        const int id = menu.show();
        return id != 0 ? performCommand (id, &lookups) : 0;
    }

    void ResultFilterNode::mouseDown (const juce::MouseEvent& e)
    {
        if (editor == nullptr || editor->isDraggingLink() || isDuplicate (e))
            return;
        downPin = nullptr;
        rowPinPressed = false;
        pressedRow = -1;
        downX = e.x;
        for (int i = 0; i < inputPins.size(); ++i)
        {
            auto b = inputPins[i]->getBounds();
            if (b.getX() < e.x && e.x < b.getRight() && b.getY() < e.y && e.y < b.getBottom())
            {
                downPin = inputPins[i];
                downPinIndex = i;
                rowPinPressed = true;
                pressedRow = i;
            }
            auto band = getRowBand (i);
            if (band.getY() < e.y && e.y < band.getBottom())
            {
                pressedRow = i;
                if (downPin == nullptr)
                {
                    downPin = inputPins[i];
                    downPinIndex = i;
                }
            }
        }
        if (e.mods.isPopupMenu())
        {
            if ((showContextMenu() & 2) != 0)
                return;
        }
        if (e.mods.isCtrlDown() || e.mods.isPopupMenu() || inputPins.isEmpty())
            return;
        for (int i = 0; i < inputPins.size(); ++i)
        {
            auto band = getRowBand (i);
            if (band.getY() < e.y && e.y < band.getBottom())
            {
                selectedLayerRow = i;
                break;
            }
        }
        editor->selectNode (this);
    }

    void ResultFilterNode::mouseDrag (const juce::MouseEvent& e)
    {
        if (editor == nullptr || editor->isOpeningAction() || isDuplicate (e))
            return;
        if (! rowPinPressed)
            return;
        rowPinPressed = false;
        if (editor->reconnectFilters (this, downPin))
        {
            downPin->setConnected (false);
            if (filter != nullptr)
                filter->invalidate();
        }
        else
            rowPinPressed = true;
    }

    void ResultFilterNode::mouseUp (const juce::MouseEvent& e)
    {
        if (editor == nullptr || isDuplicate (e))
            return;
        if (! editor->isDraggingLink() && e.x == downX && e.mods.isCtrlDown())
        {
            setSelected (this);
            repaint();
        }
        if (! e.mods.isPopupMenu())
            editor->handleMouseUp (e, this);
    }

    void ResultFilterNode::paint (juce::Graphics& g)
    {
        const int w = getWidth(), h = getHeight(), s = getPinSize();
        g.setColour (juce::Colour (0xFFD3D3D3));
        g.fillRect (10, 0, w - 10, h);
        g.setColour (juce::Colours::black);
        g.drawRect (10, 0, w - 10, h, 1);
        if (inputPins.isEmpty())
        {
            g.drawRect (w - 23, 0, 23, h, 1);
            g.setFont (12.0f);
            const int tw = g.getCurrentFont().getStringWidth (name);
            g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, (float) (w - 12 + 3), (float) ((h + tw) / 2)));
            g.drawSingleLineText (name, w - 12 + 3, (h + tw) / 2);
            return;
        }
        if (! dropHighlight.isEmpty())
        {
            g.setColour (juce::Colour (0xFFFFA500).withAlpha (0.5f));
            g.fillRect (dropHighlight);
        }
        const int n = inputPins.size(), b = h / n;
        const juce::ScopedLock sl (previewLock);
        for (int i = 0; i < n; ++i)
        {
            auto* r = inputPins[i];
            const bool rowSelected = r->isHighlighted() && selected;
            g.setColour (juce::Colour (0xFFD3D3D3));
            g.fillRect (w - 23, i * b, 23, b);
            g.setColour (rowSelected ? juce::Colour (0xFFFFA500) : juce::Colours::black);
            g.drawRect (w - 23, i * b, 23, b, 1);
            g.drawRect (10, i * b, w - 10, b, rowSelected ? 2 : 1);
            auto pin = r->getBounds();
            drawPin (g, pin, pinColour (r->getPin()));
            const auto caption = juce::String ("{0} {1}").replace ("{0}", TRANS ("Layer")).replace ("{1}", juce::String (i + 1));
            g.setColour (juce::Colours::black);
            g.setFont (11.0f);
            const auto box = s == 10 ? juce::Rectangle<int> (pin.getX() + s + 6, pin.getY() - 3, 77, 15)
                                     : juce::Rectangle<int> (pin.getX() + s + 4, pin.getY() + 2, 77, 15);
            g.drawFittedText (caption, box, juce::Justification::centredLeft, 2, 0.66f);
            if (auto* thumb = r->getThumbnail())
            {
                auto image = thumb->getImage();
                const int e = juce::jmin (image.getHeight(), 56, b / 2 - 20);
                if (e >= 20)
                {
                    const int tw = juce::jmin (56, image.getWidth() * e / juce::jmax (1, image.getHeight()));
                    g.drawImage (image, (w - tw - 33) / 2 + 11, i * b + b / 2 + 14, tw, e, 0, 0, image.getWidth(), image.getHeight());
                }
            }
        }
    }
}
