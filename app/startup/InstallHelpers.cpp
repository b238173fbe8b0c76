/*
 * Finds which of three known installations have a style database below the user's configuration
 * folder, and brings settings and data of an older one into this version. copyIniFile comes first,
 * before start-up creates the application properties, so that they open the file it has put in
 * place. runInstallCompletionDialog then only records a choice in action, and doInstallCompletion
 * carries it out later. The stages share the found flags in installs: markFoundInstallations sets
 * them and firstOlderFound reads them, so the latter returns null until a search has run.
 */
#include "app/startup/InstallHelpers.h"
#include "io/SafeFileWriter.h"
#include "core/AppProperties.h"
#include "core/Log.h"
#include "shell/dialogs/OptionDialog.h"
#include "shell/VersionText.h"
#include "foundation/MessageFormat.h"
#include "platform/PlatformFolders.h"
#include "foundation/WebPages.h"

namespace quill
{
    namespace
    {
        // One folder of user data to copy. An empty parent puts the folder directly in the data
        // folder; suffixes is a semicolon-separated list matched against the ends of file names.
        struct DataCategory { const char* folder; const char* parent; const char* suffixes; };

        // The copy does not descend into subfolders, so Styles needs a row of its own although it
        // lies inside StyleDB: its files are in StyleDB/Styles.
        constexpr DataCategory dataCategories[] = {
            { "Brushes",      "",        ".jpg;.png;.xml;.properties;.category;.brushpreset" },
            { "Palettes",     "",        ".pal" },
            { "StyleDB",      "",        ".xml" },
            { "Styles",       "StyleDB", ".style;.preset" },
            { "StyleHistory", "",        ".style" },
        };

        juce::File resolveFolder (const juce::String& folder, bool common)
        {
            // Both kinds of application-data folder are the user's configuration folder here.
            juce::ignoreUnused (common);
            return platform::getCommonApplicationDataFolder().getChildFile (folder);
        }
    }

    juce::File InstallHelpers::PriorInstall::getDataFolder() const     { return resolveFolder (dataFolder, common); }
    // The .ini ending is added here: the 2.0 entry gives "Marvek/Quillmont 2.0 64/Quillmont 2.ini"
    // below the configuration folder.
    juce::File InstallHelpers::PriorInstall::getSettingsFile() const   { return resolveFolder (settingsFolder, common).getChildFile (settingsName + ".ini"); }
    juce::File InstallHelpers::PriorInstall::getStyleDatabaseFile() const { return getDataFolder().getChildFile ("StyleDB/StyleDatabase.xml"); }

    // The order matters: this version's own entry comes first and the older ones follow from
    // newest to oldest, because both searches through the list stop at their first match.
    InstallHelpers::InstallHelpers (bool clean) : cleanInstallAllowed (clean)
    {
        installs.add ({ "Quillmont 3", "Marvek/Quillmont 3 64", "Marvek/Quillmont 3 64", true, "3.0" });
        installs.add ({ "Quillmont 2", "Marvek/Quillmont 2.0 64", "Marvek/Quillmont 2.0 64", true, "2.0" });
        // Here the two folders differ: the settings file is Marvek/Quillmont.ini, while the data
        // lies one level deeper in Marvek/Quillmont.
        installs.add ({ "Quillmont", "Marvek", "Marvek/Quillmont", false, "1.1" });
    }

    // Only the style database file counts as evidence, so an installation with a settings file but
    // no database stays unfound and its settings are not taken over.
    bool InstallHelpers::markFoundInstallations()
    {
        bool any = false;
        // The loop does not stop at the first hit, since later calls rely on an up-to-date flag in
        // every entry.
        for (auto& i : installs)
        {
            i.found = i.getStyleDatabaseFile().existsAsFile();
            any = any || i.found;
        }
        return any;
    }

    // With 2.0 and 1.1 both found, this returns the 2.0 entry. The pointer refers into installs,
    // which is filled only in the constructor, so it stays valid as long as this object.
    const InstallHelpers::PriorInstall* InstallHelpers::firstOlderFound() const
    {
        for (auto& i : installs)
            if (i.found && i.version != "3.0")
                return &i;
        return nullptr;
    }

    bool InstallHelpers::hasPriorInstall() const          { return firstOlderFound() != nullptr; }

    juce::File InstallHelpers::priorStyleDatabaseFile() const
    {
        auto* prior = firstOlderFound();
        return prior != nullptr ? prior->getStyleDatabaseFile() : juce::File();
    }

