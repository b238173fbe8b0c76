#pragma once

#include "styledb/StyleDB.h"
#include "styledb/StyleDBGraphicsStyle.h"

namespace quill
{
    class GraphManager;
    class IStyleBrowser;

    /** A style kept in the history: a ".style" file of the history folder. */
    class StyleInHistory : public StyleDBGraphicsStyle
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<StyleInHistory>;

        StyleInHistory (const juce::String& name, const juce::String& fileName, const juce::Uuid& uuid);

        bool hasPresets() override                      { return false; }
        void saveStyleFile (bool resave, bool flag) override;
        bool deleteFile() override;
        bool isHistoryItem() const override             { return true; }
        juce::String getFolder() const override;

        juce::Time getTime() const noexcept             { return time; }
        void setTime (juce::Time t) noexcept            { time = t; }

    private:
        juce::Time time;
    };

    /** Orders history entries newest first; other nodes after them. */
    class HistoryTreeItemComparator : public CategoryTreeItemComparator
    {
    public:
        int compare (CategoryTreeItem* a, CategoryTreeItem* b) const override;
    };

    /** The "History" folder inside "User". */
    class StyleHistoryFolder : public CategoryTreeItem
    {
    public:
        StyleHistoryFolder() : CategoryTreeItem ("History") {}

        bool isHistoryFolder() const override           { return true; }
        const CategoryTreeItemComparator& getComparator() const override;
    };

    /** The history of applied styles: at most 50 entries, each a file of <user data>/StyleHistory
        named after the time it was made ("2026-12-05 14-05-09.style"). The entries are database
        items, but never reach the database file: around every save and merge they are taken out
        and put back. Message thread only.
    */
    class StyleHistoryMgr : public StyleDBListener,
                            public Singleton<StyleHistoryMgr>
    {
    public:
        static constexpr int maxEntries = 50;

        StyleHistoryMgr();
        ~StyleHistoryMgr() override;

        /** Creates the history folder when missing; its path. */
        static juce::String getHistoryFolder();

        /** Reads the history folder: the 50 newest files become entries, older ones are deleted.
            The time of a file is the one in its name (the file system's creation time only for a
            name that holds none). */
        void loadHistory();

        /** Builds the "History" node under "User" and puts every entry into db. */
        void installHistoryFolder (StyleDB& db);

        void setStyleBrowser (IStyleBrowser* browser) noexcept    { styleBrowser = browser; }

        /** A new entry from a graph (or its exported element) and the rendered image; nothing
            without an image. Two entries of one second get a suffix, never one file. */
        StyleInHistory* addToHistory (GraphManager* graph, const juce::XmlElement* graphElement, const XImage* image, bool show);

        /** Takes an entry out of the history, the database and the disk. */
        void removeEntry (StyleInHistory* entry, bool show);

        /** Deletes the entry's file; the entry leaves the list when the file was deleted. */
        bool deleteEntryFile (StyleInHistory* entry);

        void takeOutOfDatabase (StyleDB& db);
        void putBackIntoDatabase (StyleDB& db);

        void releaseContent();

        const juce::ReferenceCountedArray<StyleInHistory>& getEntries() const noexcept  { return entries; }
        CategoryTreeItem* getHistoryNode() const noexcept                               { return historyNode.get(); }

        /** The name of an entry made at the time: "YYYY-MM-DD HH-MM-SS". */
        static juce::String makeEntryName (const juce::Time& time);

        /** The time in an entry name, or none. */
        static std::optional<juce::Time> parseEntryTime (const juce::String& name);

        // StyleDBListener
        void aboutToSave (StyleDB* db) override     { takeOutOfDatabase (*db); }
        void aboutToMerge (StyleDB* db) override    { takeOutOfDatabase (*db); }
        void saved (StyleDB* db) override           { putBackIntoDatabase (*db); }
        void merged (StyleDB* db) override          { putBackIntoDatabase (*db); }
        void loaded (StyleDB* db) override          { installHistoryFolder (*db); }

    private:
        juce::ReferenceCountedArray<StyleInHistory> entries;
        CategoryTreeItem::Ptr historyNode;
        IStyleBrowser* styleBrowser = nullptr;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StyleHistoryMgr)
    };
}
