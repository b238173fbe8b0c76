#include "core/AppProperties.h"
#include "io/SafeFileWriter.h"
#include "core/Log.h"
#include "platform/PlatformFolders.h"

namespace quill
{
    namespace
    {
        juce::CriticalSection storeLock;
        std::unique_ptr<SettingsFile> store;
    }

    juce::File getMainSettingsFile()    { return platform::getUserDataFolder().getChildFile ("Quillmont 3.ini"); }
    juce::File getPluginLocationFile()  { return platform::getUserDataFolder().getChildFile ("QuillmontPlugin.ini"); }

    juce::PropertiesFile::Options getSettingsFileOptions (const juce::String& applicationName)
    {
        juce::PropertiesFile::Options options;
        options.applicationName = applicationName;
        options.filenameSuffix = "ini";
        options.folderName = "Marvek/Quillmont 3 64";
        options.commonToAllUsers = true;
        options.millisecondsBeforeSaving = 1000;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        return options;
    }

    std::unique_ptr<SettingsFile> openSettingsFile (const juce::File& file, const juce::String& applicationName)
    {
        auto props = std::make_unique<SettingsFile> (file, getSettingsFileOptions (applicationName));

        if (file.existsAsFile() && ! props->isValidFile())
        {
            // Keep the user's file before the first save replaces it.
            auto aside = file.getSiblingFile (file.getFileName() + ".unreadable");
            juce::String error;
            if (SafeFileWriter::copyFile (file, aside, &error))
                writeToLog ("Settings file " + file.getFullPathName() + " could not be read (" + props->getReadError()
                            + "); defaults are used and the file was kept as " + aside.getFileName());
            else
                writeToLog ("Settings file " + file.getFullPathName() + " could not be read (" + props->getReadError()
                            + "); defaults are used, and it could not be kept aside: " + error);
        }
        return props;
    }

    SettingsFile* getAppProperties()
    {
        const juce::ScopedLock sl (storeLock);
        return store.get();
    }

    SettingsFile* createAppProperties()
    {
        const juce::ScopedLock sl (storeLock);
        if (store == nullptr)
        {
            getMainSettingsFile().getParentDirectory().createDirectory();
            store = openSettingsFile (getMainSettingsFile(), "Quillmont 3");
        }
        return store.get();
    }

    void destroyAppProperties()
    {
        const juce::ScopedLock sl (storeLock);
        if (store != nullptr)
            store->saveIfNeeded();
        store.reset();
    }

    namespace AppSettings
    {
        juce::String getString (juce::StringRef key, const juce::String& def)
        {
            auto* p = getAppProperties();
            return p != nullptr ? p->getValue (key, def) : def;
        }

        int getInt (juce::StringRef key, int def)
        {
            auto* p = getAppProperties();
            return p != nullptr ? p->getIntValue (key, def) : def;
        }

        bool getBool (juce::StringRef key, bool def)
        {
            auto* p = getAppProperties();
            return p != nullptr ? p->getBoolValue (key, def) : def;
        }

        double getDouble (juce::StringRef key, double def)
        {
            auto* p = getAppProperties();
            return p != nullptr ? p->getDoubleValue (key, def) : def;
        }

        void set (const juce::String& key, const juce::var& value)
        {
            if (auto* p = getAppProperties())
                p->setValue (key, value);
        }

        void remove (juce::StringRef key)
        {
            if (auto* p = getAppProperties())
                p->removeValue (key);
        }

        bool contains (juce::StringRef key)
        {
            auto* p = getAppProperties();
            return p != nullptr && p->containsKey (key);
        }
    }
}
