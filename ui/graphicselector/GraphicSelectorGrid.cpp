/*
 * Shows the current category as a scrolling grid of thumbnail cells and passes clicks and keys on
 * to the host. rebuildGrid creates the cells and, on a category's first visit, has its images made
 * either at once or by a low-priority loader thread. Images go into a cache keyed by image source,
 * which a lock guards because the loader and the message thread share it; cells fetch from it when
 * they paint. The loader must be stopped before its job, the cells or the cache are replaced, so
 * rebuilding, starting a new load and destruction all begin with stopAsyncLoading.
 */
#include "ui/graphicselector/GraphicSelectorGrid.h"
#include "foundation/ScopedWaitCursor.h"

namespace quill
{
    namespace
    {
        // Height of the default label line; geometryOf adds the same amount to a cell that has
        // textRows, so the two stay matched.
        constexpr int textRowHeight = 16;
        // Identifies a category by group and name, so equal names in different groups stay apart:
        // Wood in group 3 becomes "3Wood".
        juce::String keyOf (const GraphicSelectorCategory& c) { return juce::String (c.getGroupId()) + c.getName(); }
    }

    //==============================================================================
    GridItem::GridItem (GraphicSelectorImageGridWidget& w, GraphicSelectorItem* i, bool s, bool showToggle)
        : widget (w), item (i), selected (s)
    {
        // The tick follows the item in both directions: buttonClicked writes it to the item, and
        // itemStateChanged copies it back without a notification, which keeps the two from calling
        // each other in a loop.
        toggle.setToggleState (item->getState(), juce::dontSendNotification);
        toggle.setClickingTogglesState (true);
        toggle.addListener (this);
        addChildComponent (toggle);
        toggle.setVisible (showToggle);
        item->addListener (this);
        setWantsKeyboardFocus (false);
    }

    GridItem::~GridItem()
    {
        // Undoes the registration made in the constructor. The item can outlive the cell, for
        // instance when the grid is rebuilt, and must not keep a pointer to it.
        item->removeListener (this);
    }

    const XImage* GridItem::getThumbnail()
    {
        // An image once found is kept, and the shared reference holds it even if the cache is
        // cleared. While there is none, every call looks again, which is how a cell picks up a
        // thumbnail that the loader delivers late.
        if (image == nullptr)
            image = widget.findImage (item.get());
        return image.get();
    }

    // Looked up afresh for each event. Without a model, a current category or a handler it returns
    // null, and the mouse methods below then do nothing with the event.
    IGraphicSelectorEventHandler* GridItem::handler() const
    {
        auto* m = widget.getHost().getModel();
        auto* c = m != nullptr ? m->getCurrentCategory() : nullptr;
        return c != nullptr ? c->getEventHandler() : nullptr;
    }

    // A 21-pixel square, 2 pixels from the top and right edges: in a cell 100 wide it spans 77 to
    // 98.
    void GridItem::resized()            { toggle.setBounds (getWidth() - 23, 2, 21, 21); }
    void GridItem::mouseMove (const juce::MouseEvent& e)  { if (auto* h = handler()) h->cellMouseMove (e, this, &widget, item.get()); }
    void GridItem::mouseEnter (const juce::MouseEvent& e) { if (auto* h = handler()) h->cellMouseEnter (e, this, &widget, item.get()); }
    void GridItem::mouseExit (const juce::MouseEvent& e)  { if (auto* h = handler()) h->cellMouseExit (e, this, &widget, item.get()); }
    void GridItem::mouseDown (const juce::MouseEvent& e)  { if (auto* h = handler()) h->cellMouseDown (e, this, &widget, item.get()); }
    // Selection happens on release; the press goes only to the category's handler.
    void GridItem::mouseUp (const juce::MouseEvent&)      { widget.selectGridItem (this); }
    void GridItem::mouseDoubleClick (const juce::MouseEvent&) { widget.getHost().itemDoubleClicked(); }
    bool GridItem::keyPressed (const juce::KeyPress& k)   { return widget.getHost().selectorKeyPressed (k); }
    bool GridItem::keyStateChanged (bool d)               { return widget.getHost().selectorKeyStateChanged (d); }

