#pragma once

// The main window with the shipped looks' database loaded, as a fresh start loads it (for test
// programs that link the shipped styles; the main-window program tests a build shipping none).

#include "tests/mainwindow/MainWindowFixture.h"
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

        /** The database's node of the shipped look of that name. */
        static CategoryTreeItem* findLook (const juce::String& name)
        {
            juce::Array<CategoryTreeItem*> roots;
            StyleDB::getInstance()->getRootCategories (roots);
            for (auto* root : roots)
                for (int i = 0; i < root->getNumChildren(); ++i)
                    if (auto* style = dynamic_cast<StyleDBGraphicsStyle*> (root->getChild (i)->getItem()))
                        if (style->getNameCopy() == name)
                            return root->getChild (i);
            return nullptr;
        }

        int loaded = -1, filtersInstalled = -1;
    };
}
