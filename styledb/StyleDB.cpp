/*
 * Holds the style database in memory: a map from identifier to item, and a tree of category nodes
 * that refer to those items. Lookups by identifier or name go through the map, while parents,
 * presets and paths come from the tree, by way of the node found for an item. Both are guarded by
 * one re-entrant lock, so methods that hold it can call each other. Listeners are called from a
 * copy of their list, after the method that changed the data has let go of the lock.
 */
#include "styledb/StyleDB.h"
#include "styledb/StyleDBGraphicsStyle.h"
#include "styledb/StyleDBLoader.h"
#include "styledb/StyleDBPreset.h"
#include "styledb/StyleDBVisitors.h"
#include "base/ResultCodes.h"
#include "core/Log.h"

namespace quill
{
    StyleDB::StyleDB() : content (std::make_unique<Content>()) {}

    StyleDB::~StyleDB()
    {
        writeToLog ("StyleDB::~StyleDB 1");
        destroyContent();
        writeToLog ("StyleDB::~StyleDB 2");
    }

    // One lock serves every StyleDB object, since it is a static local created on first use. It is
    // re-entrant: a caller may hold it across several calls to make them one step.
    juce::CriticalSection& StyleDB::getLock() noexcept
    {
        static juce::CriticalSection lock;
        return lock;
    }

    // Detaches the content under the lock and takes it apart outside it, so destructors of items
    // and nodes do not run while this method holds the lock. A second call finds null and returns,
    // which lets releaseContent come before the destructor. Afterwards content stays null, so
    // methods that read it directly must not be called any more.
    void StyleDB::destroyContent()
    {
        std::unique_ptr<Content> old;

        {
            const juce::ScopedLock sl (getLock());
            std::swap (old, content);
        }

        if (old == nullptr)
            return;

        // Listeners go first, then the items, then the roots from last to first. An item or node
        // that is still referenced elsewhere outlives this.
        old->listeners.clear();
        old->mergeLog.clear();
        old->items.clear();

        for (int i = old->roots.size(); --i >= 0;)
            old->roots.remove (i);
    }

    void StyleDB::releaseContent()  { destroyContent(); }

    // Empties the items and the tree but keeps the listeners and the merge log, and tells no
    // listener. The swap leaves the database empty at once for other threads; the old objects are
    // released after the lock is free.
    void StyleDB::clear()
    {
        ItemMap oldItems;
        juce::ReferenceCountedArray<CategoryTreeItem> oldRoots;

        {
            const juce::ScopedLock sl (getLock());
            std::swap (oldItems, content->items);
            std::swap (oldRoots, content->roots);
        }

        oldItems.clear();

        for (int i = oldRoots.size(); --i >= 0;)
            oldRoots.remove (i);
    }

    // The answer is also kept in mergeRequired, so it can be read later without asking the loader
    // again.
    bool StyleDB::checkIfMergeRequired()
    {
        StyleDBLoader loader;
        mergeRequired = loader.isResourceDatabaseNewer (version);
        return mergeRequired;
    }

    // The database lock is not needed for the log's contents, as MergeLog has a lock of its own.
    MergeLog& StyleDB::getMergeLog()       { return content->mergeLog; }
    bool StyleDB::hasMergeLog() const      { return content->mergeLog.hasLines(); }

    //==============================================================================
    StyleDBItem* StyleDB::findItem (const juce::Uuid& uuid) const
    {
        const juce::ScopedLock sl (getLock());
        auto found = content->items.find (uuid);
        return found != content->items.end() ? found->second.get() : nullptr;
    }

    StyleDBGraphicsStyle* StyleDB::findGraphicsStyle (const juce::Uuid& uuid) const
    {
        return dynamic_cast<StyleDBGraphicsStyle*> (findItem (uuid));
    }

    StyleDBPreset* StyleDB::findPreset (const juce::Uuid& uuid) const
    {
        return dynamic_cast<StyleDBPreset*> (findItem (uuid));
    }

