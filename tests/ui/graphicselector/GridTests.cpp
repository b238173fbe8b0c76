/*
 * Google Test cases that drive GraphicSelectorImageGridWidget through a stand-alone host instead
 * of a full selector. Host owns one model and answers the grid's questions from plain fields,
 * which the tests change between rebuilds. fill() adds a category of generated items to that
 * model, optionally with a CountingFactory that records where and how its images were made. The
 * tests size the grid first, call rebuildGrid() next and then read cells, content size, the empty
 * label or stored images.
 */
#include "ui/graphicselector/GraphicSelectorGrid.h"
#include "foundation/ScopedWaitCursor.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>

using namespace quill;

namespace
{
    // The tests declare the host before the grid, so it outlives the grid that calls it. The grid
    // asks it again on later rebuilds, which is why changing a field here takes effect without
    // making a new grid.
    struct Host : IGraphicSelectorGridHost
    {
        GraphicSelectorModel::Ptr model = new GraphicSelectorModel ("grid");
        int mode = 0;
        bool refuseAll = false;
        GraphicSelectorModel* getModel() const override      { return model.get(); }
        int getMode() const override                         { return mode; }
        int getGridSpacing() const override                  { return 2; }
        int getSelectionFrameWidth() const override          { return 2; }
        // The item is ignored: the filter lets everything through or nothing.
        bool filterItem (GraphicSelectorItem*) override      { return ! refuseAll; }
        void itemClicked (GraphicSelectorItem* i, const XImage* im, bool n) override { model->selectItem (i, im, n); }
        void itemDoubleClicked() override {}
        bool selectorKeyPressed (const juce::KeyPress&) override { return false; }
        bool selectorKeyStateChanged (bool) override         { return false; }
    };

    /** Records which thread made each image and under how many wait cursors. */
    struct CountingFactory : GraphicSelectorImageFactory
    {
        // Images can be made on loader threads, so the counters are atomic. The string array is
        // not, so additions to it go through the mutex.
        std::atomic<int> made { 0 }, underWaitCursor { 0 }, offMessageThread { 0 };
        juce::StringArray threadNames;
        std::mutex lock;
        std::unique_ptr<XImage> createImage (const ImageRequest&, int w, int h) override
        {
            ++made;
            if (ScopedWaitCursor::getNestingCount() > 0) ++underWaitCursor;
            if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
            {
                ++offMessageThread;
                std::lock_guard<std::mutex> g (lock);
                threadNames.addIfNotAlreadyThere (juce::Thread::getCurrentThread()->getThreadName());
            }
            // A requested width or height of 0 or less becomes 1, so the image has at least one
            // pixel.
            return std::make_unique<XImage> (juce::jmax (1, w), juce::jmax (1, h), true);
        }
    };

    // The result points to a category that the model holds. Image sources are built from the
    // category name and the index, such as "Cells0" and "Later0", so two categories with different
    // names share no picture.
    GraphicSelectorCategory* fill (Host& host, int count, int flags, int w, int h, CountingFactory* factory = nullptr,
                                   const juce::String& name = "Cells")
    {
        auto c = GraphicSelectorCategory::create (name, {}, 0, flags, factory);
        // Both icon sizes are equal, so the layout numbers do not depend on which of them the grid
        // uses.
        c->setSmallIconSize (w, h);
        c->setLargeIconSize (w, h);
        for (int i = 0; i < count; ++i)
            c->addItem (GraphicSelectorItem::create ("i" + juce::String (i), {}, {}, name + juce::String (i)));
        return host.model->addCategory (c);
    }
}

TEST (GraphicSelectorGrid, ColumnsStretchAndContentHeight)
{
    {
        Host host;
        host.mode = 0x800;
        // With a spacing of 2, six columns take 6 * 100 + 5 * 2 = 610 of the 650, and a seventh
        // would need 712. Cell 6 therefore starts the second row, at 100 + 2 = 102.
        fill (host, 20, 0, 100, 100);
        GraphicSelectorImageGridWidget grid (host);
        grid.setSize (650, 400);
        grid.rebuildGrid();
        EXPECT_EQ (grid.getCell (5)->getY(), 0);          // 6 columns
        EXPECT_EQ (grid.getCell (6)->getX(), 0);
        EXPECT_EQ (grid.getCell (6)->getY(), 102);
    }
    {
        Host host;
        host.mode = 0x4000 | 0x800;
        fill (host, 8, 0, 100, 132);
        GraphicSelectorImageGridWidget grid (host);
        grid.setSize (600, 400);
        grid.rebuildGrid();
        // There is no second rebuildGrid() here: the resize alone has to lay the cells out again,
        // and it enlarges them from the 100 x 132 icon size.
        grid.setSize (650, 400);
        EXPECT_EQ (grid.getCell (0)->getWidth(), 101);
        EXPECT_EQ (grid.getCell (0)->getHeight(), 134);
    }
    {
        Host host;
        auto* c = fill (host, 12, 0, 50, 40);
        // Four fixed columns need 4 * 50 + 3 * 2 = 206, more than either width tried below. The
        // cells keep their size, and 12 items give 3 rows: 3 * 40 + 2 * 2 = 124.
        c->setColumns (4);
        host.mode = 0x4000;
        GraphicSelectorImageGridWidget grid (host);
        grid.setSize (100, 100);                          // too narrow to stretch
        grid.rebuildGrid();
        EXPECT_EQ (grid.getContent().getHeight(), 3 * 40 + 4);
        grid.setSize (120, 100);
        EXPECT_EQ (grid.getContent().getHeight(), 3 * 40 + 4);
        EXPECT_GE (grid.getContent().getWidth(), 4 * 50 + 3 * 2);
    }
}

