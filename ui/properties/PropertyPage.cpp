/*
 * Shows the properties of one or more objects as a vertical stack of containers in a scrolling
 * view, with an optional button bar below. A selection enters through setTarget() for one set or
 * buildContainers() for several; both delete the old containers, create new ones and lay them out.
 * Containers report height changes and activation back to the page, which moves the others,
 * records their look in PropertyPageState under the target's id and informs the listeners. A later
 * buildContainers() reads those records to bring back the look. The bar's buttons act on the
 * active container, or on the first one if none is active.
 */
#include "ui/properties/PropertyPage.h"
#include "model/FilterInfo.h"
#include "model/IHasPropertyGroups.h"
#include "model/filter/GenericFilter.h"
#include "model/PreviewRendering.h"
#include "shell/widgets/EtchedFrame.h"
#include "shell/widgets/ImageButtons.h"
#include "foundation/InterfaceImages.h"
#include "graph/editing/ICanAcceptPresets.h"
#include "styledb/StyleDB.h"
#include "ui/properties/PropertiesHeader.h"
#include "ui/properties/PropertyPageBottomBar.h"
#include "ui/properties/PropertyWrappers.h"
#include "ui/viewports/Viewport2D.h"

namespace quill
{
    namespace
    {
        // Stored untranslated; each use passes it through TRANS, which looks up the language
        // mapping in force at that moment.
        const juce::String hiddenMessage ("Properties of hidden objects cannot be changed.");

        // Gives the null id for a missing container as well as for one without a target. Callers
        // treat that id as nothing to remember, so message containers leave no record.
        juce::Uuid idOf (const PropertyContainer* c)
        {
            return c != nullptr && c->getTarget() != nullptr ? c->getTarget()->getGlobalId() : juce::Uuid::null();
        }
    }

    //==============================================================================
    PropertyPageState::PropertyPageState() : transactionFactory (new DefaultStateSaver()) {}

    // Stores the look of a container under its target's id, so it outlives the container itself.
    // The flags in which select the halves of an existing record to overwrite; a first record
    // takes both halves, whatever which says.
    void PropertyPageState::record (PropertyContainer& container, int which)
    {
        const auto id = idOf (&container);
        if (id.isNull())
            return;
        // High byte is active, low byte is expanded: active and expanded gives 0x0101, active but
        // collapsed gives 0x0100, expanded only gives 0x0001.
        const auto word = (juce::uint16) (((container.isActive() ? 1 : 0) << 8) | (container.isExpanded() ? 1 : 0));
        auto it = views.find (id);
        if (it == views.end())
        {
            views[id] = word;
            return;
        }
        // Replaces the low byte and keeps the stored high byte. With 0x0100 stored and a word of
        // 0x0001, the result is 0x0101: the active half survives although the container is
        // inactive now.
        if ((which & expandedFlag) != 0)
            it->second = (juce::uint16) ((it->second & 0xFF00) | (word & 0x00FF));
        if ((which & activeFlag) != 0)
            it->second = (juce::uint16) ((it->second & 0x00FF) | (word & 0xFF00));
    }

    //==============================================================================
    /** Remembers which container was active and which before it were collapsed, and gives the new
        containers those looks again. */
    class PropertyPage::ViewStateScope
    {
    public:
        explicit ViewStateScope (PropertyPage& p) : page (p)
        {
            // Stops at the first active container, so the ones after it are not remembered. With A
            // collapsed, B active and C collapsed, the scope holds A as collapsed and B as the
            // active id.
            for (auto* c : page.containers)
            {
                if (c->isActive())
                {
                    activeId = idOf (c);
                    break;
                }
                expandedBefore[idOf (c)] = c->isExpanded();
            }
        }

        // Looks at the containers present when the scope ends. In the example of A collapsed and B
        // active, a new container for A is collapsed again and one for B becomes active.
        ~ViewStateScope()
        {
            // Without an active container that had a target, nothing is restored, not even the
            // collapsed states gathered before.
            if (activeId.isNull())
                return;
            for (auto* c : page.containers)
            {
                const auto id = idOf (c);
                if (id == activeId)
                {
                    c->setActive (true);
                    break;
                }
                // Only collapses, never expands: a container that was open before, or is unknown,
                // stays as it was built.
                if (auto it = expandedBefore.find (id); it != expandedBefore.end() && ! it->second && c->isExpanded())
                    c->toggleExpanded();
            }
        }

