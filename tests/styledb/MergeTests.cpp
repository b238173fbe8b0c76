/*
 * Merges a shipped style database into the user's and checks the resulting tree, the log lines and
 * the return codes. Shipped builds the same tree with the same identifiers in any database, so a
 * test can create both sides, change one and see what the merge does with the difference. The
 * merge runs on db(), which is changed, with the fixture's second database as its source. The
 * fixture also creates the application settings, because the log of a merge is stored there and
 * read back later. The final tests cover a merge that is cut short, the texts of the log and files
 * that can't be merged.
 */
#include "tests/styledb/StyleDBTestSupport.h"
#include "core/AppProperties.h"
#include "core/AppFlags.h"
#include "tests/kit/LogCapture.h"

namespace quill::test
{
    namespace
    {
        juce::Uuid idOf (int n)
        {
            // Identifiers differ in the last byte only, so n has to stay within 0 to 255. The
            // fixed first byte keeps them from being null, even for 0.
            juce::uint8 bytes[16] = {};
            bytes[15] = (juce::uint8) n;
            bytes[0] = 0x5a;
            return juce::Uuid (bytes);
        }

        /** Builds the same shipped tree into a database: "User" (with "My Styles" and
            "Favorites"), "Painting" with the styles "Oil" and "Acrylic", and "Ink" with the style
            "Pen" and its preset "Fine". Items and nodes get fixed identifiers. */
        struct Shipped
        {
            // Identifiers in use: folders 1 to 5, styles 10 to 12 with their nodes 20 to 22, the
            // preset 40 and its node 41. A test that adds its own needs other numbers.
            explicit Shipped (StyleDB& db, bool withAcrylic = true)
            {
                user = folder (db, nullptr, "User", 1, false);
                myStyles = folder (db, user, "My Styles", 2, false);
                favorites = folder (db, user, "Favorites", 3, false);
                painting = folder (db, nullptr, "Painting", 4, true);
                ink = folder (db, nullptr, "Ink", 5, true);
                oil = style (db, painting, "Oil", 10);

                if (withAcrylic)
                    acrylic = style (db, painting, "Acrylic", 11);

                pen = style (db, ink, "Pen", 12);
                StyleDBPreset::Ptr preset (new StyleDBPreset());
                preset->setName ("Fine");
                preset->setUuid (idOf (40));
                db.addItem (preset.get(), false);
                fine = node (pen, preset.get(), 41);
            }

            static CategoryTreeItem* folder (StyleDB& db, CategoryTreeItem* parent, const char* caption, int id, bool system)
            {
                auto* n = db.addCategory (parent, caption, nullptr);
                n->setUuid (idOf (id));
                // Categories below "User" are built without the system flag and the shipped ones
                // with it; the merge treats the two kinds differently.
                n->setSystemFlagOnly (system);
                return n;
            }

            static CategoryTreeItem* node (CategoryTreeItem* parent, StyleDBItem* item, int id)
            {
                auto* n = parent->addChild (new CategoryTreeItem (item));
                n->setUuid (idOf (id));
                return n;
            }

            static CategoryTreeItem* style (StyleDB& db, CategoryTreeItem* parent, const char* name, int id)
            {
                StyleDBGraphicsStyle::Ptr s (new StyleDBGraphicsStyle (name, juce::String (name) + ".style", idOf (id)));
                db.addItem (s.get(), false);
                // The node gets the style's number plus 10, so "Oil" is item 10 and node 20.
                return node (parent, s.get(), id + 10);
            }

            // Plain pointers into the tree, good only while the nodes stay in it. Only acrylic
            // needs a default, as it alone may be left out.
            CategoryTreeItem *user, *myStyles, *favorites, *painting, *ink, *oil, *acrylic = nullptr, *pen, *fine;
        };

        struct Progress : IMergeProgress
        {
            void step (double) override
            {
                // Steps are counted from 1, so the default of -1 never matches and nothing is
                // thrown.
                if (++steps == throwAt)
                    throw std::runtime_error ("stop");
            }

            int steps = 0, throwAt = -1;
        };

        // Notes the two merge notices in the order they arrive.
        struct Listener : StyleDBListener
        {
            void aboutToMerge (StyleDB*) override   { log.add ("aboutToMerge"); }
            void merged (StyleDB*) override         { log.add ("merged"); }
            juce::StringArray log;
        };
    }