TEST (GraphicSelectorGrid, EmptyRefusedAndMissingItems)
{
    Host host;
    auto* c = fill (host, 0, 0, 100, 100);
    GraphicSelectorImageGridWidget grid (host);
    grid.setSize (400, 300);
    grid.rebuildGrid();
    EXPECT_TRUE (grid.getEmptyLabel().isVisible());
    EXPECT_EQ (grid.getEmptyLabel().getText(), "Category is empty.");
    EXPECT_FALSE (grid.isLoading());

    c->addItem (GraphicSelectorItem::create ("a", {}, {}, "a"));
    c->addItem (GraphicSelectorItem::create ("b", {}, {}, "b"));
    c->getItem (1)->setImageMissing (true);
    host.refuseAll = true;
    grid.rebuildGrid();
    // Items exist but the host refuses them, so there are no cells and no label either: the label
    // speaks of a category without items, not of a filtered one.
    EXPECT_EQ (grid.getNumCells(), 0);
    EXPECT_FALSE (grid.getEmptyLabel().isVisible());
    host.refuseAll = false;
    grid.rebuildGrid();
    EXPECT_EQ (grid.getNumCells(), 1);                   // the missing picture's item is left out
}

TEST (GraphicSelectorGrid, SyncUnderWaitCursorOnceAsyncOnTheLoaderThreads)
{
    Host host;
    // The categories below carry group id 0, so they land in this group and it accepts them as its
    // current category.
    host.model->addGroup (GraphicSelectorCategoryGroup::create ("G", 0));
    // The test keeps its own references so that it can read the counts after the grid has used the
    // factories.
    juce::ReferenceCountedObjectPtr<CountingFactory> syncFactory (new CountingFactory()), asyncFactory (new CountingFactory());
    auto* syncCategory = fill (host, 5, 0, 20, 20, syncFactory.get());
    auto* asyncCategory = fill (host, 7, GraphicSelectorCategory::asyncImages, 20, 20, asyncFactory.get(), "Later");
    GraphicSelectorImageGridWidget grid (host);
    grid.setSize (400, 300);

    host.model->getCurrentGroup()->setCurrentCategory (syncCategory, false);
    grid.rebuildGrid();
    EXPECT_EQ (syncFactory->made.load(), 5);
    EXPECT_EQ (syncFactory->underWaitCursor.load(), 5);
    grid.rebuildGrid();                                   // shown again: nothing loaded
    EXPECT_EQ (syncFactory->made.load(), 5);
    EXPECT_NE (grid.findImage (syncCategory->getItem (0)), nullptr);

    host.model->getCurrentGroup()->setCurrentCategory (asyncCategory, false);
    grid.rebuildGrid();
    // The message loop has to run while the images come in. The timeout ends the test if loading
    // never finishes, and the counts are read only after it has.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return ! grid.isLoading(); }, 20000));
    EXPECT_EQ (asyncFactory->made.load(), 7);
    EXPECT_EQ (asyncFactory->offMessageThread.load(), 7);
    // Names are recorded once each, so this holds for one loader thread or for several with the
    // same name.
    EXPECT_EQ (asyncFactory->threadNames, juce::StringArray ("imageproducer"));
    for (int i = 0; i < 7; ++i)
        EXPECT_NE (grid.findImage (asyncCategory->getItem (i)), nullptr) << i;
}

TEST (GraphicSelectorGrid, ReplacingACachedImageKeepsTheOneACellShows)
{
    Host host;
    fill (host, 2, 0, 20, 20);
    auto* c = host.model->getCurrentCategory();
    c->getItem (1)->setImageSource (c->getItem (0)->getImageSource());   // two items, one picture
    GraphicSelectorImageGridWidget grid (host);
    grid.setSize (200, 200);
    grid.rebuildGrid();
    grid.storeImage (c->getItem (0), std::make_unique<XImage> (3, 3, true));
    // A plain pointer that owns nothing. Reading it after the second storeImage() works only
    // because the grid keeps the replaced image as long as a cell shows it.
    const XImage* shown = grid.getCell (0)->getThumbnail();
    ASSERT_NE (shown, nullptr);
    grid.storeImage (c->getItem (1), std::make_unique<XImage> (4, 4, true));
    EXPECT_EQ (shown->getWidth(), 3);                   // still alive for the first cell
    EXPECT_EQ (grid.getCell (1)->getThumbnail()->getWidth(), 4);
}
