/*
 * Builds the brush catalogue and answers queries on it. Two strategies list brush files, read an
 * optional XML description for each brush and file entries into two maps: categories, which
 * brushes and families of different types share, and families. A scanned tip is one counted entry
 * held by both its category and its family. Queries walk the category lists with visitors that
 * filter by type, so they return nothing useful until load has run. While loading, description
 * lookups share one listing of the Brushes folder. The service at the end passes the entries on to
 * the graphic selector.
 */
#include "brushes/library/BrushCatalog.h"
#include "foundation/FileFinder.h"
#include "foundation/FolderHelpers.h"
#include "io/XmlReader.h"
#include "core/Log.h"
#include "ui/graphicselector/GraphicSelectorLoaders.h"

namespace quill
{
    namespace
    {
        // Keys for brushes without a usable category. They differ by kind because the category map
        // is shared: all three are shown as "Uncategorized", yet tips, families and MyPaint
        // brushes stay in separate lists.
        const juce::String uncategorizedAlgorithm ("Uncategorized_algorithm");
        const juce::String uncategorizedFamily ("Uncategorized_family");
        const juce::String uncategorizedScanned ("Uncategorized_scanned");

        // Gives null both when the text can't be read and when the parser returns nothing. The
        // error text is dropped, so callers can't tell the two cases apart.
        std::unique_ptr<juce::XmlElement> parseFound (const FoundFile& found)
        {
            juce::String text;
            if (! found.readAsString (text))
                return nullptr;
            juce::String error;
            return parseXmlChecked (text, error);
        }

        // Looks at direct children only and takes the first whose tag matches, ignoring case. A
        // missing tag and a blank one both give an empty string, which readBrushInfo treats as
        // "keep the default".
        juce::String childText (const juce::XmlElement& xml, const char* tag)
        {
            for (auto* child : xml.getChildIterator())
                if (child->getTagName().equalsIgnoreCase (tag))
                    return child->getAllSubText().trim();
            return {};
        }

        /** The names of the folder's files with that extension, in name order (sub-folders not read). */
        juce::StringArray filesIn (const juce::File& folder, const juce::String& wildcard)
        {
            juce::StringArray names;
            if (folder.isDirectory())
                for (const auto& entry : juce::RangedDirectoryIterator (folder, false, wildcard, juce::File::findFiles))
                    names.add (entry.getFile().getFileName());
            // Directory iteration has no dependable order, so the names are sorted here. Natural
            // order puts "ink2.myb" before "ink10.myb".
            names.sortNatural();
            return names;
        }
    }

    //==============================================================================
    void BrushCatalogEntry::accept (BrushCatalogVisitor& visitor)   { visitor.visitEntry (*this); }
    bool BrushCatalogEntry::containsBrushType (int) const          { return false; }

    // Asks the items through a visitor, so the answer depends on what each item is, not on what it
    // contains. A family counts as type 4 and isn't opened: a category holding nothing but
    // families gives false for type 2.
    bool CategoryOrFamilyEntry::containsBrushType (int type) const
    {
        if (items.isEmpty())
            return false;
        bool found = false;
        // The visitor keeps a reference to this flag, so the loop can read it after each accept
        // and stop at the first match.
        CheckBrushTypeVisitor check (type, found);
        for (auto* item : items)
        {
            item->accept (check);
            if (found)
                return true;
        }
        return false;
    }

    // The first match in filing order wins. Item names ignore case here, while the family and
    // category maps compare their keys with case.
    BrushCatalogEntry* CategoryOrFamilyEntry::findItem (const juce::String& itemName) const
    {
        for (auto* item : items)
            if (item->name.equalsIgnoreCase (itemName))
                return item;
        return nullptr;
    }

    //==============================================================================
    BrushCatalog::BrushCatalog()
        : brushesFolder (quill::getBrushesFolder()), myPaintSetFolder (getDefaultMyPaintBrushSetFolder())
    {
        // The order of this list is the order load runs in, and the number is what reloadType
        // matches. Scanned tips have no row of their own: they are found by the family strategy,
        // so refreshing them takes type 4, and type 2 runs nothing.
        strategies.emplace_back (BrushCatalogEntry::algorithmic, std::make_unique<AlgorithmicBrushCategoryFindingStrategy>());
        strategies.emplace_back (BrushCatalogEntry::family, std::make_unique<BrushFamilyCategoryFindingStrategy>());
    }

