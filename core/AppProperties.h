#pragma once

#include "base/QuillJuce.h"
#include "core/SettingsFile.h"

namespace quill
{
    /** The main settings file, "Quillmont 3.ini" in the user data folder. */
    juce::File getMainSettingsFile();

    /** The file that tells the host plug-in where the program lives, "QuillmontPlugin.ini". */
    juce::File getPluginLocationFile();

    /** The options both settings files share: XML properties, saved 1000 ms after a change. */
    juce::PropertiesFile::Options getSettingsFileOptions (const juce::String& applicationName);

    /** Opens a settings file. A file that exists but cannot be read is logged and kept aside as
        "<name>.unreadable" before anything can overwrite it; the store then starts empty. */
    std::unique_ptr<SettingsFile> openSettingsFile (const juce::File& file, const juce::String& applicationName);

    /** The application's settings store, or null before start-up created it. */
    SettingsFile* getAppProperties();

    /** Creates the settings store from the main settings file (once; later calls return it). */
    SettingsFile* createAppProperties();

    /** Saves pending changes and destroys the settings store. */
    void destroyAppProperties();

    /** Typed access that falls back to the default when no store exists yet. */
    namespace AppSettings
    {
        juce::String getString (juce::StringRef key, const juce::String& defaultValue = {});
        int getInt (juce::StringRef key, int defaultValue = 0);
        bool getBool (juce::StringRef key, bool defaultValue = false);
        double getDouble (juce::StringRef key, double defaultValue = 0.0);
        void set (const juce::String& key, const juce::var& value);
        void remove (juce::StringRef key);
        bool contains (juce::StringRef key);
    }
}