    juce::String StyleDB::getItemName (const juce::Uuid& uuid) const
    {
        // Held over both steps, so the item cannot leave the map between being found and having
        // its name copied.
        const juce::ScopedLock sl (getLock());
        auto* item = findItem (uuid);
        return item != nullptr ? item->getNameCopy() : juce::String();
    }

    // Stores the item under its identifier, taking the place of an item already there. The
    // listeners get a null category, because adding to the map puts nothing into the tree.
    StyleDBItem* StyleDB::addItem (StyleDBItem* item, bool notify)
    {
        if (item == nullptr)
            return nullptr;

        // Keeps a displaced item alive until the method returns, so its destructor runs neither
        // under this lock nor before the listeners have been called.
        StyleDBItem::Ptr replaced;

        {
            const juce::ScopedLock sl (getLock());
            auto& slot = content->items[item->getUuid()];
            replaced = slot;
            slot = item;
        }

        if (notify)
            fireItemAdded (item, nullptr);

        return item;
    }

    void StyleDB::eraseItemEntry (const juce::Uuid& uuid)
    {
        // Declared before the lock so that it is destroyed after it: locals go in reverse order,
        // and the item's last reference may be dropped here.
        StyleDBItem::Ptr erased;
        const juce::ScopedLock sl (getLock());

        if (auto found = content->items.find (uuid); found != content->items.end())
        {
            erased = found->second;
            content->items.erase (found);
        }
    }

    // Takes the item out of the map only; its tree nodes stay where they are, and the listeners
    // receive the first one found.
    void StyleDB::removeItem (StyleDBItem* item)
    {
        // The map may hold the last reference, and the item is still needed for the category
        // lookup and the listeners after its entry is gone.
        StyleDBItem::Ptr keep (item);
        CategoryTreeItem* category = nullptr;

        if (item != nullptr)
        {
            const juce::ScopedLock sl (getLock());
            eraseItemEntry (item->getUuid());
            category = findCategoryOfItem (item);
        }

        fireItemRemoved (item, category);
    }

    // Moves a style to another identifier, keeping the map key and the style's own identifier
    // equal. If the style is not stored under its current identifier, neither is changed.
    void StyleDB::changeStyleUuid (StyleDBGraphicsStyle* style, const juce::Uuid& newUuid)
    {
        if (style == nullptr)
            return;

        // Erasing the entry below drops the map's reference, which could otherwise delete the
        // style before it is stored again.
        const StyleDBItem::Ptr keep (style);
        const juce::ScopedLock sl (getLock());
        // A copy, not a reference: setUuid changes the style's identifier.
        const auto current = style->getUuid();

        // Only the style's own entry moves: another item stored under the same identifier keeps it.
        auto entry = content->items.find (current);

        if (current == newUuid || entry == content->items.end() || entry->second.get() != style)
            return;

        // The old key has to go before the identifier changes, and the new entry replaces any item
        // already stored under newUuid.
        content->items.erase (current);
        style->setUuid (newUuid);
        content->items[newUuid] = style;
    }

    // Appends to out without clearing it. The pointers carry no references, so they are good only
    // while the items stay stored.
    void StyleDB::getAllItems (juce::Array<StyleDBItem*>& out, bool onlyStyles, bool includeHistory) const
    {
        const juce::ScopedLock sl (getLock());

        for (auto& [id, item] : content->items)
        {
            if (onlyStyles && dynamic_cast<StyleDBGraphicsStyle*> (item.get()) == nullptr)
                continue;

            if (! includeHistory && item->isHistoryItem())
                continue;

            out.add (item.get());
        }
    }

    // Runs the visitor with the lock held. The visitor must not add or remove items: the lock is
    // re-entrant and would not stop it on this thread, and the loop is walking that same map.
    void StyleDB::visitItems (StyleDBVisitor& visitor)
    {
        const juce::ScopedLock sl (getLock());

        for (auto& [id, item] : content->items)
        {
            if (visitor.isDone())
                break;

            item->accept (visitor);
        }
    }

