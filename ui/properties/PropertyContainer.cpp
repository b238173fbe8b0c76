/*
 * Shows a property set as editor rows under a header and writes edits back to it. setTarget binds
 * a set; build clones its properties, lets them create rows and keeps the clones in shownValues as
 * the record of what the rows show. Listener callbacks lead to commitChange, and runCommit reads
 * changed rows into new clones, applies them and compares the result with a fresh listing. If they
 * differ, a timer rebuilds the rows later, since a rebuild deletes components that may still be
 * calling. The header shares its parent with the rows, so loops over the children treat it apart.
 */
#include "ui/properties/PropertyContainer.h"
#include "core/Log.h"
#include "foundation/MessageFormat.h"
#include "model/FilterInfo.h"
#include "model/ILockablePropertyGroup.h"
#include "model/ObjectWithProperties.h"
#include "model/filter/GenericFilter.h"
#include "model/sources/FilterAction.h"
#include "graph/RenderManager.h"
#include "graph/RenderSuspendGuard.h"
#include "ui/properties/PropertiesHeader.h"
#include "ui/properties/IPropertyContainerPage.h"
#include "ui/properties/PropertyPageListener.h"
#include "shell/StateSaverFactories.h"
#include "ui/properties/PropertyWrappers.h"
#include "shell/services/WindowLayout.h"

namespace quill
{
    //==============================================================================
    /** The pending rebuild: it keeps the set's object alive until it fires or is dropped. */
    class PropertyContainer::RebuildTimer : public juce::Timer
    {
    public:
        // This reference is separate from the container's owner, which setTarget or clearTarget
        // may drop before the timer fires.
        RebuildTimer (PropertyContainer& c, HasProperties* group)
            : container (c), keep (group != nullptr ? group->getObject() : nullptr) {}

        ~RebuildTimer() override    { stopTimer(); }

        void timerCallback() override
        {
            // A rebuild deletes every row: while one of them is handling the mouse it waits for
            // the release, ticking on until then.
            if (container.rowsHandleTheMouse())
                return;
            // Stopped before the work, so isRebuildPending is false while the rows are made and a
            // request that comes up meanwhile is not taken as already covered.
            stopTimer();
            container.rebuildRows();
        }

    private:
        PropertyContainer& container;
        juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> keep;
    };

    //==============================================================================
    PropertyContainer::PropertyContainer (IPropertyContainerPage* p) : page (p)
    {
        addAndMakeVisible (rows, -1);
        setOpaque (false);
        rows.setOpaque (false);
        rows.setSize (juce::jmax (0, getWidth() - 18), getHeight());
        rows.setInterceptsMouseClicks (true, true);
        // The factory may be null; the code that needs a context then uses a local
        // PropertyChangeContextFactoryImpl.
        if (page != nullptr)
            changeContextFactory = page->getChangeContextFactory();
    }

    PropertyContainer::~PropertyContainer()
    {
        // The order matters: the target stops calling back, the pending rebuild is dropped, and
        // the rows go while owner still keeps the target's object alive.
        if (auto* n = dynamic_cast<INotifyPropertyChanged*> (target))
            n->removeListener (this);
        rebuildTimer = nullptr;
        deleteRowChildren (false);
        owner = nullptr;
        anchors.clear();
    }

    //==============================================================================
    void PropertyContainer::deleteRowChildren (bool keepHeader)
    {
        // Anchors refer to row components, so they go before the components do.
        anchors.clear();
        shownValues.clear();
        // Counts down because removing a child shifts the indices of those after it.
        for (int i = rows.getNumChildComponents(); --i >= 0;)
        {
            auto* c = rows.getChildComponent (i);
            if (keepHeader && c == header)
                continue;
            rows.removeChildComponent (i);
            // The header is owned through this raw pointer, which is cleared before the delete so
            // that the null checks elsewhere hold.
            if (c == header)
                header = nullptr;
            delete c;
        }
    }

    void PropertyContainer::setTarget (HasProperties* group, int newLayerIndex)
    {
        // The old target is unregistered while owner still holds its object; reassigning owner
        // below may destroy it. No rows are made here, that is left to build.
        if (auto* n = dynamic_cast<INotifyPropertyChanged*> (target))
            n->removeListener (this);

        target = group;
        owner = group != nullptr ? group->getObject() : nullptr;
        deleteRowChildren (false);
        layerIndex = newLayerIndex;

        if (auto* n = dynamic_cast<INotifyPropertyChanged*> (target))
            n->addListener (this);

        allSlidersRealtime = target != nullptr && target->allowsRealtimeSliders();
    }

    void PropertyContainer::clearTarget()
    {
        if (auto* n = dynamic_cast<INotifyPropertyChanged*> (target))
            n->removeListener (this);
        // The rows go while the target is still valid, and the reference that keeps its object
        // alive is released last.
        deleteRowChildren (false);
        target = nullptr;
        owner = nullptr;
    }