    private:
        PropertyPage& page;
        juce::Uuid activeId { juce::Uuid::null() };
        std::map<juce::Uuid, bool> expandedBefore;
    };

    //==============================================================================
    //==============================================================================
    PropertyPage::PropertyPage (juce::Component*, bool bar, IPropertyDecoratorBuilder* decorator)
        : decoratorBuilder (decorator), showBottomBar (bar),
          changeContextFactory (std::make_unique<PropertyChangeContextFactoryImpl>()),
          state (std::make_unique<PropertyPageState>())
    {
        containersParent.setName ("containersParent");
        addAndMakeVisible (viewport);
        // The false tells the viewport not to delete containersParent, which is a member of the
        // page.
        viewport.setViewedComponent (&containersParent, false);
        viewport.setOpaque (false);
        containersParent.setOpaque (false);
        viewport.setScrollBarsShown (true, false);
        if (showBottomBar)
        {
            bottomBar = std::make_unique<PropertyPageBottomBar> (*this);
            addAndMakeVisible (*bottomBar);
            setBottomBarButtons (false, false, false, false, false);   // nothing shown yet
        }
        // With true as the second argument, mouse events of nested child components reach the page
        // too, not just those on its own surface.
        addMouseListener (this, true);
    }

    PropertyPage::~PropertyPage()
    {
        // Goes first: from here on projectPreviews() returns null, so nothing that happens while
        // the containers are deleted can reach the project's preview through it.
        installation = nullptr;
        deleteContainers();
        containersParent.deleteAllChildren();
        // Detaches the member from the viewport before either of them is destroyed.
        viewport.setViewedComponent (nullptr, false);
    }

    void PropertyPage::installAsPropertiesPage()
    {
        installation = std::make_unique<PropertiesPageSlot::Scoped> (static_cast<IPropertiesPage*> (this));
    }

    // Null unless installAsPropertiesPage() has been called, so a page used elsewhere leaves the
    // project's preview alone. Callers have to check the result.
    IPreviewRendering* PropertyPage::projectPreviews() const
    {
        return installation != nullptr ? PreviewRendering::get() : nullptr;
    }

    void PropertyPage::addListener (PropertyPageListener* listener)
    {
        listeners.addIfNotAlreadyThere (listener);
    }

    // Containers receive a plain pointer to the factory in createContainer(), while the page keeps
    // ownership. The factory therefore has to be in place before the containers are created.
    void PropertyPage::setChangeContextFactory (std::unique_ptr<IPropertyChangeContextFactory> factory)
    {
        changeContextFactory = std::move (factory);
    }

    //==============================================================================
    void PropertyPage::deleteContainers()
    {
        // The array holds plain pointers and containersParent does not own its children, so each
        // container is detached and deleted by hand.
        for (auto* c : containers)
        {
            containersParent.removeChildComponent (c);
            delete c;
        }
        containers.clear();
        // Catches containers that are children but not in the array, such as the blank one
        // releaseTarget() leaves behind.
        containersParent.deleteAllChildren();
        lastContainer = nullptr;
    }

    // The new container is a visible child but not yet in containers; the caller adds it, since
    // the layout and the searches only see that array.
    PropertyContainer* PropertyPage::createContainer()
    {
        auto* c = new PropertyContainer (this);
        c->setChangeContextFactory (changeContextFactory.get());
        containersParent.addAndMakeVisible (c);
        lastContainer = c;
        return c;
    }

    void PropertyPage::nameContainer (PropertyContainer& c, int number)
    {
        c.setName (juce::String::formatted ("PropertyContainer %d", number));
    }

    // True only if the set says it takes presets and also lists at least one property. A null set
    // fails the cast and gives false.
    bool PropertyPage::acceptsPresets (HasProperties* set) const
    {
        auto* presets = dynamic_cast<ICanAcceptPresets*> (set);
        if (presets == nullptr || ! presets->canAcceptPresets())
            return false;
        // Owns the listed properties and deletes them on return; they are needed only to see
        // whether there are some.
        juce::OwnedArray<Property> listed;
        set->getPropertiesLocked (&listed, true);
        return ! listed.isEmpty();
    }

