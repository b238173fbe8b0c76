#pragma once

#include "foundation/XImage.h"

namespace quill
{
    /** One saved preset of a style in memory: the element of property values it applies, its
        display name, its thumbnail and its identity.

        The identity lives in the element's "presetid" attribute too, so the element can be written
        out again unchanged and read back to the same id. The style database's preset items and the
        preset file reader build these records; the preset panel lists them.
    */
    class Preset : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<Preset>;

        /** Takes the element and the thumbnail (either may be null). The id is read from the
            element's "presetid"; when that is missing or empty, a new random id is made and
            written there. */
        Preset (std::unique_ptr<juce::XmlElement> element, const juce::String& name, std::unique_ptr<XImage> thumbnail);

        /** The display name. */
        const juce::String& getName() const noexcept            { return name; }

        /** True when a thumbnail is set. */
        bool hasThumbnail() const noexcept                      { return thumbnail != nullptr; }

        /** The thumbnail (kept by the record), or null. */
        XImage* getThumbnail() const noexcept                   { return thumbnail.get(); }

        /** The element of property values (kept by the record), or null. */
        juce::XmlElement* getXml() const noexcept               { return element.get(); }

        /** The identity. */
        const juce::Uuid& getPresetId() const noexcept          { return presetId; }

        /** Stores the id and writes it into the element as "presetid" when there is one. */
        void setPresetId (const juce::Uuid& id);

        /** Replaces the element. The id keeps its value and is not written into the new element:
            whatever "presetid" the new element carries is what a later save writes. */
        void setXml (std::unique_ptr<juce::XmlElement> newElement);

    private:
        std::unique_ptr<juce::XmlElement> element;
        std::unique_ptr<XImage> thumbnail;
        juce::String name;
        juce::Uuid presetId;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Preset)
    };
}