    BrushCatalog::~BrushCatalog()
    {
        clear();
        strategies.clear();
    }

    juce::File BrushCatalog::getDefaultMyPaintBrushSetFolder()
    {
        // Debian's mypaint-brushes, read where the package puts it.
        return juce::File ("/usr/share/mypaint-data/1.0/brushes");
    }

    // Drops the catalogue's own references. An entry lives on if someone else still counts it, but
    // raw pointers from findFamily or findCategory, and lists from getOrCreateCategory, must not
    // be used afterwards. The strategies stay, so load can fill the maps again.
    void BrushCatalog::clear()
    {
        categories.clear();
        families.clear();
    }

    void BrushCatalog::load()
    {
        // A listing left by an earlier lookup may be out of date or belong to another Brushes
        // folder, so it is dropped before the strategies run. The first lookup builds a new one,
        // which both strategies then share. The maps are not emptied here, so a second load adds
        // to what is filed.
        folderIndex.reset();
        for (auto& s : strategies)
            s.second->findBrushes (*this);
        folderIndex.reset();
    }

    void BrushCatalog::reloadType (int type)
    {
        // As in load, the listing is renewed so that descriptions added since are seen, and
        // released afterwards. Existing entries aren't updated: a brush already in its category
        // keeps the values it was filed with.
        folderIndex.reset();
        for (auto& s : strategies)
            if (s.first == type)
                s.second->findBrushes (*this);
        folderIndex.reset();
    }

    // The disk is tried before the embedded resources, so a description in the folder takes the
    // place of an embedded one of the same name. The result can still be missing, and callers must
    // test for that.
    FoundFile BrushCatalog::findDescription (const juce::String& folder, const juce::String& fileName)
    {
        // Every brush asks for up to three descriptions: the Brushes folder is listed once a load
        // (its sub-folders too) instead of being searched on disk for each.
        FoundFile found (fileName);
        if (folder == brushesFolder.getFullPathName())
        {
            if (folderIndex == nullptr)
            {
                // Made even when the folder doesn't exist. The empty map then stands for "nothing
                // on disk" and keeps later lookups from trying the folder again.
                folderIndex = std::make_unique<std::map<juce::String, juce::File>>();
                if (brushesFolder.isDirectory())
                    for (const auto& entry : juce::RangedDirectoryIterator (brushesFolder, true, "*.xml", juce::File::findFiles,
                                                                            juce::File::FollowSymlinks::noCycles))
                    {
                        const auto f = entry.getFile();
                        auto& slot = (*folderIndex)[f.getFileName().toLowerCase()];
                        // The exact name wins over one that differs in case; the folder itself over its sub-folders.
                        if (slot == juce::File() || (f.getFileName() == fileName && slot.getFileName() != fileName))
                            slot = f;
                    }
            }
            // The index keys are lower-case, so the wanted name is lowered too:
            // "brushfamily_Oak.xml" finds a file called "BrushFamily_oak.xml".
            if (auto it = folderIndex->find (getSafeFileName (fileName).toLowerCase()); it != folderIndex->end())
                found.setFileOnDisk (it->second);
        }
        else if (auto f = FileFinder::searchFolder (fileName, folder, true); f != juce::File())
        {
            found.setFileOnDisk (f);
        }

        if (found.isMissing())
            if (auto* finder = FileFinder::getInstance())
                finder->findEmbedded (fileName, found);
        return found;
    }

    void BrushCatalog::getCategoriesContaining (int type, juce::ReferenceCountedArray<Category>& out) const
    {
        for (auto& [id, category] : categories)
            if (category->containsBrushType (type))
                out.add (category.get());
    }

    void BrushCatalog::collectBrushes (int type, const juce::String& categoryId, juce::ReferenceCountedArray<BrushCatalogEntry>& out) const
    {
        auto* category = findCategory (categoryId);
        if (category == nullptr)
            return;
        // The visitor appends straight into the caller's list. Filtering is needed because one
        // category can hold MyPaint brushes, tips and families together. For type 4 the family
        // itself is added, not its tips.
        CollectBrushesVisitor collect (type, out);
        for (auto* item : category->items)
            item->accept (collect);
    }

    BrushCatalog::Family* BrushCatalog::findFamily (const juce::String& familyId) const
    {
        auto it = families.find (familyId);
        return it != families.end() ? it->second.get() : nullptr;
    }

