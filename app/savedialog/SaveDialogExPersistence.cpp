/*
 * Keeps the save dialog's remembered files and folders in the application settings and builds the
 * "Where:" list from them. Lists are stored under numbered keys counted from 0, and loading stops
 * at the first empty one, so saving must leave no gaps. buildFolderList puts the fixed folders
 * before the recent ones, and fillFolderCombo shows that list and selects the remembered folder.
 * In the other direction, addRecentFolders takes the dialog's recent entries back in for the next
 * saveSettings.
 */
#include "app/savedialog/SaveDialogExPersistence.h"
#include "core/AppProperties.h"

namespace quill
{
    namespace
    {
        // For example, mapKey (0, "file") gives "savedialog.extensionlastfile.0.file".
        juce::String mapKey (int i, const char* field)  { return "savedialog.extensionlastfile." + juce::String (i) + "." + field; }
        juce::String folderKey (int i)                  { return "savedialog.recentfolder." + juce::String (i); }
        constexpr const char* lastSelectedKey = "savedialog.lastSelected";
    }

    void SaveDialogExPersistence::loadSettings()
    {
        // Loading replaces what is in memory instead of merging with it.
        clear();

        for (int i = 0;; ++i)
        {
            const auto extension = AppSettings::getString (mapKey (i, "extension"));
            if (extension.isEmpty())
                break;
            lastFileByExtension[extension] = AppSettings::getString (mapKey (i, "file"));
        }

        for (int i = 0;; ++i)
        {
            const auto folder = AppSettings::getString (folderKey (i));
            if (folder.isEmpty())
                break;
            recentFolders.addIfNotAlreadyThere (folder);
        }

        lastSelected = AppSettings::getString (lastSelectedKey);
    }

    void SaveDialogExPersistence::saveSettings()
    {
        int i = 0;
        for (auto& [extension, file] : lastFileByExtension)
        {
            AppSettings::set (mapKey (i, "extension"), extension);
            AppSettings::set (mapKey (i, "file"), file);
            ++i;
        }

        // The newest folders at 0, 1, ... without gaps; what an earlier run wrote above them goes.
        const int first = juce::jmax (0, recentFolders.size() - maxRecentFolders);
        // Counts the keys separately from the folders: with two folders more than
        // maxRecentFolders, first is 2 and folder 2 is written under key 0.
        int written = 0;
        for (int f = first; f < recentFolders.size(); ++f)
            AppSettings::set (folderKey (written++), recentFolders[f]);

        // If five folders were stored and three are written now, keys 3 and 4 are removed;
        // otherwise loadSettings would read them back as recent folders.
        for (int stale = written; AppSettings::contains (folderKey (stale)); ++stale)
            AppSettings::remove (folderKey (stale));

        AppSettings::set (lastSelectedKey, lastSelected);
    }

    // The fixed folders are skipped, as buildFolderList adds them anyway. A folder already known
    // keeps its place, so using it again does not make it newer.
    void SaveDialogExPersistence::addRecentFolders (const SaveFolderList& list)
    {
        for (auto& entry : list)
            if (entry.kind == SaveFolderEntry::recentFolder && entry.path.isNotEmpty())
                recentFolders.addIfNotAlreadyThere (entry.path);
    }

    juce::String SaveDialogExPersistence::getLastFile (const juce::String& extension) const
    {
        // Uses find so that asking for an unknown extension adds no empty entry, which
        // saveSettings would then write out.
        const auto it = lastFileByExtension.find (extension);
        return it != lastFileByExtension.end() ? it->second : juce::String();
    }

    void SaveDialogExPersistence::clear()
    {
        lastFileByExtension.clear();
        recentFolders.clear();
        lastSelected.clear();
    }

    //==============================================================================
    juce::String folderLabel (const juce::String& path)
    {
        return juce::File (path).getFileNameWithoutExtension();
    }

    // Appends to the list without clearing it. The order matters, because fillFolderCombo derives
    // the item ids from the positions.
    void buildFolderList (SaveFolderList& list)
    {
        auto add = [&list] (int kind, const juce::File& folder, const juce::String& label)
        {
            SaveFolderEntry e;
            e.kind = kind;
            e.path = folder.getFullPathName();
            e.label = label;
            list.add (e);
        };

        add (SaveFolderEntry::userFolder, juce::File::getSpecialLocation (juce::File::userDocumentsDirectory), TRANS ("Documents"));
        add (SaveFolderEntry::userFolder, juce::File::getSpecialLocation (juce::File::userHomeDirectory), TRANS ("Home"));
        add (SaveFolderEntry::desktopFolder, juce::File::getSpecialLocation (juce::File::userDesktopDirectory), TRANS ("Desktop"));

        for (auto& folder : SaveDialogExPersistence::getInstance()->getRecentFolders())
            add (SaveFolderEntry::recentFolder, juce::File (folder), folderLabel (folder));
    }

    void fillFolderCombo (const SaveFolderList& list, juce::ComboBox& combo, bool select, bool notify)
    {
        auto& persistence = *SaveDialogExPersistence::getInstance();
        const auto notification = notify ? juce::sendNotificationSync : juce::dontSendNotification;

        combo.clear (notification);
        // Ids start at 1 because a combo box uses 0 for "nothing selected": entry 0 gets id 1.
        for (int i = 0; i < list.size(); ++i)
            combo.addItem (list.getReference (i).label, i + 1);

        if (persistence.getLastSelected().isEmpty())
        {
            // Many Linux homes have no desktop folder: saving there would only say it does not exist.
            auto desktop = juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
            if (! desktop.isDirectory())
                desktop = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
            // Stored as a full path, the same form buildFolderList uses, so that the comparison
            // below can find the entry. This happens even when nothing is to be selected.
            persistence.setLastSelected (desktop.getFullPathName());
        }

        // The first entry with the remembered path wins if a recent folder repeats a fixed one.
        // Without a match the combo box stays unselected.
        if (select)
            for (int i = 0; i < list.size(); ++i)
                if (list.getReference (i).path == persistence.getLastSelected())
                {
                    combo.setSelectedId (i + 1, notification);
                    break;
                }
    }
}
