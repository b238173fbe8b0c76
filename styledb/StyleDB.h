#pragma once

#include "styledb/CategoryTreeItem.h"
#include "styledb/StyleDBItem.h"
#include "model/presets/Preset.h"
#include "base/Singleton.h"
#include <map>
#include <set>

namespace quill
{
    class StyleDB;
    class StyleDBGraphicsStyle;
    class StyleDBBuiltInFilter;
    class StyleDBPreset;
    class IStyleBrowser;
    class IStyleBrowserFrame;

    /** Receives the progress of a merge: one step per item and per category node. */
    class IMergeProgress
    {
    public:
        virtual ~IMergeProgress() = default;
        virtual void step (double fraction) = 0;
    };

    /** Told about changes of the style database; every operation has an empty default. */
    class StyleDBListener
    {
    public:
        virtual ~StyleDBListener() = default;
        virtual void itemAdded (StyleDB*, StyleDBItem*, CategoryTreeItem*) {}
        virtual void itemRemoved (StyleDB*, StyleDBItem*, CategoryTreeItem*) {}
        virtual void aboutToSave (StyleDB*) {}
        virtual void saved (StyleDB*) {}
        virtual void loaded (StyleDB*) {}
        virtual void aboutToMerge (StyleDB*) {}
        virtual void merged (StyleDB*) {}
    };

    /** The catalogue of everything that can be applied to an object: styles, presets and the
        built-in filters, in a map by identifier and in a category tree of nodes that show them.

        One lock (getLock) guards the map and the tree, shared by every database and node: the
        style browser's builder thread collects nodes while the message thread edits, and styles
        re-key themselves when their file is first read. Items keep their names and thumbnails
        behind their own locks. Listeners are called on the thread that made the change.
    */
    class StyleDB : public Singleton<StyleDB, SingletonRenewal::afterDelete>
    {
    public:
        using ItemMap = std::map<juce::Uuid, StyleDBItem::Ptr>;

        StyleDB();
        virtual ~StyleDB();

        /** The lock over every map and tree of the style database. */
        static juce::CriticalSection& getLock() noexcept;

        //==============================================================================
        /** Destroys the content; nothing else may be called afterwards. */
        void releaseContent();

        /** Releases every item and root; listeners, merge log, file name and version stay. */
        void clear();

        const juce::String& getFileName() const noexcept       { return fileName; }
        void setFileName (const juce::String& name)            { fileName = name; }
        int getVersion() const noexcept                        { return version; }
        void setVersion (int v) noexcept                       { version = v; }

        /** Stores whether the shipped database is newer; the answer. */
        bool checkIfMergeRequired();
        bool isMergeRequired() const noexcept                  { return mergeRequired; }
        /** Sets what checkIfMergeRequired found (tests set it without a shipped database). */
        void setMergeRequired (bool flag) noexcept             { mergeRequired = flag; }

        MergeLog& getMergeLog();
        bool hasMergeLog() const;

        //==============================================================================
        StyleDBItem* findItem (const juce::Uuid& uuid) const;
        StyleDBGraphicsStyle* findGraphicsStyle (const juce::Uuid& uuid) const;
        StyleDBPreset* findPreset (const juce::Uuid& uuid) const;
        juce::String getItemName (const juce::Uuid& uuid) const;

        /** Stores the item under its identifier, replacing what was there. */
        StyleDBItem* addItem (StyleDBItem* item, bool notify);
        void eraseItemEntry (const juce::Uuid& uuid);

        /** Erases the item's entry and tells the listeners; the tree is not touched. */
        void removeItem (StyleDBItem* item);

        /** Moves the style to a new identifier when its current one is in the map and differs. */
        void changeStyleUuid (StyleDBGraphicsStyle* style, const juce::Uuid& newUuid);

        void getAllItems (juce::Array<StyleDBItem*>& out, bool onlyStyles, bool includeHistory) const;

        /** Every item in identifier order, while the visitor is not done. */
        void visitItems (StyleDBVisitor& visitor);

        StyleDBGraphicsStyle* findStyleByName (const juce::String& name);
        StyleDBItem* findItemByName (const juce::String& name, int kinds);

        /** 5 when no node shows the style; else appends its presets and answers 0. */
        int getPresetsOfStyle (StyleDBItem* style, juce::Array<StyleDBPreset*>& out);
        void collectPresets (StyleDBItem* style, juce::Array<StyleDBPreset*>& out);
        bool getPresetNames (const juce::Uuid& styleUuid, juce::StringArray& names);
        Preset* findPresetByName (const juce::Uuid& styleUuid, const juce::String& name);

        StyleDBItem* getParentItem (const StyleDBItem* item) const;
        StyleDBItem* findChildItemByName (const StyleDBItem* item, const juce::String& name) const;

        //==============================================================================
        void getRootCategories (juce::Array<CategoryTreeItem*>& out) const;
        void addRootCategory (CategoryTreeItem* node);
        void removeRootCategory (CategoryTreeItem* node);

        /** A user-defined folder under parent (a root when null); the node takes the thumbnail. */
        CategoryTreeItem* addCategory (CategoryTreeItem* parent, const juce::String& caption, std::unique_ptr<XImage> thumbnail);

