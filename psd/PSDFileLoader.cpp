/*
 * Opens one path, reads it into a PSDFile and turns whatever goes wrong into a message instead of
 * an exception. The model is handed back in either case, so callers have to ask wasLoadFailed()
 * before relying on its contents. Flags are kept between calls and copied into the context of each
 * read.
 */
#include "psd/PSDFileLoader.h"
#include "psd/PSDFileException.h"
#include "foundation/MessageBoxes.h"
#include "core/Log.h"

namespace quill
{
    namespace
    {
        // The message names the source file, never where the build machine kept it.
        juce::String sourceFileName (const char* sourceFile)
        {
            // Both separators are cut, so "src/psd/A.cpp" and "src\\psd\\A.cpp" both give "A.cpp";
            // a name without a separator comes back whole.
            return juce::String (sourceFile).fromLastOccurrenceOf ("/", false, false)
                                            .fromLastOccurrenceOf ("\\", false, false);
        }
    }

    PSDFileLoader::PSDFileLoader (juce::String p, int f) : path (std::move (p)), flags (f) {}

    juce::String PSDFileLoader::describeFault (const char* kind, const char* sourceFile, int line)
    {
        static const std::pair<const char*, const char*> texts[] = {
            { "PSDFileBlockBoundaryValidatedException", "File cannot be loaded because block boundary is violated in\n" },
            { "PSDFileVersionMismatchException", "File cannot be loaded because version number mismatch has been detected in\n" },
            { "PSDFileSignatureMismatchException", "File cannot be loaded because signature mismatch has been detected in\n" },
            { "PSDFileInvalidDimensionException", "File cannot be loaded because of one or more invalid image dimensions in\n" },
            { "PSDFileInvalidCompressionException", "Invalid compression info in" },
            { "PSDFileUnsupportedColorModeException", "Unsupported color mode in" },
            { "PSDFileUnsupportedColorDepthException", "Unsupported color depth in" },
            { "PSDFileUnsupportedColorSpaceException", "Unsupported color depth in" },
        };

        // Kinds are matched by the text that getKind() returns, so renaming an exception means
        // changing its entry here. A kind without an entry gets the general text below, without
        // file and line.
        for (const auto& [name, text] : texts)
            if (std::strcmp (name, kind) == 0)
                return juce::String (text) + sourceFileName (sourceFile) + "\nat line" + juce::String (line);

        return "File cannot be loaded because of an internal error.";
    }

    void PSDFileLoader::report (const juce::String& text) const
    {
        // A box may be shown only from the message thread; existsAndIsCurrentThread() also copes
        // with there being no message manager.
        if (juce::MessageManager::existsAndIsCurrentThread())
            showMessageBox (juce::MessageBoxIconType::WarningIcon, productName, text);
        else
            writeToLog ("PSD file " + path + " cannot be loaded: " + text);
    }

    std::unique_ptr<PSDFile> PSDFileLoader::load (int readMode, const juce::String& layerSelector)
    {
        auto file = std::make_unique<PSDFile> (path);
        // Set before anything can go wrong, so each early return and each exception leaves it
        // true.
        failed = true;

        try
        {
            if (! juce::File::isAbsolutePath (path))
            {
                report ("File cannot be loaded because of an internal error.");
                return file;
            }

            juce::FileInputStream in { juce::File (path) };

            if (! in.openedOk())
            {
                report ("File cannot be loaded because of an internal error.");
                return file;
            }

            // Declared after the file stream it refers to, so it is destroyed first.
            juce::BufferedInputStream buffered (in, 65536);
            PSDReadContext context (buffered);
            context.loadMode = readMode;
            context.loadFlags = flags;
            context.layerName = layerSelector;
            file->read (buffered, context);
            failed = ! file->isLoaded();
        }
        catch (const PSDFileException& e)
        {
            // The exception ends here; the partly read model is still returned below.
            report (describeFault (e.getKind(), e.file, e.line));
        }
        catch (...)
        {
            report ("File cannot be loaded because of an internal error.");
        }

        return file;
    }

    std::unique_ptr<XImage> PSDFileLoader::reloadMergedImage (int newFlags)
    {
        flags = newFlags;
        auto file = load (1, {});

        if (failed || file->getMergedImage() == nullptr)
            return nullptr;

        // The loaded model dies with this call, so the caller gets an image of its own.
        return XImage::copy (file->getMergedImage(), nullptr);
    }
}
