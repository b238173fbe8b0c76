#include "ui/grapheditor/FilterNode.h"
#include "ui/grapheditor/GraphEditor.h"
#include "ui/grapheditor/NodeCommandIds.h"
#include "ui/grapheditor/ResultFilterNode.h"
#include "document/undo/FilterBypassAction.h"
#include "foundation/DialogService.h"
#include "graph/RenderExecutionThread.h"
#include "graph/catalogue/FilterTypeCatalogue.h"
#include "graph/editing/ComplexFilterUnpacking.h"
#include "styledb/IStyleFactoryProvider.h"
#include "styledb/StyleDBItem.h"
#include "styledb/StyleFactories.h"
#include "ui/properties/PropertyPage.h"
#include "shell/services/WindowLayout.h"

namespace quill
{
    namespace
    {
        int sharedPinSize = 10;
        constexpr int bitmapEditorType = 22;

        void addRect (juce::DrawableComposite& d, juce::Rectangle<float> r, float corner, juce::Colour fill,
                      juce::Colour outline, float thickness)
        {
            auto* p = new juce::DrawablePath();
            juce::Path path;
            path.addRoundedRectangle (r, corner);
            p->setPath (path);
            p->setFill (fill);
            p->setStrokeFill (outline);
            p->setStrokeThickness (thickness);
            d.addAndMakeVisible (p);
        }

        void addText (juce::DrawableComposite& d, const juce::String& text, juce::Rectangle<float> box, float height,
                      juce::Justification just)
        {
            auto* t = new juce::DrawableText();
            t->setText (text);
            t->setColour (juce::Colours::black);
            t->setFont (juce::Font (height), true);
            t->setJustification (just);
            t->setBoundingBox (juce::Parallelogram<float> (box));
            d.addAndMakeVisible (t);
        }

        bool isBitmapEditor (GenericFilter* f)
        {
            return f != nullptr && f->getKind() != GenericFilter::complexKind && f->getTypeIndex() == bitmapEditorType;
        }
    }

    CategoryMenuBuilder& NodeMenuLookups::add (int base)
    {
        auto& slot = builders[base];
        slot = std::make_unique<CategoryMenuBuilder>();
        return *slot;
    }

    CategoryMenuBuilder* NodeMenuLookups::find (int id) const
    {
        const auto decoded = NodeCommandId::decode (id);
        auto it = builders.find (id - decoded.entry);
        return it != builders.end() ? it->second.get() : nullptr;
    }

    //==============================================================================
    int FilterNode::getPinSize() noexcept              { return sharedPinSize; }
    void FilterNode::setSharedPinSize (int s) noexcept { sharedPinSize = s == 20 ? 20 : 10; }

    juce::String FilterNode::shortenName (const juce::String& n)
    {
        return n.length() > 25 ? n.substring (0, 22) + "..." : n;
    }

    FilterNode::FilterNode (GenericFilter* f, const juce::String& n, GraphEditor* e)
        : editor (e), name (n), filter (f)
    {
        setName ("FilterNode");
        lastPinSize = getPinSize();
        baseWidth = 2 * lastPinSize + 140;
        if (filter != nullptr)
            filter->addFilterListener (this);
    }

    FilterNode::FilterNode (juce::ReferenceCountedObject* ctx, GenericFilter* f, const juce::String& n,
                            float z, float xFraction, float yFraction, GraphEditor* e)
        : FilterNode (f, n, e)
    {
        context = ctx;
        zoom = z;
        collapsed = f != nullptr && f->isCollapsed();
        if (editor != nullptr)
            setTopLeftPosition ((int) ((float) editor->getWidth() * xFraction), (int) ((float) editor->getHeight() * yFraction));
        setStoredPosition (xFraction, yFraction);
        if (filter != nullptr && filter->getNumOutputPins() > 0)
            requestPreview (filter->getOutputPin (0));
        else
        {
            const int side = (int) (zoom * magnification * 100.0f);
            preview = std::make_unique<XImage> (juce::jmax (1, side), juce::jmax (1, side), true);
        }
    }

    FilterNode::~FilterNode()
    {
        stopTimer();
        if (filter != nullptr)
            filter->removeFilterListener (this);
        const juce::ScopedLock sl (previewLock);
        preview.reset();
    }

    bool FilterNode::isSourceNode() const  { return filter != nullptr && filter->getKind() == GenericFilter::sourceKind; }
    bool FilterNode::isResultNode() const  { return filter != nullptr && filter->getKind() == GenericFilter::resultKind; }

    bool FilterNode::isDuplicate (const juce::MouseEvent& e)
    {
        if (e.eventTime <= lastEventTime)
            return true;
        lastEventTime = e.eventTime;
        return false;
    }

    //==============================================================================
    void FilterNode::createPinRecords()
    {
        inputPins.clear();
        outputPins.clear();
        for (int i = 0; i < filter->getNumInputPins(); ++i)
            if (auto* p = filter->getInputPin (i))
                addInputPinRecord (p, p->getName());
        for (int i = 0; i < filter->getNumOutputPins(); ++i)
            if (auto* p = filter->getOutputPin (i))
                addOutputPinRecord (p, p->getName());
        updatePinRects();
    }

    FilterNodePin* FilterNode::addInputPinRecord (Pin* pin, const juce::String&)   { return inputPins.add (new FilterNodePin (pin)); }
    FilterNodePin* FilterNode::addOutputPinRecord (Pin* pin, const juce::String&)  { return outputPins.add (new FilterNodePin (pin)); }

