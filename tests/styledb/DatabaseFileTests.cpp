/*
 * Tests how the style database gets to disk and back: a full round trip, the reader's handling of
 * entries it cannot use, damaged files, saves that stop early or fail, and the first run beside an
 * older installation. Small documents are put together as XML text, written as the database file
 * and loaded. The result always lands in the shared database object, which outlives the loader, so
 * a test that must start from nothing deletes that object first.
 */
#include "tests/styledb/StyleDBTestSupport.h"
#include "tests/kit/ScopedFileSizeLimit.h"
#include "core/AppFlags.h"

namespace quill::test
{
    namespace
    {
        /** A database document as text: items and a tree given as XML fragments. */
        juce::String databaseXml (const juce::String& items, const juce::String& tree, const juce::String& rootAttributes = {})
        {
            // The fragments are joined as they are, without escaping, so names passed to these
            // helpers must not contain characters that are special in XML. Without a dbversion
            // among the root attributes the database loads as version 1.
            return "<styledb " + rootAttributes + "><items>" + items + "</items><categorytree>" + tree + "</categorytree></styledb>";
        }

        juce::String styleItem (const char* uuid, const char* name, const char* file)
        {
            return juce::String ("<item class=\"style\" uuid=\"") + uuid + "\" name=\"" + name + "\" filename=\"" + file + "\"/>";
        }

        juce::String presetItem (const char* uuid, const char* name)
        {
            return juce::String ("<item class=\"preset\" uuid=\"") + uuid + "\" name=\"" + name + "\" filename=\"x.preset\"/>";
        }

        juce::String node (const char* caption, const char* styleref = "", const juce::String& children = {})
        {
            // A node given no styleref is a plain category; children is ready-made node text, so
            // calls can be nested.
            return juce::String ("<node caption=\"") + caption + "\" styleref=\"" + styleref + "\">" + children + "</node>";
        }

        constexpr const char* idA = "0000000000000000000000000000000a";
        constexpr const char* idB = "0000000000000000000000000000000b";
        constexpr const char* idP = "000000000000000000000000000000ff";
    }

    class DatabaseFileTest : public StyleDBTest
    {
    protected:
        void SetUp() override
        {
            StyleDBTest::SetUp();
            databaseFile = juce::File (StyleDBLoader::getStyleDBFolder()).getChildFile ("StyleDatabase.xml");
            // The file and its backup both go, since several tests check whether a save or a load
            // creates them.
            databaseFile.deleteFile();
            juce::File (databaseFile.getFullPathName() + ".bak").deleteFile();
        }

        /** Writes the document as the database file and loads it. */
        int loadText (const juce::String& xml)
        {
            auto root = juce::parseXML (xml);
            EXPECT_NE (nullptr, root);
            // A fatal assertion needs a function that returns nothing, so these checks only record
            // a failure and the load's code goes back to the caller.
            EXPECT_EQ (0, writeInformationFile (databaseFile.getFullPathName(), root.get(), InformationFileKind::database));
            StyleDBLoader loader;
            return loader.load (databaseFile);
        }

        juce::File databaseFile;
    };

    TEST_F (DatabaseFileTest, ADatabaseSavedAndLoadedAgainKeepsItsItemsTreeAndVersion)
    {
        auto* user = makeUserRoot();
        // The style needs a real file, because the reader drops styles whose file it cannot find.
        auto ink = writeStyleFile ("Ink", "ink.style");
        StyleDBBuiltInFilter::Ptr blur (new StyleDBBuiltInFilter ("Blur"));
        blur->setFilterType (2);
        auto soft = makePreset ("Soft", "ink_soft.preset", ink.get());
        db().addItem (ink.get(), false);
        db().addItem (blur.get(), false);
        db().addItem (soft.get(), false);
        auto* inkNode = myStyles->addChild (new CategoryTreeItem (ink.get()));
        inkNode->addChild (new CategoryTreeItem (soft.get()));
        favorites->addChild (new CategoryTreeItem (blur.get()));
        db().setVersion (7);
        db().setFileName ("StyleDatabase.xml");
        // Copied now, because the node is gone once the database object has been deleted below.
        // The three items live on through the test's own pointers.
        const auto userId = user->getUuid();

        StyleDBLoader saver;
        ASSERT_EQ (0, saver.saveDatabase());
        // With the old object gone, whatever is found after the load can only come from the file.
        StyleDB::deleteInstance();

        // The file as the shipped resource is written: the envelope and a zero byte.
        juce::MemoryBlock bytes;
        databaseFile.loadFileAsData (bytes);
        bytes.append ("", 1);
        databaseFile.replaceWithData (bytes.getData(), bytes.getSize());

        StyleDBLoader loader;
        ASSERT_EQ (0, loader.load (databaseFile));
        EXPECT_EQ (7, db().getVersion());
        EXPECT_NE (nullptr, db().findGraphicsStyle (ink->getUuid()));
        EXPECT_NE (nullptr, db().findItem (blur->getUuid()));
        auto* preset = db().findPreset (soft->getUuid());
        ASSERT_NE (nullptr, preset);
        // The preset must point to the very style object in the new database, not to an equal
        // copy.
        EXPECT_EQ (db().findItem (ink->getUuid()), preset->getBoundStyle());

        auto* loadedUser = db().findCategoryByPath ("User");
        ASSERT_NE (nullptr, loadedUser);
        EXPECT_EQ (userId, loadedUser->getUuid());
        EXPECT_EQ ("User/My Styles/Ink", db().getPathOfItem (db().findItem (ink->getUuid())));
        EXPECT_EQ ("Blur", db().findCategoryByPath ("User/Favorites/Blur")->getCaption());

        // A plain load knows its file, so the next save goes back to it.
        EXPECT_EQ ("StyleDatabase.xml", db().getFileName());
        databaseFile.deleteFile();
        ASSERT_EQ (0, loader.saveDatabase());
        EXPECT_TRUE (databaseFile.existsAsFile());
    }

