#pragma once

// The main window with the shipped looks' database loaded, as a fresh start loads it (for test
// programs that link the shipped styles; the main-window program tests a build shipping none).

#include "tests/app/mainwindow/MainWindowFixture.h"
#include "document/ObjectFactories.h"
#include "filters/BuiltInFilters.h"
#include "graph/RenderExecutionThread.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBGraphicsStyle.h"
#include "styledb/StyleDBLoader.h"

namespace quill::test
{
    struct ShippedLooksWindowTest : MainWindowTest
    {
        ShippedLooksWindowTest()
        {
            registerObjectFactories();
            filtersInstalled = installBuiltInFilters();
            RenderExecutionThread::getInstance();
            StyleDB::deleteInstance();
            juce::File (StyleDBLoader::getStyleDBFolder()).getChildFile ("StyleDatabase.xml").deleteFile();
            loaded = StyleDBLoader().loadOrCreateDatabase ("StyleDatabase.xml");
        }

        ~ShippedLooksWindowTest() override
        {
            window = nullptr;
            StyleDB::deleteInstance();
        }

        /** The database's node of the shipped look of that name (the looks sit in folders under
            "Photo"). */
        static CategoryTreeItem* findLook (const juce::String& name)
        {
            juce::Array<CategoryTreeItem*> roots;
            StyleDB::getInstance()->getRootCategories (roots);
            for (auto* root : roots)
                if (auto* found = findLookUnder (*root, name))
                    return found;
            return nullptr;
        }

        static CategoryTreeItem* findLookUnder (CategoryTreeItem& node, const juce::String& name)
        {
            for (int i = 0; i < node.getNumChildren(); ++i)
            {
                auto* child = node.getChild (i);
                if (auto* style = dynamic_cast<StyleDBGraphicsStyle*> (child->getItem()); style != nullptr && style->getNameCopy() == name)
                    return child;
                if (auto* found = findLookUnder (*child, name))
                    return found;
            }
            return nullptr;
        }

        int loaded = -1, filtersInstalled = -1;
    };
}
