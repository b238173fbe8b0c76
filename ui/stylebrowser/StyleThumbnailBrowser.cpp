/*
 * Shows nodes of a style tree as thumbnail cells inside a scrollable browser. A cell fetches its
 * picture on demand: painting asks the node for it, a request that is not answered at once goes to
 * ThumbnailRequestQueue, and thumbnailLoaded() takes the answer on whichever thread delivers it.
 * The serial and the pending and answered flags are therefore guarded by requestLock. The browser
 * turns mouse, keyboard and drop events into calls on its listener, which may be null, and manages
 * the empty-state label and the two scroll buttons lying over the cells.
 */
#include "ui/stylebrowser/StyleThumbnailBrowser.h"
#include "ui/thumbnails/ThumbnailRequestQueue.h"
#include "styledb/StyleDBGraphicsStyle.h"
#include "foundation/InterfaceImages.h"
#include "core/AppFlags.h"
#include "core/AppProperties.h"

namespace quill
{
    namespace
    {
        // One flag for all browsers of the process, not one per browser; true until readSettings()
        // finds another stored value.
        std::atomic<bool> showScrollButtons { true };

        // The name under which the choice is stored; with another string the choice users saved
        // earlier would no longer be found.
        constexpr const char* showScrollButtonsKey = "stylebrowser.showscrollbars";
    }

    //==============================================================================
    StyleThumbnailComponent::StyleThumbnailComponent (const XImage* image, const juce::String& caption, CategoryTreeItem* n)
        : ThumbnailComponent (image, caption), node (n)
    {
        // Registering with the node is what brings thumbnailChanged() and nodeDeleted() here. A
        // cell without a node is allowed and lives on the image and caption it was given.
        if (node != nullptr)
            node->addListener (this);
    }

    StyleThumbnailComponent::~StyleThumbnailComponent()
    {
        // Null here also when nodeDeleted() ran before, so a node that is already gone is not
        // touched.
        if (node != nullptr)
            node->removeListener (this);
        // Waits for a delivery in flight, so the loading thread is done with this cell.
        cancelThumbnailRequest();
    }

    juce::String StyleThumbnailComponent::getCaption() const
    {
        // Asked from the node on each call, so a renamed node needs no update of the cell; the
        // stored caption serves only cells whose node is null.
        return node != nullptr ? node->getCaption() : ThumbnailComponent::getCaption();
    }

    std::unique_ptr<StyleDBStyleFactory> StyleThumbnailComponent::getStyleFactory()
    {
        return node != nullptr ? node->createStyleFactory() : nullptr;
    }

    bool StyleThumbnailComponent::isRequestPending() const
    {
        // The flag is also written by thumbnailLoaded(), which may run on the loading thread.
        const juce::ScopedLock sl (requestLock);
        return requestPending;
    }

    void StyleThumbnailComponent::cancelThumbnailRequest()
    {
        // Works with the request's number instead of a pointer, because the queue owns the request
        // and may have deleted it already. Zero means that no request is queued.
        juce::uint64 serial = 0;
        {
            const juce::ScopedLock sl (requestLock);
            serial = requestSerial;
        }
        // Not under the cell's lock: a delivery in flight takes it before the cancel can end.
        if (serial != 0)
            ThumbnailRequest::cancelIfAlive (serial);

        // The lock was free during the cancel, so the serial may have changed. Only the number
        // cancelled above is cleared: if 7 was cancelled and the field now holds 9, the 9 stays.
        const juce::ScopedLock sl (requestLock);
        if (requestSerial == serial)
            requestSerial = 0;
        // Cleared whatever the serial is, so that a later paint can ask again unless an answer has
        // been noted.
        requestPending = false;
    }

    void StyleThumbnailComponent::releaseImages()
    {
        // A request still queued would go on naming this cell after the next one replaced it.
        cancelThumbnailRequest();
        {
            const juce::ScopedLock sl (lock);
            for (auto& image : extraImages)
                image.reset();
        }
        // With the image gone, the prepared cell picture must be rebuilt too, or the old thumbnail
        // would still be drawn from it.
        setImage (nullptr, false);
        rebuildCellImage();

        // Clearing answered as well puts the cell back to its initial state: the next paint with a
        // node and images switched on requests the thumbnail again.
        const juce::ScopedLock sl (requestLock);
        requestPending = false;
        answered = false;
    }

