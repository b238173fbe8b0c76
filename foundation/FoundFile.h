#pragma once

#include "foundation/StreamBuilder.h"

namespace quill
{
    class XImage;

    /** The answer of every file search: the file on disk or the embedded resource, with a shared
        stream builder that opens it. Neither flag set means the file is missing. Copies share the
        stream builder. */
    class FoundFile
    {
    public:
        /** A missing file of that name, without a builder. */
        explicit FoundFile (const juce::String& searchedName = {});

        FoundFile (const FoundFile&) = default;
        FoundFile& operator= (const FoundFile&) = default;

        /** Neither on disk nor embedded. */
        bool isMissing() const noexcept         { return ! foundOnDisk && ! foundEmbedded; }

        /** The file becomes the answer: on disk, with a file stream builder. */
        void setFileOnDisk (const juce::File& fileOnDisk);

        /** The embedded bytes become the answer, read in place. */
        void setEmbedded (const void* data, int size);

        /** A new stream over the bytes; null when missing or when it cannot be opened. */
        std::unique_ptr<juce::InputStream> createInputStream() const;

        /** When not missing and readable as text (UTF-8, or UTF-16 with a byte-order mark),
            replaces the text with the whole content and answers true; otherwise leaves it
            unchanged. */
        bool readAsString (juce::String& text) const;

        /** The content decoded as an image (PNG, JPEG, GIF), or, for a file on disk that does not
            decode that way, the image-file library's reading of it; null when nothing decodes. */
        std::unique_ptr<XImage> loadImage() const;

        const juce::File& getFile() const noexcept          { return file; }
        const juce::String& getName() const noexcept        { return name; }
        bool isFoundOnDisk() const noexcept                 { return foundOnDisk; }
        bool isFoundEmbedded() const noexcept               { return foundEmbedded; }
        IStreamBuilder* getStreamBuilder() const noexcept   { return streamBuilder.get(); }

    private:
        juce::File file;
        juce::String name;
        IStreamBuilder::Ptr streamBuilder;
        bool foundOnDisk = false;
        bool foundEmbedded = false;

        JUCE_LEAK_DETECTOR (FoundFile)
    };
}
