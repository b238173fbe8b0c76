/*
 * Keeps the table of image formats and answers every lookup by walking its rows in order. A path
 * is first cut down to its extension, dot included, which is then compared with the rows ignoring
 * case; a format number leads to the MIME type and bit depth. What the table does not hold gets a
 * fallback value, not an error. The table is the only shared state and is constant.
 */
#include "foundation/ImageFileInfo.h"

namespace quill
{
    const std::array<ImageFileFormatEntry, 6>& getImageFileFormats()
    {
        // Built on the first call and kept until the program ends, so references to it and its
        // rows stay valid.
        static const std::array<ImageFileFormatEntry, 6> table {{
            { 2,  ".JPEG", ".JPG",  "image/jpeg",  24, "JPEG files(.jpg, .jpeg)", "*.jpg", "*.jpeg" },
            { 13, ".PNG",  nullptr, "image/png",   32, "PNG files(.png)",         "*.png", nullptr },
            { 0,  ".BMP",  nullptr, "image/bmp",   24, "Bitmap files(.bmp)",      "*.bmp", nullptr },
            { 17, ".TGA",  nullptr, "image/targa", 32, "TGA files(.tga)",         "*.tga", nullptr },
            { 25, ".GIF",  nullptr, "image/gif",   8,  "GIF files(.gif)",         "*.gif", nullptr },
            { 18, ".TIF",  nullptr, "image/tiff",  32, "TIF files(.tif, .tiff)",  "*.tif", "*.tiff" },
        }};
        return table;
    }

    void addImageFileTypes (FileTypeFilterList& list)
    {
        for (const auto& row : getImageFileFormats())
        {
            if (row.secondPattern != nullptr)
                list.add (TRANS (row.typeDescription), row.pattern, row.secondPattern);
            else
                list.add (TRANS (row.typeDescription), row.pattern);
        }
    }

    bool nameMatchesFormat (const ImageFileFormatEntry& row, const juce::String& path)
    {
        const auto extension = getPathExtension (path);
        // No extension gives length 0 and a bare final dot, as in "photo.", gives 1; neither can
        // match a pattern.
        if (extension.length() < 2)
            return false;
        // substring (1) drops the star: "*.jpeg" becomes ".jpeg", which matches "photo.JPEG".
        return extension.equalsIgnoreCase (juce::String (row.pattern).substring (1))
            || (row.secondPattern != nullptr && extension.equalsIgnoreCase (juce::String (row.secondPattern).substring (1)));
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
        // A dot inside a folder name does not count: in "a.b/photo" the dot is at 1 and the
        // separator at 3, so the result is empty. With neither present both are -1, which is empty
        // too.
        return lastDot > lastSeparator ? path.substring (lastDot) : juce::String();
    }
}
