/*
 * Loads named values from an XML file into the inherited property set and writes them back. A
 * change arrives in propertyChanged, which marks the store unsaved and then starts the timer or
 * saves at once; the timer and the destructor also go through saveIfNeeded to save. The property
 * set's re-entrant lock guards the values and the unsaved flag, so these methods can call each
 * other while holding it.
 */
#include "core/SettingsFile.h"
#include "io/SafeFileWriter.h"
#include "io/XmlReader.h"

namespace quill
{
    namespace
    {
        constexpr const char* fileTag = "PROPERTIES";
        constexpr const char* valueTag = "VALUE";
        constexpr const char* nameAttribute = "name";
        constexpr const char* valueAttribute = "val";
    }

    SettingsFile::SettingsFile (const juce::File& f, const juce::PropertiesFile::Options& o)
        : juce::PropertySet (o.ignoreCaseOfKeyNames), file (f), options (o)
    {
        reload();
    }

    SettingsFile::~SettingsFile()
    {
        // Stopped first, so that no delayed save can start while the store is being destroyed;
        // what is still pending is written by the next call.
        stopTimer();
        saveIfNeeded();
    }

    bool SettingsFile::reload()
    {
        const juce::ScopedLock sl (getLock());
        readError.clear();
        loadedOk = true;

        if (! file.exists())
            return true;

        auto root = parseXmlFileChecked (file, readError);

        if (root == nullptr || ! root->hasTagName (fileTag))
        {
            if (root != nullptr)
                readError = "the root element is not " + juce::String (fileTag);
            loadedOk = false;
            return false;
        }

        for (auto* e : root->getChildWithTagNameIterator (valueTag))
        {
            const auto name = e->getStringAttribute (nameAttribute);

            // Values go straight into the property array and bypass propertyChanged, so loading
            // neither marks the store unsaved nor sends a change message. A nested element is
            // turned back into the one-line text it was set from.
            if (name.isNotEmpty())
                getAllProperties().set (name, e->getFirstChildElement() != nullptr
                                                ? e->getFirstChildElement()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                                : e->getStringAttribute (valueAttribute));
        }
        return true;
    }

    bool SettingsFile::saveIfNeeded()
    {
        const juce::ScopedLock sl (getLock());
        return ! needsWriting || save();
    }

    bool SettingsFile::needsToBeSaved() const
    {
        const juce::ScopedLock sl (getLock());
        return needsWriting;
    }

    void SettingsFile::setNeedsToBeSaved (bool needsToBeSaved)
    {
        const juce::ScopedLock sl (getLock());
        needsWriting = needsToBeSaved;
    }

    bool SettingsFile::save()
    {
        const juce::ScopedLock sl (getLock());
        stopTimer();

        if (options.doNotSave || file == juce::File() || file.isDirectory() || ! file.getParentDirectory().createDirectory())
            return false;

        juce::XmlElement doc (fileTag);
        auto& props = getAllProperties();

        for (int i = 0; i < props.size(); ++i)
        {
            auto* e = doc.createNewChildElement (valueTag);
            e->setAttribute (nameAttribute, props.getAllKeys()[i]);

            // A value that is an XML document is stored as one, as the class library does.
            juce::String notXml;
            // The error text is discarded: for a plain value such as "12", failing to parse only
            // means that it is written as an attribute.
            if (auto child = parseXmlChecked (props.getAllValues()[i], notXml))
                e->addChildElement (child.release());
            else
                e->setAttribute (valueAttribute, props.getAllValues()[i]);
        }

        if (! SafeFileWriter::writeXml (file, doc, {}))
            return false;

        // Cleared only after a complete write, so the changes stay pending after a failed one.
        needsWriting = false;
        return true;
    }

    void SettingsFile::propertyChanged()
    {
        sendChangeMessage();
        setNeedsToBeSaved (true);

        // Each change restarts the countdown, so a burst ends in one save: with a delay of 2000,
        // changes at 0 and 1500 ms are saved at about 3500 ms.
        if (options.millisecondsBeforeSaving > 0)
            startTimer (options.millisecondsBeforeSaving);
        else if (options.millisecondsBeforeSaving == 0)
            saveIfNeeded();
    }

    void SettingsFile::timerCallback()
    {
        saveIfNeeded();
        // Needed when nothing was pending any more: save(), which stops the timer itself, was then
        // not called.
        stopTimer();
    }
}
