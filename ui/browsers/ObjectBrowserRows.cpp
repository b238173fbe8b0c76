/*
 * Builds, paints and operates the rows of an object list: group rows, element rows with triangle,
 * thumbnails, eye and name, the drop markers and the in-place name editor. A row keeps its own
 * list of child rows in step with its element's children and reports changes through the widget's
 * listeners; the edits themselves are left to those listeners. A drag passes through hover, which
 * stores a drop state and side on the row; paint shows them, and the drop handlers read them
 * before clearing them. The positions set in resized are used again by paint, the hit tests and
 * hover, so they have to change together.
 */
#include "ui/browsers/ObjectBrowserWidget.h"
#include "foundation/InterfaceImages.h"

namespace quill
{
    namespace
    {
        // The two images are loaded at the first call, not at program start, and the same pair
        // then serves every row. The returned reference stays valid because the images are static.
        const juce::Image& eyeImage (bool open)
        {
            static const juce::Image openEye = loadInterfaceImage ("icon eye open.png");
            static const juce::Image closedEye = loadInterfaceImage ("icon eye closed.png");
            return open ? openEye : closedEye;
        }

        const juce::Image& triangleImage (bool up)
        {
            static const juce::Image upImage = loadInterfaceImage ("toggletriangleup.png");
            static const juce::Image downImage = loadInterfaceImage ("toggletriangledown.png");
            return up ? upImage : downImage;
        }

        // The whole description has to match, ignoring case; text that merely contains one of the
        // two phrases is not a style drag.
        bool isStyleDescription (const juce::String& d)
        {
            return d.equalsIgnoreCase ("Style from StyleDB") || d.equalsIgnoreCase ("Preset from StyleDB");
        }

        // Turns a row's drop state into the position listeners receive: 1 (upper edge) becomes -1,
        // 3 (lower edge) becomes 1, and 2 (onto the row) or 0 becomes 0.
        int positionOfState (int state)  { return state == 1 ? -1 : (state == 3 ? 1 : 0); }
        // The same for the side: 1 (left of the name) becomes -1, 2 (right of it) becomes 1,
        // anything else 0.
        int sideOfDropSide (int side)    { return side == 1 ? -1 : (side == 2 ? 1 : 0); }

        // The points must follow the outline in order. The last one is joined to the first, so
        // callers do not repeat the starting point.
        juce::Path polygon (std::initializer_list<juce::Point<float>> points)
        {
            juce::Path p;
            bool first = true;
            for (auto pt : points)
            {
                if (first) p.startNewSubPath (pt);
                else       p.lineTo (pt);
                first = false;
            }
            p.closeSubPath();
            return p;
        }
    }

    //==============================================================================
    GroupVisual::GroupVisual (ObjectBrowserWidget& w, const juce::String& name, const juce::String& sn, int i)
        : widget (w), shortName (sn), id (i)
    {
        setName (name);
        // Neither the group nor its child components take mouse events, so clicks reach whatever
        // lies behind.
        setInterceptsMouseClicks (false, false);
    }

    // Only takes the row out of the group; the row is not deleted. Listeners are told last, when
    // the group no longer holds it, and get a null parent because a group has no element of its
    // own.
    void GroupVisual::removeChild (ObjectVisual* row)
    {
        rows.removeFirstMatchingValue (row);
        row->parent = nullptr;
        widget.callListeners ([&] (auto& l) { l.rowRemoved (&widget, nullptr, row->getElement()); });
    }

    void GroupVisual::addChild (ObjectVisual* row, int announcedIndex)
    {
        insertChild (-1, row, announcedIndex);
    }

    // An index outside the present rows appends, so insertAfter on the last of three rows (index
    // 3) adds at the end. A non-negative announcedIndex also sends elementIndexChanged, after
    // rowAdded; insertAt and insertAfter pass -1 and so announce the addition alone.
    void GroupVisual::insertChild (int index, ObjectVisual* row, int announcedIndex)
    {
        rows.insert (juce::isPositiveAndBelow (index, rows.size()) ? index : -1, row);
        row->parent = this;
        widget.callListeners ([&] (auto& l) { l.rowAdded (&widget, nullptr, row->getElement()); });
        if (announcedIndex >= 0)
            widget.callListeners ([&] (auto& l) { l.elementIndexChanged (&widget, row->getElement(), announcedIndex); });
    }