    //==============================================================================
    int PropertyContainer::listProperties (juce::OwnedArray<Property>& copies)
    {
        // A layer window counts its four properties among all of the filter's, listed or not.
        return layerIndex != -1 ? target->getPropertiesLocked (&copies, false) : target->cloneChainedProperties (&copies);
    }

    bool PropertyContainer::inLayerWindow (int index, int perLayer) const
    {
        // A layer has four consecutive indices. With perLayer 12 and layerIndex 2 the window is 24
        // to 27; without a layer (-1) every index is inside.
        return layerIndex == -1 || (index >= perLayer * layerIndex && index <= perLayer * layerIndex + 3);
    }

    int PropertyContainer::build (bool keepHeader)
    {
        if (target == nullptr)
            return 0;

        // While this is set, resized leaves the anchors alone, as the rows are only partly made.
        // Each way out below has to clear it.
        building = true;
        anchors.clear();
        shownValues.clear();
        rows.setSize (getWidth(), getHeight());

        FilterInfo descriptor;
        target->getDescriptor (&descriptor);

        // A rebuild keeps the header with its preset viewer and replaces only the rows.
        if (! keepHeader)
        {
            if (header != nullptr)
            {
                rows.removeChildComponent (header);
                delete header;
            }
            header = new PropertiesHeader ("header", this);
            rows.addAndMakeVisible (header, -1);
            // refresh comes before the height is asked for, because it may create the preset
            // viewer that the height includes.
            header->refresh();
            header->setBounds (0, 5, getWidth(), header->getHeightForWidth (getWidth()));
            header->setToggleVisible (target->canCollapse() && target->canExpand());
            header->setTitle (descriptor.name, active);
            repaint();
        }

        juce::OwnedArray<Property> copies;
        // A nonzero code is a failure. It goes back to the caller, the header stays and no rows
        // are made.
        if (const int code = listProperties (copies); code != 0)
        {
            building = false;
            return code;
        }

        // Used as the distance in indices from one layer's properties to the next layer's.
        const int perLayer = target->mapPropertyIndex (copies.size());
        auto* actions = target->asFilterAction();
        auto* layout = WindowLayout::get();
        const bool simple = layout != nullptr && layout->isSimpleLayout();

        struct Action { juce::String name, text; int width, flags; IFilterActionHandler* handler; };
        // An action with a position gets a row of its own just before the property at that index;
        // one with position -1 follows after the last property.
        std::map<int, Action> positioned;
        juce::Array<Action> trailing;
        if (actions != nullptr)
        {
            juce::StringArray names;
            actions->listActions (names);
            for (auto& name : names)
            {
                juce::String text;
                int width = 50, position = -1, flags = 0;
                IFilterActionHandler* handler = nullptr;
                if (! actions->getActionButton (name, text, width, position, flags, handler))
                    continue;
                // The flag of value 2 marks an action that the simple layout leaves out.
                if ((flags & 2) != 0 && simple)
                    continue;
                if (position != -1)
                    positioned[position] = { name, text, width, flags, handler };
                else
                    trailing.add ({ name, text, width, flags, handler });
            }
        }

        for (int i = 0; i < copies.size(); ++i)
        {
            if (! inLayerWindow (i, perLayer))
                continue;

            if (auto it = positioned.find (i); it != positioned.end())
                addActionRow (it->second.name, it->second.text, it->second.width, it->second.flags, it->second.handler);

            auto* property = copies.getUnchecked (i);
            // Names the property whose rows are being made, so that findRowOf does not pick a row
            // of another property with the same name. The former value returns at the end of each
            // pass.
            const juce::ScopedValueSetter<int> owning (rowOwner, i);
            // Rows from this index on belong to the property. An action row added just above lies
            // before it and so stays without an owner.
            const int firstChild = rows.getNumChildComponents();
            // In a layer window a property gets its row even if it is not listed.
            if (property->isListed() || layerIndex != -1)
                property->createEditorRow (*this);
            markRowsFrom (firstChild, i);

            if (actions != nullptr)
            {
                juce::String text;
                int width = 50, position = -1, flags = 0;
                IFilterActionHandler* handler = nullptr;
                // An action that bears the property's own name goes beside its row instead of into
                // a row of its own.
                if (actions->getActionButton (property->getName(), text, width, position, flags, handler))
                    addActionBeside (*property, text, width, flags, handler);
                // Tags what the action has just added; components tagged by the first call keep
                // their owner.
                markRowsFrom (firstChild, i);
            }
        }

        for (auto& a : trailing)
            addActionRow (a.name, a.text, a.width, a.flags, a.handler);

        if (copies.isEmpty())
            addNote (descriptor.name + target->getNoPropertiesText());

        for (auto* c : rows.getChildren())
        {
            listenToMice (*c);
            if (c != header && ! expanded)
                c->setVisible (false);   // rows rebuilt while collapsed stay hidden
        }

        refreshBypassState();
        // Rows can be disabled only once they exist, so the lock that the header's refresh applied
        // to an empty container is applied again here.
        if (auto* lockable = dynamic_cast<ILockablePropertyGroup*> (target))
            setRowsEnabled (! lockable->isLocked());

        // The copies are what the rows now show: a commit holds each row against them.
        shownValues.clear();
        shownValues.swapWith (copies);

        building = false;
        return 0;
    }