    FilterNodePin* FilterNode::findInputRecord (const Pin* pin, int* index) const
    {
        for (int i = 0; i < inputPins.size(); ++i)
            if (inputPins.getUnchecked (i)->getPin() == pin)
            {
                if (index != nullptr) *index = i;
                return inputPins.getUnchecked (i);
            }
        return nullptr;
    }

    FilterNodePin* FilterNode::findOutputRecord (const Pin* pin, int* index) const
    {
        for (int i = 0; i < outputPins.size(); ++i)
            if (outputPins.getUnchecked (i)->getPin() == pin)
            {
                if (index != nullptr) *index = i;
                return outputPins.getUnchecked (i);
            }
        return nullptr;
    }

    //==============================================================================
    void FilterNode::updateSize()
    {
        const int p = getPinSize();
        const int n = juce::jmax (inputPins.size(), outputPins.size());
        baseHeight = collapsed ? (5 * n + 5) * 2 + (n + 4) * p
                               : (20 - p) * (n + 1) + (n + 4) * p + 100;
        baseHeight = juce::jmax (40, baseHeight);
        const float s = getScale();
        const int extra = s < 1.0f ? 1 : 0;
        setSize ((int) ((float) baseWidth * s) + extra, (int) ((float) baseHeight * s) + extra);
        rebuildDrawing (true);
    }

    void FilterNode::setZoom (float z)
    {
        const juce::ScopedLock sl (previewLock);
        zoom = z;
        --previewVersion;
        const float s = getScale();
        const int extra = s < 1.0f ? 1 : 0;
        const int w = (int) ((float) baseWidth * s) + extra, h = (int) ((float) baseHeight * s) + extra;
        setBounds (getX() - (w - getWidth()) / 2, getY() - (h - getHeight()) / 2, w, h);
        storePosition();
        updatePinRects();
    }

    void FilterNode::changeMagnification (float step)
    {
        if (step > 0 && magnification < 5.0f)
            magnification += 0.5f;
        else if (step < 0 && magnification > 1.0f)
            magnification -= 0.5f;
    }

    void FilterNode::setLargePins (bool large)
    {
        setSharedPinSize (large ? 20 : 10);
        if (isOrdinaryNode())
        {
            const int p = getPinSize();
            baseWidth = 2 * p + 140;
            updateSize();
            // The pin column grows to the left, so that the body keeps its place.
            setTopLeftPosition (getX() + lastPinSize - p, getY());
            storePosition();
            lastPinSize = p;
        }
        repaint();
    }

    void FilterNode::collapse()
    {
        collapsed = true;
        if (filter != nullptr) filter->setCollapsed (true);
        updateSize();
        if (editor != nullptr) editor->repaint();
    }

    void FilterNode::expand()
    {
        collapsed = false;
        if (filter != nullptr) filter->setCollapsed (false);
        updateSize();
        if (editor != nullptr) editor->repaint();
    }

    int FilterNode::layoutPinRow (int count, int index) const
    {
        const int p = getPinSize();
        const int d = collapsed ? (baseHeight - count * p) / (count + 1) : (baseHeight - count * p - 100) / (count + 1);
        return d * (index + 1) + p * index + 5;
    }

    void FilterNode::updatePinRects()
    {
        const int p = getPinSize();
        const float s = getScale();
        auto place = [&] (juce::OwnedArray<FilterNodePin>& pins, int x)
        {
            for (int i = 0; i < pins.size(); ++i)
            {
                auto* r = pins.getUnchecked (i);
                r->getBaseRectangle() = { x, layoutPinRow (pins.size(), i), p, p };
                auto b = r->getBaseRectangle().toFloat();
                r->getBounds() = juce::Rectangle<int>::leftTopRightBottom ((int) (b.getX() * s), (int) (b.getY() * s),
                                                                            (int) (b.getRight() * s), (int) (b.getBottom() * s));
            }
        };
        place (inputPins, p / 2);
        place (outputPins, baseWidth - (int) (1.5f * (float) p));
    }

    juce::Rectangle<int> FilterNode::getBypassIconBounds() const
    {
        if (filter == nullptr || ! filter->canBeBypassed() || ! isOrdinaryNode())
            return {};
        const float s = getScale();
        const auto base = juce::Rectangle<float> ((float) (baseWidth - 24 - getPinSize()), 3.0f, 20.0f, 11.0f);
        return (base * s).toNearestInt();
    }

