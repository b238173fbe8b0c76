/*
 * Installs, exports, deletes and saves the styles and presets of the style database, and takes in
 * style packages, which are zip archives. A package passes through fixed stages: its entry names
 * are checked, its styles, presets and brush archives are unpacked into a temporary folder, brush
 * contents and textures are staged beside their targets, styles and then presets are installed,
 * and the staged files are committed last. Results are passed up as integer codes. The functions
 * that install a given file leave saving the database to their caller, whereas deleting and adding
 * to favourites save it themselves.
 */
#include "ui/stylebrowser/StyleCommands.h"
#include "io/SafeFileWriter.h"
#include "core/Log.h"
#include "shell/services/ReportError.h"
#include "base/ResultCodes.h"
#include "foundation/FolderHelpers.h"
#include "foundation/MessageBoxes.h"
#include "foundation/DialogService.h"
#include "foundation/ScopedWaitCursor.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBGraphicsStyle.h"
#include "styledb/StyleDBLoader.h"
#include "styledb/StyleDBPreset.h"
#include "graph/xml/ComplexFilterXml.h"

namespace quill::StyleCommands
{
    namespace
    {
        const char* const productName = "Quillmont";

        void information (const juce::String& text)
        {
            showMessageBox (juce::MessageBoxIconType::InfoIcon, productName, text);
        }

        // One shared set of folders, created on first use. An empty File in it means that the
        // default applies.
        PackageFolders& folders()
        {
            static PackageFolders f;
            return f;
        }

        // Takes the folder as a function, so the default is looked up only when no folder has been
        // set.
        juce::File orDefault (const juce::File& f, juce::File (*folder)())
        {
            return f != juce::File() ? f : folder();
        }

        /** A styles-folder file name nobody uses yet: the wanted one, else "stem 2", "stem 3", ... */
        juce::String unusedFileName (const juce::String& wanted)
        {
            // Only the styles folder is searched, not the database. If "ink.style" exists the
            // result is "ink 2.style", then "ink 3.style". Characters not allowed in file names
            // are removed first, so the test is made with the name that would really be used.
            auto folder = StyleDBLoader::getStylesFolder();
            const auto stem = juce::File::createLegalFileName (wanted).upToLastOccurrenceOf (".", false, false);
            const auto extension = wanted.fromLastOccurrenceOf (".", true, false);
            auto name = juce::File::createLegalFileName (wanted);

            for (int k = 2; folder.getChildFile (name).exists(); ++k)
                name = stem + " " + juce::String (k) + extension;

            return name;
        }
    }

    void setPackageFolders (const PackageFolders& f)    { folders() = f; }

    PackageFolders getPackageFolders()
    {
        // The defaults are filled in on each call and not stored, so setting an empty File later
        // brings the default back. The temporary folder is written out because its getter needs an
        // argument and does not fit orDefault.
        return { orDefault (folders().brushes, getBrushesFolder), orDefault (folders().textures, getTexturesFolder),
                 folders().temporary != juce::File() ? folders().temporary : juce::File::getSpecialLocation (juce::File::tempDirectory) };
    }

    // Turns an archive's entry name into a file below the folder, or gives an empty File, which
    // callers take as a refusal. "Inks/wet.png" becomes that path inside the folder, while
    // "Inks/../../wet.png" gives an empty File. It looks only at the name; callers test for links
    // themselves.
    juce::File resolveEntryInside (const juce::File& folder, const juce::String& entryName)
    {
        // The archive's names are taken as UTF-8 without a check: one that is not would become a
        // file name the class library overruns its buffer on when it lists the folder again.
        if (! juce::CharPointer_UTF8::isValidString (entryName.toRawUTF8(), std::numeric_limits<int>::max()))
            return {};

        // Backslashes are turned first, so that the checks below see "a\..\b" as the three parts
        // a, .. and b.
        auto name = entryName.replaceCharacter ('\\', '/');

        // Refuses names that start at a root or carry a drive letter. The test for a colon in
        // second place applies on every platform.
        if (name.isEmpty() || name.startsWithChar ('/') || (name.length() >= 2 && name[1] == ':'))
            return {};

        // Any ".." part is refused, even in a name such as "a/../b" that would end up inside the
        // folder again.
        for (auto& part : juce::StringArray::fromTokens (name, "/", {}))
            if (part == "..")
                return {};

        // The final slash of a folder entry is removed so that the same path results as for a
        // file. The resolved path is then checked once more against the folder.
        auto target = folder.getChildFile (name.trimCharactersAtEnd ("/"));
        return target.isAChildOf (folder) ? target : juce::File();
    }

