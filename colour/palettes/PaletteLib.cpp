/*
 * Keeps one sorted list of palettes, merged from the .pal files in the user's Palettes folder and
 * the palettes embedded in the program. rescan() builds the list, lookups search it from the
 * front, and additions go in at their sorted place. An installation runs from installFromFile()
 * through installPalette() to addPalette() or savePalette(), which write a user palette's file
 * before they change the list. Results are numbers: 0 is done, 1 nothing usable given, 2 name
 * already taken, 5 not in the library, 17 cancelled, and ResultCode::writeFailed a file that could
 * not be written.
 */
#include "colour/palettes/PaletteLib.h"
#include "core/AppProperties.h"
#include "core/Log.h"
#include "foundation/DialogService.h"
#include "foundation/EmbeddedResources.h"
#include "foundation/FolderHelpers.h"
#include "base/ResultCodes.h"
#include "io/XmlReader.h"
#include <algorithm>

namespace quill
{
    namespace
    {
        const juce::String extension (".pal");

        // Makes the sort key of a name: "(Warm) Reds" becomes "Warm) Reds". A name without any
        // letter or digit becomes empty and sorts to the front.
        juce::String skipLeadingNonAlphanumerics (const juce::String& s)
        {
            auto p = s.getCharPointer();
            while (! p.isEmpty() && ! juce::CharacterFunctions::isLetterOrDigit (*p))
                ++p;
            return juce::String (p);
        }

        std::unique_ptr<PaletteLib> instance;
        bool instanceDeleted = false;

        /** The file's text, empty when it cannot be read or is too large to be a palette. */
        juce::String readSmallTextFile (const juce::File& file)
        {
            // Checked before loading, so that an oversized file is not read into memory at all.
            if (file.getSize() > PaletteLib::maxPaletteFileSize)
            {
                writeToLog ("Palette file " + file.getFullPathName() + " is too large, skipped");
                return {};
            }
            return file.loadFileAsString();
        }

        /** A zip entry's text, read no further than a palette can be long: the size its stream
            gives comes from the archive and need not be the entry's own (a corrupt archive may
            claim gigabytes). Empty when it is longer. */
        juce::String readSmallText (juce::InputStream& in)
        {
            juce::MemoryOutputStream text;
            // One byte more than allowed is asked for, so that a text of exactly the limit passes
            // and a longer one is recognised without reading the rest.
            text.writeFromInputStream (in, PaletteLib::maxPaletteFileSize + 1);
            if ((juce::int64) text.getDataSize() > PaletteLib::maxPaletteFileSize)
                return {};
            return text.toString();
        }
    }

    PaletteLib::~PaletteLib() = default;

    PaletteLib* PaletteLib::getInstance()
    {
        // Makes threads that ask for the library at the same moment share one object. Once the
        // exit handler has run, callers get null.
        static juce::CriticalSection lock;
        const juce::ScopedLock sl (lock);
        if (instance == nullptr && ! instanceDeleted)
        {
            instance = std::make_unique<PaletteLib>();
            // The library lives until the process ends; afterwards it is never made again.
            std::atexit ([] { instance = nullptr; instanceDeleted = true; });
        }
        return instance.get();
    }

    // Creates both folder levels, parent first, so that a first run finds an empty folder to list.
    // Folders that exist are left as they are.
    juce::File PaletteLib::getPalettesFolder()
    {
        auto data = getUserDataFolder();
        data.createDirectory();
        auto folder = data.getChildFile ("Palettes");
        folder.createDirectory();
        return folder;
    }

    // The one ordering of the library, shared by rescan() and insertSorted(). "#Reds" and "reds"
    // are equal here, while findByName() tells them apart.
    int PaletteLib::compareNames (const juce::String& a, const juce::String& b)
    {
        return skipLeadingNonAlphanumerics (a).compareIgnoreCase (skipLeadingNonAlphanumerics (b));
    }