    void GroupVisual::insertAt (ObjectVisual* row, int index)     { insertChild (index, row, -1); }
    void GroupVisual::insertAfter (ObjectVisual* row, int index)  { insertChild (index + 1, row, -1); }

    // Refuses a row the group already holds. The categories are compared as whole values here, not
    // as bits: foreground and background take 1 or 3, the scene group takes 4, and any other group
    // takes nothing.
    bool GroupVisual::canAccept (ObjectVisual* row)
    {
        if (rows.contains (row))
            return false;
        const int category = row->getElement()->getCategory();
        if (id == ObjectBrowserWidget::foregroundGroup || id == ObjectBrowserWidget::backgroundGroup)
            return category == 1 || category == 3;
        return id == ObjectBrowserWidget::sceneGroup && category == 4;
    }

    //==============================================================================
    PanelToggle::PanelToggle() : juce::DrawableButton ("togglebutton", juce::DrawableButton::ImageRaw)
    {
        // setImages makes its own copies of the drawables, so these two stay owned by the toggle
        // and can be handed over again at each change of state.
        auto make = [] (bool up)
        {
            auto d = std::make_unique<juce::DrawableImage>();
            d->setImage (triangleImage (up));
            return d;
        };
        upImage = make (true);
        downImage = make (false);
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
        juce::Button::addListener (this);
        updateImage();
    }

    // An image that is missing has width 0; the minimum of 1 keeps the row layout from working
    // with an empty toggle.
    int PanelToggle::getToggleSize()  { return juce::jmax (1, triangleImage (true).getWidth()); }

    void PanelToggle::updateImage()
    {
        setImages (state ? upImage.get() : downImage.get());
        repaint();
    }

    // Setting the present state again does nothing, not even with notify on. Otherwise the image
    // changes first, so listeners already find the new state when they are called.
    void PanelToggle::setState (bool value, bool notify)
    {
        if (state == value)
            return;
        state = value;
        updateImage();
        if (notify)
            for (int i = 0; i < toggleListeners.size(); ++i)
                toggleListeners.getUnchecked (i)->panelToggled (this);
    }

    void PanelToggle::toggle (bool notify)  { setState (! state, notify); }

    // The wanted state is ignored: this only asks the listeners to toggle the element. What the
    // eye shows afterwards depends on what getState then returns.
    void ObjectVisibility::setState (IObjectBrowserElement* element, bool)
    {
        widget.callListeners ([&] (auto& l) { l.visibilityToggleRequested (&widget, element); });
    }

