// Folding another style database into this one.
#include "styledb/StyleDB.h"
#include "styledb/StyleDBGraphicsStyle.h"
#include "styledb/StyleDBPreset.h"
#include "styledb/StyleDBVisitors.h"
#include "core/Log.h"

namespace quill
{
    namespace
    {
        // Shared by all StyleDB objects in the process. It is a count and not a flag, so that when
        // two merges overlap, the end of the first does not make isMergeInProgress() report false
        // while the second still runs.
        std::atomic<int> mergesRunning { 0 };

        void trace (const juce::String& text)  { writeToLogIfTracing (text); }

        // Unhooks a node wherever it hangs, under a parent or among the roots. Callers take a
        // counted reference first, because the tree's own reference may be the last one and the
        // node is still used afterwards.
        void detach (StyleDB& db, CategoryTreeItem* node)
        {
            if (auto* parent = node->getParent())
                parent->removeChild (node);
            else
                db.removeRootCategory (node);
        }

        // Returns a snapshot, so that callers can add or remove children while they loop. The lock
        // covers only the copying, and the pointers in the result do not keep the nodes alive.
        juce::Array<CategoryTreeItem*> childrenOf (CategoryTreeItem& node)
        {
            juce::Array<CategoryTreeItem*> out;
            const juce::ScopedLock sl (StyleDB::getLock());

            for (int i = 0; i < node.getNumChildren(); ++i)
                out.add (node.getChild (i));

            return out;
        }

        // Goes depth first and adds to what the map already holds, so one call per root builds a
        // single index over the whole tree.
        void indexNodes (CategoryTreeItem* node, std::map<juce::Uuid, CategoryTreeItem*>& index)
        {
            index.emplace (node->getUuid(), node);   // keeps the first in tree order

            for (auto* child : childrenOf (*node))
                indexNodes (child, index);
        }

        /** Takes away the system categories the other database lacks; their user children move to
            "User". */
        class CategoryRemovalTraverser : public StyleDBVisitor
        {
        public:
            // The other database is needed only here; after this its ids in otherNodes answer
            // every question visitNode() has about it.
            CategoryRemovalTraverser (StyleDB& other, StyleDB& user) : user (user)
            {
                juce::Array<CategoryTreeItem*> roots;
                other.getRootCategories (roots);

                for (auto* root : roots)
                    indexNodes (root, otherNodes);

                // May be null when there is no such category. getUserRoot() then creates it, but
                // only once a child really has to move.
                userRoot = user.findCategoryByPath ("User");
            }

            void visitNode (CategoryTreeItem* node) override
            {
                if (node == userRoot)
                    return;   // the user's own root is never taken away

                // Two things keep a node: being a non-system node below the user's root, or having
                // its id in the other database. Without a user root the first test cannot succeed,
                // and the ids alone decide.
                if ((! node->isSystem() && userRoot != nullptr && node->isDescendantOf (userRoot))
                     || otherNodes.count (node->getUuid()) != 0)
                    return;

                auto& log = user.getMergeLog();

                // The non-system children must leave before the node is detached, or they would
                // vanish from the tree along with it. System children stay attached to the node
                // and go with it.
                for (auto* child : childrenOf (*node))
                {
                    if (child->isSystem())
                        continue;

                    // Between removeChild() and addChild() no parent holds the child, so this
                    // reference keeps it from being deleted.
                    const CategoryTreeItem::Ptr keep (child);
                    node->removeChild (child);
                    getUserRoot()->addChild (child);
                    log.addLine (child->getCaption() + ": Moved to the User category");
                }

                // Keeps the node alive after the detach, both for the log line below and for the
                // tree walk that is still calling this visitor.
                removed.add (node);
                detach (user, node);
                log.addLine (node->getCaption() + (node->getItem() != nullptr ? ": Removed" : ": Category Removed"));
            }

        private:
            CategoryTreeItem* getUserRoot()
            {
                // A database without "User" gets one before anything moves into it.
                if (userRoot == nullptr)
                    userRoot = user.addCategory (nullptr, "User", nullptr);

                return userRoot;
            }

            StyleDB& user;
            // Only the keys are consulted; the node pointers are never followed.
            std::map<juce::Uuid, CategoryTreeItem*> otherNodes;
            CategoryTreeItem* userRoot = nullptr;
            juce::ReferenceCountedArray<CategoryTreeItem> removed;
        };

