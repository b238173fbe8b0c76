/*
 * Resolves a file name to a disk file or an embedded resource by trying one source after another
 * until the first hit. The public findFile variants pass their arguments to find, which runs
 * searchFolder over the folder lists, findEmbedded over the built-in tables and askUser last; they
 * then register the folder of a disk hit. User folders and recent folders feed later searches,
 * each list under its own lock. readConfig and writeConfig carry both through a PropertySet, and
 * shutDown empties them. listResourceNames stands apart and touches neither list.
 */
#include "foundation/FileFinder.h"
#include "foundation/EmbeddedResources.h"
#include "foundation/FolderHelpers.h"
#include "foundation/MessageFormat.h"
#include "core/Log.h"
#include <cstring>

namespace quill
{
    namespace
    {
        // Caps what writeConfig stores of either list; the lists in memory are not cut to it.
        constexpr int maxStoredPaths = 20;

        // Builds a numbered settings key by plain text replacement: "path_%d_path" with index 3
        // gives "path_3_path". Reading and writing must use the same patterns, or saved folders
        // are not found again.
        juce::String key (const char* pattern, int index)
        {
            return juce::String (pattern).replace ("%d", juce::String (index));
        }

        // Asks for the message manager without creating one, so a search in a process that has
        // none simply gets false and askUser logs the miss instead of prompting.
        bool onMessageThread()
        {
            auto* mm = juce::MessageManager::getInstanceWithoutCreating();
            return mm != nullptr && mm->isThisTheMessageThread();
        }
    }

    FileFinder::FileFinder() = default;
    FileFinder::~FileFinder() = default;

    //==============================================================================
    juce::File FileFinder::searchFolder (const juce::String& name, const juce::String& folder, bool withSubFolders)
    {
        // The folder itself comes first, so a file at the top wins over one of the same name
        // further down.
        if (auto f = findFileInFolder (folder, name); f != juce::File())
            return f;

        // findFileInFolder gives a null File for bad input as well as for a plain miss, so the
        // same conditions are tested again here. Without them a name with no usable part would
        // walk the whole tree for nothing.
        if (! withSubFolders || folder.isEmpty() || ! juce::File::isAbsolutePath (folder) || getSafeFileName (name).isEmpty())
            return {};

        const juce::File dir (folder);
        if (! dir.isDirectory())
            return {};

        // Visits folders only and leaves the name matching to findFileInFolder. noCycles keeps a
        // link that points back up the tree from making the walk endless.
        for (const auto& entry : juce::RangedDirectoryIterator (dir, true, "*", juce::File::findDirectories,
                                                                juce::File::FollowSymlinks::noCycles))
            if (auto f = findFileInFolder (entry.getFile().getFullPathName(), name); f != juce::File())
                return f;

        return {};
    }

    // Leaves the result untouched when lookup is off or no entry matches, so find can go on
    // testing isMissing() afterwards.
    void FileFinder::findEmbedded (const juce::String& name, FoundFile& result) const
    {
        if (! embeddedLookupEnabled)
            return;

        if (auto* entry = findEmbeddedEntry (name))
        {
            FoundFile found (name);
            found.setEmbedded (entry->data, entry->size);
            result = found;
        }
    }

    // Each step is guarded by isMissing(), so the first hit ends the search and the order of the
    // blocks is the order of precedence. The sub-folder flag applies to the preferred and further
    // folders; recent folders are searched flat, and user folders follow their own flag.
    FoundFile FileFinder::find (const juce::String& name, const juce::String& preferredFolder,
                                const juce::StringArray* furtherFolders, bool searchInSubFolders,
                                bool* dontAsk, const juce::String& context)
    {
        FoundFile result (name);

        // Stores a hit in the result and returns true, which the loops below use to stop at the
        // first folder that has the file.
        auto tryFolder = [&] (const juce::String& folder, bool sub)
        {
            if (auto f = searchFolder (name, folder, sub); f != juce::File())
            {
                result.setFileOnDisk (f);
                return true;
            }
            return false;
        };

        if (preferredFolder.isNotEmpty())
            tryFolder (preferredFolder, searchInSubFolders);

        if (result.isMissing())
            findEmbedded (name, result);

        if (result.isMissing())
        {
            // Works on a copy, so the recent-folder lock is not held during disk access. The list
            // runs oldest to newest, hence the countdown: with 3 entries the order is 2, 1, 0.
            const auto recent = getRecentPaths();
            for (int i = recent.size(); --i >= 0;)
                if (tryFolder (recent[i], false))
                    break;
        }

        if (result.isMissing() && furtherFolders != nullptr)
            for (auto& folder : *furtherFolders)
                if (tryFolder (folder, searchInSubFolders))
                    break;

        if (result.isMissing())
        {
            // Held for the whole loop because p refers into the array, and an insertion from
            // another thread could move its storage.
            const juce::ScopedLock sl (userPathLock);
            for (auto& p : userPaths)
                if (tryFolder (p.path, p.searchInSubFolders))
                    break;
        }

        if (result.isMissing())
            if (auto f = askUser (name, dontAsk, context); f != juce::File())
                result.setFileOnDisk (f);

        // An embedded hit has no folder to remember, so only disk hits, including one the user
        // pointed to, reach the recent list.
        if (result.isFoundOnDisk())
        {
            const juce::ScopedLock sl (recentPathLock);
            recentPaths.add (result.getFile().getParentDirectory().getFullPathName());
        }

        return result;
    }