    StyleDBGraphicsStyle* StyleDB::findStyleByName (const juce::String& name)
    {
        StyleNameCheckVisitor visitor (name);
        visitItems (visitor);
        return dynamic_cast<StyleDBGraphicsStyle*> (visitor.getFound());
    }

    StyleDBItem* StyleDB::findItemByName (const juce::String& name, int kinds)
    {
        StyleNameCheckVisitor2 visitor (name, kinds);
        visitItems (visitor);
        return visitor.getFound();
    }

    // Presets are found through the tree: they are the items of the active children below the
    // style's first node. A style with a node but no presets gives ok and adds nothing; a null
    // style or one without a node gives doesNotExist.
    int StyleDB::getPresetsOfStyle (StyleDBItem* style, juce::Array<StyleDBPreset*>& out)
    {
        const juce::ScopedLock sl (getLock());
        auto* node = findCategoryOfItem (style);

        if (node == nullptr)
            return ResultCode::doesNotExist;

        juce::Array<CategoryTreeItem*> children;
        node->getActiveChildren (children, false);

        for (auto* child : children)
            if (auto* preset = dynamic_cast<StyleDBPreset*> (child->getItem()))
                out.add (preset);

        return ResultCode::ok;
    }

    // For callers that treat a style without a node like one without presets: the result code is
    // dropped and out stays as it was.
    void StyleDB::collectPresets (StyleDBItem* style, juce::Array<StyleDBPreset*>& out)
    {
        getPresetsOfStyle (style, out);
    }

    bool StyleDB::getPresetNames (const juce::Uuid& styleUuid, juce::StringArray& names)
    {
        auto* style = findItem (styleUuid);

        if (style == nullptr)
            return false;

        juce::Array<StyleDBPreset*> presets;
        collectPresets (style, presets);

        for (auto* p : presets)
            names.add (p->getNameCopy());

        // This tests the whole array, including names that were in it before the call, so pass an
        // empty one to learn whether the style has presets.
        return ! names.isEmpty();
    }

    Preset* StyleDB::findPresetByName (const juce::Uuid& styleUuid, const juce::String& name)
    {
        StyleDBPreset* match = nullptr;

        // A null identifier means any style: the search runs over all stored items. Otherwise only
        // the presets below the given style are compared, ignoring case, and the first match wins.
        if (styleUuid.isNull())
        {
            PresetNameCheckVisitor visitor (name);
            visitItems (visitor);
            match = dynamic_cast<StyleDBPreset*> (visitor.getFound());
        }
        else
        {
            auto* style = findItem (styleUuid);

            if (style == nullptr)
                return nullptr;

            juce::Array<StyleDBPreset*> presets;
            collectPresets (style, presets);

            for (auto* p : presets)
            {
                if (p->getNameCopy().equalsIgnoreCase (name))
                {
                    match = p;
                    break;
                }
            }
        }

        return match != nullptr ? match->getPreset() : nullptr;
    }

    StyleDBItem* StyleDB::getParentItem (const StyleDBItem* item) const
    {
        const juce::ScopedLock sl (getLock());
        auto* node = findCategoryOfItem (item);

        // A root has no parent and so gives null. A parent node that carries no item gives null as
        // well.
        if (node == nullptr || node->getParent() == nullptr)
            return nullptr;

        return node->getParent()->getItem();
    }

    StyleDBItem* StyleDB::findChildItemByName (const StyleDBItem* item, const juce::String& name) const
    {
        if (item == nullptr)
            return nullptr;

        const juce::ScopedLock sl (getLock());
        auto* node = findCategoryOfItem (item);

        if (node == nullptr)
            return nullptr;

        // Looks at direct children only, by index and not through getActiveChildren. Nodes without
        // an item are passed over.
        for (int i = 0; i < node->getNumChildren(); ++i)
            if (auto* childItem = node->getChild (i)->getItem())
                if (childItem->getNameCopy().equalsIgnoreCase (name))
                    return childItem;

        return nullptr;
    }

