/*
 * Lets the user switch between a category tree and a flat list of styles, with an information
 * panel that slides in above a row of image buttons. Clicks arrive in buttonClicked, which changes
 * the view, the drawing mode or the panel. The views report back through the StyleBrowserCallbacks
 * methods, which compare the sender with the two views and pass the change to the other one. The
 * buttons' toggle states are shared state: buildAndRestoreSettings drives the views by switching
 * them, and showCurrentView reads them after closeViews has hidden both views. Both slide timers
 * share currentHeight and slideTick, so only one may run at a time.
 */
#include "ui/stylebrowser/StyleBrowserFrame.h"
#include "ui/thumbnails/StyleThumbnailLoaderThread.h"
#include "ui/thumbnails/ThumbnailBrowserWheelThread.h"
#include "ui/thumbnails/ThumbnailRequestQueue.h"
#include "shell/widgets/EtchedFrame.h"
#include "shell/widgets/ImageButtons.h"
#include "shell/widgets/KeyListenerTree.h"
#include "foundation/InterfaceImages.h"
#include "core/AppProperties.h"
#include "core/Log.h"

namespace quill
{
    namespace
    {
        // Not an owner. The destructor clears it only when it still points to the frame being
        // destroyed, so destroying an older frame leaves a newer one reachable through
        // getInstance.
        StyleBrowserFrame* lastFrame = nullptr;

        // The stem gives three image names: "trash" loads trash.png, trash_hover.png and
        // trash_on.png. A radioGroup of 0 means no group. Name and tooltip are plain literals here
        // and are translated when the constructor builds the buttons.
        struct ButtonSpec { const char* name; const char* tooltip; const char* stem; int radioGroup; bool toggles; };

        // In the order of StyleBrowserFrame::ButtonIndex.
        const ButtonSpec buttonSpecs[] = {
            { "Delete Category", "Delete Category", "trash", 0, false },
            { "Add New Category", "Add New Category", "add", 0, false },
            { "Send to favorites", "Send to favorites", "favourites", 0, false },
            { "Caption Only", "Compact Style Browser", "compact_browser", 1, true },
            { "Thumbnail Browser", "Thumbnail Style Browser", "thumb_browse", 1, true },
            { "Hierarchical View", "Hierarchical View", "hierarchical_browser", 2, true },
            { "List View", "List View", "list_browser", 2, true },
            { "Style info Toggle", "Style info Toggle", "info", 0, true },
        };
    }

    /** The slide in or out of the information panel. */
    class StyleBrowserFrame::SlideTimer : public juce::Timer
    {
    public:
        SlideTimer (StyleBrowserFrame& f, bool in) : frame (f), slidingIn (in) {}
        // The tick does not say which timer it came from; slideTick finds the direction by asking
        // which of the two is running.
        void timerCallback() override       { frame.slideTick(); }

        StyleBrowserFrame& frame;
        const bool slidingIn;
        // Set by toggleInfoPanel just before a slide out; the slide in starts from height 0 and
        // does not use it.
        juce::Rectangle<int> startBounds;
    };

    /** One view's cells as the style database sees them (to free the thumbnails nobody sees). */
    class StyleBrowserFrame::CellView : public IStyleBrowserFrame::View
    {
    public:
        struct CellEntry : Entry
        {
            explicit CellEntry (StyleThumbnailComponent* c) : cell (c) {}
            bool isVisible() const override                 { return cell->isVisible(); }
            int getState() const override
            {
                // On screen means that the cell and all its parents are visible and that its
                // bounds meet its parent's area. In a parent 300 pixels high, a cell starting at y
                // = 320 gives 0, although isVisible() still says true.
                auto* grid = cell->getParentComponent();
                const bool seen = cell->isShowing() && grid != nullptr && grid->getLocalBounds().intersects (cell->getBounds());
                return seen ? onScreen : 0;
            }
            CategoryTreeItem* getNode() const override      { return cell->getNode(); }
            void freeCachedImages() override                { cell->releaseImages(); }

