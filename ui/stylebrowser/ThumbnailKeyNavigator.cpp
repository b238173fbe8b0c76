/*
 * Turns key presses into moves of one cursor over an ordered chain of style grids. keyPressed
 * looks the cursor up afresh through findCursor, works out a target grid and index for the key,
 * and hands both to moveTo, which moves, scrolls and repaints. No position is stored here, so a
 * cursor moved by other means is picked up at the next key. Returning false tells JUCE that the
 * key was not used, so other handlers can still take it.
 */
#include "ui/stylebrowser/ThumbnailKeyNavigator.h"

namespace quill
{
    ThumbnailKeyNavigator::ThumbnailKeyNavigator (IActivateStyleEventSource* source) : activationSource (source) {}

    ThumbnailKeyNavigator::~ThumbnailKeyNavigator()
    {
        // The grids are held by plain pointer and each one is dereferenced here, so they must
        // outlive this object.
        for (auto* b : browsers)
            b->getThumbnailBrowser().removeKeyListener (this);
    }

    void ThumbnailKeyNavigator::addBrowser (IStyleThumbnailBrowser* browser)
    {
        if (browser == nullptr)
            return;
        browsers.add (browser);
        browser->getThumbnailBrowser().addKeyListener (this);
    }

    ThumbnailKeyNavigator::Cursor ThumbnailKeyNavigator::findCursor()
    {
        // The first match in chain order wins. Without a cursor cell the default Cursor comes
        // back, whose browser of -1 is what the callers test.
        for (int b = 0; b < browsers.size(); ++b)
        {
            auto& grid = browsers.getUnchecked (b)->getThumbnailBrowser();
            for (int i = 0; i < grid.getNumThumbnails(); ++i)
                if (auto* cell = browsers.getUnchecked (b)->thumbnailAt (i); cell != nullptr && cell->hasCursor())
                    return { b, i };
        }
        return {};
    }

    int ThumbnailKeyNavigator::firstHiddenAbove (IStyleThumbnailBrowser& b, int a)
    {
        // Finds the nearest earlier cell whose top is at a negative y, so a partly hidden row
        // counts as hidden; 0 stands in when there is none.
        for (int i = a - 1; i >= 0; --i)
            if (auto* cell = b.getThumbnailBrowser().getThumbnail (i); cell != nullptr && cell->getY() < 0)
                return i;
        return 0;
    }

    int ThumbnailKeyNavigator::firstHiddenBelow (IStyleThumbnailBrowser& b, int a)
    {
        auto& grid = b.getThumbnailBrowser();
        // A cell counts only when its top lies past the grid's lower edge, so a row that is partly
        // visible is passed over; the last index stands in when there is none.
        for (int i = a + 1; i < grid.getNumThumbnails(); ++i)
            if (grid.getThumbnail (i)->getY() > grid.getHeight())
                return i;
        return grid.getNumThumbnails() - 1;
    }

    bool ThumbnailKeyNavigator::moveTo (IStyleThumbnailBrowser* b, int a)
    {
        // A null grid or a null cell ends here with false, before anything has moved.
        auto* cell = b != nullptr ? b->thumbnailAt (a) : nullptr;
        if (cell == nullptr)
            return false;
        b->moveCursorTo (cell);
        b->scrollToMakeVisible (cell);
        cell->getThumbnailComponent().repaint();
        return true;
    }

    bool ThumbnailKeyNavigator::keyPressed (const juce::KeyPress& key, juce::Component*)
    {
        const auto cursor = findCursor();
        if (cursor.browser < 0)
            return false;

        int bi = cursor.browser;
        IStyleThumbnailBrowser* b = browsers.getUnchecked (bi);
        int a = cursor.index;
        auto& grid = b->getThumbnailBrowser();
        const int cols = juce::jmax (1, grid.getColumns());
        const int count = grid.getNumThumbnails();
        const int code = key.getKeyCode();

        if (code == juce::KeyPress::upKey)
        {
            if (a < cols)
                return false;
            a -= cols;
        }
        else if (code == juce::KeyPress::downKey)
        {
            if (a > count - cols)
                return false;
            a += cols;
        }
        else if (code == juce::KeyPress::leftKey)
        {
            // Column 0 (indices 0, 4, 8 with 4 columns) leaves the grid for the first cell of the
            // previous one.
            if (a % cols < 1)
            {
                if (bi == 0)
                    return false;
                b = browsers.getUnchecked (--bi);
                a = 0;
            }
            else
            {
                a -= 1;
            }
        }
        else if (code == juce::KeyPress::rightKey)
        {
            if (a % cols < cols - 1)
                a += 1;
            else if (bi < browsers.size() - 1 && browsers.getUnchecked (bi + 1)->getThumbnailBrowser().isVisible())
            {
                b = browsers.getUnchecked (++bi);
                a = 0;
            }
            else
                return false;
        }
        else if (code == juce::KeyPress::pageUpKey || code == juce::KeyPress::pageDownKey)
        {
            const int top = firstHiddenAbove (*b, a), bottom = firstHiddenBelow (*b, a);
            // Cut to whole rows, so the column is kept unless the clamp below applies. With 4
            // columns, top 3 and bottom 22, 19 / 4 gives 4 rows and a step of 16: from index 10,
            // Page Down aims at 26 and Page Up stops at 0.
            const int step = cols * ((bottom - top) / cols);
            a = code == juce::KeyPress::pageUpKey ? juce::jmax (0, a - step) : juce::jmin (count - 1, a + step);
        }
        else if (code == juce::KeyPress::returnKey)
        {
            auto* cell = b->thumbnailAt (a);
            // Read before the selection below changes it: in a chain of several grids the first
            // Return on a category with children selects it and steps on, while Return on one
            // already selected applies it.
            const bool wasSelected = cell != nullptr && b->getSelectedStyleThumbnail() == cell;
            if (! wasSelected)
                grid.selectThumbnail (a);

            if (! wasSelected && cell != nullptr && cell->isCategoryWithChildren() && browsers.size() > 1)
            {
                // From the last grid there is nowhere to step to; the null makes moveTo return
                // false, though the cell stays selected.
                b = bi + 1 < browsers.size() ? browsers.getUnchecked (bi + 1) : nullptr;
                a = 0;
            }
            else
            {
                if (activationSource == nullptr || cell == nullptr)
                    return false;
                // Applying a style may move the focus; the user goes on with the keys where he was.
                juce::Component::SafePointer<juce::Component> focused (juce::Component::getCurrentlyFocusedComponent());
                activationSource->activateStyle (cell->getStyleFactoryProvider());
                if (focused != nullptr)
                    focused->grabKeyboardFocus();
                return true;
            }
        }
        else if (code == juce::KeyPress::backspaceKey)
        {
            if (bi == 0)
                return false;
            auto* previous = browsers.getUnchecked (bi - 1);
            auto* selected = previous->getSelectedStyleThumbnail();
            if (selected == nullptr)
                return false;
            b = previous;
            a = previous->getThumbnailBrowser().indexOf (&selected->getThumbnailComponent());
        }
        else
        {
            return false;
        }

        return moveTo (b, a);
    }

    void ThumbnailKeyNavigator::browserFocusGained (juce::Component::FocusChangeType cause)
    {
        if (cause == juce::Component::focusChangedByMouseClick || browsers.isEmpty() || findCursor().browser >= 0)
            return;
        auto* first = browsers.getFirst();
        if (first->getThumbnailBrowser().getNumThumbnails() > 0)
            moveTo (first, 0);
    }
}