    TEST_F (DatabaseFileTest, TheReaderDropsWhatItCannotPlace)
    {
        writeStyleFile ("A", "a.style");
        // Two items share an id, and the later one wins. The others cannot be used: a style
        // without its file, a preset without its style, and a class written with a capital, which
        // is reported in a dialog but does not make the load fail.
        const auto items = styleItem (idA, "First", "a.style") + styleItem (idA, "Later", "a.style")
                         + styleItem (idB, "Missing", "missing.style") + presetItem (idP, "Orphan")
                         + "<item class=\"Style\" uuid=\"0c\"/>";
        // A root node whose style is missing stays as a plain category, but the same reference
        // below Shipped is dropped together with its child. The second node for the first style
        // goes as well, because its parent already shows that item. Shipped is left with one
        // child, which keeps its own child.
        const auto tree = node ("Orphan", idP)
                        + node ("Missing root", idB)
                        + node ("Shipped", "", node ("", idA, node ("deep")) + node ("", idA) + node ("", idB, node ("lost")));

        ASSERT_EQ (0, loadText (databaseXml (items, tree)));
        EXPECT_EQ (1, db().getVersion());
        EXPECT_EQ ("Invalid item class", dialogs.getCalls().at (0).message);
        EXPECT_EQ ("Style Database", dialogs.getCalls().at (0).title);

        auto* a = db().findItem (juce::Uuid (idA));
        ASSERT_NE (nullptr, a);
        EXPECT_EQ ("Later", a->getName());
        EXPECT_EQ (nullptr, db().findItem (juce::Uuid (idB)));
        EXPECT_EQ (nullptr, db().findItem (juce::Uuid (idP)));

        juce::Array<CategoryTreeItem*> roots;
        db().getRootCategories (roots);
        ASSERT_EQ (2, roots.size());   // the orphaned preset's root node is gone
        EXPECT_EQ (nullptr, roots[0]->getItem());
        EXPECT_EQ ("Missing root", roots[0]->getOwnCaption());
        auto* shipped = roots[1];
        ASSERT_EQ (1, shipped->getNumChildren());
        EXPECT_EQ (a, shipped->getChild (0)->getItem());
        EXPECT_EQ (1, shipped->getChild (0)->getNumChildren());
    }

    TEST_F (DatabaseFileTest, ADamagedDatabaseLeavesTheFileItsBackupAndTheDatabaseAsTheyWere)
    {
        writeStyleFile ("A", "a.style");
        ASSERT_EQ (0, loadText (databaseXml (styleItem (idA, "A", "a.style"), node ("Shipped", "", node ("", idA)))));
        const juce::File backup (databaseFile.getFullPathName() + ".bak");
        const auto good = databaseFile.loadFileAsString();
        // A successful load leaves a backup equal to the file, which the loop below relies on.
        EXPECT_EQ (good, backup.loadFileAsString());

        // The first text is a good file cut in half. The second is well-formed but has no category
        // tree, and gets a code of its own.
        const juce::String damaged[] = { good.substring (0, good.length() / 2), "<styledb><items/></styledb>", "" };
        const int codes[] = { 16, 2, 16 };

        for (int i = 0; i < 3; ++i)
        {
            databaseFile.replaceWithText (damaged[i]);
            StyleDBLoader loader;
            EXPECT_EQ (codes[i], loader.load (databaseFile)) << i;
            EXPECT_EQ (damaged[i], databaseFile.loadFileAsString());
            EXPECT_EQ (good, backup.loadFileAsString()) << i;
            // The database from the first load was never deleted, so finding its style shows that
            // a failed load does not replace what is in memory.
            EXPECT_NE (nullptr, db().findItem (juce::Uuid (idA))) << i;
            EXPECT_TRUE (stylesFolder.getChildFile ("a.style").existsAsFile());
        }
    }

