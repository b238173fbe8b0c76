/*
 * Keeps the stock folders in memory and in the settings store, and tests a folder before it is
 * accepted for downloads. load() fills both values once, and each setter writes both keys at once,
 * so load() has to come before the first setter.
 */
#include "stock/FotoliaSettings.h"
#include "core/AppProperties.h"
#include "foundation/DialogService.h"
#include "io/SafeFileWriter.h"
#include "platform/PlatformFolders.h"

namespace quill::fotolia
{
    // Gives a usable folder even before load() has run.
    FotoliaSettings::FotoliaSettings() : downloadFolder (getDefaultDownloadFolder()) {}

    juce::String FotoliaSettings::getDefaultDownloadFolder()
    {
        return platform::getUserDataFolder().getChildFile ("Fotolia Images").getFullPathName();
    }

    void FotoliaSettings::load()
    {
        if (loaded)
            return;
        // An empty or absent value means the default folder.
        const auto folder = AppSettings::getString (downloadFolderKey);
        downloadFolder = folder.isNotEmpty() ? folder : getDefaultDownloadFolder();

        // Every '|' separates, so an empty piece between two of them stays a (empty) folder.
        additionalFolders.clear();
        // The reverse of the join in save(): "a||b" gives "a", "" and "b". An empty value gives no
        // folders at all.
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
        // The keys are set in any case; without a store the result is false because nothing
        // reaches the disk.
        return store != nullptr && store->saveIfNeeded();
    }

    void FotoliaSettings::setDownloadFolder (const juce::String& path)
    {
        // Also writes the other key from memory: called before load(), it would replace the stored
        // additional folders with an empty list. The new value holds for this run even if saving
        // fails.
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

    bool FotoliaSettings::isFolderWritable (const juce::File& folder)
    {
        // A name of our own: a "dummy.txt" of the user's must stay as it is.
        const juce::String text ("This is a test");
        // The random part makes a clash unlikely, and getNonexistentChildFile() picks another name
        // if there is one.
        const auto probe = folder.getNonexistentChildFile (".quillmont-write-test-" + juce::String::toHexString (juce::Random().nextInt64()), ".tmp", false);
        // Reading back also catches a folder that accepts the write but does not return the same
        // text. The probe is deleted whichever way the test went.
        const bool ok = SafeFileWriter::writeText (probe, text) && probe.loadFileAsString() == text;
        (void) probe.deleteFile();
        return ok;
    }

    bool FotoliaSettings::validateDownloadFolder (const juce::String& newFolder, const juce::String& startingFolder,
                                                  juce::Component* parent)
    {
        auto refuse = [parent] (const juce::String& message)
        {
            getDialogService().showMessageBox (juce::MessageBoxIconType::WarningIcon, "Quillmont - Fotolia Settings",
                                               message, TRANS ("OK"), parent);
            return false;
        };
        if (newFolder.isEmpty())
            return refuse (TRANS ("A Fotolia download folder is required."));
        // Compares plain text, so the same folder spelt differently goes through the tests below.
        if (newFolder == startingFolder)
            return true;
        // juce::File expects an absolute path, so a relative one is resolved against the working
        // directory first.
        const juce::File folder (juce::File::isAbsolutePath (newFolder) ? juce::File (newFolder)
                                                                         : juce::File::getCurrentWorkingDirectory().getChildFile (newFolder));
        if (! folder.isDirectory())
            return refuse (TRANS ("Fotolia download folder does not exist."));
        if (! isFolderWritable (folder))
            return refuse (TRANS ("Fotolia download folder is not writable."));
        return true;
    }
}
