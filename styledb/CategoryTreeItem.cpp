/*
 * Keeps the category tree: parents own their children through counted references, while each child
 * points back with a plain pointer that has to be cleared when the link ends. A node without an
 * item is a folder with its own caption; a node with one forwards name, kind, style factory and
 * thumbnail requests to that item and relays its thumbnail changes to the node's listeners.
 * Listings for the browser filter the children first and sort afterwards, whereas searches and
 * flattening walk the subtree recursively. Loading needs the items to be available from the loader
 * first, because a saved node holds just the identifier of its item.
 */
#include "styledb/CategoryTreeItem.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBLoader.h"
#include "styledb/StyleDBOperation.h"
#include "styledb/StyleDBPreset.h"
#include "styledb/StyleFactories.h"
#include "foundation/FileFinder.h"
#include "foundation/ImageXml.h"
#include "core/AppFlags.h"

namespace quill
{
    namespace
    {
        /** Letters A to Z folded to lower case, every other character by its code. */
        int compareIgnoringCase (const juce::String& a, const juce::String& b)
        {
            // For "Ink" and "ink wash" the first three characters match after folding, then the
            // end of the first string (0) meets a space (32), so the shorter text sorts first. An
            // accented capital is not folded and stays different from its small letter.
            auto p = a.getCharPointer(), q = b.getCharPointer();

            for (;;)
            {
                auto c1 = p.getAndAdvance(), c2 = q.getAndAdvance();

                if (c1 >= 'A' && c1 <= 'Z') c1 += 'a' - 'A';
                if (c2 >= 'A' && c2 <= 'Z') c2 += 'a' - 'A';

                if (c1 != c2)
                    return c1 < c2 ? -1 : 1;

                // The characters are equal here, so one zero means that both strings have ended;
                // returning now keeps the next pass from reading beyond the terminators.
                if (c1 == 0)
                    return 0;
            }
        }

        const CategoryTreeItemComparator& sharedComparator()
        {
            static const CategoryTreeItemComparator comparator;
            return comparator;
        }
    }

    // A node counts as a folder when it has no item. Two folders, or two item nodes, fall through
    // to the captions, so a folder "Zebra" still comes before an item "Apple".
    int CategoryTreeItemComparator::compare (CategoryTreeItem* a, CategoryTreeItem* b) const
    {
        const bool aFolder = a->getItem() == nullptr, bFolder = b->getItem() == nullptr;

        if (aFolder != bFolder)
            return aFolder ? -1 : 1;

        return compareIgnoringCase (a->getCaption(), b->getCaption());
    }

    //==============================================================================
    CategoryTreeItem::CategoryTreeItem() = default;
    CategoryTreeItem::CategoryTreeItem (const juce::String& c) : caption (c) {}

    // Registers the node with its item so that thumbnailChanged is called; setItem and the
    // destructor undo the registration.
    CategoryTreeItem::CategoryTreeItem (StyleDBItem* i) : item (i)
    {
        if (item != nullptr)
            item->addListener (this);
    }

    CategoryTreeItem::~CategoryTreeItem()
    {
        // Listeners hear of the deletion first, while item, parent and children can still be read.
        // The loop runs over a copy because a listener may take itself off the list during the
        // call.
        for (auto* l : juce::Array<IStyleNodeListener*> (listeners))
            l->nodeDeleted (this);

        if (item != nullptr)
            item->removeListener (this);

        parent = nullptr;
        item = nullptr;
        userThumbnail.reset();

        const juce::ScopedLock sl (StyleDB::getLock());

        // A child can outlive this node when someone else holds a reference, so its back pointer
        // is cleared before it is let go. Running from the end keeps the remaining indices valid.
        for (int i = children.size(); --i >= 0;)
        {
            if (children[i]->parent == this)
                children[i]->parent = nullptr;

            children.remove (i);
        }
    }

    const CategoryTreeItemComparator& CategoryTreeItem::getComparator() const  { return sharedComparator(); }

