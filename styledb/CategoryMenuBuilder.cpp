/*
 * Fills popup menus from the style database's category tree and remembers which node each command
 * number stands for. One build offers the tree with its folders, the other only the styles whose
 * pins fit. Both restart the numbering just above the caller's base and write into the same map,
 * so menus in use together from one builder need ranges that don't overlap. After the menu closes,
 * the chosen number leads back to its node or to a style factory.
 */
#include "styledb/CategoryMenuBuilder.h"
#include "styledb/StyleDBPreset.h"

namespace quill
{
    namespace
    {
        void sortNodes (juce::Array<CategoryTreeItem*>& nodes)
        {
            std::sort (nodes.begin(), nodes.end(), [] (CategoryTreeItem* a, CategoryTreeItem* b)
            {
                // Equal nodes must compare as 0, since std::sort needs a strict ordering.
                return a->getComparator().compare (a, b) < 0;
            });
        }
    }

    CategoryMenuBuilder::CategoryMenuBuilder (StyleDB* database)
        : db (database != nullptr ? *database : *StyleDB::getInstance())
    {
        juce::ignoreUnused (counter);
    }

    int CategoryMenuBuilder::record (juce::PopupMenu& menu, CategoryTreeItem* node)
    {
        // With a base of 1000 the first entry gets 1001. The number is returned so that a caller
        // can place the same node's entry in another menu.
        const int command = nextCommand++;
        commands[command] = node;
        menu.addItem (command, node->getCaption(), true);
        return command;
    }

    void CategoryMenuBuilder::addCategoryTree (juce::PopupMenu& menu, int baseCommand, bool foldersOnly, const juce::String& title,
                                               const CategoryTreeItem* excludedNode, bool offerFolders, CategoryTreeItem* start)
    {
        nextCommand = baseCommand + 1;
        const TreeOptions options { foldersOnly, offerFolders, excludedNode };

        juce::Array<CategoryTreeItem*> list;

        // Without a start node the top level is the root categories, and fillLevel gets a null
        // node, so no folder entry heads the menu.
        if (start != nullptr)
            start->getBrowsableChildren (list, foldersOnly, true);
        else
            db.getRootCategories (list);

        juce::PopupMenu sub;
        fillLevel (sub, start, list, options);
        menu.addSubMenu (title.isNotEmpty() ? title : TRANS ("Add a node from the category tree"), sub, true);
    }

    // Adds one level and recurses into its folders. The result is the command of the entry that
    // stands for `node` itself, or -1 when none was made; the caller needs it to tell a menu with
    // real content from one holding only that entry.
    int CategoryMenuBuilder::fillLevel (juce::PopupMenu& menu, CategoryTreeItem* node, const juce::Array<CategoryTreeItem*>& list,
                                        const TreeOptions& options)
    {
        int lead = -1;

        if (node != nullptr && node != options.excluded)
        {
            if (node->isHistoryFolder())
                return lead;

            if (options.offerFolders || ! list.isEmpty())
            {
                lead = record (menu, node);
                menu.addSeparator();
            }
        }

        for (auto* child : list)
        {
            if (child == options.excluded || child->isHistoryFolder())
                continue;

            if (child->getItem() != nullptr)
            {
                if (options.foldersOnly)
                    return lead;

                record (menu, child);
                continue;
            }

            // A folder without children appears only when folders themselves can be picked.
            if (child->hasChildren() || options.offerFolders)
            {
                juce::Array<CategoryTreeItem*> children;
                child->getBrowsableChildren (children, options.foldersOnly, true);
                sortNodes (children);

                juce::PopupMenu sub;
                // For an empty folder that is offered, `sub` holds one item, as separators are not
                // counted. It is then dropped, and its command, already mapped to the folder, is
                // reused for a plain entry. With no lead and no items the folder is recorded here
                // instead.
                const int subLead = fillLevel (sub, child, children, options);

                // A sub-menu that would hold nothing but the folder itself is the folder's entry.
                if (sub.getNumItems() > (subLead >= 0 ? 1 : 0))
                    menu.addSubMenu (child->getCaption(), sub, true);
                else if (subLead >= 0)
                    menu.addItem (subLead, child->getCaption(), true);
                else
                    record (menu, child);
            }
        }

        return lead;
    }

    void CategoryMenuBuilder::addStylesForPins (juce::PopupMenu& menu, int inputMask, int outputMask, int baseCommand,
                                                const juce::Uuid* excludedUuid)
    {
        nextCommand = baseCommand + 1;
        juce::Array<CategoryTreeItem*> roots;
        db.getRootCategories (roots);
        sortNodes (roots);
        fillPins (menu, roots, inputMask, outputMask, excludedUuid);
    }

    void CategoryMenuBuilder::fillPins (juce::PopupMenu& menu, const juce::Array<CategoryTreeItem*>& list, int inputMask,
                                        int outputMask, const juce::Uuid* excludedUuid)
    {
        for (auto* node : list)
        {
            if (auto* item = node->getItem())
            {
                // A zero mask sets no condition; otherwise one shared bit is enough. An input mask
                // of 6 accepts a style with 3, as they share 2, but 4 rejects it. Input and output
                // must both pass.
                if ((excludedUuid != nullptr && *excludedUuid == item->getUuid())
                     || (inputMask != 0 && (inputMask & item->getInputPinMask()) == 0)
                     || (outputMask != 0 && (outputMask & item->getOutputPinMask()) == 0))
                    continue;

                record (menu, node);
            }
            else if (node->hasChildren() && ! node->isHistoryFolder())
            {
                juce::Array<CategoryTreeItem*> children;
                node->getBrowsableChildren (children, false, true);
                sortNodes (children);

                juce::PopupMenu sub;
                fillPins (sub, children, inputMask, outputMask, excludedUuid);

                // The branch is filled first, so that a folder with no fitting style at any depth
                // leaves no empty sub-menu.
                if (sub.getNumItems() > 0)
                    menu.addSubMenu (node->getCaption(), sub, true);
            }
        }
    }

    CategoryTreeItem* CategoryMenuBuilder::getCategoryForItemId (int command) const
    {
        // A dismissed popup menu reports 0, which finds nothing as long as the bases are not
        // negative.
        auto found = commands.find (command);
        return found != commands.end() ? found->second : nullptr;
    }

    std::unique_ptr<StyleDBStyleFactory> CategoryMenuBuilder::createStyleFactoryForItemId (int command) const
    {
        auto* node = getCategoryForItemId (command);
        return node != nullptr ? node->createStyleFactory() : nullptr;
    }
}