    //==============================================================================
    bool makeUniqueStyleName (juce::String& name)
    {
        // Changes the name only when an item already has exactly this name, ignoring case, and
        // returns whether it did. The number is the lowest free one from 2 up: with "Ink", "Ink 2"
        // and "Ink 5" present, "Ink" becomes "Ink 3"; with only "Ink" present it becomes "Ink 2".
        juce::Array<StyleDBItem*> items;
        StyleDB::getInstance()->getAllItems (items, false, true);

        bool exact = false;
        int largest = 0;
        std::set<int> used;

        for (auto* item : items)
        {
            const auto other = item->getName();

            if (other.equalsIgnoreCase (name))
            {
                exact = true;
                // The plain name counts as number 1, so the first copy gets 2.
                largest = juce::jmax (largest, 1);
            }
            else if (other.startsWithIgnoreCase (name))
            {
                // Reads the number after the common beginning. "Ink 5" gives 5, while "Inkwell"
                // gives 0, which blocks no candidate because these start at 2.
                const int n = other.substring (name.length()).trimStart().getIntValue();
                used.insert (n);
                largest = juce::jmax (largest, n);
            }
        }

        if (! exact)
            return false;

        // Used when there is no gap: with "Ink", "Ink 2" and "Ink 3" the largest is 3 and the
        // result is "Ink 4". The loop below stops before the largest, which is known to be taken.
        int k = largest + 1;

        for (int candidate = 2; candidate < largest; ++candidate)
            if (used.count (candidate) == 0)
            {
                k = candidate;
                break;
            }

        name = name + " " + juce::String (k);
        return true;
    }

    int installStyleFile (const juce::File& file, CategoryTreeItem* category, int, juce::String& newName,
                          juce::Array<CategoryTreeItem*>& touched)
    {
        // Cleared first, so that an empty newName after the call means the style kept its own
        // name.
        newName.clear();
        const ScopedWaitCursor wait;

        StyleDBLoader loader;
        auto record = loader.loadStyleFromPath (file.getFullPathName());

        // A missing category gives the same code as a file that cannot be read, so callers should
        // make sure of the category beforehand.
        if (record == nullptr || category == nullptr)
            return unreadable;

        auto name = record->getFilterName();

        if (name.isEmpty())
            name = record->getName();   // a graph element with an empty "filterName"

        const bool renamed = makeUniqueStyleName (name);

        if (renamed)
        {
            // The record must carry the new name as well, since it is attached to the item below
            // and would otherwise differ from the item's name.
            record->setFilterName (name);
            newName = name;
        }

        const auto uuid = record->getId();
        auto* db = StyleDB::getInstance();

        // The identifier decides whether this is the same style; the name does not matter. The
        // test comes before the item is created, so a refusal leaves the database and the tree
        // unchanged.
        if (auto* existing = db->findItem (uuid))
        {
            information (TRANS ("There is the ") + existing->getName() + TRANS (" style with the same global identifier as the ")
                         + name + TRANS (" style being installed.\nInstallation of the same style more than once is not supported.\nDelete the existing style and try again."));
            return sameIdentifier;
        }

        // A name no file of the styles folder has: a second "ink.style" must not replace the first's file.
        const auto fileName = unusedFileName (renamed ? name + ".style" : file.getFileName());
        // The style's own identifier is kept, which lets presets that refer to it find it and lets
        // a second installation be recognised.
        StyleDBGraphicsStyle::Ptr item (new StyleDBGraphicsStyle (name, fileName, uuid));
        item->setDescription (record->getDescription());
        item->setSystem (false);
        item->setGraphicsStyle (record.get());
        // The item enters the database before a tree node refers to it. The category is then noted
        // in touched, once per installed style.
        db->addItem (item.get(), true);
        category->addChild (new CategoryTreeItem (item.get()));
        touched.add (category);
        // Comes last, when the item has its description, its record and its unused file name.
        item->saveStyleFile (true, false);
        return installed;
    }