    namespace
    {
        const juce::Identifier rowOwnerKey ("quill.rowOwner");
    }

    int PropertyContainer::getRowOwner (const juce::Component& rowComponent)
    {
        // The index is stored in the component itself and goes away with it. The result is -1 for
        // a component that no property made, such as the header or an action's own row.
        const auto* owner = rowComponent.getProperties().getVarPointer (rowOwnerKey);
        return owner != nullptr ? (int) *owner : -1;
    }

    void PropertyContainer::markRowsFrom (int firstChild, int index)
    {
        for (int k = firstChild; k < rows.getNumChildComponents(); ++k)
            if (auto* c = rows.getChildComponent (k); c != header && ! c->getProperties().contains (rowOwnerKey))
                c->getProperties().set (rowOwnerKey, index);
    }

    juce::Component* PropertyContainer::findRowOf (const Property& property, const juce::String& suffix) const
    {
        // Outside a build or a commit there is no property to tie the row to: the name decides.
        const auto name = property.getAltName() + suffix;
        // Row names are the property's alternative name plus a suffix, such as "Visible#Bool".
        // While rowOwner is 3, a row of that name made by property 5 is passed over.
        for (auto* c : rows.getChildren())
            if (c->getName() == name && (rowOwner == -1 || (c != header && getRowOwner (*c) == rowOwner)))
                return c;
        return nullptr;
    }

    juce::Component* PropertyContainer::findRowBeside (const juce::Component& beside, const juce::String& name) const
    {
        // Two properties may share a name, so a match also needs the same owner as the component
        // it belongs beside.
        const int owner = getRowOwner (beside);
        for (auto* c : rows.getChildren())
            if (c->getName() == name && c != header && getRowOwner (*c) == owner)
                return c;
        return nullptr;
    }

    void PropertyContainer::listenToMice (juce::Component& c)
    {
        // Removing first keeps one registration however often a component comes through here; the
        // header does so again with each rebuild. The true below includes nested children.
        c.removeMouseListener (this);
        c.addMouseListener (this, true);
    }

    void PropertyContainer::rebuildRows()
    {
        // build leaves the anchors untouched while it runs, so resized has to follow it. The page
        // is told last, when the new rows have their places and the height can be measured.
        deleteRowChildren (true);
        build (true);
        resized();
        if (page != nullptr)
        {
            page->layoutContainers();
            page->containerHeightChanged (this);
        }
    }

    void PropertyContainer::scheduleRebuild()
    {
        if (rebuildTimer != nullptr && rebuildTimer->isTimerRunning())
            return;   // the pending rebuild covers this request too
        // A later request does not push the rebuild back: requests at 0, 40 and 80 ms lead to one
        // rebuild, due at 100 ms.
        rebuildTimer = std::make_unique<RebuildTimer> (*this, target);
        rebuildTimer->startTimer (100);
    }

    bool PropertyContainer::isRebuildPending() const
    {
        return rebuildTimer != nullptr && rebuildTimer->isTimerRunning();
    }

