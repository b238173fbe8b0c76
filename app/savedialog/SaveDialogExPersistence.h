#pragma once

#include "base/Singleton.h"
#include "base/QuillJuce.h"
#include <map>

namespace quill
{
    /** One entry of the folder list of the save dialog and the file-name property editor. */
    struct SaveFolderEntry
    {
        enum Kind { userFolder = 0, desktopFolder = 2, recentFolder = 3 };

        int kind = recentFolder;
        juce::String path, label;
        bool addedByBrowsing = false;   ///< added by browsing in the dialog showing the list (not remembered as such)
    };

    using SaveFolderList = juce::Array<SaveFolderEntry>;

    /** The folders and files the save dialog remembers across sessions: the recent folders, the
        folder chosen last and the last file saved per extension. Loaded at start-up and saved at
        shut-down by the application; message thread.

        Only the five newest recent folders are written, at the indices 0 to 4, and higher indices
        left from earlier runs are removed, so that loading (which stops at the first missing
        index) finds them all.
    */
    class SaveDialogExPersistence : public Singleton<SaveDialogExPersistence>
    {
    public:
        /** Reads "savedialog.extensionlastfile.N.extension"/".file" and "savedialog.recentfolder.N"
            for N = 0, 1 ... up to the first empty value, then "savedialog.lastSelected". */
        void loadSettings();

        /** Writes the map, the five newest recent folders and lastSelected. */
        void saveSettings();

        /** Appends every kind-3 entry of the list that is not yet a recent folder. */
        void addRecentFolders (const SaveFolderList& list);

        const juce::StringArray& getRecentFolders() const noexcept  { return recentFolders; }
        const juce::String& getLastSelected() const noexcept        { return lastSelected; }
        void setLastSelected (const juce::String& path)             { lastSelected = path; }

        /** The last full path saved with the extension ("" when none). */
        juce::String getLastFile (const juce::String& extension) const;
        void setLastFile (const juce::String& extension, const juce::String& path) { lastFileByExtension[extension] = path; }

        /** Forgets everything (a fresh start). */
        void clear();

        static constexpr int maxRecentFolders = 5;

    private:
        friend class Singleton<SaveDialogExPersistence>;
        SaveDialogExPersistence() = default;

        std::map<juce::String, juce::String> lastFileByExtension;
        juce::StringArray recentFolders;
        juce::String lastSelected;

        JUCE_DECLARE_NON_COPYABLE (SaveDialogExPersistence)
    };

    /** Documents, Home and Desktop, then one entry per remembered folder, labelled with its name
        up to the last dot. */
    void buildFolderList (SaveFolderList& list);

    /** Fills the combo box with the entries (ids 1 to n). An empty lastSelected becomes the
        desktop folder; with select, the entry of lastSelected is selected. Notifications only
        with notify. */
    void fillFolderCombo (const SaveFolderList& list, juce::ComboBox& combo, bool select, bool notify);

    /** The label of a remembered folder: its name up to the last dot. */
    juce::String folderLabel (const juce::String& path);
}