    // The id alone is not enough: a set can still carry the id of a preset that StyleDB no longer
    // finds, and then there is nothing to update.
    bool PropertyPage::hasExistingAppliedPreset (HasProperties* set) const
    {
        const auto id = set->getAppliedPresetOrStyleId();
        return ! id.isNull() && StyleDB::getInstance()->findPreset (id) != nullptr;
    }

    void PropertyPage::setBottomBarButtons (bool save, bool update, bool apply, bool remove, bool reset)
    {
        if (bottomBar == nullptr)
            return;
        bottomBar->getSaveButton().setEnabled (save);
        bottomBar->getUpdateButton().setEnabled (update);
        bottomBar->getApplyButton().setEnabled (apply);
        bottomBar->getRemoveButton().setEnabled (remove);
        bottomBar->getResetButton().setEnabled (reset);
    }

    // Only a GenericFilter is shown; for other sets the context is created and dropped again. A
    // null set or a missing factory makes this a no-op.
    void PropertyPage::showSetInViewport (HasProperties* set, int index)
    {
        if (set == nullptr || changeContextFactory == nullptr)
            return;
        auto context = changeContextFactory->createContext (set);
        if (auto* filter = dynamic_cast<GenericFilter*> (set))
            context->showFilterInViewport (filter);
        juce::ignoreUnused (index);
    }

    //==============================================================================
    int PropertyPage::setTarget (HasProperties* set, int layerIndex, int tag)
    {
        // A hidden object shows the message, also when its properties come in groups (their
        // wrappers answer as visible sets).
        if (set == nullptr || ! set->isVisible())
        {
            showMessage (TRANS (hiddenMessage));
            return 0;
        }

        // An object with groups is split into one wrapper per group and handed to
        // buildContainers(), which comes back here with the first wrapper. An object whose group
        // list is empty continues below as a plain set.
        if (auto* groups = dynamic_cast<IHasPropertyGroups*> (set))
        {
            juce::Array<PropertyGroup*> list;
            groups->getPropertyGroups (list);
            if (! list.isEmpty())
            {
                juce::Array<HasProperties*> targets;
                juce::Array<int> tags;
                // A new wrapper starts with a reference count of zero. This array holds a
                // reference to each until buildContainers() has returned.
                juce::ReferenceCountedArray<PropertyGroupWrapper> made;   // the containers keep them afterwards
                for (auto* g : list)
                {
                    auto* w = new PropertyGroupWrapper (set, g->id, g->name, g->groupId);
                    made.add (w);
                    targets.add (w);
                    tags.add (g->id);
                }
                buildContainers (targets, nullptr, &tags);
                layoutContainers();
                return 0;
            }
        }

        if (set == nullptr || ! set->isVisible())
        {
            showMessage (TRANS (hiddenMessage));
            return 0;
        }

        setBottomBarButtons (acceptsPresets (set), acceptsPresets (set) && hasExistingAppliedPreset (set),
                             acceptsPresets (set), true, true);

        int result = 0;
        {
            // Has to be created before deleteContainers(), because it reads the old containers.
            // Its destructor runs at the closing brace, when the new container is built and laid
            // out. When buildContainers() is the caller the old containers are already gone, so
            // the scope finds nothing and restores nothing.
            ViewStateScope scope (*this);
            deleteContainers();
            auto* c = createContainer();
            c->setTag (tag);
            containers.add (c);
            nameContainer (*c, containers.size());
            target = set;
            c->setTarget (set, layerIndex);
            c->setBounds (0, 0, getWidth() - 18, c->getHeightForWidth (getWidth()));
            result = c->build (false);
            // Zero means the build succeeded; only then is the set shown in the viewport. Another
            // code is passed on to the caller.
            if (result == 0)
            {
                layoutContainers();
                showSetInViewport (set, layerIndex);
            }
            layoutContainers();
        }
        return result;
    }

