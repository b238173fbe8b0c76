#pragma once

#include "styledb/GraphicsStyle.h"
#include "styledb/StyleDB.h"
#include "model/presets/Preset.h"
#include "base/ServiceSlot.h"
#include <functional>
#include <map>

namespace quill
{
    class StyleDBGraphicsStyle;
    class StyleDBPreset;
    class IStyleBrowser;

    /** Installed by the document: the current project's "canvas" element, written into a style
        file when a style is saved for the current canvas. */
    struct CurrentCanvasXml : ServiceSlot<CurrentCanvasXml, std::function<std::unique_ptr<juce::XmlElement>()>> {};

    /** Installed by the application: shows what the last merge changed (the style browsers' merge
        log viewer), modally, the database's version beside it. While none is installed a merge
        that asks for its log shows nothing. */
    struct MergeLogDisplay : ServiceSlot<MergeLogDisplay, std::function<void (const MergeLog& log, int databaseVersion)>> {};

    /** The current project's canvas size as its "canvas" element says; 0 x 0 without a project. */
    juce::Point<int> getCurrentCanvasSize();

    /** What the publishing dialog asks to be written into a folder. */
    struct StylePublishRequest
    {
        StyleDBGraphicsStyle* style = nullptr;
        const XImage* thumbnail = nullptr;
        juce::String folder, catalogName;
        bool exportPresets = false;

        /** For a preset: what its thumbnail is made from (released after use). */
        std::function<juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> (StyleDBPreset&)> makeThumbnailSource;

        /** The thumbnail image made from that source. */
        std::function<std::unique_ptr<XImage> (juce::ReferenceCountedObject*)> makeThumbnailImage;
    };

    /** Moves the style database and its style and preset files between memory and disk.

        A loader lives for one operation: callers make one on the stack, call one operation and drop
        it. Style and preset files are Information envelopes in the styles folder
        (<user data>/StyleDB/Styles) or embedded resources for the shipped ones.

        Every file name a writer or a deleter resolves must stay inside its folder: a name with
        folders in it ("../x", "a/../../b") or an absolute path is refused, so a damaged or hostile
        database never writes or deletes outside the styles folder. Writers replace files through
        a temporary file and a rename, and answer (and log) the writer's code.
    */
    class StyleDBLoader
    {
    public:
        StyleDBLoader();
        virtual ~StyleDBLoader();

        /** The item read under the identifier by this loader, or null. */
        virtual StyleDBItem* findLoadedItem (const juce::Uuid& uuid);

        //==============================================================================
        /** Creates the user data folder, the style database folder and its "Styles" folder when
            missing; the style database folder's path. */
        static juce::String getStyleDBFolder();

        /** The styles folder (created like getStyleDBFolder). */
        static juce::File getStylesFolder();

        /** The file of that name directly inside the folder; a null File when the name is empty
            or would lead out of the folder (folders in the name, "..", an absolute path). */
        static juce::File resolveFileInFolder (const juce::File& folder, const juce::String& fileName);

        /** The file name made from a style or preset name: the class library's legal file name of
            name + extension (no folders, no reserved characters, at most 128 characters). */
        static juce::String makeLegalFileName (const juce::String& name, const juce::String& extension);

        /** True when the shipped database's "dbversion" (1 when absent) is greater. */
        bool isResourceDatabaseNewer (int version);

        //==============================================================================
        /** Loads the user's database, or builds it on first run: from an older installation's
            database and styles when there is one, else from the shipped database. 0, or the
            code of the load. The database's file name becomes fileName. */
        int loadOrCreateDatabase (const juce::String& fileName);

        /** Reads the file into the database singleton. The ".bak" copy beside it is refreshed
            only once the file has parsed, so a damaged file never replaces the last good copy.
            0; the envelope reader's code; or loadDBFromXml's. A failed load changes nothing. */
        int load (const juce::File& file);

        /** Fills the loader from a database document's root (consumed). 0; 2 without "items" or
            "categorytree" or without a root. */
        int loadDBFromXml (std::unique_ptr<juce::XmlElement> root);

        /** Empties db and moves what the loader read into it, binding presets to their styles and
            removing the presets of the singleton that have none. */
        void transferToDatabase (StyleDB& db);

        /** Writes the shipped database into the style database folder under fileName. */
        bool makeDatabaseFromResource (const juce::String& fileName);

        /** Overwrites the user's database file with the shipped one and loads it. */
        int resetDatabaseFromResource();

        /** Copies every "*.style", then every "*.preset" file of one folder into another; the
            number copied. */
        int copyStyleFiles (const juce::File& fromFolder, const juce::File& toFolder);

        /** Writes the database singleton to its file in the style database folder. */
        int saveDatabase();

        /** Writes the database singleton to the file; the file is replaced only once the new one
            is complete. 0, or the writer's code (logged). */
        int saveToFile (const juce::File& file);