    void FilterNode::rebuildDrawing (bool)
    {
        ++drawingRebuilds;
        drawing = std::make_unique<juce::DrawableComposite>();
        const int p = getPinSize();
        const float W = (float) baseWidth, H = (float) baseHeight, bodyW = W - 2.0f * (float) p - 1.0f;
        const auto base = juce::Colour (0xFFFAEBD7).withAlpha (selected ? 0.9f : 0.3f);

        auto* body = new juce::DrawablePath();
        juce::Path bodyPath;
        bodyPath.addRoundedRectangle ((float) p, 1.0f, bodyW, H - 2.0f, 3.0f);
        body->setPath (bodyPath);
        body->setFill (juce::FillType (juce::ColourGradient (
            base.overlaidWith (juce::Colours::white.withAlpha (selected ? 0.5f : 0.2f)), 0, 0,
            selected ? base.overlaidWith (juce::Colour (0xFFFFA500).withAlpha (0.05f))
                     : base.overlaidWith (juce::Colour (0xFF0000FF).withAlpha (0.08f)), bodyW, H - 1.0f, false)));
        body->setStrokeFill (base.darker (1.0f).withMultipliedAlpha (2.0f));
        body->setStrokeThickness (1.0f);
        drawing->addAndMakeVisible (body);

        addRect (*drawing, { (float) p, 8.0f, bodyW, 7.0f }, 0.0f, juce::Colours::white, juce::Colours::white, 1.0f);
        addRect (*drawing, { (float) p, 2.0f, bodyW, 12.0f }, 3.0f, juce::Colours::white, juce::Colours::white, 1.0f);
        addRect (*drawing, { (float) p, 15.0f, bodyW, 1.0f }, 0.0f, juce::Colour (0xFF808080).withAlpha (0.5f), juce::Colours::transparentBlack, 0.0f);
        addText (*drawing, shortenName (name), { (float) p + 4.0f, 2.0f, bodyW - 30.0f, 12.0f }, 10.0f, juce::Justification::centredLeft);
        addRect (*drawing, { (float) p, 1.0f, bodyW, H - 2.0f }, 3.0f, juce::Colours::transparentBlack, juce::Colour (0xFF808080), 1.0f);

        if (filter != nullptr && filter->canBeBypassed() && isOrdinaryNode())
        {
            // The bypass switch: a filled dot when active, a ring when bypassed.
            const bool bypassed = filter->getBypassMode() != 0;
            const juce::Rectangle<float> icon (W - 24.0f - (float) p, 3.0f, 20.0f, 11.0f);
            addRect (*drawing, icon, 5.0f, (bypassed ? juce::Colours::grey : juce::Colour (0xFF2E8B57)).withAlpha (0.7f),
                     juce::Colours::black.withAlpha (0.7f), 1.0f);
        }

        if (selected)
            addRect (*drawing, { (float) p, 1.0f, bodyW, H - 2.0f }, 4.0f, juce::Colours::transparentBlack, juce::Colour (0xFFFFA500), 2.0f);

        for (int side = 0; side < 2; ++side)
        {
            auto& pins = side == 0 ? inputPins : outputPins;
            const int d = collapsed ? (baseHeight - pins.size() * p) / (pins.size() + 1)
                                    : (baseHeight - pins.size() * p - 100) / (pins.size() + 1);
            for (int i = 0; i < pins.size(); ++i)
            {
                const int t = d * (i + 1) + p * i;
                const float labelWidth = W / 2.0f - (float) p;
                const float y = p == 10 ? (float) t + 18.0f - 6.0f : (float) (t + p + 3) - 6.0f;
                const float x = side == 0 ? (p == 10 ? 18.0f : 1.5f * (float) p + 4.0f)
                                          : (p == 10 ? W - 18.0f - labelWidth : W - 1.5f * (float) p - labelWidth - 4.0f);
                addText (*drawing, pins.getUnchecked (i)->getName(), { x, y, labelWidth, 12.0f }, 10.0f,
                         side == 0 ? juce::Justification::centredLeft : juce::Justification::centredRight);
            }
        }
        storePosition();
        updatePinRects();
    }

    void FilterNode::setStoredPosition (float xf, float yf)
    {
        if (filter != nullptr)
            filter->setPosition (xf, yf);
    }

    void FilterNode::storePosition()
    {
        if (editor != nullptr && editor->getWidth() > 0 && editor->getHeight() > 0 && isOrdinaryNode())
            setStoredPosition ((float) getX() / (float) editor->getWidth(), (float) getY() / (float) editor->getHeight());
    }

    //==============================================================================
    juce::Colour FilterNode::pinColour (const Pin* pin)
    {
        switch (pin != nullptr ? pin->getType().kind : PinType::none)
        {
            case PinType::curve:       return juce::Colours::yellow.overlaidWith (juce::Colour (0xFFFFA500).withAlpha (0.7f));
            case PinType::palette:     return juce::Colours::blue.overlaidWith (juce::Colours::white.withAlpha (0.5f));
            case PinType::strokes:     return juce::Colour (0xFF90EE90);
            case PinType::vectorField: return juce::Colour (0xFF9932CC);
            case PinType::mesh:        return juce::Colour (0xFF00FFFF);
            default:                   return juce::Colours::white;
        }
    }

    void FilterNode::drawPin (juce::Graphics& g, juce::Rectangle<int> r, juce::Colour colour)
    {
        const auto f = r.toFloat();
        const float corner = 0.35f * f.getWidth();
        g.setColour (colour.overlaidWith (juce::Colours::white.withAlpha (0.2f)));
        g.fillRoundedRectangle (f, corner);
        g.setColour (colour.darker (0.5f).withMultipliedAlpha (2.0f));
        g.drawRoundedRectangle (f, corner, 2.0f);
    }

    juce::Image FilterNode::getPreviewImage() const
    {
        const juce::ScopedLock sl (previewLock);
        return preview != nullptr ? preview->getImage() : juce::Image();
    }

    void FilterNode::drawThumbnail (juce::Graphics& g)
    {
        if (collapsed || preview == nullptr)
            return;
        auto image = preview->getImage();
        const float s = getScale();
        const int w = image.getWidth(), h = image.getHeight();
        const int x = getWidth() / 2 - w / 2 - 1;
        const int y = (int) ((float) getHeight() - 100.0f * s + (100.0f * s - (float) h) / 2.0f - 10.0f * s);
        g.drawImageAt (image, x, y);
        g.setColour (juce::Colours::black.withAlpha (0.25f));
        g.drawRect (x, y, w, h, 1);
    }

