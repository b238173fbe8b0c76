#pragma once

#include "foundation/XImage.h"

namespace quill
{
    class BaseImageSourceFilter;

    /** How an image source loads its file: chosen by the file's extension. */
    class IFileLoadingStrategy : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<IFileLoadingStrategy>;

        /** Strategy flags (the source flags are passed through as well). */
        enum { probeOnly = 8 };

        /** Loads the file for the source: 0 with a new image in `image`, else a code. */
        virtual int load (BaseImageSourceFilter& source, const juce::String& path, const juce::String& itemName,
                          int flags, std::unique_ptr<XImage>& image, bool findIfMissing) = 0;
    };

    /** Image files through the image-file library: a file that exists (or any file when finding is
        off) is loaded (16 when that fails); a missing file with finding on is located by the file
        finder and, unless probing, the source is pointed at it. The image is then limited to the
        preferences' size; unless probing, the source takes its size, its metadata (while its size
        specification is not valid and the last file did not lack metadata) and an embedded colour
        profile, named "Embedded". */
    class IMageFileLoadingStrategy : public IFileLoadingStrategy
    {
    public:
        int load (BaseImageSourceFilter& source, const juce::String& path, const juce::String& itemName,
                  int flags, std::unique_ptr<XImage>& image, bool findIfMissing) override;
    };

    /** PSD files: the merged image or one layer record, read through the PSD loader (see
        PSDFileLoadingStrategy.h for the two strategies). */
    class PSDFileLoadingStrategy;

    /** Asks the file finder for the file name of a source file that is missing, with the prompt;
        the found path, or empty when nothing was found. */
    juce::String findMissingSourceFile (const juce::String& path, const juce::String& prompt);

    /** ".psd" (exactly, as the extension is written) gives the PSD strategy for the merged picture
        or, with an item name, for that layer; any other extension the image-file strategy. */
    IFileLoadingStrategy::Ptr createLoadingStrategyForExtension (const juce::String& extension, const juce::String& itemName);

    /** The property panels' choice: as createLoadingStrategyForExtension, but ".psd" in any letter
        case gives a PSD strategy. */
    IFileLoadingStrategy::Ptr createFileLoadingStrategy (const juce::String& extension, const juce::String& layerName);
}
