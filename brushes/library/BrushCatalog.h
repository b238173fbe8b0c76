#pragma once

#include "foundation/FoundFile.h"
#include "base/Singleton.h"
#include <map>
#include <memory>
#include <vector>

namespace quill
{
    class BrushCatalog;
    class BrushCatalogVisitor;

    //==============================================================================
    /** One brush of the catalogue: an algorithmic (MyPaint) brush, a scanned tip, or (as the
        subclasses) a category or a family. Shared by count between the catalogue's maps, lists and
        the selector items made from them. */
    class BrushCatalogEntry : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<BrushCatalogEntry>;

        /** The brush types, as the painting code numbers them. */
        enum Type { node = 0, algorithmic = 1, scanned = 2, family = 4 };

        BrushCatalogEntry() = default;
        ~BrushCatalogEntry() override = default;

        /** Calls the visitor's entry operation. */
        virtual void accept (BrushCatalogVisitor& visitor);
        /** False for a plain entry. */
        virtual bool containsBrushType (int type) const;

        int brushType = node;
        juce::String name;          ///< the brush's identity: its file name without extension
        juce::String displayName;   ///< shown to the user (already translated)
        juce::String extra;         ///< always empty
        juce::String categoryId;    ///< the category it is filed under
        juce::String fileName;      ///< the resource or file name, with extension
        juce::String previewName;   ///< the preview picture's name
        bool fromFile = false;      ///< its description was read from a file on disk
        /** The folder of the installed MyPaint set the brush and its preview were found in (a
            null File for the Brushes folder's and the embedded ones). */
        juce::File folder;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrushCatalogEntry)
    };

    /** A category or a family: a named node holding shared entries. */
    class CategoryOrFamilyEntry : public BrushCatalogEntry
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<CategoryOrFamilyEntry>;

        /** False without items; else whether any item is or holds that type. */
        bool containsBrushType (int type) const override;
        virtual int getNumItems() const                   { return items.size(); }

        /** The item of that name (ignoring case), or null. */
        BrushCatalogEntry* findItem (const juce::String& itemName) const;

        juce::ReferenceCountedArray<BrushCatalogEntry> items;
    };

    //==============================================================================
    /** Walks entries, categories and families. */
    class BrushCatalogVisitor
    {
    public:
        virtual ~BrushCatalogVisitor() = default;
        virtual void visitEntry (BrushCatalogEntry& entry) = 0;
        virtual void visitCategory (CategoryOrFamilyEntry& category) = 0;
        virtual void visitFamily (CategoryOrFamilyEntry& family) = 0;
    };

    /** Sets the flag when an entry of the wanted type (or, for type 4, a family) is visited. */
    class CheckBrushTypeVisitor : public BrushCatalogVisitor
    {
    public:
        CheckBrushTypeVisitor (int wantedType, bool& found) : wanted (wantedType), flag (found) {}
        void visitEntry (BrushCatalogEntry& entry) override      { if (entry.brushType == wanted) flag = true; }
        void visitCategory (CategoryOrFamilyEntry&) override     {}
        void visitFamily (CategoryOrFamilyEntry&) override       { if (wanted == BrushCatalogEntry::family) flag = true; }
    private:
        int wanted;
        bool& flag;
    };

    /** Appends the entries of the wanted type (or, for type 4, the families) it visits. */
    class CollectBrushesVisitor : public BrushCatalogVisitor
    {
    public:
        CollectBrushesVisitor (int wantedType, juce::ReferenceCountedArray<BrushCatalogEntry>& out) : wanted (wantedType), list (out) {}
        void visitEntry (BrushCatalogEntry& entry) override      { if (entry.brushType == wanted) list.add (&entry); }
        void visitCategory (CategoryOrFamilyEntry&) override     {}
        void visitFamily (CategoryOrFamilyEntry& f) override     { if (wanted == BrushCatalogEntry::family) list.add (&f); }
    private:
        int wanted;
        juce::ReferenceCountedArray<BrushCatalogEntry>& list;
    };

    //==============================================================================
    /** Finds the brushes of one kind and files them into the catalogue. */
    class CategoryFindingStrategy
    {
    public:
        virtual ~CategoryFindingStrategy() = default;
        virtual void findBrushes (BrushCatalog& catalog) = 0;
    };

    /** The ".myb" brushes: embedded, in the Brushes folder and in the installed MyPaint set (one
        category per sub-folder there). */
    class AlgorithmicBrushCategoryFindingStrategy : public CategoryFindingStrategy
    {
    public:
        void findBrushes (BrushCatalog& catalog) override;
    };

    /** The scanned tips ("brush_*.jpg", "brush_*.png", embedded and in the Brushes folder) and
        the families they make up. */
    class BrushFamilyCategoryFindingStrategy : public CategoryFindingStrategy
    {
    public:
        void findBrushes (BrushCatalog& catalog) override;
    };

    //==============================================================================
    /** The application-wide index of the brushes the painting editor can use: algorithmic
        brushes, scanned tips and brush families, each filed into a category. Filled by load at
        start-up, read by the brush pickers; message thread only.
    */
    class BrushCatalog : public Singleton<BrushCatalog, SingletonRenewal::afterDelete>
    {
    public:
        class Category : public CategoryOrFamilyEntry
        {
        public:
            void accept (BrushCatalogVisitor& v) override   { v.visitCategory (*this); }
        };

        class Family : public CategoryOrFamilyEntry
        {
        public:
            Family()                                         { brushType = family; }
            void accept (BrushCatalogVisitor& v) override   { v.visitFamily (*this); }
        };

        using CategoryMap = std::map<juce::String, juce::ReferenceCountedObjectPtr<Category>>;
        using FamilyMap = std::map<juce::String, juce::ReferenceCountedObjectPtr<Family>>;

        ~BrushCatalog();

        /** Runs every finding strategy in order (algorithmic, then families). */
        void load();
        /** Runs the strategy of that type again; what is filed already is not filed twice. */
        void reloadType (int type);

        /** Appends every category (identifier order) holding a brush of that type. */
        void getCategoriesContaining (int type, juce::ReferenceCountedArray<Category>& out) const;
        /** Appends the entries of that type of the category; nothing when there is no such category. */
        void collectBrushes (int type, const juce::String& categoryId, juce::ReferenceCountedArray<BrushCatalogEntry>& out) const;

        Family* findFamily (const juce::String& familyId) const;
        Category* findCategory (const juce::String& categoryId) const;
        BrushCatalogEntry* getFirstBrushOfFamily (const juce::String& familyId) const;

        /** The family's first brush and the first category (identifier order) holding a brush of
            that name; false when the family does not exist. */
        bool getFamilyFirstBrushAndCategory (const juce::String& familyId, juce::String& brushName, juce::String& categoryId) const;
        /** The first family (identifier order) holding the brush (ignoring case) and the first
            category holding it; false when either is missing. */
        bool findFamilyAndCategoryOfBrush (const juce::String& brushName, juce::String& familyId, juce::String& categoryId) const;

        /** The category's item list, made (with that display name) when missing. */
        juce::ReferenceCountedArray<BrushCatalogEntry>& getOrCreateCategory (const juce::String& categoryId, const juce::String& displayName);

        /** Reads the description prefix + name + ".xml" (folder first, with sub-folders, then the
            embedded resources): its display name and category key, and
            through "brushcategory_" + key + ".xml" the category's identifier and display name.
            True only when that category file was found; outputs untouched when the brush's file
            is missing. */
        bool readBrushInfo (const juce::String& folder, const juce::String& name, const juce::String& prefix,
                            juce::String& displayName, juce::String& categoryId, juce::String& categoryDisplayName,
                            bool& fromFile);

        const CategoryMap& getCategories() const noexcept   { return categories; }
        const FamilyMap& getFamilies() const noexcept       { return families; }

        /** The Brushes folder scanned (the user's by default). */
        const juce::File& getBrushesFolder() const noexcept  { return brushesFolder; }
        void setBrushesFolder (const juce::File& folder)      { brushesFolder = folder; }

        /** Where the installed MyPaint brush set lives: one sub-folder a category. */
        static juce::File getDefaultMyPaintBrushSetFolder();
        const juce::File& getMyPaintBrushSetFolder() const noexcept  { return myPaintSetFolder; }
        void setMyPaintBrushSetFolder (const juce::File& folder)     { myPaintSetFolder = folder; }

        /** Empties both maps. */
        void clear();

    private:
        friend class Singleton<BrushCatalog, SingletonRenewal::afterDelete>;
        BrushCatalog();

        /** A description file in the folder (with sub-folders) or among the embedded resources. */
        FoundFile findDescription (const juce::String& folder, const juce::String& fileName);

        juce::File brushesFolder, myPaintSetFolder;
        std::unique_ptr<std::map<juce::String, juce::File>> folderIndex;   // the Brushes folder's descriptions during a load
        CategoryMap categories;
        FamilyMap families;
        std::vector<std::pair<int, std::unique_ptr<CategoryFindingStrategy>>> strategies;

        friend class BrushFamilyCategoryFindingStrategy;
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrushCatalog)
    };

    /** The catalogue answers the graphic selector's loaders for the scope's life. */
    class ScopedBrushCatalogService
    {
    public:
        ScopedBrushCatalogService();
        ~ScopedBrushCatalogService();
    private:
        struct Impl;
        std::unique_ptr<Impl> impl;
    };
}
