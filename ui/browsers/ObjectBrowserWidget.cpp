/*
 * Runs the object browser: it keeps the groups and their row trees, lays them out in a scrolling
 * content component, and carries out selection, renaming, moves and drops. Groups are created on
 * demand, kept sorted by id, and used as the roots of every walk over the rows. Moves change the
 * tree first and then lay it out again. Two timers work beside this: one delays the answer to a
 * repeated click, the other, shared by all widgets, polls a running drag and removes the drop
 * marks when it ends.
 */
#include "ui/browsers/ObjectBrowserWidget.h"

namespace quill
{
    /** A slow second click on a selected row re-announces the selection with the clicked thumbnail. */
    class ObjectBrowserDoubleClickTimer : public juce::Timer
    {
    public:
        explicit ObjectBrowserDoubleClickTimer (ObjectBrowserWidget& w) : widget (w) {}

        // The wait lasts as long as a double click may take, so the pending click can still be
        // cancelled. A second call for the same row meanwhile neither restarts the wait nor
        // replaces the thumbnail.
        void arm (ObjectVisual* r, int index)
        {
            if (isTimerRunning() && r == row)
                return;
            stopTimer();
            row = r;
            thumbnail = index;
            startTimer (juce::MouseEvent::getDoubleClickTimeout());
        }

        void cancel()  { stopTimer(); row = nullptr; }
        void forget (ObjectVisual* r)  { if (row == r) cancel(); }

        void timerCallback() override
        {
            // The row is copied out before cancel() clears it. No member is read after the
            // callback, since a listener may clear the widget and so destroy this timer.
            auto* r = row;
            cancel();
            if (r != nullptr)
                widget.clickTimerFired (r, thumbnail);
        }

    private:
        ObjectBrowserWidget& widget;
        ObjectVisual* row = nullptr;
        int thumbnail = -1;
    };

    namespace
    {
        /** Every group and row event of a traversal: the node and whether it is the node's enter. */
        void traverse (ObjectVisual* row, juce::Array<std::pair<ObjectBrowserComponent*, bool>>& out)
        {
            // Entering and leaving are recorded separately, so a row R with one child C gives R
            // in, C in, C out, R out. The caller can then tell what lies before a row from what
            // lies after its whole subtree.
            out.add ({ row, true });
            for (auto* child : row->rows)
                traverse (child, out);
            out.add ({ row, false });
        }

        int indexIn (ObjectBrowserComponent* parent, ObjectBrowserComponent* node)
        {
            return parent != nullptr ? parent->rows.indexOf (dynamic_cast<ObjectVisual*> (node)) : -1;
        }

        /** The nearest ancestor of the row that is a direct child of the node. */
        ObjectVisual* ancestorUnder (ObjectBrowserComponent* node, ObjectVisual* row)
        {
            // With the node holding A, A holding B and B holding the row, the answer is A. Null
            // means that the row is a direct child or lies elsewhere.
            for (auto* p = row->parent; p != nullptr; p = p->parent)
                if (p->parent == node)
                    return dynamic_cast<ObjectVisual*> (p);
            return nullptr;
        }

        void collectRows (ObjectVisual* row, juce::Array<ObjectVisual*>& out)
        {
            out.add (row);
            for (auto* child : row->rows)
                collectRows (child, out);
        }
    }

    namespace
    {
        juce::Array<ObjectBrowserWidget*>& liveWidgets()
        {
            // Widgets enter in the constructor and leave in the destructor. There is no lock, so
            // both belong on the message thread.
            static juce::Array<ObjectBrowserWidget*> widgets;
            return widgets;
        }
    }

    void ObjectBrowserWidget::layoutAllWidgets()
    {
        for (auto* w : liveWidgets())
            w->layoutRows();
    }

    //==============================================================================
    ObjectBrowserWidget::ObjectBrowserWidget (int f) : flags (f), markerPainter (std::make_unique<DropMarkerPainter>())
    {
        liveWidgets().add (this);
        content.setName ("viewportcontent");
        viewport.setScrollBarsShown (false, false);
        viewport.setViewedComponent (&content, false);
        addAndMakeVisible (viewport);
    }

    ObjectBrowserWidget::~ObjectBrowserWidget()
    {
        liveWidgets().removeFirstMatchingValue (this);
        DNDControllerTimer::getInstance().forget (this);
        clear();
        markerPainter.reset();
    }