    //==============================================================================
    void DropMarkerPainter::paintMarker (juce::Graphics& g, int state, int side, int W, int H, int lx, int rx)
    {
        const auto& m = getCurrentThumbnailMode();
        const float w = (float) W, h = (float) H, l = (float) lx, r = (float) rx;
        // The straight lower edge of the top band; the arrow tip reaches arrowDepth further down.
        // With inset 3, extent 10 and depth 4 the edge is at 9 and the tip at 13.
        const float k = (float) (m.markerTopInset + m.topBandExtent - m.arrowDepth);
        // The upper edge of the bottom band. Its arrow is a notch cut downwards into the band, so
        // it points the same way as the arrow of the top band.
        const float j = (float) (H - m.markerBottomInset - m.bottomBandHeight);
        const float left = (float) m.markerLeftInset, right = w - (float) m.markerRightInset;
        const float bottom = h - (float) m.markerBottomInset, aw = (float) m.arrowWidth * 0.5f, ad = (float) m.arrowDepth;
        juce::Path p;

        if (state == 1)
            p = polygon ({ { left, 2 }, { right, 2 }, { right, k }, { w / 2 + aw, k }, { w / 2, (float) (m.markerTopInset + m.topBandExtent) },
                           { w / 2 - aw, k }, { left, k } });
        else if (state == 3)
            p = polygon ({ { left, j }, { w / 2 - aw, j }, { w / 2, j + ad }, { w / 2 + aw, j }, { right, j }, { right, bottom }, { left, bottom } });
        else if (state == 2 && side == 1)
            p = polygon ({ { left, 2 }, { l - ad, 2 }, { l - ad, h / 2 - aw }, { l, h / 2 }, { l - ad, h / 2 + aw }, { l - ad, bottom }, { left, bottom } });
        else if (state == 2 && side == 2)
            p = polygon ({ { r, 2 }, { right, 2 }, { right, bottom }, { r, bottom }, { r, h / 2 + aw }, { r + ad, h / 2 }, { r, h / 2 - aw } });
        else if (state == 2)
        {
            g.setColour (juce::Colour (0xFFFFA500).withAlpha (0.5f));
            // The raise moves only the top edge, since it is subtracted from y and added to the
            // height. With H 40, zone 10, raise 2 and extra 3 the fill starts at 8, is 25 high and
            // ends at 33, which is H + extra - zone.
            g.fillRect (0, m.dropEdgeZone - m.intoFillRaise, W, m.intoFillExtra + H + m.intoFillRaise - 2 * m.dropEdgeZone);
            return;
        }
        else
            return;

        g.setColour (markerColour);
        g.fillPath (p);
    }

    // Outlines all four drop areas at once. The left and right shapes run only from k to j,
    // between the top and bottom bands, so the areas do not cover each other.
    void DropMarkerPainter::paintHints (juce::Graphics& g, int W, int H, int lx, int rx)
    {
        const auto& m = getCurrentThumbnailMode();
        const float w = (float) W, h = (float) H, l = (float) lx, r = (float) rx;
        const float top = (float) m.markerTopInset, k = (float) (m.markerTopInset + m.topBandExtent - m.arrowDepth);
        const float j = (float) (H - m.markerBottomInset - m.bottomBandHeight);
        const float left = (float) m.markerLeftInset, right = w - (float) m.markerRightInset;
        const float bottom = h - (float) m.markerBottomInset, aw = (float) m.arrowWidth * 0.5f, ad = (float) m.arrowDepth;

        const juce::Path shapes[] {
            polygon ({ { l - ad, top }, { r, top }, { r, k }, { w / 2 + aw, k }, { w / 2, k + ad }, { w / 2 - aw, k }, { l - ad, k } }),
            polygon ({ { l - ad, j }, { w / 2 - aw, j }, { w / 2, j + ad }, { w / 2 + aw, j }, { r, j }, { r, bottom }, { l - ad, bottom } }),
            polygon ({ { left, k }, { l - ad, k }, { l - ad, h / 2 - aw }, { l, h / 2 }, { l - ad, h / 2 + aw }, { l - ad, j }, { left, j } }),
            polygon ({ { r, k }, { right, k }, { right, j }, { r, j }, { r, h / 2 + aw }, { r + ad, h / 2 }, { r, h / 2 - aw } }),
        };
        for (auto& p : shapes)
        {
            g.setColour (hintFill);
            g.fillPath (p);
            g.setColour (hintStroke);
            g.strokePath (p, juce::PathStrokeType (1.0f));
        }
    }

