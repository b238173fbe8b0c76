/*
 * Checks the style history: which entries are kept, how their files are named, and that they stay
 * out of the saved database file. The history manager is a single shared instance working on a
 * folder, so the fixture resets the instance and empties the folder before each test. An entry
 * lives in up to three places, namely the manager's list, a file in the folder and a node in the
 * tree, and the tests check that these agree as old entries drop out.
 */
#include "tests/styledb/StyleDBTestSupport.h"
#include "styledb/StyleHistoryMgr.h"

namespace quill::test
{
    class HistoryTest : public StyleDBTest
    {
    protected:
        void SetUp() override
        {
            StyleDBTest::SetUp();
            // Drops entries a previous test left in the shared instance; the next history() call
            // then starts afresh.
            StyleHistoryMgr::resetForTesting();
            folder = juce::File (StyleHistoryMgr::getHistoryFolder());
            // The tests compare exact file counts, so the folder has to start out empty.
            folder.deleteRecursively();
            folder.createDirectory();
        }

        void TearDown() override
        {
            // Undoes the set-up in reverse: the history goes first, while the base fixture is
            // still in place.
            StyleHistoryMgr::resetForTesting();
            StyleDBTest::TearDown();
        }

        // Looks the instance up on each call, so no reference is kept across a reset.
        StyleHistoryMgr& history() { return *StyleHistoryMgr::getInstance(); }

        juce::File folder;
    };

    TEST_F (HistoryTest, AtStartTheFiftyNewestEntriesByTheTimeInTheirNamesAreKept)
    {
        // juce::Time counts months from 0, so this is 1 January 2026, 10:00.
        const juce::Time start (2026, 0, 1, 10, 0, 0);

        // Sixty names one minute apart, 10:00 to 10:59. The files are written almost at once, so
        // their order has to come from the names. Their content is no style at all, which loading
        // the list does not mind.
        for (int i = 0; i < 60; ++i)
            folder.getChildFile (StyleHistoryMgr::makeEntryName (start + juce::RelativeTime::minutes (i)) + ".style").replaceWithText ("x");

        history().loadHistory();
        EXPECT_EQ (50, history().getEntries().size());
        // The surplus of 60 - 50 = 10 is deleted from disk too. Those are 10:00 to 10:09, which
        // makes 10:10 the oldest one left.
        EXPECT_EQ (50, folder.getNumberOfChildFiles (juce::File::findFiles));
        EXPECT_FALSE (folder.getChildFile ("2026-01-01 10-09-00.style").exists());
        EXPECT_TRUE (folder.getChildFile ("2026-01-01 10-10-00.style").exists());

        // The month is 12 in the name and 11 in juce::Time. A trailing " (2)" does not disturb the
        // parsing.
        EXPECT_EQ (juce::Time (2026, 11, 5, 14, 5, 9), StyleHistoryMgr::parseEntryTime ("2026-12-05 14-05-09 (2)"));
        // Month 13 is refused rather than rolled over into the next year.
        EXPECT_EQ (std::nullopt, StyleHistoryMgr::parseEntryTime ("2026-13-05 14-05-09"));
        EXPECT_EQ (std::nullopt, StyleHistoryMgr::parseEntryTime ("my style"));
        EXPECT_EQ ("2027-01-02 03-04-05", StyleHistoryMgr::makeEntryName (juce::Time (2027, 0, 2, 3, 4, 5)));
    }

