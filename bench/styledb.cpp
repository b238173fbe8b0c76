// The style database's hot paths over a database of 4,002 items (3,430 styles, 572 presets) in
// 6,000 nodes: the style browser's search (collectItems with a filter text and sorting), path
// lookups, the path of an item, loading and saving the database file, and merging two such
// databases.
#include "styledb/StyleDB.h"
#include "styledb/StyleDBGraphicsStyle.h"
#include "styledb/StyleDBLoader.h"
#include "styledb/StyleDBPreset.h"
#include "tests/kit/ScopedConfigFolder.h"
#include <benchmark/benchmark.h>

namespace
{
    using namespace quill;

    // The kind goes into the first byte and n, high byte first, into the last four. Nodes use kind
    // 1, styles 2 and presets 3, so style 6 and preset 6 still get different identifiers.
    juce::Uuid fixedId (int kind, int n)
    {
        juce::uint8 bytes[16] = {};
        bytes[0] = (juce::uint8) kind;
        bytes[12] = (juce::uint8) (n >> 24);
        bytes[13] = (juce::uint8) (n >> 16);
        bytes[14] = (juce::uint8) (n >> 8);
        bytes[15] = (juce::uint8) n;
        return juce::Uuid (bytes);
    }

    /** Fills a database; two databases filled alike share every identifier. Returns the last
        style added. */
    StyleDBItem* fill (StyleDB& db)
    {
        juce::Random random (7);
        // Numbers every node made by the two lambdas below, in order of creation. That order must
        // be the same in each call, as the node identifiers follow from it.
        int nodeId = 0;
        auto folder = [&] (CategoryTreeItem* parent, const juce::String& caption)
        {
            auto* node = db.addCategory (parent, caption, nullptr);
            node->setUuid (fixedId (1, nodeId++));
            // Every top-level category gets the flag, "User" itself included; deeper ones get it
            // unless their parent is inside "User".
            node->setSystemFlagOnly (parent == nullptr || ! parent->isInside ("User"));
            return node;
        };
        // Adds a tree node that refers to an item. One item can be shown by several nodes, each
        // with its own identifier.
        auto show = [&] (CategoryTreeItem* parent, StyleDBItem* item)
        {
            auto* node = parent->addChild (new CategoryTreeItem (item));
            node->setUuid (fixedId (1, nodeId++));
            return node;
        };

        auto* user = folder (nullptr, "User");
        auto* myStyles = folder (user, "My Styles");
        auto* favorites = folder (user, "Favorites");
        juce::Array<CategoryTreeItem*> categories;

        // Adds 120 nodes but collects only the 80 subcategories, as Sub A and Sub B in turn: index
        // 2c is Sub A of category c, index 2c + 1 its Sub B.
        for (int c = 0; c < 40; ++c)
        {
            auto* root = folder (nullptr, "Category " + juce::String (c));
            categories.add (folder (root, "Sub A"));
            categories.add (folder (root, "Sub B"));
        }

        StyleDBItem* last = nullptr;

        for (int i = 0; i < 3430; ++i)
        {
            // Every seventh name starts with two spaces, and every third ends in " ink", which
            // makes 1,144 styles for the filter benchmark to find.
            const auto name = juce::String ((i % 7 == 0) ? "  " : "") + "Style " + juce::String (random.nextInt (100000))
                              + (i % 3 == 0 ? " ink" : " paint");
            StyleDBGraphicsStyle::Ptr style (new StyleDBGraphicsStyle (name, "style" + juce::String (i) + ".style", fixedId (2, i)));
            db.addItem (style.get(), false);
            auto* home = show (categories[i % categories.size()], style.get());

            // Every even style gets a second node: multiples of 4 in Favorites, the others in My
            // Styles. That adds 1,715 nodes.
            if (i % 2 == 0)
                show (i % 4 == 0 ? favorites : myStyles, style.get());

            // The preset's node hangs below the style's own node, not below a category. Multiples
            // of 6 under 3430 give 572 presets.
            if (i % 6 == 0)
            {
                StyleDBPreset::Ptr preset (new StyleDBPreset());
                preset->setName ("Preset " + juce::String (i));
                preset->setUuid (fixedId (3, i));
                preset->setFileName ("preset" + juce::String (i) + ".preset");
                db.addItem (preset.get(), false);
                show (home, preset.get());
            }

            // A bare pointer, usable only as long as the database that was filled.
            last = style.get();
        }

        // Pads the tree to 6,000 nodes. So far there are 3 + 120 + 3430 + 1715 + 572 = 5840, so
        // this adds "Folder 5840" to "Folder 5999".
        for (int n = nodeId; n < 6000; ++n)
            folder (myStyles, "Folder " + juce::String (n));

        return last;
    }

    struct Database
    {
        Database()  { last = fill (db); }

        StyleDB db;
        StyleDBItem* last = nullptr;
    };

