/*
 * Shows the styles that match a search text in one flat grid, which a background thread fills bit
 * by bit. A text change or a rebuild queues commands in the list's model; the builder thread takes
 * them, queries the style database and adds the hits as cells, with one layout per batch. The
 * queue, the results, the count of added nodes and the map of cells are shared under the model's
 * lock, while the builder touches the grid only under the message manager lock. It takes these two
 * one after the other and does not wait for the message manager while it holds the model's lock.
 * Clicks and menu commands end in listener calls or style commands; deletes, moves and installs
 * queue a rebuild.
 */
#include "ui/stylebrowser/NonHierarchicalStyleBrowser.h"
#include "ui/stylebrowser/StyleBrowser.h"
#include "ui/stylebrowser/StyleCommands.h"
#include "styledb/StyleDBGraphicsStyle.h"
#include "shell/widgets/ImageButtons.h"
#include "foundation/DialogService.h"
#include "foundation/FileTypeFilterList.h"
#include "foundation/InterfaceImages.h"
#include "core/AppFlags.h"
#include "core/AppProperties.h"
#include "core/Log.h"

namespace quill
{
    // Orders the cell map by the raw 16 bytes of the ids. Equal ids are not less than each other
    // in either direction, so they share one map entry.
    bool ListModel::UuidLess::operator() (const juce::Uuid& a, const juce::Uuid& b) const
    {
        return std::memcmp (a.getRawData(), b.getRawData(), 16) < 0;
    }

    void EmptyTextTimer::timerCallback()
    {
        // While the grid holds cells the timer keeps running and looks again at the next tick.
        // Once the grid is empty, the text is shown and the timer stops.
        if (grid.getNumThumbnails() != 0)
            return;
        grid.setEmptyText (TRANS (NoneHierachicalStyleBrowser::noStylesText));
        grid.showEmptyLabel();
        stopTimer();
    }

    //==============================================================================
    namespace
    {
        // The process-wide builder: a static pointer under a lock with the two creation flags.
        juce::CriticalSection builderLock;
        BrowserBuilderThread* builder = nullptr;
        // The lock can be entered again by the thread that holds it, so it does not stop a nested
        // call from the constructor. This flag does: such a call gets null instead of a second
        // builder.
        bool creatingBuilder = false;
    }

    BrowserBuilderThread* BrowserBuilderThread::getInstance()
    {
        const juce::ScopedLock sl (builderLock);
        if (builder == nullptr && ! creatingBuilder)
        {
            creatingBuilder = true;
            builder = new BrowserBuilderThread();
            creatingBuilder = false;
        }
        return builder;
    }

    BrowserBuilderThread* BrowserBuilderThread::getInstanceIfExists()
    {
        const juce::ScopedLock sl (builderLock);
        return builder;
    }

    void BrowserBuilderThread::deleteInstance()
    {
        BrowserBuilderThread* doomed = nullptr;
        {
            const juce::ScopedLock sl (builderLock);
            // The pointer is taken out under the lock, but the delete happens outside it: the
            // destructor can wait up to two seconds for the thread, and other callers would be
            // held up that long.
            std::swap (doomed, builder);
        }
        delete doomed;
    }

    BrowserBuilderThread::BrowserBuilderThread() : juce::Thread ("BrowserBuilderThread") {}

    BrowserBuilderThread::~BrowserBuilderThread()
    {
        stopThread (2000);
    }

    void BrowserBuilderThread::setTarget (NoneHierachicalStyleBrowser* newList, ListModel* newModel, int newBatchSize)
    {
        // The thread reads these three fields without a lock, so they may change only while it is
        // not running.
        jassert (! isThreadRunning());
        list = newList;
        model = newModel;
        // At least 1, because addNextBatch divides by the batch size.
        batchSize = juce::jmax (1, newBatchSize);
    }

    // Pauses the builder and tells whether it may go on. A notify from queueSearch ends the pause
    // early.
    bool BrowserBuilderThread::rest (int ms)
    {
        if (threadShouldExit())
            return false;
        // Only the builder thread itself sleeps; a pass run directly from another thread goes on
        // without a pause.
        if (juce::Thread::getCurrentThread() == this)
            wait (ms);
        return ! threadShouldExit();
    }

