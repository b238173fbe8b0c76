#pragma once

#include "styledb/CategoryTreeItem.h"
#include "base/ServiceSlot.h"
#include <functional>

namespace quill
{
    class StyleDBGraphicsStyle;
    class GraphManager;

    /** Installed with the publish-style dialog: runs it on a graph made from a catalogued style;
        true when it saved. Without one the browsers offer no "Edit style properties...". */
    struct PublishDialogForStyle : ServiceSlot<PublishDialogForStyle, std::function<bool (GraphManager* graph, StyleDBGraphicsStyle* style)>> {};

    /** The style browsers' commands on the style database: deleting, favourites, saving and
        installing style, preset and package files. Message thread. */
    namespace StyleCommands
    {
        /** Result codes of the install operations; notWritten: a package's file could not be
            written (a full disk), which its warning box names. */
        enum Result { installed = 0, sameIdentifier = 1, nothingToInstall = 5, notWritten = 11, unreadable = 16, cancelled = 17 };

        /** The favourites category's path. */
        inline constexpr const char* favouritesPath = "User/Favorites";

        /** Changes the name in place to the first free "name k" when an item (history entries
            included) already bears it, case ignored; false when it was free. */
        bool makeUniqueStyleName (juce::String& name);

        /** Installs a ".style" file under the category (see the .cpp); its file takes a name no
            file of the styles folder has. The new name, when it had to change, goes to newName. */
        int installStyleFile (const juce::File& file, CategoryTreeItem* category, int flag, juce::String& newName,
                              juce::Array<CategoryTreeItem*>& touched);

        /** Installs a ".preset" file under the category, or without one under its style's. */
        int installPresetFile (const juce::File& file, CategoryTreeItem* category, juce::String& newName,
                               juce::Array<CategoryTreeItem*>& touched);

        /** Installs a ".stylez" package: styles, presets, brushes and textures. An entry that
            would land outside its target folder, or is damaged, makes the whole package fail
            with 16 (logged), and then nothing is installed. A brush or texture that cannot be written
            makes it fail with notWritten after a warning box naming the file; nothing is installed
            then and every file that was there before is unchanged. */
        int installStylePackage (const juce::File& file, CategoryTreeItem* targetCategory,
                                 juce::Array<CategoryTreeItem*>& touched, CategoryTreeItem** categoryOut,
                                 juce::StringArray* report);

        /** Asks for a file and installs it under the category of the path. */
        int installStylesFromFileDialog (const juce::String& categoryPath, bool showSummary);

        /** Opens the publish-style dialog on the style's own graph; true when it saved. A graph
            that cannot be made from the style is reported and answers false. */
        bool openPublishDialogForStyle (StyleDBGraphicsStyle* style);

        /** Deletes a category (refused while it has children, unless it is a shortcut) or a style. */
        void deleteCategoryOrStyle (CategoryTreeItem* node, bool quiet);

        /** Adds a shortcut of the node to "User/Favorites"; the favourites category, or null. */
        CategoryTreeItem* addToFavorites (CategoryTreeItem* node);

        /** Saves the database to its own file; 0 or the writer's code. */
        int saveStyleDatabase();

        /** Asks for a file and saves the database into it (no extension added). 0, 17 when the
            chooser is cancelled, or the writer's code after an error box; a failed write leaves the
            file as it was. */
        int saveStyleDatabaseAs();

        /** Asks for a file and writes the style into it as a ".style" file (the extension added
            when missing) with the current project's canvas. 0, 17 when cancelled (or when an
            existing file the chooser did not ask about is kept), 2 for a null style, or the
            writer's code after an error box; a failed write leaves the file as it was. */
        int exportStyleToFile (StyleDBGraphicsStyle* style);

        /** The folders a package's files go to: brushes, textures, and where the fresh unpack
            folders are made. The user data folder's by default; tests set their own. */
        struct PackageFolders { juce::File brushes, textures, temporary; };
        void setPackageFolders (const PackageFolders& folders);
        PackageFolders getPackageFolders();

        /** The entry's file inside the folder, or a null File when the name would lead outside
            it (an absolute path, a drive name, "..", an empty name) or is not UTF-8. */
        juce::File resolveEntryInside (const juce::File& folder, const juce::String& entryName);
    }
}
