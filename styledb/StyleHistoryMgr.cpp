/*
 * Keeps a limited history of applied graphs as ".style" files in the user's data folder and shows
 * them in a folder below the "User" category. loadHistory reads the files into the entry list,
 * installHistoryFolder then puts the entries into the database and the tree, and addToHistory
 * writes a new one and drops the oldest when there are too many. An entry can thus be in four
 * places: the list, the item map, the tree and the disk. Removal has to cover them all, while
 * takeOutOfDatabase and putBackIntoDatabase move only the map entries and the folder node.
 */
#include "styledb/StyleHistoryMgr.h"
#include "styledb/IStyleBrowser.h"
#include "styledb/StyleDBLoader.h"
#include "graph/GraphManager.h"
#include "graph/xml/ComplexFilterXml.h"
#include "foundation/FolderHelpers.h"

namespace quill
{
    StyleInHistory::StyleInHistory (const juce::String& name, const juce::String& fileName, const juce::Uuid& uuid)
        : StyleDBGraphicsStyle (name, fileName, uuid)
    {
        setSystem (false);
    }

    void StyleInHistory::saveStyleFile (bool, bool)
    {
        StyleDBLoader loader;
        // Neither flag has an effect: the file goes to the history folder under the entry's own
        // file name.
        loader.saveGraphicsStyle2File (*this, juce::File (getFolder()).getChildFile (getFileName()).getFullPathName(), {}, true);
    }

    bool StyleInHistory::deleteFile()
    {
        // Goes through the manager so that the entry leaves its list along with the file.
        auto* history = StyleHistoryMgr::getInstance();
        return history != nullptr && history->deleteEntryFile (this);
    }

    juce::String StyleInHistory::getFolder() const  { return StyleHistoryMgr::getHistoryFolder(); }

    int HistoryTreeItemComparator::compare (CategoryTreeItem* a, CategoryTreeItem* b) const
    {
        auto* x = dynamic_cast<StyleInHistory*> (a->getItem());
        auto* y = dynamic_cast<StyleInHistory*> (b->getItem());

        // Nodes that are not history entries go last: a null x gives 1, a null y gives -1, and two
        // of them are equal.
        if (x == nullptr || y == nullptr)
            return (x == nullptr) - (y == nullptr);

        if (x->getTime() == y->getTime())
            return 0;

        // Newest first, so the later time counts as the smaller.
        return x->getTime() > y->getTime() ? -1 : 1;
    }

    const CategoryTreeItemComparator& StyleHistoryFolder::getComparator() const
    {
        static const HistoryTreeItemComparator comparator;
        return comparator;
    }

    //==============================================================================
    StyleHistoryMgr::StyleHistoryMgr() = default;

    StyleHistoryMgr::~StyleHistoryMgr()
    {
        releaseContent();
    }

    juce::String StyleHistoryMgr::getHistoryFolder()
    {
        const auto folder = getUserDataFolder().getChildFile ("StyleHistory");
        // Runs on every call, so the folder is there before anyone lists it or writes to it; for
        // an existing folder it changes nothing.
        folder.createDirectory();
        return folder.getFullPathName();
    }

    juce::String StyleHistoryMgr::makeEntryName (const juce::Time& t)
    {
        auto two = [] (int v) { return juce::String (v).paddedLeft ('0', 2); };
        // JUCE counts months from 0, so March is 2 and is written "03". The time uses hyphens
        // because Windows file names cannot hold a colon, and the padding makes names sort by
        // time.
        return juce::String (t.getYear()) + "-" + two (t.getMonth() + 1) + "-" + two (t.getDayOfMonth()) + " "
               + two (t.getHours()) + "-" + two (t.getMinutes()) + "-" + two (t.getSeconds());
    }

    std::optional<juce::Time> StyleHistoryMgr::parseEntryTime (const juce::String& name)
    {
        // "YYYY-MM-DD HH-MM-SS", perhaps followed by a suffix.
        if (name.length() < 19)
            return std::nullopt;

        const auto text = name.substring (0, 19);

        for (int i = 0; i < 19; ++i)
        {
            const auto c = text[i];
            // Hyphens belong at 4, 7, 13 and 16 and the space at 10; the other fourteen places
            // must be digits, so getIntValue below never meets stray text.
            const bool separator = i == 4 || i == 7 || i == 13 || i == 16;

            if (i == 10 ? c != ' ' : separator ? c != '-' : ! juce::CharacterFunctions::isDigit (c))
                return std::nullopt;
        }

        auto field = [&] (int start, int length) { return text.substring (start, start + length).getIntValue(); };
        const int month = field (5, 2), day = field (8, 2), hours = field (11, 2), minutes = field (14, 2), seconds = field (17, 2);

        // The day is tested against 31 whatever the month.
        if (month < 1 || month > 12 || day < 1 || day > 31 || hours > 23 || minutes > 59 || seconds > 59)
            return std::nullopt;

        // The inverse of makeEntryName, with the month back to counting from 0. The suffix is
        // ignored, so "... (2)" yields the same time as the entry it collided with.
        return juce::Time (field (0, 4), month - 1, day, hours, minutes, seconds);
    }