        /** A detached shortcut of the node ("Shortcut to ..."), of its active children too when
            recursive. */
        CategoryTreeItem::Ptr createShortcut (CategoryTreeItem* node, bool recursive);

        /** The node at a path of names separated by "/" or "\", from start (the roots when null). */
        CategoryTreeItem* findCategoryByPath (const juce::String& path, CategoryTreeItem* start = nullptr) const;

        CategoryTreeItem* findCategoryOfItem (const StyleDBItem* item) const;
        void findNodesOfItem (const juce::Uuid& uuid, juce::Array<CategoryTreeItem*>& out, bool includeAll) const;
        int countItemReferences (const StyleDBItem* item) const;

        /** The captions from a root down to the first node of the item, joined with "/". */
        juce::String getPathOfItem (const StyleDBItem* item);

        void visitCategoryTree (StyleDBVisitor& visitor);

        /** One node per distinct style or built-in filter, optionally filtered by caption and
            sorted; see the .cpp. Safe on any thread. */
        void collectItems (juce::ReferenceCountedArray<CategoryTreeItem>& out, bool sort,
                           const juce::String& filterText, bool excludeHistory);

        //==============================================================================
        /** Saves a graph as a style: a new style under category, or a new version of existing.
            The file name is the legal file name of name + ".style". Null, after the "Failed to save
            file" box, when the file cannot be written; a new style is then taken out again. */
        StyleDBGraphicsStyle* saveStyle (const juce::String& name, const juce::String& description, CategoryTreeItem* category,
                                         const juce::XmlElement* graphXml, const XImage* image, StyleDBGraphicsStyle* existing,
                                         IStyleBrowser* browser, juce::Uuid* outUuid, bool system);

        /** Adds a preset of the style under every node of the style (shortcut nodes get shortcut
            presets), writes its file under a name no other preset file has, and saves the database.
            The listener hears every style node. */
        void addPreset (Preset* preset, const juce::Uuid& styleUuid, std::function<void (CategoryTreeItem*)> nodeListener);

        /** Makes sure a built-in filter item with the identifier exists and shows it under category
            (once); null when the identifier belongs to another kind of item. */
        StyleDBBuiltInFilter* addBuiltInFilter (const juce::String& name, const juce::String& description, int filterType,
                                                const XImage* thumbnail, CategoryTreeItem* category, const juce::Uuid& uuid);

        /** Frees the cached thumbnails of the styles and presets no visible browser entry shows;
            the number freed. Any thread: the browser's entries are only looked at on the message
            thread, elsewhere every style and preset thumbnail goes. */
        int releaseThumbnails (IStyleBrowserFrame* browser);

        //==============================================================================
        /** Folds another database into this one: its items, then its category nodes, then (unless
            keepRemovedItems) takes away the system items and categories the other one lacks.
            Every change is a line of the merge log. 0, or 1 when an exception ended it; the
            listeners hear `merged` on every path. */
        int merge (StyleDB& other, bool keepRemovedItems, IMergeProgress* progress, bool userItemsOnly);

        /** True while a merge runs: it lets the message loop run, so command dispatch and
            forwarded command lines wait while this answers true. */
        static bool isMergeInProgress() noexcept;

        /** Merges sibling nodes of the other database below userParent (the roots when null). */
        void doMergeInChildSet (const juce::Array<CategoryTreeItem*>& otherNodes, StyleDB& other,
                                CategoryTreeItem* userParent, IMergeProgress* progress, bool userItemsOnly);

        /** The first node with the identifier in tree order, or null. */
        CategoryTreeItem* findNodeById (const juce::Uuid& uuid);

        /** A deep copy of another database's node, referring to this database's items. */
        CategoryTreeItem::Ptr cloneNode (CategoryTreeItem* node);

        //==============================================================================
        void addStyleHistoryMgr (StyleDBListener* listener);
        void removeStyleHistoryMgr (StyleDBListener* listener);

        void fireItemAdded (StyleDBItem* item, CategoryTreeItem* category);
        void fireItemRemoved (StyleDBItem* item, CategoryTreeItem* category);
        void fireAboutToSave();
        void fireSaved();
        void fireLoaded();
        void fireAboutToMerge();
        void fireMerged();

        /** The ordering of collectItems: leading characters that are neither letters nor digits
            are skipped on both sides, then the texts compare ignoring case. */
        static int compareCaptions (const juce::String& a, const juce::String& b);

    private:
        struct Content
        {
            juce::ReferenceCountedArray<CategoryTreeItem> roots;
            ItemMap items;
            MergeLog mergeLog;
            juce::Array<StyleDBListener*> listeners;
        };

        std::unique_ptr<Content> content;

        // While a merge runs: the nodes by identifier (the first in tree order), so each lookup
        // does not walk the whole tree.
        std::unique_ptr<std::map<juce::Uuid, CategoryTreeItem*>> nodeIndex;
        juce::String fileName;
        int version = 0;
        bool mergeRequired = false;

        void destroyContent();
        juce::Array<StyleDBListener*> copyListeners() const;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StyleDB)
    };
}