    GroupVisual* ObjectBrowserWidget::addLayerElement (IObjectBrowserElement* e)            { return getOrCreateGroup (e, "Layers", "L", layersGroup); }
    GroupVisual* ObjectBrowserWidget::addCompositingGuideElement (IObjectBrowserElement* e) { return getOrCreateGroup (e, "CG", "CG", guidesGroup); }
    GroupVisual* ObjectBrowserWidget::addForegroundElement (IObjectBrowserElement* e)       { return getOrCreateGroup (e, "Foreground", "FG", foregroundGroup); }
    GroupVisual* ObjectBrowserWidget::add3DElement (IObjectBrowserElement* e)               { return getOrCreateGroup (e, "3D", "3D", sceneGroup); }
    GroupVisual* ObjectBrowserWidget::addBackgroundElement (IObjectBrowserElement* e)       { return getOrCreateGroup (e, "Background", "BG", backgroundGroup); }

    GroupVisual* ObjectBrowserWidget::findGroup (int id) const
    {
        for (auto* g : groups)
            if (g->id == id)
                return g;
        return nullptr;
    }

    GroupVisual* ObjectBrowserWidget::getOrCreateGroup (IObjectBrowserElement* element, const juce::String& name, const juce::String& shortName, int id)
    {
        // A null element only makes sure that the group exists, which is how moves between groups
        // use it. The sort by id makes the row walks and numbers independent of the order of
        // creation.
        auto* group = findGroup (id);
        if (group == nullptr)
        {
            group = new GroupVisual (*this, name, shortName, id);
            content.addAndMakeVisible (group);
            groups.add (group);
            std::stable_sort (groups.begin(), groups.end(), [] (auto* a, auto* b) { return a->id < b->id; });
        }
        if (element != nullptr)
        {
            group->addChild (createRow (element), -1);
            layoutRows();
        }
        return group;
    }

    ObjectVisual* ObjectBrowserWidget::createRow (IObjectBrowserElement* element)
    {
        return new ObjectVisual (element, *this, &visibility);
    }

    // Lists every row depth first, parents before children, collapsed ones included. The result is
    // a copy, so callers may change the tree while going through it.
    juce::Array<ObjectVisual*> ObjectBrowserWidget::getAllRows() const
    {
        juce::Array<ObjectVisual*> out;
        for (auto* g : groups)
            for (auto* row : g->rows)
                collectRows (row, out);
        return out;
    }

    ObjectVisual* ObjectBrowserWidget::findRow (IObjectBrowserElement* element) const
    {
        for (auto* row : getAllRows())
            if (row->getElement() == element)
                return row;
        return nullptr;
    }

    IObjectBrowserElement* ObjectBrowserWidget::getSelectedElement() const
    {
        // Several rows can be marked at once, because a selection made without notification leaves
        // the others marked. The last visible one wins; a row hidden under a collapsed parent does
        // not count.
        ObjectVisual* found = nullptr;
        for (auto* row : getAllRows())
            if (row->selected && row->isVisible())
                found = row;
        return found != nullptr ? found->getElement() : nullptr;
    }

    //==============================================================================
    void ObjectBrowserWidget::resized()
    {
        viewport.setBounds (getLocalBounds());
        layoutX = 0;
        layoutWidth = getWidth();
        layoutHeight = getHeight();
        layoutRows();
    }

    // Height of a row and of the children it shows, at h each: with h 20, a row with two childless
    // children takes 60 when expanded and 20 when collapsed.
    int ObjectBrowserWidget::rowHeightWithChildren (ObjectVisual* row, int h) const
    {
        int total = h;
        if (row->expanded)
            for (auto* child : row->rows)
                total += rowHeightWithChildren (child, h);
        return total;
    }

    // Only shown rows advance y, but hidden ones still get its current value: with h 20, a
    // collapsed row at 0 puts its hidden child at 20, and the next row also goes to 20.
    void ObjectBrowserWidget::layoutRow (ObjectVisual* row, bool shown, int& y, int h)
    {
        row->setVisible (shown);
        // An unchanged size still lays the row out: its child rows (and so its triangle) may have changed.
        const bool sameSize = row->getWidth() == layoutWidth && row->getHeight() == h;
        row->setBounds (0, y, layoutWidth, h);
        if (sameSize)
            row->resized();
        if (shown)
            y += h;
        for (auto* child : row->rows)
            layoutRow (child, shown && row->expanded, y, h);
    }

