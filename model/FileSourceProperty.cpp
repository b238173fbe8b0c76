/*
 * A reference-counted pair of path and wildcard, copied and compared by those two strings alone.
 */
#include "model/FileSourceProperty.h"

namespace quill
{
    FileSourceProperty::FileSourceProperty (const juce::String& p, bool, const juce::String& w)
        : path (p), wildcard (w)
    {
    }

    // The base is default-constructed, so a copy starts with a count of zero however many holders
    // the original has.
    FileSourceProperty::FileSourceProperty (const FileSourceProperty& other)
        : juce::ReferenceCountedObject(), path (other.path), wildcard (other.wildcard)
    {
    }

    FileSourceProperty& FileSourceProperty::operator= (const FileSourceProperty& other)
    {
        // The reference count is the holder's own and is never copied.
        if (&other != this)
        {
            path = other.path;
            wildcard = other.wildcard;
        }
        return *this;
    }

    FileSourceProperty::~FileSourceProperty() = default;

    // juce::String compares case-sensitively, so paths differing only in case are unequal.
    bool FileSourceProperty::operator== (const FileSourceProperty& other) const noexcept
    {
        return path == other.path && wildcard == other.wildcard;
    }
}
