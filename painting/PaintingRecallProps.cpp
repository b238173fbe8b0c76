/*
 * Stores the property set as a "properties" child element and reads it back, leaving the current
 * set untouched when that child is absent.
 */
#include "painting/PaintingRecallProps.h"
#include "base/ResultCodes.h"
#include "foundation/XmlHelpers.h"

namespace quill
{
    int PaintingRecallProps::saveToXml (juce::XmlElement& element)
    {
        element.addChildElement (properties.createXml ("properties").release());
        return ResultCode::ok;
    }

    int PaintingRecallProps::loadFromXml (const juce::XmlElement& element)
    {
        const auto* child = getChildByNameIgnoringCase (&element, "properties");
        if (child == nullptr)
            return ResultCode::failed;

        // Keys stay case-sensitive here too, so names differing only in case remain separate.
        juce::PropertySet read (false);
        read.restoreFromXml (*child);
        properties.clear();
        properties.addAllPropertiesFrom (read);
        return ResultCode::ok;
    }
}