    // Empty text counts as no palette, so the two readers above can signal failure with an empty
    // string. Each rejection is logged with its origin, and callers only have to test for null.
    XPalette::Ptr PaletteLib::readPaletteText (const juce::String& text, const juce::String& origin)
    {
        auto palette = text.isNotEmpty() ? XPalette::createFromXmlText (text) : nullptr;
        if (palette == nullptr)
            writeToLog ("Not a palette, skipped: " + origin);
        return palette;
    }

    //==============================================================================
    void PaletteLib::rescan()
    {
        // Drops the old descriptors, so a descriptor pointer obtained earlier must not be used
        // after a rescan.
        descriptors.clear();

        auto files = getPalettesFolder().findChildFiles (juce::File::findFiles, false, "*" + extension, juce::File::FollowSymlinks::no);
        // Directory listings come in no fixed order. Sorting by file name settles which of two
        // files with the same palette name comes first: with Reds in both a.pal and b.pal,
        // findByName() returns the one from a.pal.
        std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b) { return a.getFileName() < b.getFileName(); });
        for (const auto& file : files)
        {
            auto palette = readPaletteText (readSmallTextFile (file), file.getFullPathName());
            if (palette == nullptr)
                continue;
            auto* d = descriptors.add (new PaletteDescr());
            d->palette = palette;
            d->fileName = file.getFileName();
            d->name = palette->getName();
        }

        juce::StringArray resources;
        listEmbeddedResources ("palette", resources);
        for (const auto& resource : resources)
        {
            auto palette = XPalette::loadFromResource (resource);
            if (palette == nullptr)
                continue;
            auto* d = descriptors.add (new PaletteDescr());
            d->palette = palette;
            // The resource name doubles as the file name, so findByFileName() finds built-in
            // palettes too and makeFreeFileName() does not give their names to user files.
            d->fileName = d->resourceName = resource;
            d->name = palette->getName();
            d->builtIn = true;
        }

        // Stable, so that among equal names the user's palette comes first and is the one found.
        std::stable_sort (descriptors.begin(), descriptors.end(),
                          [] (const PaletteDescr* a, const PaletteDescr* b) { return compareNames (a->name, b->name) < 0; });
    }

    int PaletteLib::getNumPalettes()
    {
        ensureScanned();
        return descriptors.size();
    }

    // An index out of range gives null. A descriptor that holds no palette is loaded here from its
    // resource or file; that can fail, so d->palette may still be null on return.
    PaletteDescr* PaletteLib::getDescriptor (int index)
    {
        ensureScanned();
        auto* d = descriptors[index];
        if (d != nullptr && d->palette == nullptr)
            d->palette = d->builtIn ? XPalette::loadFromResource (d->resourceName)
                                    : readPaletteText (readSmallTextFile (getPalettesFolder().getChildFile (d->fileName)), d->fileName);
        return d;
    }

    XPalette* PaletteLib::getPalette (int index)
    {
        auto* d = getDescriptor (index);
        return d != nullptr ? d->palette.get() : nullptr;
    }

    juce::String PaletteLib::getPaletteName (int index)
    {
        auto* p = getPalette (index);
        return p != nullptr ? p->getName() : juce::String();
    }

    // Compares the name the palette has now, ignoring case, not the copy in d->name. Descriptors
    // whose palette is not loaded are passed over.
    PaletteDescr* PaletteLib::findByName (const juce::String& name)
    {
        ensureScanned();
        for (auto* d : descriptors)
            if (d->palette != nullptr && d->palette->getName().equalsIgnoreCase (name))
                return d;
        return nullptr;
    }

    PaletteDescr* PaletteLib::findByFileName (const juce::String& fileName)
    {
        ensureScanned();
        for (auto* d : descriptors)
            if (d->fileName.equalsIgnoreCase (fileName))
                return d;
        return nullptr;
    }

    // Compares objects, not contents: a copy of a library palette gives -1. It searches the list
    // as it stands, without calling ensureScanned().
    int PaletteLib::indexOf (const XPalette* palette)
    {
        for (int i = 0; i < descriptors.size(); ++i)
            if (descriptors.getUnchecked (i)->palette.get() == palette)
                return i;
        return -1;
    }

    // Goes through getPalette(), so unlike findByName() it loads palettes that are not loaded yet
    // while it searches.
    int PaletteLib::findByNamePrefix (const juce::String& prefix)
    {
        ensureScanned();
        for (int i = 0; i < descriptors.size(); ++i)
            if (auto* p = getPalette (i); p != nullptr && p->getName().startsWithIgnoreCase (prefix))
                return i;
        return -1;
    }

    //==============================================================================
    bool PaletteLib::isFileNameTaken (const juce::String& fileName)
    {
        // The disk counts too: a file no descriptor holds (unreadable now, or added since the scan)
        // is still somebody's.
        return findByFileName (fileName) != nullptr || getPalettesFolder().getChildFile (fileName).exists();
    }

    // With Reds.pal and Reds2.pal taken, the base Reds gives Reds3.pal. The base goes in
    // unchanged, so the caller must have made it legal. No file is created here.
    juce::String PaletteLib::makeFreeFileName (const juce::String& legalBase)
    {
        auto candidate = legalBase + extension;
        for (int n = 2; isFileNameTaken (candidate); ++n)
            candidate = legalBase + juce::String (n) + extension;
        return candidate;
    }

    juce::String PaletteLib::makeUniqueFileName (const juce::String& name)
    {
        return makeFreeFileName (juce::File::createLegalFileName (name));
    }

    // Picks the lowest number from 2 up that is not in use after this base: with Reds, Reds 2 and
    // Reds 4 in the library, the result is Reds 3.
    juce::String PaletteLib::makeUniqueName (const juce::String& base)
    {
        ensureScanned();
        juce::Array<int> used;
        // The text after the base is read as a number. Reds itself leaves nothing and Redshift
        // leaves "hift"; both read as 0 and are not counted. Reds3 counts as 3 even without the
        // space.
        for (auto* d : descriptors)
            if (d->name.startsWithIgnoreCase (base))
                if (const int n = d->name.substring (base.length()).trimStart().getIntValue(); n != 0)
                    used.add (n);
        int n = 2;
        while (used.contains (n))
            ++n;
        return base + " " + juce::String (n);
    }

    // The list must already be in compareNames() order, as rescan() leaves it. upper_bound places
    // the new entry behind those that compare equal, so the older ones are still found first.
    void PaletteLib::insertSorted (PaletteDescr* descriptor)
    {
        auto at = std::upper_bound (descriptors.begin(), descriptors.end(), descriptor,
                                    [] (const PaletteDescr* a, const PaletteDescr* b) { return compareNames (a->name, b->name) < 0; });
        descriptors.insert ((int) (at - descriptors.begin()), descriptor);
    }

    // The descriptor is made only after the file is written, so a failed write leaves the list as
    // it was. A taken name returns 2 before anything is written, and installPalette() relies on
    // that to ask the user.
    int PaletteLib::addPalette (const XPalette* palette, const juce::String& fileName, juce::File* file)
    {
        if (palette == nullptr)
            return 1;
        ensureScanned();
        if (findByName (palette->getName()) != nullptr)
            return 2;

        // The library keeps its own copy, so later changes to the caller's palette do not reach
        // it.
        auto copy = XPalette::createCopy (palette);

        // A proposed name (typed, or taken from an installed file) is made legal, so it stays in
        // the Palettes folder, and free, so it never replaces another palette's file.
        juce::String target;
        if (fileName.isNotEmpty())
        {
            auto base = juce::File::createLegalFileName (fileName);
            // The extension is taken off before one is added: Reds.PAL gives Reds.pal, not
            // Reds.PAL.pal. Other endings stay, so new palettes out of set.zip go to set.zip.pal,
            // set.zip2.pal and so on.
            if (base.endsWithIgnoreCase (extension))
                base = base.dropLastCharacters (extension.length());
            target = makeFreeFileName (base);
        }
        else
            target = makeUniqueFileName (palette->getName());

        const auto targetFile = getPalettesFolder().getChildFile (target);
        // Set before the write, so that the caller knows the path even when writing fails;
        // installFromFile() shows it to the user.
        if (file != nullptr)
            *file = targetFile;
        if (! copy->saveToFile (targetFile))
            return ResultCode::writeFailed;

        auto* d = new PaletteDescr();
        d->palette = copy;
        d->fileName = target;
        d->name = copy->getName();
        insertSorted (d);
        return 0;
    }

    // The target is found by name, not by object: a palette of the same name is replaced, and
    // without one the palette is added under a file name made from its own name.
    int PaletteLib::savePalette (const XPalette* palette, juce::File* file)
    {
        if (palette == nullptr)
            return 1;
        ensureScanned();
        auto* d = findByName (palette->getName());
        if (d == nullptr)
            return addPalette (palette, {}, file);

        if (d->builtIn)   // a built-in palette is changed for this run only
        {
            // Assigned into the existing object, so whoever holds that palette sees the new
            // contents. Nothing needs assigning when the caller passes the library's own object.
            // No file is involved here, and *file is left untouched.
            if (d->palette.get() != palette)
                *d->palette = *palette;
            return 0;
        }

        // Written first, so that a failed write leaves the library as the file still is.
        const auto target = getPalettesFolder().getChildFile (d->fileName);
        if (file != nullptr)
            *file = target;
        if (! palette->saveToFile (target))
            return ResultCode::writeFailed;

        if (d->palette.get() != palette)
            *d->palette = *palette;
        return 0;
    }

    // Expects the library's own object, such as getPalette() returns; a palette that merely has
    // the same name or colours gives 5.
    int PaletteLib::deletePalette (const XPalette* palette)
    {
        const int index = indexOf (palette);
        if (index < 0)
            return 5;
        // Only a user palette has a file to delete. A built-in one just leaves the list, and the
        // next rescan() brings it back.
        if (auto* d = descriptors.getUnchecked (index); ! d->builtIn)
            getPalettesFolder().getChildFile (d->fileName).deleteFile();
        descriptors.remove (index);
        return 0;
    }

    int PaletteLib::installPalette (const juce::String& sourceFileName, XPalette* palette, juce::File* file)
    {
        if (palette == nullptr)
            return 1;
        // Tries a plain add first. Only 2 leads on to the question below, and in that case nothing
        // has been written yet.
        if (const int added = addPalette (palette, sourceFileName, file); added != 2)
            return added == ResultCode::writeFailed ? added : 0;

        const auto name = palette->getName();
        auto* installed = findByName (name);
        const bool same = installed != nullptr && installed->palette->getColours() == palette->getColours();
        const auto uniqueName = makeUniqueName (name);
        const auto message = "The " + sourceFileName + " file contains a palette called " + name
                           + ". There is already a palette installed with the name " + name
                           + (same ? " and it contains the same colors." : " and it does not contain the same colors.");

        const int choice = getDialogService().showChoiceBox (juce::MessageBoxIconType::QuestionIcon, "Quillmont", message,
                                                             { "Install the palette as " + uniqueName,
                                                               "Install the palette as " + name,
                                                               "Do not install", "Cancel" },
                                                             getMainWindow());
        switch (choice)
        {
            // Renames the caller's own palette, which keeps the new name after the call. The name
            // also serves as the file name, so "Reds 2" is proposed as Reds 2.pal.
            case 0:
                palette->setName (uniqueName);
                return addPalette (palette, uniqueName, file) == ResultCode::writeFailed ? ResultCode::writeFailed : 0;
            // Replaces the installed palette under the file name it already has; sourceFileName
            // plays no part here.
            case 1:
                return savePalette (palette, file) == ResultCode::writeFailed ? ResultCode::writeFailed : 0;
            // Declining one palette is no failure: 0 lets installFromFile() go on with the next
            // entry of an archive.
            case 2:
                return 0;
            // Cancel, or an answer outside the list, gives 17, at which installFromFile() stops
            // altogether.
            default:
                return 17;
        }
    }

    int PaletteLib::installFromFile (const juce::File& file)
    {
        auto info = [] (const juce::String& text)
        {
            getDialogService().showMessageBox (juce::MessageBoxIconType::InfoIcon, "Quillmont", text, "OK", getMainWindow());
        };

        // A palette whose file could not be written is not installed: the user is told which,
        // rather than that the installation finished.
        juce::StringArray notWritten;
        auto install = [&] (XPalette* palette)
        {
            juce::File written;
            const int result = installPalette (file.getFileName(), palette, &written);
            if (result == ResultCode::writeFailed)
                notWritten.add (written.getFullPathName());
            return result;
        };

        // The file is first tried as a single palette. Text that is no palette and a file over the
        // size limit both come back as null and lead to the archive branch, so an archive itself
        // may be larger than a palette.
        if (auto palette = readPaletteText (readSmallTextFile (file), file.getFullPathName()))
        {
            if (install (palette.get()) == 17)
                return 17;
        }
        else
        {
            juce::ZipFile zip (file);
            // A file that is no zip archive shows no entries either, so this covers a wrong file
            // type as well as an empty archive.
            if (zip.getNumEntries() == 0)
                return 1;

            // Keeps the message about unsupported entries to one per archive, however many there
            // are.
            bool told = false;
            for (int i = 0; i < zip.getNumEntries(); ++i)
            {
                const auto* entry = zip.getEntry (i);
                XPalette::Ptr entryPalette;
                // The declared size is a first filter that saves opening the entry;
                // readSmallText() then limits what is really read. A name ending in a slash is a
                // folder.
                if (entry != nullptr && entry->uncompressedSize <= maxPaletteFileSize && ! entry->filename.endsWithChar ('/'))
                    if (std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (i)); in != nullptr)
                        entryPalette = readPaletteText (readSmallText (*in), file.getFileName() + ":" + entry->filename);

                if (entryPalette == nullptr)
                {
                    if (! told)
                        info ("Folders and other non-palette file elements are not supported.");
                    told = true;
                    continue;
                }
                // A cancel ends the loop, but palettes installed from earlier entries stay
                // installed.
                if (install (entryPalette.get()) == 17)
                    return 17;
            }
        }

        // A failed write does not stop the loop. The paths are collected and reported in one
        // message, which takes the place of the closing one.
        if (! notWritten.isEmpty())
        {
            getDialogService().showMessageBox (juce::MessageBoxIconType::WarningIcon, "Quillmont",
                                               "The palette could not be saved to " + notWritten.joinIntoString (", ")
                                                   + ". The disk may be full or the folder may not be writable.",
                                               "OK", getMainWindow());
            return ResultCode::writeFailed;
        }
        info ("Installation finished.");
        return 0;
    }

    int PaletteLib::importPalettes()
    {
        const auto start = AppSettings::getString ("palettelib.importdir",
                                                   juce::File::getCurrentWorkingDirectory().getFullPathName());
        // juce::File expects an absolute path, so any other stored value is replaced by the
        // working directory.
        const auto location = juce::File::isAbsolutePath (start) ? juce::File (start) : juce::File::getCurrentWorkingDirectory();
        juce::File chosen;
        if (! getDialogService().chooseFileToOpen ("Select a file to install palette(s) from", location, "*.pal", chosen))
            return 17;
        // Remembered as soon as a file is chosen, whether or not its installation succeeds.
        AppSettings::set ("palettelib.importdir", chosen.getParentDirectory().getFullPathName());
        return installFromFile (chosen);
    }
}
