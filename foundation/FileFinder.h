#pragma once

#include "base/Singleton.h"
#include "foundation/FoundFile.h"
#include "foundation/RecentPathList.h"
#include "base/ServiceSlot.h"
#include <functional>

namespace quill
{
    /** Installed by the application shell: the "File not found" prompt through which the finder
        asks the user where a missing file is (the shell's dialogs hold it). True when the user
        left it with OK; then the folder holding the name, whether to add that folder to the
        user-defined folders (with its sub-folders or not) and, when given, the don't-ask flag
        are set. While none is installed the finder asks nobody and logs the miss. */
    struct FileNamePrompt : ServiceSlot<FileNamePrompt, std::function<bool (const juce::String& name, juce::String& folder,
                                                                           bool& addToList, bool& searchInSubFolders,
                                                                           bool* dontAsk, const juce::String& context)>> {};

    /** The one way in which loaders get at a data file by name.

        A search looks, in this order: in the caller's preferred folder (with its sub-folders when
        asked), among the embedded resources (name compared ignoring case, first match in table
        order), in the recent folders (newest first), in the caller's further folders, in the
        user-defined folders, and finally asks the user with the "File not found" prompt. A file
        found on disk makes its folder the newest recent folder and a user-defined folder.

        Names are looked up by their file-name part only, so "../" or a folder in a name never
        reaches another folder. On disk a name matches ignoring case, as data files are named.

        Only the message thread asks the user, through the installed FileNamePrompt. A search on
        any other thread (thumbnail, brush and loader threads), while a prompt is already showing
        or while none is installed, behaves as if told not to ask and writes the miss to the log.

        Searches may run on any thread. The user-defined folders are guarded by their own lock, the
        recent folders by another; the prompt is held under the ask lock.
    */
    class FileFinder : public Singleton<FileFinder>
    {
    public:
        /** A user-defined search folder. */
        struct UserPath
        {
            juce::String path;
            bool searchInSubFolders = false;
        };

        //==============================================================================
        /** Searches without a preferred folder. `dontAsk`, when given, stops the prompt while true and
            afterwards holds the prompt's "Don't display this dialog again" state; `context` says in
            the prompt what the file is needed for. */
        FoundFile findFile (const juce::String& name, bool* dontAsk = nullptr, const juce::String& context = {});

        /** Searches a preferred folder first. */
        FoundFile findFileIn (const juce::String& name, const juce::String& folder, bool* dontAsk = nullptr,
                              bool searchInSubFolders = false, const juce::String& context = {});

        /** Searches a preferred folder first and the further folders after the recent ones. */
        FoundFile findFileInFolders (const juce::String& name, const juce::String& folder,
                                     const juce::StringArray& furtherFolders, bool* dontAsk = nullptr,
                                     bool searchInSubFolders = false, const juce::String& context = {});

        /** The search itself, without adding the found folder to the user-defined ones. */
        FoundFile find (const juce::String& name, const juce::String& preferredFolder,
                        const juce::StringArray* furtherFolders, bool searchInSubFolders,
                        bool* dontAsk, const juce::String& context);

        /** Sets the answer to the first embedded resource of that name, when embedded lookup is on. */
        void findEmbedded (const juce::String& name, FoundFile& result) const;

        /** Switches the embedded step of every search. */
        void setEmbeddedLookupEnabled (bool enabled) noexcept   { embeddedLookupEnabled = enabled; }
        bool isEmbeddedLookupEnabled() const noexcept           { return embeddedLookupEnabled; }

        //==============================================================================
        /** Adds the folder holding the file to the user-defined folders; false when an equal one
            (case ignored) is listed already. */
        bool addUserPath (const juce::File& file, bool searchInSubFolders);

        /** The same for a folder text. */
        bool addSearchFolder (const juce::String& folder, bool searchInSubFolders);

        /** Index of the user-defined folder equal to the text (case ignored), or -1. */
        int indexOfUserPath (const juce::String& folder) const;

        /** Copies of the lists, for display and tests. */
        juce::Array<UserPath> getUserPaths() const;
        juce::StringArray getRecentPaths() const;   /**< Oldest first. */

        //==============================================================================
        /** Appends the search folders of the settings (it does not clear the lists first). */
        void readConfig (juce::PropertySet& settings);

        /** Stores the newest 20 user-defined folders and the recent folders into the settings. */
        void writeConfig (juce::PropertySet& settings) const;

        /** Empties all lists (at shut-down). */
        void shutDown();

        //==============================================================================
        /** Appends the embedded names (in table order) with the prefix (case-sensitive) whose
            extension occurs in the extension list (as written or in upper case), then the names of
            the folder's files that end in one of the list's ";"-separated pieces (ignoring case;
            ".jpg" and ".png" for an empty list), piece by piece. Nothing is de-duplicated. */
        static void listResourceNames (const juce::String& prefix, const juce::String& extensionList,
                                       const juce::String& folder, juce::StringArray& names);

        /** Searches one folder (and the folders below it when asked) for the name. */
        static juce::File searchFolder (const juce::String& name, const juce::String& folder, bool withSubFolders);

        ~FileFinder();

    private:
        friend class Singleton<FileFinder>;
        FileFinder();

        juce::File askUser (const juce::String& name, bool* dontAsk, const juce::String& context);

        juce::Array<UserPath> userPaths;
        RecentPathList recentPaths { 5, false };
        std::atomic<bool> embeddedLookupEnabled { true };
        std::atomic<bool> promptShowing { false };

        juce::CriticalSection userPathLock, recentPathLock, askLock;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileFinder)
    };
}