    // Builds one container per set, or one per group for sets with groups. expandFlags and tags
    // run parallel to targets and may be null or shorter. Returns 1 if the first container ends up
    // without a target, otherwise 0. An empty list leaves a blank page.
    int PropertyPage::buildContainers (const juce::Array<HasProperties*>& targets, const juce::Array<juce::uint8>* expandFlags,
                                       const juce::Array<int>* tags)
    {
        if (targets.isEmpty())
        {
            showMessage ({});
            return 0;
        }

        deleteContainers();
        // While this is set, containerHeightChanged() and containerActivated() do not record the
        // container they are called for. Otherwise the activating and collapsing done here could
        // overwrite the remembered looks before they are read. Both exits below have to clear it.
        state->recordingSuspended = true;
        if (bottomBar != nullptr)
        {
            bottomBar->getResetButton().setEnabled (true);
            bottomBar->getRemoveButton().setEnabled (true);
        }

        struct Entry { HasProperties* set; int tag; juce::uint8 expand; };
        // Groups with their flag set go behind everything else. For an object with groups a, b
        // (flagged) and c, followed by a plain set s, main is a, c, s and trailing is b, so the
        // containers stand in the order a, c, s, b.
        juce::Array<Entry> main, trailing;
        juce::ReferenceCountedArray<PropertyGroupWrapper> made;   // the containers keep them afterwards

        for (int i = 0; i < targets.size(); ++i)
        {
            auto* t = targets.getUnchecked (i);
            const juce::uint8 flag = expandFlags != nullptr && i < expandFlags->size() ? (*expandFlags)[i] : 0;
            juce::Array<PropertyGroup*> groups;
            // The cast gives null for a null target, so isVisible() is not called on it. A hidden
            // object keeps its groups unread and is added as itself, which lets the visibility
            // check further on put up the message.
            if (auto* g = dynamic_cast<IHasPropertyGroups*> (t); g != nullptr && t->isVisible())
                g->getPropertyGroups (groups);

            if (groups.isEmpty())
            {
                main.add ({ t, tags != nullptr && i < tags->size() ? (*tags)[i] : 0, flag });
                continue;
            }
            for (auto* group : groups)
            {
                auto* w = new PropertyGroupWrapper (t, group->id, group->name, group->groupId);
                made.add (w);
                // Flagged groups do not take the flag of their object: they get 1 as soon as flags
                // were passed at all, and so are not collapsed by the flags.
                if (group->flag)
                    trailing.add ({ w, group->id, (juce::uint8) (expandFlags != nullptr ? 1 : 0) });
                else
                    main.add ({ w, group->id, flag });
            }
        }

        // The first container is made from main, so if there are only flagged groups the first of
        // them moves over. The overall order stays the same.
        if (main.isEmpty() && ! trailing.isEmpty())
            main.add (trailing.removeAndReturn (0));

        // Has to come before addContainer(), because setTarget() deletes all containers and starts
        // with a single one.
        setTarget (main.isEmpty() ? nullptr : main[0].set, -1, main.isEmpty() ? 0 : main[0].tag);
        for (int i = 1; i < main.size(); ++i)
            addContainer (main[i].set, main[i].tag);
        for (auto& e : trailing)
            addContainer (e.set, e.tag);

        // A hidden or null set makes setTarget() or addContainer() replace the containers with the
        // message, whose container has no target. There is no look to restore then.
        if (! containers.isEmpty() && containers[0]->getTarget() == nullptr)
        {
            state->recordingSuspended = false;
            return 1;
        }

        // Joined in the order in which the containers were added, so flags[k] belongs to
        // containers[k].
        juce::Array<juce::uint8> flags;
        for (auto& e : main)     flags.add (e.expand);
        for (auto& e : trailing) flags.add (e.expand);
        const bool haveFlags = expandFlags != nullptr;

        for (int k = 0; k < containers.size(); ++k)
        {
            auto* c = containers.getUnchecked (k);
            // Without flags this is false for each container; with flags, a missing entry counts
            // as zero.
            const bool flagSaysCollapse = haveFlags && (k >= flags.size() || flags[k] == 0);
            auto it = state->views.find (idOf (c));
            // A remembered look decides the active state, and it can collapse the container but
            // not open it. Without one, the first container becomes active and the others collapse
            // unless their flag is set. For three new sets with flags 1, 0, 1, the first is
            // active, the second collapses and the third is left as built.
            if (it != state->views.end())
            {
                c->setActive ((it->second >> 8) != 0);
                if ((it->second & 0xFF) == 0 || flagSaysCollapse)
                    if (c->isExpanded())
                        c->toggleExpanded();
            }
            else if (k == 0)
            {
                c->setActive (true);
                if (flagSaysCollapse && c->isExpanded())
                    c->toggleExpanded();
            }
            else if ((! haveFlags || flagSaysCollapse) && c->isExpanded())
                c->toggleExpanded();
        }

        state->recordingSuspended = false;
        layoutContainers();
        return 0;
    }