    //==============================================================================
    void StyleThumbnailComponent::thumbnailLoaded (const XImage* image, IThumbnailRequest* request)
    {
        // An answer to a finished request is dropped. A null request is accepted: the image is
        // then taken without any request bookkeeping.
        if (request != nullptr && request->isDone())
            return;

        // The image may be null, for a node that has no thumbnail; the cell then stays without
        // one, and answered, set at the end, stops further requests.
        setImage (image, false);

        // Asked a second time because the request may have been finished while the image was being
        // set; the rebuild and the repaint are then skipped.
        if (request == nullptr || ! request->isDone())
        {
            rebuildCellImage();

            // Tests for a message manager without creating one. If there is none, or this already
            // is the message thread, the cell is repainted directly below; from another thread the
            // repaint has to be posted.
            if (juce::MessageManager::getInstanceWithoutCreating() != nullptr
                && ! juce::MessageManager::getInstance()->isThisTheMessageThread())
            {
                if (request != nullptr)
                    request->setStarted();
                // No message is posted during shut-down, when nobody may be left to process it.
                if (! isShuttingDown())
                {
                    // The cell may be deleted before the message arrives.
                    auto target = self;
                    juce::MessageManager::callAsync ([target]
                    {
                        if (auto* cell = target.getComponent())
                            cell->repaint (0, 1, cell->getWidth(), cell->getHeight());
                    });
                }
            }
            else
            {
                if (request != nullptr)
                    request->setStarted();
                // The area starts at y = 1, so the top pixel row is left out: in a cell 100 high,
                // rows 1 to 99 are repainted.
                repaint (0, 1, getWidth(), getHeight());
            }
        }

        // Finished for good: the request never calls this cell again, not even to forget it
        // when the loader deletes it, so the cell may go as soon as the serial is cleared.
        if (request != nullptr)
            request->setDone();
        // Set together under the lock, so that a paint on the message thread sees either the
        // waiting or the answered state, never a mix.
        const juce::ScopedLock sl (requestLock);
        requestSerial = 0;
        requestPending = false;
        answered = true;
    }

    void StyleThumbnailComponent::forgetRequest (IThumbnailRequest* request)
    {
        // The serial decides whether the notice concerns the current request: if 7 was replaced by
        // 9, a late notice for 7 changes nothing. A null request or one of another class is
        // ignored.
        auto* typed = dynamic_cast<ThumbnailRequest*> (request);
        const juce::ScopedLock sl (requestLock);
        if (typed != nullptr && typed->getSerial() == requestSerial)
        {
            // Gone without a delivery (the item had its thumbnail meanwhile): the next paint asks again.
            requestSerial = 0;
            requestPending = false;
        }
    }

    void StyleThumbnailComponent::thumbnailChanged (CategoryTreeItem* changed)
    {
        {
            // Reopens the cell for requests: with answered still true, a node that had no
            // thumbnail before could never get one by painting.
            const juce::ScopedLock sl (requestLock);
            answered = false;
        }
        // The old picture goes first, so if the node has no new one at hand the cell is left empty
        // and the repaint below starts a request.
        setImage (nullptr, false);
        if (changed != nullptr)
        {
            auto picture = changed->getThumbnail();
            setImage (picture.get(), false);
        }
        rebuildCellImage();
        repaint();
    }

    void StyleThumbnailComponent::nodeDeleted (CategoryTreeItem* deleted)
    {
        // The cell outlives its node. From here on it uses its stored caption, makes no requests
        // and, when destroyed, does not try to unregister from the dead node.
        if (deleted == node)
            node = nullptr;
    }

    //==============================================================================
    bool StyleThumbnailComponent::areAllStyleFiles (const juce::StringArray& files)
    {
        // One other file makes the whole list fail: "a.STYLE" with "b.stylez" passes, "a.style"
        // with "c.txt" does not. An empty list passes.
        for (auto& file : files)
            if (! file.endsWithIgnoreCase (".style") && ! file.endsWithIgnoreCase (".stylez"))
                return false;
        return true;
    }

    void StyleThumbnailComponent::filesDropped (const juce::StringArray& files, int, int)
    {
        // A mixed drop is refused as a whole rather than filtered. Otherwise the listener receives
        // this cell as the target, and without a grid or a listener the drop has no effect.
        if (! areAllStyleFiles (files))
            return;
        if (auto* grid = getGrid())
            if (auto* l = grid->getListener())
                l->filesDropped (this, files);
    }