    // Handles one queued command or, with none queued, adds one batch of cells. True means that
    // something was done and the next pass may follow at once; false means that there was nothing
    // to do or that the thread must end.
    bool BrowserBuilderThread::runOnePass()
    {
        if (model == nullptr || list == nullptr || threadShouldExit())
            return false;

        BuilderCommand command;
        bool haveCommand = false;
        {
            const juce::ScopedLock sl (model->lock);
            // Only the last reset and what follows it count: whatever came before it would be
            // cleared again (typing fast queues a reset and a search per key).
            for (auto i = model->commands.size(); i-- > 1;)
                if (model->commands[i].kind == BuilderCommand::reset)
                {
                    model->commands.erase (model->commands.begin(), model->commands.begin() + (std::ptrdiff_t) i);
                    break;
                }
            if (! model->commands.empty())
            {
                // The command is copied out and then run without the lock, so the message thread
                // can queue more in the meantime.
                command = model->commands.front();
                model->commands.pop_front();
                haveCommand = true;
            }
        }

        // New commands are looked at only between passes, so a batch under way is finished before
        // a later search takes effect.
        if (! haveCommand)
            return addNextBatch();

        if (command.kind == BuilderCommand::reset)
        {
            searchText = {};
            {
                const juce::ScopedLock sl (model->lock);
                // The old results go before the grid is cleared, so that no later pass can add
                // them again.
                model->results.clear();
            }
            {
                // Fails once the thread is asked to exit: the message thread may be waiting for it.
                const juce::MessageManagerLock mml (this);
                if (! mml.lockWasGained())
                    return false;
                list->builderClearGrid();
            }
            if (! rest (restMs))
                return false;
            const juce::ScopedLock sl (model->lock);
            model->addedCount = 0;
            return true;
        }

        {
            // Count and results are reset together: an old count against new results would skip
            // their first nodes.
            const juce::ScopedLock sl (model->lock);
            model->addedCount = 0;
            model->results.clear();
        }
        searchText = command.text;
        // The query fills a local list without the model's lock, as it may take a while and
        // queueSearch needs that lock on the message thread.
        juce::ReferenceCountedArray<CategoryTreeItem> found;
        if (auto* db = StyleDB::getInstance())
            db->collectItems (found, true, searchText, true);
        const bool empty = found.isEmpty();
        {
            const juce::ScopedLock sl (model->lock);
            model->results = found;
        }
        if (model->emptyTextTimer != nullptr)
        {
            // The "no styles" text is left to the timer instead of being shown here. Starting a
            // running timer begins its interval anew, so a quick run of searches without hits puts
            // the text off.
            if (empty)
                model->emptyTextTimer->startTimer (EmptyTextTimer::intervalMs);
            else
                model->emptyTextTimer->stopTimer();
        }
        return true;
    }

    // Adds cells until the count reaches a multiple of the batch size or the end of the results,
    // then lays them out together. With 12 results and a batch size of 5, three calls stop at 5,
    // 10 and 12; a fourth adds nothing and returns false, which lets run wait.
    bool BrowserBuilderThread::addNextBatch()
    {
        int added = 0;
        for (;;)
        {
            if (threadShouldExit())
                return false;

            // A counted reference, so the node stays alive after the lock is released.
            CategoryTreeItem::Ptr node;
            {
                const juce::ScopedLock sl (model->lock);
                if (model->addedCount >= model->results.size())
                    break;
                node = model->results[model->addedCount];
            }
            {
                // The model's lock must be free by now. The message thread takes that lock in its
                // own methods, so waiting for the message manager while holding it could block
                // both threads for good.
                const juce::MessageManagerLock mml (this);
                if (! mml.lockWasGained())
                    return false;
                // False comes back only when the program is shutting down. A node without an item
                // is skipped but still counted below, so the batch moves past it.
                if (! list->builderAddCell (node.get()))
                    return false;
            }
            if (! rest (restMs))
                return false;

            int count = 0, total = 0;
            {
                const juce::ScopedLock sl (model->lock);
                // The count moves on only after the cell has been handled, and the total is read
                // under the same lock, so both belong to the same state.
                count = ++model->addedCount;
                total = model->results.size();
            }
            ++added;
            if (count % batchSize == 0 || count >= total)
                break;
        }

        if (added > 0 && ! threadShouldExit())
        {
            {
                const juce::MessageManagerLock mml (this);
                if (! mml.lockWasGained())
                    return false;
                // One layout per batch, as laying out after every cell would repeat the work for
                // the whole grid.
                list->builderLayOut();
            }
            rest (restMs);
        }
        return added > 0;
    }

