// The database file of the style database: loading, first-run creation and saving.
#include "styledb/StyleDBLoader.h"
#include "styledb/IStyleBrowser.h"
#include "graph/catalogue/FilterTypeCatalogue.h"
#include "styledb/StyleDBPreset.h"
#include "styledb/StyleDBVisitors.h"
#include "styledb/StyleFactories.h"
#include "foundation/FileFinder.h"
#include "foundation/InformationFile.h"
#include "foundation/MessageBoxes.h"
#include "io/SafeFileWriter.h"
#include "core/AppFlags.h"
#include "core/Log.h"

namespace quill
{
    namespace
    {
        // The embedded database that merges read. First-run creation and reset instead look the
        // resource up under the file name they are given.
        constexpr const char* shippedDatabaseName = "StyleDatabase.xml";

        // Appends a result code to a log text: withCode ("loadDBFromXml failed", 2) gives
        // "loadDBFromXml failed [xr=2]".
        juce::String withCode (const char* text, int code)
        {
            return juce::String (text) + " [xr=" + juce::String (code) + "]";
        }
    }

    // Works in stages: parse the envelope, read the tree into this loader's content, refresh the
    // backup, then transfer. The singleton's items and categories stay untouched until
    // transferToDatabase, so both early error returns leave the current database in place.
    int StyleDBLoader::load (const juce::File& file)
    {
        const auto path = file.getFullPathName();
        std::unique_ptr<juce::XmlDocument> document;

        if (const int r = readInformationFile (path, document, true); r != 0)
        {
            writeToLog (withCode ("FileOperations::load failed", r));
            return r;
        }

        // Registered before the items are read and left registered even when a later stage fails.
        FileFinder::getInstance()->addSearchFolder (getStylesFolder().getFullPathName(), false);

        if (document == nullptr)
        {
            writeToLog ("FileOperations::load did not allocated the xml document");
            return 0;
        }

        if (const int r = loadDBFromXml (document->getDocumentElement()); r != 0)
        {
            writeToLog (withCode ("loadDBFromXml failed", r));
            return r;
        }

        // Only a file that parsed becomes the backup.
        const juce::File backup (path + ".bak");

        // Must stay after loadDBFromXml, since copying earlier would let a damaged file overwrite
        // the last good copy. A failed copy is only logged, because the database itself has been
        // read and can still be used.
        if (juce::String error; ! SafeFileWriter::copyFile (file, backup, &error))
            writeToLog ("StyleDBLoader: could not refresh " + backup.getFullPathName() + ": " + error);

        transferToDatabase (*StyleDB::getInstance());

        // The database saves where it was read from: by name in the database folder, else by path.
        const juce::File folder (getStyleDBFolder());
        // saveDatabase resolves this name with getChildFile, which appends a plain name to the
        // database folder but returns an absolute path unchanged. Both forms therefore lead back
        // to the file that was read. The name is set before fireLoaded so that listeners already
        // see it.
        StyleDB::getInstance()->setFileName (file.getParentDirectory() == folder ? file.getFileName() : path);
        StyleDB::getInstance()->fireLoaded();
        return 0;
    }