    void StyleHistoryMgr::loadHistory()
    {
        juce::ReferenceCountedArray<StyleInHistory> found;

        for (auto& file : juce::File (getHistoryFolder()).findChildFiles (juce::File::findFiles, false, "*.style"))
        {
            // Each entry gets a fresh identifier here, so the ids of history entries do not carry
            // over from one run to the next.
            StyleInHistory::Ptr entry (new StyleInHistory (file.getFileNameWithoutExtension(), file.getFileName(), juce::Uuid()));
            // A file whose name is not in the entry format is dated by its creation time instead.
            entry->setTime (parseEntryTime (file.getFileNameWithoutExtension()).value_or (file.getCreationTime()));
            found.add (entry);
        }

        if (found.size() > maxEntries)
        {
            // Sorting newest first puts the surplus at the end: two files over the limit means the
            // last two go, from the disk as well.
            std::stable_sort (found.begin(), found.end(),
                              [] (StyleInHistory* a, StyleInHistory* b) { return a->getTime() > b->getTime(); });

            while (found.size() > maxEntries)
            {
                // Keeps the entry alive past removeLast, since its file name is needed for the
                // deletion.
                StyleInHistory::Ptr old (found.getLast());
                found.removeLast();
                juce::File (getHistoryFolder()).getChildFile (old->getFileName()).deleteFile();
            }
        }

        entries.addArray (found);
    }

    void StyleHistoryMgr::installHistoryFolder (StyleDB& db)
    {
        auto* user = db.findCategoryByPath ("User");

        if (user == nullptr)
            return;

        // A repeated call replaces the folder node, so the old one must leave the tree first or
        // the history would show twice.
        if (historyNode != nullptr && historyNode->getParent() != nullptr)
            historyNode->getParent()->removeChild (historyNode.get());

        historyNode = new StyleHistoryFolder();

        for (auto* entry : entries)
            db.addItem (entry, false);

        for (auto* entry : entries)
            historyNode->addChild (new CategoryTreeItem (entry));

        // Attached last, when the folder already has all its children.
        user->addChild (historyNode.get());
    }

    StyleInHistory* StyleHistoryMgr::addToHistory (GraphManager* graph, const juce::XmlElement* graphElement, const XImage* image, bool show)
    {
        if (image == nullptr)
            return nullptr;

        // Owns the exported graph until the method returns; graphElement only points into it, and
        // the record below takes a copy.
        std::unique_ptr<juce::XmlElement> exported;

        if (graphElement == nullptr)
        {
            FilterInfo info;

            if (graph == nullptr || createComplexFilterXml (*graph, exported, false, &info, nullptr) != 0 || exported == nullptr)
                return nullptr;

            graphElement = exported.get();
        }

        auto thumbnail = scaleImageToFit (image, 200, 200);
        const auto now = juce::Time::getCurrentTime();
        const juce::File folder (getHistoryFolder());
        auto name = makeEntryName (now);

        // Two entries made within one second would share a file; the second gets a suffix.
        for (int n = 2; folder.getChildFile (name + ".style").exists(); ++n)
            name = makeEntryName (now) + " (" + juce::String (n) + ")";

        // The number is added to the plain name each time, so a third entry in the same second
        // ends in "(3)", not "(2) (3)".
        StyleInHistory::Ptr entry (new StyleInHistory (name, name + ".style", juce::Uuid()));
        entry->setTime (now);

        const auto size = getCurrentCanvasSize();
        GraphicsStyle::Ptr record (new GraphicsStyle (name, {}, XImage::copy (thumbnail.get(), nullptr),
                                                      std::make_unique<juce::XmlElement> (*graphElement),
                                                      entry->getUuid(), size.x, size.y, false));
        entry->setDescription ({});
        entry->setGraphicsStyle (record.get());
        entry->setSystem (false);
        entry->setThumbnail (thumbnail.get(), true);

        StyleDBLoader loader;

        // The file is written before the entry joins the list, the database or the tree, so a
        // failed write leaves none of them changed.
        if (const int code = loader.saveGraphicsStyle2File (*entry, folder.getChildFile (name + ".style").getFullPathName(), {}, false))
        {
            DBG ("saveGraphicsStyle2File failed with error code [" << code << "]");
            return nullptr;
        }

        auto* db = StyleDB::getInstance();
        entries.add (entry);
        db->addItem (entry.get(), false);

        // Without show the entry is listed and stored but gets no node until the folder is
        // installed again.
        if (show && historyNode != nullptr)
        {
            historyNode->addChild (new CategoryTreeItem (entry.get()));

            if (styleBrowser != nullptr && styleBrowser->findColumnShowing (historyNode.get()) != nullptr)
                styleBrowser->showNode (historyNode.get());
        }

        // One entry was added, so removing one restores the limit. The list is searched because
        // loaded entries need not be in time order; among equal times the earliest in the list
        // goes.
        if (entries.size() > maxEntries)
        {
            StyleInHistory* oldest = entries.getFirst();

            for (auto* e : entries)
                if (e->getTime() < oldest->getTime())
                    oldest = e;

            removeEntry (oldest, show);
        }

        return entry.get();
    }

