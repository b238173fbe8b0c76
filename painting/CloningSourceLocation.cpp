/*
 * Stores a cloning source's placement and mode, and converts them to and from XML and a fixed
 * binary form. The two free functions handle the transform's XML for any parent element and tag;
 * the class adds the mode. Reading replaces the values inside the existing object, so everyone who
 * holds it sees them.
 */
#include "painting/CloningSourceLocation.h"
#include "foundation/XmlHelpers.h"

namespace quill
{
    void saveTransformToXml (const juce::AffineTransform& t, juce::XmlElement& parent, const juce::String& childName)
    {
        // Adds a new child each time, so a second save to the same parent leaves two children of
        // that tag.
        auto* e = parent.createNewChildElement (childName);
        e->setAttribute ("mat00", (double) t.mat00);
        e->setAttribute ("mat01", (double) t.mat01);
        e->setAttribute ("mat02", (double) t.mat02);
        e->setAttribute ("mat10", (double) t.mat10);
        e->setAttribute ("mat11", (double) t.mat11);
        e->setAttribute ("mat12", (double) t.mat12);
    }

    juce::AffineTransform loadTransformFromXml (const juce::XmlElement& parent, const juce::String& childName)
    {
        const auto* e = getChildByNameIgnoringCase (&parent, childName);
        if (e == nullptr)
            return {};

        auto get = [e] (const char* name, double fallback) { return (float) getDoubleAttributeIgnoringCase (e, name, fallback); };
        // Each fallback is the identity's own value, so an element with only mat02 = 10 loads as a
        // move of 10 pixels to the right.
        return { get ("mat00", 1.0), get ("mat01", 0.0), get ("mat02", 0.0),
                 get ("mat10", 0.0), get ("mat11", 1.0), get ("mat12", 0.0) };
    }

    CloningSourceLocation::CloningSourceLocation (float x, float y, int sourceMode)
        : transform (juce::AffineTransform::translation (x, y)), mode (sourceMode)
    {
    }

    CloningSourceLocation::Ptr CloningSourceLocation::createCopy (const CloningSourceLocation* location)
    {
        if (location == nullptr)
            return {};

        Ptr copy (new CloningSourceLocation());
        // The values are copied into a fresh object because the class is not copyable; the copy
        // starts with its own reference count.
        copy->copyFrom (*location);
        return copy;
    }

    void CloningSourceLocation::copyFrom (const CloningSourceLocation& other)
    {
        transform = other.transform;
        mode = other.mode;
    }

    void CloningSourceLocation::saveToXml (juce::XmlElement& element) const
    {
        saveTransformToXml (transform, element, "cloningsource");
        element.setAttribute ("cloningsourcemode", mode);
    }

    void CloningSourceLocation::loadFromXml (const juce::XmlElement& element)
    {
        transform = loadTransformFromXml (element, "cloningsource");
        mode = getIntAttributeIgnoringCase (&element, "cloningsourcemode", 0);
    }

    int CloningSourceLocation::writeToStream (juce::OutputStream& out) const
    {
        // One by one: the stored form must not depend on how the class library lays out its struct.
        for (float v : { transform.mat00, transform.mat01, transform.mat02, transform.mat10, transform.mat11, transform.mat12 })
            out.writeFloat (v);
        // The form has no version or length of its own, so the order and sizes here must match
        // readFromStream().
        out.writeInt (mode);
        return 0;
    }

    int CloningSourceLocation::readFromStream (juce::InputStream& in)
    {
        float m[6];
        // JUCE answers 0 for a read past the end, so a short stream leaves zeros in the remaining
        // values, not the identity.
        for (auto& v : m)
            v = in.readFloat();
        transform = { m[0], m[1], m[2], m[3], m[4], m[5] };
        mode = in.readInt();
        return 0;
    }

    bool CloningSourceLocation::operator== (const CloningSourceLocation& o) const noexcept
    {
        // Compares the values exactly, without a tolerance.
        return transform == o.transform && mode == o.mode;
    }
}