        /** Takes away the system items the other database lacks, with every node showing them. */
        class StyleRemovalTraverser : public StyleDBVisitor
        {
        public:
            // Decides once, from the item list and not from the tree, so that system items without
            // any node are found too.
            StyleRemovalTraverser (StyleDB& other, StyleDB& user) : user (user)
            {
                juce::Array<StyleDBItem*> items;
                user.getAllItems (items, false, true);

                for (auto* item : items)
                    if (item->isSystem() && other.findItem (item->getUuid()) == nullptr)
                        removable[item->getUuid()] = item;
            }

            // Only takes the node out of the tree. The item itself stays registered until
            // removeItems() runs.
            void visitNode (CategoryTreeItem* node) override
            {
                auto* item = node->getItem();

                if (item == nullptr || removable.count (item->getUuid()) == 0)
                    return;

                user.getMergeLog().addLine (item->getNameCopy() + ": Removed from tree");
                removed.add (node);
                detach (user, node);
            }

            // Call this after the tree walk. It detaches the nodes still found for each item
            // before the item's entry is erased, so that no node is left showing an item the
            // database no longer lists.
            void removeItems()
            {
                for (auto& [uuid, item] : removable)
                {
                    juce::Array<CategoryTreeItem*> nodes;
                    user.findNodesOfItem (uuid, nodes, true);

                    for (auto* node : nodes)
                    {
                        removed.add (node);
                        detach (user, node);
                    }

                    user.eraseItemEntry (uuid);
                    user.getMergeLog().addLine (item->getNameCopy() + ": Removed as style");
                }
            }

        private:
            StyleDB& user;
            // Counted references, because the item's name is still needed for the log after
            // eraseItemEntry() has dropped its entry.
            std::map<juce::Uuid, StyleDBItem::Ptr> removable;
            juce::ReferenceCountedArray<CategoryTreeItem> removed;
        };
    }

    //==============================================================================
    CategoryTreeItem* StyleDB::findNodeById (const juce::Uuid& uuid)
    {
        // While the tree is being merged the index alone answers, and a miss is final with no walk
        // to follow. Nodes that join the tree in that phase must therefore be entered in it, as
        // cloneNode() does.
        if (nodeIndex != nullptr)
        {
            auto found = nodeIndex->find (uuid);
            return found != nodeIndex->end() ? found->second : nullptr;
        }

        NodeByIDFinder finder (uuid);
        visitCategoryTree (finder);
        return finder.getFoundNode();
    }

    // Copies a node of the other database with its whole subtree. The copy is bound to this
    // database's item of the same id, which is why merge() brings the items over before it touches
    // the tree.
    CategoryTreeItem::Ptr StyleDB::cloneNode (CategoryTreeItem* node)
    {
        CategoryTreeItem::Ptr clone (node->getItem() != nullptr ? new CategoryTreeItem (findItem (node->getItem()->getUuid()))
                                                                : new CategoryTreeItem());
        clone->setCaption (node->getOwnCaption());
        clone->setEmptyText (node->getEmptyText());
        clone->setSystemFlagOnly (node->isSystemFlagSet());
        clone->setShortcut (node->isShortcut());
        clone->setUserDefined (node->isUserDefined());
        // Keeping the id lets a later merge recognise this node instead of adding it again.
        clone->setUuid (node->getUuid());

        if (auto* image = node->getUserThumbnail())
            clone->setUserThumbnail (XImage::copy (image, nullptr));

        // Entered at once, so that a later node with the same id finds this clone. An id already
        // in the index keeps its earlier node.
        if (nodeIndex != nullptr)
            nodeIndex->emplace (clone->getUuid(), clone.get());

        for (auto* child : childrenOf (*node))
            clone->addChild (cloneNode (child).get());

        return clone;
    }

