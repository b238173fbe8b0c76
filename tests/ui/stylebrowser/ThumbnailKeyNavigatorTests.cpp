/*
 * Tests how the navigator moves a single cursor through a row of browsers by keyboard, opens
 * categories and applies styles. The doubles keep the cursor as a flag in each cell, and every
 * browser double refers to the chain that owns it, so moving the cursor in one clears it in the
 * others. Browsers are registered with the navigator in order, and that order decides which one
 * comes next or before. A test places the cursor, presses a key, and compares the result with the
 * position read back as browser and cell index.
 */
#include "ui/stylebrowser/ThumbnailKeyNavigator.h"
#include "styledb/IStyleFactoryProvider.h"
#include <gtest/gtest.h>

using namespace quill;

namespace
{
    // Declared ahead because the browser double refers to the chain while the chain owns the
    // browsers. For the same reason the two browser functions that need the chain's content are
    // defined after it.
    struct Chain;

    // One object plays the thumbnail, the cell and the style provider, so a test can tell which
    // cell was applied by comparing pointers. It creates no style factory.
    struct CellDouble : ThumbnailComponent, IStyleThumbnailCell, IStyleFactoryProvider
    {
        explicit CellDouble (bool category) : ThumbnailComponent (nullptr, {}), category (category) {}
        ThumbnailComponent& getThumbnailComponent() override              { return *this; }
        bool hasCursor() const override                                   { return cursor; }
        bool isCategoryWithChildren() const override                      { return category; }
        IStyleFactoryProvider* getStyleFactoryProvider() override         { return this; }
        std::unique_ptr<StyleDBStyleFactory> getStyleFactory() override   { return {}; }
        bool category, cursor = false;
    };

    /** A style thumbnail browser of n cells in a grid of `columns` columns. */
    struct BrowserDouble : ThumbnailBrowser, IStyleThumbnailBrowser
    {
        BrowserDouble (Chain& c, int n, int columns, bool categories = false);
        ThumbnailBrowser& getThumbnailBrowser() override                  { return *this; }
        // A dynamic_cast of a null pointer gives null, so a position for which getThumbnail
        // returns null is passed on as no cell.
        IStyleThumbnailCell* thumbnailAt (int i) override                 { return dynamic_cast<CellDouble*> (getThumbnail (i)); }
        IStyleThumbnailCell* getSelectedStyleThumbnail() override         { return dynamic_cast<CellDouble*> (getSelectedThumbnail()); }
        void moveCursorTo (IStyleThumbnailCell* cell) override;
        // Only counts the requests; nothing is scrolled.
        void scrollToMakeVisible (IStyleThumbnailCell*) override          { ++scrolls; }
        CellDouble* cell (int i)                                          { return dynamic_cast<CellDouble*> (getThumbnail (i)); }
        Chain& chain;
        int scrolls = 0;
    };

    struct Chain
    {
        std::vector<std::unique_ptr<BrowserDouble>> browsers;
        // Returns the first flagged cell as browser and cell index, or -1, -1 when no cell has the
        // cursor.
        std::pair<int, int> cursor() const
        {
            for (size_t b = 0; b < browsers.size(); ++b)
                for (int i = 0; i < browsers[b]->getNumThumbnails(); ++i)
                    if (browsers[b]->cell (i)->cursor)
                        return { (int) b, i };
            return { -1, -1 };
        }
    };

    BrowserDouble::BrowserDouble (Chain& c, int n, int columns, bool categories) : ThumbnailBrowser (nullptr, 0), chain (c)
    {
        setMaxColumns (columns);
        for (int i = 0; i < n; ++i)
            addThumbnail (new CellDouble (categories));
        setSize (columns * 120, 2000);   // every row inside the browser
        setVisible (true);
    }

    void BrowserDouble::moveCursorTo (IStyleThumbnailCell* target)
    {
        // Goes through every cell of every browser, so at most one cell in the chain has the
        // cursor. A null target matches none and removes it everywhere.
        for (auto& b : chain.browsers)
            for (int i = 0; i < b->getNumThumbnails(); ++i)
                b->cell (i)->cursor = b->cell (i) == target;
    }

    // Records the applied providers in order. Double clicks are ignored, as these tests use only
    // the keyboard.
    struct Activation : IActivateStyleEventSource
    {
        void activateStyle (IStyleFactoryProvider* p) override                                { applied.push_back (p); }
        void activateStyleByDoubleClick (IStyleFactoryProvider*, const juce::MouseEvent*) override {}
        std::vector<IStyleFactoryProvider*> applied;
    };

    bool press (ThumbnailKeyNavigator& nav, int key)   { return nav.keyPressed (juce::KeyPress (key), nullptr); }
}

