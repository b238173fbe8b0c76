/*
 * Checks that a file is either replaced whole or left as it was, by making real saves fail on disk
 * and then reading the target back. One table-driven test runs the program's different kinds of
 * save through the same cycle: seed a target, save under a size limit, compare, then save without
 * the limit. The remaining tests call the writer directly for whole-file writes, transactions,
 * copies and in-place updates. After failures and successes alike, the folder is searched for
 * leftover temporary files. The tests work on real files and process-wide limits, so the scopes
 * that end a limit or a transaction matter as much as the calls inside them.
 */
#include "io/SafeFileWriter.h"
#include "foundation/ImageFile.h"
#include "foundation/FreeImageLoader.h"
#include "foundation/InformationFile.h"
#include "foundation/XPalette.h"
#include "core/SettingsFile.h"
#include "platform/UserRegistry.h"
#include "tests/kit/TestSupport.h"
#include "tests/kit/ScopedFileSizeLimit.h"
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace quill;
using quill::test::ScopedFileSizeLimit;

namespace
{
    // The load result is ignored, so an unreadable file comes back as an empty block and fails a
    // comparison with non-empty bytes. Unlike a string comparison, this one also covers bytes
    // after a zero.
    juce::MemoryBlock contentOf (const juce::File& f)
    {
        juce::MemoryBlock m;
        f.loadFileAsData (m);
        return m;
    }

    // For "data.bin.txt" the pattern is ".data.bin_temp*", as only the last extension is dropped.
    // It has to follow the writer's naming of temporary files, or a count of zero proves nothing.
    // Hidden files are not excluded from the search, so names with a leading dot are counted.
    int temporaryFilesBeside (const juce::File& target)
    {
        return target.getParentDirectory().findChildFiles (juce::File::findFiles, false,
                                                           "." + target.getFileNameWithoutExtension() + "_temp*").size();
    }
}

// Every kind of save the program makes, against a file-size limit: with no room at all, and with
// room for a few bytes more than the previous file. Each must report failure and leave the
// previous file byte for byte; without the limit each must succeed.
TEST (SafeFileWriter, EverySaveFailsWholeUnderAFileSizeLimit)
{
    XImage image (8, 8, true);
    auto palette = XPalette::createFromColours ({ juce::Colour (0xffff0000), juce::Colour (0x80000000) });
    juce::XmlElement content ("project");
    content.setAttribute ("name", "a project with a name");
    ImageFileInfo info;

    juce::PropertiesFile::Options settingsOptions;
    // A negative delay means no timed save, so the file is written when save() is called, while
    // the limit is in force.
    settingsOptions.millisecondsBeforeSaving = -1;

    auto folder = test::makeTempFolder ("limits");
    const auto copySource = folder.getChildFile ("source.txt");
    ASSERT_TRUE (copySource.replaceWithText ("the bytes of a file copied over the previous one"));

    // Each save function turns its own result convention into true for success. With fixedTarget
    // set, the save chooses its own path, so fileName may be null and the argument is ignored. The
    // functions capture the locals above by reference and must not outlive them.
    struct Case { const char* name; const char* fileName; std::function<bool (const juce::File&)> save; bool fixedTarget = false; };
    const Case cases[] = {
        { "bytes",        "data.bin.txt", [] (const juce::File& f) { return SafeFileWriter::writeText (f, "new content that is longer"); } },
        { "copy",         "copy.txt",     [&] (const juce::File& f) { return SafeFileWriter::copyFile (copySource, f); } },
        { "envelope",     "project.prj",  [&] (const juce::File& f) { return writeInformationFile (f.getFullPathName(), &content, InformationFileKind::project) == 0; } },
        { "palette",      "warm.pal",     [&] (const juce::File& f) { return palette->saveToFile (f); } },
        { "settings",     "settings.ini", [&] (const juce::File& f)
            {
                SettingsFile settings (f, settingsOptions);
                settings.setValue ("language", "de");
                return settings.save();
            } },
        { "PNG",          "image.png",    [&] (const juce::File& f) { return saveImageFile (&image, f.getFullPathName()) == imageFileOk; } },
        { "JPEG",         "image.jpg",    [&] (const juce::File& f) { return saveImageFile (&image, f.getFullPathName()) == imageFileOk; } },
        { "BMP",          "image.bmp",    [&] (const juce::File& f) { return saveImageFile (&image, f.getFullPathName()) == imageFileOk; } },
        { "TIFF",         "image.tif",    [&] (const juce::File& f) { return saveImageFile (&image, f.getFullPathName()) == imageFileOk; } },
        { "TIFF and XMP", "meta.tif",     [&] (const juce::File& f) { return saveImageFile (&image, f.getFullPathName(), &info) == imageFileOk; } },
        { "raw dump",     "result.bin",   [&] (const juce::File& f) { return saveImageFile (&image, f.getFullPathName()) == imageFileOk; } },
        { "banded dump",  "bands.bin",    [&] (const juce::File& f)
            {
                // The callback is asked for a band of n and must return an image of that size,
                // with the same width of 8 as the whole dump.
                return FreeImageLoader::saveRawDumpInBands (f.getFullPathName(), 8, 8,
                                                            [] (int, int n) { return std::make_unique<XImage> (8, n, true); });
            } },
        { "registry",     nullptr,        [] (const juce::File&) { return platform::UserRegistry::setValue ("UserDataRoot", "/a/long/enough/folder"); }, true },
    };

    // Plain ASCII, so its length of 11 characters is also its size in bytes, which the limits
    // below rely on.
    const juce::String previous ("previous=1\n");

    for (auto& c : cases)
    {
        // The registry case works on the registry file itself, which this loop overwrites and
        // finally deletes.
        const auto target = c.fixedTarget ? platform::UserRegistry::getRegistryFile() : folder.getChildFile (c.fileName);
        target.getParentDirectory().createDirectory();

        // The limits are 0 and 11 + 3 = 14 bytes. The first refuses even the first byte; the
        // second lets a write begin and then cuts it short, which a check of the opening bytes
        // alone would not notice.
        for (const rlim_t limit : { (rlim_t) 0, (rlim_t) previous.length() + 3 })
        {
            // The explicit line ending keeps the seed at 11 bytes; the default would turn "\n"
            // into "\r\n" and break the comparison with previous.
            ASSERT_TRUE (target.replaceWithText (previous, false, false, "\n"));
            // Starts as true so that the check below passes only if the save itself reports
            // failure.
            bool saved = true;
            {
                // The inner block ends the limit before the results are checked and before the
                // next seed is written. If the limit could not be set, the failures expected here
                // would mean nothing, hence the assertion.
                ScopedFileSizeLimit scope (limit);
                ASSERT_TRUE (scope.applied);
                saved = c.save (target);
            }
            EXPECT_FALSE (saved) << c.name << " at " << (int) limit;
            EXPECT_EQ (target.loadFileAsString(), previous) << c.name << " at " << (int) limit;
            EXPECT_EQ (temporaryFilesBeside (target), 0) << c.name;
        }

        EXPECT_TRUE (c.save (target)) << c.name;
        // Shows that the limit of 14 really was too small for this content: a result of 14 bytes
        // or fewer would have fitted, and the failure case would have tested nothing.
        EXPECT_GT (target.getSize(), (juce::int64) previous.length() + 3) << c.name;
        EXPECT_EQ (temporaryFilesBeside (target), 0) << c.name;
        target.deleteFile();
    }
}