    void GridItem::buttonClicked (juce::Button*)            { item->setState (toggle.getToggleState(), false); }
    void GridItem::itemStateChanged (GraphicSelectorItem*)  { toggle.setToggleState (item->getState(), juce::dontSendNotification); }
    void GridItem::itemSelectionRequested (GraphicSelectorItem* i) { if (i == item.get()) widget.selectGridItem (this); }

    void GridItem::paint (juce::Graphics& g)
    {
        const int W = getWidth(), H = getHeight();
        auto* m = widget.getHost().getModel();
        auto* category = m != nullptr ? m->getCurrentCategory() : nullptr;
        const int flags = category != nullptr ? category->getFlags() : 0;
        auto* rows = category != nullptr ? category->getTitleRowProvider() : nullptr;

        g.fillAll (juce::Colours::white);
        g.setColour (juce::Colours::black);

        // The text rows keep their place while the thumbnail is still on its way.
        int textHeight = 0;
        // Each title row takes its own height plus 2 pixels. Rows of 14 and 12 give 26 + 4 = 30,
        // so the picture ends 30 pixels above the bottom. Without a provider a single label line
        // is reserved.
        if ((flags & GraphicSelectorCategory::textRows) != 0)
        {
            textHeight = textRowHeight;
            if (rows != nullptr)
            {
                textHeight = 0;
                for (int r = 0; r < rows->getNumRows(); ++r)
                    textHeight += rows->getRowHeight (r);
                textHeight += 2 * rows->getNumRows();
            }
        }
        if (auto* thumb = getThumbnail())
        {
            const auto picture = thumb->getImage();
            if ((flags & GraphicSelectorCategory::textRows) == 0)
            {
                g.drawImageWithin (picture, 0, 0, W, H, juce::RectanglePlacement::centred);
            }
            else
            {
                const auto placement = (flags & GraphicSelectorCategory::alignBottom) != 0
                                         ? juce::RectanglePlacement (juce::RectanglePlacement::xMid | juce::RectanglePlacement::yBottom)
                                         : juce::RectanglePlacement (juce::RectanglePlacement::centred);
                g.drawImageWithin (picture, 0, 0, W, H - textHeight, placement);
            }
        }

        if ((flags & GraphicSelectorCategory::noText) == 0)
        {
            if (rows != nullptr)
            {
                // Starting 2 pixels into the text area puts a gap above each row. With rows of 14
                // and 12 the first starts at H - 28 and the second at H - 12, which ends exactly
                // at the cell's bottom.
                int y = H - textHeight + 2;
                for (int r = 0; r < rows->getNumRows(); ++r)
                {
                    const int rh = rows->getRowHeight (r);
                    g.drawFittedText (rows->getRowText (item.get(), r), 3, y, W - 6, rh, rows->getRowJustification (r), 1,
                                      rows->getRowMinimumScale (r));
                    y += rh + 2;
                }
            }
            else
            {
                // If textRows is not set, no space was reserved, and the label is drawn over the
                // lowest 16 pixels of the picture.
                g.drawFittedText (item->getLabel(), 3, H - textRowHeight, W - 6, textRowHeight, juce::Justification::centred, 2, 0.7f);
            }
        }

        if (selected)
        {
            g.setColour (juce::Colour (0xFFFFA500).withAlpha (0.8f));
            // With textRows the frame surrounds the picture area only and leaves the text outside.
            const int fh = (flags & GraphicSelectorCategory::textRows) != 0 ? H - textHeight : H;
            g.drawRect (0, 0, W, fh, widget.getHost().getSelectionFrameWidth());
            // Painting also hands the model a copy of the picture. An image that arrives after the
            // click triggers a repaint, so the model receives it then.
            if (m != nullptr)
                m->setSelectedImage (XImage::copy (image.get(), nullptr));
        }
    }

    //==============================================================================
    void GraphicSelectorImageGridWidget::GridViewport::visibleAreaChanged (const juce::Rectangle<int>&)
    {
        auto* m = widget.host.getModel();
        if (auto* c = m != nullptr ? m->getCurrentCategory() : nullptr)
            if (auto* h = c->getEventHandler())
                h->visibleAreaChanged();
    }