    // Appends a container below the existing ones. A null or hidden set instead replaces the whole
    // stack with the message. A failed build returns its code before the layout is done.
    int PropertyPage::addContainer (HasProperties* set, int tag)
    {
        if (set == nullptr || ! set->isVisible())
        {
            showMessage (TRANS (hiddenMessage));
            return 0;
        }
        auto* c = createContainer();
        c->setTag (tag);
        containers.add (c);
        nameContainer (*c, containers.size());
        // Follows the set added last, so after several calls it is not necessarily the set of the
        // active container; getActiveTarget() answers that.
        target = set;
        c->setTarget (set);
        c->setSize (getWidth() - 18, c->getHeight());
        if (const int code = c->build (false); code != 0)
            return code;
        layoutContainers();
        return 0;
    }

    // Replaces all containers with a single one that has no target. Empty text gives a blank page.
    // The container still goes into the array, so layout on resize includes it.
    void PropertyPage::showMessage (const juce::String& text)
    {
        deleteContainers();
        auto* c = createContainer();
        c->setTarget (nullptr);
        containers.add (c);
        nameContainer (*c, containers.size());
        c->setSize (getWidth() - 18, c->getHeight());
        if (text.isNotEmpty())
            c->showText (text);
        c->setSize (getWidth() - 18, c->getHeightForWidth (getWidth()));
        viewport.setScrollBarsShown (false, false);
        setBottomBarButtons (false, false, false, false, false);
        target = nullptr;
    }

    // Acts only when the object is the current target; others are ignored.
    void PropertyPage::releaseTarget (HasProperties* object)
    {
        if (object == nullptr || object != target)
            return;
        // Clearing only forgets the pointers; deleteAllChildren() below deletes the containers
        // themselves.
        containers.clear();
        target = nullptr;
        containersParent.deleteAllChildren();
        // Stays out of containers, so getActiveContainer() returns null until the next target is
        // set. The next deleteContainers() removes it as a leftover child.
        auto* c = createContainer();
        c->setName (juce::String::formatted ("PropertyContainer %d", 0));
        c->clearTarget();
    }

    void PropertyPage::rebuildContainers (const juce::Array<PropertyHolderEntry>& holders)
    {
        juce::Array<HasProperties*> targets;
        juce::Array<juce::uint8> flags;
        bool anyFlag = false;
        for (auto& h : holders)
        {
            targets.add (h.holder);
            flags.add (h.flag ? 1 : 0);
            anyFlag = anyFlag || h.flag;
        }
        // Passing flags that are all zero would collapse every container, the first included. With
        // null instead, a first container without a remembered look stays open.
        buildContainers (targets, anyFlag ? &flags : nullptr, nullptr);
    }

    // An empty selection leaves the page as it is. A single object takes the setTarget() path,
    // which carries the look over from the old containers, while several rely on the recorded
    // looks.
    void PropertyPage::selectionChanged (juce::Component*, const juce::Array<HasProperties*>& objects)
    {
        if (objects.isEmpty())
            return;
        if (objects.size() == 1)
            setTarget (objects[0], -1, 0);
        else
            buildContainers (objects, nullptr, nullptr);
    }

    void PropertyPage::objectSelected (juce::Component*, HasProperties* object)
    {
        setTarget (object, -1, 0);
    }

    void PropertyPage::filterRemoving (GraphEditor*, GenericFilter* filter)
    {
        // The container keeps its place in the stack but is rebuilt without a target, so it no
        // longer points to the filter. The cast to HasProperties matters because a base class
        // pointer can differ in address from the filter pointer.
        for (auto* c : containers)
            if (c->getTarget() != nullptr && c->getTarget() == static_cast<HasProperties*> (filter))
            {
                c->setTarget (nullptr);
                c->build (false);
            }
        if (target == static_cast<HasProperties*> (filter))
            target = nullptr;
    }

    //==============================================================================
    PropertyContainer* PropertyPage::getActiveContainer() const
    {
        for (auto* c : containers)
            if (c->isActive())
                return c;
        // Falls back to the first container when none is active, so the result is null only if
        // there are no containers.
        return containers.getFirst();
    }

    HasProperties* PropertyPage::getActiveTarget() const
    {
        auto* c = getActiveContainer();
        return c != nullptr ? c->getTarget() : nullptr;
    }