    // Asks at most once per search. The result is null when asking is switched off or impossible,
    // when the user cancels, and also when the chosen folder does not hold the file.
    juce::File FileFinder::askUser (const juce::String& name, bool* dontAsk, const juce::String& context)
    {
        // Leaves before the log call below, so a miss the caller has silenced is not written to
        // the log either.
        if (dontAsk != nullptr && *dontAsk)
            return {};

        // Only the message thread may show the modal prompt; a nested search while it shows must
        // not open a second one.
        auto* prompt = FileNamePrompt::get();
        if (prompt == nullptr || ! onMessageThread() || promptShowing.load())
        {
            writeToLog (formatString2 ("FileFinder: {0} not found{1}", name,
                                       context.isNotEmpty() ? " (" + context + ")" : juce::String()));
            return {};
        }

        // The lock alone cannot stop a nested search, since a CriticalSection lets its owning
        // thread in again; promptShowing is what turns such a search away.
        const juce::ScopedLock sl (askLock);
        promptShowing = true;

        juce::String folder;
        bool addToList = false, withSubFolders = false;
        const bool ok = (*prompt) (name, folder, addToList, withSubFolders, dontAsk, context);

        // Cleared before the answer is examined, so cancelling also lets the next search prompt
        // again.
        promptShowing = false;

        if (! ok)
            return {};

        // Adding the folder here, before the caller's addUserPath, preserves the user's sub-folder
        // choice: that later call passes false, but an equal folder already listed keeps its flag.
        if (addToList && indexOfUserPath (folder) < 0)
        {
            const juce::ScopedLock ul (userPathLock);
            userPaths.add ({ folder, withSubFolders });
        }

        // Looks directly in the chosen folder only; withSubFolders affects later searches through
        // the user list.
        return findFileInFolder (folder, name);
    }

    FoundFile FileFinder::findFile (const juce::String& name, bool* dontAsk, const juce::String& context)
    {
        auto result = find (name, {}, nullptr, false, dontAsk, context);

        if (result.isFoundOnDisk())
            addUserPath (result.getFile(), false);

        return result;
    }

    // The folder registered is the one that holds the file, not the one passed in: a search of
    // "/a" with sub-folders that hits "/a/b/c.jpg" adds "/a/b", without sub-folders.
    FoundFile FileFinder::findFileIn (const juce::String& name, const juce::String& folder, bool* dontAsk,
                                      bool searchInSubFolders, const juce::String& context)
    {
        auto result = find (name, folder, nullptr, searchInSubFolders, dontAsk, context);

        if (result.isFoundOnDisk())
            addUserPath (result.getFile(), false);

        return result;
    }

    FoundFile FileFinder::findFileInFolders (const juce::String& name, const juce::String& folder,
                                             const juce::StringArray& furtherFolders, bool* dontAsk,
                                             bool searchInSubFolders, const juce::String& context)
    {
        auto result = find (name, folder, &furtherFolders, searchInSubFolders, dontAsk, context);

        if (result.isFoundOnDisk())
            addUserPath (result.getFile(), false);

        return result;
    }

    //==============================================================================
    bool FileFinder::addUserPath (const juce::File& file, bool searchInSubFolders)
    {
        return addSearchFolder (file.getParentDirectory().getFullPathName(), searchInSubFolders);
    }

    bool FileFinder::addSearchFolder (const juce::String& folder, bool searchInSubFolders)
    {
        // Covers both the check and the insertion, so two threads cannot add the same folder
        // twice. indexOfUserPath takes this lock again, which works because it is re-entrant.
        const juce::ScopedLock sl (userPathLock);

        if (indexOfUserPath (folder) >= 0)
            return false;

        userPaths.add ({ folder, searchInSubFolders });
        return true;
    }

    // Compares text only: "/Data" and "/data" count as equal, while "/data/" is a separate entry.
    int FileFinder::indexOfUserPath (const juce::String& folder) const
    {
        const juce::ScopedLock sl (userPathLock);

        for (int i = 0; i < userPaths.size(); ++i)
            if (userPaths.getReference (i).path.equalsIgnoreCase (folder))
                return i;

        return -1;
    }

    juce::Array<FileFinder::UserPath> FileFinder::getUserPaths() const
    {
        const juce::ScopedLock sl (userPathLock);
        return userPaths;
    }

