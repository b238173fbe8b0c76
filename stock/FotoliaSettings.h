#pragma once

#include "base/Singleton.h"
#include "base/QuillJuce.h"

namespace quill::fotolia
{
    /** Where stock images are downloaded to and which further folders hold stock images
        downloaded earlier; kept in the settings store. One instance, loaded once per run. */
    class FotoliaSettings : public Singleton<FotoliaSettings>
    {
    public:
        static constexpr const char* downloadFolderKey = "fotolia.downloadfolder";
        static constexpr const char* additionalFoldersKey = "fotolia.additionalfolders";

        FotoliaSettings();
        virtual ~FotoliaSettings() = default;

        /** Reads both keys, once. */
        void load();

        /** Writes both keys and asks the store to write its file; the store's result. */
        bool save();

        void setDownloadFolder (const juce::String& path);
        void setAdditionalFolders (const juce::StringArray& folders);

        /** The download folder, created with its parents when missing (returned also when that fails). */
        juce::String getDownloadFolder();

        const juce::StringArray& getAdditionalFolders() const noexcept { return additionalFolders; }
        bool isLoaded() const noexcept { return loaded; }

        /** The user data folder's "Fotolia Images". */
        static juce::String getDefaultDownloadFolder();

        /** Checks a new download folder against the one the caller started from: refused with a
            warning box when empty, missing or not writable; the unchanged folder passes untested. */
        static bool validateDownloadFolder (const juce::String& newFolder, const juce::String& startingFolder,
                                            juce::Component* parent);

        /** Writes, reads back and removes a probe file of a unique name in the folder (no file of
            the user's is touched); false when that fails. */
        static bool isFolderWritable (const juce::File& folder);

    private:
        juce::StringArray additionalFolders;
        juce::String downloadFolder;
        bool loaded = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FotoliaSettings)
    };
}