    int installPresetFile (const juce::File& file, CategoryTreeItem* category, juce::String& newName,
                           juce::Array<CategoryTreeItem*>& touched)
    {
        // With a category the preset goes there. Without one it goes to the category of the style
        // it refers to, and that style must already be in the database.
        newName.clear();
        const ScopedWaitCursor wait;

        StyleDBLoader loader;
        juce::String styleRef;
        auto preset = loader.loadPresetFile (file.getFullPathName(), true, &styleRef, 1);

        if (preset == nullptr)
            return unreadable;

        auto* db = StyleDB::getInstance();
        StyleDBItem* style = nullptr;

        if (category == nullptr)
        {
            style = db->findItem (juce::Uuid (styleRef));

            if (style == nullptr)
            {
                information (TRANS ("Referenced style not found for the preset: ") + preset->getName());
                return nothingToInstall;
            }

            // A style that is in the database but in no category gives the preset no place to go,
            // so nothing is installed.
            category = db->findCategoryOfItem (style);

            if (category == nullptr)
                return nothingToInstall;
        }

        auto name = preset->getName();
        // Compares with the items directly in this category, ignoring case. Presets in different
        // categories may therefore share a name. Child categories have no item and are skipped.
        auto taken = [category] (const juce::String& n)
        {
            for (int i = 0; i < category->getNumChildren(); ++i)
                if (auto* item = category->getChild (i)->getItem(); item != nullptr && item->getName().equalsIgnoreCase (n))
                    return true;
            return false;
        };

        if (taken (name))
        {
            // Numbers start at 1 here, unlike those of styles: a second "Soft" becomes "Soft 1",
            // the next one "Soft 2". Each try starts from the original name, so the numbers do not
            // pile up.
            int k = 1;
            while (taken (preset->getName() + " " + juce::String (k)))
                ++k;
            name = preset->getName() + " " + juce::String (k);
            newName = name;
        }

        // The database gets a new item made from the loaded preset; name, file name and style are
        // set on this one before it is added.
        StyleDBPreset::Ptr item (new StyleDBPreset (preset.get()));
        item->setName (name);
        item->setFileName (unusedFileName (file.getFileName()));
        item->setSystem (false);

        // Linked only when the style was looked up above. With a category given by the caller, no
        // style is searched for and none is set here.
        if (style != nullptr)
            item->setStyle (style);

        db->addItem (item.get(), true);
        category->addChild (new CategoryTreeItem (item.get()));
        touched.add (category);
        loader.savePresetFile (*item, {});
        return installed;
    }

    //==============================================================================
    namespace
    {
        /** Entries that are installed from the unpack folder rather than copied to their place. */
        bool isUnpacked (const juce::String& name)
        {
            // The match is case-sensitive and covers the whole path of the entry, so a file inside
            // a folder called "Ink.style" counts as well.
            return name.contains (".style") || name.contains (".preset") || name.contains (".brush");
        }

        bool isFolderEntry (const juce::String& name)
        {
            // Zip archives list folders as entries ending in a slash; the backslash covers
            // archives written with Windows separators.
            return name.endsWithChar ('/') || name.endsWithChar ('\\');
        }

        /** A file of a package written beside its place, put there only when every file of the
            package has been written, so that a full disk leaves the user's files as they were. */
        struct StagedFile
        {
            // The transaction holds the target's new content until commitStaged commits it; moving
            // a StagedFile moves this ownership along.
            std::unique_ptr<SafeFileWriter::Transaction> transaction;
            juce::File target;
            // The number of bytes really written, as counted by writeFrom; commit is given the
            // same number.
            juce::int64 size = 0;
        };

        // Keeps a fault of the package apart from a fault of the disk: damaged ends as unreadable,
        // notWritten as a message that names the file.
        enum class Staged { written, damaged, notWritten };

        /** Writes the archive's entry through the one writer beside the target (the parent folders
            made), without putting it in place. Damaged when the entry cannot be read or gives fewer
            or more bytes than the archive says it holds; not written when a folder stands in the
            target's place, a folder cannot be made or the disk is full. The reason goes to `error`. */
        Staged stageEntry (juce::ZipFile& zip, int index, const juce::File& target, std::vector<StagedFile>& staged, juce::String& error)
        {
            const auto* entry = zip.getEntry (index);

            // Tested before anything is created, since a file cannot take the place of a folder.
            if (target.isDirectory())
            {
                error = "cannot write " + target.getFullPathName() + ": a folder has that name";
                return Staged::notWritten;
            }

            if (const auto made = target.getParentDirectory().createDirectory(); made.failed())
            {
                error = "cannot make the folder " + target.getParentDirectory().getFullPathName() + ": " + made.getErrorMessage();
                return Staged::notWritten;
            }

            std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (index));

