/*
 * Shows a scrollable grid of thumbnail cells, or a list when only one column is allowed, and
 * reports clicks, drags and size changes to a callback object. Wheel and arrow keys change
 * scrollOffset through scroll(), which limits it; resized() applies that limit again and
 * layoutThumbnails() turns the offset into cell positions. Each accepted wheel event also queues a
 * time-stamped request, which snapToTop() later uses to align the rows once the wheel has been
 * quiet. The lock guards only the time of the last wheel event.
 */
#include "ui/thumbnails/ThumbnailBrowser.h"
#include "ui/thumbnails/ThumbnailBrowserWheelThread.h"

namespace quill
{
    ThumbnailBrowser::ThumbnailBrowser (ThumbnailBrowserCallbacks* cb, int id) : callbacks (cb), browserId (id)
    {
        setWantsKeyboardFocus (true);
        addMouseListener (this, true);   // presses on the cells reach this browser's handlers
        shadow.setShadowProperties (juce::DropShadow (juce::Colours::black.withAlpha (0.7f), 2, { 1, 1 }));
        setComponentEffect (&shadow);
    }

    ThumbnailBrowser::~ThumbnailBrowser()
    {
        // Queued snaps point at this browser without owning it.
        ThumbnailBrowserWheelThread::removeRequestsOf (this);
        // Both key timers stop before the cells are deleted, because their callback lays the cells
        // out.
        stopTimer (0);
        stopTimer (1);
        // The component base outlives the shadow member, so its pointer to the effect is cleared
        // first.
        setComponentEffect (nullptr);
        removeMouseListener (this);
        thumbnails.clear();
        // The cells are owned as child components; the thumbnails array holds plain pointers that
        // give their order and index.
        deleteAllChildren();
    }

    //==============================================================================
    void ThumbnailBrowser::addThumbnail (ThumbnailComponent* cell)
    {
        if (cell == nullptr)
            return;
        thumbnails.add (cell);
        // Takes ownership of the cell. It gets its place only at the next layout, so a caller can
        // add many cells and lay out once.
        addAndMakeVisible (cell, 0);
        cell->setShowsDetails (maxColumns == 1);
    }

    void ThumbnailBrowser::removeThumbnail (ThumbnailComponent* cell)
    {
        const int index = thumbnails.indexOf (cell);
        if (index < 0)
            return;
        thumbnails.remove (index);
        removeChildComponent (cell);
        // The callback sees the cell already out of the list but still alive. It is deleted right
        // after, so the receiver must not keep the pointer.
        if (callbacks != nullptr)
            callbacks->thumbnailRemoved (this, cell);
        delete cell;
    }

    void ThumbnailBrowser::clearThumbnails()
    {
        // The array is emptied before the cells are deleted, so it never holds dangling pointers.
        // Unlike removeThumbnail(), this sends no thumbnailRemoved() call.
        thumbnails.clearQuick();
        thumbnails.minimiseStorageOverheads();
        deleteThumbnailComponents();
    }

    void ThumbnailBrowser::deleteThumbnailComponents()
    {
        deleteAllChildren();
    }

    int ThumbnailBrowser::indexOf (const juce::Component* cell) const
    {
        for (int i = 0; i < thumbnails.size(); ++i)
            if (thumbnails.getUnchecked (i) == cell)
                return i;
        return -1;
    }

    //==============================================================================
    void ThumbnailBrowser::setCellSize (int size, bool relayout, bool notify)
    {
        // The size is taken as given; the range of 60 to 200 applies to wheel zooming only.
        cellSize = size;
        if (notify && callbacks != nullptr)
            callbacks->cellSizeChanged (browserId, size, false);
        if (relayout)
            resized();
    }

    void ThumbnailBrowser::setMaxColumns (int n)
    {
        // Switches the cells between list and grid style but does not move them; the new column
        // count takes effect at the next layout.
        maxColumns = n;
        for (auto* cell : thumbnails)
            cell->setShowsDetails (n == 1);
    }

