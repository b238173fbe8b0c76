/*
 * Keeps a preset's id and its element's "presetid" in step at construction and whenever the id is
 * set.
 */
#include "model/presets/Preset.h"

namespace quill
{
    Preset::Preset (std::unique_ptr<juce::XmlElement> e, const juce::String& n, std::unique_ptr<XImage> t)
        : element (std::move (e)), thumbnail (std::move (t)), name (n)
    {
        const auto idText = element != nullptr ? element->getStringAttribute ("presetid") : juce::String();

        // The presetId member starts out as a random id before this body runs, so the second
        // branch only has to write it out.
        if (idText.isNotEmpty())
            presetId = juce::Uuid (idText);
        else if (element != nullptr)
            element->setAttribute ("presetid", presetId.toString());
    }

    void Preset::setPresetId (const juce::Uuid& id)
    {
        presetId = id;

        if (element != nullptr)
            element->setAttribute ("presetid", id.toString());
    }

    void Preset::setXml (std::unique_ptr<juce::XmlElement> newElement)
    {
        element = std::move (newElement);
    }
}