    void BrowserBuilderThread::run()
    {
        while (! threadShouldExit())
        {
            try
            {
                // Waits only after a pass that did nothing. The notify in queueSearch cuts this
                // wait short, so a new search need not sit out the interval.
                if (! runOnePass() && ! threadShouldExit())
                    wait (restMs);
            }
            catch (const std::exception& e)
            {
                writeToLog ("Exception in ..\\..\\..\\StyleDB\\NonHierarchicalStyleBrowser, line 948: " + juce::String (e.what()));
                // The thread ends after an exception. Commands stay in the queue until
                // startBuilding finds the thread stopped and starts it again.
                return;
            }
            catch (...)
            {
                writeToLog ("Exception in ..\\..\\..\\StyleDB\\NonHierarchicalStyleBrowser, line 948");
                return;
            }
        }
    }

    //==============================================================================
    NoneHierachicalStyleBrowser::NoneHierachicalStyleBrowser()
    {
        const auto clearImage = loadInterfaceImage ("icon clear textbox.png");
        clearButton = createImageButton (clearImage, clearImage, this, TRANS ("Clear Filter"), TRANS ("Clear Filter"), false,
                                         juce::DrawableButton::ImageRaw, 0.7f);
        searchLabel.setText (TRANS ("Search:"), juce::dontSendNotification);

        grid = std::make_unique<StyleThumbnailBrowser> (this, this, 1, false, cellSizeKey);
        grid->setMaxColumns (96);
        grid->setDefaultCellSize (75, true, true, false);
        grid->setCellsShowImage (false);
        grid->setCaptionFont (12.0f, 0.9f);
        // The timer keeps a reference to the grid, so it is made after the grid and destroyed
        // before it.
        model.emptyTextTimer = std::make_unique<EmptyTextTimer> (*grid);

        addAndMakeVisible (searchField);
        addAndMakeVisible (*clearButton);
        addAndMakeVisible (searchLabel);
        addAndMakeVisible (*grid);

        searchField.addListener (this);
        // The key listener sees Tab before the text field does; see keyPressed.
        searchField.addKeyListener (this);
        keyNavigator = std::make_unique<ThumbnailKeyNavigator> (this);
        keyNavigator->addBrowser (grid.get());
        if (auto* db = StyleDB::getInstance())
            db->addStyleHistoryMgr (this);
    }

    NoneHierachicalStyleBrowser::~NoneHierachicalStyleBrowser()
    {
        // The builder must not reach a list that is going.
        if (auto* thread = BrowserBuilderThread::getInstanceIfExists())
        {
            if (thread->isThreadRunning())
            {
                // The exit flag must be set before the wait. The builder may be waiting for the
                // message manager lock, which this thread holds, and the flag is what makes that
                // attempt give up.
                thread->signalThreadShouldExit();
                thread->notify();
                thread->waitForThreadToExit (2000);
            }
            // The target can be cleared only once the thread has stopped, as setTarget demands.
            if (! thread->isThreadRunning())
                thread->setTarget (nullptr, nullptr, 5);
        }
        if (auto* db = StyleDB::getInstance())
            db->removeStyleHistoryMgr (this);
        model.emptyTextTimer.reset();
        // The grid is emptied before the map: thumbnailRemoved takes the grid's cells out of the
        // map, so the clear below deletes only the cells the map still owns.
        grid->clearThumbnails();
        {
            const juce::ScopedLock sl (model.lock);
            model.cellsByItem.clear();
        }
        doubleClickTimer.reset();
        searchField.removeKeyListener (this);
        // The navigator holds a pointer to the grid and therefore goes first.
        keyNavigator.reset();
        grid.reset();
    }

    void NoneHierachicalStyleBrowser::save()
    {
        StyleCommands::saveStyleDatabase();
    }

