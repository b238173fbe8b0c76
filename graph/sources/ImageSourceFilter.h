#pragma once

#include "graph/sources/BaseImageSourceFilter.h"
#include "graph/sources/FileLoadingStrategy.h"

namespace quill
{
    /** The image-file source: built-in type 0 and the first filter of every image object's graph.
        It loads through the strategy that the file's extension chooses. */
    class ImageSourceFilter : public BaseImageSourceFilter
    {
    public:
        /** Creates the pins and properties; type index 0. */
        ImageSourceFilter (const juce::String& name, const juce::String& description);
        ~ImageSourceFilter() override;

        /** The image open-dialog list: the combined entry, then JPEG, PNG, BMP, TGA, GIF, TIF and
            PSD files. */
        juce::String getFileWildcard() override;

        /** 1 for an empty path; else the strategy's load with the source flags (plus the probe
            flag when probing). Throws InvalidFileException when the strategy fails or gives no
            image. */
        int loadImage (const juce::String& path, std::unique_ptr<XImage>& image, bool findIfMissing, bool probeOnly) override;

        /** True: the picture is the file's (its item name and source flags). */
        bool loadsOnlyTheFile() const override { return true; }

        /** The strategy for the path's extension. */
        IFileLoadingStrategy::Ptr createLoadingStrategy (const juce::String& path);

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageSourceFilter)
    };
}