    void CategoryTreeItem::callListeners (std::function<void (IStyleNodeListener&)> call)
    {
        for (auto* l : juce::Array<IStyleNodeListener*> (listeners))
            call (*l);
    }

    //==============================================================================
    bool CategoryTreeItem::isChildOfSameItem (const CategoryTreeItem* child) const
    {
        // Folders have no item to compare, so two folders with the same caption can stand side by
        // side.
        if (child->item == nullptr)
            return false;

        // Compares identifiers, not pointers, so two item objects with the same identifier count
        // as one. Takes no lock itself; addChild calls it with the lock held.
        for (auto* c : children)
            if (c->item != nullptr && c->item->getUuid() == child->item->getUuid())
                return true;

        return false;
    }

    CategoryTreeItem* CategoryTreeItem::addChild (CategoryTreeItem* child)
    {
        if (child == nullptr)
            return nullptr;

        // The old parent may hold the last reference; without this one, removeChild below could
        // destroy the child before it is added here.
        const Ptr keep (child);

        // Runs before the lock is taken, so the old parent's listeners get childRemoved outside
        // this method's locked block, and before childAdded is sent for the new parent.
        if (child->parent != nullptr && child->parent != this)
            child->parent->removeChild (child);

        {
            const juce::ScopedLock sl (StyleDB::getLock());

            // Nothing changes here in this case, so the listeners are not called.
            if (children.contains (child) || isChildOfSameItem (child))
                return child;

            children.add (child);
            child->parent = this;
        }

        callListeners ([&] (IStyleNodeListener& l) { l.childAdded (this, child); });
        return child;
    }

    void CategoryTreeItem::removeChild (CategoryTreeItem* child)
    {
        if (child == nullptr)
            return;

        // Declared outside the locked block so that the child stays alive through the childRemoved
        // calls. If this is the last reference, the child is destroyed on return, when this method
        // has released the lock.
        Ptr removed;

        {
            const juce::ScopedLock sl (StyleDB::getLock());
            const int index = children.indexOf (child);

            if (index < 0)
                return;

            removed = children.removeAndReturn (index);
            child->parent = nullptr;
        }

        // During shutdown the child is still taken out; just the notification is left out.
        if (! isShuttingDown())
            callListeners ([&] (IStyleNodeListener& l) { l.childRemoved (this, child); });
    }

    CategoryTreeItem* CategoryTreeItem::getChild (int index) const
    {
        const juce::ScopedLock sl (StyleDB::getLock());
        // An index out of range gives null. The result is a plain pointer, so a caller that keeps
        // it needs its own reference.
        return children[index].get();
    }

    int CategoryTreeItem::getNumChildren() const
    {
        const juce::ScopedLock sl (StyleDB::getLock());
        return children.size();
    }

    bool CategoryTreeItem::hasChildren() const  { return getNumChildren() > 0; }

    void CategoryTreeItem::getActiveChildren (juce::Array<CategoryTreeItem*>& out, bool excludeItemNodes) const
    {
        getBrowsableChildren (out, excludeItemNodes, false);
    }

    // Appends to out in the stored order and does not clear it. The active flag applies to folders
    // and item nodes alike, whereas the hidden and preset tests need an item.
    void CategoryTreeItem::getBrowsableChildren (juce::Array<CategoryTreeItem*>& out, bool excludeItemNodes,
                                                 bool excludePresets) const
    {
        const juce::ScopedLock sl (StyleDB::getLock());

        for (auto* c : children)
        {
            if (! c->active)
                continue;

            if (c->item != nullptr)
            {
                if (excludeItemNodes || c->item->isHiddenFromBrowser())
                    continue;

                if (excludePresets && dynamic_cast<StyleDBPreset*> (c->item.get()) != nullptr)
                    continue;
            }

            out.add (c);
        }
    }