    //==============================================================================
    void NoneHierachicalStyleBrowser::startBuilding()
    {
        // A timer left from an earlier search could show the empty text while the first results
        // are still being collected.
        model.emptyTextTimer->stopTimer();
        auto* thread = BrowserBuilderThread::getInstance();
        // A null pointer comes back only from a nested call during the builder's creation. A
        // running thread keeps its target and just gets the new search.
        if (thread != nullptr && ! thread->isThreadRunning())
        {
            thread->setTarget (this, &model, 5);
            thread->startThread (juce::Thread::Priority::low);
        }
        queueSearch ({}, false);
        built = true;
    }

    void NoneHierachicalStyleBrowser::queueSearch (const juce::String& text, bool withReset)
    {
        {
            // Reset and search go in under one lock, so the builder cannot find the reset without
            // its search. The reset comes first, because runOnePass drops whatever stands before
            // the last reset.
            const juce::ScopedLock sl (model.lock);
            if (withReset)
                model.commands.push_back ({ BuilderCommand::reset, {} });
            model.commands.push_back ({ BuilderCommand::search, text });
        }
        // Before the thread exists there is no one to wake; the commands wait in the model.
        if (auto* thread = BrowserBuilderThread::getInstanceIfExists())
            thread->notify();
    }

    // Only queues the work and returns at once. The old cells stay in the grid until the builder
    // reaches the reset.
    void NoneHierachicalStyleBrowser::rebuildList()
    {
        queueSearch (searchField.getText(), true);
    }

    void NoneHierachicalStyleBrowser::clearList (bool notify)
    {
        // As in the destructor, the grid lets go of its cells before the map deletes the rest.
        grid->clearThumbnails();
        {
            const juce::ScopedLock sl (model.lock);
            model.cellsByItem.clear();
        }
        if (notify)
            for (auto* l : listeners)
                l->viewCleared (this);
    }

    // Renews the picture of the node's cell, when it has one. The cell is returned only without
    // notify; with it, the listeners are told even when no cell was found, and the result is null.
    StyleThumbnailComponent* NoneHierachicalStyleBrowser::refreshNode (CategoryTreeItem* node, bool notify)
    {
        auto* cell = node != nullptr ? grid->findCell (node) : nullptr;
        if (cell != nullptr)
        {
            auto picture = node->getThumbnail();
            cell->setImage (picture.get(), false);
            cell->rebuildCellImage();
            cell->repaint();
        }
        if (! notify)
            return cell;
        for (auto* l : listeners)
            l->nodeRefreshed (this, node);
        return nullptr;
    }

    StyleThumbnailComponent* NoneHierachicalStyleBrowser::getCurrentCell() const    { return grid->getFirstCurrentCell(); }

    CategoryTreeItem* NoneHierachicalStyleBrowser::getCurrentItem() const
    {
        auto* cell = getCurrentCell();
        return cell != nullptr ? cell->getNode() : nullptr;
    }

    bool NoneHierachicalStyleBrowser::deleteCurrent()
    {
        auto* cell = getCurrentCell();
        if (cell == nullptr || cell->getNode() == nullptr
             || (cell->getNode()->getPermittedOperations() & StyleBrowser::anyDeleteCaps) == 0)
            return false;
        // The counted reference keeps the node alive through the deletion, which can take away the
        // cell and the category's hold on it.
        CategoryTreeItem::Ptr node (cell->getNode());
        StyleCommands::deleteCategoryOrStyle (node.get(), false);
        rebuildList();
        return true;
    }

    void NoneHierachicalStyleBrowser::focusSearchField()
    {
        searchField.grabKeyboardFocus();
    }

    void NoneHierachicalStyleBrowser::setDrawMode (int mode)
    {
        // Mode 1 shows pictures; any other value turns them off.
        grid->setCellsShowImage (mode == 1);
    }

    // Adds exactly one entry, the first cell whose top lies below the grid's upper edge. With tops
    // at -40, 0 and 35, it is the cell at 35. With no such cell the entry is null, so the list's
    // length stays the same.
    void NoneHierachicalStyleBrowser::saveScrollAnchors (juce::Array<CategoryTreeItem*>& list) const
    {
        CategoryTreeItem* anchor = nullptr;
        for (int c = 0; c < grid->getNumThumbnails(); ++c)
            if (auto* cell = grid->getCell (c); cell != nullptr && cell->getY() > 0)
            {
                anchor = cell->getNode();
                break;
            }
        list.add (anchor);
    }

