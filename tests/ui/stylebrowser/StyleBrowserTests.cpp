/*
 * Drives a StyleBrowser over a style database, mostly by calling the handlers for clicks, wheel,
 * drops and menus directly, and then checks the tree, the columns, the dialogs and the saved file.
 * BrowserTest prepares the database, temporary folders and scripted dialog answers before it
 * creates the browser. A typical test installs styles, calls rebuild so that the columns show
 * them, selects its way down to a column and then acts. Several tests delete the database file
 * just before the action, so that its presence afterwards proves a save. BrowserScreenshot adds a
 * fixed typeface and loaded thumbnails, so that its pictures can be compared with stored ones.
 */
#include "tests/styledb/StyleDBTestSupport.h"
#include "ui/stylebrowser/StyleBrowser.h"
#include "ui/stylebrowser/ChildCategoryDialog.h"
#include "ui/stylebrowser/StyleCommands.h"
#include "ui/stylebrowser/MergingWindow.h"
#include "ui/thumbnails/StyleThumbnailLoaderThread.h"
#include "tests/kit/ComponentPictures.h"
#include "tests/kit/PinnedTypeface.h"
#include "core/AppProperties.h"
#include <unistd.h>

using namespace quill;
using namespace quill::test;

namespace
{
    // Writes down what the browser reports, in order. Captions put into hidden are refused by
    // acceptCategory, so they must be there before the rebuild that should leave them out.
    struct BrowserEvents : StyleBrowserCallbacks
    {
        void styleClicked (juce::Component*, IStyleFactoryProvider*) override                              { events.add ("clicked"); }
        void styleDoubleClicked (juce::Component*, IStyleFactoryProvider*, const juce::MouseEvent*) override { events.add ("double"); }
        void nodeSelected (juce::Component*, CategoryTreeItem* node) override
        {
            events.add ("selected " + (node != nullptr ? node->getCaption() : juce::String ("none")));
        }
        bool acceptCategory (juce::Component*, const juce::String& caption, const juce::Uuid&) override    { return ! hidden.contains (caption); }
        void viewCleared (juce::Component*) override                                                      { events.add ("cleared"); }

        juce::StringArray events, hidden;
    };

    class BrowserTest : public StyleDBTest
    {
    protected:
        void SetUp() override
        {
            StyleDBTest::SetUp();
            createAppProperties();
            // createTempFile merely picks a free name; the folder itself comes into being with the
            // "in" folder on the next line.
            work = juce::File::createTempFile ("stylebrowser");
            work.getChildFile ("in").createDirectory();
            // Package contents go below the temporary folder during the test, where TearDown
            // removes them. TearDown also sets the folders back to an empty list.
            StyleCommands::setPackageFolders ({ work.getChildFile ("Brushes"), work.getChildFile ("Textures"), work.getChildFile ("tmp") });
            user = makeUserRoot();
            photo = db().addCategory (nullptr, "Photo", nullptr);
            db().addCategory (photo, "Portrait", nullptr);
            // The process id keeps test programs that run at the same time from writing the same
            // database file.
            db().setFileName ("browser-test-" + juce::String ((int) getpid()) + ".xml");
            databaseFile = juce::File (StyleDBLoader::getStyleDBFolder()).getChildFile (db().getFileName());
            // A file left by an earlier process with the same id would make a check for a save
            // pass wrongly.
            databaseFile.deleteFile();
            browser = std::make_unique<StyleBrowser> (8);
            browser->setSize (600, 400);
            browser->addStyleBrowserCallbacks (&events);
        }

        void TearDown() override
        {
            // The browser goes first, while the database, the settings and the nodes its cells
            // refer to still exist.
            browser.reset();
            databaseFile.deleteFile();
            StyleCommands::setPackageFolders ({});
            work.deleteRecursively();
            destroyAppProperties();
            getMainSettingsFile().deleteFile();
            StyleDBTest::TearDown();
        }

        /** A style file outside the styles folder, as a user would drop one. */
        juce::File styleFile (const juce::String& name)
        {
            // The loader saves into the styles folder, so the file is moved out afterwards. The
            // later install then meets a file from elsewhere and finds no copy already in its
            // place.
            auto style = makeStyle (name, name + ".style");
            StyleDBLoader loader;
            EXPECT_EQ (0, loader.saveGraphicsStyle2File (*style, {}, {}, true));
            auto outside = work.getChildFile ("in").getChildFile (name + ".style");
            EXPECT_TRUE (stylesFolder.getChildFile (name + ".style").moveFileTo (outside));
            return outside;
        }

