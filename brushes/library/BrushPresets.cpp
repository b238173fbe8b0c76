/*
 * Loads, looks up and saves brush presets and their categories as XML. The manager owns the
 * categories and each category owns its presets, so the raw pointers handed out are borrowed and
 * end with the removal of the object or with unload(). Reading is lazy: categories come in at the
 * first listing or lookup by name, presets at the first lookup inside their category. Edits stay
 * in memory until save() writes the category file and then the presets marked modifiedFlag or
 * newFlag, while removing a preset deletes its file at once. Ids tell presets apart, because file
 * names are built from names and can collide.
 */
#include "brushes/library/BrushPresets.h"
#include "core/Log.h"
#include "foundation/EmbeddedResources.h"
#include "foundation/FileFinder.h"
#include "foundation/FolderHelpers.h"
#include "foundation/XmlHelpers.h"
#include "io/SafeFileWriter.h"
#include "io/XmlReader.h"
#include <algorithm>

namespace quill
{
    namespace
    {
        const char* const presetExtension = ".brushpreset";

        // The first place that has the file decides: the Brushes folder, then the embedded
        // resources, then the finder. A disk file that cannot be parsed is not replaced by the
        // shipped one of the same name. The error text is dropped here, so callers only test for
        // null.
        std::unique_ptr<juce::XmlElement> parsePresetFile (const juce::String& fileName)
        {
            juce::String error;
            const auto onDisk = getBrushesFolder().getChildFile (fileName);

            if (onDisk.existsAsFile())
                return parseXmlFileChecked (onDisk, error);

            const void* data = nullptr;
            int size = 0;

            if (findEmbeddedResource (fileName, data, size))
                return parseXmlChecked (data, (size_t) size, error);

            // The finder's other places (the recent and user-defined folders), never asking.
            bool dontAsk = true;
            auto found = FileFinder::getInstance()->find (fileName, {}, nullptr, false, &dontAsk, {});

            if (found.isFoundOnDisk())
                return parseXmlFileChecked (found.getFile(), error);

            return {};
        }

        /** The "id" a stored preset file holds, or null when there is no readable one. */
        bool readStoredId (const juce::XmlElement& root, juce::Uuid& id)
        {
            // Without an "id" child the caller's `id` stays as it was, so it may only be used when
            // this returns true.
            if (getChildByNameIgnoringCase (&root, "id") == nullptr)
                return false;

            id = readChildUuid (&root, "id");
            return true;
        }

        /** Whether a disk file or a shipped resource of that name holds another preset than `id`. */
        bool nameTakenByOther (const juce::String& storageName, const juce::Uuid& id)
        {
            const auto fileName = storageName + presetExtension;
            juce::String error;
            std::unique_ptr<juce::XmlElement> root;
            const auto onDisk = getBrushesFolder().getChildFile (fileName);

            // A disk file hides the shipped resource of the same name, just as in parsePresetFile,
            // so the resource is looked at only when there is no file.
            if (onDisk.existsAsFile())
            {
                root = parseXmlFileChecked (onDisk, error);
            }
            else
            {
                const void* data = nullptr;
                int size = 0;

                if (! findEmbeddedResource (fileName, data, size))
                    return false;

                root = parseXmlChecked (data, (size_t) size, error);
            }

            juce::Uuid stored;
            // Content that cannot be parsed or has no id counts as another preset's, so
            // makeStorageName goes on to the next name instead of overwriting it.
            return root == nullptr || ! readStoredId (*root, stored) || stored != id;
        }

        /** Deletes the preset's disk file, when it still holds this preset. */
        void deleteStoredFile (const BrushPreset& preset)
        {
            // A preset that was never stored has no file. Without this test the path would be the
            // bare extension in the Brushes folder.
            if (preset.getStoredFileName().isEmpty())
                return;

            const auto file = getBrushesFolder().getChildFile (preset.getStoredFileName() + presetExtension);

            if (! file.existsAsFile())
                return;

            juce::String error;
            juce::Uuid stored;

            // Only a readable id that differs keeps the file. One that cannot be parsed, or that
            // has no id, is deleted as this preset's own.
            if (auto root = parseXmlFileChecked (file, error))
                if (readStoredId (*root, stored) && stored != preset.getId())
                    return;   // another preset's file by now

            file.deleteFile();
        }