    bool StyleThumbnailComponent::isCategoryWithChildren() const
    {
        // A node without an item is a category; an empty category gives false, as does a cell
        // without a node.
        return node != nullptr && node->getItem() == nullptr && node->hasChildren();
    }

    StyleThumbnailBrowser* StyleThumbnailComponent::getGrid() const
    {
        // Only the direct parent counts, so this is null while the cell is detached or sits in
        // another kind of component.
        return dynamic_cast<StyleThumbnailBrowser*> (getParentComponent());
    }

    bool StyleThumbnailComponent::gridShowsImages() const
    {
        auto* grid = getGrid();
        // A cell outside a browser counts as showing images, since no browser can have switched
        // them off.
        return grid == nullptr || grid->getCellsShowImage();
    }

    void StyleThumbnailComponent::requestThumbnailIfNeeded()
    {
        // Runs on every paint, so the usual case of an image already present leaves before any
        // lock is taken.
        if (getImage() != nullptr || ! gridShowsImages() || node == nullptr)
            return;

        std::unique_ptr<IThumbnailRequest> request;
        {
            const juce::ScopedLock sl (requestLock);
            // A node without any thumbnail answered null once: asking on every paint would
            // repaint for ever.
            if (requestPending || answered)
                return;
            // Must be set before the node is asked. An answer given inside loadThumbnail() clears
            // the flag; setting it afterwards would leave the cell pending for ever.
            requestPending = true;
        }

        // A thumbnail at hand is delivered inside this call (which takes the lock itself).
        request = node->loadThumbnail (this);

        // A null result needs no queueing. Only a ThumbnailRequest can be handed to the queue.
        if (auto* typed = dynamic_cast<ThumbnailRequest*> (request.get()))
        {
            {
                // The serial has to be stored before the request is queued: once queued it may be
                // answered on another thread, which sets the serial to 0, and a later store would
                // bring a finished number back.
                const juce::ScopedLock sl (requestLock);
                requestSerial = typed->getSerial();
            }
            // Ownership passes from request to the queue through typed, which points to the same
            // object; without the release it would be deleted twice.
            request.release();
            ThumbnailRequestQueue::getInstance()->add (std::unique_ptr<ThumbnailRequest> (typed));
        }
        else if (request != nullptr)
        {
            // A request of another class cannot be queued: it is cancelled and deleted on return,
            // and the next paint may try again.
            request->cancel();
            const juce::ScopedLock sl (requestLock);
            requestPending = false;
        }
    }

    void StyleThumbnailComponent::paint (juce::Graphics& g)
    {
        // A detached cell neither draws nor starts a request, which matters for cells kept by
        // their owner after the browser was cleared.
        if (getParentComponent() == nullptr)
            return;

        // Comes before the drawing, so a thumbnail delivered inside the call already appears in
        // this paint.
        requestThumbnailIfNeeded();
        ThumbnailComponent::paint (g);
    }

    juce::Colour StyleThumbnailComponent::getPinKindColour (int bit)
    {
        // Expects the value of a single bit, not its index: 4 gives the light blue, 2 the
        // orange-yellow. A combination such as 3, or any value from 64 up, gives black.
        switch (bit)
        {
            case 1:   return juce::Colours::white;
            case 2:   return juce::Colours::yellow.overlaidWith (juce::Colours::orange.withAlpha (0.7f));
            case 4:   return juce::Colours::blue.overlaidWith (juce::Colours::white.withAlpha (0.5f));
            case 8:   return juce::Colour (0xff90ee90);
            case 16:  return juce::Colours::cyan;
            case 32:  return juce::Colour (0xff9932cc);
            default:  return juce::Colours::black;
        }
    }

