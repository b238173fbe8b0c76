/*
 * Stores and deletes the files that belong to undo snapshots, with the snapshot id at the start of
 * each name so that a step's files can be found again. Text and images are first built whole in
 * memory and then written by one helper, which logs a failed write. Side files have names that
 * cannot be derived from the snapshot id alone, so a set in memory remembers which ids need a
 * folder scan on deletion.
 */
#include "document/undo/UndoSnapshotFiles.h"
#include "foundation/FolderHelpers.h"
#include "foundation/XImage.h"
#include "io/SafeFileWriter.h"
#include "core/Log.h"
#include <set>

namespace quill::UndoSnapshotFiles
{
    namespace
    {
        /** Through the one writer: every byte checked, the old file kept when the save fails. */
        bool replaceFile (const juce::File& file, const void* data, size_t size)
        {
            if (! file.getParentDirectory().createDirectory())
                return false;

            juce::String error;
            if (SafeFileWriter::writeFile (file, data, size, &error))
                return true;

            writeToLog ("Undo: " + file.getFileName() + " could not be written (" + error + ")");
            return false;
        }
    }

    juce::File getFolder()
    {
        auto folder = getUserDataFolder().getChildFile ("Undo");
        folder.createDirectory();
        return folder;
    }

    juce::File getFile (const juce::Uuid& id, const juce::String& suffix)
    {
        return getFolder().getChildFile (id.toString() + suffix);
    }

    bool writeText (const juce::File& file, const juce::String& text)
    {
        // An existing file is left untouched in this case, and the caller gets the same false as
        // for a failed write.
        if (text.isEmpty())
            return false;
        const auto utf8 = text.toStdString();
        juce::MemoryBlock block (utf8.data(), utf8.size());
        block.append ("\0", 1);
        return replaceFile (file, block.getData(), block.getSize());
    }

    juce::String readText (const juce::File& file)
    {
        juce::MemoryBlock block;
        if (! file.existsAsFile() || ! file.loadFileAsData (block))
            return {};
        const auto* bytes = static_cast<const char*> (block.getData());
        size_t length = 0;
        // The size bound matters for a file without a zero byte: its text then runs to the end of
        // the data.
        while (length < block.getSize() && bytes[length] != 0)
            ++length;
        return juce::String::fromUTF8 (bytes, (int) length);
    }

    bool writeImage (const juce::File& file, const XImage* image)
    {
        if (image == nullptr || image->getWidth() <= 0 || image->getHeight() <= 0)
            return false;

        juce::MemoryOutputStream out;
        out.writeInt (image->getWidth());      // little-endian
        out.writeInt (image->getHeight());
        // Written line by line, so the file has exactly width * 4 bytes per row however the lines
        // lie in memory; readImage relies on this.
        for (int y = 0; y < image->getHeight(); ++y)
            out.write (image->getLine (y), (size_t) image->getWidth() * 4);
        return replaceFile (file, out.getData(), out.getDataSize());
    }

    std::unique_ptr<XImage> readImage (const juce::File& file)
    {
        juce::MemoryBlock block;
        if (! file.existsAsFile() || ! file.loadFileAsData (block) || block.getSize() < 8)
            return nullptr;

        juce::MemoryInputStream in (block, false);
        const int w = in.readInt(), h = in.readInt();
        // The pixels must fill what follows the 8 header bytes: a 100 x 50 image needs 20000, so a
        // file under 20008 bytes gives null. Extra bytes at the end are ignored.
        if (w <= 0 || h <= 0 || (juce::int64) block.getSize() - 8 < (juce::int64) w * h * 4)
            return nullptr;

        auto image = std::make_unique<XImage> (w, h, false);
        for (int y = 0; y < h; ++y)
            in.read (image->getLine (y), w * 4);
        return image;
    }

    namespace
    {
        /** The snapshots that may have side files: only their deletion needs a folder scan. */
        std::set<juce::String>& snapshotsWithSideFiles()
        {
            // Lives as long as the process and is not saved, so side files of an earlier run are
            // removed by clearFolder, or by deleteFilesOf once getSideFile has been asked for that
            // id again.
            static std::set<juce::String> ids;
            return ids;
        }
    }

    juce::File getSideFile (const juce::Uuid& snapshotId, const juce::Uuid& ownId, const juce::String& extension)
    {
        // Registered on every request, even one that only reads; the cost is at most one needless
        // scan later.
        snapshotsWithSideFiles().insert (snapshotId.toString());
        return getFolder().getChildFile (snapshotId.toString() + "." + ownId.toString() + "." + extension);
    }

    void deleteFilesOf (const juce::Uuid& id)
    {
        if (id.isNull())
            return;
        const auto folder = getFolder();
        const auto name = id.toString();
        // These four names are fixed, so they are deleted directly without listing the folder.
        for (auto* suffix : { ".undo1", ".undo2", ".undo3", ".undo4" })
            folder.getChildFile (name + suffix).deleteFile();

        // Erasing the id also answers whether it was registered, so a second call for the same id
        // skips the scan.
        if (snapshotsWithSideFiles().erase (name) > 0)
            for (auto& f : folder.findChildFiles (juce::File::findFiles, false, name + ".*"))
                f.deleteFile();
    }

    void clearFolder()
    {
        snapshotsWithSideFiles().clear();
        for (auto& f : getFolder().findChildFiles (juce::File::findFiles, false, "*"))
            f.deleteFile();
    }
}