        void readProperties (const juce::XmlElement& element, juce::PropertySet& properties)
        {
            // Cleared first, so that keys missing from the element do not survive from an earlier
            // read.
            properties.clear();

            for (auto* value : element.getChildIterator())
                if (tagNameIs (value, "VALUE") && hasAttributeIgnoringCase (value, "name"))
                    properties.setValue (getAttributeIgnoringCase (value, "name"), getAttributeIgnoringCase (value, "val"));
        }
    }

    //==============================================================================
    BrushPreset::BrushPreset() = default;
    // The default juce::Uuid is a random one, so a new preset has its own id from the start. Its
    // flags begin at 0: whoever creates it has to add newFlag or modifiedFlag, or
    // saveModifiedPresets passes over it.
    BrushPreset::BrushPreset (const juce::String& n) : name (n) {}

    // Fills only the stored values. The owning category, the flags and the stored file name are
    // left alone; loadPresets sets the category and the file name afterwards.
    void BrushPreset::readFromXml (const juce::XmlElement& element, BrushPresetCategory* categoryOut)
    {
        if (categoryOut != nullptr)
        {
            // Without the attribute, `categoryOut` keeps the id it came with, while its name is
            // replaced in either case.
            if (hasAttributeIgnoringCase (&element, "categoryid"))
                categoryOut->setId (juce::Uuid (getAttributeIgnoringCase (&element, "categoryid")));

            categoryOut->setName (getAttributeIgnoringCase (&element, "categoryname"));
        }

        name = readChildText (&element, "name", {});
        id = readChildUuid (&element, "id");
        system = readChildBool (&element, "system", false);
        ordernr = readChildInt (&element, "ordernr", 0);
        creationWidth = readChildInt (&element, "creationtimeimagesize.width", 0);
        creationHeight = readChildInt (&element, "creationtimeimagesize.height", 0);
        alphaMap = readChildBool (&element, "supportsalphamap", false);
        cloner = readChildBool (&element, "cloner", false);

        // When there is a "properties" child, its "cloningMode" overrides the "cloner" value read
        // just above. Without one, that value and the present properties stay.
        if (auto* props = getChildByNameIgnoringCase (&element, "properties"))
        {
            readProperties (*props, properties);
            updateClonerFromProperties();
        }
    }

    void BrushPreset::writeToXml (juce::XmlElement& element) const
    {
        if (category != nullptr)
        {
            element.setAttribute ("categoryid", category->getId().toString());
            element.setAttribute ("categoryname", category->getName());
        }

        writeChildText (&element, "name", name);
        writeChildUuid (&element, "id", id);
        writeChildBool (&element, "system", system);
        writeChildInt (&element, "ordernr", (juce::uint32) ordernr);
        writeChildInt (&element, "creationtimeimagesize.width", (juce::uint32) creationWidth);
        writeChildInt (&element, "creationtimeimagesize.height", (juce::uint32) creationHeight);
        writeChildBool (&element, "supportsalphamap", alphaMap);
        writeChildBool (&element, "cloner", cloner);

        auto* props = element.createNewChildElement ("properties");
        // PropertySet::getAllProperties() is not const in JUCE, hence the cast. The result is
        // copied into `values`, and the preset itself is not changed.
        const auto values = const_cast<juce::PropertySet&> (properties).getAllProperties();

        for (int i = 0; i < values.size(); ++i)
        {
            auto* v = props->createNewChildElement ("VALUE");
            v->setAttribute ("name", values.getAllKeys()[i]);
            v->setAttribute ("val", values.getAllValues()[i]);
        }
    }

