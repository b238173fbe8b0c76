#pragma once

#include "styledb/StyleDBItem.h"
#include "styledb/StyleDBVisitor.h"

namespace quill
{
    class CategoryTreeItem;
    class StyleDBLoader;

    /** Told about changes of one category node; the browser's thumbnails and folder views listen. */
    class IStyleNodeListener
    {
    public:
        virtual ~IStyleNodeListener() = default;
        virtual void thumbnailChanged (CategoryTreeItem* node) = 0;
        virtual void nodeDeleted (CategoryTreeItem* node) = 0;
        virtual void childAdded (CategoryTreeItem* node, CategoryTreeItem* child)   { juce::ignoreUnused (node, child); }
        virtual void childRemoved (CategoryTreeItem* node, CategoryTreeItem* child) { juce::ignoreUnused (node, child); }
    };

    /** Orders the children of a node: folders first, then by caption ignoring case. */
    class CategoryTreeItemComparator
    {
    public:
        virtual ~CategoryTreeItemComparator() = default;
        virtual int compare (CategoryTreeItem* a, CategoryTreeItem* b) const;
    };

    /** One entry of a flattened tree for a category chooser. */
    struct CategoryTreeEntry
    {
        CategoryTreeItem* node = nullptr;
        juce::String caption;
        int level = 0;
    };

    /** A node of the style database's category tree: a folder, or one appearance of an item in a
        category. A node with an item shows the item's name, thumbnail and presets.

        Structure changes and the reads of the browser's builder thread are guarded by the
        database's lock (StyleDB::getLock), which every node shares; listeners are told after the
        lock is released.
    */
    class CategoryTreeItem : public juce::ReferenceCountedObject,
                             public IThumbnailLoader,
                             public IStyleDBItemListener
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<CategoryTreeItem>;

        CategoryTreeItem();
        explicit CategoryTreeItem (const juce::String& caption);
        explicit CategoryTreeItem (StyleDBItem* item);
        ~CategoryTreeItem() override;

        virtual bool isHistoryFolder() const                        { return false; }
        virtual const CategoryTreeItemComparator& getComparator() const;

        //==============================================================================
        /** Appends the child, unless this node already has it or a child of the same item; a
            child of another parent leaves that parent first. Returns the child (null for null). */
        CategoryTreeItem* addChild (CategoryTreeItem* child);

        /** Takes the child out; the caller keeps its own reference across the call. */
        void removeChild (CategoryTreeItem* child);

        CategoryTreeItem* getChild (int index) const;
        int getNumChildren() const;
        bool hasChildren() const;
        CategoryTreeItem* getParent() const noexcept                { return parent; }

        /** Active children whose item is not hidden; with excludeItemNodes folders only. */
        void getActiveChildren (juce::Array<CategoryTreeItem*>& out, bool excludeItemNodes) const;
        void getBrowsableChildren (juce::Array<CategoryTreeItem*>& out, bool excludeItemNodes, bool excludePresets) const;
        void getSortedChildren (juce::Array<CategoryTreeItem*>& out, bool excludePresets) const;
        void getSortedChildrenAndEmptyText (juce::Array<CategoryTreeItem*>& out, juce::String& text, bool excludePresets) const;

        /** The recursive step of StyleDB::collectItems. */
        void collectItems (juce::ReferenceCountedArray<CategoryTreeItem>& out, std::set<juce::Uuid>& seen,
                           const juce::String& filterText, bool excludeHistory);

        /** Flattens this node and everything below it (see the .cpp for what is skipped). */
        void collectTree (juce::OwnedArray<CategoryTreeEntry>& out, int level, bool includeItemNodes,
                          bool includePresets, const juce::StringArray* excludeNames);

        /** Walks the node and its subtree: enter, visit, the children while not done, leave. */
        void accept (StyleDBVisitor& visitor);

        void addListener (IStyleNodeListener* listener);
        void removeListener (IStyleNodeListener* listener);