    TEST_F (DatabaseFileTest, SavingDuringShutDownStopsAfterWritingAndAFailedSaveIsReported)
    {
        db().setFileName ("StyleDatabase.xml");
        db().addCategory (nullptr, "Shipped", nullptr);
        StyleDBLoader loader;

        struct Listener : StyleDBListener
        {
            void aboutToSave (StyleDB*) override { log.add ("aboutToSave"); }
            void saved (StyleDB*) override       { log.add ("saved"); }
            juce::StringArray log;
        } listener;
        // Despite its name, the call takes any database listener.
        db().addStyleHistoryMgr (&listener);

        {
            LogCapture capture;
            // The flag is global and must be cleared before the next save. The save between is
            // checked without a fatal assertion, which would leave the test with the flag still
            // set.
            AppFlags::shuttingDown = true;
            EXPECT_EQ (0, loader.saveDatabase());
            AppFlags::shuttingDown = false;
            EXPECT_TRUE (capture.contains ("StyleDBLoader::saveToFile 4.5"));
            // The save ends between steps 4.5 and 5, after the file is written but before
            // listeners hear that it was saved. It still counts as a success.
            EXPECT_FALSE (capture.contains ("StyleDBLoader::saveToFile 5"));
            EXPECT_TRUE (capture.contains ("StyleDBLoader::saveDatabase 3"));
        }

        EXPECT_EQ (juce::StringArray ({ "aboutToSave" }), listener.log);
        EXPECT_TRUE (databaseFile.existsAsFile());

        const auto before = databaseFile.loadFileAsString();
        // Adds a caption of 2600 characters, while the limit below leaves only 8 bytes more than
        // the present file, so the write cannot finish.
        db().addCategory (nullptr, juce::String::repeatedString ("long caption ", 200), nullptr);

        {
            LogCapture capture;
            ScopedFileSizeLimit limit ((rlim_t) before.length() + 8);
            // Without the limit the save would succeed and the checks below would mean nothing.
            ASSERT_TRUE (limit.applied);
            EXPECT_NE (0, loader.saveDatabase());
            EXPECT_TRUE (capture.contains ("StyleDBLoader::saveToFile failed"));
        }

        // The old content survives the failed save, so new data must not be written straight over
        // the existing file.
        EXPECT_EQ (before, databaseFile.loadFileAsString());
        db().removeStyleHistoryMgr (&listener);
    }

    TEST_F (DatabaseFileTest, FirstRunTakesOverAnOlderInstallationOrStartsEmptyWithoutTheShippedDatabase)
    {
        // No older installation and (in this build) no shipped database: an empty database.
        {
            LogCapture capture;
            StyleDBLoader loader;
            // A missing shipped database is logged and shown to the user, yet the call succeeds
            // and the empty database knows its file name for later saves.
            EXPECT_EQ (0, loader.loadOrCreateDatabase ("StyleDatabase.xml"));
            EXPECT_TRUE (capture.contains ("makeDatabaseFromResource failed"));
            EXPECT_EQ ("StyleDatabase.xml - Resource not found", dialogs.getCalls().back().message);
            EXPECT_EQ ("StyleDatabase.xml", db().getFileName());
        }

        const juce::File olderFolder (StyleDBLoader::getStyleDBFolder().replace ("Quillmont", "Penmont"));
        // If the path did not contain the replaced word, both folders would be the same and the
        // takeover would prove nothing.
        ASSERT_NE (olderFolder, juce::File (StyleDBLoader::getStyleDBFolder()));
        olderFolder.getChildFile ("Styles").createDirectory();
        writeStyleFile ("A", "a.style");
        // Moved rather than copied, so that the style is absent from the current folder and its
        // presence there later shows that the takeover brought it over.
        stylesFolder.getChildFile ("a.style").moveFileTo (olderFolder.getChildFile ("Styles/a.style"));
        olderFolder.getChildFile ("Styles/a_b.preset").replaceWithText ("preset");
        auto root = juce::parseXML (databaseXml (styleItem (idA, "A", "a.style"), node ("Shipped", "", node ("", idA)), "dbversion=\"4\""));
        ASSERT_EQ (0, writeInformationFile (olderFolder.getChildFile ("StyleDatabase.xml").getFullPathName(), root.get(),
                                            InformationFileKind::database));

        // Drops the empty database of the first half, so that version 4 and the style can only
        // come from the older installation.
        StyleDB::deleteInstance();
        FileFinder::getInstance()->addSearchFolder (stylesFolder.getFullPathName(), false);
        LogCapture capture;
        StyleDBLoader loader;
        EXPECT_EQ (0, loader.loadOrCreateDatabase ("StyleDatabase.xml"));
        EXPECT_TRUE (capture.contains ("preQuillmontDBFile exists"));
        EXPECT_TRUE (stylesFolder.getChildFile ("a.style").existsAsFile());
        EXPECT_TRUE (stylesFolder.getChildFile ("a_b.preset").existsAsFile());
        EXPECT_TRUE (databaseFile.existsAsFile());
        EXPECT_EQ (4, db().getVersion());
        EXPECT_NE (nullptr, db().findItem (juce::Uuid (idA)));
        // The first half of this test expects no older installation, so the one made here must not
        // outlast it.
        olderFolder.getParentDirectory().deleteRecursively();
    }
}