    GraphicSelectorImageGridWidget::GraphicSelectorImageGridWidget (IGraphicSelectorGridHost& h) : host (h)
    {
        // The false means the viewport does not delete content, which is a member of this widget.
        viewport.setViewedComponent (&content, false);
        addAndMakeVisible (viewport);
        emptyLabel.setText (TRANS ("Category is empty."), juce::dontSendNotification);
        emptyLabel.setJustificationType (juce::Justification::centred);
        addChildComponent (emptyLabel);
        // A weak pointer that imageArrived copies into its messages; it reads as null once the
        // widget has been destroyed.
        self = this;
    }

    GraphicSelectorImageGridWidget::~GraphicSelectorImageGridWidget()
    {
        // The loader works with a plain pointer to this widget, so its thread has to end before
        // anything it may use goes away.
        stopAsyncLoading();
        loader = nullptr;
        cells.clear();
        clearImageCache();
    }

    bool GraphicSelectorImageGridWidget::isLoading() const { return loader != nullptr && loader->isThreadRunning(); }

    void GraphicSelectorImageGridWidget::startAsyncLoading (GraphicSelectorCategory* category, int width, int height)
    {
        // One loader object is reused from job to job, and setJob may only change it while its
        // thread is not running.
        stopAsyncLoading();
        if (loader == nullptr)
            loader = std::make_unique<AsyncImageLoader> (this, category, width, height);
        else
            loader->setJob (this, category, width, height);
        loader->startThread (juce::Thread::Priority::low);
    }

    void GraphicSelectorImageGridWidget::stopAsyncLoading()
    {
        if (! isLoading())
            return;
        // The flag asks the thread to end, and notify wakes it if it is waiting. The wait below
        // repeats in 20 ms slices with no overall limit, so the caller blocks until the thread has
        // really finished.
        loader->signalThreadShouldExit();
        loader->notify();
        // The loader repaints through asynchronous messages only, so waiting here cannot deadlock.
        while (! loader->waitForThreadToExit (20)) {}
    }

    void GraphicSelectorImageGridWidget::storeImage (GraphicSelectorItem* item, std::unique_ptr<XImage> image)
    {
        if (item == nullptr)
            return;
        // The shared pointer is made before the lock is taken, to keep the locked part short.
        // Items with the same image source share one entry, and a later image replaces the earlier
        // one.
        SharedThumbnail shared (std::move (image));
        std::lock_guard<std::mutex> guard (cacheLock);
        imageCache[item->getImageSource()] = std::move (shared);
    }

    SharedThumbnail GraphicSelectorImageGridWidget::findImage (GraphicSelectorItem* item) const
    {
        // Returns a shared reference instead of a plain pointer, so the caller's image survives if
        // another thread replaces the entry or the cache is cleared after the lock is released. A
        // null item and an unknown source both give null.
        std::lock_guard<std::mutex> guard (cacheLock);
        auto it = item != nullptr ? imageCache.find (item->getImageSource()) : imageCache.end();
        return it != imageCache.end() ? it->second : nullptr;
    }

    void GraphicSelectorImageGridWidget::clearImageCache()
    {
        std::lock_guard<std::mutex> guard (cacheLock);
        imageCache.clear();
    }

    void GraphicSelectorImageGridWidget::imageArrived (GraphicSelectorItem* item)
    {
        // The message runs later on the message thread, so it carries a counted reference to the
        // item and a weak one to the widget. Cells that have been replaced meanwhile are simply
        // not found, because the loop goes over the cells that exist by then.
        GraphicSelectorItem::Ptr held (item);
        juce::MessageManager::callAsync ([weak = self, held]
        {
            if (auto* w = weak.getComponent())
                for (auto* c : w->cells)
                    if (c->getItem() == held.get())
                        c->repaint();
        });
    }