    class MergeTest : public StyleDBTest
    {
    protected:
        void SetUp() override
        {
            StyleDBTest::SetUp();
            // The settings have to exist before keys can be removed from them. Both keys are
            // cleared so that a log stored earlier can't show up in a test.
            createAppProperties();
            AppSettings::remove ("styledb.mergelog.lastlog");
            AppSettings::remove ("styledb.mergelog.lasttime");
        }

        void TearDown() override
        {
            destroyAppProperties();
            StyleDBTest::TearDown();
        }

        // Joining the lines into one string makes a comparison cover their order and number too.
        juce::String lines() { return db().getMergeLog().getLines().joinIntoString ("|"); }

        StyleDB other;
    };

    TEST_F (MergeTest, AShippedNodeTheUserMovedGoesBackAndUserCategoriesUnderShippedOnesAreRemoved)
    {
        // Both sides start out identical; what follows is the user's doing.
        Shipped mine (db()), shipped (other);

        // The user moved "Oil" into "My Styles", made "Sketches" under "User" and "Mine" under
        // "Painting" (holding a style of the user's).
        mine.myStyles->addChild (mine.oil);
        db().addCategory (mine.user, "Sketches", nullptr);
        auto* misplaced = db().addCategory (mine.painting, "Mine", nullptr);
        StyleDBGraphicsStyle::Ptr own (new StyleDBGraphicsStyle ("Own", "own.style", idOf (90)));
        // Marks the style as the user's own, which the merge must not lose when its category goes.
        own->setSystem (false);
        db().addItem (own.get(), false);
        misplaced->addChild (new CategoryTreeItem (own.get()));

        Progress progress;
        // The step trace is written only while logging is on, so this comes before the merge.
        AppFlags::loggingOn = true;
        LogCapture capture;
        ASSERT_EQ (0, db().merge (other, false, &progress, false));
        AppFlags::loggingOn = false;

        // The trace of the move, step by step, from a parent to another parent.
        auto traced = capture.getLines();
        // A line must end with the whole step text, so "1.1" is not taken for "1". Steps 1.3 and
        // 1.7 are searched for as well, although not expected, so that their appearance would fail
        // the test.
        juce::StringArray steps;
        for (auto& line : traced)
            for (auto step : { "doMergeInChildSet 1", "doMergeInChildSet 1.1", "doMergeInChildSet 1.2", "doMergeInChildSet 1.3",
                               "doMergeInChildSet 1.5", "doMergeInChildSet 1.6", "doMergeInChildSet 1.7" })
                if (line.endsWith (step))
                    steps.add (step);
        EXPECT_EQ (steps.joinIntoString ("|"), "doMergeInChildSet 1|doMergeInChildSet 1.1|doMergeInChildSet 1.2|"
                                               "doMergeInChildSet 1.5|doMergeInChildSet 1.6");
        EXPECT_EQ (capture.count ("Values have been assigned"), 9) << "every node of the other database: the user has them all";

        // "Own" has to leave before its category is removed, and the log shows that order.
        EXPECT_EQ ("Oil: Position in the tree has changed.|Own: Moved to the User category|Mine: Category Removed", lines());
        EXPECT_EQ (mine.painting, mine.oil->getParent());
        // Stays because it lies under "User". "Mine" lay under a shipped category and goes, and
        // its style ends up directly below "User".
        EXPECT_NE (nullptr, db().findCategoryByPath ("User/Sketches"));
        EXPECT_NE (nullptr, db().findCategoryByPath ("User/Own"));
        EXPECT_EQ (nullptr, db().findCategoryByPath ("Painting/Mine"));
        // The items are Oil, Acrylic, Pen and Fine; the nine nodes are five folders, three style
        // nodes and one preset node.
        EXPECT_EQ (4 + 9, progress.steps);   // one step per item and per node of the other database
    }

