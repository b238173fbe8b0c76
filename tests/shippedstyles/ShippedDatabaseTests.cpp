#include "tests/kit/ScriptedDialogService.h"
#include "filters/BuiltInFilters.h"
#include "foundation/EmbeddedResources.h"
#include "foundation/FileFinder.h"
#include "graph/catalogue/FilterTypeCatalogue.h"
#include "graph/xml/ComplexFilterXml.h"
#include "model/Property.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBBuiltInFilter.h"
#include "styledb/StyleDBGraphicsStyle.h"
#include "styledb/StyleDBLoader.h"
#include "styledb/StyleFactories.h"
#include <gtest/gtest.h>
#include <functional>

namespace quill::test
{
    class ShippedDatabaseTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()    { ASSERT_EQ (0, installBuiltInFilters()); }

        void SetUp() override
        {
            StyleDB::deleteInstance();
            databaseFile = juce::File (StyleDBLoader::getStyleDBFolder()).getChildFile ("StyleDatabase.xml");
            databaseFile.deleteFile();
        }

        void TearDown() override        { StyleDB::deleteInstance(); }

        StyleDB& db()                   { return *StyleDB::getInstance(); }

        juce::Array<StyleDBGraphicsStyle*> styles()
        {
            juce::Array<StyleDBItem*> items;
            db().getAllItems (items, true, false);
            juce::Array<StyleDBGraphicsStyle*> out;
            for (auto* item : items)
                if (auto* style = dynamic_cast<StyleDBGraphicsStyle*> (item))
                    out.add (style);
            return out;
        }

