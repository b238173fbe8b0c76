/*
 * Keeps named values in a text file, one line for each. Reading and writing both load the whole
 * file afresh, so no values stay in memory between calls. setValue changes one entry and writes
 * all of them back, under a lock that the threads of this process share with getValue.
 */
#include "platform/UserRegistry.h"
#include "platform/PlatformFolders.h"
#include "io/SafeFileWriter.h"

namespace quill::platform
{
    namespace
    {
        juce::StringPairArray readAll (const juce::File& file)
        {
            juce::StringPairArray pairs;
            juce::StringArray lines;
            lines.addLines (file.loadFileAsString());

            for (auto& line : lines)
            {
                // The first '=' splits the line: "a=b=c" gives a the value "b=c". A line without
                // one, or with nothing before it, is passed over, and the next write leaves it
                // out.
                auto eq = line.indexOfChar ('=');
                if (eq > 0)
                    pairs.set (line.substring (0, eq), line.substring (eq + 1));
            }
            return pairs;
        }

        juce::CriticalSection& registryLock()
        {
            static juce::CriticalSection lock;
            return lock;
        }
    }

    juce::File UserRegistry::getRegistryFile()
    {
        return getCommonApplicationDataFolder().getChildFile ("Quillmont 3 64.registry");
    }

    juce::String UserRegistry::getValue (const juce::String& name)
    {
        const juce::ScopedLock sl (registryLock());
        return readAll (getRegistryFile()) [name];
    }

    bool UserRegistry::setValue (const juce::String& name, const juce::String& value)
    {
        const juce::ScopedLock sl (registryLock());
        auto file = getRegistryFile();
        auto pairs = readAll (file);
        // A line break kept in the value would split the entry in two when it is read back.
        pairs.set (name, value.removeCharacters ("\r\n"));

        juce::String text;
        for (auto& key : pairs.getAllKeys())
            text << key << "=" << pairs[key] << "\n";

        if (! file.getParentDirectory().createDirectory())
            return false;

        return SafeFileWriter::writeText (file, text);
    }
}
