// The main window with the style browser frame in the property pane's "Styles" tab, on the
// sample photograph: the tree with three columns open, the list after searching "oil" with the
// information panel open, and a style cell's context menu. QUILL_UPDATE_GOLDENS=1 rewrites
// tests/data/mainwindow.

#include "tests/app/mainwindow/MainWindowFixture.h"
#include "tests/kit/GoldenImages.h"
#include "tests/kit/SharedDisplay.h"
#include "tests/kit/TestSupport.h"
#include "app/mainwindow/ViewportFrame.h"
#include "ui/propertypane/PropertyPane.h"
#include "ui/stylebrowser/StyleBrowserFrame.h"
#include "ui/thumbnails/ThumbnailRequestQueue.h"
#include "ui/thumbnails/StyleThumbnailLoaderThread.h"
#include "foundation/InterfaceImages.h"
#include "graph/RenderExecutionThread.h"
#include "graph/RenderManager.h"
#include "styledb/StyleDB.h"

namespace quill::test
{
    namespace
    {
        // A flat 60 by 45 picture in one colour, so that a style's cell can be told from its
        // neighbours in the golden image. The caller owns it.
        std::unique_ptr<XImage> filled (juce::Colour colour)
        {
            auto image = std::make_unique<XImage> (60, 45, false);
            image->getImage().clear (image->getImage().getBounds(), colour);
            return image;
        }

        /** "Photo" and "User" ("My Styles" with four styles, "Favorites") as built-in filters. */
        void makeCatalogue()
        {
            // The old singleton goes first, so the catalogue holds these categories and styles and
            // nothing an earlier test added. Pointers taken from the previous instance are dead
            // after this line.
            StyleDB::deleteInstance();
            auto& db = *StyleDB::getInstance();
            // The cast binds before the remainder: the time is cut to 32 bits, then reduced, so
            // the number lies between -99999 and 99999 and may carry a minus sign.
            db.setFileName ("styles-tab-" + juce::String ((int) juce::Time::currentTimeMillis() % 100000) + ".xml");
            auto* photo = db.addCategory (nullptr, "Photo", nullptr);
            auto* user = db.addCategory (nullptr, "User", nullptr);
            auto* mine = db.addCategory (user, "My Styles", nullptr);
            db.addCategory (user, "Favorites", nullptr);
            struct S { const char* name; juce::uint32 colour; CategoryTreeItem* category; };
            // "Oil Painting" and "Soil" are the two names with "oil" in them when case is ignored;
            // the search test counts on exactly two, so a new name must not contain it. Four
            // styles go under "My Styles" and "Pencil" alone under "Photo".
            const S styles[] = { { "Oil Painting", 0xff8b5a2b, mine }, { "Soil", 0xff6b8e23, mine },
                                 { "Watercolor", 0xff4682b4, mine }, { "Charcoal", 0xff303030, mine },
                                 { "Pencil", 0xffa0a0a0, photo } };
            // The temporary image lives until the end of the statement, so the pointer handed over
            // is good for the length of the call.
            for (auto& s : styles)
                db.addBuiltInFilter (s.name, juce::String ("A ") + s.name + " look", 2, filled (juce::Colour (s.colour)).get(),
                                     s.category, juce::Uuid());
        }

        juce::File writeSamplePhoto()
        {
            auto file = testTempFolder().getChildFile ("styles-tab-sample.jpg");
            // A FileOutputStream opened on an existing file writes on from its end, so the file of
            // an earlier run has to go first. The stream is closed when the function returns,
            // before the caller opens the photograph.
            file.deleteFile();
            juce::FileOutputStream out (file);
            juce::JPEGImageFormat().writeImageToStream (loadInterfaceImage ("sample.jpg"), out);
            return file;
        }

    }

    struct StylesTabScreenshotTest : MainWindowTest
    {
        ~StylesTabScreenshotTest() override
        {
            // The window belongs to the base fixture, which is destroyed after this body has run.
            // Without this line it would outlive the loader and the style database deleted below.
            window = nullptr;
            // The loader the frame started goes with it.
            StyleThumbnailLoaderThread::resetInstanceForTests();
            StyleDB::deleteInstance();
        }

        /** The window on the sample photograph with the Styles tab forward. */
        StyleBrowserFrame& openOnStyles()
        {
            // The catalogue comes before the window, because makeCatalogue deletes the database
            // singleton and would pull it away from under an open browser.
            makeCatalogue();
            auto& w = open();
            // The checks in this method are EXPECT, as ASSERT returns without a value and cannot
            // stand in a function that returns a reference.
            EXPECT_NE (nullptr, content().openImage (writeSamplePhoto().getFullPathName()));
            gui().getViewportFrame().setMode (ViewportFrame::viewport);   // the photograph, not the guide
            // Up to 200 turns of 50 ms, about ten seconds. The loop runs before the first look, so
            // that work posted by opening the image can reach the queue. It ends once no request
            // waits and none is being rendered.
            for (int i = 0; i < 200; ++i)
            {
                juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
                if (RenderManager::getInstance()->getQueuedRequests().empty() && ! RenderExecutionThread::getInstance()->isRenderRunning())
                    break;
            }
            auto* frame = dynamic_cast<StyleBrowserFrame*> (gui().getPropertyPane()->bringStylesTabForward());
            EXPECT_NE (nullptr, frame);
            juce::ignoreUnused (w);
            return *frame;
        }