        // Installs straight into "My Styles" without telling the browser, so a test calls rebuild
        // or selects a category afterwards to see the new cells. A failing ASSERT leaves this
        // helper, not the test that called it.
        void installStyles (juce::StringArray names)
        {
            for (auto& name : names)
            {
                juce::Array<CategoryTreeItem*> touched;
                juce::String renamed;
                ASSERT_EQ (0, StyleCommands::installStyleFile (styleFile (name), myStyles, 0, renamed, touched));
            }
        }

        // Gives null when the column has no cell for the node, which tests use to check that
        // something is not shown.
        StyleThumbnailComponent* cellOf (int column, CategoryTreeItem* node)
        {
            return browser->getColumn (column)->findCell (node);
        }

        juce::File work;
        CategoryTreeItem* user = nullptr;
        CategoryTreeItem* photo = nullptr;
        /** The database file, written by every save. */
        juce::File databaseFile;
        // The browser holds a pointer to this listener. Members are destroyed in reverse order, so
        // the listener outlives the browser even if TearDown did not reset it.
        BrowserEvents events;
        ScriptedDialogService dialogs;
        // Takes a reference to the scripted service, which therefore has to be declared before it.
        ScopedDialogService dialogInstallation { dialogs };
        std::unique_ptr<StyleBrowser> browser;
    };
}

TEST_F (BrowserTest, ACategoryClickOpensOneColumnPerLevelDownToItsFirstLeafInAWideGrid)
{
    installStyles ({ "Ink", "Chalk", "Wash" });
    browser->rebuild();
    ASSERT_TRUE (browser->isBuilt());

    // Roots in column 0 ("Photo", "User" sorted); "Photo" selected first opens "Portrait", empty.
    auto* col0 = browser->getColumn (0);
    ASSERT_NE (nullptr, cellOf (0, user));
    col0->selectNode (user);

    // One click opens two further columns: the children of "User", and the content of the first of
    // them, "Favorites", which is selected by itself.
    EXPECT_EQ (3, browser->getNumVisibleColumns());
    auto* col1 = browser->getColumn (1);
    auto* col2 = browser->getColumn (2);
    ASSERT_NE (nullptr, col1->getFirstSelectedCell());
    EXPECT_EQ (juce::String ("Favorites"), col1->getFirstSelectedCell()->getCaption());   // folders sort by caption

    col1->selectNode (myStyles);
    EXPECT_EQ (3, col2->getNumThumbnails());

    // Width min(600 / 3, 95); the last column takes the rest; before it fewer than 3 grid
    // columns, so it becomes a grid of 96; the default cell size is column 0's width - 20.
    EXPECT_EQ (juce::Rectangle<int> (0, 0, 95, 400), col0->getBounds());
    EXPECT_EQ (juce::Rectangle<int> (95, 0, 95, 400), col1->getBounds());
    // 600 / 3 = 200 is cut to 95, so the third column starts at 2 * 95 = 190 and gets the
    // remaining 600 - 190 = 410. Its cell size is 95 - 20 = 75.
    EXPECT_EQ (juce::Rectangle<int> (190, 0, 410, 400), col2->getBounds());
    EXPECT_EQ (1, col0->getMaxColumns());
    EXPECT_EQ (1, col1->getMaxColumns());
    EXPECT_EQ (96, col2->getMaxColumns());
    EXPECT_EQ (75, col2->getCellSize());

    // The empty favourites open as an empty column with its text.
    col1->selectNode (favorites);
    // An empty category keeps its column, so the count stays at 3 and the label has a place to
    // appear.
    EXPECT_EQ (3, browser->getNumVisibleColumns());
    EXPECT_EQ (0, col2->getNumThumbnails());
    EXPECT_TRUE (col2->getEmptyLabel().isVisible());
    EXPECT_EQ (juce::String ("This category does not contain any styles"), col2->getEmptyLabel().getText());
}

TEST_F (BrowserTest, ASingleClickShowsAtOnceAndClicksLaterWhileADoubleClickOnlyApplies)
{
    installStyles ({ "Ink" });
    browser->rebuild();
    browser->showNode (myStyles->getChild (0));
    auto* column = browser->findColumnShowing (myStyles->getChild (0));
    ASSERT_NE (nullptr, column);
    auto* cell = column->findCell (myStyles->getChild (0));

    // showNode may have reported selections of its own, so the list is emptied before the click
    // under test.
    events.events.clear();
    browser->cellSelected (column, cell, true);
    EXPECT_EQ (juce::StringArray ({ "selected Ink" }), events.events);
    EXPECT_TRUE (cell->isCurrent());
    // The condition never becomes true, so the message loop runs for the full 600 ms. That is long
    // enough for the delayed "clicked" to arrive; right after the click, only the selection had
    // been reported.
    runMessageLoopUntil ([] { return false; }, 600);
    EXPECT_EQ (juce::StringArray ({ "selected Ink", "clicked" }), events.events);

    events.events.clear();
    // Repeats the first click of a double click; the second follows at once, while the delayed
    // report is still waiting.
    browser->cellSelected (column, cell, true);
    const auto now = juce::Time::getCurrentTime();
    // The event is built by hand with a click count of 2 and no drag, because no real mouse input
    // takes place.
    const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                              cell, cell, now, {}, now, 2, false);
    browser->cellDoubleClicked (column, cell, e);
    runMessageLoopUntil ([] { return false; }, 600);
    // "clicked" is missing although the loop ran as long as before: the double click has cancelled
    // the waiting single click.
    EXPECT_EQ (juce::StringArray ({ "selected Ink", "double" }), events.events);

    // A category is never applied.
    events.events.clear();
    // The handler gets the cell of a category this time. The event still names the style's cell,
    // but the cell passed as an argument decides.
    browser->cellDoubleClicked (browser->getColumn (0), cellOf (0, user), e);
    EXPECT_TRUE (events.events.isEmpty());
}

