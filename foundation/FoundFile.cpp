/*
 * Turns the outcome of a file search into a stream, a text or a picture. setFileOnDisk and
 * setEmbedded each write both flags and replace the stream builder, so at most one flag is set at
 * a time. Streams come from that builder, a new one per call, so one read does not move the
 * position of another.
 */
#include "foundation/FoundFile.h"
#include "foundation/ImageFile.h"
#include "foundation/XImage.h"
#include "io/XmlReader.h"

namespace quill
{
    FoundFile::FoundFile (const juce::String& searchedName) : name (searchedName) {}

    void FoundFile::setFileOnDisk (const juce::File& fileOnDisk)
    {
        file = fileOnDisk;
        foundOnDisk = true;
        foundEmbedded = false;
        streamBuilder = new FileBasedStreamBuilderImpl (fileOnDisk);
    }

    void FoundFile::setEmbedded (const void* data, int size)
    {
        file = juce::File();
        foundOnDisk = false;
        foundEmbedded = true;
        // A negative size counts as 0: cast directly, -1 would become the largest size_t and the
        // stream would run far past the data.
        streamBuilder = new MemoryBasedStreamBuilderImpl (data, (size_t) juce::jmax (0, size));
    }

    std::unique_ptr<juce::InputStream> FoundFile::createInputStream() const
    {
        if (isMissing() || streamBuilder == nullptr)
            return nullptr;

        return streamBuilder->createInputStream();
    }

    bool FoundFile::readAsString (juce::String& text) const
    {
        auto stream = createInputStream();

        if (stream == nullptr)
            return false;

        // Decoded strictly: invalid UTF-8 is refused here rather than handed to the class
        // library's text conversion, which reads past the end of some malformed sequences.
        juce::MemoryBlock bytes;
        stream->readIntoMemoryBlock (bytes);
        juce::String decoded, error;
        if (! decodeXmlBytes (bytes.getData(), bytes.getSize(), decoded, error))
            return false;

        text = decoded;
        return true;
    }

    std::unique_ptr<XImage> FoundFile::loadImage() const
    {
        if (streamBuilder == nullptr)
            return nullptr;

        if (auto stream = streamBuilder->createInputStream())
        {
            juce::MemoryBlock bytes;
            stream->readIntoMemoryBlock (bytes);

            auto image = juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());
            // An invalid image or a failed conversion does not end the load; both fall through to
            // the second attempt below.
            if (image.isValid())
                if (auto x = convertToXImage (image))
                    return x;
        }

        // Only a file on disk has a path to give to the image-file library; embedded bytes that
        // did not decode above end in null.
        if (foundOnDisk)
        {
            std::unique_ptr<XImage> image;
            if (loadImageFile (file.getFullPathName(), image) == imageFileOk)
                return image;
        }

        return nullptr;
    }
}