    // Draws one vertical bar for each set bit, stacked below the caption and sharing the height
    // equally. For mask 5 in a cell 120 high with a caption of 20, n is 2 and s is (120 - 20 - 10)
    // / 2 = 45, so the bars run from 25 to 70 and from 70 to 115.
    void StyleThumbnailComponent::paintPinBars (juce::Graphics& g, int mask, bool rightEdge)
    {
        // The unsigned cast lets bit 31 be counted like the others. Leaving at zero also keeps the
        // division below from dividing by 0.
        const int n = juce::countNumberOfBits ((juce::uint32) mask);
        if (n == 0)
            return;

        const float ch = (float) getCaptionHeight(), h = (float) getHeight(), w = (float) getWidth();
        const float s = (h - ch - 10.0f) / (float) n;
        // Columns are counted from the cell's edge inwards, so the same drawing code serves both
        // sides, mirrored.
        const auto column = [&] (int c) { return rightEdge ? w - (float) c : (float) c; };
        const auto line = [&] (int c, float y1, float y2, juce::Colour colour)
        {
            g.setColour (colour);
            const float x = column (c) + (rightEdge ? -0.5f : 0.5f);
            g.drawLine (x, y1, x, y2, 1.0f);
        };

        int k = 0;
        // Goes from the lowest bit up, so the order of the bars is fixed; k counts only the set
        // bits and leaves no gaps for the others.
        for (int b = 0; b < 32; ++b)
        {
            const int bit = (int) (1u << b);
            if ((mask & bit) == 0)
                continue;

            const auto colour = getPinKindColour (bit);
            const float y1 = ch + (float) k * s + 5.0f, y2 = y1 + s;
            // Five columns from the inside out give the bar its relief: a darkened inner edge, two
            // full columns, then shorter ones that make the outer corners look rounded. The light
            // line in column 1 must follow the plain one, as it is drawn over it.
            line (4, y1, y2, colour.overlaidWith (juce::Colours::black.withAlpha (0.3f)));
            line (3, y1, y2, colour);
            line (2, y1, y2, colour);
            line (1, y1 + 1.0f, y2 - 1.0f, colour);
            line (1, y1 + 3.0f, y2 - 3.0f, colour.overlaidWith (juce::Colours::white.withAlpha (0.4f)));
            line (0, y1 + 2.0f, y2 - 2.0f, colour);
            ++k;
        }
    }

    void StyleThumbnailComponent::paintShortcutBadge (juce::Graphics& g, bool withImages)
    {
        // If the icon cannot be loaded the image is invalid and is not drawn; with images on, the
        // white corner still appears.
        const auto badge = loadInterfaceImage ("icon Shortcut Transp.png");
        const int h = getHeight();

        if (withImages)
        {
            // White at the lower left corner fades to nothing 30 pixels up and to the right, so
            // the icon stays readable over any thumbnail.
            g.setGradientFill (juce::ColourGradient (juce::Colours::white, 5.0f, (float) (h - 5),
                                                     juce::Colours::white.withAlpha (0.0f), 35.0f, (float) (h - 35), false));
            g.fillRoundedRectangle (5.0f, (float) (h - 35), 30.0f, 30.0f, 2.0f);
            if (badge.isValid())
            {
                g.setOpacity (1.0f);
                // Keeps the icon's lower edge 3 pixels above the cell's: an icon 16 high in a cell
                // 120 high starts at y = 101.
                g.drawImageAt (badge, 5, h - 3 - badge.getHeight());
            }
        }
        else if (badge.isValid())
        {
            g.setOpacity (0.5f);
            // Without images there is little room, so the whole icon is scaled to 10 x 10 at half
            // opacity.
            g.drawImage (badge, 2, h - 12, 10, 10, 0, 0, badge.getWidth(), badge.getHeight());
        }
    }

    void StyleThumbnailComponent::paintDecorations (juce::Graphics& g)
    {
        if (node != nullptr)
        {
            const bool withImages = gridShowsImages();
            // Pin bars need the image area and an item; categories have none.
            if (withImages)
                if (auto* item = node->getItem())
                {
                    paintPinBars (g, item->getInputPinMask(), false);
                    paintPinBars (g, item->getOutputPinMask(), true);
                }
            if (node->isShortcut())
            {
                // The badge changes the fill and the opacity; restoring them keeps this from
                // affecting the base class's drawing below.
                const juce::Graphics::ScopedSaveState state (g);
                paintShortcutBadge (g, withImages);
            }
        }
        ThumbnailComponent::paintDecorations (g);
    }

