/*
 * Turns tip file names into brush families: names are gathered from embedded resources and
 * folders, parsed into family and member number, filtered by the saved states, and grouped.
 * Gathering and grouping work on names alone; pixels are read when an image is first asked for and
 * then kept by the object that loaded them. The states are one shared, locked store that listing,
 * grouping and the members' active test all consult. State changes stay in memory until save is
 * called, except that deleting a family removes its files at once.
 */
#include "brushes/library/BitmapBrushes.h"
#include "foundation/BlendModes.h"
#include "foundation/BrushCache.h"
#include "foundation/EmbeddedResources.h"
#include "foundation/FolderHelpers.h"
#include "foundation/ImageFile.h"
#include "io/SafeFileWriter.h"
#include "io/XmlReader.h"
#include "core/Log.h"

namespace quill
{
    namespace
    {
        const juce::String tipPrefix ("brush_");

        bool hasTipExtension (const juce::String& name)
        {
            const auto ext = name.fromLastOccurrenceOf (".", true, false);
            return ext.equalsIgnoreCase (".jpg") || ext.equalsIgnoreCase (".png");
        }
    }

    // Decided by the absence of a file, so a file with the name of an embedded tip takes its place
    // when the image is loaded. A name found nowhere also answers true; getImage then finds no
    // resource and gives null.
    bool isEmbeddedBrush (const juce::String& name)
    {
        return ! getBrushesFolder().getChildFile (name).existsAsFile();
    }

    juce::String parseFamilyName (const juce::String& fileName, int& dashIndex, int& dotIndex)
    {
        dashIndex = fileName.indexOfChar ('-');
        dotIndex = fileName.lastIndexOfChar ('.');
        // With no "_" the search gives -1, so the family starts at 0. "brush_Dry_Ink-02.png" has
        // its first "_" at 5 and "-" at 13, which gives characters 6 to 12, "Dry_Ink". A "-" ahead
        // of the first "_" makes end smaller than start, and the result is empty.
        const int start = fileName.indexOfChar ('_') + 1;
        const int end = dashIndex >= 0 ? dashIndex : (dotIndex >= 0 ? dotIndex : fileName.length());
        return end > start ? fileName.substring (start, end) : juce::String();
    }

    juce::String parseFamilyName (const juce::String& fileName)
    {
        int dash = 0, dot = 0;
        return parseFamilyName (fileName, dash, dot);
    }