            // Not an owner: the entry must not be used after the view has deleted the cell.
            StyleThumbnailComponent* cell;
        };

        // The first function appends the view's cells to an array, the second tells whether the
        // view draws thumbnails at the moment. With these two the same class serves both the tree
        // and the list.
        explicit CellView (std::function<void (juce::Array<StyleThumbnailComponent*>&)> c, std::function<bool()> shows)
            : collect (std::move (c)), showsImages (std::move (shows)) {}

        // Takes a new snapshot of the cells. The old entries are destroyed, so an Entry pointer
        // from an earlier snapshot is dangling afterwards.
        void refresh() const
        {
            juce::Array<StyleThumbnailComponent*> cells;
            collect (cells);
            entries.clear();
            for (auto* cell : cells)
                entries.push_back (std::make_unique<CellEntry> (cell));
        }

        // Asked afresh on each call, not stored with the snapshot, so a view that has been hidden
        // or switched to captions since then answers 0.
        int getFlags() const override                       { return showsImages() ? showsThumbnails : 0; }
        int getNumEntries() const override                  { return (int) entries.size(); }
        // The entry stays owned by this view and lives until the next refresh. An index outside
        // the snapshot gives null.
        Entry* getEntry (int index) const override
        {
            return juce::isPositiveAndBelow (index, (int) entries.size()) ? entries[(size_t) index].get() : nullptr;
        }

    private:
        std::function<void (juce::Array<StyleThumbnailComponent*>&)> collect;
        std::function<bool()> showsImages;
        // Mutable because refresh is const, which lets the const getView of the frame renew the
        // snapshot.
        mutable std::vector<std::unique_ptr<CellEntry>> entries;
    };

    //==============================================================================
    StyleBrowserFrame::StyleBrowserFrame (int maxDepth)
    {
        // The tree starts visible and the list hidden. The frame registers itself as a listener of
        // both, which is what makes the mirroring between them work.
        hierarchicalBrowser = std::make_unique<StyleBrowser> (maxDepth);
        addAndMakeVisible (*hierarchicalBrowser);
        hierarchicalBrowser->addStyleBrowserCallbacks (this);

        flatBrowser = std::make_unique<NoneHierachicalStyleBrowser>();
        addChildComponent (*flatBrowser);
        flatBrowser->addStyleBrowserCallbacks (this);

        infoPanel = std::make_unique<StyleInfoWidget>();
        addChildComponent (*infoPanel);

        for (int i = 0; i < numButtons; ++i)
        {
            // The loop index is both the place in buttonSpecs and the ButtonIndex value, so the
            // table and the enum must be changed together.
            const auto& spec = buttonSpecs[i];
            const juce::String stem (spec.stem);
            buttons[i] = createImageButton3 (loadInterfaceImage (stem + ".png"), loadInterfaceImage (stem + "_hover.png"),
                                             loadInterfaceImage (stem + "_on.png"), this, TRANS (spec.name), TRANS (spec.tooltip),
                                             spec.toggles, juce::DrawableButton::ImageRaw, 0.7f);
            // JUCE applies a radio group among the children of one parent, so the buttons of a
            // pair must both stay direct children of this frame.
            if (spec.radioGroup != 0)
                buttons[i]->setRadioGroupId (spec.radioGroup);
            addAndMakeVisible (*buttons[i]);
        }
        layoutToolbar();

        // The loader is started only when an instance exists and is not running yet, so building a
        // second frame does not start it again.
        if (auto* loader = StyleThumbnailLoaderThread::getInstance(); loader != nullptr && ! loader->isThreadRunning())
            loader->startThread (juce::Thread::Priority::normal);

        slideInTimer = std::make_unique<SlideTimer> (*this, true);
        slideOutTimer = std::make_unique<SlideTimer> (*this, false);

        // The lambdas keep plain pointers to the views. These stay valid because the views are
        // created once and released only in the destructor.
        auto* tree = hierarchicalBrowser.get();
        auto* list = flatBrowser.get();
        // The tree may have no column at all, so column 0 is tested before it is asked for its
        // drawing mode; without columns the view counts as showing no thumbnails.
        treeCells = std::make_unique<CellView> ([tree] (auto& cells) { tree->collectAllCells (cells); },
                                                [tree] { return tree->isVisible() && tree->getColumn (0) != nullptr
                                                                && tree->getColumn (0)->getCellsShowImage(); });
        listCells = std::make_unique<CellView> ([list] (auto& cells) { list->collectGridCells (cells); },
                                                [list] { return list->isVisible() && list->getGrid().getCellsShowImage(); });

        // Done after the views, the panel and the buttons have been added, so that they are
        // already children of the frame when the key listener is attached.
        addKeyListenerRecursively (this, this);
        lastFrame = this;
    }