    void NoneHierachicalStyleBrowser::restoreScrollAnchors (const juce::Array<CategoryTreeItem*>& list)
    {
        // Reads the single entry that saveScrollAnchors wrote. An empty list gives null here, as
        // juce::Array does for an index out of range.
        StyleBrowser::restoreScrollAnchor (*grid, list[0]);
    }

    void NoneHierachicalStyleBrowser::collectGridCells (juce::Array<StyleThumbnailComponent*>& list) const
    {
        for (int i = 0; i < grid->getNumThumbnails(); ++i)
            if (auto* cell = grid->getCell (i))
                list.add (cell);
    }

    void NoneHierachicalStyleBrowser::collectCachedCells (juce::Array<StyleThumbnailComponent*>& list) const
    {
        // The map can also hold cells that are not in the grid at the moment, so this list may be
        // longer than that of collectGridCells.
        const juce::ScopedLock sl (model.lock);
        for (auto& entry : model.cellsByItem)
            list.add (entry.second.get());
    }

    //==============================================================================
    void NoneHierachicalStyleBrowser::builderClearGrid()
    {
        // The builder calls this, builderAddCell and builderLayOut while it holds the message
        // manager lock; during shutdown the grid is left alone.
        if (isShuttingDown())
            return;
        grid->clearThumbnails();
        grid->repaint();
    }

    bool NoneHierachicalStyleBrowser::builderAddCell (CategoryTreeItem* node)
    {
        // A null node or one without an item gives true, so that the builder goes on with the
        // next; only shutdown gives false.
        if (isShuttingDown() || node == nullptr || node->getItem() == nullptr)
            return ! isShuttingDown();

        StyleThumbnailComponent* cell = nullptr;
        {
            const juce::ScopedLock sl (model.lock);
            // The lookup creates an empty slot for an id not met before, so a new cell is stored
            // in place. A cell already there is used again, with its current mark taken off.
            auto& slot = model.cellsByItem[node->getItem()->getUuid()];
            if (slot == nullptr)
                slot = std::make_unique<StyleThumbnailComponent> (nullptr, node->getCaption(), node);
            else
                slot->setCurrent (false);
            cell = slot.get();
        }
        grid->addThumbnail (cell);
        return true;
    }

    void NoneHierachicalStyleBrowser::builderLayOut()
    {
        if (! isShuttingDown())
            grid->relayout();
    }

    //==============================================================================
    void NoneHierachicalStyleBrowser::resized()
    {
        const int w = getWidth(), h = getHeight();
        searchLabel.setBounds (13, 8, 66, 21);
        searchField.setBounds (79, 8, w - 92, 21);
        // The button lies over the right end of the field. At a width of 400 the field spans 79 to
        // 387 and the button 366 to 387; it was added after the field and so is drawn on top.
        clearButton->setBounds (w - 34, 8, 21, 21);
        grid->setBounds (0, 29, w, h - 29);
    }

    void NoneHierachicalStyleBrowser::buttonClicked (juce::Button* button)
    {
        if (button != clearButton.get())
            return;
        // The second argument sends a change message, so textEditorTextChanged queues the new
        // search and none is needed here.
        searchField.setText ({}, true);
        searchField.grabKeyboardFocus();
    }

    void NoneHierachicalStyleBrowser::textEditorTextChanged (juce::TextEditor& editor)
    {
        queueSearch (editor.getText(), true);
    }

    bool NoneHierachicalStyleBrowser::keyPressed (const juce::KeyPress& key, juce::Component* originator)
    {
        // Tab is taken from the text field and moves the focus to the grid. False for other keys
        // lets the field handle them as usual.
        if (originator == &searchField && key.getKeyCode() == juce::KeyPress::tabKey)
        {
            grid->grabKeyboardFocus();
            return true;
        }
        return false;
    }

    //==============================================================================
    void NoneHierachicalStyleBrowser::cellSizeChanged (int, int size, bool)
    {
        grid->setUserCellSize (size);
        // Stored under the same key that the constructor gives the grid.
        AppSettings::set (cellSizeKey, size);
    }

