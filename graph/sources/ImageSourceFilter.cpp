/*
 * Picks a loading strategy by file extension and turns its outcome into either an image or an
 * InvalidFileException. loadImage refuses an empty path and anything that exists but is not a
 * regular file, then hands this source to the strategy, which can write properties such as the
 * size back to it. getFileWildcard builds the open dialog's list from the loader's format table.
 */
#include "graph/sources/ImageSourceFilter.h"
#include "foundation/ImageFileExceptions.h"
#include "foundation/ImageFileInfo.h"
#include "foundation/FolderHelpers.h"
#include "core/Log.h"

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
        // The combined entry needs every pattern, so it is built last from "all" and inserted in
        // front of the single entries.
        juce::StringArray all, parts;

        auto add = [&] (const juce::String& description, const juce::String& patterns)
        {
            all.add (patterns);
            parts.add (makeFileFilterString (description, patterns));
        };

        // The loader's own formats, then the PSD files the program's PSD reader opens.
        for (const auto& row : getImageFileFormats())
            add (row.typeDescription, row.secondPattern != nullptr ? juce::String (row.pattern) + ";" + row.secondPattern : juce::String (row.pattern));
        add ("PSD files(*.psd)", "*.psd");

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

        // Something that is there but is no file (a device, a pipe) is never read: the loaders
        // would block on a pipe or read a device without end.
        if (const juce::File file (juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File()); file.exists() && ! isRegularFile (file))
        {
            writeToLog ("Image source: \"" + path + "\" is not a regular file");
            throw InvalidFileException (path);
        }

        // Relative and missing paths get this far too, since the check above stops only things
        // that exist; the strategy decides whether to search.
        auto strategy = createLoadingStrategy (path);
        const int flags = getSourceFlags() | (probeOnly ? IFileLoadingStrategy::probeOnly : 0);

        // Both tests are needed: the PSD strategies return 0 with no image for a missing file when
        // findIfMissing is off.
        if (strategy->load (*this, path, getItemName(), flags, image, findIfMissing) != 0 || image == nullptr)
        {
            image.reset();
            throw InvalidFileException (path);
        }

        return 0;
    }
}