    // Reads the items in two passes and the category tree last. Only the loader's own content is
    // filled, and callers transfer it only on 0, so a root that fails halfway leaves the databases
    // alone. The content is emptied first, so nothing from an earlier read survives, even on
    // failure.
    int StyleDBLoader::loadDBFromXml (std::unique_ptr<juce::XmlElement> root)
    {
        content->roots.clear();
        content->items.clear();

        if (root == nullptr)
            return ResultCode::nullArgument;

        // A root without the attribute counts as version 1, the same default
        // isResourceDatabaseNewer documents for the shipped file.
        content->version = root->getIntAttribute ("dbversion", 1);

        auto* items = root->getChildByName ("items");

        if (items == nullptr)
            return ResultCode::nullArgument;

        CheckStyleExistanceVisitor existence (getStylesFolder().getFullPathName());
        const auto& factories = getStyleDBItemFactories();

        // First pass: creates an empty object of the right class for each item and files it under
        // its identifier. No attributes beyond class and identifier are read yet, so the whole map
        // is in place before the first item is filled.
        for (auto* e : items->getChildWithTagNameIterator ("item"))
        {
            const auto found = factories.find (e->getStringAttribute ("class"));

            if (found == factories.end())
            {
                // An unknown class costs only that one item. It gets no map entry, so the second
                // pass finds nothing under its identifier and passes over it too.
                showMessageBox (juce::MessageBoxIconType::InfoIcon, TRANS ("Style Database"), TRANS ("Invalid item class"));
                continue;
            }

            StyleDBItem::Ptr item (found->second->create());
            const auto uuid = StyleDBItem::parseUuid (e->getStringAttribute ("uuid"));
            item->setUuid (uuid);
            // A repeated identifier replaces the earlier object. With two elements under one
            // identifier, a single object remains, of the second element's class, and the second
            // pass loads both elements into it in file order.
            content->items[uuid] = item;
        }

        // Second pass: fills each object from its element and drops those the existence check
        // turns down. The loop walks the XML and not the map, so erasing from the map here does
        // not disturb the iteration.
        for (auto* e : items->getChildWithTagNameIterator ("item"))
        {
            const auto uuid = StyleDBItem::parseUuid (e->getStringAttribute ("uuid"));
            auto* item = findLoadedItem (uuid);

            if (item == nullptr)
                continue;

            item->loadFromXml (*e);
            // The visitor is shared by all items, so its flag has to be raised again before each
            // one. Otherwise one missing style would also remove the items after it.
            existence.exists = true;
            item->accept (existence);

            // The map may hold the last reference, so the item pointer must not be used after
            // this.
            if (! existence.exists)
                content->items.erase (uuid);
        }

        // Read after the items because nodes are given this loader while loading, and by now its
        // map holds just the items that passed the check.
        auto* tree = root->getChildByName ("categorytree");

        if (tree == nullptr)
            return ResultCode::nullArgument;

        for (auto* e : tree->getChildWithTagNameIterator ("node"))
        {
            CategoryTreeItem::Ptr node (new CategoryTreeItem());
            node->loadFromXml (*e, *this);
            content->roots.add (node.get());
            readChildNodes (*node, *e);
        }

        return 0;
    }

    // Descends depth first, attaching each node to its parent before reading the node's own
    // children. saveNode writes the same nesting of "node" elements.
    void StyleDBLoader::readChildNodes (CategoryTreeItem& parent, const juce::XmlElement& element)
    {
        for (auto* e : element.getChildWithTagNameIterator ("node"))
        {
            CategoryTreeItem::Ptr node (new CategoryTreeItem());

            // The node has to load first, since getItem is only meaningful afterwards. The second
            // test keeps an item from appearing twice under one parent: of two sibling nodes for
            // the same item the first stays, while a node for it under another parent is
            // unaffected.
            if (node->loadFromXml (*e, *this) != 0 || parent.hasChildForItem (node->getItem()))
                continue;   // dropped with its whole subtree

            parent.addChild (node.get());
            readChildNodes (*node, *e);
        }
    }

    // The order matters: items go in before the categories that refer to them, and the tree must
    // be complete before the two traversals walk it.
    void StyleDBLoader::transferToDatabase (StyleDB& db)
    {
        db.clear();
        db.setVersion (content->version);

        for (auto& [uuid, item] : content->items)
            db.addItem (item.get(), false);

        for (auto* root : content->roots)
            db.addRootCategory (root);

        // Binding has to run before cleaning, because the cleaner looks for presets without a
        // style and before this pass the presets are not yet bound.
        PresetStyleSetTraverser binder;
        db.visitCategoryTree (binder);

        // The visit only collects. Removal waits until the traversal is over, so the tree does not
        // change while it is being walked.
        PresetCleanerTraverser cleaner;
        db.visitCategoryTree (cleaner);
        cleaner.removeCollected();
    }