    void ThumbnailBrowser::setCellsShowImage (bool flag)
    {
        cellsShowImage = flag;
        resized();
        repaint();
    }

    void ThumbnailBrowser::selectThumbnail (int index)
    {
        // An index out of range yields null and selects nothing, yet the callback below still
        // receives that index.
        if (auto* cell = thumbnails[index])
            cell->setSelected (true);
        if (callbacks != nullptr)
            callbacks->thumbnailClicked (browserId, index);
    }

    ThumbnailComponent* ThumbnailBrowser::getSelectedThumbnail() const
    {
        for (auto* cell : thumbnails)
            if (cell->isSelected())
                return cell;
        return nullptr;
    }

    //==============================================================================
    void ThumbnailBrowser::layoutThumbnails()
    {
        const int w = getWidth();
        // At width 500, size 100 and up to 10 columns, 500 / 120 gives 4 columns and (500 - 400) /
        // 4 a gap of 25. The cells then start at x 12, 137, 262 and 387. The inner jmax keeps the
        // divisor at 1 or more in a very narrow browser.
        const int cell = juce::jmin (cellSize, w - 20);
        columns = juce::jlimit (1, juce::jmax (1, maxColumns), w / juce::jmax (1, cell + 20));
        gap = (w - cell * columns) / columns;
        const int top = getTopMargin();

        for (int i = 0; i < thumbnails.size(); ++i)
        {
            auto* c = thumbnails.getUnchecked (i);
            c->setCellWidth (cell);
            const int h = cellsShowImage ? cell + c->getCaptionHeight() : c->getCaptionHeight();
            const int x = gap / 2 + (i % columns) * (cell + gap);
            // Every cell computes its row position from its own height, so rows line up as long as
            // the captions are equally high.
            const int y = (i / columns) * (h + 15) + top - scrollOffset;
            c->setBounds (x, y, cell, h);
        }
    }

    void ThumbnailBrowser::resized()
    {
        // Without a width or a cell size there is nothing to lay out, and the scroll offset is
        // left as it is.
        if (getWidth() <= 0 || cellSize <= 0)
            return;
        // A zero scroll only brings the offset back into range, which a new size or cell count may
        // have changed. It has to come before the layout, which reads the offset.
        scroll (0.0f);
        layoutThumbnails();
        repaint();
    }

    void ThumbnailBrowser::scroll (float delta)
    {
        if (thumbnails.isEmpty())
        {
            scrollOffset = 0;
            return;
        }

        // A browser not laid out yet (no width, a cell size from a zero-wide column) has one column.
        const int cols = juce::jmin (juce::jmax (1, getWidth() / juce::jmax (1, cellSize + 20)), juce::jmax (1, maxColumns));
        // Rounds up, so a partly filled row counts: 10 cells in 4 columns make 3 rows.
        const int rows = (thumbnails.size() + cols - 1) / cols;
        const int limit = juce::jmax (0, (rows + 2) * (thumbnails.getFirst()->getHeight() + cellSize) - getHeight());
        // A positive delta moves back towards the top: from offset 100, a delta of 0.25 gives 50,
        // and 0.75 stops at 0.
        const int offset = juce::jmax (0, (int) ((float) scrollOffset - delta * 200.0f));
        scrollOffset = juce::jmin (offset, limit);
    }

    void ThumbnailBrowser::scrollRows (int rows)
    {
        const int step = thumbnails.isEmpty() ? cellSize : thumbnails.getFirst()->getHeight() + cellSize;
        scrollOffset += (int) ((double) rows * (double) step);
        // Lays out directly instead of through resized(), so the limit in scroll() applies again
        // only from the next resized() on.
        layoutThumbnails();
        repaint();
    }

