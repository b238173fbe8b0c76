/*
 * Shows one category's styles as a row of thumbnail panels and feeds the models behind them to two
 * worker threads. fill() collects and sorts the styles, lays out the panels and starts the
 * thumbnails; a new picture or a change in the style tree leads back to refreshThumbnails().
 * panels and models run in parallel, the same index meaning the same style, so both must change
 * together and with the threads stopped. A stack of busy states makes fill() and setSourceImage()
 * return at once when called from inside a longer operation.
 */
#include "ui/stylebrowser/StyleFolderContentComponent.h"
#include "ui/stylebrowser/PopupViewer.h"
#include "core/AppFlags.h"
#include "core/AppProperties.h"
#include "graph/RenderManager.h"
#include "styledb/StyleDB.h"

namespace quill
{
    bool StyleFolderContentComponent::isAutoApplyEnabled()
    {
        return AppSettings::getBool (autoApplyKey, false);
    }

    void StyleFolderContentComponent::setAutoApplyEnabled (bool enabled)
    {
        AppSettings::set (autoApplyKey, enabled);
    }

    StyleFolderContentComponent::StyleFolderContentComponent (CategoryTreeItem* node, StyleFolderContentListener* l,
                                                              CategoryTreeItem* favourites, bool isFavourites,
                                                              StyleFolderContentOwner* o)
        : folderNode (node), listener (l), favouritesNode (favourites), favouritesFolder (isFavourites), owner (o)
    {
        // The bottom entry stays for good: each StatePush removes just what it added, so isBusy()
        // reads idle again once the outermost one ends.
        stateStack.add (idle);
        const auto caption = node != nullptr ? node->getCaption() : juce::String();
        renderThread = std::make_unique<ThumbnailRenderThread> (caption);
        staticThread = std::make_unique<StaticThumbnailRenderThread> (caption);

        rightScroller = std::make_unique<ContentScroller> (this, ContentScroller::right, false);
        addAndMakeVisible (*rightScroller);
        container.setName ({});
        addAndMakeVisible (container);
        leftScroller = std::make_unique<ContentScroller> (this, ContentScroller::left, false);
        addAndMakeVisible (*leftScroller);

        if (folderNode != nullptr)
            folderNode->addListener (this);

        setWantsKeyboardFocus (true);
    }

    // Listeners go first, then the threads, then the models, so no tree change arrives during the
    // teardown and no worker runs when the models are released.
    StyleFolderContentComponent::~StyleFolderContentComponent()
    {
        if (folderNode != nullptr)
            folderNode->removeListener (this);

        for (auto* n : watchedNodes)
            n->removeListener (this);

        stopThreadsQuietly();
        clearPanels();
    }

    //==============================================================================
    void StyleFolderContentComponent::clearPanels()
    {
        for (auto* m : models)
            m->removeListener (this);

        // The panels go before the models they show; the models' queued renders go too.
        for (auto* m : models)
            RenderManager::getInstance()->cancelRequestsFor (m);

        panels.clear();
        models.clear();
    }

    // One registration per node, matching the single removeListener() in the destructor.
    // watchedNodes holds a reference, so the node still exists for that call.
    void StyleFolderContentComponent::watch (CategoryTreeItem* node)
    {
        if (node == nullptr || watchedNodes.contains (node))
            return;

        node->addListener (this);
        watchedNodes.add (node);
    }

    // Adds model and panel at the end of their lists, which keeps the indices equal. The caller
    // stops the threads before and calls resized() after, since a new panel has no bounds yet.
    void StyleFolderContentComponent::appendStyle (CategoryTreeItem* node, bool inFavourites)
    {
        int flags = inFavourites ? SimpleGUIThumbnailModel::inFavourites : 0;

        if (favouritesFolder)
            flags |= SimpleGUIThumbnailModel::favouritesFolderModel;

        SimpleGUIThumbnailModel::Ptr model (new SimpleGUIThumbnailModel (node, favouritesNode.get(), flags));
        models.add (model);
        auto* panel = panels.add (DynamicStyleThumbnailPanel::createPanel (model.get(), this).release());
        container.addAndMakeVisible (panel);
        panel->addMouseListener (this, true);
        model->addListener (this);
    }