    //==============================================================================
    StyleThumbnailBrowser::StyleThumbnailBrowser (ThumbnailBrowserCallbacks* callbacks, StyleThumbnailBrowserListener* l,
                                                  int index, bool keepOnClear, const juce::String& key)
        : ThumbnailBrowser (callbacks, index),
          topScroller (this, ContentScroller::up, false),
          bottomScroller (this, ContentScroller::down, false),
          listener (l), ownerCallbacks (callbacks), keepThumbnailsOnClear (keepOnClear), cellSizeKey (key)
    {
        // Added hidden: the buttons appear through updateScrollers(), the label when there is
        // nothing to show.
        addChildComponent (topScroller);
        addChildComponent (bottomScroller);

        emptyLabel.setJustificationType (juce::Justification::centred);
        emptyLabel.setFont (emptyLabel.getFont().withHeight (emptyLabel.getFont().getHeight() * 1.5f));
        emptyLabel.setColour (juce::Label::textColourId, juce::Colour (0xff555555).withAlpha (0.7f));
        // Clicks on the label's area go through to the browser, so an empty browser still gets its
        // mouse events.
        emptyLabel.setInterceptsMouseClicks (false, false);
        addChildComponent (emptyLabel);

        setWantsKeyboardFocus (true);

        // The size set by the base class is the fallback. Only a stored size that differs from it
        // counts as the user's own, which keeps setDefaultCellSize() effective for everybody else.
        const int defaultSize = getCellSize();
        const int stored = AppSettings::getInt (cellSizeKey, defaultSize);
        setCellSize (stored, false, false);
        if (stored != defaultSize)
            userCellSize = stored;
    }

    StyleThumbnailBrowser::~StyleThumbnailBrowser()
    {
        // Called while this class is still whole, so its own version runs and can cancel the
        // cells' requests; the members are then detached before they are destroyed.
        clearThumbnails();
        removeChildComponent (&emptyLabel);
        removeChildComponent (&topScroller);
        removeChildComponent (&bottomScroller);
    }

    void StyleThumbnailBrowser::readSettings()
    {
        // The current value is the fallback, so a missing setting changes nothing.
        showScrollButtons = AppSettings::getBool (showScrollButtonsKey, showScrollButtons.load());
    }

    bool StyleThumbnailBrowser::getShowScrollButtons()     { return showScrollButtons; }

    void StyleThumbnailBrowser::setShowScrollButtons (bool flag)
    {
        showScrollButtons = flag;
        AppSettings::set (showScrollButtonsKey, flag);
    }

    void StyleThumbnailBrowser::setDefaultCellSize (int size, bool relayoutNow, bool notify, bool force)
    {
        // A userCellSize of -1 means that the user has chosen none. With 128 chosen, a new default
        // of 96 is ignored unless force is set; even then userCellSize keeps its 128.
        if (userCellSize == -1 || force)
            setCellSize (size, relayoutNow, notify);
    }

    void StyleThumbnailBrowser::setEmptyText (const juce::String& text)
    {
        // The cells go first, since the text describes a browser without any. It is also
        // remembered, so that removeThumbnail() can show it again later.
        clearThumbnails();
        emptyText = text;
        emptyLabel.setText (text, juce::dontSendNotification);
        if (text.isNotEmpty())
        {
            emptyLabel.setVisible (true);
            emptyLabel.toFront (false);
        }
    }

    void StyleThumbnailBrowser::showEmptyLabel()
    {
        relayout();
        emptyLabel.setVisible (true);
        emptyLabel.toFront (false);
        emptyLabel.repaint();
    }

    void StyleThumbnailBrowser::relayout()
    {
        scroll (0.0f);
        // Called directly because JUCE calls it only when the size changes, and here it is the
        // content that did.
        resized();
    }

    void StyleThumbnailBrowser::noteShownParent (CategoryTreeItem* n, bool sticky)
    {
        // Sticky adds up for the same node: A with true, then A with false, stays sticky. Another
        // node starts again with its own value.
        if (n != shownParent)
        {
            shownParent = n;
            shownParentSticky = sticky;
        }
        else
        {
            shownParentSticky = shownParentSticky || sticky;
        }
    }

    StyleThumbnailComponent* StyleThumbnailBrowser::getCell (int index) const
    {
        return dynamic_cast<StyleThumbnailComponent*> (getThumbnail (index));
    }

    StyleThumbnailComponent* StyleThumbnailBrowser::getFirstSelectedCell() const
    {
        // Ends at the first selected thumbnail: if that is not a style cell the result is null,
        // even if a selected style cell follows.
        for (auto* t : thumbnails)
            if (t->isSelected())
                return dynamic_cast<StyleThumbnailComponent*> (t);
        return nullptr;
    }