    void ObjectBrowserWidget::layoutRows()
    {
        if (layoutWidth <= 0 || layoutHeight <= 0 || clearing)
            return;

        const int h = getThumbnailRowHeight();
        int y = 0;
        for (auto* group : groups)
        {
            int height = 0;
            for (auto* row : group->rows)
                height += rowHeightWithChildren (row, h);
            group->setBounds (0, y, 0, height);
            int rowY = y;
            for (auto* row : group->rows)
                layoutRow (row, true, rowY, h);
            y += height;
        }
        content.setSize (layoutWidth, y);
        viewport.setScrollBarsShown (true, false);
    }

    // Announces one running index over the top-level rows of all groups; child rows are not
    // numbered. Two rows in the first group and one in the next get 0, 1 and 2. Listeners are
    // called during the loop, so they must not add or remove rows or groups here.
    void ObjectBrowserWidget::renumberRows()
    {
        int index = 0;
        for (auto* group : groups)
            for (auto* row : group->rows)
            {
                const int i = index++;
                callListeners ([&] (auto& l) { l.elementIndexChanged (this, row->getElement(), i); });
            }
    }

    //==============================================================================
    bool ObjectBrowserWidget::interactionAllowed()
    {
        bool allowed = true;
        for (int i = 0; i < listeners.size(); ++i)
        {
            bool allow = true;
            listeners.getUnchecked (i)->canInteract (this, allow);
            allowed = allowed && allow;
        }
        return allowed;
    }

    // Without notification this marks the row and leaves earlier selections in place. With it, the
    // other rows are unmarked before the listeners are called, so a listener that asks for the
    // selected element gets the new one if its row is visible.
    void ObjectBrowserWidget::selectRow (ObjectVisual* row, const juce::MouseEvent* event, int thumbnail, bool notify)
    {
        row->selected = true;
        if (row->isShowing())
            row->grabKeyboardFocus();
        row->repaint();
        if (! notify)
            return;

        for (auto* other : getAllRows())
            if (other != row && other->selected)
            {
                other->selected = false;
                other->repaint();
            }
        callListeners ([&] (auto& l) { l.selectionChanged (this, row->getElement(), event, thumbnail); });
    }

    void ObjectBrowserWidget::selectElement (IObjectBrowserElement* element, bool notify)
    {
        auto* row = findRow (element);
        if (row == nullptr)
            return;

        if (! row->isVisible())
        {
            // The ancestors are gathered outermost first, so the expansion works down from the
            // top. It has to come before the scrolling, which reads the row's position.
            juce::Array<ObjectVisual*> ancestors;
            for (auto* p = row->parent; p != nullptr; p = p->parent)
                if (auto* r = dynamic_cast<ObjectVisual*> (p))
                    ancestors.insert (0, r);
            for (auto* a : ancestors)
                if (! a->rows.isEmpty() && ! a->expanded)
                    a->setExpanded (true, true);
        }

        // Scrolls no further than needed. With the view at 0 and 100 high, a row ending at 140
        // moves it to 40; a row above the view is brought to the top edge.
        const int viewTop = viewport.getViewPositionY(), viewHeight = viewport.getViewHeight();
        if (row->getBottom() > viewTop + viewHeight)
            viewport.setViewPosition (viewport.getViewPositionX(), row->getBottom() - viewHeight);
        else if (row->getY() < viewTop)
            viewport.setViewPosition (viewport.getViewPositionX(), row->getY());

        selectRow (row, nullptr, -1, notify);
    }

    void ObjectBrowserWidget::refreshElement (IObjectBrowserElement* element)
    {
        if (auto* row = findRow (element))
        {
            row->resized();
            row->repaint();
        }
    }

    void ObjectBrowserWidget::deleteSelected()
    {
        if (auto* element = getSelectedElement())
        {
            // Keeps the element's object alive until the last listener has been called, even if
            // one of them releases it.
            juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> hold (element->getElementObject());
            callListeners ([&] (auto& l) { l.deleteRequested (this, element); });
        }
    }

