/*
 * Runs tree and map edits on the test's thread while a second thread keeps collecting from the
 * same database, then counts the styles to see that none was lost or doubled. The two threads
 * share the database and two atomics, one to stop the collector and one to count its rounds.
 */
#include "tests/styledb/StyleDBTestSupport.h"

namespace quill::test
{
    // The style browser's builder collects on its own thread while the message thread edits the
    // tree and the map; the database's lock keeps the two apart.
    TEST_F (StyleDBTest, CollectingOnAThreadWhileTheTreeAndTheMapChangeIsSafe)
    {
        makeUserRoot();
        auto* shipped = db().addCategory (nullptr, "Shipped", nullptr);
        juce::ReferenceCountedArray<StyleDBGraphicsStyle> styles;

        for (int i = 0; i < 40; ++i)
        {
            styles.add (new StyleDBGraphicsStyle ("Style " + juce::String (i), "s" + juce::String (i) + ".style", juce::Uuid()));
            db().addItem (styles.getLast(), false);
            shipped->addChild (new CategoryTreeItem (styles.getLast()));
        }

        std::atomic<bool> stop { false };
        std::atomic<int> rounds { 0 };

        std::thread builder ([&]
        {
            while (! stop.load())
            {
                juce::ReferenceCountedArray<CategoryTreeItem> out;
                // The array holds references, so a node that the other thread removes meanwhile
                // stays alive until this round ends, and may then be destroyed on this thread.
                db().collectItems (out, true, "style 1", true);
                juce::ignoreUnused (db().findCategoryByPath ("User/My Styles"));
                ++rounds;
            }
        });

        for (int i = 0; i < 300; ++i)
        {
            // The 300 rounds go through the 40 styles again and again; round 45 takes style 5 and
            // renames it Style 45.
            auto* style = styles.getObjectPointerUnchecked (i % styles.size());
            CategoryTreeItem::Ptr node (new CategoryTreeItem (style));
            myStyles->addChild (node.get());
            style->setName ("Style " + juce::String (i));
            db().changeStyleUuid (style, juce::Uuid());
            auto* folder = db().addCategory (favorites, "Folder " + juce::String (i), nullptr);
            folder->addChild (new CategoryTreeItem (style));
            myStyles->removeChild (node.get());
            favorites->removeChild (folder);
        }

        // The edits may finish before the collector has got going, so wait until it has done some
        // work.
        while (rounds.load() < 3)
            juce::Thread::sleep (1);

        stop = true;
        // Must come before the end of the test, as the thread uses its locals and a thread still
        // joinable when destroyed ends the program.
        builder.join();

        juce::ReferenceCountedArray<CategoryTreeItem> out;
        db().collectItems (out, false, {}, true);
        // Every temporary node has been removed again, so each style counts once, through its node
        // in Shipped.
        EXPECT_EQ (40, out.size());
    }
}