            if (in == nullptr)
            {
                error = "cannot read the entry \"" + entry->filename + "\"";
                return Staged::damaged;
            }

            // The file is local until it has passed all checks. On an early return it never
            // reaches the list, so commitStaged cannot put an incomplete file in place.
            StagedFile file { std::make_unique<SafeFileWriter::Transaction> (target), target, 0 };

            if (! file.transaction->writeFrom (*in, file.size, &error))
                return Staged::notWritten;

            // A damaged entry ends early without an error of its own.
            if (file.size != entry->uncompressedSize)
            {
                error = "the entry \"" + entry->filename + "\" gives " + juce::String (file.size) + " bytes where the archive holds "
                      + juce::String (entry->uncompressedSize);
                return Staged::damaged;
            }

            staged.push_back (std::move (file));
            return Staged::written;
        }

        /** Puts every staged file in place; false with the reason in `error` and the file that
            could not be put in place in `failedFile`. */
        bool commitStaged (std::vector<StagedFile>& staged, juce::String& error, juce::File& failedFile)
        {
            // Commits in the order of staging and stops at the first failure, so failedFile names
            // exactly the one that error describes.
            for (auto& file : staged)
                if (! file.transaction->commit (file.size, &error))
                {
                    failedFile = file.target;
                    return false;
                }

            return true;
        }

        // Refused means that the package itself is at fault, notWritten that the disk is. The
        // caller turns them into different result codes.
        enum class Unpacked { ok, refused, notWritten };

        /** Unpacks the style, preset and brush entries of the archive into the folder (the other
            entries are copied to their place later, straight from the archive). Refused (logged,
            nothing written) when any entry would land outside the folder or is a link, or (logged)
            when one is damaged; not written when the folder's disk cannot take an entry, with the
            reason in `error` and the entry's file in `failedFile`. */
        Unpacked unpackInside (juce::ZipFile& zip, const juce::File& folder, const juce::String& packageName,
                               juce::String& error, juce::File& failedFile)
        {
            // A separate pass over all names before the first write. With a single pass, a bad
            // name in the last entry would be found only after the others had been unpacked.
            for (int i = 0; i < zip.getNumEntries(); ++i)
            {
                auto* entry = zip.getEntry (i);

                if (entry->isSymbolicLink || resolveEntryInside (folder, entry->filename) == juce::File())
                {
                    writeToLog ("Style package " + packageName + ": refused entry \"" + entry->filename + "\"");
                    return Unpacked::refused;
                }
            }

            for (int i = 0; i < zip.getNumEntries(); ++i)
            {
                auto* entry = zip.getEntry (i);
                auto target = resolveEntryInside (folder, entry->filename);

                // Folders are made for every folder entry, including those that hold only
                // textures.
                if (isFolderEntry (entry->filename))
                {
                    target.createDirectory();
                    continue;
                }

                if (! isUnpacked (entry->filename))
                    continue;

                // A list of one, committed at once: this is the private folder, where there are no
                // earlier files to preserve, and the installers need the finished file.
                std::vector<StagedFile> one;
                const auto staged = stageEntry (zip, i, target, one, error);

                if (staged == Staged::damaged)
                {
                    writeToLog ("Style package " + packageName + ": " + error);
                    return Unpacked::refused;
                }

                // The commit is tried only when staging succeeded, because the first condition
                // ends the test otherwise.
                if (staged == Staged::notWritten || ! commitStaged (one, error, failedFile))
                {
                    // Set here for both cases, since stageEntry reports only the reason and not
                    // the file.
                    failedFile = target;
                    return Unpacked::notWritten;
                }
            }

            return Unpacked::ok;
        }

        /** Says that the package was not installed, naming the file that could not be written. */
        void reportNotWritten (const juce::File& package, const juce::File& file, const juce::String& reason)
        {
            writeToLog ("Style package " + package.getFileName() + " not installed: " + reason);
            // The sentence is translated as a whole with its placeholders, so that a translation
            // can put the names where its grammar needs them.
            showMessageBox (juce::MessageBoxIconType::WarningIcon, productName,
                            TRANS ("The style package \"{0}\" could not be installed, because the file {1} could not be written. "
                                   "The files that were there before are unchanged.")
                                .replace ("{0}", package.getFileName()).replace ("{1}", file.getFullPathName()));
        }

