/*
 * Shows the style database as a row of columns, in which a column lists the children of the node
 * chosen to its left. A click reaches openNode(), which closes the deeper columns and fills the
 * next one through childrenOf(), fillColumn() and cellFor(). The map cellsByNode owns the cells
 * until a column removes one and thumbnailRemoved() gives up that ownership. Selection, activation
 * and clearing are passed on to the registered listeners. Menu commands, drops and dialogs change
 * the tree first, then bring the columns into line with syncColumn(), refillColumn() or
 * refreshInPlace().
 */
#include "ui/stylebrowser/StyleBrowser.h"
#include "ui/stylebrowser/ChildCategoryDialog.h"
#include "ui/stylebrowser/MergingWindow.h"
#include "ui/stylebrowser/StyleCommands.h"
#include "styledb/CategoryMenuBuilder.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBGraphicsStyle.h"
#include "styledb/StyleDBLoader.h"
#include "foundation/DialogService.h"
#include "foundation/FileTypeFilterList.h"
#include "foundation/ScopedWaitCursor.h"
#include "core/AppProperties.h"

namespace quill
{
    namespace
    {
        // The browser constructed last. It becomes null when that one is destroyed, even if an
        // older browser still exists.
        StyleBrowser* lastInstance = nullptr;

        const char* const noStylesText = "This category does not contain any styles";
    }

    // Orders identifiers by their 16 raw bytes, compared as unsigned values, so a first byte of
    // 0x7f sorts before 0x80. This gives the strict order a sorted map needs; it carries no other
    // meaning.
    bool StyleBrowser::UuidLess::operator() (const juce::Uuid& a, const juce::Uuid& b) const
    {
        return std::memcmp (a.getRawData(), b.getRawData(), 16) < 0;
    }

    // Creates maxDepth columns up front, hidden, since addChildComponent() does not make a
    // component visible. Later code only shows, hides and fills them. A tree deeper than maxDepth
    // therefore has no column for its lowest levels, and lookups such as columns[index + 1] give
    // null there.
    StyleBrowser::StyleBrowser (int maxDepth)
        : columnColour (juce::Colours::lightgrey.overlaidWith (juce::Colours::ivory.withAlpha (0.3f)))
    {
        // Must exist before the loop, which registers each column with it.
        keyNavigator = std::make_unique<ThumbnailKeyNavigator> (this);
        for (int i = 0; i < maxDepth; ++i)
        {
            auto* column = columns.add (new StyleThumbnailBrowser (this, this, i, false, cellSizeKey));
            column->setMaxColumns (99);
            addChildComponent (column);
            column->setBackgroundColour (columnColour);
            keyNavigator->addBrowser (column);
        }
        lastInstance = this;
    }

    StyleBrowser::~StyleBrowser()
    {
        // The columns let go of their cells before the map destroys those it still owns, and the
        // navigator goes before the columns it was attached to.
        for (auto* column : columns)
            column->clearThumbnails();
        cellsByNode.clear();
        doubleClickTimer.reset();
        keyNavigator.reset();   // it stops listening to the columns' keys
        columns.clear();
        // Another browser may have taken the slot since. With A constructed before B, destroying A
        // must leave B registered.
        if (lastInstance == this)
            lastInstance = nullptr;
    }

    StyleBrowser* StyleBrowser::getInstance()                                  { return lastInstance; }

    void StyleBrowser::addStyleBrowserCallbacks (StyleBrowserCallbacks* l)     { listeners.addIfNotAlreadyThere (l); }
    void StyleBrowser::removeStyleBrowserCallbacks (StyleBrowserCallbacks* l)  { listeners.removeFirstMatchingValue (l); }

    void StyleBrowser::save()
    {
        StyleCommands::saveStyleDatabase();
    }

    bool StyleBrowser::isShiftDown() const
    {
        // A shiftQuery that has been set replaces the real keyboard state.
        return shiftQuery ? shiftQuery() : juce::ModifierKeys::getCurrentModifiers().isShiftDown();
    }

    //==============================================================================
    int StyleBrowser::getNumVisibleColumns() const
    {
        // Counts the unbroken run of visible columns from the left. For shown, shown, hidden,
        // shown the result is 2: a column behind a gap does not count and gets no bounds in
        // resized().
        int n = 0;
        while (n < columns.size() && columns.getUnchecked (n)->isVisible())
            ++n;
        return n;
    }

    // Places the visible columns side by side, at most 95 pixels wide, then gives the last one the
    // remaining width if it may hold several cells per row. With a width of 600 and three columns,
    // 600 / 3 = 200 is capped to 95, the columns start at 0, 95 and 190, and the last can grow to
    // 410.
    void StyleBrowser::resized()
    {
        const int n = getNumVisibleColumns();
        const int w = n == 0 ? 95 : juce::jmin (getWidth() / n, 95);

        for (int i = 0; i < n; ++i)
            columns.getUnchecked (i)->setBounds (i * w, 0, w, getHeight());

        // The code below reads columns n - 1 and 0 unchecked, so having no visible column must end
        // here.
        if (n == 0)
            return;

        auto* last = columns.getUnchecked (n - 1);
        if (last->getMaxColumns() > 1)
            last->setBounds (last->getX(), 0, getWidth() - last->getX(), getHeight());

        if (n > 1)
        {
            // Columns that openNode() has opened have a maximum of 1, so the sum tells how many
            // narrow columns precede the last. Two visible columns give 1 and three give 2, and
            // the last is widened; four give 3, and it keeps its own maximum.
            int before = 0;
            for (int i = 0; i < n - 1; ++i)
                before += columns.getUnchecked (i)->getMaxColumns();
            if (before < 3)
            {
                last->setMaxColumns (96);
                last->setBounds (last->getX(), 0, getWidth() - last->getX(), getHeight());
                last->relayout();
            }
        }

        // Read after the bounds are set, because the first column's final width decides the cell
        // size of all visible columns: a 95 pixel column gives 95 - 20 = 75.
        const int defaultSize = columns.getUnchecked (0)->getWidth() - 20;
        for (int i = 0; i < n; ++i)
            columns.getUnchecked (i)->setDefaultCellSize (defaultSize, true, false, false);
    }

    //==============================================================================
    void StyleBrowser::childrenOf (CategoryTreeItem* node, juce::Array<CategoryTreeItem*>& out, juce::String& emptyText) const
    {
        // A null node stands for the top of the tree, whose children are the root categories.
        // syncColumn() is called with null for the first column and depends on this.
        if (node == nullptr)
        {
            StyleDB::getInstance()->getRootCategories (out);
            emptyText = noStylesText;
            return;
        }
        node->getSortedChildrenAndEmptyText (out, emptyText, false);
    }