    TEST_F (MergeTest, SystemStylesTheShippedDatabaseDropsGoFromEveryNodeUnlessKept)
    {
        for (bool keep : { false, true })
        {
            // Both databases are made anew for each pass, since the first pass removes nodes and
            // items.
            StyleDB::deleteInstance();
            StyleDB shippedDb;
            Shipped mine (db()), shipped (shippedDb, false);
            db().findItem (idOf (11))->setSystem (true);
            // A second node for the same item, under another parent and with an identifier of its
            // own.
            Shipped::node (mine.ink, db().findItem (idOf (11)), 77);   // "Acrylic" shown twice

            LogCapture capture;
            ASSERT_EQ (0, db().merge (shippedDb, keep, nullptr, false));

            if (keep)
            {
                // With keep set, the missing style is neither removed nor mentioned in the log.
                EXPECT_FALSE (db().hasMergeLog());
                EXPECT_NE (nullptr, db().findItem (idOf (11)));
                EXPECT_FALSE (capture.contains ("Removeable nodes have been removed"));
            }
            else
            {
                // Both nodes are system nodes the shipped database lacks, so the category pass takes
                // them first; the style pass then drops the item.
                EXPECT_EQ ("Acrylic: Removed|Acrylic: Removed|Acrylic: Removed as style", lines());
                EXPECT_EQ (nullptr, db().findItem (idOf (11)));
                EXPECT_EQ (0, db().countItemReferences (nullptr));
                // Only "Oil" is left under "Painting".
                EXPECT_EQ (1, mine.painting->getNumChildren());
            }
        }
    }

    TEST_F (MergeTest, AShippedPresetOfAStyleTheUserLacksBringsItsStyle)
    {
        Shipped shipped (other);
        // The user's side has nothing but "User", with the shipped identifier, so everything else
        // has to come from the other database.
        auto* user = Shipped::folder (db(), nullptr, "User", 1, false);
        juce::ignoreUnused (user);

        ASSERT_EQ (0, db().merge (other, true, nullptr, false));
        const auto log = db().getMergeLog().getLines();
        EXPECT_TRUE (log.contains ("Pen: Added"));
        EXPECT_EQ (1, log.indexOf ("Pen: Added") >= 0 ? 1 : 0);
        EXPECT_NE (nullptr, db().findGraphicsStyle (idOf (12)));
        auto* fine = db().findPreset (idOf (40));
        ASSERT_NE (nullptr, fine);
        // The preset is bound to the style object of this database, not to the one in the shipped
        // database.
        EXPECT_EQ (db().findItem (idOf (12)), fine->getBoundStyle());
        EXPECT_TRUE (log.contains ("Painting: Added to the tree"));
        // The whole chain has been built: category, style node and preset node below it.
        EXPECT_EQ ("Ink/Pen/Fine", db().getPathOfItem (fine));

        // The merge log went to the settings.
        EXPECT_EQ (db().getMergeLog().getText(), AppSettings::getString ("styledb.mergelog.lastlog"));
        EXPECT_TRUE (AppSettings::getString ("styledb.mergelog.lasttime").contains (" at "));
    }

    TEST_F (MergeTest, AUserDatabaseWithoutUserGetsOneBeforeChildrenMoveIntoIt)
    {
        Shipped shipped (other);
        auto* custom = db().addCategory (nullptr, "Custom", nullptr);
        // As a system category the shipped database lacks, "Custom" will be removed. Its child is
        // the user's and needs a place to go, yet there is no "User" category so far.
        custom->setSystemFlagOnly (true);
        auto* child = db().addCategory (custom, "Keep me", nullptr);
        juce::ignoreUnused (child);

        ASSERT_EQ (0, db().merge (other, false, nullptr, false));
        // The child can only be moved once "User" exists, so the merge has to bring that category
        // in first.
        EXPECT_NE (nullptr, db().findCategoryByPath ("User/Keep me"));
        EXPECT_EQ (nullptr, db().findCategoryByPath ("Custom"));
        EXPECT_TRUE (lines().contains ("Keep me: Moved to the User category"));
    }

    TEST_F (MergeTest, UserFoldersWithOtherIdsMergeIntoTheUsersOwn)
    {
        Shipped shipped (other);
        auto* user = makeUserRoot();
        auto* sketches = db().addCategory (user, "Sketches", nullptr);
        StyleDBGraphicsStyle::Ptr own (new StyleDBGraphicsStyle ("Own", "own.style", idOf (90)));
        own->setSystem (false);
        db().addItem (own.get(), false);
        myStyles->addChild (new CategoryTreeItem (own.get()));
        // The test depends on this: with equal identifiers it would not show that the folders are
        // matched by caption.
        ASSERT_NE (user->getUuid(), shipped.user->getUuid());

        ASSERT_EQ (0, db().merge (other, false, nullptr, false));

        juce::Array<CategoryTreeItem*> roots;
        db().getRootCategories (roots);
        int users = 0;
        for (auto* root : roots)
            users += root->getCaption() == "User" ? 1 : 0;
        // One root named "User" means the shipped one was merged into the existing one, not placed
        // next to it.
        EXPECT_EQ (1, users);

        auto* merged = db().findCategoryByPath ("User");
        // It is the user's own node that survives, not a copy.
        ASSERT_EQ (user, merged);
        EXPECT_EQ (3, merged->getNumChildren());   // My Styles, Favorites, Sketches: none twice
        EXPECT_EQ (sketches, db().findCategoryByPath ("User/Sketches"));
        EXPECT_EQ ("User/My Styles/Own", db().getPathOfItem (own.get()));
        EXPECT_NE (nullptr, db().findCategoryByPath ("Painting/Oil"));
    }