    //==============================================================================
    int StyleDBLoader::loadOrCreateDatabase (const juce::String& fileName)
    {
        const juce::File folder (getStyleDBFolder());
        // Three sources are tried in order: this file, the same path under the older folder name,
        // then the shipped database. If the path does not contain "Quillmont", the replacement
        // changes nothing, the older path equals this one, and that case falls through. An
        // existing file that fails to load answers its code, without trying the other sources.
        const auto file = folder.getChildFile (fileName);
        int result = 0;

        if (file.existsAsFile())
        {
            result = load (file);
        }
        else if (const juce::File older (file.getFullPathName().replace ("Quillmont", "Penmont")); older.existsAsFile())
        {
            writeToLog ("preQuillmontDBFile exists");
            // The style files must arrive before the load, because loadDBFromXml checks items
            // against the current styles folder and drops those it reports as missing.
            copyStyleFiles (juce::File (getStylesFolder().getFullPathName().replace ("Quillmont", "Penmont")), getStylesFolder());
            result = load (older);

            if (result == 0)
            {
                // load has just set the older file's full path as the save target. Without this
                // line saveDatabase would write into the older installation instead of creating
                // the new file.
                StyleDB::getInstance()->setFileName (fileName);
                saveDatabase();
            }
        }
        else if (makeDatabaseFromResource (fileName))
        {
            result = load (file);
        }
        else
        {
            writeToLog ("makeDatabaseFromResource failed");
        }

        // Set on every path, failures included, so that a later saveDatabase has a name and does
        // not answer emptyPath.
        StyleDB::getInstance()->setFileName (fileName);
        return result;
    }

    // The resource is looked up under the same name it is written to, so fileName must be that of
    // an embedded file. A missing resource is shown to the user, while a failed write is only
    // logged.
    bool StyleDBLoader::makeDatabaseFromResource (const juce::String& fileName)
    {
        FoundFile found (fileName);
        FileFinder::getInstance()->findEmbedded (fileName, found);
        juce::String text;

        if (found.isMissing() || ! found.readAsString (text))
        {
            showMessageBox (juce::MessageBoxIconType::InfoIcon, TRANS ("Style Database"), fileName + TRANS (" - Resource not found"));
            return false;
        }

        // The shipped envelope followed by one zero byte, as the text writer of streams leaves it.
        juce::MemoryBlock bytes (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);
        juce::String error;

        if (! SafeFileWriter::writeFile (juce::File (getStyleDBFolder()).getChildFile (fileName), bytes, &error))
        {
            writeToLog ("StyleDBLoader: " + error);
            return false;
        }

        return true;
    }

    // Takes the name from the singleton, so a database must have been named before. Since this
    // goes through load, the ".bak" copy is replaced by the shipped content as well.
    int StyleDBLoader::resetDatabaseFromResource()
    {
        const auto fileName = StyleDB::getInstance()->getFileName();

        if (! makeDatabaseFromResource (fileName))
            return ResultCode::doesNotExist;

        return load (juce::File (getStyleDBFolder()).getChildFile (fileName));
    }

    int StyleDBLoader::copyStyleFiles (const juce::File& fromFolder, const juce::File& toFolder)
    {
        int count = 0;

        // Looks at the folder itself, not at its subfolders. A file that cannot be copied is
        // logged and left out of the count, and the rest still go on: five files with one failure
        // answer 4.
        for (auto* pattern : { "*.style", "*.preset" })
            for (auto& file : fromFolder.findChildFiles (juce::File::findFiles, false, pattern))
            {
                juce::String error;

                if (SafeFileWriter::copyFile (file, toFolder.getChildFile (file.getFileName()), &error))
                    ++count;
                else
                    writeToLog ("StyleDBLoader: " + error);
            }

        return count;
    }