    void NoneHierachicalStyleBrowser::thumbnailDragStarted (int, int index)
    {
        StyleBrowser::startCellDrag (this, grid->getCell (index));
    }

    void NoneHierachicalStyleBrowser::thumbnailRemoved (ThumbnailBrowser*, ThumbnailComponent* removed)
    {
        // The grid deletes the cell: the map lets go of it first.
        auto* cell = dynamic_cast<StyleThumbnailComponent*> (removed);
        if (cell == nullptr)
            return;
        // Done while the cell still exists, since the grid deletes it after this call.
        cell->cancelThumbnailRequest();
        const juce::ScopedLock sl (model.lock);
        // The map is keyed by item id, but only the cell is given, so the entry is found by
        // comparing pointers.
        for (auto it = model.cellsByItem.begin(); it != model.cellsByItem.end(); ++it)
            if (it->second.get() == cell)
            {
                // Gives up ownership without deleting. Erasing the entry alone would delete the
                // cell here and the grid would delete it a second time.
                it->second.release();
                model.cellsByItem.erase (it);
                break;
            }
    }

    void NoneHierachicalStyleBrowser::itemRemoved (StyleDB*, StyleDBItem* item, CategoryTreeItem*)
    {
        if (item == nullptr)
            return;
        std::unique_ptr<StyleThumbnailComponent> cell;
        {
            const juce::ScopedLock sl (model.lock);
            auto found = model.cellsByItem.find (item->getUuid());
            if (found == model.cellsByItem.end())
                return;
            // The cell leaves the map before the grid is touched, so a call to thumbnailRemoved
            // finds no entry to release. A cell in the grid is then handed over to it for
            // deletion; one outside the grid is deleted when the local pointer goes.
            cell = std::move (found->second);
            model.cellsByItem.erase (found);
        }
        // Not left behind in the grid, where no one would delete it.
        if (grid->indexOf (cell.get()) >= 0)
            grid->removeThumbnail (cell.release());
    }

    //==============================================================================
    void NoneHierachicalStyleBrowser::cellSelected (StyleThumbnailBrowser*, StyleThumbnailComponent* cell, bool byMouse)
    {
        if (cell == nullptr)
            return;
        // Keeps a single current cell: the old one loses the mark before the new one gets it.
        // Selecting the current cell again leaves the mark in place.
        if (auto* previous = grid->getFirstCurrentCell(); previous != nullptr && previous != cell)
        {
            previous->setCurrent (false);
            if (previous->isShowing())
                previous->repaint();
        }
        cell->setCurrent (true);
        // Only a mouse click starts the timer; a selection by keyboard does not. A new click
        // replaces the timer of the one before.
        if (byMouse)
            doubleClickTimer = std::make_unique<DoubleClickTimer> (this, cell);
        for (auto* l : listeners)
            l->nodeSelected (this, cell->getNode());
    }

    void NoneHierachicalStyleBrowser::cellDoubleClicked (StyleThumbnailBrowser*, StyleThumbnailComponent* cell, const juce::MouseEvent& e)
    {
        if (cell == nullptr || cell->getNode() == nullptr
             || (cell->getNode()->getPermittedOperations() & StyleBrowser::applicableCap) == 0)
            return;
        // The timer of the first click is cancelled before the double click is sent, so it cannot
        // fire for this cell afterwards.
        if (doubleClickTimer != nullptr)
            doubleClickTimer->cancel();
        doubleClickTimer.reset();
        activateStyleByDoubleClick (cell, &e);
    }

    void NoneHierachicalStyleBrowser::cellActivated (StyleThumbnailBrowser*, StyleThumbnailComponent* cell)
    {
        // Styles without the applicable permission are ignored here, as in cellDoubleClicked.
        if (cell != nullptr && cell->getNode() != nullptr
             && (cell->getNode()->getPermittedOperations() & StyleBrowser::applicableCap) != 0)
            activateStyle (cell);
    }

    void NoneHierachicalStyleBrowser::focusGained (StyleThumbnailBrowser*, juce::Component::FocusChangeType cause)
    {
        keyNavigator->browserFocusGained (cause);
    }

    void NoneHierachicalStyleBrowser::activateStyle (IStyleFactoryProvider* provider)
    {
        for (auto* l : listeners)
            l->styleClicked (this, provider);
    }