    // Shared by the four lookup and collecting benchmarks and built on the first call, before a
    // timed loop starts. They must leave it unchanged, or the figures would depend on their order.
    Database& database()
    {
        static Database instance;
        return instance;
    }

    void BM_CollectItemsWithFilter (benchmark::State& state)
    {
        auto& d = database();

        for (auto _ : state)
        {
            juce::ReferenceCountedArray<CategoryTreeItem> out;
            // The text is in capitals while the names hold " ink" in small letters, so matches
            // depend on the search ignoring case.
            d.db.collectItems (out, true, "INK", true);
            benchmark::DoNotOptimize (out.size());
        }
    }
    BENCHMARK (BM_CollectItemsWithFilter)->Unit (benchmark::kMillisecond);

    void BM_CollectItemsAllSorted (benchmark::State& state)
    {
        auto& d = database();

        for (auto _ : state)
        {
            juce::ReferenceCountedArray<CategoryTreeItem> out;
            d.db.collectItems (out, true, {}, true);
            benchmark::DoNotOptimize (out.size());
        }
    }
    BENCHMARK (BM_CollectItemsAllSorted)->Unit (benchmark::kMillisecond);

    void BM_FindCategoryByPath (benchmark::State& state)
    {
        auto& d = database();

        for (auto _ : state)
        {
            // The last of the padding folders, asked for in other letter case and with
            // backslashes; the second path uses a forward slash and names the last category.
            benchmark::DoNotOptimize (d.db.findCategoryByPath ("user\\my styles\\Folder 5999"));
            benchmark::DoNotOptimize (d.db.findCategoryByPath ("Category 39/Sub B"));
        }
    }
    BENCHMARK (BM_FindCategoryByPath)->Unit (benchmark::kMicrosecond);

    void BM_GetPathOfItem (benchmark::State& state)
    {
        auto& d = database();

        // The last style is number 3429. It is odd, so it has only its home node, at index 3429 %
        // 80 = 69: Sub B of Category 34.
        for (auto _ : state)
            benchmark::DoNotOptimize (d.db.getPathOfItem (d.last));
    }
    BENCHMARK (BM_GetPathOfItem)->Unit (benchmark::kMicrosecond);

    //==============================================================================
    // The file and merge benchmarks work on the application's database in a configuration folder
    // of their own; every style file exists (empty), as the reader only checks that it is there.
    struct FileDatabase
    {
        FileDatabase()
        {
            // Drops any instance left by an earlier benchmark, so the one filled next is created
            // while the private configuration folder is in force.
            StyleDB::deleteInstance();
            fill (*StyleDB::getInstance());
            StyleDB::getInstance()->setFileName ("StyleDatabase.xml");
            const auto styles = StyleDBLoader::getStylesFolder();

            // The names must match the file names that fill() gives its styles.
            for (int i = 0; i < 3430; ++i)
                styles.getChildFile ("style" + juce::String (i) + ".style").replaceWithText ("x");

            StyleDBLoader loader;
            // Saved once during set-up, so that BM_LoadDatabase has a file to read.
            loader.saveDatabase();
            file = juce::File (StyleDBLoader::getStyleDBFolder()).getChildFile ("StyleDatabase.xml");
        }

        ~FileDatabase()  { StyleDB::deleteInstance(); }

        // Initialised before the constructor body runs and destroyed after the destructor body, so
        // the database instance is created and deleted while this folder is still in place.
        test::ScopedConfigFolder config { "quillmont-bench-styledb" };
        juce::File file;
    };

    void BM_SaveDatabase (benchmark::State& state)
    {
        FileDatabase files;

        for (auto _ : state)
        {
            StyleDBLoader loader;
            benchmark::DoNotOptimize (loader.saveDatabase());
        }
    }
    BENCHMARK (BM_SaveDatabase)->Unit (benchmark::kMillisecond);

    void BM_LoadDatabase (benchmark::State& state)
    {
        FileDatabase files;

        for (auto _ : state)
        {
            StyleDBLoader loader;
            // Nothing resets the database between iterations, so each load after the first follows
            // a previous load.
            benchmark::DoNotOptimize (loader.load (files.file));
        }
    }
    BENCHMARK (BM_LoadDatabase)->Unit (benchmark::kMillisecond);

    // Both sides are filled alike, so every node and item of one has a counterpart with the same
    // identifier in the other. Both are rebuilt with the clock paused, because a merge may change
    // its target.
    void BM_MergeDatabases (benchmark::State& state)
    {
        for (auto _ : state)
        {
            state.PauseTiming();
            StyleDB::deleteInstance();
            fill (*StyleDB::getInstance());
            StyleDB shipped;
            fill (shipped);
            state.ResumeTiming();

            benchmark::DoNotOptimize (StyleDB::getInstance()->merge (shipped, false, nullptr, false));
        }

        StyleDB::deleteInstance();
    }
    BENCHMARK (BM_MergeDatabases)->Unit (benchmark::kMillisecond);
}