        juce::File databaseFile;
        ScriptedDialogService dialogs;
        ScopedDialogService dialogScope { dialogs };
    };

    TEST_F (ShippedDatabaseTest, FirstRunWritesTheShippedDatabaseAndLaterRunsLoadTheFile)
    {
        const auto* resource = findEmbeddedEntry ("StyleDatabase.xml");
        ASSERT_NE (nullptr, resource);

        StyleDBLoader loader;
        ASSERT_EQ (0, loader.loadOrCreateDatabase ("StyleDatabase.xml"));
        EXPECT_TRUE (dialogs.getCalls().empty());

        // The envelope as shipped, then one zero byte.
        juce::MemoryBlock bytes;
        ASSERT_TRUE (databaseFile.loadFileAsData (bytes));
        ASSERT_EQ ((size_t) resource->size + 1, bytes.getSize());
        EXPECT_EQ (0, std::memcmp (bytes.getData(), resource->data, (size_t) resource->size));
        EXPECT_EQ (0, bytes[(size_t) resource->size]);

        EXPECT_GE (db().getVersion(), 1);
        EXPECT_FALSE (StyleDBLoader().isResourceDatabaseNewer (db().getVersion()));

        for (auto* path : { "User/My Styles", "User/Favorites" })
        {
            auto* node = db().findCategoryByPath (path);
            ASSERT_NE (nullptr, node) << path;
            EXPECT_EQ (0, node->getNumChildren()) << path;
            EXPECT_FALSE (node->isSystem()) << path;
        }

        juce::Array<CategoryTreeItem*> roots;
        db().getRootCategories (roots);
        juce::StringArray shipped;
        for (auto* root : roots)
            if (root->getCaption() != "User")
            {
                shipped.add (root->getCaption());
                EXPECT_TRUE (root->isSystem()) << root->getCaption();
            }
        EXPECT_EQ (juce::StringArray ({ "Photo", "Filters" }), shipped);

        // The looks' folders are under "Photo", the folder the simple layout opens on.
        for (auto* category : { "Painted", "Drawn", "Inked", "Halftoned", "Cartoon", "Toned" })
        {
            auto* folder = db().findCategoryByPath (juce::String ("Photo/") + category);
            ASSERT_NE (nullptr, folder) << category;
            EXPECT_TRUE (folder->isSystem()) << category;
            EXPECT_GT (folder->getNumChildren(), 0) << category;
        }

        // A later run reads the file it finds, even one the user changed.
        db().addCategory (db().findCategoryByPath ("User"), "Mine", nullptr);
        ASSERT_EQ (0, StyleDBLoader().saveDatabase());
        StyleDB::deleteInstance();
        ASSERT_EQ (0, StyleDBLoader().loadOrCreateDatabase ("StyleDatabase.xml"));
        EXPECT_NE (nullptr, db().findCategoryByPath ("User/Mine"));
    }

    TEST_F (ShippedDatabaseTest, EveryShippedStyleIsAnEmbeddedFileWithAThumbnailAndAGraphTheFactoryBuilds)
    {
        ASSERT_EQ (0, StyleDBLoader().loadOrCreateDatabase ("StyleDatabase.xml"));
        const auto all = styles();
        ASSERT_GE (all.size(), 20);

        for (auto* style : all)
        {
            SCOPED_TRACE (style->getNameCopy().toStdString());
            EXPECT_TRUE (style->isSystem());

            FoundFile found (style->getFileName());
            FileFinder::getInstance()->findEmbedded (style->getFileName(), found);
            EXPECT_FALSE (found.isMissing());

            // Shown once, under a shipped category of the photo folder.
            const auto path = db().getPathOfItem (style);
            EXPECT_TRUE (path.startsWith ("Photo/")) << path;
            EXPECT_EQ (style->getNameCopy(), path.fromLastOccurrenceOf ("/", false, false));

            auto record = StyleDBLoader().loadStyleByName (style->getFileName(), true, {});
            ASSERT_NE (nullptr, record);
            ASSERT_NE (nullptr, record->getThumbnail());
            EXPECT_EQ (200, std::max (record->getThumbnail()->getWidth(), record->getThumbnail()->getHeight()));

            GraphManager::Ptr graph;
            ASSERT_EQ (0, loadGraphFromComplexFilterXml (record->getGraphElement(), graph, nullptr));
            EXPECT_NE (nullptr, graph->getSourceFilter());
            EXPECT_NE (nullptr, graph->getResultFilter());

            // Applied, the look is one filter of its name and identifier, tuned by the properties
            // its filters list on the page, all but those of the steps that only carry the palette
            // looks' hue layer (a blur, not exported) and their layers of the photograph's darks
            // (the watercolours' a key's mask, a contrast step and an alpha step; the cutouts' and
            // the cartoons' a contrast step and an alpha step), Equalized's grey, its raised copies,
            // their levels and their spreading (17 in all, the most), and the few properties a look
            // does not offer because they change nothing in its graph (ShippedLookPropertyTests).
            GenericFilter::Ptr applied;
            ASSERT_EQ (0, createComplexFilterFromXml (record->getGraphElement(), -1, &applied, nullptr));
            EXPECT_EQ (style->getNameCopy(), applied->getName());
            EXPECT_EQ (style->getUuid(), applied->getAppliedPresetOrStyleId());
            int listed = 0, hidden = 0;
            for (int i = 0; i < graph->getNumFilters(); ++i)
            {
                auto* filter = graph->getFilter (i);
                if (filter == graph->getSourceFilter() || filter == graph->getResultFilter())
                    continue;
                juce::Array<Property*> properties;
                filter->getProperties (&properties, true);
                for (auto* p : properties)
                {
                    listed += p->getTypeId() != Property::fileType && p->isExported() ? 1 : 0;
                    hidden += p->isExported() ? 0 : 1;
                }
            }
            juce::Array<Property*> own;
            applied->getProperties (&own, false);
            EXPECT_GE (own.size(), listed) << "every property its filters list";
            EXPECT_LE (hidden, 17) << "only the plumbing's steps and a few properties are not offered";
            // The filter the style makes carries the style's id: the presets saved for it are
            // found again and listed in its container.
            GenericFilter::Ptr made;
            auto factory = style->createStyleFactory();
            ASSERT_EQ (0, factory->createFilter (made, nullptr));
            EXPECT_EQ (style->getUuid(), made->getAppliedPresetOrStyleId());
        }
    }

    TEST_F (ShippedDatabaseTest, TheShippedDatabaseOffersEveryBuiltInFilterOfTheCatalogueOnce)
    {
        ASSERT_EQ (0, StyleDBLoader().loadOrCreateDatabase ("StyleDatabase.xml"));

        juce::Array<const FilterTypeDescriptor*> entries;
        listSourceFilterTypes (&entries);
        listTransformationFilterTypes (&entries);
        listGeneratorFilterTypes (&entries);
        ASSERT_FALSE (entries.isEmpty());

        auto* filters = db().findCategoryByPath ("Filters");
        ASSERT_NE (nullptr, filters);
        EXPECT_EQ (entries.size(), filters->getNumChildren());

        for (auto* entry : entries)
        {
            auto* item = dynamic_cast<StyleDBBuiltInFilter*> (db().findItem (entry->guid));
            ASSERT_NE (nullptr, item) << entry->name;
            EXPECT_EQ (entry->typeId, item->getFilterType());
        }
    }

    TEST_F (ShippedDatabaseTest, MergingTheShippedDatabaseIntoItsOwnCopyFindsEveryItemAndNodeAgain)
    {
        ASSERT_EQ (0, StyleDBLoader().loadOrCreateDatabase ("StyleDatabase.xml"));
        auto shape = [this]
        {
            juce::StringArray lines;
            std::function<void (CategoryTreeItem&, const juce::String&)> walk = [&] (CategoryTreeItem& node, const juce::String& indent)
            {
                lines.add (indent + node.getCaption() + " " + node.getUuid().toString());
                for (int i = 0; i < node.getNumChildren(); ++i)
                    walk (*node.getChild (i), indent + " ");
            };
            juce::Array<CategoryTreeItem*> roots;
            db().getRootCategories (roots);
            for (auto* root : roots)
                walk (*root, {});
            return lines;
        };
        const auto before = shape();

        // Forced, the versions being equal: every shipped item and node is found again by its
        // identifier, so nothing moves, goes or comes twice.
        ASSERT_EQ (0, StyleDBLoader().mergeWithDBInResource (nullptr, false, false, true));
        EXPECT_EQ (before, shape());
        EXPECT_TRUE (db().getMergeLog().getLines().isEmpty()) << db().getMergeLog().getText();
    }

    TEST_F (ShippedDatabaseTest, TheShippedTableComesBehindTheProgramsOwn)
    {
        const auto& tables = getEmbeddedTables();
        ASSERT_GE (tables.size(), 2u);
        EXPECT_EQ (resources::getEmbeddedTable().entries, tables.front().entries);

        // Found by name and listed like every other embedded file.
        EXPECT_NE (nullptr, findEmbeddedEntry ("sample.jpg"));
        EXPECT_NE (nullptr, findEmbeddedEntry ("styledatabase.XML"));
        juce::StringArray names;
        listEmbeddedResources ("StyleDatabase", names);
        EXPECT_EQ (juce::StringArray ("StyleDatabase.xml"), names);

        juce::StringArray styleFiles;
        FileFinder::getInstance()->listResourceNames ({}, ".style", {}, styleFiles);
        ASSERT_NO_FATAL_FAILURE (StyleDBLoader().loadOrCreateDatabase ("StyleDatabase.xml"));
        EXPECT_EQ (styles().size(), styleFiles.size());
    }
}