// The steps share one target and build on each other: "second", written while the file is
// read-only, must still be its content after both abandoned transactions at the end.
TEST (SafeFileWriter, ReplacesWholeAndKeepsPermissions)
{
    auto folder = test::makeTempFolder ("writer");
    auto target = folder.getChildFile ("a.txt");

    // Holds a zero and a byte that is not valid UTF-8, and no terminator, so sizeof gives exactly
    // the 4 bytes to be written.
    const char bytes[] = { 'x', 0, '\xff', 'y' };
    juce::String error;
    ASSERT_TRUE (SafeFileWriter::writeFile (target, bytes, sizeof (bytes), &error)) << error;
    EXPECT_EQ (contentOf (target), juce::MemoryBlock (bytes, sizeof (bytes)));

    // Replacing must work although the target has no write permission, and the new file must take
    // over that permission rather than get default ones.
    ASSERT_TRUE (target.setReadOnly (true));
    ASSERT_TRUE (SafeFileWriter::writeText (target, "second"));
    EXPECT_EQ (target.loadFileAsString(), "second");
    struct stat info {};
    ASSERT_EQ (::stat (target.getFullPathName().toRawUTF8(), &info), 0);
    // 0222 masks the write bits of owner, group and others; none may have come back.
    EXPECT_EQ (info.st_mode & 0222, 0u);
    target.setReadOnly (false);

    // A folder in the way, or one that does not exist, is a failure with a reason.
    EXPECT_FALSE (SafeFileWriter::writeText (folder, "x", &error));
    EXPECT_TRUE (error.isNotEmpty());
    // The missing parent folder is not created on the way; the write fails instead.
    EXPECT_FALSE (SafeFileWriter::writeText (folder.getChildFile ("missing/b.txt"), "x", &error));
    EXPECT_TRUE (error.contains ("cannot create")) << error;

    // A transaction not committed leaves nothing behind; one whose size is not what was written
    // does not replace the target.
    {
        // The temporary file exists while the transaction is open and carries the target's
        // extension. Leaving the block without a commit is what removes it.
        SafeFileWriter::Transaction t (target);
        ASSERT_TRUE (t.write ("abc", 3));
        EXPECT_TRUE (t.getTemporaryFile().existsAsFile());
        EXPECT_EQ (t.getTemporaryFile().getFileExtension(), ".txt");
    }
    EXPECT_EQ (temporaryFilesBeside (target), 0);
    {
        SafeFileWriter::Transaction t (target);
        ASSERT_TRUE (t.write ("abc", 3));
        // The caller states the size it expects; 3 bytes were written and 4 are claimed, so the
        // commit is refused and the target stays.
        EXPECT_FALSE (t.commit (4, &error));
        EXPECT_TRUE (error.contains ("3 bytes where 4")) << error;
    }
    EXPECT_EQ (target.loadFileAsString(), "second");
    EXPECT_EQ (temporaryFilesBeside (target), 0);
}