    BrushCatalog::Category* BrushCatalog::findCategory (const juce::String& categoryId) const
    {
        auto it = categories.find (categoryId);
        return it != categories.end() ? it->second.get() : nullptr;
    }

    // Null for an unknown family and for one without items. "First" means first filed, and the
    // pointer stays owned by the family.
    BrushCatalogEntry* BrushCatalog::getFirstBrushOfFamily (const juce::String& familyId) const
    {
        auto* f = findFamily (familyId);
        return f != nullptr ? f->items.getFirst().get() : nullptr;
    }

    // The result speaks for the family's brush alone. When no category holds that name, categoryId
    // keeps the caller's value and the result is still true.
    bool BrushCatalog::getFamilyFirstBrushAndCategory (const juce::String& familyId, juce::String& brushName, juce::String& categoryId) const
    {
        auto* f = findFamily (familyId);
        if (f == nullptr)
            return false;
        auto* first = f->items.getFirst().get();
        if (first == nullptr)
            return false;
        brushName = first->name;
        for (auto& [id, category] : categories)
            if (category->findItem (first->name) != nullptr)
            {
                categoryId = id;
                break;
            }
        return true;
    }

    bool BrushCatalog::findFamilyAndCategoryOfBrush (const juce::String& brushName, juce::String& familyId, juce::String& categoryId) const
    {
        // Nothing is written to the outputs until both a family and a category are known, so on
        // false they are unchanged.
        const Family* holder = nullptr;
        for (auto& [id, f] : families)
            if (f->findItem (brushName) != nullptr)
            {
                holder = f.get();
                break;
            }
        if (holder == nullptr)
            return false;
        for (auto& [id, category] : categories)
            if (category->findItem (brushName) != nullptr)
            {
                familyId = holder->name;
                categoryId = id;
                return true;
            }
        return false;
    }

    // The display name counts only for the call that creates the category; later callers with
    // another name get the existing list unchanged. The returned reference survives further
    // insertions, since map nodes don't move and the category is held by count, but it ends with
    // clear.
    juce::ReferenceCountedArray<BrushCatalogEntry>& BrushCatalog::getOrCreateCategory (const juce::String& categoryId, const juce::String& displayName)
    {
        auto& slot = categories[categoryId];
        if (slot == nullptr)
        {
            slot = new Category();
            slot->name = categoryId;
            slot->displayName = displayName;
        }
        return slot->items;
    }

    // False does not mean that nothing was written. A description whose category file is missing
    // has already set fromFile, perhaps displayName, and categoryId to the raw key. Callers that
    // ignore the result therefore file under that key, and those that want a known category must
    // replace it.
    bool BrushCatalog::readBrushInfo (const juce::String& folder, const juce::String& name, const juce::String& prefix,
                                      juce::String& displayName, juce::String& categoryId, juce::String& categoryDisplayName,
                                      bool& fromFile)
    {
        const auto found = findDescription (folder, prefix + name + ".xml");
        if (found.isMissing())
            return false;

        // Set before parsing, so it tells where the description came from even if its XML turns
        // out unusable.
        fromFile = found.isFoundOnDisk();
        auto xml = parseFound (found);
        if (xml == nullptr)
            return false;

        if (auto shown = childText (*xml, "displayname"); shown.isNotEmpty())
            displayName = shown;
        const auto key = childText (*xml, "category");
        if (key.isEmpty())
            return false;
        // The raw key is a provisional identifier. With key "ink", brushcategory_ink.xml may
        // replace it through its own name tag; without that tag, or if that file doesn't parse,
        // "ink" stays.
        categoryId = key;

        const auto categoryFile = findDescription (folder, "brushcategory_" + key + ".xml");
        if (categoryFile.isMissing())
            return false;
        if (auto categoryXml = parseFound (categoryFile))
        {
            if (auto id = childText (*categoryXml, "name"); id.isNotEmpty())
                categoryId = id;
            if (auto shown = childText (*categoryXml, "displayname"); shown.isNotEmpty())
                categoryDisplayName = shown;
        }
        return true;
    }