        //==============================================================================
        CategoryTreeItem* findNodeOfItem (const StyleDBItem* item);
        CategoryTreeItem* findChildOfItem (const StyleDBItem* item) const;
        CategoryTreeItem* findChildByName (const juce::String& name) const;
        bool hasChildForItem (const StyleDBItem* item) const;
        bool containsNodeFor (const CategoryTreeItem* node) const;
        void collectUserChildren (juce::ReferenceCountedArray<CategoryTreeItem>& out) const;
        bool isDescendantOf (const CategoryTreeItem* node) const;
        bool isInside (const juce::String& name) const;
        bool isUserRootFolder() const;

        /** The captions from the root down to this node, joined with "\". */
        juce::String getPath() const;

        //==============================================================================
        /** The item's name when the node has an item, else the caption. */
        juce::String getCaption() const;
        const juce::String& getOwnCaption() const noexcept         { return caption; }
        void setCaption (const juce::String& text)                 { caption = text; }

        const juce::String& getEmptyText() const noexcept           { return emptyText; }
        void setEmptyText (const juce::String& text)                { emptyText = text; }
        bool isShortcut() const noexcept                            { return shortcut; }
        void setShortcut (bool flag) noexcept                       { shortcut = flag; }
        bool isUserDefined() const noexcept                         { return userDefined; }
        void setUserDefined (bool flag) noexcept                    { userDefined = flag; }
        int getSpeedAndQualityFactor() const noexcept               { return speedAndQualityFactor; }
        void setSpeedAndQualityFactor (int f) noexcept              { speedAndQualityFactor = f; }
        bool isActive() const noexcept                              { return active; }
        void setActive (bool flag) noexcept                         { active = flag; }
        const juce::Uuid& getUuid() const noexcept                  { return uuid; }
        void setUuid (const juce::Uuid& id) noexcept                { uuid = id; }

        bool isSystem() const;
        void setSystem (bool flag);

        /** The node's own system flag, without its item's. */
        bool isSystemFlagSet() const noexcept                       { return system; }
        void setSystemFlagOnly (bool flag) noexcept                 { system = flag; }

        juce::String getKindText() const;
        std::unique_ptr<StyleDBStyleFactory> createStyleFactory() const;

        StyleDBItem* getItem() const noexcept                       { return item.get(); }
        void setItem (StyleDBItem* item);

        int getPermittedOperations() const;
        bool canAcceptDrop (const CategoryTreeItem* source, bool asShortcut) const;

        /** Takes over what the shipped node of the same identifier says, logging each change. */
        void updateFrom (const CategoryTreeItem& other, MergeLog& log);

        //==============================================================================
        /** A full-size copy of the user-defined thumbnail, the item's, or the folder picture. */
        std::unique_ptr<XImage> getThumbnail() const;
        std::unique_ptr<IThumbnailRequest> loadThumbnail (IThumbnailLoaderListener* listener) override;
        XImage* getUserThumbnail() const noexcept                   { return userThumbnail.get(); }
        void setUserThumbnail (std::unique_ptr<XImage> image);
        void thumbnailChanged (StyleDBItem* item) override;

        //==============================================================================
        void saveToXml (juce::XmlElement& element) const;

        /** Reads a "node" element; the item is looked up through the loader. 0; 5 when "styleref"
            names no item; 1 for a folder without a caption. */
        int loadFromXml (const juce::XmlElement& element, StyleDBLoader& loader);

    private:
        juce::ReferenceCountedArray<CategoryTreeItem> children;
        CategoryTreeItem* parent = nullptr;
        StyleDBItem::Ptr item;
        juce::String caption;
        std::unique_ptr<XImage> userThumbnail;
        bool userDefined = false;
        juce::Uuid uuid;
        juce::String emptyText;
        bool shortcut = false, system = false;
        juce::Array<IStyleNodeListener*> listeners;
        bool active = true;
        int speedAndQualityFactor = 0;

        bool isChildOfSameItem (const CategoryTreeItem* child) const;
        void callListeners (std::function<void (IStyleNodeListener&)> call);

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CategoryTreeItem)
    };
}
