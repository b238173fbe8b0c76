#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** Adds a child element of that tag to the parent holding the transform's six values as the
        double attributes "mat00", "mat01", "mat02", "mat10", "mat11", "mat12". */
    void saveTransformToXml (const juce::AffineTransform& transform, juce::XmlElement& parent, const juce::String& childName);

    /** Reads them back from the parent's child of that tag; no such child: the identity. */
    juce::AffineTransform loadTransformFromXml (const juce::XmlElement& parent, const juce::String& childName);

    /** Where a cloning source lies over the canvas (source pixels to canvas pixels) and which kind
        of source it is. Shared: the display object of the source, the painter tools and every
        recorded cloning stroke hold it by counted references. */
    class CloningSourceLocation : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<CloningSourceLocation>;

        /** The identity, mode 0. */
        CloningSourceLocation() = default;
        /** A translation by (x, y). */
        CloningSourceLocation (float x, float y, int sourceMode);

        /** A new location with the same values; null for null. */
        static Ptr createCopy (const CloningSourceLocation* location);

        /** Takes the transform and mode of the other location. */
        void copyFrom (const CloningSourceLocation& other);

        /** The child "cloningsource" holding the transform and the attribute "cloningsourcemode"
            on the element itself. */
        void saveToXml (juce::XmlElement& element) const;
        /** Reads them back: identity and 0 for what is missing. */
        void loadFromXml (const juce::XmlElement& element);

        /** The six transform values as little-endian floats (mat00, mat01, mat02, mat10, mat11,
            mat12), then the mode: 28 bytes. 0. */
        int writeToStream (juce::OutputStream& out) const;
        /** Reads the same 28 bytes. 0. */
        int readFromStream (juce::InputStream& in);

        bool operator== (const CloningSourceLocation& other) const noexcept;

        juce::AffineTransform transform;
        int mode = 0;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CloningSourceLocation)
    };
}