    // Finds the node's cell by identifier, or makes one when none fits. A reused cell comes back
    // neither current nor selected, so marks from its last showing do not reappear. Callers get a
    // plain pointer to put into a column; the map remains the owner.
    StyleThumbnailComponent* StyleBrowser::cellFor (CategoryTreeItem* node)
    {
        auto found = cellsByNode.find (node->getUuid());
        // Another node of the same identifier keeps its cell while a column shows it.
        if (found != cellsByNode.end() && (found->second->getNode() == node || found->second->getParentComponent() != nullptr))
        {
            auto* cell = found->second.get();
            cell->setCurrent (false);
            cell->setSelected (false);
            return cell;
        }

        auto cell = std::make_unique<StyleThumbnailComponent> (nullptr, node->getCaption(), node);
        auto* raw = cell.get();
        // Assigning to a key already in the map destroys the cell stored there. The test above
        // lets that happen only to a cell that belongs to another node and has no parent
        // component, so no column can be left pointing at it.
        cellsByNode[node->getUuid()] = std::move (cell);
        return raw;
    }

    // Adds nodes to a column after asking the listeners about the categories among them; a node
    // with an item goes in unasked. The column turns visible with the first node added. If the
    // listeners refuse everything, it keeps the visibility the caller gave it.
    void StyleBrowser::fillColumn (StyleThumbnailBrowser* column, const juce::Array<CategoryTreeItem*>& nodes, const juce::String& emptyText)
    {
        column->setEmptyText (emptyText);
        column->relayout();

        for (auto* node : nodes)
        {
            if (node->getItem() == nullptr)
            {
                bool accepted = true;
                for (auto* l : listeners)
                    accepted = l->acceptCategory (this, node->getCaption(), node->getUuid()) && accepted;
                if (! accepted)
                    continue;
            }
            column->addThumbnail (cellFor (node));
            column->setVisible (true);
        }

        // This can change the column's width and its maximum, so the cells have to be laid out
        // once more afterwards.
        resized();
        column->relayout();
    }

    // Makes the column on the right show the children of this cell's node. With five columns,
    // opening a node in column 1 empties and hides columns 2 to 4, which belonged to the previous
    // branch, then fills column 2 and selects its first child.
    void StyleBrowser::openNode (StyleThumbnailBrowser* column, StyleThumbnailComponent* cell)
    {
        if (column == nullptr || cell == nullptr || cell->getNode() == nullptr)
            return;

        auto* node = cell->getNode();
        juce::Array<CategoryTreeItem*> children;
        juce::String emptyText;
        childrenOf (node, children, emptyText);

        const int index = columns.indexOf (column);
        for (int i = index + 1; i < columns.size(); ++i)
        {
            columns.getUnchecked (i)->clearThumbnails();
            columns.getUnchecked (i)->setVisible (false);
        }

        // Null when the given column is the deepest one; the node's children then have nowhere to
        // appear.
        auto* next = columns[index + 1];
        if (! children.isEmpty())
        {
            column->noteShownParent (node->getParent(), true);
            // One cell per row from now on, which makes room for the children. resized() adds up
            // these maxima to decide whether to stretch the last column.
            column->setMaxColumns (1);
            if (next != nullptr)
                next->setVisible (true);
        }
        else
        {
            column->noteShownParent (node->getParent(), node->getItem() == nullptr);
            // A childless category still opens the next column, which then carries the empty text.
            // A childless style does so only while the shown parent is sticky.
            if ((node->getItem() == nullptr || column->isShownParentSticky()) && next != nullptr)
                next->setVisible (true);
        }

        if (next != nullptr && next->isVisible())
        {
            fillColumn (next, children, emptyText);
            if (! children.isEmpty())
                next->selectNode (children.getFirst());
            else
                next->showEmptyLabel();
        }
        resized();
    }

    // Starts the view again from the root categories, with the first root selected. The first
    // column gets its maximum of 99 back, since openNode() may have reduced it to 1, and the
    // columns after it are emptied and hidden.
    void StyleBrowser::rebuild()
    {
        const ScopedWaitCursor wait;
        juce::Array<CategoryTreeItem*> roots;
        StyleDB::getInstance()->getRootCategories (roots);

        for (int i = 1; i < columns.size(); ++i)
        {
            columns.getUnchecked (i)->clearThumbnails();
            columns.getUnchecked (i)->setVisible (false);
        }

        auto* first = columns.getFirst();
        first->setMaxColumns (99);
        fillColumn (first, roots, noStylesText);
        first->setVisible (true);
        if (! roots.isEmpty())
        {
            first->selectNode (roots.getFirst());
            // A childless root has nothing to put in the second column, so that column is shown
            // here just to hold the empty label. resized() runs first so that the column has its
            // bounds by then.
            if (! roots.getFirst()->hasChildren() && columns.size() > 1)
            {
                columns[1]->setVisible (true);
                resized();
                columns[1]->showEmptyLabel();
            }
        }
        built = true;
        resized();
    }

    // Empties the view without filling it again, so callers follow it with rebuild(). The columns
    // are cleared before the map, which destroys the cells it still owns.
    void StyleBrowser::resetColumns (bool notify)
    {
        for (auto* column : columns)
            column->clearThumbnails();
        cellsByNode.clear();
        if (notify)
            for (auto* l : listeners)
                l->viewCleared (this);
        resized();
    }

    // Puts a node's children into the column and selects nodeToSelect, or the first child when
    // that is null. Without children and without a given node nothing is selected, but the column
    // is made visible all the same.
    void StyleBrowser::refillColumn (StyleThumbnailBrowser* column, CategoryTreeItem* node, CategoryTreeItem* nodeToSelect)
    {
        if (column == nullptr)
            return;
        juce::Array<CategoryTreeItem*> children;
        juce::String emptyText;
        childrenOf (node, children, emptyText);

        column->setEmptyText (emptyText);
        for (auto* child : children)
            column->addThumbnail (cellFor (child));
        column->setVisible (true);
        column->relayout();

        if (nodeToSelect == nullptr && ! children.isEmpty())
            nodeToSelect = children.getFirst();
        if (nodeToSelect != nullptr)
            column->selectNode (nodeToSelect);
        resized();
    }