    void NoneHierachicalStyleBrowser::activateStyleByDoubleClick (IStyleFactoryProvider* provider, const juce::MouseEvent* event)
    {
        for (auto* l : listeners)
            l->styleDoubleClicked (this, provider, event);
    }

    //==============================================================================
    juce::PopupMenu NoneHierachicalStyleBrowser::buildContextMenu (StyleThumbnailComponent* cell, CategoryMenuBuilder& moveMenu,
                                                                   CategoryMenuBuilder& shortcutMenu)
    {
        using B = StyleBrowser;
        juce::PopupMenu menu;
        auto* node = cell != nullptr ? cell->getNode() : nullptr;
        if (node == nullptr)
            return menu;
        const int caps = node->getPermittedOperations();

        // The permission bit doubles as the menu item id, so the result of the menu can be
        // compared with the same constants in runMenuCommand. Entries marked always appear
        // whatever the permissions are.
        struct Entry { int bit; const char* text; bool always; };
        static const Entry entries[] = {
            { B::deleteStyleCap, "Delete Style", false }, { B::deletePresetCap, "Delete Preset", false },
            { B::deleteShortcutCap, "Delete Shortcut", false }, { B::deleteBuiltInFilterCap, "Delete Built-in Filter", false },
            { B::updateIdCap, "Update the ID in the style XML", false },
            { B::installCap, "Install...", true }, { B::saveToFileCap, "Save style to file...", false },
        };
        for (auto& e : entries)
            if (e.always || (caps & e.bit) != 0)
                menu.addItem (e.bit, TRANS (e.text));
        menu.addSeparator();
        // Each builder gives its categories ids from its own base and can turn an id back into a
        // category. The same two builders must therefore be passed on to runMenuCommand.
        if ((caps & B::moveToCap) != 0)
            moveMenu.addCategoryTree (menu, B::moveToBase, true, TRANS ("Move to ..."), node->getParent(), true, nullptr);
        if ((caps & B::sendShortcutCap) != 0)
            shortcutMenu.addCategoryTree (menu, B::shortcutBase, true, TRANS ("Send shortcut to ..."), nullptr, true, nullptr);
        if ((caps & B::sendToFavoritesCap) != 0)
            menu.addItem (B::sendToFavoritesCap, TRANS ("Send shortcut to favorites"));
        menu.addSeparator();
        menu.addItem (locateCommand, TRANS ("Locate"));
        menu.addSeparator();
        menu.addItem (B::mergeLogCommand, TRANS ("Merge Log..."));
        return menu;
    }

    void NoneHierachicalStyleBrowser::contextMenuRequested (StyleThumbnailBrowser*, StyleThumbnailComponent* cell, int, int)
    {
        if (cell == nullptr || cell->getNode() == nullptr)
            return;
        CategoryMenuBuilder moveMenu, shortcutMenu;
        auto menu = buildContextMenu (cell, moveMenu, shortcutMenu);
        // When menuRunner is set it stands in for showing the menu and supplies the command; a
        // dismissed menu gives 0.
        const int command = menuRunner ? menuRunner (menu) : menu.show();
        runMenuCommand (cell, command, moveMenu, shortcutMenu);
    }