    std::unique_ptr<BrushPreset> BrushPreset::createFromXml (const juce::XmlElement& element, BrushPresetCategory* categoryOut)
    {
        auto preset = std::make_unique<BrushPreset>();
        preset->readFromXml (element, categoryOut);
        return preset;
    }

    // Joins the plain names, "Pencil" and "Soft" giving "Pencil.Soft", or ".Soft" without a
    // category. This is not the name on disk, which makeStorageName builds with illegal characters
    // removed and collisions numbered.
    juce::String BrushPreset::getFileName() const
    {
        return (category != nullptr ? category->getName() : juce::String()) + "." + name;
    }

    void BrushPreset::updateClonerFromProperties()
    {
        // A missing key reads as 9 and gives false; a stored 2, for instance, gives true.
        cloner = properties.getIntValue ("cloningMode", 9) != 9;
    }

    //==============================================================================
    BrushPresetCategory::BrushPresetCategory() = default;
    BrushPresetCategory::BrushPresetCategory (const juce::String& n, bool s) : name (n), system (s ? 1 : 0) {}
    BrushPresetCategory::~BrushPresetCategory() = default;

    void BrushPresetCategory::readFromXml (const juce::XmlElement& element)
    {
        name = readChildText (&element, "name", {});
        system = readChildBool (&element, "system", false) ? 1 : 0;
        id = readChildUuid (&element, "id");
        ordernr = readChildInt (&element, "ordernr", 0);
        setThumbnailByName (readChildText (&element, "thumbnail", {}));
    }

    void BrushPresetCategory::writeToXml (juce::XmlElement& element) const
    {
        writeChildText (&element, "name", name);
        writeChildBool (&element, "system", system != 0);
        writeChildUuid (&element, "id", id);
        writeChildInt (&element, "ordernr", (juce::uint32) ordernr);
        writeChildText (&element, "thumbnail", thumbnailName);
    }

    void BrushPresetCategory::setThumbnail (std::unique_ptr<XImage> image, const juce::String& n)
    {
        thumbnail = std::move (image);
        thumbnailName = n;
    }

    // "pencil.jpg" looks for the resource "paintpreset_category_pencil.jpg". The name is kept even
    // when no picture is found, so writeToXml stores it again unchanged; an earlier picture is
    // dropped in that case.
    void BrushPresetCategory::setThumbnailByName (const juce::String& n)
    {
        std::unique_ptr<XImage> picture;
        const void* data = nullptr;
        int size = 0;

        if (n.isNotEmpty() && findEmbeddedResource ("paintpreset_category_" + n, data, size))
        {
            auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);

            if (image.isValid())
                picture = convertToXImage (image);
        }