        /** Merges the shipped database into the user's when it is newer or when forced; the
            summary names both versions and the database is saved after a merge. 0 when nothing
            needed merging; 5 without the shipped database; the reader's or merge's code. */
        int mergeWithDBInResource (IMergeProgress* progress, bool showLog, bool keepRemovedItems, bool force);

        /** Merges a database file into the user's. A file that cannot be read, or whose content
            is incomplete, is not merged: its code is the answer. Nothing is saved here. */
        int mergeWithDBFile (IMergeProgress* progress, const juce::File& file, bool showLog,
                             bool keepRemovedItems, bool userItemsOnly);

        /** Adds every entry of the built-in filter catalogue (sources, transformation filters,
            generators) under category, keyed by its class identifier, then lets the browser
            refresh the category. */
        void addAllBuiltInFilters (CategoryTreeItem* category, IStyleBrowser* browser);

        /** The version read last. */
        int getLoadedVersion() const noexcept       { return content->version; }

        //==============================================================================
        /** Writes the style's file (see the .cpp). The writer's code; 1 when the style has no graph
            or the path leads out of the styles folder (nothing is written then). */
        int saveGraphicsStyle2File (StyleDBGraphicsStyle& style, const juce::String& path,
                                    const juce::String& catalogName, bool ownCanvas);

        /** As saveGraphicsStyle2File with the given thumbnail and the style's own canvas. */
        int publishStyleFile (StyleDBGraphicsStyle& style, const XImage* image, const juce::String& path,
                              const juce::String& catalogName);

        /** Writes a style (and its presets when asked) into a folder. 2 without request, 13
            without folder, 17 when the user keeps an existing file; else the style writer's code. */
        int publishStyleToFolder (const StylePublishRequest* request, bool overwrite);

        /** Replaces the thumbnail in the style's file. 0, or 1 when the file cannot be read or
            written. */
        int replaceStyleThumbnail (StyleDBGraphicsStyle& style, const XImage* image, bool quiet);

        /** Finds and reads a style file; null when it cannot be found or read. */
        GraphicsStyle::Ptr loadStyleByName (const juce::String& fileName, bool systemStyle, const juce::String& folder);

        /** Reads a style file at a full path. */
        GraphicsStyle::Ptr loadStyleFromPath (const juce::String& path);

        /** The record of a parsed style file; null without "Functionality" or a graph in it. */
        GraphicsStyle::Ptr styleFromXml (juce::XmlElement& root, const juce::String& defaultName, bool system);

        /** The thumbnail of a style file (and its "name" when asked); the folder picture when the
            file is nowhere, null when it cannot be read. */
        std::unique_ptr<XImage> loadStyleThumbnail (const juce::String& fileName, juce::String* outName,
                                                    const juce::String& folder);

        bool styleFileExists (const juce::String& fileName);

        /** Deletes a file of the styles folder: 0 deleted, 5 no such file, 1 not deleted. */
        int deleteStyleFile (const juce::String& fileName);

        /** Deletes a file of the styles folder; a box and false when it does not exist. */
        bool deleteItemFile (const juce::String& fileName);

        /** Empties the first "Image Path" of the graph's second filter, and of every nested style. */
        static void clearImagePaths (juce::XmlElement* graph);

        //==============================================================================
        /** Writes the preset's file into the folder (the styles folder when empty); the writer's
            code, 1 when it has no values or the path leads out of the folder. */
        int savePresetFile (StyleDBPreset& preset, const juce::String& folder);

        /** The publishing form: no "id", always a "thumbnail" element. */
        int exportPresetFile (StyleDBPreset& preset, const juce::String& folder, const XImage* image);

        /** Reads a preset file: lookup bit 1 searches the usual places, bit 2 only the embedded
            resources; a full path is read directly. Null when not found, unreadable or empty. */
        Preset::Ptr loadPresetFile (const juce::String& fileName, bool withThumbnail, juce::String* outStyleRef, int lookup);

        /** The thumbnail of a preset file, or null. */
        std::unique_ptr<XImage> loadPresetThumbnail (const juce::String& fileName);

    protected:
        /** What the loader has read: roots in file order, items by identifier, the version. */
        struct Content
        {
            juce::ReferenceCountedArray<CategoryTreeItem> roots;
            StyleDB::ItemMap items;
            int version = 0;
        };

        std::unique_ptr<Content> content;

    private:
        void readChildNodes (CategoryTreeItem& parent, const juce::XmlElement& element);
        void saveNode (CategoryTreeItem* node, juce::XmlElement& parentElement);

        std::unique_ptr<juce::XmlElement> readRootOfFound (const juce::String& fileName, bool searchAll, bool& fromResources);
        int writeStyle (StyleDBGraphicsStyle& style, const juce::File& file, const juce::String& catalogName,
                        const XImage* thumbnail, bool ownCanvas);
        std::unique_ptr<juce::XmlElement> buildPresetElement (StyleDBPreset& preset, bool withId,
                                                              bool alwaysThumbnail, const XImage* image);

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StyleDBLoader)
    };
}