    void GraphicSelectorImageGridWidget::produceImagesNow (GraphicSelectorCategory& category)
    {
        auto* factory = category.getImageFactory();
        if (factory == nullptr)
            return;
        // Images are made at the large size even when small icons are showing; painting scales
        // them to the cell, so one cached image serves both sizes. If the factory returns nothing,
        // no entry is stored and the cell paints without a picture.
        const int n = category.getNumItems();
        for (int i = 0; i < n; ++i)
        {
            ImageRequest request { nullptr, &category, category.getItem (i) };
            if (auto image = factory->createImage (request, category.getLargeWidth(), category.getLargeHeight()))
                storeImage (request.item, std::move (image));
        }
    }

    GraphicSelectorImageGridWidget::CellGeometry GraphicSelectorImageGridWidget::geometryOf (GraphicSelectorCategory& c) const
    {
        CellGeometry g;
        g.gap = host.getGridSpacing();
        const bool large = c.hasFlag (GraphicSelectorCategory::largeIcons);
        g.w = large ? c.getLargeWidth() : c.getSmallWidth();
        g.h = (large ? c.getLargeHeight() : c.getSmallHeight()) + (c.hasFlag (GraphicSelectorCategory::textRows) ? textRowHeight : 0);
        // At least one column, because placeCells divides by this number.
        g.columns = juce::jmax (1, c.getColumns());
        // With columnsFollowWidth (0x800) the column count comes from the width, less 30 pixels
        // kept free. At width 430, gap 2 and cell width 98 it is 400 / 100 = 4. If not even one
        // cell fits, the category's own count stays.
        if ((host.getMode() & 0x800) != 0 && g.gap + g.w > 0)
            if (const int fit = (getWidth() - 30) / (g.gap + g.w); fit > 0)
                g.columns = fit;
        return g;
    }

    void GraphicSelectorImageGridWidget::placeCells (const CellGeometry& g, GraphicSelectorCategory& category)
    {
        int x = 0, y = 0;
        const int n = cells.size();
        for (int k = 0; k < n; ++k)
        {
            cells[k]->setBounds (x, y, g.w, g.h);
            // The last cell never starts a new row, so y remains the top of the last used row.
            // With 4 cells of height 50, 2 columns and gap 2, y ends at 52 and the content is 102
            // high; a further step would add an empty row.
            if ((k + 1) % g.columns == 0 && k != n - 1) { x = 0; y += g.h + g.gap; }
            else                                         x += g.w + g.gap;
        }
        // Every row must fit: the width of the widest row, not of all cells in one.
        const int perRow = juce::jmin (n, g.columns);
        // With no cells perRow is 0 and the sum becomes minus one gap, hence the lower limit of 0.
        content.setSize (juce::jmax (0, perRow * g.w + (perRow - 1) * g.gap), n > 0 ? y + g.h : 0);
        viewport.setScrollBarsShown (! category.hasFlag (GraphicSelectorCategory::noVerticalScroll),
                                     ! category.hasFlag (GraphicSelectorCategory::noHorizontalScroll));
    }