    //==============================================================================
    void StyleDBLoader::saveNode (CategoryTreeItem* node, juce::XmlElement& parentElement)
    {
        if (node == nullptr)
            return;

        // Each level of the recursion catches its own exceptions, so a node that throws is
        // reported to the application and its siblings are still written.
        try
        {
            auto* element = parentElement.createNewChildElement ("node");
            node->saveToXml (*element);

            for (int i = 0; i < node->getNumChildren(); ++i)
                saveNode (node->getChild (i), *element);
        }
        catch (const std::exception& e)
        {
            juce::JUCEApplicationBase::sendUnhandledException (&e, "StyleDBLoader", 328);
        }
        catch (...)
        {
            juce::JUCEApplicationBase::sendUnhandledException (nullptr, "StyleDBLoader", 328);
        }
    }

    int StyleDBLoader::saveToFile (const juce::File& file)
    {
        writeToLog ("StyleDBLoader::saveToFile 1");
        auto* db = StyleDB::getInstance();
        writeToLog ("StyleDBLoader::saveToFile 2");
        // Sent before the lock is taken and before any item is gathered, so changes listeners make
        // in response still reach the file.
        db->fireAboutToSave();
        writeToLog ("StyleDBLoader::saveToFile 3");

        juce::XmlElement root ("styledb");

        {
            // Held while items and categories are turned into XML, since both arrays hold bare
            // pointers into the database. The finished tree needs no lock, so the file is written
            // after this block, without making other threads wait for the disk.
            const juce::ScopedLock sl (StyleDB::getLock());
            juce::Array<StyleDBItem*> items;
            db->getAllItems (items, false, true);
            writeToLog ("StyleDBLoader::saveToFile 4");

            root.setAttribute ("dbversion", db->getVersion());
            auto* itemsElement = root.createNewChildElement ("items");

            for (auto* item : items)
                item->saveToXml (*itemsElement->createNewChildElement ("item"));

            auto* tree = root.createNewChildElement ("categorytree");
            juce::Array<CategoryTreeItem*> roots;
            db->getRootCategories (roots);

            for (auto* node : roots)
                saveNode (node, *tree);
        }

        writeToLog ("StyleDBLoader::saveToFile 4.5");
        const int result = writeInformationFile (file.getFullPathName(), &root, InformationFileKind::database);

        if (result != 0)
            writeToLog (withCode ("StyleDBLoader::saveToFile failed", result));

        // Listeners are no longer notified once the application is shutting down.
        if (! isShuttingDown())
        {
            writeToLog ("StyleDBLoader::saveToFile 5");
            db->fireSaved();
            writeToLog ("StyleDBLoader::saveToFile 6");
        }

        return result;
    }

    int StyleDBLoader::saveDatabase()
    {
        writeToLog ("StyleDBLoader::saveDatabase 1");

        if (StyleDB::getInstance()->getFileName().isEmpty())
            return ResultCode::emptyPath;

        // An absolute path stored by load passes through getChildFile unchanged, so a database
        // opened from elsewhere is saved there and not in the database folder.
        const auto file = juce::File (getStyleDBFolder()).getChildFile (StyleDB::getInstance()->getFileName());
        writeToLog ("StyleDBLoader::saveDatabase 2");
        const int result = saveToFile (file);
        writeToLog ("StyleDBLoader::saveDatabase 3");
        return result;
    }

