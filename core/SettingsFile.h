#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** A settings store kept as an XML properties file ("PROPERTIES" with one "VALUE" per key,
        the layout of the class library's properties file, so existing files read as before).

        Unlike the class library's properties file it reads through the checked XML reader, so a
        damaged file cannot hang or overrun the parser, and it saves through the safe file writer,
        so a failed save reports false and leaves the previous file whole. Changes are saved
        `millisecondsBeforeSaving` after the last one (at once for 0, never for a negative delay,
        nor with doNotSave), and when the store is destroyed. Values may be read and written from
        any thread; the delayed save runs on the message thread.
    */
    class SettingsFile : public juce::PropertySet,
                         public juce::ChangeBroadcaster,
                         private juce::Timer
    {
    public:
        /** Opens the file (a missing file gives an empty, valid store). */
        SettingsFile (const juce::File& file, const juce::PropertiesFile::Options& options);

        /** Saves pending changes. */
        ~SettingsFile() override;

        /** False when the file exists but could not be read; the store then starts empty. */
        bool isValidFile() const noexcept { return loadedOk; }

        /** Why the file could not be read; empty when it could. */
        const juce::String& getReadError() const noexcept { return readError; }

        /** Saves when there are unsaved changes. True when nothing was pending or the save worked. */
        bool saveIfNeeded();

        /** Writes the file now. False when it could not be written completely. */
        bool save();

        /** True when changes wait to be saved. */
        bool needsToBeSaved() const;

        /** Marks the store as saved or not. */
        void setNeedsToBeSaved (bool needsToBeSaved);

        /** Reads the file again, replacing the values. */
        bool reload();

        /** The file of the store. */
        const juce::File& getFile() const noexcept { return file; }

    protected:
        /** @internal */
        void propertyChanged() override;

    private:
        juce::File file;
        juce::PropertiesFile::Options options;
        bool loadedOk = false, needsWriting = false;
        juce::String readError;

        void timerCallback() override;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsFile)
    };
}