TEST_F (BrowserTest, ARefusedCategoryIsNotShown)
{
    // The caption is set before the rebuild, because the browser asks about categories while it
    // fills its columns.
    events.hidden.add ("Photo");
    browser->rebuild();
    EXPECT_EQ (nullptr, cellOf (0, photo));
    EXPECT_NE (nullptr, cellOf (0, user));
}

TEST_F (BrowserTest, CtrlWheelChangesOneColumnAndWithShiftAllWritingTheSetting)
{
    browser->rebuild();
    browser->getColumn (0)->selectNode (user);
    // With false the new size stays in the one column. The next column still answers -1, which
    // stands for no size chosen by the user, and no setting is written.
    browser->cellSizeChanged (1, 120, false);
    EXPECT_EQ (120, browser->getColumn (1)->getUserCellSize());
    EXPECT_EQ (-1, browser->getColumn (2)->getUserCellSize());
    EXPECT_FALSE (AppSettings::contains (StyleBrowser::cellSizeKey));

    // With true the size goes to every column up to the maximum depth, not just to the visible
    // ones, and is stored as well.
    browser->cellSizeChanged (1, 140, true);
    for (int i = 0; i < browser->getMaxDepth(); ++i)
    {
        EXPECT_EQ (140, browser->getColumn (i)->getUserCellSize()) << i;
        if (i != 1)
            EXPECT_EQ (140, browser->getColumn (i)->getCellSize()) << i;
    }
    // The default of 0 differs from 140, so a setting that was never written fails here.
    EXPECT_EQ (140, AppSettings::getInt (StyleBrowser::cellSizeKey, 0));
}

TEST_F (BrowserTest, DroppedFilesInstallIntoMyStylesAndAreNamedInOneBox)
{
    browser->rebuild();
    browser->getColumn (0)->selectNode (user);
    auto* folderCell = cellOf (1, myStyles);
    ASSERT_NE (nullptr, folderCell);

    // A preset of an installed style, and a style file.
    installStyles ({ "Base" });
    // The preset refers to the item of an installed style, so "Base" has to be in the tree before
    // the preset is made.
    auto* base = myStyles->findChildByName ("Base")->getItem();
    auto preset = makePreset ("Soft", "soft.preset", base);
    StyleDBLoader loader;
    ASSERT_EQ (0, loader.savePresetFile (*preset, work.getChildFile ("in").getFullPathName()));
    auto a = styleFile ("Aqua");
    auto b = work.getChildFile ("in/b.txt");
    // A file that is neither style nor preset travels with the others. It must not stop the drop
    // and must not appear in the message.
    b.replaceWithText ("not a style");
    // Removed after the preparations, so that the file found below can only come from the drop
    // itself.
    databaseFile.deleteFile();

    browser->filesDropped (folderCell, { a.getFullPathName(), b.getFullPathName(), work.getChildFile ("in/soft.preset").getFullPathName() });
    EXPECT_NE (nullptr, myStyles->findChildByName ("Aqua"));
    ASSERT_EQ (1u, dialogs.getCalls().size());
    // The box names two of the three files. The preset appears as "soft", like its file name, not
    // as "Soft", the name it was made with.
    EXPECT_EQ (juce::String ("The following styles have been installed:\nAqua\nsoft"), dialogs.getCalls()[0].message)
        << dialogs.getCalls()[0].message.replace ("\n", "|");
    EXPECT_EQ (juce::String ("Quillmont"), dialogs.getCalls()[0].title);
    EXPECT_TRUE (databaseFile.existsAsFile());

    // Onto a style cell, onto column 0's free area (no folder cell): nothing.
    dialogs.clear();
    // The same file is offered twice, first without a cell and then on a style's cell. Both drops
    // must leave the tree unchanged and show no box.
    auto c = styleFile ("Coral");
    browser->filesDropped (nullptr, { c.getFullPathName() });
    browser->showNode (myStyles->findChildByName ("Aqua"));
    browser->filesDropped (browser->findColumnShowing (myStyles->findChildByName ("Aqua"))->findCell (myStyles->findChildByName ("Aqua")),
                           { c.getFullPathName() });
    EXPECT_EQ (nullptr, myStyles->findChildByName ("Coral"));
    EXPECT_TRUE (dialogs.getCalls().empty());
}