    // An unknown set yields the first container, not null. Callers that need an exact match have
    // to compare the target themselves.
    PropertyContainer* PropertyPage::getContainerForTarget (HasProperties* set) const
    {
        for (auto* c : containers)
            if (c->getTarget() == set)
                return c;
        return containers.getFirst();
    }

    // The null id matches the first container without a target, since idOf() gives that id for it.
    int PropertyPage::indexOfContainerWithId (const juce::Uuid& id) const
    {
        for (int i = 0; i < containers.size(); ++i)
            if (idOf (containers[i]) == id)
                return i;
        return -1;
    }

    void PropertyPage::activateContainer (int index, bool collapseOthers)
    {
        if (! juce::isPositiveAndBelow (index, containers.size()))
            return;
        containers[index]->setActive (true);
        if (collapseOthers)
            for (int i = 0; i < containers.size(); ++i)
                if (i != index && containers[i]->isExpanded())
                    containers[i]->toggleExpanded();
        containers[index]->expand();
    }

    // States whose id matches no container are skipped, so a list saved for another selection does
    // no more than apply where the ids agree.
    void PropertyPage::restoreContainerStates (const juce::Array<PropertyContainerState>& states)
    {
        for (auto& st : states)
            if (const int i = indexOfContainerWithId (st.targetId); i >= 0)
            {
                auto* c = containers[i];
                if (c->isExpanded() != st.expanded)
                    c->toggleExpanded();
                c->setActive (st.selected);
            }
    }

    void PropertyPage::collectContainerStates (juce::Array<PropertyContainerState>& states) const
    {
        for (auto* c : containers)
            if (c->getTarget() != nullptr)
                states.add ({ idOf (c), c->isExpanded(), c->isActive() });
    }

    // Adds one entry per container, null for those without a target, so positions match the
    // container indices.
    void PropertyPage::collectTargets (juce::Array<HasProperties*>& targets) const
    {
        for (auto* c : containers)
            targets.add (c->getTarget());
    }

    // Containers whose descriptor name is in the list, ignoring case, are collapsed and the rest
    // expanded. A null list expands all, and so does a container without a target.
    void PropertyPage::expandAllExcept (const juce::StringArray* names)
    {
        for (auto* c : containers)
        {
            bool collapse = false;
            if (names != nullptr && c->getTarget() != nullptr)
            {
                FilterInfo info;
                c->getTarget()->getDescriptor (&info);
                collapse = names->contains (info.name, true);
            }
            // True when the wanted state differs from the present one: an expanded container to be
            // collapsed compares true with false and toggles, while one already collapsed compares
            // true with true and stays.
            if (collapse != ! c->isExpanded())
                c->toggleExpanded();
        }
    }

    bool PropertyPage::setContainerExpanded (HasProperties* set, bool shouldBeExpanded)
    {
        for (auto* c : containers)
            if (c->getTarget() == set)
            {
                if (c->isExpanded() != shouldBeExpanded)
                    c->toggleExpanded();
                return true;
            }
        return false;
    }

    void PropertyPage::refreshBypassState (HasProperties* set)
    {
        if (auto* c = getContainerForTarget (set))
            c->refreshBypassState();
    }

    int PropertyPage::getTotalContainerHeight() const
    {
        int total = 0;
        for (auto* c : containers)
            total += c->getHeightForWidth (0);
        return total;
    }

    void PropertyPage::updateScrollBars (int total)
    {
        // Shows the vertical bar slightly before the content overflows: with a viewport 400 high,
        // a total of 396 shows it and 395 does not.
        viewport.setScrollBarsShown (viewport.getHeight() - 5 < total, false);
    }

    void PropertyPage::layoutContainers()
    {
        int y = 0;
        for (auto* c : containers)
        {
            const int h = c->getHeightForWidth (getWidth());
            c->setBounds (0, y, getWidth() - 18, h);
            y += h;
        }
        containersParent.setSize (juce::jmax (0, getWidth() - 18), y);
        updateScrollBars (y);
    }

    // Restacks from the given container down and returns the new total height. With heights 40,
    // 100 and 30, if the second grows to 150, it stays at 40, the third moves to 190 and the
    // result is 220.
    int PropertyPage::relayoutFrom (PropertyContainer* container)
    {
        int start = container != nullptr ? containers.indexOf (container) : 0;
        if (start < 0)
            start = 0;
        // A null or unknown container starts at index 0. On an empty array the juce index operator
        // returns null instead of failing, and the total is 0.
        int y = containers[start] != nullptr ? containers[start]->getY() : 0;
        for (int i = start; i < containers.size(); ++i)
        {
            auto* c = containers.getUnchecked (i);
            const int h = c->getHeightForWidth (0);
            c->setBounds (0, y, getWidth() - 18, h);
            y += h;
        }
        return y;
    }