    StyleBrowserFrame::~StyleBrowserFrame()
    {
        if (lastFrame == this)
            lastFrame = nullptr;
        // The timers go first: a tick lays out the panel and both views, so none may arrive once
        // those are gone.
        slideInTimer.reset();
        slideOutTimer.reset();
        infoPanel.reset();
        flatBrowser.reset();
        hierarchicalBrowser.reset();
    }

    StyleBrowserFrame* StyleBrowserFrame::getInstance()     { return lastFrame; }

    void StyleBrowserFrame::addStyleBrowserCallbacks (StyleBrowserCallbacks* listener)
    {
        // The listener hears both views. It can tell them apart by the source argument of each
        // call.
        hierarchicalBrowser->addStyleBrowserCallbacks (listener);
        flatBrowser->addStyleBrowserCallbacks (listener);
    }

    void StyleBrowserFrame::buildAndRestoreSettings()
    {
        auto* db = StyleDB::getInstance();
        // The merge at start-up comes first; the pane asks again on the next showing.
        if (db == nullptr || (db->isMergeRequired() && ! db->hasMergeLog()))
            return;

        // The tree is filled before any button is switched, so the view and the drawing mode are
        // applied to existing content. Switching a button with a synchronous notification runs
        // buttonClicked at once, which calls showListView, showHierarchicalView or setDrawMode. A
        // button that is already on sends nothing, so a repeated call only rebuilds the tree. A
        // stored value other than "tree" or "flat", or 1 or 0, switches no button.
        hierarchicalBrowser->rebuild();
        const int drawMode = AppSettings::getInt (drawModeKey, 1);
        const auto view = AppSettings::getString (viewKey, "tree");
        if (view == "flat")
            buttons[listIndex]->setToggleState (true, juce::sendNotificationSync);
        if (view == "tree")
            buttons[hierarchicalIndex]->setToggleState (true, juce::sendNotificationSync);
        if (drawMode == 1)
            buttons[thumbnailIndex]->setToggleState (true, juce::sendNotificationSync);
        if (drawMode == 0)
            buttons[compactIndex]->setToggleState (true, juce::sendNotificationSync);
    }

    int StyleBrowserFrame::installIntoCategory (const juce::String& categoryPath)
    {
        if (! hierarchicalBrowser->isVisible())
        {
            // The button is set silently and the view switched by a direct call; with a
            // notification buttonClicked would switch the view a second time.
            buttons[hierarchicalIndex]->setToggleState (true, juce::dontSendNotification);
            showHierarchicalView();
        }
        return hierarchicalBrowser->installIntoCategoryPath (categoryPath);
    }

    //==============================================================================
    void StyleBrowserFrame::showHierarchicalView()
    {
        // Does not touch the buttons, so a caller other than buttonClicked must set the toggle
        // state itself. The panel is emptied because its item was chosen in the view that is now
        // hidden.
        hierarchicalBrowser->setVisible (true);
        flatBrowser->setVisible (false);
        AppSettings::set (viewKey, "tree");
        infoPanel->showItem (nullptr);
    }