    void ObjectBrowserWidget::armClickTimer (ObjectVisual* row, int thumbnail)
    {
        if (clickTimer == nullptr)
            clickTimer = std::make_unique<ObjectBrowserDoubleClickTimer> (*this);
        clickTimer->arm (row, thumbnail);
    }

    void ObjectBrowserWidget::cancelClickTimer()
    {
        if (clickTimer != nullptr)
            clickTimer->cancel();
    }

    void ObjectBrowserWidget::clickTimerFired (ObjectVisual* row, int thumbnail)
    {
        // The row may have lost the selection while the timer ran, and then nothing is announced.
        if (row->selected)
            callListeners ([&] (auto& l) { l.selectionChanged (this, row->getElement(), nullptr, thumbnail); });
    }

    void ObjectBrowserWidget::rowDestroyed (ObjectVisual* row)
    {
        if (clickTimer != nullptr)
            clickTimer->forget (row);
    }

    void ObjectBrowserWidget::beginRename (IObjectBrowserElement* element, IInplaceEditorListener* listener)
    {
        auto* row = findRow (element);
        if (row == nullptr)
            return;
        if (row->getInplaceEditor() == nullptr)
            for (auto* other : getAllRows())
                if (other != row)
                    other->endRename();
        row->startRename (listener);
    }

    void ObjectBrowserWidget::clear (juce::Array<juce::Component*>* keep)
    {
        // The timer goes first, since it may point at a row about to go. The guard then blocks
        // layouts during the removal, and the groups are forgotten before any component is
        // deleted.
        clickTimer.reset();
        const juce::ScopedValueSetter<bool> guard (clearing, true);
        groups.clear();
        if (keep != nullptr)
        {
            while (content.getNumChildComponents() > 0)
            {
                auto* c = content.getChildComponent (0);
                // From here on the caller is responsible for deleting the component.
                keep->add (c);
                content.removeChildComponent (c);
            }
        }
        else
            content.deleteAllChildren();
        content.setSize (content.getWidth(), 0);
    }

    void ObjectBrowserWidget::scrollDownOneRow()
    {
        const int top = viewport.getViewPositionY();
        if (top < content.getHeight() - viewport.getViewHeight())
            viewport.setViewPosition (viewport.getViewPositionX(), top + getThumbnailRowHeight());
    }

    void ObjectBrowserWidget::scrollUpOneRow()
    {
        viewport.setViewPosition (viewport.getViewPositionX(), juce::jmax (0, viewport.getViewPositionY() - getThumbnailRowHeight()));
    }

    //==============================================================================
    void ObjectBrowserWidget::moveSelectionUp()    { moveSelection (true); }
    void ObjectBrowserWidget::moveSelectionDown()  { moveSelection (false); }