    void CategoryTreeItem::getSortedChildren (juce::Array<CategoryTreeItem*>& out, bool excludePresets) const
    {
        // Sorting a separate array leaves entries that are already in out where they are. The
        // order of nodes that compare equal is not fixed, since std::sort is not stable.
        juce::Array<CategoryTreeItem*> collected;
        getBrowsableChildren (collected, false, excludePresets);

        const auto& comparator = getComparator();
        std::sort (collected.begin(), collected.end(),
                   [&] (CategoryTreeItem* a, CategoryTreeItem* b) { return comparator.compare (a, b) < 0; });
        out.addArray (collected);
    }

    void CategoryTreeItem::getSortedChildrenAndEmptyText (juce::Array<CategoryTreeItem*>& out, juce::String& text,
                                                          bool excludePresets) const
    {
        // The list may arrive with entries in it, so emptiness is judged by growth: with 3 entries
        // before and 3 after, this node added none.
        const int before = out.size();
        getSortedChildren (out, excludePresets);

        if (out.size() == before && item != nullptr)
            text = item->getNoPresetsText();
        else if (hasChildren())
            text = emptyText;
        else
            text = emptyText.isNotEmpty() ? emptyText : juce::String ("This category does not contain any styles");
    }

    void CategoryTreeItem::collectItems (juce::ReferenceCountedArray<CategoryTreeItem>& out, std::set<juce::Uuid>& seen,
                                         const juce::String& filterText, bool excludeHistory)
    {
        if (item != nullptr)
        {
            // Returning here also cuts off everything below the node, not just the node itself.
            if (item->isHiddenFromBrowser()
                 || (excludeHistory && item->isHistoryItem())
                 || dynamic_cast<StyleDBPreset*> (item.get()) != nullptr)
                return;

            // The shortcut test comes first so that a shortcut does not use up the identifier: if
            // it is met before the real node, the real node is still listed. The name filter comes
            // last; another node of the same item has the same name, so skipping it loses no
            // match.
            if (! shortcut && seen.insert (item->getUuid()).second)
                if (filterText.isEmpty() || getCaption().containsIgnoreCase (filterText))
                    out.add (this);
        }

        for (auto* c : children)
            c->collectItems (out, seen, filterText, excludeHistory);
    }

    // Writes a node before its children, so the entries read from top to bottom like an open tree:
    // a start at level 0 gives its children 1 and their children 2. A node that is skipped takes
    // its whole subtree with it.
    void CategoryTreeItem::collectTree (juce::OwnedArray<CategoryTreeEntry>& out, int level, bool includeItemNodes,
                                        bool includePresets, const juce::StringArray* excludeNames)
    {
        const auto name = getCaption();

        if (item != nullptr && ! includeItemNodes)
            return;

        // A folder has a null item, for which the cast gives null, so it passes. Presets are
        // items, so includePresets matters only when includeItemNodes is set.
        if (! includePresets && dynamic_cast<StyleDBPreset*> (item.get()) != nullptr)
            return;

        if (excludeNames != nullptr && excludeNames->contains (name, true))
            return;

        out.add (new CategoryTreeEntry { this, name, level });

        // The JUCE lock is re-entrant, so the recursive calls can take it again on the same
        // thread.
        const juce::ScopedLock sl (StyleDB::getLock());

        for (auto* c : children)
            c->collectTree (out, level + 1, includeItemNodes, includePresets, excludeNames);
    }

    void CategoryTreeItem::accept (StyleDBVisitor& visitor)
    {
        visitor.enterNode (this);
        visitor.visitNode (this);

        // The copy holds references, so a visitor may change the tree while it is walked and no
        // lock is held during its calls. A child removed meanwhile is still visited; one added to
        // this node after the copy is not.
        juce::ReferenceCountedArray<CategoryTreeItem> held;

        {
            const juce::ScopedLock sl (StyleDB::getLock());
            held = children;
        }

        for (auto* c : held)
        {
            if (visitor.isDone())
                break;

            c->accept (visitor);
        }

        // Once the visitor is done, neither this node nor its open ancestors get leaveNode, so a
        // visitor that stops early must not count on matching pairs.
        if (! visitor.isDone())
            visitor.leaveNode (this);
    }