    bool PropertyContainer::rowsHandleTheMouse() const
    {
        // Two checks are needed: a slider can report that it holds the mouse, and a dragging
        // pointer may be over a component at any depth inside the rows.
        for (auto* c : rows.getChildren())
            if (auto* s = dynamic_cast<DraggingSlider*> (c); s != nullptr && s->holdsMouse())
                return true;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumMouseSources(); ++i)
            if (auto* source = desktop.getMouseSource (i); source != nullptr && source->isDragging())
                if (auto* under = source->getComponentUnderMouse(); under != nullptr && rows.isParentOf (under))
                    return true;
        return false;
    }

    //==============================================================================
    int PropertyContainer::getHeightForWidth (int width)
    {
        if (! expanded)
            return collapsedHeight;

        // The start values are crossed, so without rows bottom stays below top and the extent is
        // 14. Rows from y 30 to y 90 give 60 + 13 = 73. The header is left out here and added with
        // its own height.
        int top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min();
        for (auto* c : rows.getChildren())
        {
            if (c == header)
                continue;
            top = juce::jmin (top, c->getY());
            bottom = juce::jmax (bottom, c->getBottom());
        }
        const int extent = bottom >= top ? bottom - top + 13 : 14;
        return (header != nullptr ? header->getHeightForWidth (width) : 0) + extent;
    }

    void PropertyContainer::setActive (bool shouldBeActive)
    {
        active = shouldBeActive;
        // Only activation is reported to the page; deactivation changes just the look.
        if (active && page != nullptr)
            page->containerActivated (this);
        if (header != nullptr)
            header->setActiveLook (active);
        repaint();
    }

    void PropertyContainer::mouseDown (const juce::MouseEvent&)
    {
        // Presses on the rows and their children arrive here too, through listenToMice, so a press
        // anywhere among them activates the container.
        setActive (true);
    }

    void PropertyContainer::setExpanded (bool shouldBeExpanded)
    {
        // This neither asks the target nor turns the triangle. The header's setExpanded does both
        // and then calls this, so toggleExpanded and expand go through the header whenever there
        // is one.
        expanded = shouldBeExpanded;
        for (auto* c : rows.getChildren())
            if (c != header)
                c->setVisible (expanded);
        if (page != nullptr)
            page->containerHeightChanged (this);
    }

    void PropertyContainer::toggleExpanded()
    {
        if (header != nullptr)
            header->toggleExpanded();
        else
            setExpanded (! expanded);
    }

    void PropertyContainer::expand()
    {
        if (header != nullptr)
            header->setExpanded (true);
        else
            setExpanded (true);
    }

    void PropertyContainer::setRowsEnabled (bool enabled)
    {
        for (auto* c : rows.getChildren())
            if (c != header)
                c->setEnabled (enabled);
    }

    void PropertyContainer::refreshBypassState()
    {
        if (header == nullptr)
            return;

        // A filter that cannot be bypassed keeps this 0 and shows no eye.
        int state = 0;
        if (auto* layer = dynamic_cast<PropertySetWrapper*> (target))
            state = layer->getResultFilter()->isLayerVisible (layer->getLayer()) ? 2 : 1;
        else if (auto* filter = dynamic_cast<GenericFilter*> (target))
        {
            if (filter->getKind() == GenericFilter::resultKind)
            {
                // A result shown as a whole has no single layer to report, so the eye is left as
                // it was.
                if (layerIndex == -1)
                    return;
                juce::OwnedArray<Property> copies;
                listProperties (copies);
                const int perLayer = target->mapPropertyIndex (copies.size());
                // Visibility is the third of the layer's four properties: with perLayer 12 and
                // layerIndex 2 it is copies[26]. An index past the end yields null, which is then
                // shown as a closed eye.
                auto* visible = copies[perLayer * layerIndex + 2];
                auto* value = visible != nullptr ? visible->asBoolProperty() : nullptr;
                state = value != nullptr && value->getValue() ? 2 : 1;
            }
            else if (filter->canBeBypassed())
                state = filter->getBypassMode() != 0 ? 1 : 2;
        }
        header->setBypassState (state);
    }

    void PropertyContainer::clickToggleRow (const juce::String& name, bool state)
    {
        if (auto* toggle = dynamic_cast<juce::ToggleButton*> (findRowComponent (name + "#Bool")))
        {
            // The state is set without a notification, so the direct call that follows is the only
            // one and the change is committed once.
            toggle->setToggleState (state, juce::dontSendNotification);
            buttonClicked (toggle);
        }
    }

    void PropertyContainer::scrollBy (int dy)
    {
        for (auto* c : rows.getChildren())
            if (c != header)
                c->setTopLeftPosition (c->getX(), c->getY() + dy);
    }

    void PropertyContainer::refreshHeader()
    {
        if (header == nullptr)
            return;
        // Measured before refresh can add, rebuild or drop the preset viewer. The difference then
        // shifts the rows, which lie below the header in the same parent.
        const int before = header->getHeightForWidth (0);
        if (header->refresh() && page != nullptr)
        {
            page->layoutContainers();
            page->containerHeightChanged (this);
            scrollBy (header->getHeightForWidth (0) - before);
        }
    }

    void PropertyContainer::headerResized()
    {
        if (header == nullptr)
            return;
        // Read first, because getHeightForWidth overwrites it. If the viewer grew from 20 to 104
        // pixels, the stored height is 41 and the new one 125, so the header grows by 84 and the
        // rows move down by 84.
        const int stored = header->getStoredHeight();
        const int d = header->getHeightForWidth (0) - stored;
        header->setSize (header->getWidth(), header->getHeight() + d);
        if (page != nullptr)
        {
            page->layoutContainers();
            page->containerHeightChanged (this);
        }
        scrollBy (d);
    }

    juce::Component* PropertyContainer::findRowComponent (const juce::String& name) const
    {
        for (auto* c : rows.getChildren())
            if (c->getName() == name)
                return c;
        return nullptr;
    }

    void PropertyContainer::showText (const juce::String& text)
    {
        addNote (text);
    }

    //==============================================================================
    int PropertyContainer::getAnchorWidth()
    {
        // The page's row width comes first, so that the rows of its containers line up; a page
        // that reports 0 leaves the choice to the header's width.
        if (page != nullptr && page->getRowWidth() > 0)
            return page->getRowWidth();
        if (header != nullptr)
            return header->getWidth();
        return getWidth() - 4;
    }

    void PropertyContainer::resized()
    {
        rows.setSize (getWidth(), getHeight());
        if (header != nullptr)
            header->setSize (getWidth(), header->getHeightForWidth (getWidth()));
        if (! building)
            for (auto* a : anchors)
                a->update();
    }

    RowAnchor* PropertyContainer::findAnchor (juce::Component* c)
    {
        for (auto* a : anchors)
            if (&a->getComponent() == c)
                return a;
        return nullptr;
    }

    //==============================================================================
    void PropertyContainer::propertyChanged (HasProperties*, const juce::String&, PropertyChangeContext* context)
    {
        // A change without a context counts as coming from elsewhere. Realtime changes are
        // skipped, so another container on the same set catches up when the drag ends, and a
        // container's own commits do not rebuild it by this path.
        if (context == nullptr
             || (! context->isRealtime() && context->getOriginatingContainer() != static_cast<IPropertyContainer*> (this)))
            scheduleRebuild();
    }

    //==============================================================================
    void PropertyContainer::commitChange()
    {
        commitChange (CommitOptions {});
    }

    void PropertyContainer::commitChange (const CommitOptions& options)
    {
        // Without a page there is no busy state to share, and the commit runs directly without
        // suspending the rendering.
        if (page == nullptr)
        {
            runCommit (options);
            return;
        }

        {
            IPropertyContainerPage::PageBusyScope busy (page);
            if (! busy.isOutermost())
            {
                // Another commit is stopping the render queue, which may run the message loop and
                // deliver this edit: keep it for when that commit is done rather than lose it.
                auto later = options;
                // The queued copy outlives this call, while the saver is only borrowed from the
                // slider that started the commit.
                later.dragSaver = nullptr;
                pendingCommits.push_back (later);
                return;
            }

            // Suspending the rendering or committing may move the focus. The pointer turns null if
            // the component is deleted, and the focus is not returned when a rebuild is pending,
            // since that would delete the row anyway.
            const juce::Component::SafePointer<juce::Component> focused (juce::Component::getCurrentlyFocusedComponent());
            RenderSuspendGuard guard (true, true);
            // The page counts as busy only while the rendering is being stopped; the commit itself
            // runs after the release, with the guard still held.
            busy.release();
            runCommit (options);
            if (focused != nullptr && ! isRebuildPending())
                focused->grabKeyboardFocus();
        }

        // This runs after the block above, so the busy scope and the guard are gone and a queued
        // commit can take them anew. Each entry is copied and removed before its commit, because
        // the nested call drains the same queue and must not meet it again. The oldest edit goes
        // first.
        while (! pendingCommits.empty())
        {
            const auto next = pendingCommits.front();
            pendingCommits.erase (pendingCommits.begin());
            commitChange (next);
        }
    }

    namespace
    {
        /** True when both lists show the same properties with equal values. */
        bool sameShownValues (const juce::OwnedArray<Property>& a, const juce::OwnedArray<Property>& b)
        {
            // A property that is unlisted, has no value or whose value is not shown does not
            // count, so a change in it alone causes no rebuild.
            auto shown = [] (const juce::OwnedArray<Property>& list)
            {
                juce::Array<Property*> out;
                for (auto* p : list)
                    if (p->isListed() && p->getValue() != nullptr && p->getValue()->isShown())
                        out.add (p);
                return out;
            };
            const auto sa = shown (a), sb = shown (b);
            if (sa.size() != sb.size())
                return false;
            juce::StringArray na, nb;
            for (auto* p : sa) na.add (p->getAltName());
            for (auto* p : sb) nb.add (p->getAltName());
            for (int i = 0; i < sa.size(); ++i)
            {
                auto* p = sa.getUnchecked (i);
                // Two properties may share a name: the n-th of a name is held against the n-th.
                int j = i;
                // With a = Size, Color, Size and b = Color, Size, Size, the first Size has no
                // earlier namesake and finds b[1], Color finds b[0], and the last Size already
                // matches at its own index. A name with too few occurrences in b leaves j at -1,
                // and the lists differ.
                if (nb[i] != na[i])
                {
                    int occurrence = 0;
                    for (int k = 0; k < i; ++k)
                        occurrence += na[k] == na[i] ? 1 : 0;
                    j = -1;
                    for (int k = 0; k < nb.size() && j < 0; ++k)
                        if (nb[k] == na[i] && occurrence-- == 0)
                            j = k;
                }
                if (j < 0)
                    return false;
                // A comparison that throws counts as a difference, which costs no more than a
                // rebuild.
                try
                {
                    if (p->getTypeId() != sb[j]->getTypeId() || ! p->getValue()->sameValue (sb[j]->getValue()))
                        return false;
                }
                catch (const std::exception&)
                {
                    return false;
                }
            }
            return true;
        }
    }

    void PropertyContainer::runCommit (const CommitOptions& options)
    {
        if (target == nullptr)
            return;
        // A decorator builder that does not apply changes ends the commit before any row is read.
        if (page != nullptr && page->getDecoratorBuilder() != nullptr && ! page->getDecoratorBuilder()->appliesChanges())
            return;

        juce::OwnedArray<Property> copies;
        if (listProperties (copies) != 0)
            return;

        std::unique_ptr<ProjectStateSaver> transaction;
        // The steps of a realtime drag are transient and open no transaction. The commit at the
        // drag's end opens one and takes over the saver begun at its start, so the whole drag
        // becomes a single undo step.
        if (! options.transient && page != nullptr && page->getTransactionFactory() != nullptr)
        {
            transaction = page->getTransactionFactory()->beginTransaction (TRANS ("Change Property"));
            if (transaction != nullptr && options.dragSaver != nullptr)
                transaction->copyFrom (*options.dragSaver);
        }

        const int perLayer = target->mapPropertyIndex (copies.size());
        juce::StringArray changedNames;
        for (int i = 0; i < copies.size(); ++i)
        {
            if (! inLayerWindow (i, perLayer))
                continue;
            auto* copy = copies.getUnchecked (i);
            // readRowsOf tells that the user touched the row; the counter tells whether this clone
            // was altered by it. Only names that pass both tests are sent to other listeners.
            const int before = copy->getChangeCounter();
            if (readRowsOf (i, *copy) && copy->getChangeCounter() != before)
                changedNames.add (copy->getAltName());
        }

        IPropertyChangeContextFactory* factory = changeContextFactory;
        PropertyChangeContextFactoryImpl fallback;
        auto context = (factory != nullptr ? factory : &fallback)->createContext (target);
        context->setRealtime (options.transient);
        context->setOriginatingContainer (this);
        context->setEditorCode (options.editorCode);
        context->setMayResizeCanvas (options.mayResizeCanvas);

        if (page != nullptr)
            page->setPreviewBusy (true);
        // Write back with the counterpart of the call that listProperties used, since the clones
        // are matched to the target's own listing.
        if (layerIndex != -1)
            target->updatePropertiesFrom (&copies, context.get());
        else
            target->updateChainedPropertiesFrom (&copies, context.get());
        target->propertiesApplied (context.get());
        if (page != nullptr)
        {
            page->setPreviewBusy (false);
            page->refreshPreviews ((target->getObjectTraits() & HasProperties::keepsPanePreviewTrait) == 0);
        }

        // Other containers that show this set hear of the change; this one ignores it by its source.
        if (auto* notifier = dynamic_cast<INotifyPropertyChanged*> (target))
            for (auto& name : changedNames)
                notifier->notifyPropertyChanged (target, name, context.get());

        // The target may have corrected a value or changed which properties it lists. Listing it
        // again after the update shows whether the rows still match what it holds.
        juce::OwnedArray<Property> fresh;
        listProperties (fresh);
        const bool rebuildNeeded = ! sameShownValues (copies, fresh) || context->hasChanges();

        if (transaction != nullptr && context->getDescription().isNotEmpty())
        {
            FilterInfo descriptor;
            target->getDescriptor (&descriptor);
            transaction->setDescription (descriptor.name.isNotEmpty()
                                             ? formatString2 (TRANS ("Change {0} of {1}"), context->getDescription(), descriptor.name)
                                             : formatString (TRANS ("Change {0}"), context->getDescription()));
        }

        // Emptied only now, so that wasDragEnded holds true throughout the commit that the end of
        // the drag started.
        dragEndedSliders.clear();
        // The context goes before the transaction, whose description was taken from it above.
        context = nullptr;
        transaction = nullptr;   // records the step

        if (rebuildNeeded || options.forceRebuild)
            scheduleRebuild();
    }

    bool PropertyContainer::readRowsOf (int index, Property& copy)
    {
        // Rows built for another listing (one that changed since, a rebuild pending) are not
        // this property's.
        auto* shown = shownValues[index];
        if (shown == nullptr || shown->getTypeId() != copy.getTypeId())
            return false;
        const auto altName = shown->getAltName();
        if (altName != copy.getAltName())
            return false;

        // Makes findRowOf accept only rows of this property while applyEditorValues looks them up.
        const juce::ScopedValueSetter<int> reading (rowOwner, index);

        // A row the user left alone is not read back: the property may have changed elsewhere
        // since the row was built (its rebuild pending), and the row's old value would undo that.
        // Reading the row into what it showed tells whether it changed, and keeps what it shows
        // now for the next commit.
        const int counter = shown->getChangeCounter();
        const bool exported = shown->isExported();
        // Say the row shows 5 and the property became 7 elsewhere. If the user left the row alone,
        // reading 5 into 5 moves nothing and the clone keeps 7. If the user typed 9, the counter
        // moves, the clone gets 9, and 9 is what the next commit compares with.
        shown->applyEditorValues (*this);
        if (shown->getChangeCounter() == counter && shown->isExported() == exported && shown->getAltName() == altName)
            return false;

        copy.applyEditorValues (*this);
        return true;
    }

    //==============================================================================
    void PropertyContainer::notifyModalDialog (bool opening, ModalDialogContext* context)
    {
        if (page == nullptr)
            return;
        if (opening)
            page->notifyModalDialogOpening (context);
        else
            page->notifyModalDialogClosed (context);
    }

    void PropertyContainer::buttonClicked (juce::Button* button)
    {
        const auto name = button->getName();
        if (name.endsWith ("#Color"))
        {
            ModalDialogContext context;
            // The page hears of the opening and the closing with the same context object, also
            // when no colour was chosen.
            notifyModalDialog (true, &context);
            // Dropping six characters turns "Fill#Color" into "Fill", the name of the text box
            // made for the same property.
            if (auto* box = dynamic_cast<ColorBoxTextEditor*> (findRowBeside (*button, name.dropLastCharacters (6))))
                if (box->chooseColour())
                    colourChosen (*box);
            notifyModalDialog (false, &context);
            return;
        }

        if (dynamic_cast<juce::ToggleButton*> (button) != nullptr || name.endsWith ("#Bool"))
            commitChange();
    }

    void PropertyContainer::colourChosen (ColorBoxTextEditor& box)
    {
        box.repaint();
        commitChange();
    }

    void PropertyContainer::sliderDragStarted (juce::Slider* slider)
    {
        if (auto* s = dynamic_cast<DraggingSlider*> (slider))
        {
            // The transaction begun here covers the state before the drag; sliderDragEnded passes
            // its saver to the final commit.
            s->dragging = true;
            s->beginDragTransaction();
        }
    }

    void PropertyContainer::sliderValueChanged (juce::Slider* slider)
    {
        auto* s = dynamic_cast<DraggingSlider*> (slider);
        // A slider that is not realtime commits once, when its drag ends. A realtime one commits
        // transiently at each step, and a change without a drag, such as a typed value, is
        // committed in full.
        if (s != nullptr && s->dragging && ! s->realtime)
            return;
        commitChange ({ .transient = s != nullptr && s->dragging });
    }

    void PropertyContainer::sliderDragEnded (juce::Slider* slider)
    {
        auto* s = dynamic_cast<DraggingSlider*> (slider);
        if (s == nullptr || ! s->dragging)
            return;
        // Cleared before the commit, so a value change that arrives during it is not taken for
        // part of the drag.
        s->dragging = false;
        dragEndedSliders[slider] = true;
        commitChange ({ .dragSaver = s->getDragSaver() });
    }

    bool PropertyContainer::wasDragEnded (juce::Slider* slider) const
    {
        return dragEndedSliders.find (slider) != dragEndedSliders.end();
    }

    void PropertyContainer::comboBoxChanged (juce::ComboBox*)                 { commitChange(); }
    void PropertyContainer::textEditorReturnKeyPressed (juce::TextEditor&)   { commitChange(); }
    void PropertyContainer::labelTextChanged (juce::Label*)                  { commitChange(); }
    void PropertyContainer::paletteChanged (PaletteEditor*)                  { commitChange(); }

    void PropertyContainer::paletteEditorResized (PaletteEditor* editor)
    {
        const int oldHeight = editor->getHeight();
        const int newHeight = editor->getPreferredHeight();
        editor->setSize (editor->getWidth(), newHeight);
        const int index = rows.getIndexOfChildComponent (editor);
        // Rows are children in the order they were made, so later ones lie further down. The child
        // right after the editor keeps its place; those beyond it move by the difference, for
        // example 24 pixels down when the editor grows from 60 to 84.
        for (int i = index + 2; i < rows.getNumChildComponents(); ++i)
            if (auto* c = rows.getChildComponent (i); c != header)
                c->setTopLeftPosition (c->getX(), c->getY() + newHeight - oldHeight);
        // The parent of the rows is fitted to its lowest child, the header included, before the
        // page lays out its containers.
        int bottom = 0;
        for (auto* c : rows.getChildren())
            bottom = juce::jmax (bottom, c->getBottom());
        if (bottom != rows.getHeight())
            rows.setSize (rows.getWidth(), bottom);
        if (page != nullptr)
            page->layoutContainers();
        rows.repaint();
    }

    void PropertyContainer::graphicSelectionChanged (GraphicSelectorBasedPropertyEditor*)
    {
        commitChange();
    }

    void PropertyContainer::brushSelectorChanged (BrushSelectorPropertyEditor* editor, bool activeStateOnly)
    {
        if (! activeStateOnly)
        {
            commitChange();
            return;
        }

        ProjectStateSaver saver ("Change brush active state");
        if (target == nullptr)
            return;
        // Only the active state has changed, so no row is read back and no clones are applied. The
        // target is told directly which property changed, and a property it does not know ends the
        // call.
        auto* property = target->getPropertyByName (editor->getName());
        const int index = property != nullptr ? target->indexOfProperty (property) : -1;
        if (index < 0)
            return;
        PropertyChangeContextFactoryImpl fallback;
        auto context = (changeContextFactory != nullptr ? changeContextFactory : &fallback)->createContext (target);
        target->propertyChanged (index, context.get());
        target->propertiesApplied (context.get());
        context->refreshPreview();
    }

    void PropertyContainer::getBrushPreview (BrushSelectorPropertyEditor* editor, const juce::String& candidate,
                                             std::unique_ptr<XImage>& image)
    {
        image.reset();
        auto* filter = dynamic_cast<GenericFilter*> (target);
        if (filter == nullptr)
            return;

        juce::OwnedArray<Property> copies;
        if (target->cloneChainedProperties (&copies) != 0)
            return;
        // The editor's own property, though another may share its name.
        int index = getRowOwner (*editor);
        // An owner of -1 yields null, and an index from an older listing may yield another name;
        // in both cases the property is looked up by name.
        if (copies[index] == nullptr || copies[index]->getAltName() != editor->getName())
            index = Property::findPropertyIndexByName (copies, editor->getName(), Property::byAltName);
        auto* copy = copies[index];
        auto* value = copy != nullptr ? copy->asStringProperty() : nullptr;
        if (value == nullptr)
            return;

        // The candidate is tried on the live filter: nothing may render it meanwhile, and the old
        // value comes back on every way out, exceptions included.
        RenderSuspendGuard suspension (false, true);
        const auto oldValue = value->getValue();
        struct Restore
        {
            ~Restore()
            {
                // An exception that left a destructor would end the program, so a failed restore
                // is only logged.
                try
                {
                    value->setValue (oldValue);
                    PropertyChangeContext2 context;
                    filter->updateChainedPropertiesFrom (&copies, &context);
                    filter->invalidate();
                }
                catch (const std::exception& e)
                {
                    writeToLog ("PropertyContainer::getBrushPreview: " + juce::String (e.what()));
                }
            }
            FilterProperty<juce::String>* value;
            juce::String oldValue;
            juce::OwnedArray<Property>& copies;
            GenericFilter* filter;
        } restore { value, oldValue, copies, filter };

        try
        {
            value->setValue (candidate);
            PropertyChangeContext2 context;
            filter->updateChainedPropertiesFrom (&copies, &context);
            filter->invalidate();
            // Rendered before the picture is requested, so that the picture can show the candidate
            // instead of the former brush.
            if (auto* pin = filter->getOutputPin (0))
                renderPinSynchronously (pin, nullptr);
            target->getPropertyImage (editor->getName(), image);
        }
        catch (const std::exception& e)
        {
            // After a failure the caller gets no picture, even if one had already been stored. The
            // old value still returns when restore goes out of scope.
            image.reset();
            writeToLog ("PropertyContainer::getBrushPreview: " + juce::String (e.what()));
        }
    }

    void PropertyContainer::performAction (const juce::String& actionName, IFilterActionHandler* handler, int flags)
    {
        if (target == nullptr || handler == nullptr)
            return;

        PropertyChangeContextFactoryImpl fallback;
        auto context = (changeContextFactory != nullptr ? changeContextFactory : &fallback)->createContext (target);

        std::unique_ptr<ProjectStateSaver> transaction;
        // The flag of value 4 marks an action that gets no transaction here.
        if ((flags & 4) == 0 && page != nullptr && page->getTransactionFactory() != nullptr)
            transaction = page->getTransactionFactory()->beginTransaction ("Action Property");

        struct Observer : IFilterActionObserver
        {
            void actionPerformed (GenericFilter*) override {}
            void outputPinChanged (GenericFilter*, OutputPin*) override {}
            PropertyChangeContext* getChangeContext() override  { return context; }
            PropertyChangeContext* context;
        } observer;
        // The observer lends the handler this very context, so the changes the action records in
        // it can be tested afterwards with hasChanges.
        observer.context = context.get();

        // The action may cause this container to drop or change its target; the local reference
        // keeps the object alive until the call is over.
        const juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> keep (owner);
        // A handler that returns false leaves the preview and the rows alone. On success the rows
        // are rebuilt at once, without the timer's delay.
        if (handler->performAction (actionName, 1, &observer))
        {
            if (context->hasChanges())
                context->refreshPreview();
            rebuildRows();
        }
    }

    void PropertyContainer::logMissingOwner (const juce::String& what)
    {
        // Shared by all containers, so each kind of editor is reported once per run however many
        // rows lack it.
        static juce::StringArray logged;
        if (! logged.contains (what))
        {
            logged.add (what);
            writeToLog ("PropertyContainer: no " + what + " editor is installed; its rows show their labels only.");
        }
    }
}