TEST (ThumbnailKeyNavigator, ArrowKeysMoveTheCursorInsideAndAcrossTheBrowsers)
{
    Chain chain;
    chain.browsers.push_back (std::make_unique<BrowserDouble> (chain, 10, 4));
    chain.browsers.push_back (std::make_unique<BrowserDouble> (chain, 3, 4));
    ThumbnailKeyNavigator nav (nullptr);
    nav.addBrowser (chain.browsers[0].get());
    // A null browser must be passed over without taking a place: moving right out of the first
    // browser still reaches the next real one.
    nav.addBrowser (nullptr);
    nav.addBrowser (chain.browsers[1].get());
    auto& first = *chain.browsers[0];
    // The steps below rely on rows of four: cells 0 to 3, 4 to 7, and 8 to 9.
    ASSERT_EQ (4, first.getColumns());

    // Down from 5 reaches 9, but down from 6 would need cell 10 and is refused. Right from 7, the
    // end of a row, enters the next browser instead of going to 8. Left from 4, the start of a
    // row, is refused because no browser comes before. A refused key leaves the cursor where it
    // was.
    struct Step { int from; int key; bool handled; std::pair<int, int> to; };
    for (const auto& s : { Step { 6, juce::KeyPress::downKey, false, { 0, 6 } },
                           Step { 6, juce::KeyPress::upKey, true, { 0, 2 } },
                           Step { 2, juce::KeyPress::upKey, false, { 0, 2 } },
                           Step { 6, juce::KeyPress::rightKey, true, { 0, 7 } },
                           Step { 7, juce::KeyPress::rightKey, true, { 1, 0 } },
                           Step { 5, juce::KeyPress::downKey, true, { 0, 9 } },
                           Step { 4, juce::KeyPress::leftKey, false, { 0, 4 } },
                           Step { 5, juce::KeyPress::leftKey, true, { 0, 4 } },
                           Step { 5, juce::KeyPress::pageDownKey, true, { 0, 9 } },
                           Step { 6, juce::KeyPress::spaceKey, false, { 0, 6 } } })
    {
        // Each step sets its own starting cell, which also clears a cursor left in the second
        // browser, so the steps do not depend on each other.
        first.moveCursorTo (first.cell (s.from));
        EXPECT_EQ (s.handled, press (nav, s.key)) << s.from << " key " << s.key;
        EXPECT_EQ (s.to, chain.cursor()) << s.from << " key " << s.key;
    }

    // Left from the second browser's first column goes back to the first one's first cell.
    chain.browsers[1]->moveCursorTo (chain.browsers[1]->cell (0));
    EXPECT_TRUE (press (nav, juce::KeyPress::leftKey));
    EXPECT_EQ (std::make_pair (0, 0), chain.cursor());

    // A hidden next browser cannot be entered.
    chain.browsers[1]->setVisible (false);
    first.moveCursorTo (first.cell (7));
    EXPECT_FALSE (press (nav, juce::KeyPress::rightKey));
    EXPECT_EQ (std::make_pair (0, 7), chain.cursor());
}

TEST (ThumbnailKeyNavigator, WithoutACursorEveryKeyIsLeftToTheBrowser)
{
    Chain chain;
    chain.browsers.push_back (std::make_unique<BrowserDouble> (chain, 10, 4));
    ThumbnailKeyNavigator nav (nullptr);
    nav.addBrowser (chain.browsers[0].get());
    for (int key : { juce::KeyPress::upKey, juce::KeyPress::downKey, juce::KeyPress::returnKey, juce::KeyPress::backspaceKey })
        EXPECT_FALSE (press (nav, key));

    // Focus by mouse click leaves it so; by Tab the first cell gets the cursor.
    nav.browserFocusGained (juce::Component::focusChangedByMouseClick);
    EXPECT_EQ (std::make_pair (-1, -1), chain.cursor());
    nav.browserFocusGained (juce::Component::focusChangedByTabKey);
    EXPECT_EQ (std::make_pair (0, 0), chain.cursor());
    // One scroll after both calls: the mouse click caused none and Tab caused one, to bring the
    // first cell into view.
    EXPECT_EQ (1, chain.browsers[0]->scrolls);
}

TEST (ThumbnailKeyNavigator, ReturnOpensACategoryOrAppliesAStyleAndBackspaceGoesBack)
{
    Chain chain;
    chain.browsers.push_back (std::make_unique<BrowserDouble> (chain, 4, 4, true));
    chain.browsers.push_back (std::make_unique<BrowserDouble> (chain, 4, 4, false));
    Activation activation;
    ThumbnailKeyNavigator nav (&activation);
    // The categories are added first, so the styles are the browser that Return opens and
    // Backspace leaves.
    nav.addBrowser (chain.browsers[0].get());
    nav.addBrowser (chain.browsers[1].get());
    auto& categories = *chain.browsers[0];
    auto& styles = *chain.browsers[1];

    categories.moveCursorTo (categories.cell (2));
    // The category was not selected yet, so Return selects it and moves the cursor to the first
    // cell of the next browser, applying nothing.
    EXPECT_TRUE (press (nav, juce::KeyPress::returnKey));
    EXPECT_EQ (categories.cell (2), categories.getSelectedThumbnail());
    EXPECT_EQ (std::make_pair (1, 0), chain.cursor());
    EXPECT_TRUE (activation.applied.empty());

    // A style: selected and applied, the cursor staying on it.
    styles.moveCursorTo (styles.cell (1));
    EXPECT_TRUE (press (nav, juce::KeyPress::returnKey));
    EXPECT_EQ (styles.cell (1), styles.getSelectedThumbnail());
    ASSERT_EQ (1u, activation.applied.size());
    EXPECT_EQ (styles.cell (1)->getStyleFactoryProvider(), activation.applied[0]);
    EXPECT_EQ (std::make_pair (1, 1), chain.cursor());

    // Backspace: back to the category that is selected.
    EXPECT_TRUE (press (nav, juce::KeyPress::backspaceKey));
    // Cell 2 is the one selected by the first Return. The second Backspace is refused, since no
    // browser comes before the categories.
    EXPECT_EQ (std::make_pair (0, 2), chain.cursor());
    EXPECT_FALSE (press (nav, juce::KeyPress::backspaceKey));

    // Return on the selected category applies it rather than opening it again; without an
    // activation source it is refused.
    EXPECT_TRUE (press (nav, juce::KeyPress::returnKey));
    EXPECT_EQ (2u, activation.applied.size());
    // Cursor and selection live in the browser, so this second navigator finds the same selected
    // category under the cursor and differs only in having no activation source.
    ThumbnailKeyNavigator bare (nullptr);
    bare.addBrowser (&categories);
    EXPECT_FALSE (press (bare, juce::KeyPress::returnKey));
}