    void CategoryTreeItem::addListener (IStyleNodeListener* l)     { listeners.addIfNotAlreadyThere (l); }
    void CategoryTreeItem::removeListener (IStyleNodeListener* l)  { listeners.removeFirstMatchingValue (l); }

    //==============================================================================
    CategoryTreeItem* CategoryTreeItem::findNodeOfItem (const StyleDBItem* wanted)
    {
        // Matches the same item object, depth first and starting with this node, unlike
        // findChildOfItem, which compares identifiers among the direct children. A null argument
        // matches the first node without an item.
        if (item.get() == wanted)
            return this;

        const juce::ScopedLock sl (StyleDB::getLock());

        for (auto* c : children)
            if (auto* found = c->findNodeOfItem (wanted))
                return found;

        return nullptr;
    }

    CategoryTreeItem* CategoryTreeItem::findChildOfItem (const StyleDBItem* wanted) const
    {
        if (wanted == nullptr)
            return nullptr;

        const juce::ScopedLock sl (StyleDB::getLock());

        for (auto* c : children)
            if (c->item != nullptr && c->item->getUuid() == wanted->getUuid())
                return c;

        return nullptr;
    }

    CategoryTreeItem* CategoryTreeItem::findChildByName (const juce::String& name) const
    {
        const juce::ScopedLock sl (StyleDB::getLock());

        // Looks at item names only; a subfolder with this caption is not found.
        for (auto* c : children)
            if (c->item != nullptr && c->item->getNameCopy().equalsIgnoreCase (name))
                return c;

        return nullptr;
    }

    bool CategoryTreeItem::hasChildForItem (const StyleDBItem* wanted) const
    {
        return wanted != nullptr && findChildOfItem (wanted) != nullptr;
    }

    bool CategoryTreeItem::containsNodeFor (const CategoryTreeItem* node) const
    {
        if (node == nullptr)
            return false;

        const juce::ScopedLock sl (StyleDB::getLock());

        for (auto* c : children)
        {
            // A folder must be the very same node, but an item node matches through its item, so
            // another appearance of that item counts as well.
            if (node->item == nullptr ? c == node : c->item == node->item)
                return true;
        }

        return false;
    }

    void CategoryTreeItem::collectUserChildren (juce::ReferenceCountedArray<CategoryTreeItem>& out) const
    {
        const juce::ScopedLock sl (StyleDB::getLock());

        // The node's flag and the item's flag are tested separately; either one keeps the child
        // out.
        for (auto* c : children)
            if (! c->system && (c->item == nullptr || ! c->item->isSystem()))
                out.add (c);
    }

    bool CategoryTreeItem::isDescendantOf (const CategoryTreeItem* node) const
    {
        if (node == nullptr)
            return false;

        // Starts at the parent, so a node is not its own descendant.
        for (auto* p = parent; p != nullptr; p = p->parent)
            if (p == node)
                return true;

        return false;
    }

    bool CategoryTreeItem::isInside (const juce::String& name) const
    {
        // Starts at the node itself, unlike isDescendantOf: the folder "User" is inside "User".
        for (auto* n = this; n != nullptr; n = n->parent)
            if (n->getCaption().equalsIgnoreCase (name))
                return true;

        return false;
    }

    bool CategoryTreeItem::isUserRootFolder() const
    {
        // Decided by caption alone, wherever the node stands in the tree.
        const auto c = getCaption();
        return c.equalsIgnoreCase ("User") || c.equalsIgnoreCase ("My Styles") || c.equalsIgnoreCase ("Favorites");
    }

    juce::String CategoryTreeItem::getPath() const
    {
        juce::StringArray parts;

        // Climbs to the root and puts each caption in front. A root without a caption still takes
        // its place, so "User" and "Ink" below it give "\User\Ink".
        for (auto* n = this; n != nullptr; n = n->parent)
            parts.insert (0, n->getCaption());

        return parts.joinIntoString ("\\");
    }

    //==============================================================================
    juce::String CategoryTreeItem::getCaption() const
    {
        return item != nullptr ? item->getNameCopy() : caption;
    }