    //==============================================================================
    int StyleDBLoader::mergeWithDBInResource (IMergeProgress* progress, bool showLog, bool keepRemovedItems, bool force)
    {
        writeToLogIfTracing ("mergeWithDBInResource is starting");
        writeToLogIfTracing ("searching style database");

        FoundFile found (shippedDatabaseName);
        FileFinder::getInstance()->findEmbedded (shippedDatabaseName, found);
        juce::String text;

        if (found.isMissing() || ! found.readAsString (text))
        {
            writeToLogIfTracing ("Style database is not found");
            return ResultCode::doesNotExist;
        }

        std::unique_ptr<juce::XmlDocument> document;

        if (const int r = readInformationText (text, document); r != 0)
        {
            writeToLogIfTracing ("Style database can not be loaded");
            return r;
        }

        if (document == nullptr)
        {
            writeToLogIfTracing ("Style database has an illegal format");
            return ResultCode::nullArgument;
        }

        if (const int r = loadDBFromXml (document->getDocumentElement()); r != 0)
        {
            writeToLogIfTracing ("loadDBFromXml failed [result=" + juce::String (r) + "]");
            return r;
        }

        // The shipped content goes into a temporary database first, leaving the user's untouched
        // unless the version test below calls for a merge. It stays alive until the function
        // returns, so it outlasts the merge.
        auto shipped = std::make_unique<StyleDB>();
        transferToDatabase (*shipped);

        auto* user = StyleDB::getInstance();
        // Both versions are taken before merging because the summary names the user's old version,
        // which setVersion replaces afterwards.
        const int userVersion = user->getVersion(), shippedVersion = shipped->getVersion();
        int result = 0;

        if (force || userVersion < shippedVersion)
        {
            result = user->merge (*shipped, keepRemovedItems, progress, false);

            if (result == 0)
            {
                user->getMergeLog().setSummary (juce::String::formatted (TRANS ("Style database version %d has just been merged with version %d."),
                                                                         shippedVersion, userVersion));
                // Raised before saving so the new number reaches the file. A user at 3 with a
                // shipped 5 merges once and is stored as 5; next time 5 < 5 is false and the merge
                // is skipped unless forced.
                user->setVersion (shippedVersion);
                saveDatabase();
            }
        }

        if (showLog && user->hasMergeLog())
            if (auto* display = MergeLogDisplay::get())
                (*display) (user->getMergeLog(), user->getVersion());

        writeToLogIfTracing ("mergeWithDBInResource has ended");
        return result;
    }

    int StyleDBLoader::mergeWithDBFile (IMergeProgress* progress, const juce::File& file, bool showLog,
                                        bool keepRemovedItems, bool userItemsOnly)
    {
        std::unique_ptr<juce::XmlDocument> document;

        if (const int r = readInformationFile (file.getFullPathName(), document, true); r != 0)
            return r;

        // An incomplete file is not merged: its removal pass would take away every system item
        // the fragment lacks.
        if (const int r = loadDBFromXml (document != nullptr ? document->getDocumentElement() : nullptr); r != 0)
            return r;

        // As in the resource merge, the file is read into a temporary database, so the user's
        // changes only through merge. The versions are not compared here, and the user's version
        // number is not set by this method.
        auto other = std::make_unique<StyleDB>();
        transferToDatabase (*other);
        auto* user = StyleDB::getInstance();
        const int result = user->merge (*other, keepRemovedItems, progress, userItemsOnly);

        if (result == 0 && showLog && user->hasMergeLog())
            if (auto* display = MergeLogDisplay::get())
                (*display) (user->getMergeLog(), user->getVersion());

        return result;
    }

    //==============================================================================
    void StyleDBLoader::addAllBuiltInFilters (CategoryTreeItem* category, IStyleBrowser* browser)
    {
        // The three lists are gathered into one array, so filters are added in the order sources,
        // transformation filters, generators.
        juce::Array<const FilterTypeDescriptor*> entries;
        listSourceFilterTypes (&entries);
        listTransformationFilterTypes (&entries);
        listGeneratorFilterTypes (&entries);
        auto* db = StyleDB::getInstance();

        for (auto* entry : entries)
            db->addBuiltInFilter (entry->name, entry->description, entry->typeId, entry->icon.get(), category, entry->guid);

        // Refreshed once after all additions rather than for each filter. Without a browser the
        // filters are still added.
        if (browser != nullptr && category != nullptr)
            browser->refreshNodeCells (category, false);
    }
}
