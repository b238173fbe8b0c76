#include "graph/sources/ImageSourceFilter.h"
#include "foundation/ImageFileExceptions.h"

namespace quill
{
    ImageSourceFilter::ImageSourceFilter (const juce::String& name, const juce::String& description)
        : BaseImageSourceFilter (name, description)
    {
        initialize();
        setTypeIndex (0);
    }

    ImageSourceFilter::~ImageSourceFilter() = default;

    juce::String ImageSourceFilter::getFileWildcard()
    {
        struct Entry { const char* description; const char* patterns; };
        static const Entry entries[] = {
            { "JPEG files(.jpg, .jpeg)", "*.jpg;*.jpeg" },
            { "PNG files(.png)",         "*.png" },
            { "Bitmap files(.bmp)",      "*.bmp" },
            { "TGA files(.tga)",         "*.tga" },
            { "GIF files(.gif)",         "*.gif" },
            { "TIF files(.tif, .tiff)",  "*.tif;*.tiff" },
            { "PSD files(*.psd)",        "*.psd" },
        };

        juce::StringArray all, parts;

        for (auto& e : entries)
        {
            all.add (e.patterns);
            parts.add (makeFileFilterString (e.description, e.patterns));
        }

        parts.insert (0, makeFileFilterString ("All graphics file formats", all.joinIntoString (";")));
        return parts.joinIntoString ("|");
    }

    IFileLoadingStrategy::Ptr ImageSourceFilter::createLoadingStrategy (const juce::String& path)
    {
        return createLoadingStrategyForExtension (juce::File::createFileWithoutCheckingPath (path).getFileExtension(), getItemName());
    }

    int ImageSourceFilter::loadImage (const juce::String& path, std::unique_ptr<XImage>& image, bool findIfMissing, bool probeOnly)
    {
        image.reset();

        if (path.isEmpty())
            return ResultCode::failed;

        auto strategy = createLoadingStrategy (path);
        const int flags = getSourceFlags() | (probeOnly ? IFileLoadingStrategy::probeOnly : 0);

        if (strategy->load (*this, path, getItemName(), flags, image, findIfMissing) != 0 || image == nullptr)
        {
            image.reset();
            throw InvalidFileException (path);
        }

        return 0;
    }
}