    void FilterNode::paint (juce::Graphics& g)
    {
        if (hidden || drawing == nullptr)
            return;
        const juce::ScopedLock sl (previewLock);
        const float s = getScale();
        drawing->draw (g, 1.0f, juce::AffineTransform::scale (s));
        for (auto* r : inputPins)
            drawPin (g, r->getBounds(), pinColour (r->getPin()));
        for (auto* r : outputPins)
            drawPin (g, r->getBounds(), pinColour (r->getPin()));
        drawThumbnail (g);
    }

    //==============================================================================
    void FilterNode::requestPreview (OutputPin* pin)
    {
        if (pin == nullptr || ! previewLock.tryEnter())
            return;
        std::unique_ptr<XImage> image = std::move (preview);
        const int version = pin->getThumbnail (image, (int) (magnification * zoom * 100.0f), previewVersion);
        preview = std::move (image);
        if (version != 0)
            previewVersion = version;
        previewLock.exit();
    }

    void FilterNode::refreshPreview()
    {
        if (filter != nullptr && filter->getNumOutputPins() > 0)
            requestPreview (filter->getOutputPin (0));
        repaint();
    }

    void FilterNode::filterPropertyChanged (GenericFilter*, Property*, PropertyChangeContext*)
    {
        // May arrive on a render thread: only post a repaint, and only while the node exists.
        juce::Component::SafePointer<FilterNode> self (this);
        juce::MessageManager::callAsync ([self]
        {
            if (self != nullptr)
                self->repaint (2, 2, self->getWidth() - 4, self->getHeight() - 4);
        });
    }

    //==============================================================================
    void FilterNode::setSelected (FilterNode* node)
    {
        const bool ctrl = editor != nullptr && editor->isCtrlDown();
        if (node == this)
            selected = ! (ctrl && selected);
        else if (selected && ! ctrl)
            selected = false;
        rebuildDrawing (true);
        repaint();
    }

    //==============================================================================
    bool FilterNode::hitTest (int x, int y)
    {
        const bool inside = juce::Component::hitTest (x, y);
        if (inside && editor != nullptr && ! editor->isOpeningAction())
            editor->hoverNode = this;
        return inside;
    }

    void FilterNode::mouseEnter (const juce::MouseEvent&)
    {
        if (editor != nullptr && ! editor->isOpeningAction())
            editor->hoverNode = this;
    }

    void FilterNode::mouseExit (const juce::MouseEvent&)
    {
        if (editor != nullptr && ! editor->isOpeningAction() && editor->hoverNode == this)
            editor->hoverNode = nullptr;
    }

    void FilterNode::mouseMove (const juce::MouseEvent& e)
    {
        if (editor == nullptr || editor->isOpeningAction() || popupRunning)
            return;
        for (auto* list : { &outputPins, &inputPins })
            for (auto* r : *list)
                if (r->getBounds().contains (e.getPosition()) && r->getBounds().getX() != e.x && r->getBounds().getY() != e.y)
                {
                    editor->showPinHighlight (r->getBounds(), this);
                    return;
                }
        editor->hidePinHighlight();
        if (showsBypassCursor())
            setMouseCursor (getBypassIconBounds().contains (e.getPosition()) ? juce::MouseCursor::PointingHandCursor
                                                                              : juce::MouseCursor::NormalCursor);
    }

    void FilterNode::modifierKeysChanged (const juce::ModifierKeys& mods)
    {
        if (editor != nullptr)
            editor->setCtrlDown (mods.isCtrlDown());
    }

    void FilterNode::mouseDown (const juce::MouseEvent& e)
    {
        if (hidden || editor == nullptr || editor->isOpeningAction() || popupRunning)
            return;
        FilterNodeBusyGuard guard (busy);
        if (! guard.isHeld() || isDuplicate (e))
            return;

        const bool left = e.mods.isLeftButtonDown() && ! e.mods.isPopupMenu();
        const bool ctrl = e.mods.isCtrlDown();

        if (left && getBypassIconBounds().contains (e.getPosition()))
        {
            FilterBypassAction::toggle (*filter);
            juce::Array<FilterNode*> chosen;
            editor->getSelectedNodes (chosen);
            if (! chosen.contains (this))
                editor->selectNode (this);
            rebuildDrawing (true);
            repaint();
            return;
        }

        downNodeX = getX();
        downNodeY = getY();
        downMouseX = e.x;
        downMouseY = e.y;
        if (left)
            storePosition();
        moving = left;
        startsNewLink = startsReconnect = false;
        downPin = nullptr;

        auto strictlyInside = [&] (juce::Rectangle<int> r) { return r.getX() < e.x && e.x < r.getRight() && r.getY() < e.y && e.y < r.getBottom(); };
        FilterNodePin* selectAfter = nullptr;
        for (int i = 0; i < outputPins.size(); ++i)
            if (strictlyInside (outputPins[i]->getBounds()))
            {
                downPin = outputPins[i];
                downPinIndex = i;
                startsNewLink = true;
                moving = false;
                if (! ctrl) selectAfter = downPin;
                break;
            }

        if (downPin == nullptr && moving)
            for (int i = 0; i < inputPins.size(); ++i)
                if (strictlyInside (inputPins[i]->getBounds()))
                {
                    downPin = inputPins[i];
                    if (downPin->isConnected())
                    {
                        downPinIndex = i;
                        startsReconnect = true;
                        moving = false;
                    }
                    if (! ctrl) selectAfter = downPin;
                    break;
                }

        int menuResult = 0;
        if (e.mods.isPopupMenu())
        {
            juce::Component::SafePointer<FilterNode> self (this);
            menuResult = showContextMenu();
            if (self == nullptr)
                return;
        }

        if (! ctrl && (menuResult & 2) == 0)
        {
            if (selectAfter != nullptr)
                editor->selectPin (selectAfter);
            editor->selectNode (this);
        }
    }