    // Brings a column into line with a node's children without starting over, so cells that stay
    // keep their state. With cells A, B, C and children B, C, D, it adds D and then removes A.
    void StyleBrowser::syncColumn (StyleThumbnailBrowser* column, CategoryTreeItem* node)
    {
        if (column == nullptr)
            return;
        juce::Array<CategoryTreeItem*> children;
        juce::String emptyText;
        childrenOf (node, children, emptyText);

        for (auto* child : children)
            if (column->findCell (child) == nullptr)
                column->addThumbnail (cellFor (child));

        bool removedSelected = false;
        // Runs backwards, because removing a cell moves the later ones down by one and a forward
        // loop would skip the next.
        for (int i = column->getNumThumbnails(); --i >= 0;)
        {
            auto* cell = column->getCell (i);
            if (cell != nullptr && ! children.contains (cell->getNode()))
            {
                // Has to be read before the removal, since the column deletes the cell.
                removedSelected = removedSelected || cell->isSelected();
                column->removeThumbnail (cell);   // cellRemoved drops it from the map
            }
        }
        // The selection moves to the first child only if the selected cell was the one that went;
        // otherwise it stays put.
        if (removedSelected && ! children.isEmpty())
            column->selectNode (children.getFirst());
        column->relayout();
    }

    // Updates the display after the children of a node have changed. Null means the root
    // categories. Any other node needs work only while it is selected and a column follows it; it
    // is then selected again, and a node whose children are not on show is left alone.
    void StyleBrowser::refreshInPlace (CategoryTreeItem* node)
    {
        if (node == nullptr)
        {
            syncColumn (columns.getFirst(), nullptr);
            return;
        }
        if (getColumnAfter (node) != nullptr)
            if (auto* column = findColumnShowing (node))
                column->selectNode (node);
    }

    // Ignores a null node and one that no visible column shows, so callers can pass the result of
    // a lookup unchecked.
    void StyleBrowser::reselectInColumnShowing (CategoryTreeItem* node)
    {
        if (node != nullptr)
            if (auto* column = findColumnShowing (node))
                column->selectNode (node);
    }

    //==============================================================================
    void StyleBrowser::showNode (CategoryTreeItem* node)
    {
        if (node == nullptr)
            return;
        if (auto* column = findColumnShowing (node))
        {
            column->selectNode (node);
            return;
        }
        // Built from the root down and selected in that order, because a column's content depends
        // on the node chosen to its left. For a node with two ancestors, columns 0, 1 and 2 each
        // select one step of the path. Steps beyond the last column are dropped.
        juce::Array<CategoryTreeItem*> path;
        for (auto* n = node; n != nullptr; n = n->getParent())
            path.insert (0, n);
        for (int depth = 0; depth < path.size() && depth < columns.size(); ++depth)
            columns.getUnchecked (depth)->selectNode (path.getUnchecked (depth));
    }

    // Opens the way to a node as showNode() does, but selects only its ancestors; the node itself
    // is just marked as current. A node with two ancestors is looked for in column 2, right after
    // the columns of those two.
    void StyleBrowser::locateNode (CategoryTreeItem* node)
    {
        if (node == nullptr)
            return;
        juce::Array<CategoryTreeItem*> ancestors;
        for (auto* n = node->getParent(); n != nullptr; n = n->getParent())
            ancestors.insert (0, n);
        for (int depth = 0; depth < ancestors.size() && depth < columns.size(); ++depth)
            columns.getUnchecked (depth)->selectNode (ancestors.getUnchecked (depth));

        if (auto* column = columns[ancestors.size()])
        {
            // The old mark goes first. findCurrentCell() returns the first current cell it meets,
            // so a leftover mark further left would hide the new one.
            if (auto* previous = findCurrentCell())
            {
                previous->setCurrent (false);
                previous->repaint();
            }
            if (auto* cell = column->findCell (node))
            {
                cell->setCurrent (true);
                cell->repaint();
            }
        }
    }

    // Gives the node's cells in the visible columns a fresh thumbnail. With notify set the
    // listeners are told in any case, even if no column shows the node.
    void StyleBrowser::refreshNodeCells (CategoryTreeItem* node, bool notify)
    {
        for (int i = 0; i < getNumVisibleColumns(); ++i)
            if (auto* cell = columns.getUnchecked (i)->findCell (node))
            {
                auto picture = node->getThumbnail();
                cell->setImage (picture.get(), false);
                cell->rebuildCellImage();
                cell->repaint();
            }
        if (notify)
            for (auto* l : listeners)
                l->nodeRefreshed (this, node);
    }

    StyleThumbnailBrowser* StyleBrowser::findColumnShowing (CategoryTreeItem* node)
    {
        for (int i = 0; i < getNumVisibleColumns(); ++i)
            if (columns.getUnchecked (i)->findCell (node) != nullptr)
                return columns.getUnchecked (i);
        return nullptr;
    }

    // Returns the column holding the node's children, or null. The node must be selected as well
    // as visible: if a sibling is selected, the next column shows that sibling's children, and
    // filling it for this node would mix the two. It is also null after the last column.
    StyleThumbnailBrowser* StyleBrowser::getColumnAfter (CategoryTreeItem* node)
    {
        auto* column = findColumnShowing (node);
        if (column == nullptr)
            return nullptr;
        auto* cell = column->findCell (node);
        if (cell == nullptr || ! cell->isSelected())
            return nullptr;
        return columns[columns.indexOf (column) + 1];
    }

    // True means that a visible column showed the node and the request was passed on; it does not
    // report how the deletion went.
    bool StyleBrowser::deleteNode (CategoryTreeItem* node, bool quiet)
    {
        auto* column = findColumnShowing (node);
        if (column == nullptr)
            return false;
        deleteNodeCommand (column, column->findCell (node), quiet);
        return true;
    }

    // Searches from left to right and includes hidden columns, so the leftmost current cell wins.
    StyleThumbnailComponent* StyleBrowser::findCurrentCell() const
    {
        for (auto* column : columns)
            if (auto* cell = column->getFirstCurrentCell())
                return cell;
        return nullptr;
    }

    CategoryTreeItem* StyleBrowser::getCurrentItem() const
    {
        auto* cell = findCurrentCell();
        return cell != nullptr ? cell->getNode() : nullptr;
    }

    void StyleBrowser::addChildCategoryToCurrent()
    {
        // The column is recovered from the cell's parent component. If the cast gives null,
        // addChildCategory() still creates the category and just skips the reselection.
        if (auto* cell = findCurrentCell(); cell != nullptr && cell->getNode() != nullptr
                                            && (cell->getNode()->getPermittedOperations() & addChildCategoryCap) != 0)
            addChildCategory (dynamic_cast<StyleThumbnailBrowser*> (cell->getParentComponent()), cell);
    }

    // Any single bit of anyDeleteCaps is enough to go ahead. False tells the caller that there was
    // no current node or that it may not be deleted.
    bool StyleBrowser::deleteCurrent()
    {
        auto* cell = findCurrentCell();
        if (cell == nullptr || cell->getNode() == nullptr || (cell->getNode()->getPermittedOperations() & anyDeleteCaps) == 0)
            return false;
        deleteNodeCommand (dynamic_cast<StyleThumbnailBrowser*> (cell->getParentComponent()), cell, false);
        return true;
    }