        setThumbnail (std::move (picture), n);
    }

    // Works in two passes: it first collects the candidate file names with disk files in front,
    // then parses each one and checks its category and id. Presets already in the list stay, and a
    // file with the id of one of them is skipped.
    void BrushPresetCategory::loadPresets()
    {
        juce::StringArray names;
        FileFinder::listResourceNames ({}, presetExtension, getBrushesFolder().getFullPathName(), names);

        // The prefix has to follow the same name rule as makeStorageName. A category "A/B" stores
        // its files as "AB.<preset>", so they are found with "AB." and not with "A/B.".
        const auto prefix = BrushPresetMgr::legalName (name) + ".";
        juce::StringArray kept;

        const auto folder = getBrushesFolder();
        int numOnDisk = 0;

        // The user's files first: a user copy of a shipped preset (renamed, say) is the one kept.
        for (auto& n : names)
            if (n.startsWithIgnoreCase (prefix) && ! kept.contains (n, true))
            {
                // `numOnDisk` is the end of the disk files at the front of `kept`. Names listed as
                // shipped1, disk1, shipped2, disk2 end up as disk1, disk2, shipped1, shipped2.
                if (folder.getChildFile (n).existsAsFile())
                    kept.insert (numOnDisk++, n);
                else
                    kept.add (n);
            }

        for (auto& fileName : kept)
        {
            try
            {
                auto root = parsePresetFile (fileName);

                if (root == nullptr || ! tagNameIs (root.get(), "BrushPreset"))
                    continue;

                // The prefix alone is not enough: "A." also matches "A.B.Soft.brushpreset", which
                // may belong to a category named "A.B". The stored category id settles it.
                if (juce::Uuid (getAttributeIgnoringCase (root.get(), "categoryid")) != id)
                    continue;

                auto preset = std::make_unique<BrushPreset>();
                preset->readFromXml (*root, nullptr);
                // The preset keeps a plain pointer back to its category. This stays valid because
                // the manager holds categories through unique_ptr, so sorting or growing its list
                // does not move them.
                preset->setCategory (this);
                // "Pencil.Soft.brushpreset" is kept as "Pencil.Soft". A later save compares this
                // with the new storage name to notice a rename.
                preset->setStoredFileName (fileName.dropLastCharacters ((int) strlen (presetExtension)));

                // A user file and a shipped one of the same preset: the first listed (the user's) counts.
                const auto sameId = std::any_of (presets.begin(), presets.end(),
                                                 [&preset] (auto& p) { return p->getId() == preset->getId(); });
                if (! sameId)
                    presets.push_back (std::move (preset));
            }
            catch (...) {}   // an unreadable preset is left out
        }
    }

    // The empty list decides, not `loaded`, so a category that has no presets looks through the
    // files again at each call.
    void BrushPresetCategory::loadIfEmpty()
    {
        if (presets.empty())
        {
            loadPresets();
            loaded = true;
        }
    }

    void BrushPresetCategory::sortPresets()
    {
        // The sort is stable, so presets with equal order numbers keep their relative places. Only
        // the owning pointers move, and BrushPreset pointers held by callers stay valid.
        std::stable_sort (presets.begin(), presets.end(),
                          [] (auto& a, auto& b) { return a->getOrderNr() < b->getOrderNr(); });
    }

    BrushPreset* BrushPresetCategory::findPresetByName (const juce::String& presetName)
    {
        loadIfEmpty();

        for (auto& p : presets)
            if (p->getName().equalsIgnoreCase (presetName))
                return p.get();

        return nullptr;
    }

    BrushPreset* BrushPresetCategory::findPresetById (const juce::Uuid& presetId)
    {
        if (presets.empty())
            loadIfEmpty();

        for (auto& p : presets)
            if (p->getId() == presetId)
                return p.get();

        return nullptr;
    }

    void BrushPresetCategory::getPresets (juce::Array<BrushPreset*>& list)
    {
        loadIfEmpty();
        sortPresets();

        for (auto& p : presets)
            list.add (p.get());
    }

    void BrushPresetCategory::getPresetIdsAndNames (juce::StringPairArray& pairs)
    {
        loadIfEmpty();
        sortPresets();

        for (auto& p : presets)
            pairs.set (p->getId().toString(), p->getName());
    }

    // Does not load anything, so the presets must be loaded before the result means something. It
    // starts from 0: an empty category gives 0, and negative order numbers do not count.
    int BrushPresetCategory::getMaxPresetOrderNr() const
    {
        int m = 0;

        for (auto& p : presets)
            m = std::max (m, p->getOrderNr());

        return m;
    }

    // With "Soft 3" and "Soft 7" the base name "Soft" gives 8. "Soft Round 9" starts with the same
    // text and counts too, which would make it 10. When no name matches, the result is 1.
    int BrushPresetCategory::nextNumberForName (const juce::String& baseName)
    {
        loadIfEmpty();
        int m = 0;

        for (auto& p : presets)
            if (p->getName().startsWithIgnoreCase (baseName))
                m = std::max (m, parseLeadingInt (p->getName().fromLastOccurrenceOf (" ", false, false)));

        return m + 1;
    }

    // The name lookup also loads the category. That has to come before the push_back, because a
    // list that is no longer empty is never loaded by loadIfEmpty. The flags are not touched, so
    // the caller marks the preset if it is to be saved.
    bool BrushPresetCategory::addPreset (std::unique_ptr<BrushPreset> preset)
    {
        if (preset == nullptr || findPresetByName (preset->getName()) != nullptr)
            return false;

        preset->setCategory (this);
        presets.push_back (std::move (preset));
        return true;
    }

    // The preset is looked up by address, and one that is not in this category gives null with no
    // file touched. With `deleteObject` it is destroyed on return, so the caller's pointer is dead
    // afterwards.
    std::unique_ptr<BrushPreset> BrushPresetCategory::removePreset (BrushPreset* preset, bool deleteObject)
    {
        auto it = std::find_if (presets.begin(), presets.end(), [preset] (auto& p) { return p.get() == preset; });

        if (it == presets.end())
            return {};

        deleteStoredFile (*preset);
        auto owned = std::move (*it);
        presets.erase (it);

        if (deleteObject)
            return {};

        // Its file is gone, so the object counts as never stored. If it is added and saved again,
        // there is no old file to clean up.
        owned->setStoredFileName ({});
        return owned;
    }

    // Unlike removePreset, the stored file name stays set. After the preset is added to another
    // category and marked modified, the next save there writes the new file and then removes the
    // old one.
    std::unique_ptr<BrushPreset> BrushPresetCategory::detachPreset (BrushPreset* preset)
    {
        auto it = std::find_if (presets.begin(), presets.end(), [preset] (auto& p) { return p.get() == preset; });

        if (it == presets.end())
            return {};

        auto owned = std::move (*it);
        presets.erase (it);
        return owned;
    }

    juce::String BrushPresetCategory::makeStorageName (const BrushPreset& preset) const
    {
        const auto base = BrushPresetMgr::legalName (name + "." + preset.getName());

        // Different names can make one legal file name ("A.B" + "C" and "A" + "B.C", removed
        // characters, the length cut): a file holding another preset is never overwritten.
        auto candidate = base;

        // A file holding this same preset does not count as taken, so saving again keeps the name.
        // If "Pencil.Soft" belongs to another preset, "Pencil.Soft (2)" is tried next, then "(3)".
        // Once the plain name is free, a later save moves the preset back to it.
        for (int n = 2; nameTakenByOther (candidate, preset.getId()); ++n)
            candidate = base + " (" + juce::String (n) + ")";

        return candidate;
    }

    // Handles only the presets in memory, without loading any. One failure does not stop the rest:
    // the remaining presets are still written, and the result is false at the end.
    bool BrushPresetCategory::saveModifiedPresets (juce::StringArray* notWritten)
    {
        bool ok = true;

        for (auto& p : presets)
        {
            if ((p->getFlags() & (BrushPreset::modifiedFlag | BrushPreset::newFlag)) == 0)
                continue;

            const auto storage = makeStorageName (*p);
            const auto file = getBrushesFolder().getChildFile (storage + presetExtension);

            juce::XmlElement root ("BrushPreset");
            p->writeToXml (root);

            juce::String error;

            if (! SafeFileWriter::writeXml (file, root, getFileTextFormat(), &error))
            {
                // The preset stays marked, so that the next save tries again; the file it had
                // stays as it was.
                writeToLog ("BrushPresetCategory::saveModifiedPresets - " + error);
                if (notWritten != nullptr)
                    notWritten->add (file.getFullPathName());
                ok = false;
                continue;
            }

            // A rename or a move changes the file name: the old file goes once the new one is
            // there, or both would load.
            if (p->getStoredFileName().isNotEmpty() && p->getStoredFileName() != storage)
                deleteStoredFile (*p);

            // Set only now, because deleteStoredFile above finds the old file through the previous
            // name.
            p->setStoredFileName (storage);
            // Clears these two bits and keeps the others: flags of 5 (4 + modifiedFlag) become 4.
            p->setFlags (p->getFlags() & ~(BrushPreset::modifiedFlag | BrushPreset::newFlag));
        }

        return ok;
    }

    // Covers only the presets in memory, so the category must be loaded first. The preset objects
    // themselves stay in the list.
    void BrushPresetCategory::deleteAllPresetFiles()
    {
        for (auto& p : presets)
            deleteStoredFile (*p);
    }

    //==============================================================================
    BrushPresetMgr::BrushPresetMgr() = default;
    BrushPresetMgr::~BrushPresetMgr() = default;

    juce::File BrushPresetMgr::getCategoryFile()
    {
        return getBrushesFolder().getChildFile ("brushpresets.category");
    }

    // Used both for writing names and for the prefix loadPresets searches with. A change to this
    // rule would leave files already stored under the old form unfound.
    juce::String BrushPresetMgr::legalName (const juce::String& text)
    {
        return juce::File::createLegalFileName (text);
    }

    // Destroys the presets too: pointers handed out earlier become invalid, and changes not yet
    // saved are lost.
    void BrushPresetMgr::unload()
    {
        categories.clear();
    }

    // The shipped list comes first and the user's file second, so the user's order numbers win and
    // categories known only to the user are appended. Calling it again adds no second copy of a
    // category whose id is already listed.
    void BrushPresetMgr::loadCategories()
    {
        juce::String error;
        const void* data = nullptr;
        int size = 0;

        if (findEmbeddedResource ("brushpresets.category", data, size))
            if (auto root = parseXmlChecked (data, (size_t) size, error))
                merge (*root);

        const auto file = getCategoryFile();

        if (file.existsAsFile())
            if (auto root = parseXmlFileChecked (file, error))
                merge (*root);
    }

    void BrushPresetMgr::merge (const juce::XmlElement& root)
    {
        for (auto* element : root.getChildIterator())
        {
            if (! tagNameIs (element, "BrushPresetCategory"))
                continue;

            // The try block is inside the loop, so a bad element costs only that one category and
            // the following ones are still read.
            try
            {
                auto category = std::make_unique<BrushPresetCategory>();
                category->readFromXml (*element);

                // If a shipped category has order number 3 and the user's file gives the same id
                // 1, it ends up with 1 and everything else from the shipped entry.
                if (auto* existing = findCategoryById (category->getId()))
                    existing->setOrderNr (category->getOrderNr());   // shipped names and pictures stay
                else
                    categories.push_back (std::move (category));
            }
            catch (const InvalidNodeValueException& e)
            {
                writeToLog ("BrushPresetMgr::loadPresets - InvalidNodeValueException - " + juce::String (e.what()));
            }
            catch (...) {}
        }
    }

    void BrushPresetMgr::loadIfEmpty()
    {
        if (categories.empty())
            loadCategories();
    }

    void BrushPresetMgr::getCategories (juce::Array<BrushPresetCategory*>& list)
    {
        loadIfEmpty();
        // Sorts the manager's own list, so this order is also the one the next save() writes.
        // Nameless categories stay in that list and are only left out of the result.
        std::stable_sort (categories.begin(), categories.end(),
                          [] (auto& a, auto& b) { return a->getOrderNr() < b->getOrderNr(); });

        for (auto& c : categories)
            if (c->getName().isNotEmpty())
                list.add (c.get());
    }

    BrushPresetCategory* BrushPresetMgr::findCategoryByName (const juce::String& n)
    {
        loadIfEmpty();

        for (auto& c : categories)
            if (c->getName().equalsIgnoreCase (n))
                return c.get();

        return nullptr;
    }

    // Must not call loadIfEmpty: merge() uses it while the list is still empty, and loading from
    // here would start loadCategories again without end. Callers therefore need the categories
    // loaded beforehand, otherwise the result is null.
    BrushPresetCategory* BrushPresetMgr::findCategoryById (const juce::Uuid& id)
    {
        for (auto& c : categories)
            if (c->getId() == id)
                return c.get();

        return nullptr;
    }

    BrushPreset* BrushPresetMgr::findPreset (const juce::String& categoryName, const juce::String& presetName)
    {
        // The list can hold categories without a name, and an empty search text would match one of
        // those.
        if (categoryName.isEmpty() || presetName.isEmpty())
            return nullptr;

        if (auto* c = findCategoryByName (categoryName))
            return c->findPresetByName (presetName);

        return nullptr;
    }

    bool BrushPresetMgr::addPreset (const juce::String& categoryName, std::unique_ptr<BrushPreset> preset)
    {
        auto* c = findCategoryByName (categoryName);

        if (c == nullptr || preset == nullptr)
            return false;

        c->findPresetByName ({});   // loads the presets, so that the order number counts them
        // With order numbers 1, 2 and 5 the new preset gets 6; in an empty category it gets 1.
        preset->setOrderNr (c->getMaxPresetOrderNr() + 1);
        return c->addPreset (std::move (preset));
    }

    // Does not check whether the name exists already; findCategoryByName returns the first match.
    // The new category has a random id and reaches the disk only with the next save().
    BrushPresetCategory* BrushPresetMgr::createCategory (const juce::String& n, bool system)
    {
        // Needed before anything is added: with one category in the list, loadIfEmpty would no
        // longer read the stored ones.
        loadIfEmpty();
        int maxOrder = 0;

        for (auto& c : categories)
            maxOrder = std::max (maxOrder, c->getOrderNr());

        auto category = std::make_unique<BrushPresetCategory> (n, system);
        category->setOrderNr (maxOrder + 1);
        category->setThumbnailByName ("pencil.jpg");
        categories.push_back (std::move (category));
        return categories.back().get();
    }

    // Changes the number in memory only, and does nothing for an unknown id. A save() has to
    // follow to keep it.
    void BrushPresetMgr::setCategoryOrderNr (const juce::Uuid& id, int n)
    {
        if (auto* c = findCategoryById (id))
            c->setOrderNr (n);
    }

    // The preset's file is deleted at once, without a save(). An unknown category or preset id is
    // ignored.
    void BrushPresetMgr::removePreset (const juce::Uuid& categoryId, const juce::Uuid& presetId)
    {
        if (auto* c = findCategoryById (categoryId))
            if (auto* p = c->findPresetById (presetId))
                c->removePreset (p, true);
    }

    void BrushPresetMgr::removeCategory (const juce::Uuid& id)
    {
        auto it = std::find_if (categories.begin(), categories.end(), [&id] (auto& c) { return c->getId() == id; });

        if (it == categories.end())
            return;

        (*it)->findPresetById (juce::Uuid::null());   // loads its presets, so that all their files go
        (*it)->deleteAllPresetFiles();
        // Erased before save(), so that the category file is written without it. That save also
        // writes any pending presets of the other categories.
        categories.erase (it);
        save();
    }

    // A category file that cannot be written does not stop the presets from being saved. Each part
    // is tried, and `notWritten` collects the paths of all failures.
    bool BrushPresetMgr::save (juce::StringArray* notWritten)
    {
        juce::XmlElement root ("PresetCategories");

        for (auto& c : categories)
            c->writeToXml (*root.createNewChildElement ("BrushPresetCategory"));

        juce::String error;
        bool ok = SafeFileWriter::writeXml (getCategoryFile(), root, getFileTextFormat(), &error);

        if (! ok)
        {
            writeToLog ("BrushPresetMgr::save - " + error);
            if (notWritten != nullptr)
                notWritten->add (getCategoryFile().getFullPathName());
        }

        for (auto& c : categories)
            ok = c->saveModifiedPresets (notWritten) && ok;

        return ok;
    }
}