    void StyleFolderContentComponent::fill (const XImage* image, bool force)
    {
        if ((! panels.isEmpty() && ! force) || isBusy())
            return;

        // Held to the end of the method. The refresh below pushes its own states on top (idle,
        // filling, startingThreads) and leaves filling as the last entry again.
        const StatePush busy (*this, filling);

        // Both threads stop before the models go, so neither works on a model that no panel shows.
        stopThreadsQuietly();
        clearPanels();

        juce::StringArray exclusions;

        if (! favouritesFolder)
            exclusions.addArray ({ "favorites", "legacy styles", "history" });

        juce::OwnedArray<CategoryTreeEntry> entries;

        if (folderNode != nullptr)
            folderNode->collectTree (entries, 0, true, false, &exclusions);

        juce::Array<CategoryTreeItem*> sorted;

        for (auto* entry : entries)
        {
            auto* node = entry->node;

            if (node == folderNode.get())
                continue;

            // A node without an item is a sub-category: no panel, but it is watched so that styles
            // added to it later arrive in childAdded().
            if (node->getItem() == nullptr)
            {
                watch (node);
                continue;
            }

            const int factor = node->getSpeedAndQualityFactor();

            if (factor < 0)
                continue;

            // After the last entry of an equal or higher factor: equal factors keep their order.
            int lo = 0, hi = sorted.size();

            // Binary search in a descending list. With factors 5, 3, 3, 1 and a new 3: mid 2 holds
            // 3, so lo becomes 3; mid 3 holds 1, so hi becomes 3; the node goes in at 3.
            while (lo < hi)
            {
                const int mid = (lo + hi) / 2;

                if (sorted.getUnchecked (mid)->getSpeedAndQualityFactor() >= factor)
                    lo = mid + 1;
                else
                    hi = mid;
            }

            sorted.insert (lo, node);
        }

        for (auto* node : sorted)
        {
            const bool inFavourites = favouritesNode != nullptr && ! favouritesFolder
                                   && node->getItem() != nullptr && favouritesNode->hasChildForItem (node->getItem());
            appendStyle (node, inFavourites);
        }

        // Must come before the refresh: isPanelVisible() reads the bounds set here, and panels
        // still at zero size would count as hidden and get no render.
        resized();
        updateScrollers();

        // The strip's own copy: childAdded() and childRemoved() render on it after the caller's
        // image may be gone.
        sourceImage = XImage::copy (image, nullptr);
        refreshThumbnails (sourceImage.get(), true);
    }

    void StyleFolderContentComponent::setSourceImage (const XImage* image)
    {
        if (isBusy())
            return;

        sourceImage = XImage::copy (image, nullptr);
        refreshThumbnails (sourceImage.get(), true);
    }

    // Works in container coordinates. A partly visible panel counts: in a container 400 wide, x =
    // 399 is visible and x = 400 is not.
    bool StyleFolderContentComponent::isPanelVisible (const DynamicStyleThumbnailPanel& panel) const
    {
        return panel.getX() < container.getWidth() && panel.getRight() > 0;
    }

    // The image picks the thread. Without one, the static thread gets the whole list and
    // visibleOnly has no effect. isBusy() is not tested, because fill() calls this while busy
    // itself.
    void StyleFolderContentComponent::refreshThumbnails (const XImage* image, bool visibleOnly)
    {
        stopThreads();

        if (isStartupInProgress() || isShuttingDown())
            return;

        const StatePush busy (*this, startingThreads);

        if (image != nullptr)
        {
            renderThread->setSourceImage (image);
            juce::ReferenceCountedArray<SimpleGUIThumbnailModel> pending;

            for (int i = 0; i < panels.size(); ++i)
                if (! visibleOnly || isPanelVisible (*panels.getUnchecked (i)))
                    pending.add (models[i]);

            renderThread->setPendingModels (pending);
            renderThread->startThread();
        }
        else
        {
            staticThread->setModels (models);
            staticThread->startThread();
        }
    }

    void StyleFolderContentComponent::stopThreads()
    {
        const StatePush busy (*this, stoppingThreads);
        stopThreadsQuietly();
    }

    void StyleFolderContentComponent::stopThreadsQuietly()
    {
        stopFolderThread (*renderThread);
        stopFolderThread (*staticThread);
    }

    // The reset follows the stop, so no worker is in the middle of a model when its render state
    // is cleared.
    void StyleFolderContentComponent::stopThreadsAndResetModels()
    {
        stopThreadsQuietly();

        for (auto* m : models)
            m->resetRender();
    }