    void StyleBrowser::sendCurrentToFavorites()
    {
        auto* cell = findCurrentCell();
        if (cell == nullptr || cell->getNode() == nullptr || (cell->getNode()->getPermittedOperations() & sendToFavoritesCap) == 0)
            return;
        // Only a favourites category that is selected has its children on show and needs
        // refilling. Otherwise openNode() reads the new entry from the tree when the category is
        // next opened.
        if (auto* favourites = StyleCommands::addToFavorites (cell->getNode()))
            if (auto* column = getColumnAfter (favourites))
                refillColumn (column, favourites, nullptr);
    }

    void StyleBrowser::setDrawMode (int mode)
    {
        for (auto* column : columns)
            column->setCellsShowImage (mode == 1);
    }

    // Notes for each visible column the first cell that starts below the top edge. With cells at y
    // = -40, 10 and 60, that is the one at 10; a cell at exactly 0 is passed over. A column
    // without such a cell adds null, which keeps list positions equal to column numbers for
    // restoreScrollAnchors().
    void StyleBrowser::saveScrollAnchors (juce::Array<CategoryTreeItem*>& list) const
    {
        for (int i = 0; i < getNumVisibleColumns(); ++i)
        {
            CategoryTreeItem* anchor = nullptr;
            auto* column = columns.getUnchecked (i);
            for (int c = 0; c < column->getNumThumbnails(); ++c)
                if (auto* cell = column->getCell (c); cell != nullptr && cell->getY() > 0)
                {
                    anchor = cell->getNode();
                    break;
                }
            list.add (anchor);
        }
    }

    // Scrolls so that the anchor's row comes to the top. With the first cell at -90 and the anchor
    // at 30, the offset is 30 - (-90) = 120; unscrolled positions of 10 and 130 give the same 120.
    // A null anchor, or one whose node has left the column, changes nothing.
    void StyleBrowser::restoreScrollAnchor (StyleThumbnailBrowser& grid, CategoryTreeItem* anchor)
    {
        auto* cell = anchor != nullptr ? grid.findCell (anchor) : nullptr;
        if (cell == nullptr || grid.getNumThumbnails() == 0)
            return;
        // The anchor's row where the first row is when not scrolled: its distance from the first
        // cell (both are laid out at the same offset, which cancels).
        grid.setScrollOffset (cell->getY() - grid.getThumbnail (0)->getY());
        grid.layoutThumbnails();
    }

    void StyleBrowser::restoreScrollAnchors (const juce::Array<CategoryTreeItem*>& list)
    {
        for (int i = 0; i < list.size() && i < columns.size(); ++i)
            restoreScrollAnchor (*columns.getUnchecked (i), list[i]);
    }

    // Covers hidden columns too, unlike saveScrollAnchors().
    void StyleBrowser::collectAllCells (juce::Array<StyleThumbnailComponent*>& list) const
    {
        for (auto* column : columns)
            for (int i = 0; i < column->getNumThumbnails(); ++i)
                if (auto* cell = column->getCell (i))
                    list.add (cell);
    }

    //==============================================================================
    void StyleBrowser::thumbnailClicked (int columnIndex, int cellIndex)
    {
        if (auto* column = columns[columnIndex])
            openNode (column, column->getCell (cellIndex));
    }

    // columnIndex is the number the column was constructed with, which equals its place in
    // columns, so it serves both as an index and for comparison with getBrowserId(). Without
    // applyToAll the change stays with that one column and is not written to the settings here.
    void StyleBrowser::cellSizeChanged (int columnIndex, int size, bool applyToAll)
    {
        if (auto* column = columns[columnIndex])
            column->setUserCellSize (size);
        if (! applyToAll)
            return;
        for (auto* other : columns)
            if (other->getBrowserId() != columnIndex)
            {
                other->setDefaultCellSize (size, true, false, true);
                other->setUserCellSize (size);
            }
        AppSettings::set (cellSizeKey, size);
    }

    // Stretches the node's thumbnail over a bevelled square without keeping its proportions: a 300
    // x 100 picture is squeezed into 50 x 50. A null node or a missing thumbnail leaves the bare
    // square.
    juce::Image StyleBrowser::makeDragImage (CategoryTreeItem* node)
    {
        juce::Image image (juce::Image::ARGB, 50, 50, true);
        juce::Graphics g (image);
        juce::LookAndFeel_V2::drawBevel (g, 0, 0, 50, 50, 2, juce::Colours::white, juce::Colours::black, true, true);
        if (node != nullptr)
            if (auto picture = node->getThumbnail())
                g.drawImage (picture->getImage(), juce::Rectangle<float> (0.0f, 0.0f, 50.0f, 50.0f), juce::RectanglePlacement::stretchToFit);
        return image;
    }