    bool CategoryTreeItem::isSystem() const
    {
        return system || (item != nullptr && item->isSystem());
    }

    void CategoryTreeItem::setSystem (bool flag)
    {
        system = flag;

        // The flag goes to the shared item too, so other nodes showing that item also report it
        // through isSystem. Use setSystemFlagOnly to change just this node.
        if (item != nullptr)
            item->setSystem (flag);
    }

    juce::String CategoryTreeItem::getKindText() const
    {
        return item != nullptr ? item->getKindText() : juce::String();
    }

    std::unique_ptr<StyleDBStyleFactory> CategoryTreeItem::createStyleFactory() const
    {
        return item != nullptr ? item->createStyleFactory() : nullptr;
    }

    void CategoryTreeItem::setItem (StyleDBItem* newItem)
    {
        // Must come before the assignment, which may drop the last reference to the old item.
        // Setting the same item again leaves the node registered.
        if (item != nullptr)
            item->removeListener (this);

        item = newItem;

        if (item != nullptr)
            item->addListener (this);
    }

    // The item or the folder's place gives the starting bits; the tests after that only take bits
    // away.
    int CategoryTreeItem::getPermittedOperations() const
    {
        using namespace StyleDBOperation;
        int bits = 0;

        if (item != nullptr)
        {
            bits = item->getPermittedOperations (shortcut);

            if ((bits & MoveTo) != 0 && ! isInside ("User"))
                bits &= ~MoveTo;
        }
        else if (isHistoryFolder())
        {
            // This branch keeps a history folder from reaching the next one, which would grant it
            // editing rights if it lay inside "User".
            bits = 0;
        }
        else if (isInside ("User"))
        {
            bits = isUserRootFolder() ? (AddChildCategory | Install)
                                      : (AddChildCategory | DeleteCategory | EditCategory | Install | MoveTo);
        }

        // Only the direct parent counts. A node right under "Favorites" is already there, so
        // sending it there again is not offered.
        if (parent != nullptr && parent->getCaption().equalsIgnoreCase ("Favorites"))
            bits &= ~SendShortcutToFavorites;

        if (item != nullptr && item->isHistoryItem())
            bits &= ~(MoveTo | SendShortcutToFavorites | SendShortcutTo);

        return bits;
    }

    bool CategoryTreeItem::canAcceptDrop (const CategoryTreeItem* source, bool asShortcut) const
    {
        // Only folders take drops. A shortcut needs one of the user root folders as its target,
        // while a move needs both ends inside "User".
        if (item != nullptr || source == nullptr)
            return false;

        const auto operations = source->getPermittedOperations();

        if (asShortcut)
            return (operations & StyleDBOperation::SendShortcutTo) != 0 && isUserRootFolder();

        return (operations & StyleDBOperation::MoveTo) != 0 && source->isInside ("User") && isInside ("User");
    }

    void CategoryTreeItem::updateFrom (const CategoryTreeItem& other, MergeLog& log)
    {
        // Logged before the caption is replaced, so the line starts with the old name. A change of
        // case alone is copied below without a log line.
        if (! getCaption().equalsIgnoreCase (other.getCaption()))
            log.addLine (getCaption() + ": Caption changed to " + other.getCaption());

        caption = other.caption;
        userDefined = other.userDefined;
        emptyText = other.emptyText;
        shortcut = other.shortcut;
        // Sets the node's own flag and leaves the item's alone. Children, item, user thumbnail and
        // active state are not taken over either.
        system = other.system;

        if (uuid != other.uuid)
        {
            log.addLine (getCaption() + ": ID changed");
            uuid = other.uuid;
        }

        speedAndQualityFactor = other.speedAndQualityFactor;
    }

    //==============================================================================
    std::unique_ptr<XImage> CategoryTreeItem::getThumbnail() const
    {
        if (userThumbnail != nullptr)
            return XImage::copy (userThumbnail.get(), nullptr);

        if (item != nullptr)
            return XImage::copy (item->getThumbnail(), nullptr);

        return FileFinder::getInstance()->findFile ("folder.png").loadImage();
    }