    void StyleBrowserFrame::showListView()
    {
        hierarchicalBrowser->setVisible (false);
        flatBrowser->setVisible (true);
        // The list is built on its first showing and kept after that. A user who stays in the tree
        // never starts the build from here.
        if (! flatBrowser->isBuilt())
            flatBrowser->startBuilding();
        // Must come after setVisible, because a hidden component cannot take the keyboard focus.
        flatBrowser->focusSearchField();
        AppSettings::set (viewKey, "flat");
        infoPanel->showItem (nullptr);
    }

    void StyleBrowserFrame::setDrawMode (int mode)
    {
        // Both views change mode, also the hidden one, so that they agree when the user switches.
        // The anchors are taken before the change and restored after it, because the new mode lays
        // the cells out anew and the old scroll positions would no longer show the same nodes.
        juce::Array<CategoryTreeItem*> anchors;
        hierarchicalBrowser->saveScrollAnchors (anchors);
        hierarchicalBrowser->setDrawMode (mode);
        hierarchicalBrowser->restoreScrollAnchors (anchors);

        juce::Array<CategoryTreeItem*> listAnchors;
        flatBrowser->saveScrollAnchors (listAnchors);
        flatBrowser->setDrawMode (mode);
        flatBrowser->restoreScrollAnchors (listAnchors);

        AppSettings::set (drawModeKey, mode);
    }

    //==============================================================================
    bool StyleBrowserFrame::isSliding() const
    {
        return slideInTimer->isTimerRunning() || slideOutTimer->isTimerRunning();
    }

    // Starts a slide or, without animation, jumps to the final layout. Refusing a toggle during a
    // slide is also what keeps the two timers from running together. Showing the panel's item is
    // left to the caller.
    void StyleBrowserFrame::toggleInfoPanel (bool show, bool animated)
    {
        if (isSliding())
        {
            // A toggle during a slide is undone: the button keeps matching the panel.
            buttons[infoToggleIndex]->setToggleState (! show, juce::dontSendNotification);
            return;
        }
        if (! animated)
        {
            infoPanel->setVisible (show);
            layoutViews();
            return;
        }
        if (show)
        {
            // The panel starts with no height at the lower edge, so nothing flashes up before the
            // first tick has placed it.
            infoPanel->setBounds (0, getHeight(), getWidth(), 0);
            currentHeight = 0;
            slideInTimer->startTimer (slideIntervalMs);
            infoPanel->setVisible (true);
        }
        else
        {
            // Starts from the height the panel really has, normally the full 234 rather than the
            // 200 at which the slide in ends.
            slideOutTimer->startBounds = infoPanel->getBounds();
            currentHeight = slideOutTimer->startBounds.getHeight();
            slideOutTimer->startTimer (slideIntervalMs);
        }
    }

    // Places the panel and both views for one step, keeping 32 pixels free for the toolbar. In a
    // frame 600 high with a panel height of 90, the views get 600 - 90 - 32 = 478 pixels and the
    // panel starts at y = 478.
    void StyleBrowserFrame::layoutSlide (int height)
    {
        const int w = getWidth(), h = getHeight();
        infoPanel->setBounds (0, h - height - 32, w, height);
        hierarchicalBrowser->setBounds (0, 0, w, h - height - 32);
        flatBrowser->setBounds (0, 0, w, h - height - 32);
    }