    // Does nothing unless the view sits inside a DragAndDropContainer. The cell travels as the
    // drag's source component, so a drop target can get from it to the node.
    void StyleBrowser::startCellDrag (juce::Component* view, StyleThumbnailComponent* cell)
    {
        if (cell == nullptr || cell->getNode() == nullptr)
            return;
        auto* node = cell->getNode();
        const auto description = node->getItem() != nullptr ? node->getKindText() : juce::String();
        if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (view))
            container->startDragging (description, cell, juce::ScaledImage (makeDragImage (node)), true);
    }

    void StyleBrowser::thumbnailDragStarted (int columnIndex, int cellIndex)
    {
        auto* column = columns[columnIndex];
        startCellDrag (this, column != nullptr ? column->getCell (cellIndex) : nullptr);
    }

    // The index is 0 for the first column and -1 for a column that is not in this browser. Neither
    // has a left neighbour, so both give null.
    juce::Component* StyleBrowser::getPrecedingSelection (ThumbnailBrowser* column)
    {
        const int index = columns.indexOf (dynamic_cast<StyleThumbnailBrowser*> (column));
        return index > 0 ? columns.getUnchecked (index - 1)->getFirstSelectedCell() : nullptr;
    }

    // Ends the map's ownership of a cell that its column is taking out. Without the release, the
    // unique_ptr and the column would both delete it. The search compares cell addresses rather
    // than node identifiers, because two nodes can share an identifier while the map holds one
    // cell for it.
    void StyleBrowser::thumbnailRemoved (ThumbnailBrowser*, ThumbnailComponent* removed)
    {
        auto* cell = dynamic_cast<StyleThumbnailComponent*> (removed);
        if (cell == nullptr)
            return;
        cell->cancelThumbnailRequest();
        for (auto it = cellsByNode.begin(); it != cellsByNode.end(); ++it)
            if (it->second.get() == cell)
            {
                it->second.release();   // the column deletes it
                cellsByNode.erase (it);
                // Erasing invalidates the iterator, so the loop must not advance it.
                break;
            }
    }

    //==============================================================================
    void StyleBrowser::cellSelected (StyleThumbnailBrowser*, StyleThumbnailComponent* cell, bool byMouse)
    {
        // A null cell reports an empty selection to the listeners but leaves the current mark
        // where it was.
        if (cell == nullptr)
        {
            for (auto* l : listeners)
                l->nodeSelected (this, nullptr);
            return;
        }
        // Clearing comes before setting. The cell may already be the current one, and in the
        // reverse order it would end up without its mark.
        if (auto* previous = findCurrentCell())
        {
            previous->setCurrent (false);
            if (previous->isShowing())
                previous->repaint();
        }
        cell->setCurrent (true);
        for (auto* l : listeners)
            l->nodeSelected (this, cell->getNode());

        // Armed only for a mouse selection of a node that can be applied; keyboard selection
        // leaves any earlier timer as it is. cellDoubleClicked() cancels this timer when a second
        // click turns the gesture into a double click.
        if (byMouse && cell->getNode() != nullptr && (cell->getNode()->getPermittedOperations() & applicableCap) != 0)
            doubleClickTimer = std::make_unique<DoubleClickTimer> (this, cell);
    }

    void StyleBrowser::cellDoubleClicked (StyleThumbnailBrowser*, StyleThumbnailComponent* cell, const juce::MouseEvent& e)
    {
        if (cell == nullptr || cell->getNode() == nullptr || (cell->getNode()->getPermittedOperations() & applicableCap) == 0)
            return;
        // The timer armed by the first click is cancelled and destroyed before the listeners hear
        // of the double click.
        if (doubleClickTimer != nullptr)
            doubleClickTimer->cancel();
        doubleClickTimer.reset();
        activateStyleByDoubleClick (cell, &e);
    }

    void StyleBrowser::cellActivated (StyleThumbnailBrowser*, StyleThumbnailComponent* cell)
    {
        if (cell != nullptr && cell->getNode() != nullptr && (cell->getNode()->getPermittedOperations() & applicableCap) != 0)
            activateStyle (cell);
    }

    void StyleBrowser::activateStyle (IStyleFactoryProvider* provider)
    {
        for (auto* l : listeners)
            l->styleClicked (this, provider);
    }

    void StyleBrowser::activateStyleByDoubleClick (IStyleFactoryProvider* provider, const juce::MouseEvent* event)
    {
        for (auto* l : listeners)
            l->styleDoubleClicked (this, provider, event);
    }

    //==============================================================================
    void StyleBrowser::detachFromParent (CategoryTreeItem* node)
    {
        // The tree may hold the only reference, and removal would then destroy the node before the
        // caller can add it elsewhere.
        CategoryTreeItem::Ptr keep (node);
        if (auto* parent = node->getParent())
        {
            parent->removeChild (node);
            refreshInPlace (parent);
        }
        else
        {
            StyleDB::getInstance()->removeRootCategory (node);
            syncColumn (columns.getFirst(), nullptr);
        }
    }

    void StyleBrowser::styleThumbnailDropped (StyleThumbnailBrowser* column, CategoryTreeItem* node, int x, int y)
    {
        if (column == nullptr || node == nullptr)
            return;

        // The category under the pointer is the first choice. On free space the drop goes to the
        // folder selected in the column to the left; the first column has no such folder, so a
        // drop on its free space does nothing.
        CategoryTreeItem* target = nullptr;
        for (int i = 0; i < column->getNumThumbnails(); ++i)
            if (auto* cell = column->getCell (i); cell != nullptr && cell->getBounds().contains (x, y))
                target = cell->getNode();
        if (target == nullptr)
            if (auto* folder = dynamic_cast<StyleThumbnailComponent*> (getPrecedingSelection (column)))
                target = folder->getNode();
        if (target == nullptr)
            return;

        // Remembered because the refreshes below may move the selection. The counted reference
        // keeps the node alive even if it is the one being taken out of the tree.
        auto* selected = column->getFirstSelectedCell();
        CategoryTreeItem::Ptr remembered (selected != nullptr ? selected->getNode() : nullptr);
        const bool shift = isShiftDown();

        if (! target->canAcceptDrop (node, shift) || target == node->getParent() || target == node
             || target->containsNodeFor (node))
            return;
        // A category moved into its own sub-tree would leave the tree a cycle.
        if (target->isDescendantOf (node))
            return;

        CategoryTreeItem::Ptr keep (node);
        const int caps = node->getPermittedOperations();
        // Shift asks for a shortcut, but a node without sendShortcutCap goes on to the move branch
        // even with Shift held. A node permitted neither leaves the tree unchanged and nothing is
        // saved.
        if (shift && (caps & sendShortcutCap) != 0)
        {
            auto shortcut = StyleDB::getInstance()->createShortcut (node, true);
            target->addChild (shortcut.get());
            refreshInPlace (target);
        }
        else if ((caps & moveToCap) != 0)
        {
            // Detached before it is added, so the node is not listed under two parents at once.
            detachFromParent (node);
            target->addChild (node);
            refreshInPlace (target);
        }
        else
        {
            return;
        }

        if (remembered != nullptr)
            column->selectNode (remembered.get());
        save();
    }

    // Chooses where an installation goes: the given node if it is a direct child of the category
    // at myStylesPath, otherwise that category itself. A node two levels below it therefore also
    // yields the category, and the result is null if the path does not exist.
    CategoryTreeItem* StyleBrowser::installTargetFor (CategoryTreeItem* node) const
    {
        auto* myStyles = StyleDB::getInstance()->findCategoryByPath (myStylesPath);
        if (myStyles != nullptr && node != nullptr && node->getParent() == myStyles)
            return node;
        return myStyles;
    }

    void StyleBrowser::reselectAfterPackage (CategoryTreeItem* installed)
    {
        // The outer category is reselected before the one inside it, because a column's content
        // follows from the selection to its left.
        reselectInColumnShowing (StyleDB::getInstance()->findCategoryByPath ("User"));
        reselectInColumnShowing (installed);
        repaint();
    }

    // Installs dropped files into a category; a drop on a style is ignored, and so are files with
    // other extensions. A style or preset that fails does not stop the rest, but a package does.
    // For a.style, b.stylez and c.style with an unreadable b, the first is installed and reported,
    // b is shown as the failure, and c is not tried.
    void StyleBrowser::filesDropped (StyleThumbnailComponent* cell, const juce::StringArray& files)
    {
        if (cell == nullptr || cell->getNode() == nullptr || cell->getNode()->getItem() != nullptr)
            return;

        auto* target = installTargetFor (cell->getNode());
        if (target == nullptr)
            return;

        // Collects the categories that the installers changed. They are reselected once at the
        // end, after the messages, rather than after each file.
        juce::Array<CategoryTreeItem*> touched;
        juce::StringArray report;
        juce::String failure;

        for (auto& path : files)
        {
            const juce::File file (path);
            juce::String newName;
            if (path.endsWith (".stylez"))
            {
                CategoryTreeItem* installed = nullptr;
                const int result = StyleCommands::installStylePackage (file, target, touched, &installed, nullptr);
                if (result == StyleCommands::installed)
                {
                    reselectAfterPackage (installed);
                }
                else
                {
                    if (result == StyleCommands::nothingToInstall)
                        failure = path + " cannot be installed because it does not contain any style.";
                    else if (result == StyleCommands::unreadable)
                        failure = path + " cannot be installed.";
                    break;   // a failing package ends the drop
                }
            }
            else if (path.endsWith (".style"))
            {
                const int result = StyleCommands::installStyleFile (file, target, 0, newName, touched);
                const auto name = file.getFileNameWithoutExtension();
                // The report adds the new name only where it differs from the file's: a file "Ink"
                // installed under another name reads "Ink as" followed by that name.
                if (result == StyleCommands::installed)
                    report.add (newName.isNotEmpty() && newName != name ? name + " as " + newName : name);
                else if (result == StyleCommands::unreadable)
                    getDialogService().showMessageBox (juce::MessageBoxIconType::WarningIcon, "Quillmont",
                                                       "Style " + name + " cannot be installed from " + path, "OK", this);
                else if (result == StyleCommands::nothingToInstall)
                    getDialogService().showMessageBox (juce::MessageBoxIconType::WarningIcon, "Quillmont",
                                                       path + " cannot be installed because it does not contain any style.", "OK", this);
            }
            else if (path.endsWith (".preset"))
            {
                if (StyleCommands::installPresetFile (file, target, newName, touched) == StyleCommands::installed)
                    report.add (newName.isNotEmpty() ? newName : file.getFileNameWithoutExtension());
            }
        }

        // What was installed before a failing package is kept: it is named and saved, then the
        // failure is shown.
        if (! report.isEmpty())
        {
            const auto heading = report.size() == 1 ? "The following style has been installed:" : "The following styles have been installed:";
            getDialogService().showMessageBox (juce::MessageBoxIconType::InfoIcon, "Quillmont",
                                               juce::String (heading) + "\n" + report.joinIntoString ("\n"), "OK", this);
        }
        // touched is tested as well, because an installed package adds no line to the report.
        if (! report.isEmpty() || ! touched.isEmpty())
            save();
        if (failure.isNotEmpty())
            getDialogService().showMessageBox (juce::MessageBoxIconType::WarningIcon, "Quillmont", failure, "OK", this);

        for (auto* category : touched)
            reselectInColumnShowing (category);
    }

    //==============================================================================
    juce::PopupMenu StyleBrowser::buildContextMenu (StyleThumbnailComponent* cell, CategoryMenuBuilder& moveMenu,
                                                    CategoryMenuBuilder& shortcutMenu)
    {
        juce::PopupMenu menu;
        auto* node = cell != nullptr ? cell->getNode() : nullptr;
        if (node == nullptr)
            return menu;
        // The permission bits double as menu item ids, which is why runMenuCommand() and
        // runItemCommand() can switch on the same constants. An entry appears only if its bit is
        // set for the node.
        const int caps = node->getPermittedOperations();

        struct Entry { int bit; const char* text; };
        static const Entry entries[] = {
            { addChildCategoryCap, "Add Child Category..." }, { deleteCategoryCap, "Delete Category" },
            { deleteStyleCap, "Delete Style" }, { deletePresetCap, "Delete Preset" }, { deleteShortcutCap, "Delete Shortcut" },
            { deleteBuiltInFilterCap, "Delete Built-in Filter" }, { editCategoryCap, "Edit Category" },
            { editPropertiesCap, "Edit style properties..." }, { updateIdCap, "Update the ID in the style XML" },
            { installCap, "Install..." }, { saveToFileCap, "Save style to file..." },
            { addBuiltInFiltersCap, "Add new built in filters here" },
        };
        for (auto& e : entries)
        {
            // Without the publish dialog installed there is nothing to edit the style with.
            if (e.bit == editPropertiesCap && (PublishDialogForStyle::get() == nullptr || ! *PublishDialogForStyle::get()))
                continue;
            if ((caps & e.bit) != 0)
                menu.addItem (e.bit, TRANS (e.text));
        }
        menu.addSeparator();
        // The targets for a move come from the tree below "User", so the entry is left out when
        // that category does not exist. The shortcut menu is given no such starting category.
        if ((caps & moveToCap) != 0)
            if (auto* user = StyleDB::getInstance()->findCategoryByPath ("User"))
                moveMenu.addCategoryTree (menu, moveToBase, true, TRANS ("Move to"), node->getParent(), true, user);
        if ((caps & sendShortcutCap) != 0)
            shortcutMenu.addCategoryTree (menu, shortcutBase, true, TRANS ("Send shortcut to ..."), nullptr, true, nullptr);
        if ((caps & sendToFavoritesCap) != 0)
            menu.addItem (sendToFavoritesCap, TRANS ("Send shortcut to favorites"));
        menu.addSeparator();
        menu.addItem (mergeLogCommand, TRANS ("Merge Log..."));
        return menu;
    }

    void StyleBrowser::contextMenuRequested (StyleThumbnailBrowser* column, StyleThumbnailComponent* cell, int, int)
    {
        if (cell == nullptr || cell->getNode() == nullptr)
            return;
        // The builders have to outlive the menu: the user's choice comes back as a bare id, and
        // runMenuCommand() asks these same objects which category it belongs to.
        CategoryMenuBuilder moveMenu, shortcutMenu;
        auto menu = buildContextMenu (cell, moveMenu, shortcutMenu);
        // A menuRunner that has been set stands in for the real menu and supplies the chosen id.
        const int command = menuRunner ? menuRunner (menu) : menu.show();
        runMenuCommand (column, cell, command, moveMenu, shortcutMenu);
    }

    void StyleBrowser::runMenuCommand (StyleThumbnailBrowser* column, StyleThumbnailComponent* cell, int command,
                                       CategoryMenuBuilder& moveMenu, CategoryMenuBuilder& shortcutMenu)
    {
        auto* node = cell != nullptr ? cell->getNode() : nullptr;
        // Deleting or moving the node can drop the tree's reference to it while the command is
        // still running.
        CategoryTreeItem::Ptr keep (node);

        if (node != nullptr && command != 0)
        {
            // Ids above 0x40000000 + 20000 are shortcut targets, those above 0x40000000 + 10000
            // are move targets, and the rest are plain commands. The higher bound is tested first,
            // since a shortcut id such as 0x40000000 + 20003 would pass the lower test too.
            if (command > 0x40000000 + 20000)
            {
                if (auto* category = shortcutMenu.getCategoryForItemId (command))
                {
                    auto shortcut = StyleDB::getInstance()->createShortcut (node, true);
                    category->addChild (shortcut.get());
                    // Null unless the receiving category is selected with its children on show; in
                    // that case there is nothing on screen to update.
                    if (auto* after = getColumnAfter (category))
                        refillColumn (after, category, nullptr);
                }
            }
            else if (command > 0x40000000 + 10000)
            {
                if (auto* category = moveMenu.getCategoryForItemId (command))
                    moveNode (column, cell, category);
            }
            else switch (command)
            {
                case addChildCategoryCap:   addChildCategory (column, cell); break;
                case deleteCategoryCap: case deleteStyleCap: case deletePresetCap:
                case deleteShortcutCap: case deleteBuiltInFilterCap:
                                            deleteNodeCommand (column, cell, false); break;
                case editCategoryCap:       editCategory (column, cell); break;
                case addBuiltInFiltersCap:
                {
                    StyleDBLoader loader;
                    loader.addAllBuiltInFilters (node, this);
                    showNode (node);
                    break;
                }
                case installCap:            installFromDialog (cell, installTargetFor (node)); break;
                case sendToFavoritesCap:
                    if (auto* favourites = StyleCommands::addToFavorites (node))
                        if (auto* after = getColumnAfter (favourites))
                            refillColumn (after, favourites, nullptr);
                    break;
                case editPropertiesCap:
                    if (StyleCommands::openPublishDialogForStyle (dynamic_cast<StyleDBGraphicsStyle*> (node->getItem())))
                        cell->repaint();
                    break;
                default:
                    // What remains needs neither the column nor the cell, only the node.
                    runItemCommand (node, command);
                    break;
            }
        }
        save();   // every outcome, a dismissed menu too
    }

    //==============================================================================
    void StyleBrowser::addChildCategory (StyleThumbnailBrowser* column, StyleThumbnailComponent* cell)
    {
        if (cell == nullptr || cell->getNode() == nullptr)
            return;
        auto* node = cell->getNode();
        juce::String caption, emptyText;
        bool isRoot = false, isSystem = false;
        std::unique_ptr<XImage> thumbnail;
        // A dismissed dialog leaves before the tree is touched, so there is nothing to undo or
        // save.
        if (! showNewCategoryDialog (caption, emptyText, isRoot, isSystem, thumbnail))
            return;

        // A null parent makes the new category a root. The thumbnail is handed over and must not
        // be used after this call.
        auto* created = StyleDB::getInstance()->addCategory (isRoot ? nullptr : node, caption, std::move (thumbnail));
        if (created == nullptr)
            return;
        created->setEmptyText (emptyText);
        created->setSystem (isSystem);

        // A new root changes the first column, so the whole view is rebuilt before the category
        // can be selected in it. For a child it is enough to select its parent again.
        if (isRoot)
        {
            rebuild();
            columns.getFirst()->selectNode (created);
        }
        else if (column != nullptr)
        {
            column->selectNode (node);
        }
        save();
    }

    void StyleBrowser::editCategory (StyleThumbnailBrowser*, StyleThumbnailComponent* cell)
    {
        if (cell == nullptr || cell->getNode() == nullptr)
            return;
        auto* node = cell->getNode();
        juce::String caption = node->getOwnCaption(), emptyText = node->getEmptyText();
        bool isRoot = node->getParent() == nullptr, isSystem = node->isSystemFlagSet();
        const bool wasRoot = isRoot;
        // The dialog works on a copy, so cancelling it leaves the node's own thumbnail as it was.
        auto thumbnail = XImage::copy (node->getUserThumbnail(), nullptr);

        if (! showEditCategoryDialog (caption, emptyText, isRoot, isSystem, thumbnail))
            return;

        node->setCaption (caption);
        node->setEmptyText (emptyText);
        node->setSystem (isSystem);
        cell->setCaption (caption, true);

        // The cell must take the picture before the move below empties the pointer; the other way
        // round it would be given null.
        cell->setImage (thumbnail.get(), true);
        cell->rebuildCellImage();
        node->setUserThumbnail (std::move (thumbnail));

        if (isRoot && ! wasRoot)
        {
            // Since the node was not a root, its parent cannot be null here. The reference keeps
            // the node alive between leaving that parent and joining the roots.
            CategoryTreeItem::Ptr keep (node);
            auto* parent = node->getParent();
            parent->removeChild (node);
            StyleDB::getInstance()->addRootCategory (node);
            refreshInPlace (parent);
            syncColumn (columns.getFirst(), nullptr);
        }
        save();
    }

    void StyleBrowser::deleteNodeCommand (StyleThumbnailBrowser* column, StyleThumbnailComponent* cell, bool quiet)
    {
        if (column == nullptr || cell == nullptr || cell->getNode() == nullptr)
            return;
        // Node, parent and position are noted before the deletion, because the parent link and the
        // cell may be gone afterwards. For a root the parent is null, which
        // reselectInColumnShowing() ignores and syncColumn() takes as the root categories.
        CategoryTreeItem::Ptr node (cell->getNode());
        CategoryTreeItem::Ptr parent (node->getParent());
        const int index = column->indexOf (cell);
        const bool wasLast = index == column->getNumThumbnails() - 1;

        StyleCommands::deleteCategoryOrStyle (node.get(), quiet);

        reselectInColumnShowing (parent.get());
        syncColumn (column, parent.get());
        if (column->getNumThumbnails() > 0)
        {
            // Hands the selection to a neighbour. Among cells 0 to 4, deleting 2 selects index 2
            // again, now the cell that followed, while deleting 4 selects 3. jlimit() keeps the
            // index valid if the column has shrunk by more than one cell.
            const int next = wasLast ? index - 1 : index;
            if (auto* selected = column->getCell (juce::jlimit (0, column->getNumThumbnails() - 1, next)))
                column->selectNode (selected->getNode());
        }
    }

    // Runs the commands that need only the node. True means that the command is known, even if the
    // node holds no graphics style and nothing was changed.
    bool StyleBrowser::runItemCommand (CategoryTreeItem* node, int command)
    {
        if (node == nullptr)
            return false;
        switch (command)
        {
            case mergeLogCommand:
                showMergeLog (StyleDB::getInstance()->getMergeLog(), StyleDB::getInstance()->getVersion());
                return true;
            case updateIdCap:
                if (auto* style = dynamic_cast<StyleDBGraphicsStyle*> (node->getItem()))
                    if (auto* graph = style->getGraphicsStyle())
                        graph->setId (style->getUuid());
                return true;
            case saveToFileCap:
                StyleCommands::exportStyleToFile (dynamic_cast<StyleDBGraphicsStyle*> (node->getItem()));
                return true;
            default:
                return false;
        }
    }

    // Decides whether a move is possible. Null arguments, the node itself, its present parent and
    // its own sub-tree are refused silently; a category that already holds the same item is
    // refused with a message, shown over boxParent.
    bool StyleBrowser::canMoveNodeTo (CategoryTreeItem* node, CategoryTreeItem* category, juce::Component* boxParent)
    {
        if (node == nullptr || category == nullptr || category == node || category == node->getParent())
            return false;
        // A category moved into its own sub-tree would leave the tree a cycle.
        if (category->isDescendantOf (node))
            return false;
        if (node->getItem() != nullptr && category->hasChildForItem (node->getItem()))
        {
            getDialogService().showMessageBox (juce::MessageBoxIconType::InfoIcon, "Style Browser",
                                               TRANS ("The selected category already has a child with the selected node."), "OK", boxParent);
            return false;
        }
        return true;
    }

    // Takes the node out of its old place, then adds it to the category. The old column is synced
    // in between so that the node's old cell is gone before the new place may ask cellFor() for
    // one. Saving is left to the caller.
    void StyleBrowser::moveNode (StyleThumbnailBrowser* column, StyleThumbnailComponent* cell, CategoryTreeItem* category)
    {
        if (cell == nullptr || cell->getNode() == nullptr || category == nullptr)
            return;
        CategoryTreeItem::Ptr node (cell->getNode());
        if (! canMoveNodeTo (node.get(), category, this))
            return;

        auto* parent = node->getParent();
        if (parent != nullptr)
        {
            parent->removeChild (node.get());
            syncColumn (column, parent);
        }
        else
        {
            StyleDB::getInstance()->removeRootCategory (node.get());
            syncColumn (columns.getFirst(), nullptr);
        }
        category->addChild (node.get());
        refreshInPlace (category);
    }

    int StyleBrowser::installFromDialog (StyleThumbnailComponent* cell, CategoryTreeItem* target)
    {
        juce::File chosen;
        FileTypeFilterList types;
        types.add ("Quillmont Styles (.style;.stylez)", "*.style;*.stylez");
        types.add ("Quillmont Style (.style)", "*.style");
        types.add ("Quillmont Style Package (.stylez)", "*.stylez");
        types.add ("Quillmont Preset (.preset)", "*.preset");
        if (! getDialogService().chooseFileToOpenFromTypes (TRANS ("Select a style to be loaded"), {}, types, 0, chosen))
            return StyleCommands::cancelled;

        // Reached with a null target when installTargetFor() found no category; the node of the
        // clicked cell is used instead.
        if (target == nullptr && cell != nullptr)
            target = cell->getNode();

        juce::Array<CategoryTreeItem*> touched;
        juce::String newName;
        int result = StyleCommands::installed;
        const auto name = chosen.getFileName();
        if (name.endsWith (".style"))
        {
            result = StyleCommands::installStyleFile (chosen, target, 1, newName, touched);
            // A .style file that cannot be read as a single style gets a second try as a package.
            // The result of that try replaces the first one.
            if (result == StyleCommands::unreadable)
            {
                CategoryTreeItem* installed = nullptr;
                result = StyleCommands::installStylePackage (chosen, target, touched, &installed, nullptr);
                if (result == StyleCommands::installed)
                    reselectAfterPackage (installed);
            }
        }
        else if (name.endsWith (".preset"))
        {
            result = StyleCommands::installPresetFile (chosen, nullptr, newName, touched);
        }
        else if (name.endsWith (".stylez"))
        {
            CategoryTreeItem* installed = nullptr;
            result = StyleCommands::installStylePackage (chosen, target, touched, &installed, nullptr);
            if (result == StyleCommands::installed)
                reselectAfterPackage (installed);
        }

        // Any other result goes back to the caller before categories are reselected or the
        // database is saved.
        if (result != StyleCommands::installed)
            return result;
        for (auto* category : touched)
            reselectInColumnShowing (category);
        save();
        return StyleCommands::installed;
    }

    // Opens the columns down to the category at the path, then asks for a file to install there.
    // It reports nothingToInstall if the path does not exist or if no category along it is on
    // show.
    int StyleBrowser::installIntoCategoryPath (const juce::String& path)
    {
        auto* category = StyleDB::getInstance()->findCategoryByPath (path, nullptr);
        if (category == nullptr)
            return StyleCommands::nothingToInstall;

        juce::Array<CategoryTreeItem*> chain;
        CategoryTreeItem* shown = nullptr;
        // Climbs from the category to the nearest one that a visible column shows, keeping the
        // chain in top-down order. If A > B > C is asked for and only A is visible, the chain
        // becomes A, B, C; if B is visible, it is B, C.
        for (auto* n = category; n != nullptr; n = n->getParent())
        {
            chain.insert (0, n);
            if (findColumnShowing (n) != nullptr)
            {
                shown = n;
                break;
            }
        }
        if (shown == nullptr)
            return StyleCommands::nothingToInstall;

        {
            const ScopedWaitCursor wait;
            // Top-down, because selecting one category is what can bring the next into view. A
            // step that no column shows is skipped.
            for (auto* n : chain)
                if (auto* column = findColumnShowing (n))
                    column->selectNode (n);
        }
        // Looked up again after the selections above. If the category still has no column, the
        // dialog runs without a cell, and the target is passed on all the same.
        auto* column = findColumnShowing (category);
        return installFromDialog (column != nullptr ? column->findCell (category) : nullptr, category);
    }

    // Merges the built-in database into the user's while a progress window is open. It returns the
    // loader's result, or cancelled when no window could be shown.
    int StyleBrowser::mergeWithSystemDatabase (StyleBrowser* browser, bool force)
    {
        auto* window = showMergingWindow (browser);
        if (window == nullptr)
            return StyleCommands::cancelled;
        window->setClosingCallback ([]
        {
            // Looks the browser up when the window closes instead of capturing the pointer,
            // because the browser may have been destroyed by then.
            if (auto* b = StyleBrowser::getInstance())
            {
                b->resetColumns (true);
                b->rebuild();
            }
        });
        // Lets pending messages run for about 500 ms, which gives the new window a chance to paint
        // before the merge occupies this thread.
        if (auto* mm = juce::MessageManager::getInstanceWithoutCreating())
            mm->runDispatchLoopUntil (500);
        // Becomes null if the window is deleted while the merge runs. The check after the merge
        // then returns before the plain pointer is used again.
        juce::Component::SafePointer<MergingWindow> alive (window);
        StyleDBLoader loader;
        const int result = loader.mergeWithDBInResource (window, false, false, force);
        if (alive == nullptr)
            return result;
        // A merge that did not happen is not announced as done.
        if (result != 0)
            window->scheduleDelete();
        else
            window->showMergeFinished ({});
        return result;
    }
}