    std::unique_ptr<IThumbnailRequest> CategoryTreeItem::loadThumbnail (IThumbnailLoaderListener* listener)
    {
        // A user thumbnail is delivered before this method returns, and the null result tells the
        // caller that no request is pending. Only the item's branch can return a request.
        if (userThumbnail != nullptr)
        {
            if (listener != nullptr)
                listener->thumbnailLoaded (userThumbnail.get(), nullptr);

            return {};
        }

        if (item != nullptr)
            return item->requestThumbnail (listener);

        auto folder = FileFinder::getInstance()->findFile ("folder.png").loadImage();

        // The folder picture belongs to this call and is destroyed on return, so a listener must
        // copy what it wants to keep.
        if (listener != nullptr)
            listener->thumbnailLoaded (folder.get(), nullptr);

        return {};
    }

    void CategoryTreeItem::setUserThumbnail (std::unique_ptr<XImage> image)
    {
        // Both pointers would own the same image; without the release, the argument would delete
        // the picture the node still uses. Null handed to a node without a thumbnail also ends
        // here, with no notification.
        if (image.get() == userThumbnail.get())
        {
            image.release();   // the same image handed in again: keep it once
            return;
        }

        userThumbnail = std::move (image);
        callListeners ([this] (IStyleNodeListener& l) { l.thumbnailChanged (this); });
    }

    void CategoryTreeItem::thumbnailChanged (StyleDBItem* changed)
    {
        // Passes the news on only when it concerns the item this node shows now.
        if (changed == item.get())
            callListeners ([this] (IStyleNodeListener& l) { l.thumbnailChanged (this); });
    }

    //==============================================================================
    void CategoryTreeItem::saveToXml (juce::XmlElement& e) const
    {
        e.setAttribute ("id", uuid.toString());
        // Writes the node's own caption, not the item's name that getCaption would give. Children
        // and the active flag are not written here.
        e.setAttribute ("caption", caption);
        // A folder writes an empty reference, which loadFromXml reads as having no item.
        e.setAttribute ("styleref", item != nullptr ? item->getUuid().toString() : juce::String());
        e.setAttribute ("isuserdefined", userDefined ? 1 : 0);
        e.setAttribute ("emptytext", emptyText);
        e.setAttribute ("shortcut", shortcut ? 1 : 0);
        e.setAttribute ("system", system ? 1 : 0);
        e.setAttribute ("speedandqualityfactor", speedAndQualityFactor);

        if (userThumbnail != nullptr)
            ImageXml::writeThumbnail (e.createNewChildElement ("userdefinedthumbnail"), userThumbnail.get());
    }

    int CategoryTreeItem::loadFromXml (const juce::XmlElement& e, StyleDBLoader& loader)
    {
        int result = 0;

        // Without an identifier in the element, the node keeps the one it has.
        if (const auto id = e.getStringAttribute ("id"); id.isNotEmpty())
            uuid = StyleDBItem::parseUuid (id);

        caption = e.getStringAttribute ("caption");
        emptyText = e.getStringAttribute ("emptytext");
        shortcut = e.getBoolAttribute ("shortcut", false);
        system = e.getBoolAttribute ("system", false);

        if (const auto ref = e.getStringAttribute ("styleref"); ref.isNotEmpty())
        {
            setItem (loader.findLoadedItem (StyleDBItem::parseUuid (ref)));

            // The failure is only noted; the remaining attributes are still read, so the node is
            // filled in even when 5 is returned.
            if (item == nullptr)
                result = 5;
        }

        userDefined = e.getBoolAttribute ("isuserdefined", false);

        if (auto* thumb = e.getChildByName ("userdefinedthumbnail"))
            userThumbnail = ImageXml::readImage (thumb);

        speedAndQualityFactor = e.getIntAttribute ("speedandqualityfactor", 0);

        // An unresolved reference keeps its 5 even when the caption is empty too; 1 is left for a
        // folder with no caption.
        if (result == 0 && caption.isEmpty() && item == nullptr)
            result = 1;

        return result;
    }
}