    //==============================================================================
    void StyleDB::getRootCategories (juce::Array<CategoryTreeItem*>& out) const
    {
        const juce::ScopedLock sl (getLock());

        for (auto* r : content->roots)
            out.add (r);
    }

    void StyleDB::addRootCategory (CategoryTreeItem* node)
    {
        const juce::ScopedLock sl (getLock());
        content->roots.add (node);
    }

    void StyleDB::removeRootCategory (CategoryTreeItem* node)
    {
        // Outlives the lock below, so a node whose last reference this is gets deleted after the
        // lock is free.
        CategoryTreeItem::Ptr removed;
        const juce::ScopedLock sl (getLock());

        if (const int index = content->roots.indexOf (node); index >= 0)
            removed = content->roots.removeAndReturn (index);
    }

    CategoryTreeItem* StyleDB::addCategory (CategoryTreeItem* parent, const juce::String& caption, std::unique_ptr<XImage> thumbnail)
    {
        CategoryTreeItem::Ptr node (new CategoryTreeItem (caption));
        node->setUserThumbnail (std::move (thumbnail));
        node->setUserDefined (true);

        if (parent != nullptr)
            parent->addChild (node.get());
        else
            addRootCategory (node.get());

        // The returned pointer carries no reference; the node lives as long as the tree holds it.
        return node.get();
    }

    // Builds a node that shares the original's item but has its own copy of the user thumbnail,
    // since each node owns its image. The result is not yet part of the tree; the caller has to
    // add it. With recursive, the active children get shortcuts too, each with the caption prefix.
    CategoryTreeItem::Ptr StyleDB::createShortcut (CategoryTreeItem* node, bool recursive)
    {
        if (node == nullptr)
            return {};

        CategoryTreeItem::Ptr shortcut (new CategoryTreeItem ("Shortcut to " + node->getCaption()));
        shortcut->setShortcut (true);

        if (auto* image = node->getUserThumbnail())
            shortcut->setUserThumbnail (XImage::copy (image, nullptr));

        shortcut->setUserDefined (node->isUserDefined());
        shortcut->setItem (node->getItem());

        if (recursive && node->hasChildren())
        {
            juce::Array<CategoryTreeItem*> children;
            node->getActiveChildren (children, false);

            for (auto* child : children)
            {
                auto sub = createShortcut (child, true);
                shortcut->addChild (sub.get());
            }
        }

        return shortcut;
    }

    // Follows captions down from the roots, or from the children of start, which is not itself
    // matched. Case is ignored. At each level the first match is taken for good: if two siblings
    // share a caption, the second is not tried when the path fails below the first.
    CategoryTreeItem* StyleDB::findCategoryByPath (const juce::String& path, CategoryTreeItem* start) const
    {
        if (path.isEmpty())
            return nullptr;

        juce::StringArray parts;
        juce::String part;

        // Both slashes separate, so "Text/Neon\Blue" gives three parts. A leading or doubled
        // separator gives an empty part, which matches only an empty caption.
        for (auto c : path)
        {
            if (c == '/' || c == '\\')
            {
                parts.add (part);
                part.clear();
            }
            else
            {
                part += juce::String::charToString (c);
            }
        }

        // The last part has no separator after it and is added here. With a trailing slash it is
        // empty and left out, so "Text/" and "Text" find the same node.
        if (part.isNotEmpty())
            parts.add (part);

        const juce::ScopedLock sl (getLock());
        juce::Array<CategoryTreeItem*> candidates;

        if (start != nullptr)
            start->getActiveChildren (candidates, false);
        else
            getRootCategories (candidates);

        for (int level = 0; level < parts.size(); ++level)
        {
            CategoryTreeItem* found = nullptr;

            for (auto* c : candidates)
            {
                if (c->getCaption().equalsIgnoreCase (parts[level]))
                {
                    found = c;
                    break;
                }
            }

            if (found == nullptr)
                return nullptr;

            // For "Text/Neon", level 0 finds "Text" and goes on to its children; level 1 is the
            // last of two parts, so its match is the result.
            if (level == parts.size() - 1)
                return found;

            candidates.clearQuick();
            found->getActiveChildren (candidates, false);
        }

        return nullptr;
    }