    void FilterNode::mouseDrag (const juce::MouseEvent& e)
    {
        if (hidden || editor == nullptr || editor->isOpeningAction() || e.mods.isPopupMenu())
            return;
        FilterNodeBusyGuard guard (busy);
        if (! guard.isHeld() || e.getDistanceFromDragStart() == 0 || isDuplicate (e))
            return;

        if (moving)
        {
            if (! editor->beginMoveFilter())
                return;
            setTopLeftPosition (downNodeX + e.getDistanceFromDragStartX(), downNodeY + e.getDistanceFromDragStartY());
            storePosition();
            editor->hidePinHighlight();
            editor->repaint();
        }
        else if (startsNewLink)
        {
            startsNewLink = false;
            if (! editor->connectFilters (this, downPin, downPinIndex))
            {
                startsNewLink = true;
                return;
            }
            editor->updateLinkDrag (e.x, e.y, this);
        }
        else if (startsReconnect)
        {
            startsReconnect = false;
            if (! editor->reconnectFilters (this, downPin))
                startsReconnect = true;
        }
        else
            editor->updateLinkDrag (e.x, e.y, this);
    }

    void FilterNode::mouseUp (const juce::MouseEvent& e)
    {
        if (editor == nullptr)
            return;
        if (editor->isOpeningAction())
        {
            editor->requestCancel();
            return;
        }
        if (isDuplicate (e))
            return;
        if (! e.mods.isPopupMenu() && ! getBypassIconBounds().contains (e.getMouseDownPosition()))
        {
            storePosition();
            editor->handleMouseUp (e, this);
        }
    }