    void PropertyPage::containerHeightChanged (PropertyContainer* container)
    {
        const int total = relayoutFrom (container);
        // Read before containersParent is resized, as that can move the view, and put back
        // afterwards so the user keeps the same scroll position.
        const int scroll = viewport.getViewPositionY();
        containersParent.setSize (juce::jmax (0, getWidth() - 18), total);
        viewport.setViewPosition (0, scroll);
        updateScrollBars (total);
        repaint();
        if (! state->recordingSuspended && container != nullptr)
            state->record (*container, PropertyPageState::expandedFlag);
        state->lastLayoutHeight = total;
        for (auto* l : listeners)
            l->containerHeightChanged (this, container);
    }

    // Keeps at most one container active by switching off the others, then informs the listeners
    // and updates the bar for the new target. The container must not be null, unlike in
    // containerHeightChanged().
    void PropertyPage::containerActivated (PropertyContainer* container)
    {
        for (auto* c : containers)
            if (c != container && c->isActive())
            {
                c->setActive (false);
                // Writes only the active half, so the remembered expanded state of the container
                // losing the focus is kept.
                state->record (*c, PropertyPageState::activeFlag);
            }
        for (auto* l : listeners)
            l->containerActivated (this, container);

        auto* set = container->getTarget();
        if (set == nullptr)
            return;
        if (bottomBar != nullptr)
        {
            auto& remove = bottomBar->getRemoveButton();
            if (set->canRemoveFromLayer())
            {
                remove.setEnabled (true);
                FilterInfo info;
                set->getDescriptor (&info);
                remove.setTooltip ("Delete the " + info.name + " filter from the current layer");
            }
            else
                remove.setTooltip ({});
        }
        if (! state->recordingSuspended)
            state->record (*container, PropertyPageState::activeFlag);
        if (projectPreviews() != nullptr)
            showSetInViewport (set, 0);
    }

    void PropertyPage::notifyContainerClicked (PropertyContainer* container)
    {
        if (container != nullptr && ! container->isActive())
            container->setActive (true);
    }

    void PropertyPage::notifyModalDialogOpening (ModalDialogContext* context)
    {
        for (auto* l : listeners)
            l->modalDialogOpening (this, context);
    }

    void PropertyPage::notifyModalDialogClosed (ModalDialogContext* context)
    {
        for (auto* l : listeners)
            l->modalDialogClosed (this, context);
    }

    //==============================================================================
    void PropertyPage::dropActiveFilter()
    {
        auto* set = getActiveTarget();
        if (set == nullptr)
            return;
        // Holds the object alive until all listeners have returned, since one of them may release
        // the last other reference while set is still being passed on.
        const juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> keep (set->getObject());
        // Declared before the loop, so it exists for as long as the listeners make their changes.
        ProjectStateSaver saver ("Drop active filter");
        for (auto* l : listeners)
            l->dropFilterRequested (this, set);
    }

    void PropertyPage::resetProperties()
    {
        auto* c = getActiveContainer();
        if (c == nullptr)
            return;
        c->resetProperties();
        refreshPreviews (true);
    }

    void PropertyPage::setPresetButtonsVisible (bool visible)
    {
        if (bottomBar != nullptr)
            bottomBar->setPresetButtonsVisible (visible);
    }

    void PropertyPage::enableBottomBarButtons()
    {
        setBottomBarButtons (true, true, true, true, true);
    }

    void PropertyPage::refreshPreviews (bool restartPane)
    {
        if (auto* previews = projectPreviews())
        {
            previews->renderPreview();
            if (restartPane && previewViewport != nullptr)
                previews->refreshPropertyPanePreview();
        }
    }

    void PropertyPage::setPreviewBusy (bool busy)
    {
        if (previewViewport != nullptr)
            previewViewport->setBusy (busy);
    }

    //==============================================================================
    void PropertyPage::paint (juce::Graphics& g)
    {
        g.fillAll (juce::Colour (0xFFFFFFF0).withAlpha (0.3f));
        g.setColour (juce::Colours::white.withAlpha (0.5f));
        g.fillRect (0, 0, 1, getHeight() - 2);
    }

