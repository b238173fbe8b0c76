#pragma once

// The shipped style database's looks, as the benchmarks of the looks take them.

#include "styledb/StyleDB.h"
#include "styledb/StyleDBGraphicsStyle.h"
#include "styledb/StyleDBLoader.h"
#include <vector>

namespace quill::bench
{
    struct ShippedLook
    {
        juce::String name;
        CategoryTreeItem* node = nullptr;
    };

    /** Every style below the node, in the tree's order. */
    inline void collectLooks (CategoryTreeItem& node, std::vector<ShippedLook>& looks)
    {
        for (int i = 0; i < node.getNumChildren(); ++i)
        {
            auto* child = node.getChild (i);
            if (dynamic_cast<StyleDBGraphicsStyle*> (child->getItem()) != nullptr)
                looks.push_back ({ child->getCaption(), child });
            else
                collectLooks (*child, looks);
        }
    }

    /** The shipped database read (or made) as the program does, and its looks in its order: every
        style outside the "User" and "Filters" roots. Empty when the database cannot be read. */
    inline std::vector<ShippedLook> loadShippedLooks()
    {
        std::vector<ShippedLook> looks;
        if (StyleDBLoader().loadOrCreateDatabase ("StyleDatabase.xml") == 0)
        {
            juce::Array<CategoryTreeItem*> roots;
            StyleDB::getInstance()->getRootCategories (roots);
            for (auto* root : roots)
                if (root->getCaption() != "User" && root->getCaption() != "Filters")
                    collectLooks (*root, looks);
        }
        return looks;
    }
}