    // Merges one level of siblings and then recurses; a null userParent means the root level.
    // Example: the other database has B under A, while here B is under C. A is matched first, then
    // B is found by id with parent C, detached from there and added to A.
    void StyleDB::doMergeInChildSet (const juce::Array<CategoryTreeItem*>& otherNodes, StyleDB& other,
                                     CategoryTreeItem* userParent, IMergeProgress* progress, bool userItemsOnly)
    {
        auto& log = getMergeLog();
        trace ("Child set merge is started for [" + (userParent != nullptr ? userParent->getCaption() : juce::String()) + "]");

        for (auto* u : otherNodes)
        {
            const CategoryTreeItem::Ptr hold (u);

            if (progress != nullptr)
                progress->step (0.01);

            // Skips the node together with anything below it. System folders carry no item, so
            // they are still entered to reach the user's nodes inside them.
            if (userItemsOnly && u->getItem() != nullptr && u->getItem()->isSystem())
                continue;

            auto* w = findNodeById (u->getUuid());

            if (w == nullptr)
            {
                trace ("Node does not exists");

                // The same item under the same parent counts as a match even when the node ids
                // differ, which avoids showing one style twice in a category.
                if (userParent != nullptr && u->getItem() != nullptr)
                {
                    trace ("Style Node exists [" + u->getCaption() + "]");
                    w = userParent->findChildOfItem (u->getItem());
                }

                // The user's own folders ("User", "My Styles", "Favorites") are one each, whatever
                // their ids in the two databases: the other one's folder merges into ours.
                if (w == nullptr && u->getItem() == nullptr && u->isUserRootFolder())
                    w = findCategoryByPath (u->getOwnCaption(), userParent);

                if (w == nullptr)
                {
                    trace ("Node is cloning [" + u->getCaption() + "]");
                    auto clone = cloneNode (u);
                    trace ("Node has been cloned [" + u->getCaption() + "]");

                    if (userParent != nullptr)
                    {
                        userParent->addChild (clone.get());
                        trace ("Node has been added [" + u->getCaption() + "]");
                    }
                    else
                    {
                        addRootCategory (clone.get());
                        trace ("Node has been added as a root [" + u->getCaption() + "]");
                    }

                    log.addLine (u->getCaption() + ": Added to the tree");
                    continue;   // the clone holds the subtree already
                }
            }

            trace ("Node exists [" + u->getCaption() + "]");
            w->updateFrom (*u, log);
            trace ("Values have been assigned");

            // The parent reached through the other database's tree decides the position. A node
            // already there is only rebound to this database's own item, and keeps the item it has
            // if none is found.
            if (w->getParent() == userParent)
            {
                trace ("Hierarchy position remains the same");

                if (auto* item = u->getItem())
                {
                    if (dynamic_cast<StyleDBGraphicsStyle*> (item) != nullptr)
                    {
                        trace ("Setting style 1");
                        if (auto* mine = findGraphicsStyle (item->getUuid()))
                            w->setItem (mine);
                        trace ("Style has been set 1");
                    }
                    else if (dynamic_cast<StyleDBPreset*> (item) != nullptr)
                    {
                        trace ("Setting style 2");
                        if (auto* mine = findPreset (item->getUuid()))
                            w->setItem (mine);
                        trace ("Style has been set 2");
                    }
                }
            }
            else
            {
                trace ("doMergeInChildSet 1");
                // Holds the node while it is between its old place and its new one.
                const CategoryTreeItem::Ptr keep (w);
                const bool hadParent = w->getParent() != nullptr;
                trace (hadParent ? "doMergeInChildSet 1.1" : "doMergeInChildSet 1.3");
                detach (*this, w);
                trace (hadParent ? "doMergeInChildSet 1.2" : "doMergeInChildSet 1.4");

                if (userParent != nullptr)
                {
                    trace ("doMergeInChildSet 1.5");
                    userParent->addChild (w);
                    trace ("doMergeInChildSet 1.6");
                }
                else
                {
                    trace ("doMergeInChildSet 1.7");
                    addRootCategory (w);
                    trace ("doMergeInChildSet 1.8");
                }

                log.addLine (w->getCaption() + ": Position in the tree has changed.");
            }

            // The matched node becomes the parent for the next level. Children that only this
            // database has are left alone here; removing them is up to the traversers in merge().
            doMergeInChildSet (childrenOf (*u), other, w, progress, userItemsOnly);
        }
    }

    bool StyleDB::isMergeInProgress() noexcept  { return mergesRunning.load() > 0; }

