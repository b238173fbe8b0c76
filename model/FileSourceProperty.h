#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** The value of a property that names a file: the path (empty = no file chosen) and the
        wildcard that the panel's file chooser offers for it.

        Held and copied by value; the reference count of the base is never shared by copies.
    */
    class FileSourceProperty : public juce::ReferenceCountedObject
    {
    public:
        /** The flag is accepted and ignored. */
        FileSourceProperty (const juce::String& path = {}, bool ignoredFlag = false, const juce::String& wildcard = {});

        /** Copies both fields; the copy has its own reference count of 0. */
        FileSourceProperty (const FileSourceProperty& other);
        FileSourceProperty& operator= (const FileSourceProperty& other);
        ~FileSourceProperty() override;

        /** Equal when path and wildcard are equal (exact, case-sensitive). */
        bool operator== (const FileSourceProperty& other) const noexcept;
        bool operator!= (const FileSourceProperty& other) const noexcept   { return ! operator== (other); }

        const juce::String& getPath() const noexcept       { return path; }
        /** Replaces the path alone; the wildcard stays. */
        void setPath (const juce::String& newPath)         { path = newPath; }

        const juce::String& getWildcard() const noexcept   { return wildcard; }
        void setWildcard (const juce::String& newWildcard) { wildcard = newWildcard; }

    private:
        juce::String path, wildcard;
    };
}
