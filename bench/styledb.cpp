// The style database's tree walks: the style browser's search (collectItems with a filter text and
// sorting), path lookups and the path of an item, over a database of 4,000 items in 6,000 nodes
// (shipped categories, the user's folders, every style shown once more as a favourite or shortcut,
// and presets below some styles).
#include "styledb/StyleDB.h"
#include "styledb/StyleDBGraphicsStyle.h"
#include "styledb/StyleDBPreset.h"
#include <benchmark/benchmark.h>

namespace
{
    using namespace quill;

    struct Database
    {
        Database()
        {
            juce::Random random (7);
            auto* user = db.addCategory (nullptr, "User", nullptr);
            auto* myStyles = db.addCategory (user, "My Styles", nullptr);
            auto* favorites = db.addCategory (user, "Favorites", nullptr);
            int nodes = 3;

            juce::Array<CategoryTreeItem*> categories;

            for (int c = 0; c < 40; ++c)
            {
                auto* root = db.addCategory (nullptr, "Category " + juce::String (c), nullptr);
                categories.add (db.addCategory (root, "Sub A", nullptr));
                categories.add (db.addCategory (root, "Sub B", nullptr));
                nodes += 3;
            }

            for (int i = 0; i < 3430; ++i)
            {
                const auto name = juce::String ((i % 7 == 0) ? "  " : "") + "Style " + juce::String (random.nextInt (100000))
                                  + (i % 3 == 0 ? " ink" : " paint");
                StyleDBGraphicsStyle::Ptr style (new StyleDBGraphicsStyle (name, name + ".style", juce::Uuid()));
                db.addItem (style.get(), false);
                auto* home = categories[i % categories.size()]->addChild (new CategoryTreeItem (style.get()));
                ++nodes;

                if (i % 2 == 0)
                {
                    (i % 4 == 0 ? favorites : myStyles)->addChild (new CategoryTreeItem (style.get()));
                    ++nodes;
                }

                if (i % 6 == 0)
                {
                    StyleDBPreset::Ptr preset (new StyleDBPreset());
                    preset->setName ("Preset " + juce::String (i));
                    db.addItem (preset.get(), false);
                    home->addChild (new CategoryTreeItem (preset.get()));
                    ++nodes;
                }

                last = style.get();
            }

            while (nodes < 6000)
            {
                auto* folder = db.addCategory (myStyles, "Folder " + juce::String (nodes), nullptr);
                juce::ignoreUnused (folder);
                ++nodes;
            }
        }

        StyleDB db;
        StyleDBItem* last = nullptr;
    };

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
            benchmark::DoNotOptimize (d.db.findCategoryByPath ("user\\my styles\\Folder 5999"));
            benchmark::DoNotOptimize (d.db.findCategoryByPath ("Category 39/Sub B"));
        }
    }
    BENCHMARK (BM_FindCategoryByPath)->Unit (benchmark::kMicrosecond);

    void BM_GetPathOfItem (benchmark::State& state)
    {
        auto& d = database();

        for (auto _ : state)
            benchmark::DoNotOptimize (d.db.getPathOfItem (d.last));
    }
    BENCHMARK (BM_GetPathOfItem)->Unit (benchmark::kMicrosecond);
}