    TEST_F (HistoryTest, NewEntriesNeverShareAFileAndTheOldestLeavesWithItsNodeAndFile)
    {
        makeUserRoot();
        history().installHistoryFolder (db());
        ASSERT_NE (nullptr, db().findCategoryByPath ("User/History"));

        auto graph = chainGraph();
        auto image = makeImage (400, 300, 0xff445566);
        // Without an image no entry is made.
        EXPECT_EQ (nullptr, history().addToHistory (nullptr, graph.get(), nullptr, true));

        // These references keep both entries alive after the history lets go of them, since their
        // identifiers and pointers are used below.
        StyleInHistory::Ptr first (history().addToHistory (nullptr, graph.get(), image.get(), true));
        // The last argument decides about the tree: with false the entry gets a file and a place
        // in the list but no node.
        StyleInHistory::Ptr second (history().addToHistory (nullptr, graph.get(), image.get(), false));
        ASSERT_NE (nullptr, first);
        ASSERT_NE (nullptr, second);
        // Both entries may well fall in the same second, so the time alone can't keep their names
        // apart.
        EXPECT_NE (first->getFileName(), second->getFileName());
        EXPECT_TRUE (folder.getChildFile (first->getFileName()).existsAsFile());
        EXPECT_TRUE (folder.getChildFile (second->getFileName()).existsAsFile());
        EXPECT_EQ (200, first->getThumbnail()->getWidth());
        EXPECT_TRUE (first->isHistoryItem());
        EXPECT_EQ (first.get(), db().findItem (first->getUuid()));
        EXPECT_EQ (1, history().getHistoryNode()->getNumChildren());

        // The oldest entries go first, the one without a node included, each with its file.
        for (auto* e : history().getEntries())
            e->setTime (e == first.get() ? juce::Time (2000, 0, 1, 0, 0) : juce::Time (2001, 0, 1, 0, 0));

        // With the two entries above this makes maxEntries + 1, so exactly one has to go: the
        // first, dated 2000.
        for (int i = 0; i < StyleHistoryMgr::maxEntries - 1; ++i)
        {
            auto* e = history().addToHistory (nullptr, graph.get(), image.get(), true);
            ASSERT_NE (nullptr, e);
        }

        EXPECT_EQ (StyleHistoryMgr::maxEntries, history().getEntries().size());
        EXPECT_FALSE (history().getEntries().contains (first.get()));
        EXPECT_EQ (nullptr, db().findItem (first->getUuid()));
        EXPECT_EQ (StyleHistoryMgr::maxEntries, folder.getNumberOfChildFiles (juce::File::findFiles));
        // One node fewer than there are entries, because the second entry is still listed and
        // never had a node.
        EXPECT_EQ (StyleHistoryMgr::maxEntries - 1, history().getHistoryNode()->getNumChildren());

        // One more pushes out the second entry, dated 2001. Having no node does not spare it or
        // its file.
        history().addToHistory (nullptr, graph.get(), image.get(), true);
        EXPECT_FALSE (history().getEntries().contains (second.get()));
        EXPECT_EQ (StyleHistoryMgr::maxEntries, folder.getNumberOfChildFiles (juce::File::findFiles));
    }

    TEST_F (HistoryTest, TheDatabaseFileNeverHoldsTheHistory)
    {
        makeUserRoot();
        db().setFileName ("StyleDatabase.xml");
        // Paired with the removal further down, which comes before the fixture resets the history
        // manager.
        db().addStyleHistoryMgr (&history());
        history().installHistoryFolder (db());
        auto graph = chainGraph();
        auto image = makeImage (40, 30, 0xff445566);
        auto* entry = history().addToHistory (nullptr, graph.get(), image.get(), true);
        ASSERT_NE (nullptr, entry);

        StyleDBLoader loader;
        ASSERT_EQ (0, loader.saveDatabase());
        std::unique_ptr<juce::XmlElement> root;
        ASSERT_EQ (0, readInformationElement (juce::File (StyleDBLoader::getStyleDBFolder()).getChildFile ("StyleDatabase.xml").getFullPathName(),
                                              root, true));
        const auto text = root->toString();
        EXPECT_FALSE (text.contains (entry->getUuid().toString()));
        // The quotes restrict the search to a whole attribute value, so the word inside a longer
        // text would not count.
        EXPECT_FALSE (text.contains ("\"History\""));

        // Leaving the history out of the file must not take it out of memory: entry and category
        // are still found after saving.
        EXPECT_EQ (entry, db().findItem (entry->getUuid()));
        EXPECT_NE (nullptr, db().findCategoryByPath ("User/History"));
        db().removeStyleHistoryMgr (&history());

        // Entries read their graph from the history folder.
        StyleInHistory fresh (entry->getName(), entry->getFileName(), juce::Uuid());
        EXPECT_NE (nullptr, fresh.getGraphicsStyle());
        EXPECT_FALSE (fresh.hasPresets());
    }
}
