#pragma once

#include "foundation/XImage.h"
#include "base/Singleton.h"
#include <memory>
#include <vector>

namespace quill
{
    class BrushPresetCategory;

    //==============================================================================
    /** A named, stored set of painting-tool values (brush, size, dynamics, cloning mode and the
        selected brush) that the painting editor applies in one step. Owned by its category.

        Stored as "<Brushes>/<legal "Category.Preset">.brushpreset": root "BrushPreset" with the
        attributes "categoryid" and "categoryname", then the children "name", "id", "system",
        "ordernr", "creationtimeimagesize.width", "creationtimeimagesize.height",
        "supportsalphamap", "cloner" and "properties" (one "VALUE" per key, "name" and "val").
    */
    class BrushPreset
    {
    public:
        enum Flags { modifiedFlag = 1, newFlag = 2 };

        BrushPreset();
        explicit BrushPreset (const juce::String& name);

        /** Reads the element; with `categoryOut` also its "categoryid" and "categoryname" into it.
            Throws InvalidNodeValueException for a boolean text that is no true or false word. */
        void readFromXml (const juce::XmlElement& element, BrushPresetCategory* categoryOut);
        /** Fills a "BrushPreset" element (attributes from the owning category, when there is one). */
        void writeToXml (juce::XmlElement& element) const;
        /** A new preset read from the element, or null when it cannot be read. */
        static std::unique_ptr<BrushPreset> createFromXml (const juce::XmlElement& element, BrushPresetCategory* categoryOut);

        /** "{0}.{1}" with the category name and the preset name. */
        juce::String getFileName() const;

        const juce::String& getName() const noexcept           { return name; }
        void setName (const juce::String& newName)             { name = newName; }
        const juce::Uuid& getId() const noexcept                { return id; }
        void setId (const juce::Uuid& newId)                    { id = newId; }
        int getFlags() const noexcept                           { return flags; }
        void setFlags (int newFlags) noexcept                   { flags = newFlags; }
        void addFlags (int f) noexcept                          { flags |= f; }
        BrushPresetCategory* getCategory() const noexcept       { return category; }
        void setCategory (BrushPresetCategory* c) noexcept      { category = c; }
        juce::PropertySet& getProperties() noexcept             { return properties; }
        const juce::PropertySet& getProperties() const noexcept { return properties; }
        bool isSystem() const noexcept                          { return system; }
        void setSystem (bool s) noexcept                        { system = s; }
        int getOrderNr() const noexcept                         { return ordernr; }
        void setOrderNr (int n) noexcept                        { ordernr = n; }
        int getCreationWidth() const noexcept                   { return creationWidth; }
        int getCreationHeight() const noexcept                  { return creationHeight; }
        void setCreationSize (int w, int h) noexcept            { creationWidth = w; creationHeight = h; }
        bool supportsAlphaMap() const noexcept                  { return alphaMap; }
        void setSupportsAlphaMap (bool b) noexcept              { alphaMap = b; }
        bool isCloner() const noexcept                          { return cloner; }
        void setCloner (bool c) noexcept                        { cloner = c; }

        /** Sets `cloner` from "cloningMode" (9, also when missing, means no cloning). */
        void updateClonerFromProperties();

        /** The file name (without ".brushpreset") the preset was read from or last written to;
            empty for one never stored. */
        const juce::String& getStoredFileName() const noexcept  { return storedFileName; }
        void setStoredFileName (const juce::String& n)          { storedFileName = n; }

    private:
        juce::String name;
        juce::Uuid id;
        int flags = 0;
        BrushPresetCategory* category = nullptr;
        juce::PropertySet properties { true };
        bool system = false;
        int ordernr = 0;
        int creationWidth = 0, creationHeight = 0;
        bool alphaMap = true;
        bool cloner = false;
        juce::String storedFileName;

        JUCE_DECLARE_NON_COPYABLE (BrushPreset)   // no leak detector: the manager lives to the end of the process
    };

    //==============================================================================
    /** A group of presets (pencil, charcoal, clone ...), kept in "brushpresets.category" as a
        "BrushPresetCategory" element: "name", "system", "id", "ordernr", "thumbnail". */
    class BrushPresetCategory
    {
    public:
        BrushPresetCategory();
        BrushPresetCategory (const juce::String& name, bool system);
        ~BrushPresetCategory();

        /** Throws InvalidNodeValueException for a bad "system" text. */
        void readFromXml (const juce::XmlElement& element);
        void writeToXml (juce::XmlElement& element) const;

        /** Takes the picture (may be null) and its short name. */
        void setThumbnail (std::unique_ptr<XImage> image, const juce::String& thumbnailName);
        /** Loads "paintpreset_category_" + the name from the embedded resources; none when missing. */
        void setThumbnailByName (const juce::String& thumbnailName);
        const XImage* getThumbnail() const noexcept             { return thumbnail.get(); }
        const juce::String& getThumbnailName() const noexcept   { return thumbnailName; }