    //==============================================================================
    ObjectVisual::ObjectVisual (IObjectBrowserElement* e, ObjectBrowserWidget& w, ObjectVisibility* v)
        : element (e), widget (w), item (e->getElementObject()), visibility (v), liveWidget (&w)
    {
        // The row starts hidden. Each row is a direct child of the widget's content, however
        // deeply nested; the tree exists only in parent and rows.
        setVisible (false);
        w.getContent().addChildComponent (this);

        if ((element->getBrowserFlags() & ObjectBrowserWidget::noChildRows) == 0)
        {
            for (int i = 0; i < element->getChildCount(); ++i)
            {
                auto* child = element->getChildElement (i);
                if (child == nullptr || (child->getBrowserFlags() & ObjectBrowserWidget::noRowUnderParent) != 0)
                    continue;
                // The child rows are linked by hand instead of through addChild, which would add
                // the child to an element that already has it and announce a new row.
                auto* row = w.createRow (child);
                row->parent = this;
                rows.add (row);
            }
        }

        addChildComponent (toggle);
        toggle.addToggleListener (this);
        label.setText (element->getName(), juce::dontSendNotification);
        label.setJustificationType (juce::Justification::centredLeft);
        // The label covers much of the row and would keep the clicks on the name to itself. Its
        // events arrive with the label's coordinates, which is why the mouse handlers convert
        // them. The false leaves out the label's own children, such as its text editor.
        label.addMouseListener (this, false);
        addAndMakeVisible (label);

        if ((element->getBrowserFlags() & ObjectBrowserWidget::startsExpanded) != 0)
        {
            expanded = true;
            // Without notification, because panelToggled is already connected and would lay out
            // the rows and select this one in the middle of its construction.
            toggle.setState (true, false);
        }

        setWantsKeyboardFocus (true);
        element->addElementListener (this);
    }

    // The element must still exist here, as the row signs off from it. The editor goes before the
    // rest because its destructor still works on the label.
    ObjectVisual::~ObjectVisual()
    {
        element->removeElementListener (this);
        editor.reset();
        label.removeMouseListener (this);
        if (auto* w = liveWidget.getComponent())   // a row kept past a clear may outlive its widget
            w->rowDestroyed (this);
    }

    // Unlike the group's version this also changes the element's children. The listeners come
    // last, so they find rows and element already in agreement. The row itself is not deleted.
    void ObjectVisual::removeChild (ObjectVisual* row)
    {
        rows.removeFirstMatchingValue (row);
        row->parent = nullptr;
        element->removeChildElement (row->getElement());
        widget.callListeners ([&] (auto& l) { l.rowRemoved (&widget, element, row->getElement()); });
    }

    void ObjectVisual::addChild (ObjectVisual* row, int)
    {
        rows.add (row);
        row->parent = this;
        element->addChildElement (row->getElement());
        widget.callListeners ([&] (auto& l) { l.rowAdded (&widget, element, row->getElement()); });
    }

    void ObjectVisual::insertChild (int index, ObjectVisual* row, int)
    {
        // addChild does the whole job including the announcement, so the return keeps the row from
        // being inserted and announced twice.
        if (! juce::isPositiveAndBelow (index, rows.size()))
            return addChild (row, -1);
        rows.insert (index, row);
        row->parent = this;
        element->insertChildElement (index, row->getElement());
        widget.callListeners ([&] (auto& l) { l.rowAdded (&widget, element, row->getElement()); });
    }

    void ObjectVisual::insertAt (ObjectVisual* row, int index)     { insertChild (index, row, -1); }
    void ObjectVisual::insertAfter (ObjectVisual* row, int index)  { insertChild (index + 1, row, -1); }

    // A row cannot take itself or a row it already holds; beyond that the element decides.
    bool ObjectVisual::canAccept (ObjectVisual* row)
    {
        return row != this && ! rows.contains (row) && element->acceptsChildElement (row->getElement());
    }

    // Places everything from left to right. With H 40, a toggle of 12 and one thumbnail: toggle at
    // 10, thumbnails from 32, eye at 73 (32 + 41), label at 98. paint works out the thumbnail
    // start for itself, so the offsets of 10 and 20 must match there.
    void ObjectVisual::resized()
    {
        const int W = getWidth(), H = getHeight();
        int c = 10;
        if (! rows.isEmpty())
        {
            const int t = PanelToggle::getToggleSize();
            toggle.setBounds (10, (H - t) / 2, t, t);
            toggle.setVisible (true);
            c = t + 20;
        }
        else
            toggle.setVisible (false);

        const int n = element->getThumbnailCount();
        if (n > 0)
            c += n * (H + 1);

        // The eye's space is reserved even when the row has no visibility object, so names at the
        // same depth stay aligned.
        eyeRect = { c, (H - 11) / 2, 20, 11 };
        const int x = c + 25;
        if ((widget.getFlags() & ObjectBrowserWidget::layerMode) != 0)
            label.setBounds (x, 1, W - 2 * x - 4, H - 8);
        else
            label.setBounds (x, 4, W - x - 18, H - 8);
    }