        // Waits up to five seconds for the thumbnail queue to empty, then keeps the message loop
        // turning for another 400 ms with a condition that is never met, so that late repaints
        // land before the picture is taken.
        void settle()
        {
            runMessageLoopUntil ([] { return ThumbnailRequestQueue::getInstance()->isEmpty(); }, 5000);
            runMessageLoopUntil ([] { return false; }, 400);
        }
    };

    TEST_F (StylesTabScreenshotTest, TheTreeWithThreeColumnsOpen)
    {
        auto& frame = openOnStyles();
        auto& tree = frame.getHierarchicalBrowser();
        // The three columns are the top categories, the children of "User" and the styles of "My
        // Styles".
        tree.showNode (StyleDB::getInstance()->findCategoryByPath ("User/My Styles"));
        EXPECT_EQ (3, tree.getNumVisibleColumns());
        settle();
        expectMatchesGolden (XImage (snapshotActiveWindow (*window)), "mainwindow", "styles-tab-tree");
    }

    TEST_F (StylesTabScreenshotTest, TheListAfterSearchingOilWithThePanelOpen)
    {
        auto& frame = openOnStyles();
        // Sent synchronously, so the button's listeners have run before the list is used below.
        frame.getButton (StyleBrowserFrame::listIndex).setToggleState (true, juce::sendNotificationSync);
        auto& list = frame.getFlatBrowser();
        list.getSearchField().setText ("oil", true);
        // The unfiltered list may still be coming in batches when the text arrives: wait for the
        // two cells of the search itself.
        auto showsTheSearch = [&]
        {
            auto& grid = list.getGrid();
            if (grid.getNumThumbnails() != 2)
                return false;
            // The count alone could be met by a first batch of the unfiltered list: "Oil Painting"
            // with "Charcoal" is two cells but fails here on the second caption.
            for (int i = 0; i < 2; ++i)
                if (auto* cell = grid.getCell (i); cell == nullptr || cell->getNode() == nullptr
                                                   || ! cell->getNode()->getCaption().containsIgnoreCase ("oil"))
                    return false;
            return true;
        };
        ASSERT_TRUE (runMessageLoopUntil (showsTheSearch, 10000));
        // The button is only made to look pressed, without telling its listeners; the next line
        // opens the panel itself.
        frame.getButton (StyleBrowserFrame::infoToggleIndex).setToggleState (true, juce::dontSendNotification);
        frame.toggleInfoPanel (true, false);
        // The wait above has already proved that cell 0 and its node exist.
        list.getGrid().selectNode (list.getGrid().getCell (0)->getNode());
        juce::Component::unfocusAllComponents();   // no blinking caret
        settle();
        expectMatchesGolden (XImage (snapshotActiveWindow (*window)), "mainwindow", "styles-tab-list-oil");
    }

    TEST_F (StylesTabScreenshotTest, AStyleCellsContextMenu)
    {
        auto& frame = openOnStyles();
        auto& tree = frame.getHierarchicalBrowser();
        auto* mine = StyleDB::getInstance()->findCategoryByPath ("User/My Styles");
        tree.showNode (mine);
        // Columns count from zero, so 2 is the third one, with the styles of "My Styles".
        auto* column = tree.getColumn (2);
        ASSERT_NE (nullptr, column);
        auto* cell = column->getCell (0);
        ASSERT_NE (nullptr, cell);
        settle();

        ASSERT_TRUE (activateWindow (*window));
        CategoryMenuBuilder moveMenu, shortcutMenu;
        auto menu = tree.buildContextMenu (cell, moveMenu, shortcutMenu);
        const auto at = cell->getScreenBounds().getCentre();
        // The call returns at once and leaves the menu open, so its window can be looked up next.
        // The target is one pixel at the cell's centre, which ties the menu to that point and not
        // to the cell's edges.
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ at.x, at.y, 1, 1 }));
        auto* menuWindow = findOpenMenu (*window);
        ASSERT_NE (menuWindow, nullptr);
        // Painted while the menu is still open; after the dismissal only the finished picture is
        // used, not the menu window.
        const XImage shot (paintOverWhite (*menuWindow));
        juce::PopupMenu::dismissAllActiveMenus();
        expectMatchesGolden (shot, "mainwindow", "styles-tab-context-menu");
    }
}