        CategoryTreeItem* childCategory (CategoryTreeItem* parent, const juce::String& caption)
        {
            // Only nodes without an item are categories; a style with the same caption does not
            // match. An existing category is reused, ignoring case, so installing two packages of
            // the same name fills one category.
            for (int i = 0; i < parent->getNumChildren(); ++i)
                if (auto* c = parent->getChild (i); c->getItem() == nullptr && c->getCaption().equalsIgnoreCase (caption))
                    return c;

            return StyleDB::getInstance()->addCategory (parent, caption, nullptr);
        }
    }

    int installStylePackage (const juce::File& file, CategoryTreeItem* targetCategory, juce::Array<CategoryTreeItem*>& touched,
                             CategoryTreeItem** categoryOut, juce::StringArray* report)
    {
        auto text = TRANS ("The following styles have been installed:");
        int count = 0;
        const ScopedWaitCursor wait;

        juce::ZipFile zip (file);

        // A file that is no zip archive also shows up with no entries and ends here.
        if (zip.getNumEntries() == 0)
            return nothingToInstall;

        bool hasStyle = false, hasPreset = false, hasBrush = false;

        // Looks at the names only, to give up before any folder is made when the archive holds
        // nothing of interest. Folder entries count too.
        for (int i = 0; i < zip.getNumEntries(); ++i)
        {
            const auto& name = zip.getEntry (i)->filename;
            hasStyle = hasStyle || name.contains (".style");
            hasPreset = hasPreset || name.contains (".preset");
            hasBrush = hasBrush || name.contains (".brush");
        }

        if (! hasStyle && ! hasPreset && ! hasBrush)
            return nothingToInstall;

        auto* db = StyleDB::getInstance();
        // Without a category the package goes to "User". If that is missing as well, nothing is
        // installed.
        auto* target = targetCategory != nullptr ? targetCategory : db->findCategoryByPath ("User");

        if (target == nullptr)
            return nothingToInstall;

        // A fresh private folder, the only one deleted afterwards: never a folder of the user's.
        const auto places = getPackageFolders();
        auto unpack = places.temporary.getNonexistentChildFile ("quillmont-package-", "", false);

        if (! unpack.createDirectory())
            return unreadable;

        // Deletes the folder on every way out, early returns included. The brush archives and
        // staged files are declared after it and are therefore destroyed before it runs, so none
        // of them outlives the folder.
        struct Cleanup { juce::File f; ~Cleanup() { f.deleteRecursively(); } } cleanup { unpack };

        juce::String error;
        juce::File failed;

        switch (unpackInside (zip, unpack, file.getFileName(), error, failed))
        {
            case Unpacked::refused:     return unreadable;
            case Unpacked::notWritten:  reportNotWritten (file, failed, error); return notWritten;
            case Unpacked::ok:          break;
        }

        // Inner brush archives are checked before anything is installed, so a bad one changes nothing.
        juce::OwnedArray<juce::ZipFile> brushes;

        for (int i = 0; i < zip.getNumEntries(); ++i)
        {
            const auto& name = zip.getEntry (i)->filename;

            if (! name.contains (".brush"))
                continue;

            // The inner archive is opened from the unpacked copy, so this has to follow
            // unpackInside.
            auto* inner = brushes.add (new juce::ZipFile (resolveEntryInside (unpack, name)));

            // Checked against the brushes folder and not the unpack folder, because that is where
            // these entries will be put.
            for (int j = 0; j < inner->getNumEntries(); ++j)
                if (inner->getEntry (j)->isSymbolicLink || resolveEntryInside (places.brushes, inner->getEntry (j)->filename) == juce::File())
                {
                    writeToLog ("Style package " + file.getFileName() + ": refused brush entry \"" + inner->getEntry (j)->filename + "\"");
                    return unreadable;
                }
        }

        // Brushes and textures are written beside their places before anything is installed, and
        // put in place only at the end: a disk that cannot take them changes nothing.
        std::vector<StagedFile> staged;
        juce::Array<juce::File> brushFolders;

        // The result code when the entry could not be staged, else installed.
        auto stage = [&] (juce::ZipFile& archive, int index, const juce::File& target)
        {
            // Reports a failure right away, so the loops below only have to pass the code on. A
            // damaged entry is just logged; a file that cannot be written also gets a message box.
            switch (stageEntry (archive, index, target, staged, error))
            {
                case Staged::written:     return (int) installed;
                case Staged::damaged:     writeToLog ("Style package " + file.getFileName() + ": " + error); return (int) unreadable;
                case Staged::notWritten:  break;
            }

            reportNotWritten (file, target, error);
            return (int) notWritten;
        };

        for (auto* inner : brushes)
            for (int j = 0; j < inner->getNumEntries(); ++j)
            {
                const auto& name = inner->getEntry (j)->filename;
                const auto target = resolveEntryInside (places.brushes, name);

                if (isFolderEntry (name))
                    brushFolders.add (target);
                else if (const int code = stage (*inner, j, target); code != installed)
                    return code;
            }

        for (int i = 0; i < zip.getNumEntries(); ++i)
        {
            const auto& name = zip.getEntry (i)->filename;

            // Whatever is neither style, preset, brush nor folder is taken as a texture:
            // "paper.png" goes to "paper.png" in the textures folder, with subfolders kept.
            if (isUnpacked (name) || isFolderEntry (name))
                continue;

            const auto target = resolveEntryInside (places.textures, name);

            if (target == juce::File())
                return unreadable;   // the unpack's check refuses such names first

            if (const int code = stage (zip, i, target); code != installed)
                return code;
        }

        bool hasFolders = false;

        for (int i = 0; i < zip.getNumEntries(); ++i)
        {
            const auto& name = zip.getEntry (i)->filename;

            if ((name.contains (".style") || name.contains (".preset")) && (name.endsWithChar ('/') || name.endsWithChar ('\\')))
            {
                hasFolders = true;
                // Drops the final separator. "Inks.style/" gives the path "Inks.style"; if no such
                // category is found from the target, one is made with the last part of the path as
                // its caption.
                const auto path = name.dropLastCharacters (1);

                if (db->findCategoryByPath (path, target) == nullptr)
                    childCategory (target, path.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false));
            }
        }

        // A package without such folders gets a category of its own, named after its file: "Ink
        // Set.stylez" goes into "Ink Set". A package with brushes only needs no category and makes
        // none.
        auto* packageCategory = hasFolders || (! hasStyle && ! hasPreset) ? target : childCategory (target, file.getFileNameWithoutExtension());

        if (categoryOut != nullptr)
            *categoryOut = packageCategory;

        // Installs all entries of one kind. An entry that fails does not stop the others; it is
        // left out of the count and the report. Presets are given no category, so each one follows
        // the style it refers to.
        auto installEach = [&] (const char* kind, bool preset)
        {
            for (int i = 0; i < zip.getNumEntries(); ++i)
            {
                const auto& name = zip.getEntry (i)->filename;

                if (! name.contains (kind) || name.endsWithChar ('/') || name.endsWithChar ('\\'))
                    continue;

                juce::String renamed;
                auto entryFile = resolveEntryInside (unpack, name);
                const int code = preset ? installPresetFile (entryFile, nullptr, renamed, touched)
                                        : installStyleFile (entryFile, packageCategory, 0, renamed, touched);

                if (code == installed)
                {
                    ++count;
                    text << "\n" << entryFile.getFileNameWithoutExtension();

                    if (report != nullptr)
                        report->add (entryFile.getFileNameWithoutExtension() + (renamed.isNotEmpty() ? " as " + renamed : juce::String()));
                }
            }
        };

        // Styles must come before presets: a preset looks its style up in the database, and that
        // style may be part of the same package.
        installEach (".style", false);
        installEach (".preset", true);

        for (auto& folder : brushFolders)
            folder.createDirectory();

        if (! commitStaged (staged, error, failed))
        {
            reportNotWritten (file, failed, error);
            return notWritten;
        }

        // With a report the caller receives the names and the summary box is not shown. Without
        // one, the box appears only when at least one entry was installed.
        if (report == nullptr && count > 0)
            information (text);

        return installed;
    }

    int installStylesFromFileDialog (const juce::String& categoryPath, bool showSummary)
    {
        // The category is looked up before the chooser opens, so a wrong path does not make the
        // user pick a file in vain.
        auto* category = StyleDB::getInstance()->findCategoryByPath (categoryPath);

        if (category == nullptr)
            return nothingToInstall;

        juce::File chosen;

        if (! getDialogService().chooseFileToOpen (TRANS ("Select a style to be loaded"), {},
                                                     "*.style;*.stylez;*.preset", chosen))
            return cancelled;

        juce::Array<CategoryTreeItem*> touched;
        juce::String renamed;
        int code = installed;
        const auto extension = chosen.getFileExtension();

        bool neither = false;

        if (extension.equalsIgnoreCase (".style"))
        {
            code = installStyleFile (chosen, category, 0, renamed, touched);

            // A package may also carry the ending ".style". What cannot be read as a single style
            // is therefore tried as a package.
            if (code == unreadable)
            {
                code = installStylePackage (chosen, category, touched, nullptr, nullptr);
                // Needed because a file that is no archive comes back as nothingToInstall rather
                // than unreadable, and the message below would otherwise be missed.
                neither = code != installed && code != notWritten;   // a package the disk could not take has said so
            }
        }
        else if (extension.equalsIgnoreCase (".preset"))
        {
            code = installPresetFile (chosen, nullptr, renamed, touched);
        }
        else if (extension.equalsIgnoreCase (".stylez"))
        {
            code = installStylePackage (chosen, category, touched, nullptr, nullptr);
        }

        // A file that is no style, preset or package says so, naming itself.
        if (code == unreadable || neither)
            information (TRANS ("The file \"{0}\" cannot be read as a style, a preset or a style package.")
                             .replace ("{0}", chosen.getFileName()));

        if (code != installed)
            return code;

        // One save for the whole installation, since the installers called above do not save the
        // database.
        saveStyleDatabase();

        if (showSummary)
            information (TRANS ("{0} style(s) have been successfully installed into the {1} folder")
                             .replace ("{0}", juce::String (touched.size())).replace ("{1}", categoryPath));

        return installed;
    }

    //==============================================================================
    void deleteCategoryOrStyle (CategoryTreeItem* node, bool quiet)
    {
        if (node == nullptr)
            return;

        auto* db = StyleDB::getInstance();

        // A category must be empty before it can go. A shortcut is exempt, because deleting it
        // removes only the shortcut.
        if (! node->isShortcut() && node->hasChildren())
        {
            if (! quiet)
                information (TRANS ("Category cannot be deleted because it has child elements."));
            return;
        }

        // Held for the whole function: the nodes that refer to the item are removed below, and its
        // name, file name and kind are still needed after that.
        StyleDBItem::Ptr item (node->getItem());
        bool deleteFile = false;

        // The question, and with it the choice to delete the file, comes up only for the last
        // reference. While others exist, the file is not marked for deletion here. In quiet mode
        // the last reference takes the file along without asking.
        if (item != nullptr && db->countItemReferences (item.get()) == 1)
        {
            if (quiet)
            {
                deleteFile = true;
            }
            else
            {
                // A history entry's file always goes: its box is ticked and cannot be changed.
                const bool history = item->isHistoryItem();
                bool ticked = history;
                const int answer = getDialogService().showYesNoCancelBoxWithCheckBox (juce::MessageBoxIconType::QuestionIcon, productName,
                                        TRANS ("Deleting ") + item->getName() + ".\n\n" + TRANS ("Are you sure you want to remove the style from the database?"),
                                        TRANS ("Delete the style file from the disk"), ticked, ! history,
                                        TRANS ("Yes"), TRANS ("No"), TRANS ("Cancel"), nullptr);

                // Only 1, the Yes button, goes on. Nothing has been changed up to this point, so
                // No and Cancel leave everything as it was.
                if (answer != 1)
                    return;

                deleteFile = ticked;
            }
        }

        const ScopedWaitCursor wait;
        // The parent may hold the last reference to the node; without this one the node could be
        // destroyed during its own removal.
        const CategoryTreeItem::Ptr keep (node);
        // Read before the removal and used to the end, since the way the item is handled depends
        // on what the node was at the start.
        const bool wasShortcut = node->isShortcut();

        // A node without a parent is a root category, which is kept by the database itself and has
        // to be removed there.
        auto removeNode = [db] (CategoryTreeItem* n)
        {
            if (auto* parent = n->getParent())
                parent->removeChild (n);
            else
                db->removeRootCategory (n);
        };

        // A category or a shortcut loses just this one node. For the style itself, all nodes that
        // refer to it are removed, so that none is left pointing to a removed item.
        if (item == nullptr || wasShortcut)
        {
            removeNode (node);
        }
        else
        {
            juce::Array<CategoryTreeItem*> nodes;
            db->findNodesOfItem (item->getUuid(), nodes, true);
            // The search gives plain pointers. They are all held before the first removal, because
            // removing one node could free another that is still in the list.
            juce::ReferenceCountedArray<CategoryTreeItem> held;
            for (auto* n : nodes)
                held.add (n);
            for (auto* n : held)
                removeNode (n);
        }

        if (item != nullptr)
        {
            // The file stays on disk in this branch. The item leaves the database only when the
            // style itself was deleted, not when a shortcut was.
            if (! deleteFile && ! item->isHistoryItem())
            {
                if (! wasShortcut)
                    db->removeItem (item.get());
            }
            else if (db->countItemReferences (item.get()) == 0)
            {
                StyleDBLoader loader;

                if (loader.deleteStyleFile (item->getFileName()) != 1 && ! wasShortcut)
                    db->removeItem (item.get());
            }
            else if (! wasShortcut)
            {
                db->removeItem (item.get());
            }
        }

        saveStyleDatabase();
    }

    CategoryTreeItem* addToFavorites (CategoryTreeItem* node)
    {
        auto* db = StyleDB::getInstance();
        auto* favourites = db->findCategoryByPath (favouritesPath);

        // The shortcut is a temporary that lives until the end of this statement, so addChild has
        // to take its own reference within the call.
        if (favourites != nullptr && node != nullptr)
            favourites->addChild (db->createShortcut (node, true).get());

        // Saves and returns in every case. A null result means that the favourites category does
        // not exist; a null node adds nothing but still returns the category.
        saveStyleDatabase();
        return favourites;
    }

    int saveStyleDatabase()
    {
        const ScopedWaitCursor wait;
        StyleDBLoader loader;
        return loader.saveDatabase();
    }

    int saveStyleDatabaseAs()
    {
        juce::File chosen;

        if (! getDialogService().chooseFileToSave (TRANS ("Select a file to save the style database into"), {},
                                                   "Quillmont Style Database (*.xml)", "*.xml", true, chosen))
            return cancelled;

        int result = 0;

        {
            const ScopedWaitCursor wait;
            StyleDBLoader loader;
            result = loader.saveToFile (chosen);
        }

        if (result != 0)
            reportError (0, nullptr, result, TRANS ("Failed to save the style database to") + " " + chosen.getFullPathName());

        return result;
    }

    bool openPublishDialogForStyle (StyleDBGraphicsStyle* style)
    {
        auto* dialog = PublishDialogForStyle::get();
        auto* record = style != nullptr ? style->getGraphicsStyle() : nullptr;
        // The dialog is a function set from elsewhere. Both the pointer and the function behind it
        // may be empty, and then the result is false without a message.
        if (dialog == nullptr || ! *dialog || record == nullptr)
            return false;
        GraphManager::Ptr graph;
        if (const int code = loadGraphFromComplexFilterXml (record->getGraphElement(), graph, nullptr); code != 0 || graph == nullptr)
        {
            // A code of 0 with no graph is also a failure; it is reported as the general failed
            // code, because 0 would read as success.
            reportError (0, nullptr, code != 0 ? code : ResultCode::failed, TRANS ("Failed to create style graph."));
            return false;
        }
        // The dialog gets a plain pointer to the graph. This function holds it only until the call
        // returns, so a dialog that stays open longer must take its own reference.
        return (*dialog) (graph.get(), style);
    }

    int exportStyleToFile (StyleDBGraphicsStyle* style)
    {
        if (style == nullptr)
            return ResultCode::nullArgument;

        juce::File chosen;

        if (! getDialogService().chooseFileToSave (TRANS ("Select a filename to save the style"), {},
                                                   "Quillmont Style (*.style)", "*.style", true, chosen))
            return cancelled;

        if (! chosen.getFileExtension().equalsIgnoreCase (".style"))
        {
            // The ending is added and never replaces another one: "ink.v2" becomes "ink.v2.style".
            chosen = chosen.getSiblingFile (chosen.getFileName() + ".style");

            // The chooser asked about the name as typed, not about this one.
            if (chosen.exists()
                 && showYesNoCancelBox (juce::MessageBoxIconType::QuestionIcon, productName,
                                        TRANS ("File already exists. Do you want to overwrite it?")) != 1)
                return cancelled;
        }

        StyleDBLoader loader;
        const int result = loader.saveGraphicsStyle2File (*style, chosen.getFullPathName(), {}, false);

        if (result != 0)
            reportError (0, nullptr, result, TRANS ("Failed to save the style to") + " " + chosen.getFullPathName());

        // Returns 0 on success. A failure has been reported to the user already, so the caller
        // need not show it again.
        return result;
    }
}