    StyleThumbnailComponent* StyleThumbnailBrowser::getFirstCurrentCell() const
    {
        for (auto* t : thumbnails)
            if (auto* cell = dynamic_cast<StyleThumbnailComponent*> (t); cell != nullptr && cell->isCurrent())
                return cell;
        return nullptr;
    }

    StyleThumbnailComponent* StyleThumbnailBrowser::findCell (const CategoryTreeItem* n) const
    {
        // Compares addresses. A null argument therefore finds the first cell without a node, not
        // "nothing".
        for (auto* t : thumbnails)
            if (auto* cell = dynamic_cast<StyleThumbnailComponent*> (t); cell != nullptr && cell->getNode() == n)
                return cell;
        return nullptr;
    }

    void StyleThumbnailBrowser::selectNode (CategoryTreeItem* n)
    {
        auto* cell = findCell (n);
        if (cell == nullptr)
            return;
        // Selecting by code informs the same two receivers as a click would: the listener, with
        // the same true as in mouseDown(), and the owner, with the cell's index.
        cell->setSelected (true);
        scrollIntoView (cell);
        if (listener != nullptr)
            listener->cellSelected (this, cell, true);
        if (ownerCallbacks != nullptr)
            ownerCallbacks->thumbnailClicked (getBrowserId(), indexOf (cell));
    }

    void StyleThumbnailBrowser::scrollIntoView (StyleThumbnailComponent* cell)
    {
        if (cell == nullptr)
            return;
        // Scrolls down by just the part that sticks out: with a height of 300, a bottom at 340 and
        // an offset of 100, the new offset is 140.
        if (cell->getBottom() > getHeight())
            setScrollOffset (getScrollOffset() + cell->getBottom() - getHeight());
        if (cell->getY() < 0)
            setScrollOffset (juce::jmax (0, juce::jmin (getScrollOffset() + cell->getY(), 0)));
        relayout();
    }

    void StyleThumbnailBrowser::moveCursorTo (IStyleThumbnailCell* cell)
    {
        if (auto* styleCell = dynamic_cast<StyleThumbnailComponent*> (cell); styleCell != nullptr && listener != nullptr)
        {
            // Passes false, as the type-ahead does, where a click passes true; the listener can
            // thus tell a cursor move from a real selection. Without a listener nothing happens.
            listener->cellSelected (this, styleCell, false);
            styleCell->repaint();
        }
    }

    void StyleThumbnailBrowser::scrollToMakeVisible (IStyleThumbnailCell* cell)
    {
        scrollIntoView (dynamic_cast<StyleThumbnailComponent*> (cell));
    }

    void StyleThumbnailBrowser::setCaptionFont (float height, float minHorizontalScale)
    {
        // Only stored here and applied in addThumbnail(), so cells already in the browser keep
        // their font.
        captionFontHeight = height;
        captionMinHorizontalScale = minHorizontalScale;
    }

    //==============================================================================
    void StyleThumbnailBrowser::addThumbnail (ThumbnailComponent* cell)
    {
        if (cell == nullptr)
            return;
        cell->setCaptionFontHeight (captionFontHeight);
        cell->setCaptionMinScale (captionMinHorizontalScale);
        ThumbnailBrowser::addThumbnail (cell);
        emptyLabel.setVisible (false);
    }

    void StyleThumbnailBrowser::removeThumbnail (ThumbnailComponent* cell)
    {
        ThumbnailBrowser::removeThumbnail (cell);
        // Checked after the base class has removed the cell, so taking out the last one brings the
        // label back, provided a text was set.
        if (getNumThumbnails() == 0 && emptyText.isNotEmpty())
        {
            emptyLabel.setVisible (true);
            emptyLabel.toFront (false);
            emptyLabel.setText (emptyText, juce::dontSendNotification);
        }
    }

    void StyleThumbnailBrowser::clearThumbnails()
    {
        if (! keepThumbnailsOnClear)
        {
            // The cells belong to the owner (who reuses them); only their pending requests end.
            for (auto* t : thumbnails)
            {
                // May wait for a delivery in flight, so this call can block for a moment.
                if (auto* cell = dynamic_cast<StyleThumbnailComponent*> (t))
                    cell->cancelThumbnailRequest();
                removeChildComponent (t);
            }
        }
        ThumbnailBrowser::clearThumbnails();
    }

