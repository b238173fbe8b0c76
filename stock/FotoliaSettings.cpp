#include "stock/FotoliaSettings.h"
#include "core/AppProperties.h"
#include "platform/PlatformFolders.h"

namespace quill::fotolia
{
    FotoliaSettings::FotoliaSettings() : downloadFolder (getDefaultDownloadFolder()) {}

    juce::String FotoliaSettings::getDefaultDownloadFolder()
    {
        return platform::getUserDataFolder().getChildFile ("Fotolia Images").getFullPathName();
    }

    void FotoliaSettings::load()
    {
        if (loaded)
            return;
        const auto folder = AppSettings::getString (downloadFolderKey);
        downloadFolder = folder.isNotEmpty() ? folder : getDefaultDownloadFolder();

        // Every '|' separates, so an empty piece between two of them stays a (empty) folder.
        additionalFolders.clear();
        const auto joined = AppSettings::getString (additionalFoldersKey);
        if (joined.isNotEmpty())
            additionalFolders.addTokens (joined, "|", {});
        loaded = true;
    }

    bool FotoliaSettings::save()
    {
        AppSettings::set (downloadFolderKey, downloadFolder);
        AppSettings::set (additionalFoldersKey, additionalFolders.joinIntoString ("|"));
        auto* store = getAppProperties();
        return store != nullptr && store->saveIfNeeded();
    }

    void FotoliaSettings::setDownloadFolder (const juce::String& path)
    {
        downloadFolder = path;
        save();
    }

    void FotoliaSettings::setAdditionalFolders (const juce::StringArray& folders)
    {
        additionalFolders = folders;
        save();
    }

    juce::String FotoliaSettings::getDownloadFolder()
    {
        const juce::File folder (downloadFolder);
        if (! folder.isDirectory())
            (void) folder.createDirectory();
        return downloadFolder;
    }
}