    bool ThumbnailBrowser::canScrollUp() const
    {
        // This and canScrollDown() judge by the cell bounds of the last layout, not by
        // scrollOffset.
        return ! thumbnails.isEmpty() && thumbnails.getFirst()->getY() < 0;
    }

    bool ThumbnailBrowser::canScrollDown() const
    {
        return ! thumbnails.isEmpty() && thumbnails.getLast()->getBottom() > getHeight();
    }

    //==============================================================================
    void ThumbnailBrowser::wheelMoved (const juce::ModifierKeys& mods, float, float deltaY)
    {
        if (mods.isCtrlDown() || mods.isAltDown())
        {
            // With Ctrl or Alt the wheel zooms: a delta of 0.5 turns size 100 into 105, kept
            // within 60 and 200. The callback gets the new size before the cells are laid out,
            // together with the state of Shift.
            cellSize = juce::jlimit (60, 200, juce::roundToInt (deltaY * 10.0f + (float) cellSize));
            if (callbacks != nullptr)
                callbacks->cellSizeChanged (browserId, cellSize, mods.isShiftDown());
            scroll (0.0f);
        }
        else
        {
            if (! thumbnails.isEmpty())
            {
                // At either end the event is ignored entirely: no snap request, no layout.
                if (deltaY < 0.0f && thumbnails.getLast()->getBottom() < getHeight())
                    return;
                if (deltaY > 0.0f && thumbnails.getFirst()->getY() > 0)
                    return;
            }
            scroll (deltaY);
        }

        juce::int64 stamp;
        {
            // Only tries the lock, so the message thread never waits here. If the lock is taken,
            // the request carries the previous stamp.
            const juce::ScopedTryLock tl (lock);
            if (tl.isLocked())
                lastWheelTime = ThumbnailBrowserWheelThread::now();
            stamp = lastWheelTime;
        }
        ThumbnailBrowserWheelThread::queueRequest (this, stamp);
        resized();
    }

    juce::int64 ThumbnailBrowser::getLastWheelTime() const
    {
        const juce::ScopedLock sl (lock);
        return lastWheelTime;
    }

    // Returns true when the request is settled, either carried out or overtaken by a newer wheel
    // event, and false when it is too early or the lock is taken and the request has to be tried
    // again.
    bool ThumbnailBrowser::snapToTop (juce::int64 requestTimestamp, juce::int64 quietMs)
    {
        {
            const juce::ScopedTryLock tl (lock);
            if (! tl.isLocked())
                return false;
            if (lastWheelTime != requestTimestamp)
                return true;   // a newer wheel event has its own request
            if (ThumbnailBrowserWheelThread::now() - lastWheelTime < quietMs)
                return false;
            // Clears the stamp, so a second request with the same stamp no longer matches and the
            // rows are not moved twice.
            lastWheelTime = 0;
        }

        const int margin = getTopMargin();
        for (auto* cell : thumbnails)
        {
            const int top = cell->getY(), bottom = cell->getBottom();
            // The comparison is strict, so an unscrolled grid, whose first row starts exactly at
            // the margin, is left alone.
            if (top < margin && margin < bottom)
            {
                scrollOffset += bottom + margin;
                resized();
                break;
            }
            if (0 < bottom && bottom < margin)
            {
                scrollOffset += bottom;
                resized();
                // The loop ends after one correction, because resized() has moved the cells and
                // the positions read before no longer hold.
                break;
            }
        }
        return true;
    }

    //==============================================================================
    void ThumbnailBrowser::mouseDown (const juce::MouseEvent& e)
    {
        // The index is -1 for a press on empty space, which selects nothing and only repaints.
        const int index = indexOf (e.eventComponent);
        if (index >= 0)
        {
            thumbnails.getUnchecked (index)->setSelected (true);
            if (callbacks != nullptr)
                callbacks->thumbnailClicked (browserId, index);
        }
        repaint();
    }