    // Returns 0 on success and 1 when an exception was caught. The order matters: items first,
    // then the tree that refers to them, then removals, then the preset pass over the finished
    // tree.
    int StyleDB::merge (StyleDB& other, bool keepRemovedItems, IMergeProgress* progress, bool userItemsOnly)
    {
        // Counts down on every way out. It lives until the return, so listeners called by
        // fireMerged() still see a merge in progress.
        struct Running
        {
            Running()  { ++mergesRunning; }
            ~Running() { --mergesRunning; }
        } running;

        trace ("Database merge is starting");
        fireAboutToMerge();
        int result = 0;

        try
        {
            auto& log = getMergeLog();
            juce::Array<StyleDBItem*> all;
            other.getAllItems (all, false, true);
            juce::ReferenceCountedArray<StyleDBItem> items;

            for (auto* item : all)
            {
                if (userItemsOnly)
                {
                    if (item->isSystem())
                        continue;

                    if (auto* preset = dynamic_cast<StyleDBPreset*> (item))
                    {
                        auto* style = preset->getStyle (&other);

                        // A preset whose system style is missing here is left out, because the
                        // loop below would otherwise add that system style along with it, against
                        // userItemsOnly.
                        if (style == nullptr || (style->isSystem() && findItem (style->getUuid()) == nullptr))
                            continue;
                    }
                }

                items.add (item);
            }

            for (auto* item : items)
            {
                if (progress != nullptr)
                    progress->step (0.01);

                if (auto* preset = dynamic_cast<StyleDBPreset*> (item))
                {
                    trace ("New style is a preset [" + preset->getNameCopy() + "]");
                    auto* style = preset->getStyle (&other);

                    if (style == nullptr)
                        continue;

                    trace ("Style of preset is [" + style->getNameCopy() + "]");

                    if (auto* mine = findItem (style->getUuid()))
                    {
                        trace ("Existing style of preset [" + mine->getNameCopy() + "]");

                        // Presets are matched by name within their style, not by id. If both
                        // databases have a preset "Soft" under the same style, ours is updated and
                        // no second "Soft" appears.
                        if (auto* same = findChildItemByName (mine, preset->getNameCopy()))
                        {
                            trace ("Style exists with the same name");
                            same->updateFrom (*preset, log);
                            trace ("Values has been assigned");
                        }
                        else
                        {
                            addItem (preset, false);
                            trace ("Preset has been added");
                        }
                    }
                    else
                    {
                        trace ("Style of preset does not exist");
                        log.addLine (style->getNameCopy() + ": Added");
                        // The style goes in ahead of the preset that depends on it.
                        addItem (style, false);
                        trace ("Style of has been added");
                        addItem (preset, false);
                        trace ("Preset been added");
                    }
                }
                else
                {
                    trace ("New style is a style [" + item->getNameCopy() + "]");

                    if (auto* mine = findItem (item->getUuid()))
                    {
                        // One of its presets may have added this style earlier in the loop, so the
                        // lookup can return the very same object, which needs no update from
                        // itself.
                        if (mine != item)
                            mine->updateFrom (*item, log);

                        trace ("Values has been assigned");
                    }
                    else
                    {
                        trace ("Style exists");
                        log.addLine (item->getNameCopy() + ": Added");
                        addItem (item, false);
                        trace ("Style has been added");
                    }
                }
            }

            {
                // Saves a walk of the whole tree for each id lookup. It holds plain pointers, so
                // it is dropped before the removals below start taking nodes away.
                nodeIndex = std::make_unique<std::map<juce::Uuid, CategoryTreeItem*>>();
                juce::Array<CategoryTreeItem*> roots;
                getRootCategories (roots);

                for (auto* root : roots)
                    indexNodes (root, *nodeIndex);

                juce::Array<CategoryTreeItem*> otherRoots;
                other.getRootCategories (otherRoots);
                doMergeInChildSet (otherRoots, other, nullptr, progress, userItemsOnly);
                nodeIndex.reset();
            }

            if (! keepRemovedItems)
            {
                // Needs the merged tree: a node the other database keeps in a different category
                // has already been moved there, so it is not lost with a category removed here.
                CategoryRemovalTraverser categories (other, *this);
                visitCategoryTree (categories);
                trace ("Removeable nodes have been removed");

                StyleRemovalTraverser styles (other, *this);
                visitCategoryTree (styles);
                styles.removeItems();
                trace ("Removeable styles have been removed");
            }

            PresetStyleSetTraverser binder;
            visitCategoryTree (binder);

            log.persist();
        }
        catch (...)
        {
            // Without this, findNodeById() would go on answering from an outdated index after a
            // failed merge.
            nodeIndex.reset();
            writeToLog ("Merging the database failed");
            result = 1;
        }

        // Sent on every path: the style history takes its items out at aboutToMerge and puts
        // them back here.
        trace ("Notification is sending");
        fireMerged();
        trace ("DB merge has been finished");
        return result;
    }
}