TEST_F (BrowserTest, APackageWithoutStylesEndsTheDropAfterNamingAndSavingWhatCameBefore)
{
    browser->rebuild();
    browser->getColumn (0)->selectNode (user);
    auto a = styleFile ("Aqua");
    auto c = styleFile ("Coral");
    auto empty = work.getChildFile ("in/empty.stylez");
    {
        juce::ZipFile::Builder zip;
        auto readme = work.getChildFile ("in/readme.txt");
        readme.replaceWithText ("no styles");
        zip.addFile (readme, 0, "readme.txt");
        juce::FileOutputStream out (empty);
        ASSERT_TRUE (zip.writeToStream (out, nullptr));
    }
    // Neither of the two style files is installed yet, so a database file found after the drop was
    // written by the drop.
    databaseFile.deleteFile();

    // The package stands between two good styles, which shows both halves of the rule: what comes
    // before it stays installed, what comes after it is not reached.
    browser->filesDropped (cellOf (1, myStyles), { a.getFullPathName(), empty.getFullPathName(), c.getFullPathName() });
    EXPECT_NE (nullptr, myStyles->findChildByName ("Aqua"));
    EXPECT_EQ (nullptr, myStyles->findChildByName ("Coral")) << "the files after the package are not installed";
    // The summary of what was installed comes first, the refusal of the package second. With one
    // name the summary uses the singular, "style has been".
    ASSERT_EQ (2u, dialogs.getCalls().size());
    EXPECT_EQ (juce::String ("The following style has been installed:\nAqua"), dialogs.getCalls()[0].message);
    EXPECT_EQ (empty.getFullPathName() + " cannot be installed because it does not contain any style.", dialogs.getCalls()[1].message);
    EXPECT_TRUE (databaseFile.existsAsFile()) << "what was installed is saved";
}

TEST_F (BrowserTest, TheContextMenuFollowsTheCapabilitiesAndEveryOutcomeSaves)
{
    installStyles ({ "Ink" });
    browser->rebuild();
    browser->showNode (myStyles->getChild (0));
    auto* column = browser->findColumnShowing (myStyles);
    auto* cell = column->findCell (myStyles);

    juce::StringArray texts;
    // The runner stands in for the popup menu: it collects the texts and returns a result at once,
    // so the test does not wait for a user.
    browser->setMenuRunner ([&] (const juce::PopupMenu& menu)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (! it.getItem().isSeparator)
                texts.add (it.getItem().text);
        return 0;   // dismissed
    });
    // Deleted before the menu opens, since the save after a dismissed menu is what is being
    // checked.
    databaseFile.deleteFile();
    browser->contextMenuRequested (column, cell, 1, 1);
    EXPECT_TRUE (databaseFile.existsAsFile()) << "a dismissed menu saves too";
    EXPECT_EQ (juce::String ("Merge Log..."), texts[texts.size() - 1]);

    // The entries come in the fixed order of their capabilities.
    const juce::StringArray order { "Add Child Category...", "Delete Category", "Delete Style", "Delete Preset", "Delete Shortcut",
                                    "Delete Built-in Filter", "Edit Category", "Update the ID in the style XML", "Install...",
                                    "Save style to file...", "Add new built in filters here", "Move to", "Send shortcut to ...",
                                    "Send shortcut to favorites", "Merge Log..." };
    // Starting at -1 lets the entry at index 0 pass. Each text must have a higher index than the
    // one before, so a repeated entry fails, and so does an unknown one, for which indexOf gives
    // -1.
    int last = -1;
    for (auto& text : texts)
    {
        const int at = order.indexOf (text);
        EXPECT_GT (at, last) << text;
        last = at;
    }
    const int caps = myStyles->getPermittedOperations();
    // Comparing the two truth values checks both directions: a permitted operation must be
    // offered, and one that is not permitted must be absent.
    EXPECT_EQ ((caps & StyleBrowser::addChildCategoryCap) != 0, texts.contains ("Add Child Category..."));
    EXPECT_EQ ((caps & StyleBrowser::installCap) != 0, texts.contains ("Install..."));
}