    void PropertyPage::resized()
    {
        const bool bar = bottomBar != nullptr && bottomBar->isVisible();
        // The viewport starts 2 pixels down and gives up the bar's height only while the bar is
        // visible.
        viewport.setBounds (0, 2, getWidth(), getHeight() - 2 - (bar ? PropertyPageBottomBar::barHeight : 0));
        viewport.setScrollBarsShown (true, false);
        if (bar)
            bottomBar->setBounds (0, getHeight() - PropertyPageBottomBar::barHeight, getWidth(), PropertyPageBottomBar::barHeight);
        for (auto* c : containers)
            c->setSize (getWidth() - 18, c->getHeight());
        layoutContainers();
    }

    bool PropertyPage::keyPressed (const juce::KeyPress& key)
    {
        // The first listener that returns true consumes the key and the rest are not asked. False
        // lets JUCE offer the key to the parent component.
        for (auto* l : listeners)
            if (l->keyPressed (this, key))
                return true;
        return false;
    }

    bool PropertyPage::keyStateChanged (bool isKeyDown)
    {
        for (auto* l : listeners)
            if (l->keyStateChanged (this, isKeyDown))
                return true;
        return false;
    }

    //==============================================================================
    namespace
    {
        std::unique_ptr<juce::DrawableButton> makeBarButton (const juce::String& stem, const juce::String& text,
                                                             juce::Button::Listener* listener)
        {
            // The three images come from one stem: "save" loads save.png, save_hover.png and
            // save_on.png. The translated text is passed twice.
            return createImageButton3 (loadInterfaceImage (stem + ".png"), loadInterfaceImage (stem + "_hover.png"),
                                       loadInterfaceImage (stem + "_on.png"), listener, TRANS (text), TRANS (text), false,
                                       juce::DrawableButton::ImageFitted, 1.0f);
        }
    }

    PropertyPageBottomBar::PropertyPageBottomBar (PropertyPage& p) : page (p)
    {
        save   = makeBarButton ("save", "Save the current settings as a new preset", this);
        update = makeBarButton ("refresh", "Update the applied preset", this);
        apply  = makeBarButton ("apply_preset", "Apply a preset to the current style", this);
        remove = makeBarButton ("trash", "Remove the active filter from the current layer", this);
        reset  = makeBarButton ("reset_properties", "Reset properties", this);
        for (auto* b : { save.get(), update.get(), apply.get(), remove.get(), reset.get() })
            addAndMakeVisible (b);
    }

    PropertyPageBottomBar::~PropertyPageBottomBar() = default;

    // Hides or shows the remove button along with the three preset buttons; only reset is left
    // untouched.
    void PropertyPageBottomBar::setPresetButtonsVisible (bool visible)
    {
        for (auto* b : { save.get(), update.get(), apply.get(), remove.get() })
            b->setVisible (visible);
        resized();
    }

    void PropertyPageBottomBar::paint (juce::Graphics& g)
    {
        drawEtchedFrame (g, 0, 0, getWidth() - 1, getHeight());
    }

    void PropertyPageBottomBar::resized()
    {
        juce::Button* fromRight[] = { remove.get(), apply.get(), update.get(), save.get() };
        // Places 32 pixel buttons every 35 pixels from the right edge. At a width of 300, remove
        // is at 263, apply at 228, update at 193 and save at 158, which leaves 5 pixels at the
        // right, matching reset at the left.
        for (int i = 0; i < 4; ++i)
            fromRight[i]->setBounds (getWidth() - 37 - 35 * i, 4, 32, 32);
        reset->setBounds (5, 4, 32, 32);
    }

    // Remove and reset go through the page, which also involves listeners or previews. The preset
    // buttons call the active container directly and do nothing if there is none.
    void PropertyPageBottomBar::buttonClicked (juce::Button* b)
    {
        if (b == remove.get())
        {
            page.dropActiveFilter();
            return;
        }
        if (b == reset.get())
        {
            page.resetProperties();
            return;
        }
        auto* c = page.getActiveContainer();
        if (c == nullptr)
            return;
        if (b == save.get())
            c->saveAsNewPreset();
        else if (b == update.get())
            c->updateAppliedPreset();
        else if (b == apply.get())
            c->showPresetMenu (apply.get());
    }
}