    void StyleBrowserFrame::slideTick()
    {
        if (slideInTimer->isTimerRunning())
        {
            // From 0 the height goes 30, 60 and so on to 180; the seventh tick reaches 210, which
            // is cut to 200 and stops the timer.
            currentHeight += slideStep;
            const bool last = currentHeight >= slideTarget;
            if (last)
            {
                currentHeight = slideTarget;
                slideInTimer->stopTimer();
            }
            layoutSlide (currentHeight);
            // The last tick hands over to layoutViews, which gives the panel its full 234 pixels.
            if (last)
                layoutViews();
        }
        else if (slideOutTimer->isTimerRunning())
        {
            currentHeight -= slideStep;
            // From 234 the steps are 204, 174, 144, 114, 84, 54 and 24; the eighth gives -6, which
            // is raised to 0 and ends the slide. The test is below zero, so a height of exactly 0
            // takes one more tick.
            const bool last = currentHeight < 0;
            if (last)
            {
                currentHeight = 0;
                slideOutTimer->stopTimer();
            }
            layoutSlide (currentHeight);
            if (last)
            {
                // The panel must be hidden before layoutViews runs, because that method reserves
                // 234 pixels for as long as the panel is visible.
                infoPanel->setVisible (false);
                layoutViews();
            }
        }
    }

    //==============================================================================
    void StyleBrowserFrame::layoutViews()
    {
        // The resting layout, without a slide. In a frame 600 high the views get 568 pixels with
        // the panel closed and 334 with it open, and the panel then fills the range from 334 to
        // 568. Both views are placed, so the hidden one is ready when it is shown.
        const int w = getWidth(), h = getHeight();
        const int p = infoPanel->isVisible() ? panelHeight : 0;
        hierarchicalBrowser->setBounds (0, 0, w, h - p - 32);
        flatBrowser->setBounds (0, 0, w, h - p - 32);
        if (infoPanel->isVisible())
            infoPanel->setBounds (0, h - p - 32, w, p);
    }

    void StyleBrowserFrame::layoutToolbar()
    {
        // A resize can arrive before the constructor has made the buttons.
        if (buttons[0] == nullptr)
            return;
        const int y = getHeight() - 29;
        int x = getWidth() - 37;
        // Placed from right to left, with 42 instead of 32 pixels after the last button of a
        // group. In a frame 500 wide the x positions are 463 for favourites, 421 delete, 389 add,
        // 347 thumbnail, 315 compact, 273 list and 241 tree. The information button stands alone
        // at the left.
        for (auto index : { favouritesIndex, deleteIndex, addCategoryIndex, thumbnailIndex, compactIndex, listIndex, hierarchicalIndex })
        {
            auto& button = *buttons[index];
            // A hidden button takes no space; the next one moves into its place.
            if (! button.isVisible())
                continue;
            button.setBounds (x, y, 32, 32);
            x -= (index == favouritesIndex || index == addCategoryIndex || index == compactIndex) ? 42 : 32;
        }
        buttons[infoToggleIndex]->setBounds (5, y, 32, 32);
    }

    void StyleBrowserFrame::resized()
    {
        layoutViews();
        layoutToolbar();
    }

    void StyleBrowserFrame::paint (juce::Graphics& g)
    {
        const int w = getWidth(), h = getHeight();
        g.fillAll (juce::Colours::ivory.withAlpha (0.3f));
        g.setColour (juce::Colours::white.withAlpha (0.5f));
        g.fillRect (0, 0, 1, h - 2);
        g.fillAll (juce::Colours::grey.withAlpha (0.1f));
        // The toolbar strip starts above the buttons and is drawn two pixels past the lower edge,
        // so the bottom line of its frame is clipped away.
        drawEtchedFrame (g, 0, h - 33, w - 1, 35);
    }

    //==============================================================================
    void StyleBrowserFrame::refreshNode (CategoryTreeItem* node)
    {
        hierarchicalBrowser->showNode (node);
        // Called directly to force a new layout, since the size has not changed and JUCE would not
        // call it.
        hierarchicalBrowser->resized();
    }

    void StyleBrowserFrame::closeViews()
    {
        // Only the views are hidden; the buttons and the stored settings stay as they are, which
        // lets showCurrentView bring back the same view.
        hierarchicalBrowser->setVisible (false);
        flatBrowser->setVisible (false);
        hierarchicalBrowser->resetColumns (true);
        flatBrowser->clearList (false);
    }