    void StyleHistoryMgr::removeEntry (StyleInHistory* entry, bool show)
    {
        if (entry == nullptr)
            return;

        // The list, the item map and the node may hold the last references, and all of them let go
        // below while the entry is still in use.
        const StyleInHistory::Ptr keep (entry);
        CategoryTreeItem::Ptr node (historyNode != nullptr ? historyNode->findChildOfItem (entry) : nullptr);
        bool deleteItsFile = true;   // an entry without a node still leaves the disk

        if (node != nullptr && show)
        {
            deleteItsFile = false;

            // The browser gets the first try. If there is none, or it declines, the node is taken
            // out here and the file deletion is switched back on.
            if (styleBrowser != nullptr && styleBrowser->deleteNode (node.get(), true))
            {
                // the browser's delete command took the node and the file
            }
            else
            {
                historyNode->removeChild (node.get());
                deleteItsFile = true;
            }

            node->setActive (false);
        }
        else if (node != nullptr)
        {
            historyNode->removeChild (node.get());
        }

        StyleDB::getInstance()->eraseItemEntry (entry->getUuid());

        if (deleteItsFile)
            juce::File (getHistoryFolder()).getChildFile (entry->getFileName()).deleteFile();

        // Does nothing if the browser's command has already taken the entry out through
        // deleteEntryFile.
        entries.removeObject (entry);
    }

    bool StyleHistoryMgr::deleteEntryFile (StyleInHistory* entry)
    {
        if (entry == nullptr)
            return false;

        const auto file = StyleDBLoader::resolveFileInFolder (juce::File (getHistoryFolder()), entry->getFileName());

        // An empty file, a missing one or a failed deletion all give false, and the entry then
        // stays in the list.
        if (file == juce::File() || ! file.existsAsFile() || ! file.deleteFile())
            return false;

        // This may drop the last reference, so the entry must not be used afterwards unless the
        // caller holds one.
        entries.removeObject (entry);
        return true;
    }

    void StyleHistoryMgr::takeOutOfDatabase (StyleDB& db)
    {
        // The list and the folder node with its children are kept, which is what lets
        // putBackIntoDatabase restore the history without reading files.
        for (auto* entry : entries)
            db.eraseItemEntry (entry->getUuid());

        if (historyNode != nullptr)
            if (auto* parent = historyNode->getParent())
                parent->removeChild (historyNode.get());
    }

    void StyleHistoryMgr::putBackIntoDatabase (StyleDB& db)
    {
        if (historyNode == nullptr)
            return;

        auto* user = db.findCategoryByPath ("User");

        if (user == nullptr)
            return;

        // Expects the node to be without a parent, as takeOutOfDatabase leaves it. Without a
        // "User" category the history stays out of the database.
        user->addChild (historyNode.get());

        for (auto* entry : entries)
            db.addItem (entry, false);
    }

    void StyleHistoryMgr::releaseContent()
    {
        // Drops only the manager's own references: files, map entries and a node still in the tree
        // are left alone.
        entries.clear();
        historyNode = nullptr;
    }
}