TEST_F (BrowserTest, MovingACategoryIntoItsOwnSubTreeIsRefusedAndADuplicateIsReported)
{
    // "Inner" is a child of "My Styles", so moving "My Styles" into it would close a loop and cut
    // both off from "User". Both parent links are checked after the attempt.
    auto* inner = db().addCategory (myStyles, "Inner", nullptr);
    browser->rebuild();
    browser->showNode (inner);
    auto* column = browser->findColumnShowing (myStyles);
    browser->moveNode (column, column->findCell (myStyles), inner);
    EXPECT_EQ (user, myStyles->getParent());
    EXPECT_EQ (myStyles, inner->getParent());

    installStyles ({ "Ink" });
    auto* ink = myStyles->findChildByName ("Ink");
    // The favourites get a shortcut to the style, not the style itself. That is enough for the
    // later move of the real node to count as a duplicate.
    auto shortcut = db().createShortcut (ink, true);
    favorites->addChild (shortcut.get());
    browser->rebuild();
    browser->showNode (ink);
    auto* inkColumn = browser->findColumnShowing (ink);
    browser->moveNode (inkColumn, inkColumn->findCell (ink), favorites);
    // Exactly one box in the whole test also proves that the refused move into the own subtree was
    // silent.
    ASSERT_EQ (1u, dialogs.getCalls().size());
    EXPECT_EQ (juce::String ("Style Browser"), dialogs.getCalls()[0].title);
    EXPECT_EQ (juce::String ("The selected category already has a child with the selected node."), dialogs.getCalls()[0].message);
    EXPECT_EQ (myStyles, ink->getParent());
}

TEST_F (BrowserTest, ADroppedCellMovesOnlyOntoAnotherCategoryAndBothPlacesFollow)
{
    installStyles ({ "Ink", "Wash" });
    auto* ink = myStyles->findChildByName ("Ink");
    browser->rebuild();
    browser->getColumn (0)->selectNode (user);
    browser->getColumn (1)->selectNode (myStyles);
    auto* col1 = browser->getColumn (1);
    auto* col2 = browser->getColumn (2);
    ASSERT_NE (nullptr, col2->findCell (ink));
    // Replaces the look at the real keyboard, so that a Shift key held down during the run cannot
    // change what the drop does.
    browser->setShiftQuery ([] { return false; });

    // Onto its own parent, onto itself: nothing changes and nothing is saved.
    databaseFile.deleteFile();
    // A drop is described by a column and a point, so the centre of a cell is used to hit that
    // cell.
    const auto mine = col1->findCell (myStyles)->getBounds().getCentre();
    browser->styleThumbnailDropped (col1, ink, mine.x, mine.y);
    const auto self = col2->findCell (ink)->getBounds().getCentre();
    browser->styleThumbnailDropped (col2, ink, self.x, self.y);
    EXPECT_EQ (myStyles, ink->getParent());
    EXPECT_FALSE (databaseFile.existsAsFile());

    // Onto the favourites: moved, the column of "My Styles" loses the cell, the database is saved.
    const auto fav = col1->findCell (favorites)->getBounds().getCentre();
    // Holds a reference to the node while it leaves one parent for the other, so it is still there
    // for the checks below.
    CategoryTreeItem::Ptr keep (ink);
    browser->styleThumbnailDropped (col1, ink, fav.x, fav.y);
    EXPECT_EQ (favorites, ink->getParent());
    // The third column still shows "My Styles" and must lose the moved cell without a rebuild,
    // while "Wash" stays.
    EXPECT_EQ (nullptr, col2->findCell (ink));
    EXPECT_NE (nullptr, col2->findCell (myStyles->findChildByName ("Wash")));
    EXPECT_TRUE (databaseFile.existsAsFile());
    EXPECT_TRUE (col1->findCell (myStyles)->isSelected()) << "the dropping column keeps its selection";
}

TEST_F (BrowserTest, ADeletedCellIsFollowedByTheOneInItsPlaceOrAfterTheLastByTheOneBefore)
{
    installStyles ({ "Alpha", "Beta", "Gamma", "Delta" });
    browser->rebuild();
    browser->getColumn (0)->selectNode (user);
    browser->getColumn (1)->selectNode (myStyles);
    auto* col2 = browser->getColumn (2);
    ASSERT_EQ (4, col2->getNumThumbnails());   // Alpha, Beta, Delta, Gamma

    struct Case { const char* deleted; const char* selected; };
    // Sorted, the cells are Alpha, Beta, Delta, Gamma. Without Beta at index 1, Delta moves up to
    // index 1 and is selected. Gamma is then the last of three at index 2, so nothing follows it
    // and Delta before it is selected. The second case depends on the first.
    for (auto c : { Case { "Beta", "Delta" }, Case { "Gamma", "Delta" } })
    {
        // The cell is looked up anew in each round, because the deletion before it has changed the
        // column.
        auto* cell = col2->findCell (myStyles->findChildByName (c.deleted));
        ASSERT_NE (nullptr, cell) << c.deleted;
        browser->deleteNodeCommand (col2, cell, true);
        EXPECT_EQ (nullptr, myStyles->findChildByName (c.deleted));
        ASSERT_NE (nullptr, col2->getFirstSelectedCell()) << c.deleted;
        EXPECT_EQ (juce::String (c.selected), col2->getFirstSelectedCell()->getCaption()) << c.deleted;
    }
}