    void FilterNode::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& w)
    {
        if (editor == nullptr || editor->isOpeningAction())
            return;
        editor->mouseWheelMove (e.getEventRelativeTo (editor), w);
        storePosition();
        updatePinRects();
    }

    bool FilterNode::offersBitmapEdit()
    {
        if (filter == nullptr || isBitmapEditor (filter.get()) || filter->getNumOutputPins() != 1)
            return false;
        auto* out = filter->getOutputPin (0);
        if (out == nullptr || out->getType().kind != PinType::image)
            return false;
        auto consumers = out->getConnectedInputs();
        return consumers.size() == 0 || (consumers.size() == 1 && ! isBitmapEditor (consumers[0]->getOwner()));
    }

    void FilterNode::mouseDoubleClick (const juce::MouseEvent& e)
    {
        if (editor == nullptr || editor->isOpeningAction() || hidden)
            return;
        FilterNodeBusyGuard guard (busy);
        if (! guard.isHeld())
            return;
        if ((float) e.y < 15.0f * getScale())
        {
            collapsed ? expand() : collapse();
            return;
        }
        juce::Array<FilterActionEntry> actions;
        filter->getFilterActions (actions);
        if (! actions.isEmpty())
        {
            for (auto& a : actions)
                if (a.flag != 0)
                {
                    performCommand (a.actionId, nullptr);
                    break;
                }
            return;
        }
        if (! offersBitmapEdit())
            return;
        const int choice = getDialogService().showChoiceBox (juce::MessageBoxIconType::QuestionIcon, "Quillmont",
                                                             TRANS ("Do you want to edit the image or show the property page?"),
                                                             { TRANS ("Edit the Image"), TRANS ("Show the Property page"), TRANS ("Cancel") }, editor);
        if (choice == 0)
            performCommand (5, nullptr);
        else if (choice == 1)
            performCommand (6, nullptr);
    }

    bool FilterNode::keyPressed (const juce::KeyPress& key)
    {
        if ((key == juce::KeyPress::deleteKey || key == juce::KeyPress::backspaceKey) && isOrdinaryNode())
        {
            performCommand (1, nullptr);
            return true;
        }
        return false;
    }

    //==============================================================================
    bool FilterNode::isInterestedInDragSource (const SourceDetails& d)
    {
        return d.description.toString() == "Preset from StyleDB";
    }

    void FilterNode::itemDropped (const SourceDetails& d)
    {
        auto* provider = dynamic_cast<IStyleFactoryProvider*> (d.sourceComponent.get());
        if (provider == nullptr || filter == nullptr)
            return;
        auto factory = provider->getStyleFactory();
        auto* xml = factory != nullptr ? factory->getXml() : nullptr;
        if (xml == nullptr)
            return;
        FilterInfo info;
        filter->getDescriptor (&info);
        if (juce::Uuid (xml->getStringAttribute ("filterguid")) != info.typeGuid)
        {
            getDialogService().showMessageBox (juce::MessageBoxIconType::InfoIcon, "Quillmont",
                                               TRANS ("Applying a preset to a different style is not allowed."), TRANS ("OK"), editor);
            return;
        }
        ProjectStateSaver step (TRANS ("Apply Preset"));
        GenericFilter::Ptr made;
        if (factory->createFilter (made, nullptr) != 0 || made == nullptr)
        {
            step.setNoChange();
            return;
        }
        juce::OwnedArray<Property> values;
        made->getPropertiesLocked (&values, false);
        juce::Array<Property*> mine;
        filter->getProperties (&mine, false);
        for (auto* v : values)
            for (auto* m : mine)
                if (m->getName() == v->getName())
                    m->assignValueFrom (v);
        filter->notifyListenersPropertyChanged (nullptr, nullptr);
        filter->invalidate();
    }

    void FilterNode::timerCallback()
    {
        stopTimer();
        delete this;
    }

    //==============================================================================
    void addReplaceItems (juce::PopupMenu& menu, GenericFilter& filter, NodeMenuLookups& lookups)
    {
        lookups.add (NodeCommandId::forReplace (0))
            .addStylesForPins (menu, getFilterInputMask (filter, true), getFilterOutputMask (filter, true),
                               NodeCommandId::forReplace (0), nullptr);
    }

    void addInsertBeforeItems (juce::PopupMenu& menu, GenericFilter& filter, NodeMenuLookups& lookups)
    {
        const int n = juce::jmin (99, filter.getNumInputPins());
        for (int j = 0; j < n; ++j)
        {
            auto* pin = filter.getInputPin (j);
            const int kind = n == 1 ? getFilterInputMask (filter, false) : pinKindToMask (pin->getType());
            const int base = NodeCommandId::forInsertBefore (j, 0);
            if (n == 1)
                lookups.add (base).addStylesForPins (menu, pin->isConnected() ? kind : 0, kind, base, nullptr);
            else
            {
                juce::PopupMenu sub;
                lookups.add (base).addStylesForPins (sub, pin->isConnected() ? kind : 0, kind, base, nullptr);
                menu.addSubMenu ("\"" + pin->getName() + "\" " + TRANS ("Pin"), sub);
            }
        }
    }

    void addInsertAfterItems (juce::PopupMenu& menu, GenericFilter& filter, NodeMenuLookups& lookups)
    {
        const int n = juce::jmin (99, filter.getNumOutputPins());
        for (int j = 0; j < n; ++j)
        {
            auto* pin = filter.getOutputPin (j);
            auto consumers = pin->getConnectedInputs();
            const int kind = n == 1 ? getFilterOutputMask (filter, false) : pinKindToMask (pin->getType());
            const int outMask = pin->isConnected() ? kind : 0;
            if (n == 1 && consumers.size() <= 1)
            {
                const int base = NodeCommandId::forInsertAfter (j, 0, 0);
                lookups.add (base).addStylesForPins (menu, kind, outMask, base, nullptr);
                continue;
            }
            if (consumers.isEmpty())
            {
                juce::PopupMenu sub;
                const int base = NodeCommandId::forInsertAfter (j, 0, 0);
                lookups.add (base).addStylesForPins (sub, kind, outMask, base, nullptr);
                menu.addSubMenu ("\"" + pin->getName() + "\" " + TRANS ("Pin"), sub);
            }
            for (int k = 0; k < juce::jmin (99, consumers.size()); ++k)
            {
                juce::PopupMenu sub;
                const int base = NodeCommandId::forInsertAfter (j, k, 0);
                lookups.add (base).addStylesForPins (sub, kind, outMask, base, nullptr);
                auto* consumer = consumers[k]->getOwner();
                menu.addSubMenu ("\"" + pin->getName() + "\" Pin and " + (consumer != nullptr ? consumer->getName() : juce::String())
                                 + "'s \"" + consumers[k]->getName() + "\" " + TRANS ("Pin"), sub);
            }
        }
    }

    void addFilterSubmenus (juce::PopupMenu& menu, GenericFilter& filter, bool isSource, bool isResult, NodeMenuLookups& lookups)
    {
        if (filter.getNumInputPins() > 0 && ! isSource)
        {
            juce::PopupMenu sub;
            addInsertBeforeItems (sub, filter, lookups);
            menu.addSubMenu (TRANS ("Insert Before"), sub);
        }
        if (filter.getNumOutputPins() > 0 && ! isResult)
        {
            juce::PopupMenu sub;
            addInsertAfterItems (sub, filter, lookups);
            menu.addSubMenu (TRANS ("Insert After"), sub);
        }
        if (filter.getNumOutputPins() > 0 && ! isSource && ! isResult)
        {
            juce::PopupMenu sub;
            addReplaceItems (sub, filter, lookups);
            menu.addSubMenu (TRANS ("Replace"), sub);
        }
    }

    void FilterNode::buildReplaceMenu (juce::PopupMenu& menu, NodeMenuLookups& lookups)
    {
        if (downPin == nullptr && filter != nullptr)
            addReplaceItems (menu, *filter, lookups);
    }

    void FilterNode::buildInsertBeforeMenu (juce::PopupMenu& menu, NodeMenuLookups& lookups)
    {
        if (downPin == nullptr && filter != nullptr)
            addInsertBeforeItems (menu, *filter, lookups);
    }

    void FilterNode::buildInsertAfterMenu (juce::PopupMenu& menu, NodeMenuLookups& lookups)
    {
        if (downPin == nullptr && filter != nullptr)
            addInsertAfterItems (menu, *filter, lookups);
    }

    int FilterNode::showContextMenu()
    {
        if (editor == nullptr || filter == nullptr)
            return 0;
        juce::PopupMenu menu;
        NodeMenuLookups lookups;
        auto* graph = editor->getGraphManager();
        const bool noPin = downPin == nullptr;

        if (! noPin)
        {
            menu.addItem (3, TRANS ("Disconnect pin's connections"));
            if (dynamic_cast<OutputPin*> (downPin->getPin()) != nullptr && downPin->getPin()->hasArea())
                menu.addItem (4, TRANS ("Create StyleFrom this Output"));
        }
        else if (graph == nullptr || graph->getSourceFilter() != filter.get())
            menu.addItem (1, TRANS ("Delete selected filter(s)"));

        if (noPin)
        {
            menu.addSeparator();
            if (isOrdinaryNode() && graph != nullptr && filter->canMoveLeft())
                if (auto* left = filter->getInputFilter (0); left != nullptr && graph->swapFilters (left, filter.get(), true) == 0)
                    menu.addItem (10, TRANS ("Move Left"));
            if (isOrdinaryNode() && graph != nullptr && filter->canMoveRight() && filter->getNumOutputPins() == 1)
                if (auto* right = filter->getOutputFilter (0, 0); right != nullptr && graph->swapFilters (filter.get(), right, true) == 0)
                    menu.addItem (11, TRANS ("Move Right"));
            addFilterSubmenus (menu, *filter, isSourceNode(), isResultNode(), lookups);
        }
        if (offersBitmapEdit())
        {
            menu.addSeparator();
            menu.addItem (5, TRANS ("Edit"));
        }
        juce::Array<FilterActionEntry> actions;
        filter->getFilterActions (actions);
        if (! actions.isEmpty())
        {
            menu.addSeparator();
            for (auto& a : actions)
                menu.addItem (a.actionId, a.caption);
        }
        if (filter->canBeBypassed())
        {
            menu.addSeparator();
            menu.addItem (7, TRANS ("Bypass this node"), true, filter->getBypassMode() != 0);
        }
        if (noPin && isOrdinaryNode())
        {
            menu.addSeparator();
            menu.addItem (8, collapsed ? TRANS ("Expand") : TRANS ("Collapse"));
        }
        menu.addSeparator();
        menu.addItem (6, TRANS ("Properties"));
        if (filter->getKind() == GenericFilter::complexKind && filter->getTypeIndex() == -1)
        {
            menu.addSeparator();
            menu.addItem (16, TRANS ("Unpack (one level)"));
            menu.addItem (17, TRANS ("Unpack (recursively)"));
        }

        editor->setSuppressNextPopup();
        popupRunning = true;
        juce::Component::SafePointer<FilterNode> self (this);
        const int id = menu.show();
        if (self == nullptr)
            return 2;
        popupRunning = false;
        return id != 0 ? performCommand (id, &lookups) : 0;
    }

    //==============================================================================
    namespace
    {
        void tellReplaceNotPossible (juce::Component* parent)
        {
            getDialogService().showMessageBox (juce::MessageBoxIconType::InfoIcon, "Quillmont",
                                               TRANS ("This filter or style is not compatible with the current one.\nReplacing it is not possible."),
                                               TRANS ("OK"), parent);
        }
    }

    int replaceFilterFromFactory (GraphManager& graph, GenericFilter& filter, IStyleFactory* factory, StyleDBItem* item,
                                  juce::Component* parent, GenericFilter::Ptr& made, const std::function<void()>& aboutToReplace)
    {
        if (factory == nullptr)
            return ResultCode::nullArgument;
        const bool inputsFit = filter.getNumInputPins() == 0 || (item != nullptr && (item->getInputPinMask() & getFilterInputMask (filter, false)) != 0);
        const bool outputsFit = item != nullptr && (item->getOutputPinMask() & getFilterOutputMask (filter, false)) != 0;
        if (item != nullptr && ! (inputsFit && outputsFit))
        {
            tellReplaceNotPossible (parent);
            return ResultCode::locked;
        }
        FilterInfo info;
        int code = factory->create (made, &info, {});
        if (code != 0 || made == nullptr)
            return code != 0 ? code : ResultCode::failed;
        ProjectStateSaver step (TRANS ("Replace Filter"));
        if (aboutToReplace)
            aboutToReplace();
        code = graph.replaceFilter (&filter, made.get(), info.name);
        if (code != 0)
            step.setNoChange();
        return code;
    }

    int runInsertOrReplaceCommand (GraphManager& graph, GenericFilter& filter, int id, const NodeMenuLookups& lookups,
                                   IHandleError& errors, GenericFilter::Ptr& made, const std::function<void()>& aboutToReplace)
    {
        auto* builder = id >= NodeCommandId::replaceBase ? lookups.find (id) : nullptr;
        auto factory = builder != nullptr ? builder->createStyleFactoryForItemId (id) : nullptr;
        if (factory == nullptr)
            return ResultCode::doesNotExist;
        const auto decoded = NodeCommandId::decode (id);
        if (decoded.action == NodeCommandId::replace)
            return replaceFilterFromFactory (graph, filter, factory.get(), factory->getItem(), errors.getContextComponent(), made, aboutToReplace);

        FilterInfo info;
        const int madeCode = factory->create (made, &info, {});
        if (madeCode != 0 || made == nullptr)
        {
            if (madeCode != GenericFilter::cancelled)
                errors.handleError (madeCode, "Failed to create Filter: ");
            return madeCode != 0 ? madeCode : ResultCode::failed;
        }
        ProjectStateSaver step (TRANS ("Insert Filter"));
        const int code = decoded.action == NodeCommandId::insertBefore
                             ? graph.insertFilterBefore (&filter, decoded.pin, made.get(), info.name)
                             : graph.insertFilterAfter (&filter, decoded.pin, decoded.link, made.get(), info.name, 1);
        if (code != 0)
        {
            step.setNoChange();
            errors.handleError (code, "Failed to insert filter " + info.name);
        }
        return code;
    }

    int FilterNode::replaceFilter (IStyleFactory* factory, StyleDBItem* item)
    {
        if (factory == nullptr || editor == nullptr || filter == nullptr)
            return ResultCode::nullArgument;
        auto* ed = editor;
        auto* graph = ed->getGraphManager();
        if (graph == nullptr)
        {
            tellReplaceNotPossible (ed);
            return ResultCode::locked;
        }
        GenericFilter::Ptr made;
        const int code = replaceFilterFromFactory (*graph, *filter, factory, item, ed, made, [this] { hidden = true; });
        if (code != 0)
        {
            hidden = false;
            return code;
        }
        ed->reload();
        ed->selectFilter (made.get());
        return 0;
    }

    int FilterNode::performCommand (int id, NodeMenuLookups* lookups)
    {
        if (editor == nullptr || filter == nullptr)
            return 0;
        auto* ed = editor;
        auto* graph = ed->getGraphManager();
        GenericFilter::Ptr keep (filter);

        if (id > 0 && id < 10000 && filter->performFilterAction (id))
        {
            ed->selectNode (this);
            return 1;
        }

        switch (id)
        {
            case 1:
            {
                if (! isOrdinaryNode() || graph == nullptr)
                    return 1;
                hidden = true;
                ProjectStateSaver step (TRANS ("Remove Filter"));
                filter->aboutToBeRemoved();
                const int code = ed->removeFilterNode (this);
                if (code != 0)
                {
                    hidden = false;
                    step.setNoChange();
                    ed->handleError (code, "Failed to remove filter " + name);
                    repaint();
                    return 1;
                }
                startTimer (200);
                return 1;
            }
            case 3:
            {
                ProjectStateSaver step (TRANS ("Disconnect Pin"));
                const int code = downPin != nullptr ? ed->disconnectPin (downPin->getPin()) : ResultCode::nullArgument;
                if (code != 0)
                {
                    step.setNoChange();
                    ed->handleError (code, "Failed to disconnect pin on filter " + name);
                }
                if (auto* r = ed->getResultNode())
                    r->pruneUnconnectedRows();
                return 1;
            }
            case 4:
            {
                const int code = ed->createStyleFromOutput (downPin != nullptr ? downPin->getPin() : nullptr);
                if (code != 0)
                    ed->handleError (code, "Failed to create Style");
                return 1;
            }
            case 5:
            {
                ProjectStateSaver step (TRANS ("Attach Bitmap Editor Filter"));
                auto painter = graph != nullptr && filter->getNumOutputPins() > 0
                                   ? graph->attachBitmapEditorFilter (filter.get(), filter->getOutputPin (0), true) : nullptr;
                if (painter == nullptr)
                {
                    step.setNoChange();
                    return 1;
                }
                ed->reload();
                ed->selectFilter (painter.get());
                return 3;
            }
            case 6:
                // The pane may show "Projects" or "Styles": its page comes to the front.
                if (auto* layout = WindowLayout::get())
                    layout->showPropertyPane();
                else if (auto* page = ed->getPropertyPage())
                    page->toFront (false);
                return 1;
            case 7:
                FilterBypassAction::toggle (*filter);
                rebuildDrawing (true);
                repaint();
                return 1;
            case 8:
                collapsed ? expand() : collapse();
                return 1;
            case 10:
            case 11:
            {
                if (graph == nullptr)
                    return 1;
                ProjectStateSaver step (id == 10 ? TRANS ("Move Left") : TRANS ("Move Right"));
                auto* other = id == 10 ? filter->getInputFilter (0) : filter->getOutputFilter (0, 0);
                const int code = other == nullptr ? ResultCode::nullArgument
                                                  : (id == 10 ? graph->swapFilters (other, filter.get(), false)
                                                              : graph->swapFilters (filter.get(), other, false));
                if (code != 0)
                {
                    step.setNoChange();
                    ed->handleError (code, id == 10 ? "Failed to move the filter left" : "Failed to move the filter right");
                    return 1;
                }
                ed->reload();
                ed->selectFilter (keep.get());
                return 3;
            }
            case 15:
            {
                const double speed = GenericFilter::measureRenderSpeed();
                const auto start = juce::Time::getMillisecondCounterHiRes();
                const int count = filter->runOnTestImage();
                const double seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
                // A filter that did no run, or a machine too fast to measure, has no constant.
                const juce::String text = count <= 0 || speed <= 0.0
                    ? juce::String ("The time multiplier constant cannot be calculated.")
                    : "Calculated time multiplier constant is: " + juce::String (seconds * 1000.0 / count / speed, 6);
                getDialogService().showMessageBox (juce::MessageBoxIconType::WarningIcon, "Quillmont", text, TRANS ("OK"), ed);
                return 1;
            }
            case 16:
            case 17:
            {
                auto* complex = dynamic_cast<ComplexFilter*> (filter.get());
                if (complex == nullptr)
                    return 1;
                ProjectStateSaver step (TRANS ("Unpack Style"));
                hidden = true;
                const int code = unpackComplexFilter (complex, id == 17);
                if (code != 0)
                {
                    hidden = false;
                    step.setNoChange();
                    return 1;
                }
                ed->reload();
                if (auto* source = graph->getSourceFilter())
                    ed->selectFilter (source);
                return 3;
            }
            default:
                break;
        }

        if (id < 10000 || lookups == nullptr || graph == nullptr)
            return 0;

        GenericFilter::Ptr made;
        if (runInsertOrReplaceCommand (*graph, *filter, id, *lookups, *ed, made, [this] { hidden = true; }) != 0)
        {
            hidden = false;
            return 0;
        }
        ed->reload();
        ed->selectFilter (made.get());
        return 3;
    }
}