    //==============================================================================
    void AlgorithmicBrushCategoryFindingStrategy::findBrushes (BrushCatalog& catalog)
    {
        const auto brushes = catalog.getBrushesFolder().getFullPathName();

        // Files one brush. The default category applies when no description names one, and
        // setFolder is a null File for brushes outside the installed set.
        auto file = [&] (const juce::String& listedName, const juce::String& defaultCategory,
                         const juce::String& defaultCategoryName, const juce::File& setFolder)
        {
            // Cuts at the last dot only, so "ink.v2.myb" becomes "ink.v2".
            const auto base = listedName.upToLastOccurrenceOf (".", false, false);
            juce::String displayName, categoryId (defaultCategory), categoryName (defaultCategoryName);
            bool fromFile = false;
            // The result is ignored on purpose of the defaults: whatever was read replaces them,
            // the rest stays. Set brushes are looked up in the Brushes folder too, so a
            // description there can move one out of its sub-folder's category.
            catalog.readBrushInfo (brushes, base, {}, displayName, categoryId, categoryName, fromFile);

            auto& items = catalog.getOrCreateCategory (categoryId, categoryName);
            // Duplicates are judged within one category, ignoring case. The first one filed stays,
            // which also makes a repeated run harmless to the list.
            for (auto* existing : items)
                if (existing->name.equalsIgnoreCase (base))
                    return;

            BrushCatalogEntry::Ptr entry (new BrushCatalogEntry());
            entry->brushType = BrushCatalogEntry::algorithmic;
            entry->name = base;
            entry->displayName = displayName;
            entry->categoryId = categoryId;
            entry->fileName = listedName;
            entry->previewName = base + "_prev.png";
            entry->fromFile = fromFile;
            entry->folder = setFolder;
            items.add (entry);
        };

        juce::StringArray names;
        FileFinder::listResourceNames ({}, ".myb", brushes, names);
        // Filed before the installed set, so where both offer the same name in the same category,
        // this one is kept.
        for (const auto& n : names)
            file (n, uncategorizedAlgorithm, TRANS ("Uncategorized"), {});

        // The installed MyPaint set: its sub-folders are its categories; the same brush name may
        // stand in several of them.
        const auto set = catalog.getMyPaintBrushSetFolder();
        if (! set.isDirectory())
        {
            writeToLog ("BrushCatalog: no MyPaint brush set in " + set.getFullPathName());
            return;
        }
        juce::Array<juce::File> folders;
        for (const auto& entry : juce::RangedDirectoryIterator (set, false, "*", juce::File::findDirectories))
            folders.add (entry.getFile());
        // Sorted so that the result doesn't depend on the file system. The order matters when
        // descriptions send equal names from two folders to one category: the earlier folder's
        // brush is kept.
        std::sort (folders.begin(), folders.end(), [] (const juce::File& a, const juce::File& b)
                   { return a.getFileName().compareNatural (b.getFileName()) < 0; });
        for (const auto& folder : folders)
            for (const auto& n : filesIn (folder, "*.myb"))
                file (n, folder.getFileName(), folder.getFileName(), folder);
    }

