/*
 * Turns mouse, key and drop events on a node into editor actions. mouseDown sorts a press into one
 * of three gestures, recorded in moving, startsNewLink and startsReconnect; mouseDrag carries out
 * the recorded one and mouseUp passes the release to the editor. Most handlers back out while the
 * editor is opening an action, and the press, drag and double-click handlers also hold a busy
 * guard so that they do not run inside one another. Menu, double-click and key commands all end in
 * performCommand.
 */
#include "ui/grapheditor/FilterNode.h"
#include "ui/grapheditor/GraphEditor.h"
#include "document/undo/FilterBypassAction.h"
#include "foundation/DialogService.h"
#include "styledb/IStyleFactoryProvider.h"

namespace quill
{
    namespace
    {
        constexpr int bitmapEditorType = 22;

        // The type index is compared only for filters that are not of complex kind, so a complex
        // filter with the same index does not match. Null gives false.
        bool isBitmapEditor (GenericFilter* f)
        {
            return f != nullptr && f->getKind() != GenericFilter::complexKind && f->getTypeIndex() == bitmapEditorType;
        }
    }

    //==============================================================================
    void FilterNode::setSelected (FilterNode* node)
    {
        // Without ctrl, the given node becomes selected and any other node deselects itself. With
        // ctrl, the given node toggles and the others keep their state, which is how a multiple
        // selection grows or shrinks.
        const bool ctrl = editor != nullptr && editor->isCtrlDown();
        if (node == this)
            selected = ! (ctrl && selected);
        else if (selected && ! ctrl)
            selected = false;
        // Selection is part of the retained drawing's colours and frame, so a repaint alone would
        // show the old state.
        rebuildDrawing (true);
        repaint();
    }

    //==============================================================================
    bool FilterNode::hitTest (int x, int y)
    {
        // Besides answering the hit test this records the hovered node, so hoverNode can change
        // without a mouseEnter.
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
        // Cleared only if it still names this node; another node may have claimed the hover first,
        // and that claim must survive.
        if (editor != nullptr && ! editor->isOpeningAction() && editor->hoverNode == this)
            editor->hoverNode = nullptr;
    }