    void StyleThumbnailBrowser::deleteThumbnailComponents()
    {
        // The label and the buttons are members, not cells, so they are taken out while the base
        // class deletes its components and are added again afterwards. The label gets its
        // visibility back.
        const bool labelShown = emptyLabel.isVisible();
        removeChildComponent (&emptyLabel);
        removeChildComponent (&topScroller);
        removeChildComponent (&bottomScroller);

        ThumbnailBrowser::deleteThumbnailComponents();

        addChildComponent (emptyLabel);
        emptyLabel.setVisible (labelShown);
        if (labelShown)
            emptyLabel.toFront (false);
        addChildComponent (topScroller);
        addChildComponent (bottomScroller);
        // The buttons start hidden, as there is nothing to scroll now; updateScrollers() shows
        // them again when needed.
        topScroller.setVisible (false);
        bottomScroller.setVisible (false);
    }

    //==============================================================================
    void StyleThumbnailBrowser::paint (juce::Graphics& g)
    {
        if (! background.isTransparent())
            g.fillAll (background);
        ThumbnailBrowser::paint (g);
    }

    void StyleThumbnailBrowser::resized()
    {
        ThumbnailBrowser::resized();
        if (emptyLabel.isVisible())
            emptyLabel.setBounds (4, 4, getWidth() - 8, getHeight() - 8);
        // Placed even while hidden, so a button is already in position when it appears. Each is a
        // strip 21 pixels high over the full width.
        topScroller.setBounds (0, 0, getWidth(), 21);
        bottomScroller.setBounds (0, getHeight() - 21, getWidth(), 21);
    }

    void StyleThumbnailBrowser::mouseMove (const juce::MouseEvent& e)
    {
        ThumbnailBrowser::mouseMove (e);
        updateScrollers();
    }

    void StyleThumbnailBrowser::mouseEnter (const juce::MouseEvent& e)
    {
        ThumbnailBrowser::mouseEnter (e);
        updateScrollers();
    }

    void StyleThumbnailBrowser::mouseExit (const juce::MouseEvent& e)
    {
        ThumbnailBrowser::mouseExit (e);
        // The mouse also "exits" when it moves onto a child or from cell to cell. The position is
        // converted to this browser, and the buttons are hidden only if it lies outside.
        if (! getLocalBounds().contains (e.getEventRelativeTo (this).getPosition()) && showScrollButtons)
        {
            topScroller.setVisible (false);
            bottomScroller.setVisible (false);
        }
    }

    StyleThumbnailComponent* StyleThumbnailBrowser::cellOf (const juce::MouseEvent& e) const
    {
        // The event may come from a cell, a button or the browser itself. The index check makes
        // sure that the cell belongs to this browser; otherwise the result is null.
        auto* cell = dynamic_cast<StyleThumbnailComponent*> (e.eventComponent);
        return cell != nullptr && indexOf (cell) >= 0 ? cell : nullptr;
    }

    void StyleThumbnailBrowser::mouseDown (const juce::MouseEvent& e)
    {
        if (e.eventComponent == &topScroller || e.eventComponent == &bottomScroller)
            return;   // a press on a scroll button is the scroller's
        ThumbnailBrowser::mouseDown (e);
        // A press beside the cells is reported too, with a null cell, so listeners must expect
        // null.
        if (listener != nullptr)
            listener->cellSelected (this, cellOf (e), true);
        // Without the focus, keyPressed() would not be called. JUCE wants a component to be
        // showing before it grabs the focus.
        if (isShowing())
            grabKeyboardFocus();
    }

    void StyleThumbnailBrowser::mouseDoubleClick (const juce::MouseEvent& e)
    {
        ThumbnailBrowser::mouseDoubleClick (e);
        if (listener != nullptr)
            listener->cellDoubleClicked (this, cellOf (e), e);
    }

    void StyleThumbnailBrowser::mouseUp (const juce::MouseEvent& e)
    {
        ThumbnailBrowser::mouseUp (e);
        // In a mouse-up event JUCE's modifiers still contain the released button. The coordinates
        // passed on are relative to the cell, where the event occurred, not to the browser.
        if (e.mods.isRightButtonDown() && ! e.mods.isCtrlDown() && listener != nullptr)
            if (auto* cell = cellOf (e))
                listener->contextMenuRequested (this, cell, e.x, e.y);
    }

    void StyleThumbnailBrowser::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
    {
        ThumbnailBrowser::mouseWheelMove (e, wheel);
        updateScrollers();
    }