    juce::StringArray FileFinder::getRecentPaths() const
    {
        const juce::ScopedLock sl (recentPathLock);
        return recentPaths.getEntries();
    }

    //==============================================================================
    void FileFinder::readConfig (juce::PropertySet& settings)
    {
        const int n = settings.getIntValue ("filefinder.userdefinedpaths.num", 0);

        for (int i = 0; i < n; ++i)
        {
            const auto path = settings.getValue (key ("filefinder.userdefinedpaths.path_%d_path", i), {});
            // An entry stored without its flag is searched with sub-folders.
            const bool sub = settings.getBoolValue (key ("filefinder.userdefinedpaths.path_%d_searchinsubdirs", i), true);
            addSearchFolder (path, sub);
        }

        const int m = settings.getIntValue ("filefinder.recentpaths.num", 0);

        // Entries are stored oldest first and added in that order, so the last one read becomes
        // the newest again.
        const juce::ScopedLock sl (recentPathLock);
        for (int i = 0; i < m; ++i)
            recentPaths.add (settings.getValue (key ("filefinder.recentpaths.path_%d_path", i), {}));
    }

    void FileFinder::writeConfig (juce::PropertySet& settings) const
    {
        const auto paths = getUserPaths();
        const int count = paths.size();
        const int k = juce::jmin (count, maxStoredPaths);

        settings.setValue ("filefinder.userdefinedpaths.num", k);
        for (int i = 0; i < k; ++i)
        {
            // Takes the tail of the list, where the newest folders are, and keeps its order: with
            // 25 folders, k is 20 and the indices run from 5 to 24. Keys left by a longer earlier
            // save are not removed, but readConfig stops at the stored count.
            const auto& p = paths.getReference (count - k + i);
            settings.setValue (key ("filefinder.userdefinedpaths.path_%d_path", i), p.path);
            settings.setValue (key ("filefinder.userdefinedpaths.path_%d_searchinsubdirs", i), p.searchInSubFolders);
        }

        const auto recent = getRecentPaths();
        const int r = juce::jmin (recent.size(), maxStoredPaths);

        settings.setValue ("filefinder.recentpaths.num", r);
        for (int i = 0; i < r; ++i)
            settings.setValue (key ("filefinder.recentpaths.path_%d_path", i), recent[recent.size() - r + i]);
    }

    void FileFinder::shutDown()
    {
        {
            // The inner block releases this lock before the next is taken, so the two are not held
            // together here.
            const juce::ScopedLock sl (userPathLock);
            userPaths.clear();
        }
        const juce::ScopedLock sl (recentPathLock);
        recentPaths.clear();
    }

    //==============================================================================
    void FileFinder::listResourceNames (const juce::String& prefix, const juce::String& extensionList,
                                        const juce::String& folder, juce::StringArray& names)
    {
        const auto upperList = extensionList.toUpperCase();
        // Table names are UTF-8, so the prefix is compared as bytes and a String is built only for
        // entries that pass.
        const auto prefix8 = prefix.toStdString();

        for (auto& table : getEmbeddedTables())
        {
            for (int i = 0; i < table.numEntries; ++i)
            {
                const char* entryName = table.entries[i].name;

                if (! prefix8.empty() && std::strncmp (entryName, prefix8.c_str(), prefix8.size()) != 0)
                    continue;

                const auto n = juce::String::fromUTF8 (entryName);

                if (extensionList.isNotEmpty())
                {
                    const int dot = n.lastIndexOfChar ('.');
                    if (dot < 0)
                        continue;

                    const auto extension = n.substring (dot);
                    // With the list ".jpg;.png", the extensions ".jpg" and ".JPG" pass but ".Jpg"
                    // does not, as it occurs in neither form of the list.
                    if (! extensionList.contains (extension) && ! upperList.contains (extension))
                        continue;
                }

                names.add (n);
            }
        }

        if (folder.isEmpty() || ! juce::File::isAbsolutePath (folder) || ! juce::File (folder).isDirectory())
            return;

        juce::StringArray pieces;
        // An empty list means something different in each half: every extension for embedded
        // names, but only these two for files in the folder.
        if (extensionList.isEmpty())
            pieces.addArray ({ ".jpg", ".png" });
        else
            pieces.addTokens (extensionList, ";", {});
        // An empty piece, as from ";;", would turn into the wildcard "*" below and add every file.
        pieces.removeEmptyStrings();

        juce::StringArray fileNames;
        for (const auto& entry : juce::RangedDirectoryIterator (juce::File (folder), false, "*", juce::File::findFiles))
            fileNames.add (entry.getFile().getFileName());
        // Natural order puts "a2.png" before "a10.png". It holds within each piece only:
        // ".jpg;.png" lists "b.jpg" before "a.png".
        fileNames.sortNatural();

        for (auto& piece : pieces)
        {
            const auto wildcard = "*" + piece;
            for (auto& f : fileNames)
                if (f.matchesWildcard (wildcard, true))
                    names.add (f);
        }
    }
}