    TEST_F (MergeTest, AnExceptionEndsTheMergeButTheListenersHearItEnded)
    {
        Shipped mine (db()), shipped (other);
        Listener listener;
        db().addStyleHistoryMgr (&listener);
        Progress progress;
        // The third step throws, well before the 13 steps of a complete merge of this tree.
        progress.throwAt = 3;

        LogCapture capture;
        // The exception does not leave merge(); it becomes the return value 1 and a line in the
        // log.
        EXPECT_EQ (1, db().merge (other, false, &progress, false));
        EXPECT_TRUE (capture.contains ("Merging the database failed"));
        // Listeners get the closing notice even so; otherwise one that prepares itself on
        // aboutToMerge would wait forever.
        EXPECT_EQ (juce::StringArray ({ "aboutToMerge", "merged" }), listener.log);
        // The listener is a local object, so it is taken off the database before it goes out of
        // scope.
        db().removeStyleHistoryMgr (&listener);

        // The node index is gone with the failed merge: lookups walk the tree again.
        EXPECT_EQ (mine.oil, db().findNodeById (idOf (20)));
    }

    TEST_F (MergeTest, TheLogTextFallsBackToTheLastMergeOrTheUpToDateNotice)
    {
        MergeLog log;
        EXPECT_EQ ("The Style Database is up to date, no new updates available.", log.getText());
        // Storing an empty log writes nothing, so a merge without changes does not wipe out the
        // text of an earlier one.
        log.persist();
        EXPECT_FALSE (AppSettings::contains ("styledb.mergelog.lastlog"));

        log.addLine ("a: Added");
        log.addLine ("b: Removed");
        EXPECT_EQ ("a: Added\nb: Removed", log.getText());
        log.persist();

        // An empty log that finds a stored one shows that text under a heading with its date.
        MergeLog later;
        EXPECT_EQ ("Last Style Database merge executed on " + AppSettings::getString ("styledb.mergelog.lasttime")
                   + "\n\na: Added\nb: Removed", later.getText());

        // Months count from 0, so 11 is December. In the result the minutes have two digits while
        // the hour is not padded, as "9:30" shows.
        EXPECT_EQ ("5/Dec/2026 at 14:05", MergeLog::formatTime (juce::Time (2026, 11, 5, 14, 5)));
        EXPECT_EQ ("15/Jan/2027 at 9:30", MergeLog::formatTime (juce::Time (2027, 0, 15, 9, 30)));
    }

    TEST_F (MergeTest, AnIncompleteDatabaseFileIsNotMerged)
    {
        Shipped mine (db());
        auto file = stylesFolder.getParentDirectory().getChildFile ("fragment.xml");
        // Has an items element but no categories, which makes it incomplete as a database.
        auto fragment = juce::parseXML ("<styledb><items/></styledb>");
        ASSERT_EQ (0, writeInformationFile (file.getFullPathName(), fragment.get(), InformationFileKind::database));

        StyleDBLoader loader;
        // Refused with code 2 before anything is changed: item, tree and merge log are checked
        // below.
        EXPECT_EQ (2, loader.mergeWithDBFile (nullptr, file, false, false, false));
        EXPECT_NE (nullptr, db().findItem (idOf (10)));
        // The right-hand side is nullptr as long as the path still leads to a node, and mine.oil
        // if it does not, so this passes only while "Oil" is in its place.
        EXPECT_EQ (nullptr, db().findCategoryByPath ("Painting/Oil") == nullptr ? mine.oil : nullptr);
        EXPECT_FALSE (db().hasMergeLog());

        EXPECT_EQ (5, loader.mergeWithDBInResource (nullptr, false, false, true));   // no shipped database in this build
        // A file that does not exist gives 5 as well, unlike the 2 for one that is there but
        // incomplete.
        EXPECT_EQ (5, loader.mergeWithDBFile (nullptr, file.getSiblingFile ("none.xml"), false, false, false));
    }
}
