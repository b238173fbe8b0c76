#pragma once

#include "model/macro/RecallProps.h"

namespace quill
{
    /** The tool settings a painted object keeps: the values of the "Paint Tools" model and the
        names of the brush preset in use ("brushpreset.category", "brushpreset.preset"), in one
        property set with case-sensitive keys.

        Saved form: a child "properties" holding one "VALUE" (attributes "name" and "val") per key,
        the class library's property-set form. */
    class PaintingRecallProps : public RecallProps
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<PaintingRecallProps>;

        PaintingRecallProps() : properties (false) {}

        /** Adds the child "properties"; 0. */
        int saveToXml (juce::XmlElement& element) override;

        /** 0 when the element has a child "properties", whose entries replace the set's; 1 (the
            set kept) when it has none. */
        int loadFromXml (const juce::XmlElement& element) override;

        juce::PropertySet properties;
    };
}