TEST_F (BrowserTest, InstallIntoAPathAnswers5ForAnUnknownOneAnd17WhenTheChooserIsCancelled)
{
    browser->rebuild();
    // 5 comes back before any chooser opens, so no answer needs to be queued for this call.
    EXPECT_EQ (5, browser->installIntoCategoryPath ("User/Nowhere"));
    // Answers are queued before the dialog that uses them; 0 stands for a cancelled chooser, which
    // turns into 17.
    dialogs.addAnswer (0);
    EXPECT_EQ (17, browser->installIntoCategoryPath (StyleBrowser::myStylesPath));
    EXPECT_NE (nullptr, browser->findColumnShowing (myStyles)) << "the columns were opened down to it";
    ASSERT_FALSE (dialogs.getCalls().empty());
    EXPECT_EQ (juce::String ("Select a style to be loaded"), dialogs.getCalls().back().title);
}

//==============================================================================
TEST_F (BrowserTest, TheCategoryEditorProposesNumberedNamesAndKeepsWhatItCannotChange)
{
    // A cancelled dialog still uses up its number.
    const int first = getNextCategoryNumber();
    juce::String name, emptyText;
    bool isRoot = false, isSystem = false;
    std::unique_ptr<XImage> thumbnail;
    // Answers have to be queued before the call, since showNewCategoryDialog returns with the
    // dialog already closed.
    dialogs.addAnswer (0);
    EXPECT_FALSE (showNewCategoryDialog (name, emptyText, isRoot, isSystem, thumbnail));
    EXPECT_EQ ("User category " + juce::String (first), name);
    dialogs.addAnswer (1);
    EXPECT_TRUE (showNewCategoryDialog (name, emptyText, isRoot, isSystem, thumbnail));
    // Reading the next number above did not use it up, because the cancelled dialog still proposed
    // first. This dialog gets first + 1 although no category was made.
    EXPECT_EQ ("User category " + juce::String (first + 1), name);
    EXPECT_EQ (nullptr, thumbnail);

    // An edited root stays a root; its thumbnail unticked comes back as none.
    ChildCategoryDialog dialog;
    dialog.setSize (380, 130);
    auto picture = std::make_unique<XImage> (30, 20, true);
    dialog.setValues ("Mine", "nothing yet", true, false, false, picture.get());
    EXPECT_FALSE (dialog.getRootToggle().isEnabled());
    EXPECT_FALSE (dialog.getRootToggle().isVisible());
    EXPECT_TRUE (dialog.getThumbnailToggle().getToggleState());
    EXPECT_TRUE (dialog.getBrowseButton().isVisible());
    // The frame is centred in the width of 380: (380 - 200) / 2 = 90. It ends at 83 + 200 = 283,
    // and the buttons follow 10 lower at 293. They take 100 + 5 + 100 = 205 together, which leaves
    // 87 on the left.
    EXPECT_EQ (juce::Rectangle<int> (90, 83, 200, 200), dialog.getViewerFrame().getBounds());
    EXPECT_EQ (juce::Rectangle<int> (87, 293, 100, 21), dialog.getOkButton().getBounds());
    EXPECT_EQ (juce::Rectangle<int> (192, 293, 100, 21), dialog.getCancelButton().getBounds());
    // The dialog was given a height of 130, too low for the thumbnail, so it reports the height it
    // needs: 349.
    EXPECT_EQ (293 + 21 + 35, dialog.getWantedHeight());

    // A file that is no image keeps the thumbnail; a real one becomes 200 on its longer side.
    auto notImage = work.getChildFile ("in/fake.jpg");
    notImage.replaceWithText ("not a picture");
    // The extension says jpg but the content is text, so the content decides. The old thumbnail,
    // 30 wide, must survive the failure.
    EXPECT_FALSE (dialog.takeThumbnailFrom (notImage));
    ASSERT_NE (nullptr, dialog.getThumbnail());
    EXPECT_EQ (30, dialog.getThumbnail()->getWidth());
    auto jpeg = work.getChildFile ("in/real.jpg");
    {
        juce::Image image (juce::Image::RGB, 400, 100, true);
        juce::FileOutputStream out (jpeg);
        ASSERT_TRUE (juce::JPEGImageFormat().writeImageToStream (image, out));
    }
    EXPECT_TRUE (dialog.takeThumbnailFrom (jpeg));
    // 400 x 100 is halved so that the longer side becomes 200, which makes the shorter side 50.
    EXPECT_EQ (200, dialog.getThumbnail()->getWidth());
    EXPECT_EQ (50, dialog.getThumbnail()->getHeight());

    // The synchronous notification runs the dialog's reaction before the call returns, so the next
    // line can already check it.
    dialog.getThumbnailToggle().setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (nullptr, dialog.getThumbnail());
    EXPECT_FALSE (dialog.getViewerFrame().isVisible());
    juce::String outName, outEmpty;
    // The flags and the thumbnail start out as the opposite of what is expected, so the checks
    // below fail if readValues leaves one of them untouched.
    bool outRoot = false, outSystem = true;
    std::unique_ptr<XImage> outThumb = std::make_unique<XImage> (1, 1, true);
    dialog.readValues (outName, outEmpty, outRoot, outSystem, outThumb);
    EXPECT_EQ (juce::String ("Mine"), outName);
    EXPECT_EQ (juce::String ("nothing yet"), outEmpty);
    EXPECT_TRUE (outRoot);
    EXPECT_FALSE (outSystem);
    EXPECT_EQ (nullptr, outThumb);
}