    int InstallHelpers::copyIniFile (bool replace)
    {
        writeToLog ("InstallHelpers::copyIniFile IN");
        const auto newIniFile = getMainSettingsFile();
        if (newIniFile.existsAsFile())
        {
            if (! replace)
                return 2;
            newIniFile.deleteFile();
            writeToLog ("newIniFile.deleteFile done");
        }

        // The older installations are looked for here already: start-up asks for the settings
        // before the completion dialog, and an older settings file could never be taken over.
        markFoundInstallations();
        int result = 0;
        if (auto* prior = firstOlderFound())
        {
            const auto oldFile = prior->getSettingsFile();
            juce::String error;
            // The conditions run from left to right: the copy is tried only when there is an old
            // file and the new folder exists or could be made. When one of the first two fails,
            // error stays empty, nothing is logged and the result remains 0.
            if (oldFile.existsAsFile() && newIniFile.getParentDirectory().createDirectory()
                && SafeFileWriter::copyFile (oldFile, newIniFile, &error))
            {
                // Done while no application properties are open on the new file, so that they
                // later read it without the old layout keys.
                removeOldLayoutKeys (newIniFile);
                result = 3;
            }
            else if (error.isNotEmpty())
            {
                writeToLog ("InstallHelpers::copyIniFile: " + error);
            }
        }
        writeToLog ("InstallHelpers::copyIniFile OUT");
        return result;
    }

    // Expands key templates instead of listing each key: 34 templates with the indices 0 to 2 give
    // 102 keys, and six fixed keys make 108. Keys that are absent are simply passed over.
    void InstallHelpers::removeOldLayoutKeys (const juce::File& settingsFile)
    {
        auto props = openSettingsFile (settingsFile, "Quillmont 3");
        juce::StringArray templates { "dockseparator.{0}.valid", "dockseparator.{0}.minSize", "dockseparator.{0}.maxSize",
                                      "dockseparator.{0}.preferredSize", "dockseparator.{0}.isnull" };
        for (auto* layout : { "layout1", "layout2" })
            for (auto* suffix : { "isnull", "valid", "minSize", "maxSize", "preferredSize" })
                templates.add (juce::String (layout) + ".{0}." + suffix);
        for (auto* splitter : { "splitter1", "splitter2" })
            for (auto* suffix : { "isnull", "valid", "collapsed", "v1", "v2", "v3", "v4" })
                templates.add (juce::String (splitter) + ".{0}." + suffix);
        for (auto* suffix : { "isnull", "valid", "minSize", "maxSize", "preferredSize" })
            templates.add (juce::String ("propertiespagelayout.{0}.") + suffix);

        for (const auto& t : templates)
            for (int index = 0; index < 3; ++index)
                props->removeValue (t.replace ("{0}", juce::String (index)));
        for (auto* key : { "layout.propertypane.size", "layout.propertypane.mode", "layout.propertypane.propeditprefsize",
                           "layout.propertypane.sizebefore", "layout.propertypane.dockedtoright", "propertypane.exploded" })
            props->removeValue (key);
        // This is false only when there were changes that could not be written; a file without any
        // of these keys needs no saving and counts as success.
        if (! props->saveIfNeeded())
            writeToLog ("The taken-over settings file could not be saved: " + settingsFile.getFullPathName());
    }

    // Asks only when no version or an older one is stored and some installation was found. It must
    // run before doInstallCompletion, which stores this version and so makes the next start skip
    // the question.
    void InstallHelpers::runInstallCompletionDialog()
    {
        const bool someData = markFoundInstallations();
        // Cleared before the early returns, so that a start without a question leaves no choice
        // for doInstallCompletion to act on.
        action = none;
        const auto last = AppSettings::getString ("lastinstalledversion");
        const bool newer = last.isEmpty() || isOlderVersion (last, thisVersion);
        if (! newer || ! someData)
            return;

        // This version's own entry may match here, unlike in firstOlderFound: existing 3.0 data
        // takes precedence over older data and leads to a different pair of choices.
        const PriorInstall* first = nullptr;
        for (auto& i : installs)
            if (i.found)
            {
                first = &i;
                break;
            }
        if (first == nullptr)
            return;

        OptionEntry entries[2];
        int preselected = 0;
        // The comparison is by folder, not by version: it asks whether the data found already lies
        // where this version keeps its own.
        if (first->getDataFolder() == platform::getUserDataFolder())
        {
            // Without the clean install only one choice would be left, keeping the data, so there
            // is nothing to ask.
            if (! cleanInstallAllowed)
                return;
            entries[0] = { TRANS ("Keep existing 3.0 data"), keepOwn };
            entries[1] = { TRANS ("Clean Quillmont 3.0 install"), cleanOwn };
            preselected = keepOwn;
        }
        else
        {
            entries[0] = { formatString (TRANS ("Copy Quillmont data from {0}"), first->version), copyPrior };
            entries[1] = { TRANS ("Clean Quillmont 3.0 install"), cleanFromPrior };
            preselected = cleanFromPrior;
        }
        int chosen = preselected;
        // A dialog that is not confirmed counts as the preselected choice, whatever it may have
        // written to chosen.
        if (! runOptionDialog (TRANS ("Completing Quillmont 3.0 install"), entries, 2, preselected, chosen, 0, {}, 26))
            chosen = preselected;
        action = chosen;
    }