    // The threads stop first, or the render thread could queue new requests behind the removal.
    // The match is by type, so thumbnail requests of other strips go as well.
    void StyleFolderContentComponent::cancelThumbnailRenders()
    {
        stopThreads();
        const StatePush busy (*this, cancellingRenders);
        RenderManager::getInstance()->removeRequestsMatching ([] (IRenderCallbacks* callbacks)
        {
            return dynamic_cast<SimpleGUIThumbnailModel*> (callbacks) != nullptr;
        }, false);
    }

    void StyleFolderContentComponent::deselectAll()
    {
        for (auto* m : models)
            if (m->isSelected())
                m->setSelected (false);
    }

    //==============================================================================
    void StyleFolderContentComponent::resized()
    {
        container.setBounds (21, 0, getWidth() - 42, getHeight());
        const int h = getHeight();
        // One scroll step moves the row by the strip's height, not by a panel. With height 165 and
        // scrollIndex 2 the first panel starts at 5 - 330 = -325.
        int x = 5 - scrollIndex * h;

        for (auto* panel : panels)
        {
            panel->setBounds (x, 5, panelWidth, panelHeight);
            x += panelPitch;
        }

        // x is now one pitch past the last panel. Five panels, width 600, scrollIndex 0: x = 630,
        // so more follows on the right, and lastScrollIndex = 5 - 600 / 122 = 1. With three panels
        // it is -1, which simply rules out scrolling right.
        moreToTheRight = x > getWidth();
        lastScrollIndex = panels.size() - getWidth() / 122;
        leftScroller->setBounds (5, 5, 21, h - 10);
        rightScroller->setBounds (getWidth() - 23, 5, 21, h - 10);
    }

    // updateScrollers() repeats these conditions for the buttons' visibility, so the two must
    // change together.
    bool StyleFolderContentComponent::canScroll (ContentScroller* scroller)
    {
        if (scroller == nullptr)
            return false;

        if (scroller->getDirection() == ContentScroller::right)
            return moreToTheRight && scrollIndex < lastScrollIndex;

        if (scroller->getDirection() == ContentScroller::left)
            return scrollIndex > 0;

        return false;
    }

    void StyleFolderContentComponent::scrollBy (int steps)
    {
        scrollIndex += steps;
        resized();
        repaint();

        // The refresh runs from the message queue, after the current event. The strip may be
        // deleted by then, hence the SafePointer.
        juce::Component::SafePointer<StyleFolderContentComponent> safe (this);
        juce::MessageManager::callAsync ([safe]
        {
            if (safe != nullptr && ! isShuttingDown() && safe->owner != nullptr)
                safe->owner->refreshCurrentFolder();
        });
    }

    void StyleFolderContentComponent::updateScrollers()
    {
        const bool left = scrollIndex >= 1;
        const bool right = moreToTheRight && scrollIndex < lastScrollIndex;

        if (left != leftScroller->isVisible())
            leftScroller->setVisible (left);

        if (right != rightScroller->isVisible())
            rightScroller->setVisible (right);
    }

    void StyleFolderContentComponent::scrollToShow (DynamicStyleThumbnailPanel* panel)
    {
        if (panel == nullptr)
            return;

        const int h = juce::jmax (1, getHeight());

        // Turns pixels into steps of one height. Right edge 755, width 600, height 165: 155 / 165
        // rounds to 1. An overhang of 30 would round to 0 and is raised to 1.
        if (panel->getRight() > getWidth())
            scrollBy (juce::jmax (1, juce::roundToInt ((float) (panel->getRight() - getWidth()) / (float) h)));
        else if (panel->getX() < 0)
            scrollBy (-1);
    }

    void StyleFolderContentComponent::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
    {
        const float d = wheel.deltaY;

        if (d == 0.0f)
            return;

        // At least one step per event: a delta of 0.2 gives 0 and becomes 1, while 1.0 gives 3.
        const int steps = juce::jmax (1, (int) (std::abs (d) * 3.0f));
        (d > 0 ? leftScroller : rightScroller)->scrollSteps (steps);
    }

    void StyleFolderContentComponent::mouseExit (const juce::MouseEvent& e)
    {
        // Exits from the panels arrive here too, through the listener set in appendStyle(). The
        // screen position tells whether the pointer has left the whole strip.
        if (! getScreenBounds().contains (e.getScreenPosition()))
        {
            leftScroller->setVisible (false);
            rightScroller->setVisible (false);
            PopupViewer::hidePopup();
        }
    }