        /** Reads the presets whose file names start with the category's and whose "categoryid"
            is this category's: the Brushes folder's files, then the shipped ones of names not
            found there. */
        void loadPresets();

        BrushPreset* findPresetByName (const juce::String& presetName);
        BrushPreset* findPresetById (const juce::Uuid& presetId);
        /** Appends the presets sorted by order number. */
        void getPresets (juce::Array<BrushPreset*>& list);
        /** Id text -> name, sorted by order number. */
        void getPresetIdsAndNames (juce::StringPairArray& pairs);
        int getMaxPresetOrderNr() const;
        /** 1 + the largest number after the last blank of the names that start with `name`. */
        int nextNumberForName (const juce::String& name);

        /** False (the preset is not taken) when one of that name exists. */
        bool addPreset (std::unique_ptr<BrushPreset> preset);
        /** Deletes the preset's file and takes it out of the list; the object is given back
            unless `deleteObject`. */
        std::unique_ptr<BrushPreset> removePreset (BrushPreset* preset, bool deleteObject);
        /** Takes the preset out of the list, leaving its file. */
        std::unique_ptr<BrushPreset> detachPreset (BrushPreset* preset);
        /** Writes every new or modified preset. False when a file could not be written; its
            path goes into `notWritten`, its old file stays and the preset stays marked. */
        bool saveModifiedPresets (juce::StringArray* notWritten = nullptr);
        void deleteAllPresetFiles();

        const juce::String& getName() const noexcept   { return name; }
        void setName (const juce::String& n)           { name = n; }
        bool isSystem() const noexcept                  { return system != 0; }
        const juce::Uuid& getId() const noexcept        { return id; }
        void setId (const juce::Uuid& newId)            { id = newId; }
        int getOrderNr() const noexcept                 { return ordernr; }
        void setOrderNr (int n) noexcept                { ordernr = n; }
        bool isLoaded() const noexcept                  { return loaded; }
        int getNumPresets() const noexcept              { return (int) presets.size(); }

        /** The name a preset of this category is stored under: the legal file name of
            "Category.Preset", with " (n)" added when another preset's file holds that name. */
        juce::String makeStorageName (const BrushPreset& preset) const;

    private:
        void loadIfEmpty();
        void sortPresets();

        juce::String name;
        int system = 0;
        std::vector<std::unique_ptr<BrushPreset>> presets;
        juce::Uuid id;
        bool loaded = false;
        int ordernr = 0;
        std::unique_ptr<XImage> thumbnail;
        juce::String thumbnailName;

        JUCE_DECLARE_NON_COPYABLE (BrushPresetCategory)
    };

    //==============================================================================
    /** The program's paint preset categories: the shipped "brushpresets.category" merged with the
        user's by identifier. Message thread. */
    class BrushPresetMgr : public Singleton<BrushPresetMgr>
    {
    public:
        ~BrushPresetMgr();

        void loadCategories();
        /** Appends the categories with a name, sorted by order number (equal ones as listed). */
        void getCategories (juce::Array<BrushPresetCategory*>& list);
        BrushPresetCategory* findCategoryByName (const juce::String& name);
        BrushPresetCategory* findCategoryById (const juce::Uuid& id);
        BrushPreset* findPreset (const juce::String& categoryName, const juce::String& presetName);
        /** Puts the preset last in the category; false (the preset is dropped) when the category
            does not exist or holds one of that name. */
        bool addPreset (const juce::String& categoryName, std::unique_ptr<BrushPreset> preset);
        BrushPresetCategory* createCategory (const juce::String& name, bool system);
        void setCategoryOrderNr (const juce::Uuid& id, int n);
        void removePreset (const juce::Uuid& categoryId, const juce::Uuid& presetId);
        void removeCategory (const juce::Uuid& id);
        /** Writes the category file and every new or modified preset. False when a file failed;
            the paths of the files not written go into `notWritten`. */
        bool save (juce::StringArray* notWritten = nullptr);

        /** The user's category file. */
        static juce::File getCategoryFile();
        /** The legal file name rule used for preset files. */
        static juce::String legalName (const juce::String& text);

        /** Forgets every category, so that the next use reads the files again. */
        void unload();

    private:
        friend class Singleton<BrushPresetMgr>;
        BrushPresetMgr();
        void loadIfEmpty();
        void merge (const juce::XmlElement& root);

        std::vector<std::unique_ptr<BrushPresetCategory>> categories;
        bool loadedOnce = false;

        JUCE_DECLARE_NON_COPYABLE (BrushPresetMgr)
    };
}