    // An item can sit on several nodes, for example through shortcuts. This gives the first one
    // found, going through the roots in order, and the other lookups by item build on that choice.
    CategoryTreeItem* StyleDB::findCategoryOfItem (const StyleDBItem* item) const
    {
        if (item == nullptr)
            return nullptr;

        const juce::ScopedLock sl (getLock());

        for (auto* root : content->roots)
            if (auto* found = root->findNodeOfItem (item))
                return found;

        return nullptr;
    }

    namespace
    {
        template <typename Action>
        void walkActive (CategoryTreeItem* node, Action&& action)
        {
            // A node comes before its children, and the starting node is handled whether or not it
            // is active itself. The action is passed on as the same object, so what it counts or
            // collects adds up over the whole walk.
            action (node);

            juce::Array<CategoryTreeItem*> children;
            node->getActiveChildren (children, false);

            for (auto* c : children)
                walkActive (c, action);
        }
    }

    void StyleDB::findNodesOfItem (const juce::Uuid& uuid, juce::Array<CategoryTreeItem*>& out, bool includeAll) const
    {
        const juce::ScopedLock sl (getLock());

        for (auto* root : content->roots)
            walkActive (root, [&] (CategoryTreeItem* n)
            {
                // Without includeAll only shortcuts are reported. Items are compared by identifier
                // here, whereas countItemReferences compares pointers.
                if (n->getItem() != nullptr && n->getItem()->getUuid() == uuid && (includeAll || n->isShortcut()))
                    out.add (n);
            });
    }

    int StyleDB::countItemReferences (const StyleDBItem* item) const
    {
        if (item == nullptr)
            return 0;

        int count = 0;
        const juce::ScopedLock sl (getLock());

        // Shortcuts count too: an item on one ordinary node and two shortcuts, all active, gives
        // 3.
        for (auto* root : content->roots)
            walkActive (root, [&] (CategoryTreeItem* n) { count += n->getItem() == item ? 1 : 0; });

        return count;
    }

    juce::String StyleDB::getPathOfItem (const StyleDBItem* item)
    {
        // visitCategoryTree does not keep the lock while it walks. Holding it here keeps the nodes
        // on the builder's stack in place until their captions are read.
        const juce::ScopedLock sl (getLock());
        PathBuilder builder (item);
        visitCategoryTree (builder);

        if (! builder.isDone())
            return {};

        juce::StringArray captions;

        for (auto* node : builder.getStack())
            captions.add (node->getCaption());

        return captions.joinIntoString ("/");
    }

    // Unlike visitItems, this calls the visitor without holding the lock. The copied array keeps
    // each root alive even if it is removed meanwhile; roots added during the walk are not
    // visited.
    void StyleDB::visitCategoryTree (StyleDBVisitor& visitor)
    {
        juce::ReferenceCountedArray<CategoryTreeItem> held;

        {
            const juce::ScopedLock sl (getLock());
            held = content->roots;
        }

        for (auto* root : held)
        {
            if (visitor.isDone())
                break;

            root->accept (visitor);
        }
    }