    bool StyleFolderContentComponent::keyPressed (const juce::KeyPress& key)
    {
        if (key.getKeyCode() == juce::KeyPress::leftKey || key.getKeyCode() == juce::KeyPress::rightKey)
        {
            if (key.getKeyCode() == juce::KeyPress::leftKey)
                selectPrevious();
            else
                selectNext();

            grabKeyboardFocus();
            return true;
        }

        if (key.getKeyCode() == juce::KeyPress::returnKey)
        {
            applySelected();
            return true;
        }

        return false;
    }

    int StyleFolderContentComponent::indexOfSelected() const
    {
        for (int i = 0; i < models.size(); ++i)
            if (models.getUnchecked (i)->isSelected())
                return i;

        return -1;
    }

    // Does not wrap: with four panels and the last selected, 3 + 1 is not below 4 and nothing
    // happens. Without a selection there is no starting point, so nothing happens either.
    void StyleFolderContentComponent::moveSelection (int delta)
    {
        const int current = indexOfSelected();

        if (current < 0 || ! juce::isPositiveAndBelow (current + delta, panels.size()))
            return;

        auto* panel = panels[current + delta];
        scrollToShow (panel);

        if (isAutoApplyEnabled())
            panel->getThumbnail().click();
        else
            panel->getThumbnail().select();
    }

    void StyleFolderContentComponent::selectPrevious()  { moveSelection (-1); }
    void StyleFolderContentComponent::selectNext()      { moveSelection (1); }

    // Clicks whatever the auto-apply setting says, so Return works when the arrow keys merely
    // select.
    void StyleFolderContentComponent::applySelected()
    {
        const int current = indexOfSelected();

        if (current < 0)
            return;

        scrollToShow (panels[current]);
        panels[current]->getThumbnail().click();
    }

    //==============================================================================
    void StyleFolderContentComponent::thumbnailClicked (DynamicStyleThumbnail* thumbnail, bool& handled)
    {
        auto* clicked = thumbnail->getModel();

        // Keeps the selection single; indexOfSelected() returns the first selected index and would
        // hide a second one.
        for (auto* m : models)
            if (m != clicked && m->isSelected())
                m->setSelected (false);

        if (listener != nullptr)
            listener->folderSelectionChanged (this, clicked);

        juce::ignoreUnused (handled);
    }

    void StyleFolderContentComponent::thumbnailActivated (DynamicStyleThumbnail* thumbnail)
    {
        // This scope holds the factory until applyStyle() returns; a model without one applies
        // nothing.
        if (listener != nullptr)
            if (auto factory = thumbnail->getModel()->getStyleFactory())
                listener->applyStyle (factory.get());

        if (isShowing())
            grabKeyboardFocus();
    }

    // Hears of additions to the folder and to the watched sub-categories. A style goes to the end
    // of the row whatever its factor; the sorting is done in fill() alone.
    void StyleFolderContentComponent::childAdded (CategoryTreeItem* parent, CategoryTreeItem* child)
    {
        if (child == nullptr)
            return;

        const auto name = child->getCaption();

        if (name.contains ("legacy styles") || name.contains ("history"))
            return;

        if (child->getItem() == nullptr)
        {
            watch (child);
            return;
        }

        stopThreads();
        const bool inFavourites = favouritesNode != nullptr && ! favouritesFolder
                               && parent != nullptr && parent->getCaption().equalsIgnoreCase ("Favorites");
        appendStyle (child, inFavourites);
        resized();
        refreshThumbnails (sourceImage.get(), true);
    }

    void StyleFolderContentComponent::childRemoved (CategoryTreeItem*, CategoryTreeItem* child)
    {
        stopThreads();

        int index = -1;

        for (int i = 0; i < models.size(); ++i)
            if (models.getUnchecked (i)->getNode() == child)
                index = i;

        if (index < 0)
            return;

        // This reference keeps the model alive until the method ends, so the panel goes before the
        // model it shows. Both lists lose the same index and stay aligned.
        SimpleGUIThumbnailModel::Ptr model (models[index]);
        RenderManager::getInstance()->cancelRequestsFor (model.get());
        model->removeListener (this);
        panels.remove (index);
        models.remove (index);
        resized();

        if (sourceImage != nullptr)
            refreshThumbnails (sourceImage.get(), true);
    }

    void StyleFolderContentComponent::favouriteRemoved (SimpleGUIThumbnailModel* model)
    {
        if (listener != nullptr)
            listener->folderFavouriteRemoved (this, model);
    }
}