//==============================================================================
namespace
{
    /** The browser of a small database, three columns open, in the pinned typeface, with every
        thumbnail loaded. */
    class BrowserScreenshot : public BrowserTest
    {
    protected:
        void SetUp() override
        {
            BrowserTest::SetUp();
            usePinnedTypeface (juce::LookAndFeel::getDefaultLookAndFeel());
            // The request queue is shared by the whole process, so requests left over from other
            // tests are cleared before the first picture and again at the end.
            ThumbnailRequestQueue::getInstance()->resetForTests();
        }

        void TearDown() override
        {
            ThumbnailRequestQueue::getInstance()->resetForTests();
            // The default look and feel is shared too; null takes the pinned typeface back out for
            // the tests that follow.
            juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface (nullptr);
            BrowserTest::TearDown();
        }

        /** Paints until no thumbnail is pending, serving the queue in between. */
        XImage settledSnapshot()
        {
            // The loader is not started as a thread. Its passes are called from here, so the work
            // is done in a known order.
            StyleThumbnailLoaderThread loader;
            loader.setQueueHeadPriorityQuery ([] { return 0; });
            // Painting a cell is what asks for its thumbnail, the loader then serves the queue
            // until it is idle, and the short message loop lets the results reach the cells.
            // Repeating this picks up requests that arise when a later paint needs more.
            for (int round = 0; round < 5; ++round)
            {
                browser->createComponentSnapshot (browser->getLocalBounds(), false);
                while (loader.runOnePass() != StyleThumbnailLoaderThread::Pass::idle) {}
                runMessageLoopUntil ([] { return false; }, 20);
            }
            return pictureOf (*browser, PictureBackground::none);
        }
    };
}

TEST_F (BrowserScreenshot, ThreeColumnsInBothDrawModes)
{
    installStyles ({ "Ink", "Chalk", "Wash", "Sepia Dust", "Night" });
    auto folderPicture = std::make_unique<XImage> (60, 40, false);
    // getImage gives a handle to the same pixels, so clearing it colours the picture that is
    // handed to the category next.
    folderPicture->getImage().clear (folderPicture->getImage().getBounds(), juce::Colours::indianred);
    myStyles->setUserThumbnail (std::move (folderPicture));
    // The smart pointer returned by createShortcut lasts until the end of the statement, so the
    // tree has taken the node before the temporary lets go of it.
    favorites->addChild (db().createShortcut (myStyles->findChildByName ("Ink"), true).get());

    browser->setSize (560, 330);
    browser->rebuild();
    browser->getColumn (0)->selectNode (user);
    browser->getColumn (1)->selectNode (myStyles);
    ASSERT_EQ (3, browser->getNumVisibleColumns());

    // The same three columns are drawn in both modes; the picture for mode 0 is the one stored as
    // showing captions.
    browser->setDrawMode (1);
    expectMatchesGolden (settledSnapshot(), "stylebrowser", "browser-three-columns");
    browser->setDrawMode (0);
    expectMatchesGolden (settledSnapshot(), "stylebrowser", "browser-three-columns-captions");

    // Goes back to mode 1, so that the favourites picture differs from the first one by the
    // selected category and not by the draw mode as well.
    browser->setDrawMode (1);
    browser->getColumn (1)->selectNode (favorites);
    expectMatchesGolden (settledSnapshot(), "stylebrowser", "browser-favorites-shortcut");
}