    void ObjectVisual::paint (juce::Graphics& g)
    {
        const int W = getWidth(), H = getHeight();
        // Reads the name again at each paint, so a change that was not announced still shows up.
        // No notification is sent, or the label's listeners would take it for an edit by the user.
        if (label.getText() != element->getName())
            label.setText (element->getName(), juce::dontSendNotification);

        if (selected)
        {
            g.setColour (juce::Colours::white.withAlpha (0.5f));
            g.fillRect (0, 0, W, H - 3);
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            g.drawRect (0, 1, W, H - 3, 1);
        }
        else
        {
            g.setColour (juce::Colour (0xFFD3D3D3).withAlpha (0.5f));
            g.fillRect (0, 0, W, H - 3);
        }

        auto& painter = widget.getMarkerPainter();
        // The label's edges separate left, name and right here exactly as they do in hover, so the
        // marker matches the side that is stored.
        const int lx = label.getX(), rx = label.getRight();
        if ((widget.getFlags() & ObjectBrowserWidget::layerMode) != 0 && dropState != 0)
            painter.paintHints (g, W, H, lx, rx);
        // Painted after the hints, so that the chosen area lies on top of them.
        painter.paintMarker (g, dropState, dropSide, W, H, lx, rx);

        g.setColour (juce::Colours::white.withAlpha (0.2f));
        g.fillRect (0, 0, W, 2);
        g.setColour (juce::Colours::black.withAlpha (0.2f));
        g.fillRect (0, H - 3, W, 1);
        g.setColour (juce::Colours::black.withAlpha (0.05f));
        g.fillRect (0, H - 2, W, 1);

        // The hit areas are collected anew at each paint and hold only the squares really drawn.
        // Before the first paint, or with thumbnails switched off, thumbnailAt finds nothing.
        thumbRects.clearQuick();
        // Thumbnails start where the layout reserved them: after the triangle only while it shows,
        // so a row that lost its children does not paint them over its eye.
        int x = (toggle.isVisible() ? toggle.getRight() : 0) + 10;
        const int s = H - 6;
        const bool show = getShowThumbnails();
        for (int i = 0; i < element->getThumbnailCount(); ++i)
        {
            if (auto thumbnail = element->getThumbnail (i); thumbnail != nullptr && show)
            {
                const juce::Rectangle<int> square (x, 3, s, s);
                g.setColour (juce::Colours::white.withAlpha (0.2f));
                g.fillRect (square);
                g.setOpacity (1.0f);
                g.drawImage (thumbnail->getImage(), square.toFloat(), juce::RectanglePlacement::centred);
                thumbRects.add (square);
            }
            // Advances past a thumbnail that was not drawn too, so the following ones keep their
            // places. The step is H - 1, which stays within the H + 1 that resized reserves for
            // each.
            x += s + 5;
        }

        if (visibility != nullptr)
        {
            g.setOpacity (1.0f);
            g.drawImage (eyeImage (visibility->getState (element)), eyeRect.toFloat(), juce::RectanglePlacement::stretchToFit);
        }
    }

    // Returns -1 for a miss. The comparisons are strict, so the first column and row of pixels of
    // a square do not count as a hit.
    int ObjectVisual::thumbnailAt (int x, int y) const
    {
        for (int i = 0; i < thumbRects.size(); ++i)
        {
            const auto& r = thumbRects.getReference (i);
            if (x > r.getX() && x < r.getRight() && y > r.getY() && y < r.getBottom())
                return i;
        }
        return -1;
    }

    //==============================================================================
    bool ObjectVisual::allowed()  { return widget.interactionAllowed(); }