    void StyleBrowserFrame::showCurrentView()
    {
        // Goes by the tree's button because both views are hidden after closeViews. When that
        // button is off, the list is shown.
        if (buttons[hierarchicalIndex]->getToggleState())
            hierarchicalBrowser->setVisible (true);
        else
            flatBrowser->setVisible (true);
        layoutViews();
    }

    void StyleBrowserFrame::rebuildHierarchy()
    {
        hierarchicalBrowser->rebuild();
    }

    //==============================================================================
    void StyleBrowserFrame::viewCleared (juce::Component* source)
    {
        // Clearing one view clears the other too, so that neither goes on showing cells for nodes
        // the first has dropped. Any other source is ignored.
        if (source == hierarchicalBrowser.get())
            flatBrowser->clearList (false);
        else if (source == flatBrowser.get())
            hierarchicalBrowser->resetColumns (false);
    }

    void StyleBrowserFrame::nodeCommand (juce::Component* source, int command, CategoryTreeItem* node)
    {
        // Only the list's locate command is handled. The tree has to be visible before it scrolls
        // to the node, and the button is set silently because the view has been switched already.
        if (source != flatBrowser.get() || command != locateCommand)
            return;
        showHierarchicalView();
        buttons[hierarchicalIndex]->setToggleState (true, juce::dontSendNotification);
        hierarchicalBrowser->locateNode (node);
    }

    void StyleBrowserFrame::nodeShown (juce::Component* source, CategoryTreeItem* node)
    {
        // The report goes to the view that did not send it, never back to the sender, which
        // already shows the node.
        if (source == hierarchicalBrowser.get())
            flatBrowser->refreshNode (node, false);
        else if (source == flatBrowser.get())
            hierarchicalBrowser->showNode (node);
    }

    void StyleBrowserFrame::nodeRefreshed (juce::Component* source, CategoryTreeItem* node)
    {
        if (source == hierarchicalBrowser.get())
            flatBrowser->refreshNode (node, false);
        else if (source == flatBrowser.get())
            hierarchicalBrowser->refreshNodeCells (node, false);
    }

    void StyleBrowserFrame::nodeSelected (juce::Component*, CategoryTreeItem* node)
    {
        // Reports from both views are taken, and null empties the panel. The panel is updated even
        // while it is hidden.
        infoPanel->showItem (node);
    }

    IStyleBrowserFrame::View* StyleBrowserFrame::getView (int index) const
    {
        // Index 0 is the tree, 1 the list, anything else null. Each call takes a new snapshot of
        // that view, so entries obtained from an earlier call for the same index must not be kept.
        auto* view = index == 0 ? treeCells.get() : index == 1 ? listCells.get() : nullptr;
        if (view != nullptr)
            view->refresh();
        return view;
    }

    //==============================================================================
    void StyleBrowserFrame::buttonClicked (juce::Button* button)
    {
        if (button == buttons[compactIndex].get() || button == buttons[thumbnailIndex].get())
        {
            // A radio partner turned off reports a click too.
            if (button->getToggleState())
                setDrawMode (button == buttons[thumbnailIndex].get() ? 1 : 0);
        }
        else if (button == buttons[addCategoryIndex].get())
        {
            hierarchicalBrowser->addChildCategoryToCurrent();
        }
        else if (button == buttons[deleteIndex].get())
        {
            if (hierarchicalBrowser->isVisible())
            {
                // The list is rebuilt only when the tree really deleted something; a refused or
                // cancelled deletion leaves it alone.
                if (hierarchicalBrowser->deleteCurrent())
                    flatBrowser->rebuildList();
            }
            else if (auto* cell = flatBrowser->getCurrentCell(); cell != nullptr && cell->getNode() != nullptr)
            {
                // The parent is read and held before the deletion, because the node may be gone
                // afterwards. The tree then shows that parent again without the deleted child.
                CategoryTreeItem::Ptr parent (cell->getNode()->getParent());
                if (flatBrowser->deleteCurrent() && parent != nullptr)
                    hierarchicalBrowser->showNode (parent.get());
            }
        }
        else if (button == buttons[favouritesIndex].get())
        {
            hierarchicalBrowser->sendCurrentToFavorites();
        }
        else if (button == buttons[hierarchicalIndex].get())
        {
            if (button->getToggleState())
                showHierarchicalView();
        }
        else if (button == buttons[listIndex].get())
        {
            if (button->getToggleState())
                showListView();
        }
        else if (button == buttons[infoToggleIndex].get())
        {
            // The panel gets the current item of the visible view before it starts to slide, so it
            // does not come up with old content.
            const bool on = button->getToggleState();
            if (on)
                infoPanel->showItem (hierarchicalBrowser->isVisible() ? hierarchicalBrowser->getCurrentItem()
                                                                      : flatBrowser->getCurrentItem());
            toggleInfoPanel (on, true);
        }
    }