    void ThumbnailBrowser::mouseDrag (const juce::MouseEvent& e)
    {
        // Movement of up to 5 pixels still counts as a click. Once set, dragging blocks further
        // notifications until mouseUp() clears it.
        if (dragging || e.getDistanceFromDragStart() <= 5)
            return;

        const int index = indexOf (e.originalComponent);
        if (index >= 0 && callbacks != nullptr)
            callbacks->thumbnailDragStarted (browserId, index);
        dragging = true;   // also over empty space: one notification at most a press
    }

    void ThumbnailBrowser::mouseUp (const juce::MouseEvent& e)
    {
        if (e.originalComponent != nullptr)
            e.originalComponent->setMouseCursor (juce::MouseCursor::NormalCursor);
        dragging = false;
        repaint();
    }

    void ThumbnailBrowser::mouseDoubleClick (const juce::MouseEvent& e)
    {
        const int index = indexOf (e.eventComponent);
        if (index >= 0 && callbacks != nullptr)
            callbacks->thumbnailDoubleClicked (browserId, index, this);
    }

    void ThumbnailBrowser::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
    {
        wheelMoved (e.mods, wheel.deltaX, wheel.deltaY);
    }

    bool ThumbnailBrowser::isArrowKeyDown (bool downArrow) const
    {
        return juce::KeyPress::isKeyCurrentlyDown (downArrow ? juce::KeyPress::downKey : juce::KeyPress::upKey);
    }

    bool ThumbnailBrowser::keyStateChanged (bool)
    {
        // The callback does not say which key changed, so the arrows are polled. Timer 0 scrolls
        // down and timer 1 up, every 10 ms while held; when neither arrow is down both stop, and
        // false passes the event on.
        if (isArrowKeyDown (true))
        {
            startTimer (0, 10);
            return true;
        }
        stopTimer (0);
        if (isArrowKeyDown (false))
        {
            startTimer (1, 10);
            return true;
        }
        stopTimer (1);
        return false;
    }

    void ThumbnailBrowser::timerCallback (int timerId)
    {
        // A delta of 0.1 is about 20 pixels a tick; resized() then moves the cells.
        scroll (timerId == 0 ? -0.1f : 0.1f);
        resized();
    }

    void ThumbnailBrowser::paint (juce::Graphics& g)
    {
        const auto w = (float) getWidth(), h = (float) getHeight();
        g.setColour (juce::Colours::black.withAlpha (0.9f));
        // Three lines at pixel centres, fading from right to left, form the edge on the right
        // side.
        g.drawLine (w - 0.5f, 0.0f, w - 0.5f, h, 0.5f);
        g.setColour (juce::Colours::black.withAlpha (0.1f));
        g.drawLine (w - 1.5f, 0.0f, w - 1.5f, h, 1.0f);
        g.setColour (juce::Colours::black.withAlpha (0.05f));
        g.drawLine (w - 2.5f, 0.0f, w - 2.5f, h, 1.0f);

        if (maxColumns != 1)
            return;

        for (auto* cell : thumbnails)
        {
            if (! cell->isSelected())
                continue;
            // JUCE paints children after their parent, so the highlight lies behind the cell. It
            // is wider than the browser and its right end is cut off: with width 200 and a cell at
            // x 10, it runs from 5 to 225.
            const auto x = 0.5f * (float) cell->getX(), y = (float) cell->getY(), ch = (float) cell->getHeight();
            g.setColour (juce::Colours::white);
            g.drawRoundedRectangle (x, y - 6.0f, w + 20.0f, ch + 10.0f, 5.0f, 1.5f);
            g.setColour (listHighlightColour.overlaidWith (juce::Colours::black.withAlpha (0.035f)));
            // The fill starts one pixel below the white outline, so the outline's top edge stays
            // visible.
            g.fillRoundedRectangle (x, y - 5.0f, w + 20.0f, ch + 10.0f, 5.0f);
        }
    }
}