    // Moves the selected row to the next place that accepts it, trying the nearest node first. The
    // row may go into that node, beside it in the same parent, or into the node's parent. Target
    // and index are settled before S is taken out.
    void ObjectBrowserWidget::moveSelection (bool up)
    {
        auto* element = getSelectedElement();
        if (element == nullptr)
            return;
        auto* S = findRow (element);
        if ((element->getBrowserFlags() & fixedRow) != 0 || S->parent == nullptr)
            return;
        auto* P = S->parent;

        // The groups and visible rows in traversal order, before S's enter (up) or after its leave (down).
        juce::Array<std::pair<ObjectBrowserComponent*, bool>> events;
        for (auto* g : groups)
        {
            events.add ({ g, true });
            for (auto* row : g->rows)
                traverse (row, events);
            events.add ({ g, false });
        }
        int enterOfS = -1, leaveOfS = -1;
        for (int i = 0; i < events.size(); ++i)
            if (events.getReference (i).first == S)
                (events.getReference (i).second ? enterOfS : leaveOfS) = i;

        juce::Array<ObjectBrowserComponent*> nodes;
        for (int i = up ? 0 : leaveOfS + 1; i < (up ? enterOfS : events.size()); ++i)
        {
            auto* node = events.getReference (i).first;
            if (dynamic_cast<GroupVisual*> (node) != nullptr || node->isVisible())
                nodes.add (node);
        }

        ObjectBrowserComponent* target = nullptr;
        int index = -1;
        const int n = nodes.size();
        for (int k = 0; k < n && target == nullptr; ++k)
        {
            auto* N = nodes.getUnchecked (up ? n - 1 - k : k);
            if (N->canAccept (S))
            {
                target = N;
                index = up ? -1 : 0;
            }
            else if (N->parent == P)
            {
                // The index is read while S is still in the list. For A, S, B moving down, B is at
                // 2; once S is out, 2 is past the end and S is appended, giving A, B, S. Moving
                // up, A is at 0 and S goes in front of it.
                target = P;
                index = indexIn (P, N);
            }
            else if (N->parent != nullptr && N->parent->canAccept (S))
            {
                target = N->parent;
                // If S sits somewhere below one of the target's rows, it goes just before that row
                // when moving up and just after it when moving down. If it comes from elsewhere,
                // it goes right after N.
                if (auto* a = ancestorUnder (target, S))
                    index = target->rows.indexOf (a) + (up ? 0 : 1);
                else
                    index = indexIn (target, N) + 1;
            }
        }

        // No node took the row. One directly in the background group can still move up into the
        // foreground group, and the reverse when moving down; a missing group is created. In any
        // other case nothing moves.
        if (target == nullptr)
        {
            auto* group = dynamic_cast<GroupVisual*> (P);
            if (group != nullptr && up && group->id == backgroundGroup)
                target = addForegroundElement (nullptr);
            else if (group != nullptr && ! up && group->id == foregroundGroup)
                target = addBackgroundElement (nullptr);
            else
                return;
            index = -1;
        }

        // A move is refused when the row at the chosen index is fixed. The check comes before S is
        // removed, so there is nothing to undo.
        if (juce::isPositiveAndBelow (index, target->rows.size())
             && (target->rows.getUnchecked (index)->getElement()->getBrowserFlags() & fixedRow) != 0)
            return;

        P->removeChild (S);
        if (juce::isPositiveAndBelow (index, target->rows.size()))
            target->insertAt (S, index);
        else
            target->addChild (S, -1);
        // P may be deleted here, so it must not be used afterwards. Emptiness is tested after the
        // insertion, because S may have gone back into P.
        removeEmptyGroup (P);
        renumberRows();
        layoutRows();
    }

    void ObjectBrowserWidget::removeEmptyGroup (ObjectBrowserComponent* node)
    {
        if (auto* group = dynamic_cast<GroupVisual*> (node); group != nullptr && group->rows.isEmpty())
        {
            groups.removeFirstMatchingValue (group);
            content.removeChildComponent (group);
            delete group;
        }
    }

    ObjectVisual* ObjectBrowserWidget::findTopmost3DRow() const
    {
        for (auto* row : getAllRows())
            if (row->isVisible() && (row->getElement()->getCategory() & 4) != 0)
                return row;
        return nullptr;
    }

    ObjectVisual* ObjectBrowserWidget::findBottommost3DRow() const
    {
        ObjectVisual* last = nullptr;
        for (auto* row : getAllRows())
            if (row->isVisible() && (row->getElement()->getCategory() & 4) != 0)
                last = row;
        return last;
    }

    // Here s 1 puts the dragged row before the target, 2 makes it the target's last child, and
    // other values put it after. Impossible moves return before beginMove(), so listeners hear
    // nothing of them.
    void ObjectBrowserWidget::moveRow (ObjectVisual* target, ObjectVisual* dragged, int s)
    {
        if (target == dragged || dragged->parent == nullptr)
            return;
        // A row cannot go into its own children.
        for (auto* p = target->parent; p != nullptr; p = p->parent)
            if (p == dragged)
                return;

        // Each listener's token is kept at its own position and given back in endMove(), so the
        // listener list must not change during the move.
        juce::Array<void*> tokens;
        for (auto* l : listeners)
        {
            void* token = nullptr;
            l->beginMove (this, token);
            tokens.add (token);
        }

        // The edge tests read the tree before the dragged row leaves it. A row with category bit 1
        // dropped before the topmost row with bit 4 joins the end of the foreground group; dropped
        // after the bottommost, it joins the start of the background group.
        const bool sceneEdge = (target->getElement()->getCategory() & 4) != 0 && (dragged->getElement()->getCategory() & 1) != 0;
        const bool topmost = sceneEdge && findTopmost3DRow() == target;
        const bool bottommost = sceneEdge && findBottommost3DRow() == target;
        dragged->parent->removeChild (dragged);

        if (s == 1)
        {
            if (topmost)
                addForegroundElement (nullptr)->addChild (dragged, -1);
            else
                target->parent->insertAt (dragged, target->parent->rows.indexOf (target));
        }
        else if (s == 2)
            target->addChild (dragged, -1);
        else
        {
            // The target's index is looked up after the removal, so it needs no correction:
            // dragging A behind C in A, B, C finds C at 1 and gives B, C, A.
            if (bottommost)
                addBackgroundElement (nullptr)->insertAt (dragged, 0);
            else
                target->parent->insertAfter (dragged, target->parent->rows.indexOf (target));
        }

        layoutRows();
        renumberRows();
        // Listeners get -1 for before, 0 for inside and 1 for after.
        const int position = s == 1 ? -1 : (s == 2 ? 0 : 1);
        callListeners ([&] (auto& l) { l.rowMoved (this, dragged->getElement(), target->getElement(), position); });
        for (int i = 0; i < listeners.size(); ++i)
            listeners.getUnchecked (i)->endMove (this, false, tokens[i]);
    }