    void StyleThumbnailBrowser::focusGained (FocusChangeType cause)
    {
        if (listener != nullptr)
            listener->focusGained (this, cause);
    }

    bool StyleThumbnailBrowser::keyPressed (const juce::KeyPress& key)
    {
        if (key.getKeyCode() == juce::KeyPress::deleteKey || key.getKeyCode() == juce::KeyPress::backspaceKey)
        {
            // Acts on the current cell, which need not be the selected one. The key counts as used
            // even if there is no such cell.
            if (auto* cell = getFirstCurrentCell(); cell != nullptr && listener != nullptr)
                listener->deleteRequested (this, cell);
            return true;
        }

        const auto c = key.getTextCharacter();
        // Other characters are left to the parent components; as this includes the space, a typed
        // prefix never contains one.
        if (! juce::CharacterFunctions::isLetterOrDigit (c))
            return false;

        // Letters typed quickly build a prefix: "b", then "l" searches for "bl". After a pause
        // longer than typeAheadResetMs the "l" starts a new one. A clock, if set, replaces the
        // system time.
        const auto now = clock ? clock() : juce::Time::currentTimeMillis();
        if (now - lastKeyTime > typeAheadResetMs)
            typedPrefix.clear();
        lastKeyTime = now;
        typedPrefix += juce::String::charToString (c);

        // Starts at the first cell each time, so the same prefix leads to the same cell.
        // Categories and cells without a node are skipped; without a match the prefix still keeps
        // growing.
        for (auto* t : thumbnails)
        {
            auto* cell = dynamic_cast<StyleThumbnailComponent*> (t);
            if (cell == nullptr || cell->getNode() == nullptr || cell->getNode()->getItem() == nullptr)
                continue;
            if (cell->getCaption().startsWithIgnoreCase (typedPrefix))
            {
                scrollIntoView (cell);
                if (listener != nullptr)
                    listener->cellSelected (this, cell, false);
                cell->repaint();
                break;
            }
        }
        return true;
    }

    //==============================================================================
    void StyleThumbnailBrowser::itemDropped (const SourceDetails& details)
    {
        // The source is null if it was deleted during the drag, and drags from other components
        // fail the cast; both are ignored. The position is relative to this browser.
        if (auto* source = dynamic_cast<StyleThumbnailComponent*> (details.sourceComponent.get()))
            if (listener != nullptr)
                listener->styleThumbnailDropped (this, source->getNode(), details.localPosition.x, details.localPosition.y);
    }

    void StyleThumbnailBrowser::filesDropped (const juce::StringArray& files, int, int)
    {
        if (listener == nullptr)
            return;
        // A drop on the free area goes to the folder that the owner names as the preceding
        // selection; the listener gets null if there is none.
        auto* folder = ownerCallbacks != nullptr ? dynamic_cast<StyleThumbnailComponent*> (ownerCallbacks->getPrecedingSelection (this)) : nullptr;
        listener->filesDropped (folder, files);
    }

    //==============================================================================
    bool StyleThumbnailBrowser::canScroll (ContentScroller* scroller)
    {
        // Leaves early because both tests below need a first and a last cell.
        if (getNumThumbnails() == 0)
            return false;
        // Up is possible when the first cell starts above the top edge, down when the last one
        // ends below the bottom: a bottom of 340 in a height of 300 can scroll, 300 cannot.
        if (scroller == &topScroller)
            return getThumbnail (0)->getY() < 0;
        if (scroller == &bottomScroller)
            return getThumbnail (getNumThumbnails() - 1)->getBottom() > getHeight();
        return false;
    }

    void StyleThumbnailBrowser::scrollBy (int steps)
    {
        scrollRows (steps);   // steps of the first cell's height plus the cell size
    }

    void StyleThumbnailBrowser::updateScrollers()
    {
        if (! showScrollButtons)
            return;
        for (auto* s : { &topScroller, &bottomScroller })
        {
            // Acts only when the state changes, so the frequent calls from mouse moves cause no
            // needless work. A button that appears goes in front of the cells without taking the
            // keyboard focus.
            const bool can = canScroll (s);
            if (can && ! s->isVisible())
            {
                s->setVisible (true);
                s->toFront (false);
            }
            else if (! can && s->isVisible())
            {
                s->hideScroller();
            }
        }
    }

    void StyleThumbnailBrowser::repaintArea (juce::Rectangle<int> area)
    {
        repaint (area);
    }
}