    void FilterNode::mouseMove (const juce::MouseEvent& e)
    {
        if (editor == nullptr || editor->isOpeningAction() || popupRunning)
            return;
        // The pin's left column and top row do not count, which matches the strict test in
        // mouseDown: a pin at x 50 with width 10 reacts from 51 to 59. The highlight therefore
        // shows just where a press would hit.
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

    // The ctrl state is kept in the editor, where setSelected reads it, because that method
    // receives no mouse event.
    void FilterNode::modifierKeysChanged (const juce::ModifierKeys& mods)
    {
        if (editor != nullptr)
            editor->setCtrlDown (mods.isCtrlDown());
    }

    void FilterNode::mouseDown (const juce::MouseEvent& e)
    {
        if (hidden || editor == nullptr || editor->isOpeningAction() || popupRunning)
            return;
        // Held until the handler returns, including the time the context menu is open, so a drag
        // or double click delivered meanwhile is ignored.
        FilterNodeBusyGuard guard (busy);
        if (! guard.isHeld() || isDuplicate (e))
            return;

        const bool left = e.mods.isLeftButtonDown() && ! e.mods.isPopupMenu();
        const bool ctrl = e.mods.isCtrlDown();

        // A press on the switch is complete in itself and returns before any drag state is set. If
        // the node already belongs to the selection, that selection is left as it is; the rebuild
        // is needed because the switch colour is baked into the drawing.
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

        // Remembers where the node stood at the press. mouseDrag adds the total distance to this
        // start, so a node at x 100 dragged by 30 lands on 130 however many drag events arrive.
        downNodeX = getX();
        downNodeY = getY();
        downMouseX = e.x;
        downMouseY = e.y;
        if (left)
            storePosition();
        // A left press counts as a move until a pin claims it below.
        moving = left;
        startsNewLink = startsReconnect = false;
        downPin = nullptr;

        auto strictlyInside = [&] (juce::Rectangle<int> r) { return r.getX() < e.x && e.x < r.getRight() && r.getY() < e.y && e.y < r.getBottom(); };
        // The pin to select is only noted here, because the context menu runs first and may delete
        // the node.
        FilterNodePin* selectAfter = nullptr;
        // Outputs are tested before inputs, so an output wins where the two overlap. A hit means
        // the drag will start a new link.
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
                    // Only a connected input turns the drag into a reconnect. On an unconnected
                    // one the pin is selected but moving stays true, so dragging from there moves
                    // the node.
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

        // Bit 2 of the menu result suppresses the selection: results 0 and 1 select the node, 2
        // and 3 do not. A ctrl press leaves the selection alone here.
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
        // A drag event with no net distance is ignored, so a plain click does not start a move or
        // a link.
        if (! guard.isHeld() || e.getDistanceFromDragStart() == 0 || isDuplicate (e))
            return;

        if (moving)
        {
            // Asked again on every move event, so the node stays where it is for as long as the
            // editor refuses.
            if (! editor->beginMoveFilter())
                return;
            setTopLeftPosition (downNodeX + e.getDistanceFromDragStartX(), downNodeY + e.getDistanceFromDragStartY());
            storePosition();
            editor->hidePinHighlight();
            editor->repaint();
        }
        else if (startsNewLink)
        {
            // Clearing the flag sends later drag events to the last branch, which only updates the
            // running link. If the editor refuses, the flag is restored and the next drag event
            // tries again; the reconnect branch works the same way.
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
        // While an action is being opened, releasing the button is taken as a request to cancel
        // it.
        if (editor->isOpeningAction())
        {
            editor->requestCancel();
            return;
        }
        if (isDuplicate (e))
            return;
        // Tests where the press began, not where it ended, because mouseDown has already dealt
        // with a press on the switch.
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
        // The wheel belongs to the editor, so the event is converted to its coordinates. The
        // node's stored position and pin rectangles are refreshed afterwards, since the editor may
        // have moved or resized it.
        editor->mouseWheelMove (e.getEventRelativeTo (editor), w);
        storePosition();
        updatePinRects();
    }

    // True only for a filter with exactly one output, of image kind, that is not itself a bitmap
    // editor and feeds either nothing or a single filter that is not one. Two consumers already
    // give false. The context menu and the double click share this test.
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
        // The title band is 15 base units high, so at scale 2 a double click above y 30 folds or
        // unfolds the node.
        if ((float) e.y < 15.0f * getScale())
        {
            collapsed ? expand() : collapse();
            return;
        }
        juce::Array<FilterActionEntry> actions;
        filter->getFilterActions (actions);
        // A filter with actions never reaches the image question: the first action with a non-zero
        // flag runs, and if none is flagged the double click does nothing.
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
        // The numbers follow the order of the button captions above, so reordering those means
        // changing these tests. Any other answer does nothing.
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
        // Returning false lets the key travel on to the parent component, including delete on a
        // node that is not ordinary.
        return false;
    }

    //==============================================================================
    bool FilterNode::isInterestedInDragSource (const SourceDetails& d)
    {
        // The drag source must supply exactly this text as its description, or the drop is not
        // offered to the node.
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
        // Opened only after the type check has passed, so a refused preset does not get this far.
        // If the preset filter cannot be created, the step is marked as having no change.
        ProjectStateSaver step (TRANS ("Apply Preset"));
        GenericFilter::Ptr made;
        if (factory->createFilter (made, nullptr) != 0 || made == nullptr)
        {
            step.setNoChange();
            return;
        }
        // The preset is applied through a temporary filter whose values are copied across by
        // property name, so this node keeps its filter and connections, and names without a match
        // are skipped. The OwnedArray deletes the temporary properties, while the plain array
        // below only points at the filter's own.
        juce::OwnedArray<Property> values;
        made->getPropertiesLocked (&values, false);
        juce::Array<Property*> mine;
        filter->getProperties (&mine, false);
        for (auto* v : values)
            for (auto* m : mine)
                if (m->getName() == v->getName())
                    m->assignValueFrom (v);
        // Listeners are told once, after all values are in place, so they do not see a
        // half-applied preset.
        filter->notifyListenersPropertyChanged (nullptr, nullptr);
        filter->invalidate();
    }

    // The node deletes itself here, so it must have been created with new and have no other owner
    // by the time the timer fires. No member may be used after the delete.
    void FilterNode::timerCallback()
    {
        stopTimer();
        delete this;
    }
}