    bool StyleBrowserFrame::keyPressed (const juce::KeyPress& key, juce::Component* originator)
    {
        // Delete typed into a text field belongs to the text, so it is passed on and does not
        // remove a style.
        if (key.getKeyCode() != juce::KeyPress::deleteKey || dynamic_cast<juce::TextEditor*> (originator) != nullptr)
            return false;
        hierarchicalBrowser->deleteCurrent();
        return true;
    }

    void StyleBrowserFrame::mouseDoubleClick (const juce::MouseEvent& e)
    {
        // The position is converted to the frame's own coordinates, so 24 pixels are counted from
        // its top edge. Without a registered owner the double click does nothing.
        if (e.getEventRelativeTo (this).y <= 24 && splitterCallbacks != nullptr)
            splitterCallbacks->splitterCommand (2);
    }

    //==============================================================================
    void StyleBrowserFrame::stopAllThreads()
    {
        // The numbered log lines mark the steps, so the last one in the log shows where a
        // shut-down got stuck.
        writeToLog ("StyleBrowserFrame::stopAllThreads 1");
        ThumbnailRequestQueue::getInstance()->disable();

        writeToLog ("StyleBrowserFrame::stopAllThreads 2");
        ThumbnailBrowserWheelThread::stop();
        auto* loader = StyleThumbnailLoaderThread::getInstance();

        // Every thread is told before any is waited for: a worker that is trying to reach the
        // message thread gives up once told, and nothing here waits without a limit.
        writeToLog ("StyleBrowserFrame::stopAllThreads 3");
        if (loader != nullptr)
        {
            // The flag alone does not wake a thread that is waiting; notify ends the wait so that
            // it sees the flag at once.
            loader->signalThreadShouldExit();
            loader->notify();
        }

        writeToLog ("StyleBrowserFrame::stopAllThreads 4");
        auto* builder = BrowserBuilderThread::getInstance();

        writeToLog ("StyleBrowserFrame::stopAllThreads 5");
        builder->signalThreadShouldExit();
        builder->notify();

        writeToLog ("StyleBrowserFrame::stopAllThreads 6");
        // Both waits share one limit of 1800 ms: if the loader takes 1500 ms, the builder has 300
        // left. The remainder is kept from going below 0 because JUCE takes a negative timeout as
        // waiting without end.
        const auto deadline = juce::Time::getMillisecondCounter() + 1800;
        auto remaining = [deadline] { return (int) juce::jmax<juce::int64> (0, (juce::int64) deadline - (juce::int64) juce::Time::getMillisecondCounter()); };
        const bool loaderEnded = loader == nullptr || loader->waitForThreadToExit (remaining());
        const bool builderEnded = builder->waitForThreadToExit (remaining());

        // A thread that did not end in time is left alone (never deleted while it runs).
        if (loaderEnded)
            StyleThumbnailLoaderThread::destroyInstance();
        else
            writeToLog ("StyleBrowserFrame::stopAllThreads: the thumbnail loader did not end");
        if (builderEnded)
            BrowserBuilderThread::deleteInstance();
        else
            writeToLog ("StyleBrowserFrame::stopAllThreads: the list builder did not end");
    }
}