TEST_F (BrowserScreenshot, TheCategoryEditorWithAThumbnail)
{
    ChildCategoryDialog dialog;
    dialog.setSize (380, 130);
    auto picture = std::make_unique<XImage> (200, 120, false);
    {
        // The image handle shares its pixels with the picture, so the gradient lands in the
        // picture itself. The block ends the drawing before the picture is used.
        auto view = picture->getImage();
        juce::Graphics g (view);
        g.setGradientFill (juce::ColourGradient (juce::Colours::steelblue, 0.0f, 0.0f, juce::Colours::orange, 200.0f, 120.0f, false));
        g.fillAll();
    }
    dialog.setValues ("User category 7", {}, false, true, false, picture.get());
    // The wanted height depends on the thumbnail, so it is asked for after setValues. The viewer
    // is fitted last, when the dialog has its final size.
    dialog.setSize (380, dialog.getWantedHeight());
    dialog.getViewer().fitToWindow();
    juce::Image canvas (juce::Image::ARGB, dialog.getWidth(), dialog.getHeight(), true);
    {
        juce::Graphics g (canvas);
        // The canvas starts transparent and no window is painted behind the dialog, so a grey
        // ground is laid down first.
        g.fillAll (juce::Colour (0xFFD3D3D3));
        dialog.paintEntireComponent (g, false);
    }
    expectMatchesGolden (XImage (canvas), "stylebrowser", "category-editor");
}

TEST_F (BrowserTest, MergingShowsTheWindowAndAFailedMergeIsNotAnnouncedAsDone)
{
    browser->rebuild();
    auto* before = cellOf (0, user);
    ASSERT_NE (nullptr, before);

    // This test program ships no database: the merge fails, and its window goes by itself
    // without the finished state.
    EXPECT_NE (0, StyleBrowser::mergeWithSystemDatabase (browser.get(), true));
    MergingWindow* window = nullptr;
    auto& desktop = juce::Desktop::getInstance();
    // The merge call hands out no pointer to its window, so the window is found among the
    // desktop's components by the type of its content.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* document = dynamic_cast<juce::DocumentWindow*> (desktop.getComponent (i)))
            if (auto* content = dynamic_cast<MergingWindow*> (document->getContentComponent()))
                window = content;
    ASSERT_NE (nullptr, window);
    EXPECT_FALSE (window->isFinished());

    // The safe pointer becomes null when the window is deleted. The loop below therefore ends as
    // soon as the window has gone, or after 3000 ms if it stays.
    juce::Component::SafePointer<juce::Component> top (window->getTopLevelComponent());
    runMessageLoopUntil ([&] { return top == nullptr; }, 3000);
    EXPECT_EQ (nullptr, top.getComponent());
    // A failed merge must leave the browser usable, with its root categories still in column 0.
    EXPECT_TRUE (browser->isBuilt());
    EXPECT_GT (browser->getColumn (0)->getNumThumbnails(), 0) << "the tree is still shown";
    juce::ignoreUnused (before);
}

TEST_F (BrowserTest, EditStylePropertiesIsOfferedOnceThePublishDialogIsInstalled)
{
    installStyles ({ "Ink" });
    browser->rebuild();
    auto* ink = myStyles->findChildByName ("Ink");
    ASSERT_NE (ink, nullptr);
    browser->showNode (ink);
    auto* column = browser->findColumnShowing (ink);
    ASSERT_NE (column, nullptr);
    auto* cell = column->findCell (ink);
    ASSERT_NE (cell, nullptr);

    juce::StringArray texts;
    int choice = 0;
    // The runner captures texts and choice by reference, so one runner serves both menus. Each
    // opening starts a new list, and a later change of choice alters what the runner returns.
    browser->setMenuRunner ([&] (const juce::PopupMenu& menu)
    {
        texts.clear();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            texts.add (it.getItem().text);
        return choice;
    });
    browser->contextMenuRequested (column, cell, 1, 1);
    // Without an installed publish dialog the entry is missing, even though the cell belongs to a
    // style.
    EXPECT_FALSE (texts.contains ("Edit style properties..."));

    juce::Array<StyleDBGraphicsStyle*> opened;
    // Takes the place of the real dialog: it checks that a graph with a result filter arrives and
    // notes the style it was opened for.
    PublishDialogForStyle::Scoped dialog (PublishDialogForStyle::ServiceType ([&] (GraphManager* graph, StyleDBGraphicsStyle* style)
    {
        EXPECT_NE (graph, nullptr);
        EXPECT_NE (graph->getResultFilter(), nullptr);
        opened.add (style);
        return true;
    }));
    // The value of the capability also serves as the id of its menu entry, so returning it acts
    // like a click on "Edit style properties...".
    choice = StyleBrowser::editPropertiesCap;
    browser->contextMenuRequested (column, cell, 1, 1);
    EXPECT_TRUE (texts.contains ("Edit style properties..."));
    ASSERT_EQ (opened.size(), 1);
    // Compares pointers: the dialog must get the item held by the tree, not a copy of it.
    EXPECT_EQ (opened[0], ink->getItem());
}