    void ObjectVisual::mouseDown (const juce::MouseEvent& event)
    {
        if (! allowed())
            return;
        const auto e = event.getEventRelativeTo (this);
        const int thumbnail = thumbnailAt (e.x, e.y);

        // A press on the row already selected arms a timer instead of selecting again, because it
        // may still turn into a drag or double click; both of those cancel the timer.
        if (e.mods.isLeftButtonDown() && selected)
        {
            widget.armClickTimer (this, thumbnail);
            dragArmed = true;
            grabKeyboardFocus();
            return;
        }

        if (e.mods.isLeftButtonDown())
            widget.cancelClickTimer();
        // Other buttons select as well, so a context menu opened on release refers to a selected
        // row.
        widget.selectRow (this, &e, thumbnail, true);
        if (e.mods.isLeftButtonDown())
            dragArmed = true;
    }

    void ObjectVisual::mouseDrag (const juce::MouseEvent& e)
    {
        // Movement under 5 pixels still counts as a click. Fixed rows cannot be dragged at all.
        if (e.getDistanceFromDragStart() < 5 || ! allowed() || ! dragArmed
             || (element->getBrowserFlags() & ObjectBrowserWidget::fixedRow) != 0)
            return;

        widget.cancelClickTimer();
        // A drag starts once per press; further movement stops at the check above until the next
        // mouseDown.
        dragArmed = false;
        if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this))
        {
            // The suffix in the description lets isInterestedInDragSource turn away rows from
            // widgets that use a different one.
            container->startDragging ("objectvisual-" + widget.getDragDescriptionSuffix(), this, juce::ScaledImage(), false);
            DNDControllerTimer::getInstance().watch (container, &widget);
        }
    }

    void ObjectVisual::mouseUp (const juce::MouseEvent& event)
    {
        if (! allowed())
            return;
        const auto e = event.getEventRelativeTo (this);
        if (e.mods.isRightButtonDown() || e.mods.isPopupMenu())
        {
            widget.callListeners ([&] (auto& l) { l.contextMenuRequested (&widget, element); });
            return;
        }
        // Events passed on from the label are excluded, so only a click on the row itself can
        // reach the eye.
        if (event.originalComponent == this && visibility != nullptr && eyeRect.contains (e.x, e.y))
        {
            visibility->setState (element, ! visibility->getState (element));
            repaint();
        }
    }

    void ObjectVisual::mouseDoubleClick (const juce::MouseEvent& event)
    {
        if (! allowed())
            return;
        widget.cancelClickTimer();
        const auto e = event.getEventRelativeTo (this);
        // A double click on the name goes to the listeners whether or not the row is selected; one
        // on a thumbnail counts only in a selected row.
        if (event.originalComponent == &label)
        {
            bool handled = false;
            widget.callListeners ([&] (auto& l) { l.nameDoubleClicked (&widget, element, handled); });
            return;
        }
        const int thumbnail = thumbnailAt (e.x, e.y);
        if (selected && thumbnail >= 0)
            widget.callListeners ([&] (auto& l) { l.thumbnailDoubleClicked (&widget, element, thumbnail); });
    }

    void ObjectVisual::mouseMove (const juce::MouseEvent& event)
    {
        const auto e = event.getEventRelativeTo (this);
        setMouseCursor (event.originalComponent == this && eyeRect.contains (e.x, e.y) ? juce::MouseCursor::PointingHandCursor
                                                                                         : juce::MouseCursor::NormalCursor);
    }

    void ObjectVisual::mouseExit (const juce::MouseEvent&)  { setMouseCursor (juce::MouseCursor::NormalCursor); }

    bool ObjectVisual::keyPressed (const juce::KeyPress& key)
    {
        if (key == juce::KeyPress::deleteKey || key == juce::KeyPress::backspaceKey)
        {
            widget.callListeners ([&] (auto& l) { l.deleteRequested (&widget, element); });
            return true;
        }
        return false;
    }

    // With notify, panelToggled stores the new state and lays out the rows. Without it nobody is
    // called, so both are done here.
    void ObjectVisual::setExpanded (bool shouldBeExpanded, bool notify)
    {
        toggle.setState (shouldBeExpanded, notify);
        if (! notify)
        {
            expanded = shouldBeExpanded;
            widget.layoutRows();
        }
    }

    // Also called when the user clicks the triangle. The rows are laid out first, then the row is
    // selected if it was not; no mouse event is passed along.
    void ObjectVisual::panelToggled (PanelToggle*)
    {
        expanded = toggle.getState();
        widget.layoutRows();
        if (! selected)
            widget.selectRow (this, nullptr, -1, true);
    }

    void ObjectVisual::elementChanged (IObjectBrowserElement*)
    {
        if (label.getText() != element->getName())
            label.setText (element->getName(), juce::dontSendNotification);
    }

    //==============================================================================
    bool ObjectVisual::isInterestedInDragSource (const SourceDetails& details)
    {
        const auto d = details.description.toString();
        return (d.contains ("objectvisual") && d.contains (widget.getDragDescriptionSuffix())) || isStyleDescription (d);
    }

    void ObjectVisual::itemDragEnter (const SourceDetails& d)  { hover (d.description.toString(), d.sourceComponent.get(), d.localPosition.x, d.localPosition.y); }
    void ObjectVisual::itemDragMove (const SourceDetails& d)   { hover (d.description.toString(), d.sourceComponent.get(), d.localPosition.x, d.localPosition.y); }

    // The dragged row keeps its marking when the pointer leaves it and stays highlighted during
    // the drag; itemDropped on the target row clears it.
    void ObjectVisual::itemDragExit (const SourceDetails& d)
    {
        if (d.sourceComponent.get() != this)
            clearDropState();
    }

    void ObjectVisual::clearDropState()
    {
        dropState = 0;
        dropSide = 0;
        styleDrag = false;
        repaint();
    }

    // Works out dropState (1 above, 2 onto, 3 below, 0 refused) and dropSide from the pointer. It
    // begins with "onto", lets the widget's flags and the two categories forbid positions, then
    // tests the edge zones, and finally applies the element's own flags.
    void ObjectVisual::hover (const juce::String& description, juce::Component* source, int x, int y)
    {
        const int e = getCurrentThumbnailMode().dropEdgeZone;
        dropState = 2;
        dropSide = 0;
        styleDrag = false;
        bool aboveAllowed = true, belowAllowed = true;

        if (source != this)
        {
            const int flags = widget.getFlags();
            if ((flags & ObjectBrowserWidget::reorderRows) != 0)
            {
                if (description.contains ("objectvisual"))
                {
                    const int mine = element->getCategory();
                    auto* dragged = dynamic_cast<ObjectVisual*> (source);
                    // A source that is not a row gets category 0, which has no bit in common with
                    // any row and is therefore refused by the tests below.
                    const int theirs = dragged != nullptr ? dragged->getElement()->getCategory() : 0;
                    // A row with bit 1 may not go onto or between rows with bit 4, only above the
                    // topmost or below the bottommost of them. State 0 set here is raised again to
                    // 1 or 3 by the edge tests if that edge is allowed.
                    if ((mine & 4) != 0 && (theirs & 1) != 0)
                    {
                        dropState = 0;
                        aboveAllowed = widget.findTopmost3DRow() == this;
                        belowAllowed = widget.findBottommost3DRow() == this;
                    }
                    else if (((mine & 4) != 0 && (theirs & 4) == 0) || ((mine & 1) != 0 && (theirs & 1) == 0))
                    {
                        dropState = 0;
                        aboveAllowed = belowAllowed = false;
                    }
                }
                else
                    aboveAllowed = belowAllowed = false;
            }
            if ((flags & ObjectBrowserWidget::layerMode) != 0)
                styleDrag = isStyleDescription (description);

            // A style drag uses the edge zones only across the name; beside it the side counts
            // instead.
            const bool overName = ! styleDrag || (x > label.getX() && x < label.getRight());
            // With a height of 40 and a zone of 10, y from 0 to 9 means above, 31 and more means
            // below, and 10 to 30 keeps the state set before.
            if (aboveAllowed && y < e && overName)
                dropState = 1;
            else if (belowAllowed && y > getHeight() - e && overName)
                dropState = 3;

            if (styleDrag)
                dropSide = x < label.getX() ? 1 : (x > label.getRight() ? 2 : 0);

            const int elementFlags = element->getBrowserFlags();
            // A fixed row refuses only drops above itself, while noDropPosition refuses them all.
            if ((dropState == 1 && (elementFlags & ObjectBrowserWidget::fixedRow) != 0)
                 || (dropState != 0 && (elementFlags & ObjectBrowserWidget::noDropPosition) != 0))
                dropState = dropSide = 0;
        }
        repaint();
    }

    void ObjectVisual::itemDropped (const SourceDetails& details)
    {
        // Copied first, because clearDropState resets both to 0.
        const int s = dropState, d = dropSide;
        clearDropState();
        const auto description = details.description.toString();
        auto* source = details.sourceComponent.get();

        // Anything but a row is handed to the listeners with its position and side; a style
        // dropped left of the name, for example, arrives as position 0 and side -1.
        if (! description.contains ("objectvisual"))
        {
            widget.callListeners ([&] (auto& l) { l.itemDropped (&widget, description, source, element, positionOfState (s), sideOfDropSide (d)); });
            return;
        }

        auto* dragged = dynamic_cast<ObjectVisual*> (source);
        if (dragged == nullptr)
            return;
        dragged->clearDropState();
        // Above and below go straight to moveRow; a drop onto the row also needs the element's
        // consent.
        if (s == 0 || (s == 2 && ! element->acceptsChildElement (dragged->getElement())))
            return;
        widget.moveRow (this, dragged, s);
    }

    bool ObjectVisual::isInterestedInFileDrag (const juce::StringArray& files)  { return ! widget.acceptedFiles (files).isEmpty(); }
    // Files have no source component, so hover gets null and a description that matches neither
    // rows nor styles.
    void ObjectVisual::fileDragEnter (const juce::StringArray&, int x, int y)   { hover ("file", nullptr, x, y); }
    void ObjectVisual::fileDragMove (const juce::StringArray&, int x, int y)    { hover ("file", nullptr, x, y); }
    void ObjectVisual::fileDragExit (const juce::StringArray&)                  { clearDropState(); }

    void ObjectVisual::filesDropped (const juce::StringArray& files, int, int)
    {
        const int s = dropState, d = dropSide;
        clearDropState();
        const auto accepted = widget.acceptedFiles (files);
        if (! accepted.isEmpty())
            widget.callListeners ([&] (auto& l) { l.filesDropped (accepted, element, positionOfState (s), sideOfDropSide (d)); });
    }

    //==============================================================================
    void ObjectVisual::startRename (IInplaceEditorListener* listener)
    {
        // A second call while an editor exists only opens it again; the listener given first stays
        // in use.
        if (editor != nullptr)
        {
            editor->open();
            return;
        }
        editor = std::make_unique<InplaceEditorController> (*this, listener);
        editor->open();
    }

    void ObjectVisual::endRename()  { editor.reset(); }

    // Keeps the label's normal bounds before open widens it, so that the destructor can put them
    // back.
    InplaceEditorController::InplaceEditorController (ObjectVisual& r, IInplaceEditorListener* l)
        : row (r), listener (l), storedBounds (r.label.getBounds())
    {
        row.label.addListener (this);
    }

    // Stops listening before closing the editor, so ending a rename reports nothing, and
    // hideEditor (true) discards text that was not confirmed.
    InplaceEditorController::~InplaceEditorController()
    {
        row.label.removeListener (this);
        row.label.hideEditor (true);
        row.label.setBounds (storedBounds);
    }

    void InplaceEditorController::open()
    {
        const int x = storedBounds.getX();
        // Stretches the label to 4 pixels before the row's right edge for typing. With a row 300
        // wide and x 98 that gives 198 pixels.
        row.label.setBounds (x, 4, row.getWidth() - x - 4, row.getHeight() - 8);
        row.label.showEditor();
    }

    // Only passes the confirmed text on; giving the element its new name is up to the listener,
    // and without one the text goes nowhere.
    void InplaceEditorController::labelTextChanged (juce::Label* l)
    {
        if (listener != nullptr)
            listener->nameEdited (row.getElement(), l->getText());
    }
}