    void GraphicSelectorImageGridWidget::rebuildGrid()
    {
        // The loader has to stop first, since its job belongs to the category shown until now. The
        // view returns to the top because the old scroll position means nothing for new cells.
        stopAsyncLoading();
        cells.clear();
        viewport.setViewPosition (0, 0);

        auto* model = host.getModel();
        auto* category = model != nullptr ? model->getCurrentCategory() : nullptr;
        if (category == nullptr)
        {
            viewport.setVisible (false);
            emptyLabel.setVisible (true);
            return;
        }
        const bool showToggle = (host.getMode() & 0x1) != 0 || category->hasFlag (GraphicSelectorCategory::toggles);
        // Remembers which categories have had their images requested, so going back to one reuses
        // the cache instead of making them again.
        const auto key = keyOf (*category);
        bool prepared = true;
        int count = 0;
        // During clearing count stays 0, so no cell is created and the empty label shows.
        // Forgetting the key makes the next rebuild prepare the category anew.
        if (category->isClearing())
        {
            clearImageCache();
            preparedCategories.erase (key);
        }
        else
        {
            if (preparedCategories.count (key) == 0)
            {
                prepared = false;
                // Categories without asyncImages are drawn in full here, under a wait cursor and
                // before any cell exists. The others only get marked, and their loader starts at
                // the end of this method.
                if (! category->hasFlag (GraphicSelectorCategory::asyncImages))
                {
                    ScopedWaitCursor waitCursor;
                    produceImagesNow (*category);
                }
                preparedCategories.insert (key);
            }
            count = category->getNumItems();
        }

        viewport.setVisible (count > 0);
        emptyLabel.setVisible (count == 0);

        if (count > 0)
        {
            auto* selectedItem = category->getSelectedItem();
            for (int i = 0; i < count; ++i)
            {
                auto* item = category->getItem (i);
                // Items the host filters out or whose image is reported missing get no cell, so
                // cell positions need not match item indexes.
                if (! host.filterItem (item) || item->isImageMissing())
                    continue;
                // The category's selected item gets its mark through the constructor, so
                // rebuilding does not report a click to the host.
                auto* cell = cells.add (new GridItem (*this, item, item == selectedItem, showToggle));
                content.addAndMakeVisible (cell);
            }
            placeCells (geometryOf (*category), *category);
        }
        else
        {
            emptyLabel.setText (category->getEmptyText(), juce::dontSendNotification);
        }

        // prepared is false only on the visit that added the key, so later rebuilds of the same
        // category start no new load.
        if (! prepared && count > 0 && category->hasFlag (GraphicSelectorCategory::asyncImages))
            startAsyncLoading (category, category->getLargeWidth(), category->getLargeHeight());
    }

    void GraphicSelectorImageGridWidget::resized()
    {
        const auto area = getLocalBounds().reduced (5);
        viewport.setBounds (area);
        emptyLabel.setBounds (area);

        auto* model = host.getModel();
        auto* category = model != nullptr ? model->getCurrentCategory() : nullptr;
        // Cells are placed again only with stretchOnResize (0x4000); otherwise they stay where
        // rebuildGrid put them.
        if (cells.isEmpty() || (host.getMode() & 0x4000) == 0 || category == nullptr)
            return;
        auto g = geometryOf (*category);
        const int W = getWidth();
        // Cells only grow here; if the row does not fit with room to spare, they keep their normal
        // size. At width 430 with 3 columns, gap 2 and cells of 98 by 49, the row needs 330, so s
        // is 400 / 3 - 2 = 131.33 and the cells become 131 by 66. The height is worked out first
        // because it needs the old width for the proportion.
        if ((g.gap + g.w) * g.columns + 30 < W && g.w > 0)
        {
            const double s = (double) (W - 30) / g.columns - g.gap;
            g.h = (int) std::nearbyint (s / g.w * g.h);
            g.w = (int) std::nearbyint (s);
        }
        // Placing must not start a loader or stop one: the cells and their items are unchanged.
        placeCells (g, *category);
    }

    void GraphicSelectorImageGridWidget::selectGridItem (GridItem* cell)
    {
        // Clearing the other marks first keeps at most one cell selected. The host is told last,
        // when the grid already shows the new state, and it may get a null image if the thumbnail
        // is still loading.
        for (auto* c : cells)
            if (c != cell && c->isSelected())
                c->setSelected (false);
        cell->setSelected (true);
        host.itemClicked (cell->getItem(), cell->getThumbnail(), true);
    }

    void GraphicSelectorImageGridWidget::selectItem (GraphicSelectorItem* item)
    {
        // Compares pointers, not names. An item without a cell, such as a filtered one, leaves the
        // selection as it was and the host is not told.
        for (auto* c : cells)
            if (c->getItem() == item)
            {
                selectGridItem (c);
                return;
            }
    }

    // The grid handles no keys itself: it and its cells pass them to the host, so the answer is
    // the same whichever of them receives the key.
    bool GraphicSelectorImageGridWidget::keyPressed (const juce::KeyPress& k) { return host.selectorKeyPressed (k); }
    bool GraphicSelectorImageGridWidget::keyStateChanged (bool d)           { return host.selectorKeyStateChanged (d); }
}