    //==============================================================================
    void BrushFamilyCategoryFindingStrategy::findBrushes (BrushCatalog& catalog)
    {
        const auto brushes = catalog.getBrushesFolder().getFullPathName();

        juce::StringArray listed, names;
        FileFinder::listResourceNames ("brush_", ".jpg;.png", brushes, listed);
        // Preview pictures share the prefix and extension of the tips, so they are sorted out by
        // name.
        for (const auto& n : listed)
            if (n.startsWith ("brush_") && ! n.containsIgnoreCase ("_prev.png")
                 && ! n.upToLastOccurrenceOf (".", false, false).endsWithIgnoreCase ("-demo"))   // a family's demonstration, not a tip
                names.add (n);

        for (const auto& listedName : names)
        {
            const auto base = listedName.upToLastOccurrenceOf (".", false, false);
            const int u = base.indexOfChar ('_'), d = base.indexOfChar ('-');

            // The family is the text between the first underscore and the first hyphen:
            // "brush_oak-leaf_2" gives "oak". Names without a hyphen, such as "brush_dots", all
            // share the family with the empty identifier.
            const auto familyId = (u >= 0 && d >= 0) ? base.substring (u + 1, d) : juce::String();
            juce::String defaultCategory;
            if (u >= 0)
            {
                // Runs to the second underscore, or else to the hyphen: "brush_oak-leaf_2" gives
                // "oak-leaf", "brush_oak-leaf" gives "oak". This ends up only as a shown name, for
                // a category file that has no display name, because the identifier is replaced in
                // every outcome below.
                const int next = base.indexOfChar (u + 1, '_');
                const int end = next >= 0 ? next : d;
                if (end >= 0)
                    defaultCategory = base.substring (u + 1, end);
            }

            // The family, filed once under the category of its own description.
            auto* familyEntry = catalog.findFamily (familyId);
            if (familyEntry == nullptr)
            {
                juce::String shown (familyId), categoryId (uncategorizedFamily), categoryName (TRANS ("Uncategorized"));
                bool fromFile = false;
                catalog.readBrushInfo (brushes, familyId, "brushfamily_", shown, categoryId, categoryName, fromFile);

                juce::ReferenceCountedObjectPtr<BrushCatalog::Family> created (new BrushCatalog::Family());
                created->name = familyId;
                created->displayName = shown;
                created->categoryId = categoryId;
                created->fromFile = fromFile;
                // No duplicate check is needed, as the family map has just shown that this family
                // is new. The category list and the map then share the one object.
                catalog.getOrCreateCategory (categoryId, categoryName).add (created.get());
                catalog.families[familyId] = created;
                familyEntry = created.get();
            }

            juce::String displayName, categoryId (defaultCategory), categoryName (defaultCategory);
            bool fromFile = false;
            // The tip's own description goes first, then its family's. If neither leads to a
            // category file, any raw key left by the attempts is overwritten below. The fromFile
            // flag follows the last description found, so it may be the family's.
            if (! catalog.readBrushInfo (brushes, base, {}, displayName, categoryId, categoryName, fromFile)
                && ! catalog.readBrushInfo (brushes, familyId, "brushfamily_", displayName, categoryId, categoryName, fromFile))
            {
                categoryId = uncategorizedScanned;
                categoryName = TRANS ("Uncategorized");
            }

            BrushCatalogEntry::Ptr entry (new BrushCatalogEntry());
            entry->brushType = BrushCatalogEntry::scanned;
            entry->name = base;
            // Taken from the file name, not from the description: "brush_oak-leaf_2" is shown as
            // "oak-leaf 2".
            entry->displayName = base.fromFirstOccurrenceOf ("_", false, false).replaceCharacter ('_', ' ');
            entry->categoryId = categoryId;
            entry->fileName = listedName;
            // A tip is a picture already, so it serves as its own preview, unlike MyPaint brushes
            // with their separate "_prev.png".
            entry->previewName = listedName;
            entry->fromFile = fromFile;

            auto& items = catalog.getOrCreateCategory (categoryId, categoryName);
            // Category and family are checked separately, since either may hold the name already.
            // Two files differing only in extension, such as a .jpg and a .png, share a base name,
            // so the first listed is kept.
            bool present = false;
            for (auto* e : items)
                present = present || e->name.equalsIgnoreCase (base);
            if (! present)
                items.add (entry);
            if (familyEntry->findItem (base) == nullptr)
                familyEntry->items.add (entry);
        }
    }

    //==============================================================================
    struct ScopedBrushCatalogService::Impl : IBrushCatalog
    {
        static BrushCatalogItemInfo infoOf (const BrushCatalogEntry& e)
        {
            // The values are positional and must follow the order BrushCatalogItemInfo expects.
            return { e.name, e.displayName, e.fileName, e.previewName };
        }

        void collectEntries (int type, const juce::String& categoryName, juce::Array<BrushCatalogItemInfo>& out) override
        {
            // The singleton is fetched on every call instead of being kept, so a request made
            // while no catalogue exists just adds nothing.
            auto* catalog = BrushCatalog::getInstance();
            if (catalog == nullptr)
                return;
            juce::ReferenceCountedArray<BrushCatalogEntry> entries;
            catalog->collectBrushes (type, categoryName, entries);
            for (auto* e : entries)
                out.add (infoOf (*e));
        }

        bool findFamily (const juce::String& familyName, BrushCatalogItemInfo& firstBrush) override
        {
            auto* catalog = BrushCatalog::getInstance();
            auto* first = catalog != nullptr ? catalog->getFirstBrushOfFamily (familyName) : nullptr;
            if (first == nullptr)
                return false;
            firstBrush = infoOf (*first);
            return true;
        }

        // Tied to this object's life: the interface base is complete before this member is made,
        // and the member goes before the base does.
        BrushCatalogService::Scoped scope { static_cast<IBrushCatalog*> (this) };
    };

    ScopedBrushCatalogService::ScopedBrushCatalogService() : impl (std::make_unique<Impl>()) {}
    // Defined here, where Impl is a complete type, because unique_ptr needs that to delete it.
    ScopedBrushCatalogService::~ScopedBrushCatalogService() = default;
}
