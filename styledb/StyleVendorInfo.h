#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** A style's publishing data, as read from and written onto its graph element. */
    struct StyleVendorInfo
    {
        juce::String vendorName, vendorContact, vendorComment, vendorCopyright;
        int minorVersion = 0, majorVersion = 0;
        bool droppableToLayer = false;
        int processingTime = 1;
        bool systemStyle = false;
        int speedAndQualityFactor = 0;

        /** Writes "vendorContact", "vendorCopyright", "vendorName", "vendorComment",
            "dropabletolayer", "processingtime" and "speedandqualityfactor" in that order; the
            versions and "systemstyle" are written by the graph and the style record. Null is
            ignored. */
        void writeToXml (juce::XmlElement* element) const;

        /** Reads what a style's graph element says (missing: empty texts, versions 0, droppable,
            processing time 1, not a system style, factor 0). */
        void readFromXml (const juce::XmlElement& element);
    };
}
