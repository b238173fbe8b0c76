/*
 * Copies a style's publishing data between the struct and the attributes of its graph element. The
 * two directions do not mirror each other: the reader also takes both version numbers and the
 * system flag, which the writer leaves untouched, so a write followed by a read brings those three
 * back only if they were already on the element.
 */
#include "styledb/StyleVendorInfo.h"

namespace quill
{
    void StyleVendorInfo::writeToXml (juce::XmlElement* element) const
    {
        if (element == nullptr)
            return;

        element->setAttribute ("vendorContact", vendorContact);
        element->setAttribute ("vendorCopyright", vendorCopyright);
        element->setAttribute ("vendorName", vendorName);
        element->setAttribute ("vendorComment", vendorComment);
        // Written as 1 or 0, which getBoolAttribute turns back into true or false.
        element->setAttribute ("dropabletolayer", droppableToLayer ? 1 : 0);
        element->setAttribute ("processingtime", processingTime);
        element->setAttribute ("speedandqualityfactor", speedAndQualityFactor);
    }

    void StyleVendorInfo::readFromXml (const juce::XmlElement& e)
    {
        vendorContact = e.getStringAttribute ("vendorContact");
        vendorCopyright = e.getStringAttribute ("vendorCopyright");
        vendorName = e.getStringAttribute ("vendorName");
        vendorComment = e.getStringAttribute ("vendorComment");
        majorVersion = e.getIntAttribute ("majorVersion", 0);
        minorVersion = e.getIntAttribute ("minorVersion", 0);
        // Without the attribute this becomes true, although a freshly constructed struct holds
        // false.
        droppableToLayer = e.getBoolAttribute ("dropabletolayer", true);
        processingTime = e.getIntAttribute ("processingtime", 1);
        systemStyle = e.getBoolAttribute ("systemstyle", false);
        speedAndQualityFactor = e.getIntAttribute ("speedandqualityfactor", 0);
    }
}