// A copy reads its whole source or changes nothing: a missing source, a folder on either side.
TEST (SafeFileWriter, CopiesNeedTheirWholeSourceAndKeepTheTargetOtherwise)
{
    auto folder = test::makeTempFolder ("copies");
    auto source = folder.getChildFile ("source.bin");
    auto target = folder.getChildFile ("target.bin");
    const char bytes[] = { 'a', 0, '\xfe', 'b', '\n' };
    ASSERT_TRUE (SafeFileWriter::writeFile (source, bytes, sizeof (bytes)));
    ASSERT_TRUE (SafeFileWriter::writeText (target, "the target as it was"));

    juce::String error;
    EXPECT_FALSE (SafeFileWriter::copyFile (folder.getChildFile ("missing.bin"), target, &error));
    EXPECT_TRUE (error.contains ("missing.bin")) << error;
    EXPECT_FALSE (SafeFileWriter::copyFile (folder, target, &error));
    EXPECT_TRUE (error.contains ("folder")) << error;
    EXPECT_FALSE (SafeFileWriter::copyFile (source, folder, &error));
    // Checked once after three refused copies, so none of them may have touched the target.
    EXPECT_EQ (target.loadFileAsString(), "the target as it was");
    EXPECT_EQ (temporaryFilesBeside (target), 0);

    ASSERT_TRUE (SafeFileWriter::copyFile (source, target, &error)) << error;
    EXPECT_EQ (contentOf (target), juce::MemoryBlock (bytes, sizeof (bytes)));
    // Source and target are the same path, so the 5 bytes must not be lost by opening the target
    // for writing before they are read.
    ASSERT_TRUE (SafeFileWriter::copyFile (target, target, &error)) << error;   // onto itself: unchanged
    EXPECT_EQ (contentOf (target), juce::MemoryBlock (bytes, sizeof (bytes)));
    EXPECT_EQ (temporaryFilesBeside (target), 0);
}

// In-place updates patch and append with every byte checked; a short write under a file-size
// limit is a failure, never a silent truncation, and no write may leave a hole.
TEST (SafeFileWriter, InPlaceUpdatesPatchAndAppendCheckingEveryByte)
{
    auto folder = test::makeTempFolder ("inplace");
    auto target = folder.getChildFile ("records.bin");
    {
        // Opening a file that does not exist yet creates it empty, so the first write has to start
        // at offset 0.
        SafeFileWriter::InPlaceUpdate update (target);
        ASSERT_TRUE (update.isOpen());
        EXPECT_EQ (update.getSize(), 0);
        ASSERT_TRUE (update.writeAt (0, "abcdef", 6));
        // Patches inside the existing bytes, giving "abXYef" with the size still 6. The next write
        // starts exactly at that size, which counts as an append and brings it to 8.
        ASSERT_TRUE (update.writeAt (2, "XY", 2));
        ASSERT_TRUE (update.writeAt (6, "gh", 2));
        EXPECT_EQ (update.getSize(), 8);
        juce::String error;
        // With a size of 8, offset 10 would leave bytes 8 and 9 unwritten. A refused offset does
        // not spoil the update: finish still succeeds below, and the earlier writes stand.
        EXPECT_FALSE (update.writeAt (10, "z", 1, &error)) << "no holes";
        EXPECT_FALSE (update.writeAt (-1, "z", 1, &error));
        EXPECT_TRUE (update.finish (&error)) << error;
        EXPECT_FALSE (update.writeAt (0, "z", 1)) << "closed";
    }
    EXPECT_EQ (target.loadFileAsString(), "abXYefgh");

    {
        // The file already has 8 bytes, so only 2 of the 10 appended ones fit below the limit.
        // Declared before the update, the limit is still in force when the update is destroyed.
        const ScopedFileSizeLimit limit (10);
        SafeFileWriter::InPlaceUpdate update (target);
        juce::String error;
        EXPECT_FALSE (update.writeAt (8, "0123456789", 10, &error));
        EXPECT_TRUE (error.isNotEmpty());
    }

    // A failed open is reported through isOpen, and the object can still be called: writes and
    // finish then return false.
    SafeFileWriter::InPlaceUpdate missingFolder (folder.getChildFile ("missing/x.bin"));
    EXPECT_FALSE (missingFolder.isOpen());
    EXPECT_FALSE (missingFolder.writeAt (0, "a", 1));
    EXPECT_FALSE (missingFolder.finish());
}