    void NoneHierachicalStyleBrowser::runMenuCommand (StyleThumbnailComponent* cell, int command,
                                                      CategoryMenuBuilder& moveMenu, CategoryMenuBuilder& shortcutMenu)
    {
        using B = StyleBrowser;
        auto* node = cell != nullptr ? cell->getNode() : nullptr;
        // Keeps the node alive to the end of the method, as a delete or move can drop the other
        // references to it.
        CategoryTreeItem::Ptr keep (node);

        if (node != nullptr && command != 0)
        {
            // The order of these tests matters. An id of 0x40000000 + 20005 is a shortcut target
            // but would also pass the test for moves, so the higher range comes first; 0x40000000
            // + 10005 falls through to the move.
            if (command == locateCommand)
            {
                auto* selected = grid->getFirstSelectedCell();
                // The selected cell wins over the one under the menu; without a selected node the
                // clicked one is located.
                auto* target = selected != nullptr && selected->getNode() != nullptr ? selected->getNode() : node;
                for (auto* l : listeners)
                    l->nodeCommand (this, locateCommand, target);
            }
            else if (command > 0x40000000 + 20000)
            {
                if (auto* category = shortcutMenu.getCategoryForItemId (command))
                {
                    auto shortcut = StyleDB::getInstance()->createShortcut (node, true);
                    category->addChild (shortcut.get());
                }
            }
            else if (command > 0x40000000 + 10000)
            {
                if (auto* category = moveMenu.getCategoryForItemId (command))
                    moveNode (cell, category);
            }
            else switch (command)
            {
                case B::deleteStyleCap: case B::deletePresetCap: case B::deleteShortcutCap: case B::deleteBuiltInFilterCap:
                    // The grid is not changed directly: the rebuild repeats the current search,
                    // and the deleted node is no longer among the results.
                    StyleCommands::deleteCategoryOrStyle (node, false);
                    rebuildList();
                    break;
                case B::installCap:          installFromDialog (cell); break;
                case B::sendToFavoritesCap:  StyleCommands::addToFavorites (node); break;
                default:
                    StyleBrowser::runItemCommand (node, command);
                    break;
            }
        }
        save();   // every outcome, a dismissed menu too
    }

    void NoneHierachicalStyleBrowser::moveNode (StyleThumbnailComponent* cell, CategoryTreeItem* category)
    {
        if (cell == nullptr || cell->getNode() == nullptr || category == nullptr)
            return;
        // Between removeChild and addChild no category holds the node, so this reference is what
        // keeps it alive.
        CategoryTreeItem::Ptr node (cell->getNode());
        if (! StyleBrowser::canMoveNodeTo (node.get(), category, this))
            return;
        // A node without a parent sits at the root of the database and has to be removed there.
        if (auto* parent = node->getParent())
            parent->removeChild (node.get());
        else
            StyleDB::getInstance()->removeRootCategory (node.get());
        category->addChild (node.get());
        rebuildList();
    }

    CategoryTreeItem* NoneHierachicalStyleBrowser::installTargetFor (CategoryTreeItem* node)
    {
        auto* myStyles = StyleDB::getInstance()->findCategoryByPath (StyleBrowser::myStylesPath);
        // A style's node never takes children: its category does, when it is one of the user's.
        auto* category = node != nullptr && node->getItem() != nullptr ? node->getParent() : node;
        // A category counts when it is the user's style category or lies below it. For a style
        // elsewhere, or for no node, the user's style category itself is returned, which is null
        // when the database has none.
        if (myStyles != nullptr && category != nullptr && (category == myStyles || category->isDescendantOf (myStyles)))
            return category;
        return myStyles;
    }

    int NoneHierachicalStyleBrowser::installFromDialog (StyleThumbnailComponent* cell)
    {
        juce::File chosen;
        FileTypeFilterList types;
        types.add ("Quillmont Styles (*.style;*.stylez)", "*.style;*.stylez");
        types.add ("Quillmont Style (*.style)", "*.style");
        types.add ("Quillmont Style Package (*.stylez)", "*.stylez");
        if (! getDialogService().chooseFileToOpenFromTypes (TRANS ("Select a style to be loaded"), {}, types, 0, chosen))
            return StyleCommands::cancelled;

        // The target is looked up after the dialog has closed, so it reflects the tree as it is
        // then.
        auto* target = installTargetFor (cell != nullptr ? cell->getNode() : nullptr);
        if (target == nullptr)
            return StyleCommands::nothingToInstall;

        juce::Array<CategoryTreeItem*> touched;
        const auto name = chosen.getFileName();
        // A name ending in ".stylez" does not end in ".style", so the two tests cannot both match
        // and their order is free.
        if (name.endsWith (".style"))
        {
            juce::String newName;
            const int result = StyleCommands::installStyleFile (chosen, target, 1, newName, touched);
            // The list is rebuilt only after a successful install; other results go back to the
            // caller with the list as it was.
            if (result == StyleCommands::installed)
                rebuildList();
            return result;
        }
        if (name.endsWith (".stylez"))
        {
            CategoryTreeItem* installed = nullptr;
            const int result = StyleCommands::installStylePackage (chosen, target, touched, &installed, nullptr);
            if (result == StyleCommands::installed)
                rebuildList();
            return result;
        }
        return StyleCommands::installed;
    }
}