    //==============================================================================
    bool ObjectBrowserWidget::isInterestedInDragSource (const SourceDetails& details)
    {
        return details.description.toString().contains ("objectvisual");
    }

    void ObjectBrowserWidget::itemDropped (const SourceDetails& details)
    {
        auto* dragged = dynamic_cast<ObjectVisual*> (details.sourceComponent.get());
        // Takes only a row that sits directly in this widget's foreground group and moves it to
        // the background group. Other drops return before the tree is touched.
        auto* foreground = findGroup (foregroundGroup);
        if (dragged == nullptr || foreground == nullptr || dragged->parent != foreground || &dragged->widget != this)
            return;

        auto* background = addBackgroundElement (nullptr);
        foreground->removeChild (dragged);
        int n = 0;
        for (int id : { foregroundGroup, sceneGroup, guidesGroup, backgroundGroup })
            if (auto* g = findGroup (id))
                n += g->rows.size();
        background->addChild (dragged, n + 1);
        layoutRows();
    }

    juce::StringArray ObjectBrowserWidget::acceptedFiles (const juce::StringArray& files) const
    {
        juce::StringArray out;
        if (acceptedFileExtensions.isEmpty())
            return out;
        for (auto& f : files)
        {
            // getFileExtension() includes the dot, so the accepted extensions need it too: A.PNG
            // passes when .png is listed. A name without an extension is refused.
            const auto extension = juce::File (f).getFileExtension();
            if (extension.isNotEmpty() && acceptedFileExtensions.containsIgnoreCase (extension))
                out.add (f);
        }
        return out;
    }

    bool ObjectBrowserWidget::isInterestedInFileDrag (const juce::StringArray& files)  { return ! acceptedFiles (files).isEmpty(); }

    void ObjectBrowserWidget::filesDropped (const juce::StringArray& files, int, int)
    {
        const auto accepted = acceptedFiles (files);
        if (! accepted.isEmpty())
            callListeners ([&] (auto& l) { l.filesDropped (accepted, nullptr, 1, 0); });
    }

    void ObjectBrowserWidget::clearHighlights()
    {
        for (auto* row : getAllRows())
            row->clearDropState();
    }

    //==============================================================================
    DNDControllerTimer& DNDControllerTimer::getInstance()
    {
        // Function-local statics are created once under the runtime's own lock.
        static DNDControllerTimer instance;
        return instance;
    }

    // There is one timer for all widgets, so a new call replaces the widget and container watched
    // before.
    void DNDControllerTimer::watch (juce::DragAndDropContainer* c, ObjectBrowserWidget* w)
    {
        container = c;
        widget = w;
        startTimer (100);
    }

    void DNDControllerTimer::forget (ObjectBrowserWidget* w)
    {
        if (widget.getComponent() == w)
        {
            stopTimer();
            widget = nullptr;
            container = nullptr;
        }
    }

    void DNDControllerTimer::timerCallback()
    {
        // Polling notices the end of a drag wherever it happens, even where no row gets a drop or
        // exit call. A deleted widget also ends the watch, with no marks left to clear.
        if (container != nullptr && widget != nullptr && container->isDragAndDropActive())
            return;
        stopTimer();
        if (widget != nullptr)
            widget->clearHighlights();
        container = nullptr;
    }
}
