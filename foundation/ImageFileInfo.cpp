#include "foundation/ImageFileInfo.h"

namespace quill
{
    const std::array<ImageFileFormatEntry, 6>& getImageFileFormats()
    {
        static const std::array<ImageFileFormatEntry, 6> table {{
            { 2,  ".JPEG", ".JPG",  "image/jpeg",  24 },
            { 13, ".PNG",  nullptr, "image/png",   32 },
            { 0,  ".BMP",  nullptr, "image/bmp",   24 },
            { 17, ".TGA",  nullptr, "image/targa", 32 },
            { 25, ".GIF",  nullptr, "image/gif",   8 },
            { 18, ".TIF",  nullptr, "image/tiff",  32 },
        }};
        return table;
    }

    int formatFromExtension (const juce::String& extension)
    {
        for (auto& row : getImageFileFormats())
            if (extension.equalsIgnoreCase (row.extension)
                 || (row.secondExtension != nullptr && extension.equalsIgnoreCase (row.secondExtension)))
                return row.format;
        return -1;
    }

    juce::String mimeTypeForFormat (int format)
    {
        for (auto& row : getImageFileFormats())
            if (row.format == format)
                return row.mimeType;
        return "image/unknown";
    }

    int bitsPerPixelForFormat (int format)
    {
        for (auto& row : getImageFileFormats())
            if (row.format == format)
                return row.bitsPerPixel;
        return 32;
    }

    juce::String getPathExtension (const juce::String& path)
    {
        const int lastSeparator = juce::jmax (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
        const int lastDot = path.lastIndexOfChar ('.');
        return lastDot > lastSeparator ? path.substring (lastDot) : juce::String();
    }
}