    // Replaces one character by one, so the length is kept: "Dry Ink-2" becomes "Dry_Ink_2". With
    // no "-" or "." left, the text can serve as a family name that parseFamilyName reads back
    // whole.
    juce::String sanitizeBrushName (const juce::String& text)
    {
        juce::String out;
        for (auto c : text)
            out << (((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) ? c : (juce::juce_wchar) '_');
        return out;
    }

    bool isBrushFileName (const juce::String& text)
    {
        if (! text.startsWith (tipPrefix))
            return false;
        const int dash = text.lastIndexOfChar ('-');
        if (dash < 0)
            return false;
        const auto number = text.substring (dash + 1);
        // containsOnly accepts an empty string, hence the separate test for "brush_Chalk-".
        // "brush_Chalk-03" passes; "brush_Chalk-00" fails on the value and "brush_Chalk-03.png" on
        // the dot.
        return number.containsOnly ("0123456789") && number.isNotEmpty() && number.getIntValue() != 0;
    }

    void scanBrushFolder (const juce::File& folder, bool recursive, juce::StringArray& names, const juce::String& wildcard)
    {
        if (! folder.isDirectory())
            return;
        // In name order: the directory's own order differs between file systems, and a family's
        // member numbers in recorded strokes follow this order.
        juce::StringArray found;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, recursive, wildcard, juce::File::findFiles))
        {
            const auto name = entry.getFile().getFileName();
            if (hasTipExtension (name))
                found.add (name);
        }
        // Natural order puts "-2" before "-10". Just this folder's finds are sorted; they are
        // appended after whatever the caller's list already holds.
        found.sortNatural();
        names.addArray (found);
    }

    // The order of the sources fixes the order of the result: embedded names, then the extra
    // folders, then the Brushes folder. A file that shares its name with an embedded tip keeps the
    // embedded one's place, and the name stays in embeddedNames too.
    void collectBrushFileNames (const juce::Array<juce::File>& folders, bool recursive, juce::StringArray& names,
                                juce::StringArray& embeddedNames, const juce::String& prefix)
    {
        juce::StringArray embedded;
        listEmbeddedResources (prefix, embedded);
        for (const auto& n : embedded)
        {
            names.addIfNotAlreadyThere (n);
            embeddedNames.addIfNotAlreadyThere (n);
        }

        juce::StringArray found;
        for (const auto& folder : folders)
            scanBrushFolder (folder, recursive, found, prefix + "*.*");
        scanBrushFolder (getBrushesFolder(), false, found, prefix + "*.*");
        for (const auto& n : found)
            names.addIfNotAlreadyThere (n);
    }

    void collectActiveMembers (const juce::Array<juce::File>& folders, bool recursive, juce::StringArray& names,
                               const juce::String& prefix)
    {
        // An empty prefix or a bare "brush_" would match tips of every family, so it is turned
        // away before the listing. The substring below relies on the prefix starting with
        // "brush_", as it drops that many characters unchecked.
        if (prefix.isEmpty() || prefix.equalsIgnoreCase (tipPrefix))
            return;

        const auto family = prefix.substring (tipPrefix.length());
        auto& states = BrushStateMgr::getInstance();
        if (states.isDeleted (family))
            return;

        juce::StringArray all, embedded;
        collectBrushFileNames (folders, recursive, all, embedded, prefix);
        for (const auto& n : all)
        {
            // The prefix also lists longer family names ("Chalk" lists "Chalkboard"): keep the
            // family's own tips only.
            int dash = 0, dot = 0;
            if (parseFamilyName (n, dash, dot) != family)
                continue;
            // For "brush_Chalk-demo.png" the dash is at 11 and the dot at 16, so characters 12 to
            // 15 are compared. Without a dot after the dash the rest of the name is taken. The
            // demonstration picture is no tip to paint with, so it must not take a place among the
            // members.
            if (dash >= 0 && n.substring (dash + 1, dot > dash ? dot : n.length()) == "demo")
                continue;
            if (states.isActive (n))
                names.add (n);
        }
    }

    struct ScopedBrushLibraryListing::Impl
    {
        // The listing lasts as long as this member does. The callback passes no extra folders, so
        // the cache sees embedded tips and those of the Brushes folder.
        BrushCache::TipListing::Scoped scope { BrushCache::TipLister ([] (const juce::String& prefix)
        {
            juce::StringArray names;
            collectActiveMembers ({}, false, names, prefix);
            return names;
        }) };
    };

    ScopedBrushLibraryListing::ScopedBrushLibraryListing() : impl (std::make_unique<Impl>()) {}
    // Defaulted here, where Impl is complete: the unique_ptr in the header cannot delete a type
    // that is only declared.
    ScopedBrushLibraryListing::~ScopedBrushLibraryListing() = default;

    //==============================================================================
    std::unique_ptr<XImage> BrushImage::prepareForDisplay (std::unique_ptr<XImage> tip, bool isPng)
    {
        if (tip == nullptr || ! tip->hasData())
            return nullptr;

        // The black ground has to go in before the inversion, which then turns it light along with
        // the rest of the tip. The composed image replaces the one passed in, so a caller must use
        // the returned pointer.
        if (isPng)
        {
            auto over = std::make_unique<XImage> (tip->getWidth(), tip->getHeight(), true);
            fillImage (*over, juce::Colours::black, nullptr);
            blendImages (over.get(), tip.get(), 0, 0, 25, 100.0f);
            tip = std::move (over);
        }

        invertImage (*tip, false);
        return BrushCache::makeUpright (std::move (tip));
    }

    const XImage* BrushImage::getImage()
    {
        if (image != nullptr || loadTried)
            return image.get();
        // Set before loading so that a tip that cannot be read is tried once, not on each repaint
        // or thumbnail. The returned pointer belongs to this object and must not outlive it.
        loadTried = true;

        std::unique_ptr<XImage> tip;
        if (isEmbeddedBrush (name))
        {
            const void* data = nullptr;
            int size = 0;
            if (findEmbeddedResource (name, data, size) && data != nullptr && size > 0)
                tip = convertToXImage (juce::ImageFileFormat::loadFrom (data, (size_t) size));
        }
        else
        {
            loadImageFile (getBrushesFolder().getChildFile (name).getFullPathName(), tip);
        }

        image = prepareForDisplay (std::move (tip), name.fromLastOccurrenceOf (".", true, false).equalsIgnoreCase (".png"));
        return image.get();
    }

    std::unique_ptr<XImage> BrushImage::createThumbnail (int width, int height)
    {
        const auto* tip = getImage();
        if (tip == nullptr || width < 1 || height < 1)
            return nullptr;
        // The smaller ratio makes both sides fit, and a small tip is enlarged. A 4 x 1000 tip in
        // 50 x 50 gets min (12.5, 0.05) = 0.05, hence 0 x 50 after truncation; the lower limit of
        // 1 keeps the width from vanishing.
        const double scale = juce::jmin ((double) width / tip->getWidth(), (double) height / tip->getHeight());
        return scaleImageToFit (tip, juce::jmax (1, (int) (tip->getWidth() * scale)), juce::jmax (1, (int) (tip->getHeight() * scale)));
    }

    bool BrushImage::isActive() const
    {
        return BrushStateMgr::getInstance().isActive (name);
    }

    //==============================================================================
    void BrushFamily::addMember (const juce::String& fileName, int index)
    {
        // Keeps the smallest index in front, which the demo, the kind and the first image rely on.
        // The member stores a plain pointer to this family, so the family must stay at its address
        // while it has members.
        auto pos = std::upper_bound (members.begin(), members.end(), index,
                                     [] (int i, const std::unique_ptr<BrushFamilyMember>& m) { return i < m->getIndex(); });
        members.insert (pos, std::make_unique<BrushFamilyMember> (fileName, index, this));
    }

    // An empty family returns before demoTried is set, so the search can still succeed once
    // members are added. After that the outcome is final, null included. The picture is kept as
    // loaded, without the inversion and turning that tips get.
    const XImage* BrushFamily::getDemoImage()
    {
        if (demoImage != nullptr || demoTried || members.empty())
            return demoImage.get();
        demoTried = true;

        const auto& first = members.front()->getName();
        if (isEmbeddedBrush (first))
            return nullptr;
        // The demo must share the first member's extension: with "brush_Chalk-01.png" in front,
        // "brush_Chalk-demo.png" is looked for and a ".jpg" is not.
        const auto demo = getBrushesFolder().getChildFile ("brush_" + name.replaceCharacter (' ', '_') + "-demo"
                                                           + first.fromLastOccurrenceOf (".", true, false));
        if (demo.existsAsFile())
            loadImageFile (demo.getFullPathName(), demoImage);
        return demoImage.get();
    }

    // 0 means not yet determined; the first call fixes the answer for the object's life. Call it
    // after the members are added, since an empty family is recorded as 2.
    int BrushFamily::getKind()
    {
        if (kind == 0)
        {
            kind = 2;
            if (! members.empty() && ! isEmbeddedBrush (members.front()->getName())
                && getBrushesFolder().getChildFile ("brush_" + name.replaceCharacter (' ', '_') + ".xbr").existsAsFile())
                kind = 1;
        }
        return kind;
    }

    const XImage* BrushFamily::getFirstMemberImage()
    {
        return members.empty() ? nullptr : members.front()->getImage();
    }

    // Numbers are one above the indices: members with indices 0, 1 and 3 occupy 1, 2 and 4, so the
    // result is 3. An empty family gives 1.
    int BrushFamily::getFirstFreeNumber() const
    {
        for (int n = 1;; ++n)
            if (std::none_of (members.begin(), members.end(), [n] (const auto& m) { return m->getIndex() + 1 == n; }))
                return n;
    }

    bool BrushFamily::hasActiveMember() const
    {
        return std::any_of (members.begin(), members.end(), [] (const auto& m) { return m->isActive(); });
    }

    bool BrushFamily::anyActiveChanged() const
    {
        return std::any_of (members.begin(), members.end(), [] (const auto& m) { return m->hasActiveChanged(); });
    }

    std::unique_ptr<XImage> BrushFamily::renderDemo()
    {
        return demoRenderer ? demoRenderer (*this) : nullptr;
    }

    void buildFamilies (const juce::StringArray& names, const juce::StringArray& embeddedNames,
                        BrushFamily::DemoRenderer owner, std::vector<std::unique_ptr<BrushFamily>>& families)
    {
        auto sorted = names;
        // Sorting brings a family's names together, which the comparison with the previous family
        // below depends on. "-" and "." sort before letters, so "brush_Chalk-01.png" and
        // "brush_Chalk.png" both come ahead of "brush_Chalkboard.png".
        sorted.sort (true);
        auto& states = BrushStateMgr::getInstance();

        juce::String previous;
        BrushFamily* current = nullptr;
        for (const auto& n : sorted)
        {
            int dash = 0, dot = 0;
            const auto family = parseFamilyName (n, dash, dot);
            if (family.isEmpty() || states.isDeleted (family))
                continue;

            if (current == nullptr || family != previous)
            {
                // Families are appended to what the vector already holds. Each is allocated on its
                // own, so growth of the vector leaves the members' back pointers and current
                // valid.
                families.push_back (std::make_unique<BrushFamily> (family, owner));
                current = families.back().get();
                // A copy taken now: a later BrushStateMgr::setState does not reach families
                // already built.
                current->setState (states.getState (family));
                previous = family;
            }
            // One embedded name is enough to mark the whole family, even when its other tips are
            // files.
            if (embeddedNames.contains (n))
                current->setBuiltIn (true);

            if (dash < 0)
                current->addMember (n, 0);
            else if (const auto number = n.substring (dash + 1, dot > dash ? dot : n.length()); number != "demo")
                current->addMember (n, number.getIntValue() - 1);
        }
    }

    //==============================================================================
    BrushStateMgr& BrushStateMgr::getInstance()
    {
        // Never deleted, so it stays usable while other static objects are destroyed at exit. No
        // destructor writes pending changes either; save has to be called before that.
        static BrushStateMgr* instance = new BrushStateMgr();   // lives for the whole run
        return *instance;
    }

    BrushStateMgr::BrushStateMgr()
    {
        reload();
    }

    juce::File BrushStateMgr::getFile() const
    {
        return getBrushesFolder().getChildFile ("states.properties");
    }

    bool BrushStateMgr::isActive (const juce::String& memberName) const
    {
        const juce::ScopedLock sl (lock);
        // The key is the full file name with its extension, such as "brush_Chalk-01.png.active". A
        // tip without an entry counts as active, so new files show up without being registered.
        return properties.getBoolValue (memberName + ".active", true);
    }

    void BrushStateMgr::setActive (const juce::String& memberName, bool active)
    {
        const juce::ScopedLock sl (lock);
        properties.setValue (memberName + ".active", active ? "1" : "0");
        changed = true;
    }

    int BrushStateMgr::getState (const juce::String& familyName) const
    {
        const juce::ScopedLock sl (lock);
        return properties.getIntValue (familyName + ".state", normal);
    }

    void BrushStateMgr::setState (const juce::String& familyName, int state)
    {
        // Must come before the state is stored, because deleteFamilyFiles removes the family's
        // state entry. In the reverse order the deleted mark would be lost and an embedded family,
        // which has no files to remove, would be listed again.
        if (state == deleted)
            deleteFamilyFiles (familyName);
        const juce::ScopedLock sl (lock);
        properties.setValue (familyName + ".state", state);
        changed = true;
    }

    // Called directly, it leaves the family in the normal state, since a missing entry reads as
    // normal; setState writes the deleted mark afterwards. Demonstration pictures go too, as their
    // names parse to the same family. A file that cannot be deleted is logged and the rest are
    // still handled.
    void BrushStateMgr::deleteFamilyFiles (const juce::String& familyName)
    {
        juce::StringArray names, embedded;
        collectBrushFileNames ({}, false, names, embedded, tipPrefix + familyName);
        const auto folder = getBrushesFolder();
        for (const auto& n : names)
        {
            // "brush_Chalk" also lists "brush_Chalkboard-01.png": that is another family's tip.
            if (parseFamilyName (n) != familyName)
                continue;
            const auto f = folder.getChildFile (n);
            if (f.existsAsFile() && ! f.deleteFile())
                writeToLog ("BrushStateMgr::deleteFamilyFiles - cannot delete " + f.getFullPathName());
        }
        const juce::ScopedLock sl (lock);
        properties.removeValue (familyName + ".state");
        changed = true;
    }

    bool BrushStateMgr::save()
    {
        // Held through the write, so no setter can change a value between building the XML and
        // clearing the flag. On failure the flag stays set and the next save tries again.
        const juce::ScopedLock sl (lock);
        if (! changed)
            return true;
        const auto xml = properties.createXml ("PROPERTIES");
        juce::String error;
        if (xml == nullptr || ! SafeFileWriter::writeXml (getFile(), *xml, {}, &error))
        {
            writeToLog ("BrushStateMgr::save failed: " + error);
            return false;
        }
        changed = false;
        return true;
    }

    void BrushStateMgr::reload()
    {
        const juce::ScopedLock sl (lock);
        // Cleared before the file is looked for, so a missing or unreadable file leaves every
        // family normal and every tip active. The tag tested below must match the one save writes.
        properties.clear();
        changed = false;
        const auto file = getFile();
        if (! file.existsAsFile())
            return;
        juce::String error;
        if (auto xml = parseXmlFileChecked (file, error); xml != nullptr && xml->hasTagName ("PROPERTIES"))
            properties.restoreFromXml (*xml);
        else
            writeToLog ("BrushStateMgr: cannot read " + file.getFullPathName() + " " + error);
    }
}