    // The version is stored and saved before the choice is looked at, so the question is not
    // repeated at the next start even if the copying below fails.
    void InstallHelpers::doInstallCompletion()
    {
        AppSettings::set ("lastinstalledversion", thisVersion);
        if (auto* props = getAppProperties())
            props->saveIfNeeded();
        if (action == none)
            return;
        writeToLog ("InstallHelpers::doInstallCompletion IN");
        if (action == copyPrior)
            copyPriorVersionDataFiles (true);
        else if (action == cleanOwn)
            // Another installation's files are never deleted: the clean install starts from this
            // version's own data as it is.
            writeToLog ("InstallHelpers::doInstallCompletion: clean install, no data is copied and none deleted");
        writeToLog ("InstallHelpers::doInstallCompletion OUT");
    }

    // Relies on the found flags of an earlier search and does not look for installations itself.
    // False means that nothing was copied or that at least one file failed; the log tells which.
    bool InstallHelpers::copyPriorVersionDataFiles (bool all)
    {
        juce::ignoreUnused (all);
        writeToLog ("InstallHelpers::copyPriorVersionDataFiles IN");
        AppSettings::set ("PriorInstalls.1.1.Copied", true);
        AppSettings::set ("PriorInstalls.2.X.Copied", true);

        auto* prior = firstOlderFound();
        if (prior == nullptr || ! prior->getDataFolder().isDirectory())
        {
            writeToLog ("InstallHelpers::copyPriorVersionDataFiles OUT 1");
            return false;
        }
        const auto target = platform::getUserDataFolder();
        if (! target.isDirectory() && ! target.createDirectory())
        {
            writeToLog ("InstallHelpers::copyPriorVersionDataFiles OUT 2");
            return false;
        }
        // Copying a folder onto itself would make each file its own source and target.
        if (prior->getDataFolder() == target)
            return false;

        bool ok = true;
        // The call stands to the left of "&& ok" so that it runs even after a failure: one bad
        // category must not keep the remaining ones from being copied.
        for (const auto& c : dataCategories)
            ok = copyDataFiles (prior->getDataFolder(), target, c.folder, c.parent, c.suffixes) && ok;
        writeToLog ("InstallHelpers::copyPriorVersionDataFiles OUT 3");
        return ok;
    }

    // Takes only files directly inside the category folder whose names end in one of the suffixes,
    // ignoring case. A failed file is logged and the others still follow.
    bool InstallHelpers::copyDataFiles (const juce::File& sourceFolder, const juce::File& targetFolder,
                                        const juce::String& folder, const juce::String& parent, const juce::String& suffixes)
    {
        writeToLog ("copyDataFiles IN");
        auto inside = [&] (const juce::File& base)
        {
            // For "Styles" with the parent "StyleDB" this gives base/StyleDB/Styles; with an empty
            // parent, base/Brushes for "Brushes".
            return (parent.isNotEmpty() ? base.getChildFile (parent) : base).getChildFile (folder);
        };
        const auto source = inside (sourceFolder), target = inside (targetFolder);
        // Made before the source is checked, so the target folder is created even when the older
        // installation lacks this category. That lack is no error and returns true.
        target.createDirectory();
        if (! source.isDirectory())
        {
            writeToLog ("copyDataFiles out 1");
            return true;
        }
        bool ok = true;
        // The folder is listed once per suffix. No suffix in a row of the table is the ending of
        // another, so a file is copied at most once.
        for (const auto& suffix : juce::StringArray::fromTokens (suffixes, ";", {}))
            for (const auto& entry : juce::RangedDirectoryIterator (source, false, "*", juce::File::findFiles))
            {
                const auto file = entry.getFile();
                juce::String error;
                if (file.getFileName().endsWithIgnoreCase (suffix)
                    && ! SafeFileWriter::copyFile (file, target.getChildFile (file.getFileName()), &error))
                {
                    writeToLog ("copyDataFiles: " + error);
                    ok = false;
                }
            }
        writeToLog ("copyDataFiles out 2");
        return ok;
    }

    void InstallHelpers::openDataFolder()
    {
        showFolder (platform::getUserDataFolder());
    }
}
