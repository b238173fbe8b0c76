#pragma once

#include "styledb/StyleDB.h"
#include "styledb/StyleFactories.h"

namespace quill
{
    /** Fills a pop-up menu with the category tree and remembers which node each command stands
        for. The tree must outlive the menu: the nodes are not held. */
    class CategoryMenuBuilder
    {
    public:
        /** Over the application's database, or the given one. */
        explicit CategoryMenuBuilder (StyleDB* database = nullptr);

        /** Adds one sub-menu titled title ("Add a node from the category tree" when empty) holding
            the tree below start (the whole tree when null); commands from baseCommand + 1. */
        void addCategoryTree (juce::PopupMenu& menu, int baseCommand, bool foldersOnly, const juce::String& title,
                              const CategoryTreeItem* excludedNode, bool offerFolders, CategoryTreeItem* start);

        /** Adds, directly, the tree restricted to the items whose pins fit the masks (0: any). */
        void addStylesForPins (juce::PopupMenu& menu, int inputMask, int outputMask, int baseCommand,
                               const juce::Uuid* excludedUuid);

        CategoryTreeItem* getCategoryForItemId (int command) const;

        /** The factory of the recorded node's item (the caller owns it); null for a folder or an
            unknown command. */
        std::unique_ptr<StyleDBStyleFactory> createStyleFactoryForItemId (int command) const;

        int getNextId() const noexcept      { return nextCommand; }

    private:
        struct TreeOptions
        {
            bool foldersOnly = false, offerFolders = false;
            const CategoryTreeItem* excluded = nullptr;
        };

        int record (juce::PopupMenu& menu, CategoryTreeItem* node);
        int fillLevel (juce::PopupMenu& menu, CategoryTreeItem* node, const juce::Array<CategoryTreeItem*>& list, const TreeOptions& options);
        void fillPins (juce::PopupMenu& menu, const juce::Array<CategoryTreeItem*>& list, int inputMask, int outputMask,
                       const juce::Uuid* excludedUuid);

        StyleDB& db;
        std::map<int, CategoryTreeItem*> commands;
        int nextCommand = 0;
        int counter = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CategoryMenuBuilder)
    };
}