    // Orders captions without regard to case or to leading characters that are neither letters nor
    // digits: "- Blue" equals "blue". Later punctuation and spaces do count. Digits are compared
    // one by one, so "Style 10" comes before "Style 9".
    int StyleDB::compareCaptions (const juce::String& a, const juce::String& b)
    {
        auto skip = [] (const juce::String& s)
        {
            auto p = s.getCharPointer();

            while (! p.isEmpty() && ! juce::CharacterFunctions::isLetterOrDigit (*p))
                ++p;

            return p;
        };

        auto p = skip (a), q = skip (b);

        // The terminator reads as 0 and sorts before any other character, so "Blue" comes before
        // "Blue 2". The loop ends at the first difference or when both end together, so nothing is
        // read past a terminator.
        for (;;)
        {
            auto c1 = juce::CharacterFunctions::toLowerCase (p.getAndAdvance());
            auto c2 = juce::CharacterFunctions::toLowerCase (q.getAndAdvance());

            if (c1 != c2)
                return c1 < c2 ? -1 : 1;

            if (c1 == 0)
                return 0;
        }
    }

    void StyleDB::collectItems (juce::ReferenceCountedArray<CategoryTreeItem>& out, bool sort,
                                const juce::String& filterText, bool excludeHistory)
    {
        // Shared by the walks of all roots, so what one root's walk records is known to the next.
        std::set<juce::Uuid> seen;

        {
            const juce::ScopedLock sl (getLock());

            for (auto* root : content->roots)
                root->collectItems (out, seen, filterText, excludeHistory);
        }

        // Sorting needs no database lock, as out holds references to its nodes. It covers all of
        // out, including nodes the caller had put in before, and gives no fixed order to equal
        // captions.
        if (sort)
        {
            // Captions are taken once: each one passes its item's name lock.
            std::vector<std::pair<juce::String, CategoryTreeItem::Ptr>> keyed;
            keyed.reserve ((size_t) out.size());

            for (auto* node : out)
                keyed.emplace_back (node->getCaption(), node);

            std::sort (keyed.begin(), keyed.end(),
                       [] (const auto& x, const auto& y) { return compareCaptions (x.first, y.first) < 0; });

            // The references in keyed keep the nodes alive while out is emptied and filled again.
            out.clear();

            for (auto& [caption, node] : keyed)
                out.add (node);
        }
    }

    //==============================================================================
    void StyleDB::addStyleHistoryMgr (StyleDBListener* l)
    {
        const juce::ScopedLock sl (getLock());
        content->listeners.addIfNotAlreadyThere (l);
    }

    void StyleDB::removeStyleHistoryMgr (StyleDBListener* l)
    {
        const juce::ScopedLock sl (getLock());
        content->listeners.removeFirstMatchingValue (l);
    }

    // Copying lets listeners add or remove listeners from within a call. Such a change counts from
    // the next round: one removed during a round is still called in it, so it has to stay alive
    // until then. Once the content is destroyed the list is empty and events reach nobody.
    juce::Array<StyleDBListener*> StyleDB::copyListeners() const
    {
        const juce::ScopedLock sl (getLock());
        return content != nullptr ? content->listeners : juce::Array<StyleDBListener*>();
    }

    void StyleDB::fireItemAdded (StyleDBItem* item, CategoryTreeItem* category)
    {
        for (auto* l : copyListeners())
            l->itemAdded (this, item, category);
    }

    void StyleDB::fireItemRemoved (StyleDBItem* item, CategoryTreeItem* category)
    {
        for (auto* l : copyListeners())
            l->itemRemoved (this, item, category);
    }

    // These run on the calling thread, in the order in which the listeners were added.
    void StyleDB::fireAboutToSave()  { for (auto* l : copyListeners()) l->aboutToSave (this); }
    void StyleDB::fireSaved()        { for (auto* l : copyListeners()) l->saved (this); }
    void StyleDB::fireLoaded()       { for (auto* l : copyListeners()) l->loaded (this); }
    void StyleDB::fireAboutToMerge() { for (auto* l : copyListeners()) l->aboutToMerge (this); }
    void StyleDB::fireMerged()       { for (auto* l : copyListeners()) l->merged (this); }
}
