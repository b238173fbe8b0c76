/*
 * Checks how a file name is turned into a result that is on disk, embedded in the program or
 * missing, and how that result is then read. The FileFinderTest cases share the fixture's finder,
 * whose recent and user folder lists grow as lookups succeed, so they call shutDown to empty them
 * between steps. The later cases need no fixture: they check the embedded table against the
 * resource files, the listing of names, the reading of a FoundFile as text or image, and the
 * bounded list of recent texts.
 */
#include "tests/foundation/FileFinderFixture.h"
#include "platform/ChildProcess.h"
#include "foundation/EmbeddedResources.h"
#include "foundation/FolderHelpers.h"
#include "foundation/FreeImageLoader.h"
#include "foundation/XImage.h"
#include "tests/kit/TestSupport.h"
#include "tests/kit/EnvelopeTestHelpers.h"
#include <gtest/gtest.h>
#include <thread>

using namespace quill;

namespace
{
    using test::FileFinderTest;

    // Returns the file's text, or the marker when the read fails. A failed read leaves the string
    // alone, so it cannot be mistaken for an empty file, and a comparison with expected content
    // fails visibly.
    juce::String readAll (const FoundFile& f)
    {
        juce::String text ("<unchanged>");
        f.readAsString (text);
        return text;
    }
}

TEST_F (FileFinderTest, SearchOrder)
{
    // The same name exists embedded, in the preferred folder and in the user folder, so the
    // content that comes back tells which step of the search answered.
    const juce::String embeddedName ("palette_Earth.pal");
    put ("preferred/" + embeddedName, "preferred copy");
    put ("user/" + embeddedName, "user copy");
    finder->addSearchFolder (folder ("user").getFullPathName(), false);

    // A file directly in the preferred folder comes before the embedded one...
    auto a = quietFind (embeddedName, folder ("preferred").getFullPathName());
    ASSERT_TRUE (a.isFoundOnDisk());
    EXPECT_EQ (readAll (a), "preferred copy");

    // ...and without one, the embedded one wins over every folder on disk.
    auto b = quietFind (embeddedName);
    ASSERT_TRUE (b.isFoundEmbedded());
    EXPECT_FALSE (b.isFoundOnDisk());
    // An embedded hit carries no path, so getFile gives the default File.
    EXPECT_EQ (b.getFile(), juce::File());
    EXPECT_TRUE (readAll (b).contains ("Name=\"Earth\""));

    // Switched off, the embedded step is skipped.
    finder->setEmbeddedLookupEnabled (false);
    // The name and lists are the same as for the lookup before, so the disk hit can only come from
    // skipping the embedded step.
    auto c = quietFind (embeddedName);
    EXPECT_TRUE (c.isFoundOnDisk());
    // The switch is turned on again so that the lookups below run with the embedded step in place.
    finder->setEmbeddedLookupEnabled (true);

    // Not embedded: recent folders (newest first), then further folders, then user folders.
    finder->shutDown();
    // x.txt lies in every folder that competes, each with its own text, while only-old.txt exists
    // in one folder and serves to make that folder recent.
    put ("recentOld/x.txt", "recent old");
    put ("recentNew/x.txt", "recent new");
    put ("further1/x.txt", "further 1");
    put ("further2/x.txt", "further 2");
    put ("user/x.txt", "user");
    put ("recentOld/only-old.txt", "only old");

    // A hit in a preferred folder records that folder as recent. Looking in recentOld first and
    // recentNew second therefore sets the order that the next checks rely on.
    EXPECT_TRUE (quietFind ("only-old.txt", folder ("recentOld").getFullPathName()).isFoundOnDisk());
    EXPECT_TRUE (quietFind ("x.txt", folder ("recentNew").getFullPathName()).isFoundOnDisk());
    juce::StringArray expectedRecent;
    expectedRecent.add (folder ("recentOld").getFullPathName());
    expectedRecent.add (folder ("recentNew").getFullPathName());
    // The list is stored oldest first while the search walks it from the end, which is why x.txt
    // is read from recentNew although recentOld holds one too.
    EXPECT_EQ (finder->getRecentPaths(), expectedRecent);
    EXPECT_EQ (readAll (quietFind ("x.txt")), "recent new");

    finder->shutDown();
    finder->addSearchFolder (folder ("user").getFullPathName(), false);
    const juce::StringArray further { folder ("further1").getFullPathName(), folder ("further2").getFullPathName() };
    // With the recent list emptied, x.txt is still in both further folders and in the user folder.
    // Getting "further 1" shows that further folders are taken in the given order and before user
    // folders.
    EXPECT_EQ (readAll (quietFind ("x.txt", {}, &further)), "further 1");

    // Emptied again, since a hit can add its folder to the lists and would then decide the next
    // lookup.
    finder->shutDown();
    finder->addSearchFolder (folder ("user").getFullPathName(), false);
    EXPECT_EQ (readAll (quietFind ("x.txt")), "user");

    // A name that no step knows gives a missing result even when further folders are passed.
    EXPECT_TRUE (quietFind ("nowhere.txt", {}, &further).isMissing());
}

TEST_F (FileFinderTest, SubFoldersAndLetterCase)
{
    // The file lies two levels below the folder that is searched, and its name differs from the
    // requested one in letter case.
    put ("tree/a/b/Deep_File.JPG", "deep");
    const auto tree = folder ("tree").getFullPathName();

    // Without the sub-folder flag only the files directly in tree count, and it has none.
    EXPECT_TRUE (quietFind ("deep_file.jpg", tree, nullptr, false).isMissing());
    auto found = quietFind ("deep_file.jpg", tree, nullptr, true);
    ASSERT_TRUE (found.isFoundOnDisk());
    // The result keeps both spellings: the file has the name as it is on disk, while getName
    // returns the name as it was asked for.
    EXPECT_EQ (found.getFile().getFileName(), "Deep_File.JPG");
    EXPECT_EQ (found.getName(), "deep_file.jpg");

    // User-defined folders search below themselves as their entry says.
    finder->shutDown();
    // The lists were emptied first because the hit above may have recorded tree/a/b, where the
    // file would be found without going through sub-folders.
    finder->addSearchFolder (tree, true);
    EXPECT_TRUE (quietFind ("DEEP_FILE.jpg").isFoundOnDisk());

    // Embedded names ignore case too.
    EXPECT_TRUE (quietFind ("PALETTE_EARTH.PAL").isFoundEmbedded());
}

TEST_F (FileFinderTest, NamesNeverReachOtherFolders)
{
    // A copy lies above the data folder and another below it, but none directly in it. A name
    // whose folder part was followed would therefore give a hit.
    put ("secret.txt", "outside");
    put ("data/inner/secret.txt", "inner");
    const auto data = folder ("data").getFullPathName();

    // The found column is false in each row here, as data holds no secret.txt of its own yet. The
    // file is added after the loop.
    struct Case { const char* name; bool found; };
    const Case cases[] = {
        { "../secret.txt", false },          // the parent's file stays out of reach
        { "..\\secret.txt", false },
        { "inner/secret.txt", false },       // only the file-name part is searched in "data"
        { "..", false }, { ".", false }, { "", false }, { "/", false },
    };

    for (auto& c : cases)
    {
        auto f = quietFind (c.name, data);
        EXPECT_EQ (! f.isMissing(), c.found) << c.name;
    }

    // Now the file-name part exists in data, so a name with a foreign folder part succeeds:
    // "../../etc/secret.txt" is cut down to "secret.txt" and looked up in data.
    put ("data/secret.txt", "in data");
    auto f = quietFind ("../../etc/secret.txt", data);
    ASSERT_TRUE (f.isFoundOnDisk());
    EXPECT_EQ (readAll (f), "in data");
    // The cut is made at the last separator of either kind, so "b\c.txt" is not taken for a file
    // name.
    EXPECT_EQ (getSafeFileName ("a/b\\c.txt"), "c.txt");
}

TEST_F (FileFinderTest, FoundFolderBecomesRecentAndUserPath)
{
    put ("lib/one.txt");
    put ("lib/two.txt");
    const auto lib = folder ("lib").getFullPathName();

    // With the flag set a miss comes back as a missing result without a prompt, so the test cannot
    // stop at a dialog.
    bool dontAsk = true;
    auto one = finder->findFileIn ("one.txt", lib, &dontAsk);
    ASSERT_TRUE (one.isFoundOnDisk());
    EXPECT_EQ (finder->getRecentPaths(), juce::StringArray (lib));
    ASSERT_EQ (finder->getUserPaths().size(), 1);
    EXPECT_EQ (finder->getUserPaths()[0].path, lib);
    // A folder that is added because a file was found in it is searched without its sub-folders.
    EXPECT_FALSE (finder->getUserPaths()[0].searchInSubFolders);
    // User paths are compared ignoring case, so the upper-case spelling gives the index of the
    // same entry.
    EXPECT_EQ (finder->indexOfUserPath (lib.toUpperCase()), 0);

    // A second file of the same folder adds nothing; findFile finds it through the lists.
    auto two = finder->findFile ("two.txt", &dontAsk);
    ASSERT_TRUE (two.isFoundOnDisk());
    EXPECT_EQ (finder->getUserPaths().size(), 1);
    EXPECT_EQ (finder->getRecentPaths().size(), 1);

    // A file passed here stands for its folder. That folder is lib, which is listed already, so
    // the answer is false and the folder added next gets index 1.
    EXPECT_FALSE (finder->addUserPath (two.getFile(), true));
    EXPECT_TRUE (finder->addSearchFolder (folder ("other").getFullPathName(), true));
    EXPECT_EQ (finder->indexOfUserPath (folder ("other").getFullPathName()), 1);
    EXPECT_EQ (finder->indexOfUserPath ("/no/such"), -1);

    // At most 5 recent folders, oldest dropped, no duplicates.
    for (int i = 0; i < 7; ++i)
    {
        // lib is already recent, so seven more folders make eight candidates for five places. lib,
        // r0 and r1 drop out, and r2 to r6 remain with the newest last.
        put ("r" + juce::String (i) + "/f.txt");
        EXPECT_TRUE (finder->findFileIn ("f.txt", folder ("r" + juce::String (i)).getFullPathName(), &dontAsk).isFoundOnDisk());
    }
    const auto recent = finder->getRecentPaths();
    ASSERT_EQ (recent.size(), 5);
    EXPECT_EQ (recent[0], folder ("r2").getFullPathName());
    EXPECT_EQ (recent[4], folder ("r6").getFullPathName());

    // findFileInFolders adds the found folder as well.
    put ("far/g.txt");
    const juce::StringArray further { folder ("far").getFullPathName() };
    EXPECT_TRUE (finder->findFileInFolders ("g.txt", {}, further, &dontAsk).isFoundOnDisk());
    // The exact index depends on how many folders the steps above added, so the check is just that
    // far is listed.
    EXPECT_GE (finder->indexOfUserPath (folder ("far").getFullPathName()), 0);
}

TEST_F (FileFinderTest, ConfigReadAndWrite)
{
    juce::PropertySet settings;
    // The count says how many numbered keys are read. The three entries become two user paths
    // because the last equals the first when case is ignored.
    settings.setValue ("filefinder.userdefinedpaths.num", 3);
    settings.setValue ("filefinder.userdefinedpaths.path_0_path", "/data/one");
    settings.setValue ("filefinder.userdefinedpaths.path_1_path", "/data/two");
    settings.setValue ("filefinder.userdefinedpaths.path_1_searchinsubdirs", false);
    settings.setValue ("filefinder.userdefinedpaths.path_2_path", "/DATA/ONE");   // equal ignoring case
    settings.setValue ("filefinder.recentpaths.num", 2);
    settings.setValue ("filefinder.recentpaths.path_0_path", "/recent/a");
    settings.setValue ("filefinder.recentpaths.path_1_path", "/recent/b");

    finder->readConfig (settings);
    auto paths = finder->getUserPaths();
    ASSERT_EQ (paths.size(), 2);
    EXPECT_EQ (paths[0].path, "/data/one");
    EXPECT_TRUE (paths[0].searchInSubFolders);      // no key: sub-folders searched
    EXPECT_FALSE (paths[1].searchInSubFolders);
    EXPECT_EQ (finder->getRecentPaths(), juce::StringArray ({ "/recent/a", "/recent/b" }));   // last read is newest

    // Reading again appends nothing new to the user paths (equal paths are skipped).
    finder->readConfig (settings);
    EXPECT_EQ (finder->getUserPaths().size(), 2);

    // 25 user paths: the newest 20 are written, under 0 to 19; keys beyond stay as they were.
    finder->shutDown();
    // The paths are /p/0 to /p/24, and the even ones search their sub-folders, so both the order
    // and the flag of each entry can be checked after writing.
    for (int i = 0; i < 25; ++i)
        finder->addSearchFolder ("/p/" + juce::String (i), i % 2 == 0);
    // This set has no user path keys, so reading it fills the recent list and leaves the 25 user
    // paths in place.
    juce::PropertySet recentOnly;
    recentOnly.setValue ("filefinder.recentpaths.num", 2);
    recentOnly.setValue ("filefinder.recentpaths.path_0_path", "/recent/a");
    recentOnly.setValue ("filefinder.recentpaths.path_1_path", "/recent/b");
    finder->readConfig (recentOnly);

    juce::PropertySet out;
    // Index 22 lies beyond the 20 entries that are written and index 3 beyond the two recent ones.
    // These values show that writing does not remove older keys.
    out.setValue ("filefinder.userdefinedpaths.path_22_path", "keep me");
    out.setValue ("filefinder.recentpaths.path_3_path", "keep me too");
    finder->writeConfig (out);

    EXPECT_EQ (out.getIntValue ("filefinder.userdefinedpaths.num"), 20);
    for (int i = 0; i < 20; ++i)
    {
        // Dropping the oldest 5 of 25 shifts the numbers: key 0 holds /p/5 and key 19 holds /p/24.
        EXPECT_EQ (out.getValue ("filefinder.userdefinedpaths.path_" + juce::String (i) + "_path"), "/p/" + juce::String (i + 5));
        // The flag moves with its path: key 0 stands for /p/5, which is odd, so false is expected.
        // The default of true makes a key that was not written show up as a failure there.
        EXPECT_EQ (out.getBoolValue ("filefinder.userdefinedpaths.path_" + juce::String (i) + "_searchinsubdirs", true), (i + 5) % 2 == 0);
    }
    EXPECT_EQ (out.getValue ("filefinder.userdefinedpaths.path_22_path"), "keep me");
    EXPECT_EQ (out.getIntValue ("filefinder.recentpaths.num"), 2);
    EXPECT_EQ (out.getValue ("filefinder.recentpaths.path_0_path"), "/recent/a");
    EXPECT_EQ (out.getValue ("filefinder.recentpaths.path_1_path"), "/recent/b");
    EXPECT_EQ (out.getValue ("filefinder.recentpaths.path_3_path"), "keep me too");

    // A round trip through the written keys restores the lists.
    finder->shutDown();
    // The left-over keys 22 and 3 are still in this set. They are not read back because the counts
    // are 20 and 2.
    finder->readConfig (out);
    EXPECT_EQ (finder->getUserPaths().size(), 20);
    EXPECT_EQ (finder->getUserPaths()[0].path, "/p/5");
    EXPECT_EQ (finder->getRecentPaths().size(), 2);
}

TEST_F (FileFinderTest, OffTheMessageThreadNoPromptAndTheMissIsLogged)
{
    // The capture has to exist before the worker starts, or the logged miss would go by unseen.
    test::LogCapture log;
    FoundFile result ("x");
    bool completed = false;

    std::thread worker ([&]
    {
        // No don't-ask flag is passed, so what keeps the prompt away is the thread the call comes
        // from.
        result = finder->findFile ("missing-on-a-worker.jpg", nullptr, "Loading a brush tip");
        completed = true;
    });
    // This thread is blocked until the worker ends. A lookup that waited for a dialog here would
    // hang the test, and joining first also makes it valid to read result and completed.
    worker.join();

    EXPECT_TRUE (completed);
    EXPECT_TRUE (result.isMissing());
    EXPECT_TRUE (log.contains ("missing-on-a-worker.jpg")) << log.getLines().joinIntoString ("\n");
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

    // With don't-ask set, nothing is asked and nothing logged.
    bool dontAsk = true;
    // This call runs on the test's own thread, where the flag and not the thread has to prevent
    // the prompt.
    EXPECT_TRUE (finder->findFile ("also-missing.jpg", &dontAsk).isMissing());
    EXPECT_FALSE (log.contains ("also-missing.jpg"));
}

TEST_F (FileFinderTest, SearchesFromManyThreads)
{
    // File number i exists in folder number i alone and holds "n" followed by i, so a mix-up
    // between concurrent lookups shows in the content.
    for (int i = 0; i < 8; ++i)
        put ("shared" + juce::String (i) + "/file" + juce::String (i) + ".txt", "n" + juce::String (i));
    for (int i = 0; i < 8; ++i)
        finder->addSearchFolder (folder ("shared" + juce::String (i)).getFullPathName(), false);

    // The workers just count failures in an atomic, and the expectations are checked after all of
    // them have been joined.
    std::atomic<int> failures { 0 };
    std::vector<std::thread> threads;

    for (int t = 0; t < 6; ++t)
        threads.emplace_back ([&, t]
        {
            bool dontAsk = true;
            for (int k = 0; k < 40; ++k)
            {
                // The threads start at different files and cycle through all eight: thread 2
                // begins with file2 and reaches file1 at k = 7. Forty rounds visit each file five
                // times per thread.
                const int i = (t + k) % 8;
                auto f = finder->findFile ("file" + juce::String (i) + ".txt", &dontAsk);
                if (readAll (f) != "n" + juce::String (i))
                    ++failures;
                if (! finder->findFile ("palette_Sea.pal", &dontAsk).isFoundEmbedded())
                    ++failures;
                // Four times per thread, at k = 0, 10, 20 and 30, the list of user folders is
                // changed while other threads may be searching it.
                if (k % 10 == 0)
                    finder->addSearchFolder ("/tmp/nonexistent/" + juce::String (t) + "/" + juce::String (k), false);
            }
        });

    // The lambdas refer to locals of this test, so all threads must end before those go out of
    // scope.
    for (auto& th : threads)
        th.join();

    EXPECT_EQ (failures.load(), 0);
    EXPECT_LE (finder->getRecentPaths().size(), 5);
}

//==============================================================================
TEST (EmbeddedResources, LookupRulesOverATable)
{
    // The sizes in the table leave out the closing zero of each literal: "first" counts 5 and
    // "second" 6.
    static const unsigned char a[] = "first", b[] = "second", c[] = "upper", d[] = "other";
    const resources::EmbeddedEntry entries[] = {
        { a, 5, "texture_Paper_14.jpg", 0 },
        { c, 5, "TEXTURE_PAPER_14.JPG", 1 },
        { b, 6, "texture_Paper_14.jpg", 2 },
        { d, 5, "brush_Chalk_01-01.jpg", 2 },
    };
    const resources::EmbeddedTable table { entries, 4 };

    auto* hit = findEmbeddedEntry (table, "TEXTURE_paper_14.jpg");
    ASSERT_NE (hit, nullptr);
    // Three entries match when case is ignored. The address shows which one was returned, where
    // comparing names could not tell the repeated ones apart.
    EXPECT_EQ (hit, entries);                       // the first in table order
    // The whole name must match, extension included, so a name that is just the beginning of an
    // entry finds nothing.
    EXPECT_EQ (findEmbeddedEntry (table, "texture_Paper_14"), nullptr);
    EXPECT_EQ (findEmbeddedEntry (table, ""), nullptr);

    juce::StringArray names;
    // Unlike the lookup, the prefix is compared with exact case, so TEXTURE_PAPER_14.JPG is left
    // out.
    listEmbeddedEntries (table, "texture_", names);
    EXPECT_EQ (names, juce::StringArray ({ "texture_Paper_14.jpg", "texture_Paper_14.jpg" }));   // repeats kept, case exact
    names.clear();
    // An empty prefix lets all four entries through.
    listEmbeddedEntries (table, {}, names);
    EXPECT_EQ (names.size(), 4);

    // Case is ignored for letters, while the other characters must be identical, as the underscore
    // against the hyphen below shows.
    EXPECT_TRUE (resourceNamesMatch ("abc%'-_ .X", "ABC%'-_ .x"));
    EXPECT_FALSE (resourceNamesMatch ("abc", "abcd"));
    EXPECT_FALSE (resourceNamesMatch ("a_c", "a-c"));
}

TEST (EmbeddedResources, ProgramTableHoldsResourcesDataInOrder)
{
    // Every embedded entry is byte for byte the file of resources/data it came from, the groups in
    // the order of their folder names and the files of a group in the order of their paths.
    const auto data = juce::File (QUILL_TEST_DATA).getParentDirectory().getParentDirectory().getChildFile ("resources/data");
    ASSERT_TRUE (data.isDirectory());

    // Each visible folder directly below the data folder forms one group. Files that lie beside
    // these folders belong to no group and are not expected in the table.
    juce::Array<juce::File> groups;
    for (auto& f : data.findChildFiles (juce::File::findDirectories, false))
        if (! f.getFileName().startsWithChar ('.'))
            groups.add (f);
    // The order in which a directory is listed is not defined, so it is sorted here. Comparing as
    // std::string goes by bytes, which puts "B" before "a".
    std::sort (groups.begin(), groups.end(), [] (const juce::File& x, const juce::File& y)
               { return x.getFileName().toStdString() < y.getFileName().toStdString(); });

    juce::Array<juce::File> expected;
    // Held in a std::function so that the lambda can call itself for sub-folders.
    std::function<void (const juce::File&)> collect = [&] (const juce::File& dir)
    {
        // Files and folders of one level are sorted together, and a folder's content takes the
        // place of its name: a.jpg, then the files of folder b, then c.jpg.
        auto children = dir.findChildFiles (juce::File::findFilesAndDirectories, false);
        std::sort (children.begin(), children.end(), [] (const juce::File& x, const juce::File& y)
                   { return x.getFileName().toStdString() < y.getFileName().toStdString(); });
        for (auto& c : children)
        {
            if (c.getFileName().startsWithChar ('.'))
                continue;
            if (c.isDirectory())
                collect (c);
            else
                expected.add (c);
        }
    };
    for (auto& g : groups)
        collect (g);

    const auto table = resources::getEmbeddedTable();
    // This must stop the test on a difference, because the loop below uses the same index for both
    // lists.
    ASSERT_EQ (table.numEntries, expected.size());

    for (int i = 0; i < table.numEntries; ++i)
    {
        const auto& e = table.entries[i];
        EXPECT_EQ (juce::String (e.name), expected[i].getFileName());

        juce::MemoryBlock bytes;
        expected[i].loadFileAsData (bytes);
        // The sizes have to agree before memcmp, which reads that many bytes from both sides.
        ASSERT_EQ ((size_t) e.size, bytes.getSize()) << e.name;
        EXPECT_EQ (memcmp (e.data, bytes.getData(), bytes.getSize()), 0) << e.name;
        EXPECT_EQ (e.data[e.size], 0) << e.name;   // a closing zero follows each entry

        if (i > 0)
            EXPECT_GE (e.group, table.entries[i - 1].group);
    }

    // The index answers what walking the table answers, for every name in any case.
    for (int i = 0; i < table.numEntries; ++i)
    {
        // Names may occur more than once. Comparing addresses therefore also checks that the index
        // returns the first entry in table order, as walking the table does.
        const juce::String n (table.entries[i].name);
        for (auto& variant : { n, n.toUpperCase(), n.toLowerCase() })
            EXPECT_EQ (findEmbeddedEntry (variant), findEmbeddedEntry (table, variant)) << variant;
    }
    EXPECT_EQ (findEmbeddedEntry (juce::String()), nullptr);
    // A trailing space is part of the name and is not trimmed.
    EXPECT_EQ (findEmbeddedEntry ("sample.jpg "), nullptr);

    juce::StringArray all;
    listEmbeddedResources ({}, all);
    EXPECT_EQ (all.size(), table.numEntries);
    juce::StringArray none;
    listEmbeddedResources ("PALETTE_", none);   // prefixes compare exactly
    EXPECT_TRUE (none.isEmpty());

    const void* bytes = nullptr;
    // A size that no resource can have, so the check below fails unless the lookup fills it in.
    int size = -1;
    EXPECT_TRUE (findEmbeddedResource ("SAMPLE.JPG", bytes, size));
    EXPECT_GT (size, 10000);
    EXPECT_FALSE (findEmbeddedResource ("no_such_resource.bin", bytes, size));
}

TEST (EmbeddedResources, ListResourceNamesByPrefixAndExtension)
{
    auto dir = test::makeTempFolder ("list");
    // The names mix letter case in stem and extension, and sub.jpg.txt has a picture extension
    // that is not at its end.
    for (auto* n : { "b.png", "a.jpg", "c.txt", "D.JPG", "x.BrushPreset", "e.Png", "sub.jpg.txt" })
        dir.getChildFile (n).replaceWithText ("x");
    // A folder whose name ends like a picture must not be listed as a file.
    dir.getChildFile ("folder.jpg").createDirectory();

    juce::StringArray embeddedAll;
    listEmbeddedResources ({}, embeddedAll);

    // Empty prefix and list: all embedded names, then the folder's .jpg and .png files.
    juce::StringArray names;
    FileFinder::listResourceNames ({}, {}, dir.getFullPathName(), names);
    juce::StringArray expected (embeddedAll);
    // The folder's files come extension by extension, .jpg before .png, and sorted ignoring case
    // within each: a.jpg precedes D.JPG.
    expected.addArray ({ "a.jpg", "D.JPG", "b.png", "e.Png" });
    EXPECT_EQ (names, expected);

    // The embedded extension is matched as written or in upper case; pieces are taken as written.
    juce::StringArray palettes;
    listEmbeddedResources ("palette_", palettes);

    names.clear();
    // An empty folder path leaves the embedded names as the only source.
    FileFinder::listResourceNames ("palette_", ".pal", {}, names);
    EXPECT_EQ (names, palettes);

    names.clear();
    FileFinder::listResourceNames ("palette_", ".PAL", {}, names);
    EXPECT_TRUE (names.isEmpty());

    names.clear();
    // Extensions are separated by semicolons. The result keeps the table's order and is not
    // grouped by extension, so the expected list is made in one pass over all embedded names.
    FileFinder::listResourceNames ({}, ".pal;.jpg", {}, names);
    juce::StringArray palettesAndJpeg;
    for (auto& n : embeddedAll)
        if (n.endsWith (".pal") || n.endsWith (".jpg"))
            palettesAndJpeg.add (n);
    EXPECT_EQ (names, palettesAndJpeg);

    names.clear();
    // A leading star is accepted, and for files in the folder the extension ignores case. The
    // prefix matches no embedded name and is not applied to the folder's files.
    FileFinder::listResourceNames ("no-such-prefix", "*.brushpreset", dir.getFullPathName(), names);
    EXPECT_EQ (names, juce::StringArray ({ "x.BrushPreset" }));   // folder files by extension only

    names.clear();
    // A folder that does not exist adds no names.
    FileFinder::listResourceNames ("no-such-prefix", ".txt;.jpg", dir.getChildFile ("missing").getFullPathName(), names);
    EXPECT_TRUE (names.isEmpty());
}

//==============================================================================
TEST (FoundFile, StreamsTextsAndImages)
{
    // A result that was never given a source counts as missing: it yields no stream and no image,
    // and a failed read keeps the caller's text.
    FoundFile missing ("nothing");
    EXPECT_TRUE (missing.isMissing());
    EXPECT_EQ (missing.createInputStream(), nullptr);
    EXPECT_EQ (missing.loadImage(), nullptr);
    juce::String text ("kept");
    EXPECT_FALSE (missing.readAsString (text));
    EXPECT_EQ (text, "kept");

    auto* finder = FileFinder::getInstance();
    FoundFile sample ("sample.jpg");
    finder->findEmbedded ("Sample.JPG", sample);
    ASSERT_TRUE (sample.isFoundEmbedded());
    // The lookup replaces the name given at construction with the spelling it was asked for.
    EXPECT_EQ (sample.getName(), "Sample.JPG");

    auto image = sample.loadImage();
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (image->getWidth(), 960);
    EXPECT_EQ (image->getHeight(), 640);

    // Copies share the builder.
    FoundFile copy (sample);
    EXPECT_EQ (copy.getStreamBuilder(), sample.getStreamBuilder());
    // At least two, as sample and copy both hold the builder and others may do so too.
    EXPECT_GE (sample.getStreamBuilder()->getReferenceCount(), 2);

    // The embedded stream reads the program's bytes in place.
    const void* data = nullptr;
    int size = 0;
    ASSERT_TRUE (findEmbeddedResource ("sample.jpg", data, size));
    auto* memoryBuilder = dynamic_cast<MemoryBasedStreamBuilderImpl*> (sample.getStreamBuilder());
    ASSERT_NE (memoryBuilder, nullptr);
    // Equal addresses prove that the builder points at the embedded bytes and holds no copy of
    // them.
    EXPECT_EQ (memoryBuilder->getData(), data);

    FoundFile palette ("palette_Pastel.pal");
    finder->findEmbedded ("palette_Pastel.pal", palette);
    EXPECT_EQ (palette.loadImage(), nullptr);   // an embedded non-image gives null

    auto dir = test::makeTempFolder ("found");

    // A PNG decodes through the class library...
    juce::Image png (juce::Image::ARGB, 7, 5, true);
    png.setPixelAt (1, 1, juce::Colour (0xff102030));
    auto pngFile = dir.getChildFile ("t.png");
    {
        // The inner block closes the stream, so the whole PNG is on disk before it is loaded.
        juce::FileOutputStream out (pngFile);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (png, out));
    }
    FoundFile onDisk ("t.png");
    onDisk.setFileOnDisk (pngFile);
    auto decoded = onDisk.loadImage();
    ASSERT_NE (decoded, nullptr);
    EXPECT_EQ (decoded->getWidth(), 7);
    // The opaque colour comes back unchanged as one word, with alpha in the top byte followed by
    // red, green and blue.
    EXPECT_EQ (decoded->getPixelWord (1, 1), 0xff102030u);

    // ...a BMP, which the class library does not read, through the image-file library.
    FreeImageLoader::initialise();
    auto bmpFile = dir.getChildFile ("t.bmp");
    quill::platform::ChildProcess convert;
    // The BMP is made by an outside tool. Where that is absent or fails, this part is skipped and
    // the test does not fail.
    if (juce::File ("/usr/bin/convert").existsAsFile()
        && convert.start (juce::StringArray { "/usr/bin/convert", pngFile.getFullPathName(), "-type", "TrueColor", "BMP3:" + bmpFile.getFullPathName() })
        && convert.waitForProcessToFinish (30000) && bmpFile.existsAsFile())
    {
        FoundFile bmp ("t.bmp");
        bmp.setFileOnDisk (bmpFile);
        auto viaLibrary = bmp.loadImage();
        ASSERT_NE (viaLibrary, nullptr);
        EXPECT_EQ (viaLibrary->getWidth(), 7);
        EXPECT_EQ (viaLibrary->getHeight(), 5);
    }

    // Text and a file that vanished.
    auto txt = dir.getChildFile ("t.txt");
    txt.replaceWithText ("hello");
    FoundFile t ("t.txt");
    t.setFileOnDisk (txt);
    EXPECT_EQ (t.loadImage(), nullptr);
    juce::String content;
    EXPECT_TRUE (t.readAsString (content));
    EXPECT_EQ (content, "hello");
    // The result still refers to the path, but the file is opened anew for each stream, so its
    // removal shows at the next read.
    txt.deleteFile();
    EXPECT_EQ (t.createInputStream(), nullptr);
    content = "kept";
    EXPECT_FALSE (t.readAsString (content));
    EXPECT_EQ (content, "kept");

    // Bytes that are not UTF-8 are not text.
    const char invalid[] = "ok \xc3\x28 \xff";
    // 0xc3 opens a two-byte sequence, and 0x28 is no continuation byte. The size leaves out the
    // literal's closing zero, so that is not part of the file.
    txt.replaceWithData (invalid, sizeof (invalid) - 1);
    EXPECT_FALSE (t.readAsString (content));
    EXPECT_EQ (content, "kept");
}

TEST (RecentPathList, BoundedNewestLast)
{
    RecentPathList unique (3, false);
    // With room for three, the second "a" moves to the end, giving b, c, a. Then "d" pushes out b,
    // and "D", which differs from "d", pushes out c.
    for (auto* t : { "a", "b", "c", "a", "d", "D" })
        unique.add (t);
    EXPECT_EQ (unique.getEntries(), juce::StringArray ({ "a", "d", "D" }));   // case-sensitive equality, oldest dropped
    EXPECT_EQ (unique[2], "D");

    RecentPathList repeats (3, true);
    // Repeats are kept here, so the fourth text pushes out the first "a" and leaves a, b, a.
    for (auto* t : { "a", "a", "b", "a" })
        repeats.add (t);
    EXPECT_EQ (repeats.getEntries(), juce::StringArray ({ "a", "b", "a" }));
    EXPECT_FALSE (repeats.isEmpty());
    repeats.clear();
    EXPECT_TRUE (repeats.isEmpty());
}

TEST (RecentPathList, FullListsKeepTheirCount)
{
    // Re-adding a listed text to a full list moves it to the end without dropping another.
    RecentPathList unique (3, false);
    // The old "a" has to go before the length is checked. Otherwise the full list would also lose
    // "b" and end with two entries.
    for (auto* t : { "a", "b", "c", "a" })
        unique.add (t);
    EXPECT_EQ (unique.getEntries(), juce::StringArray ({ "b", "c", "a" }));

    // With duplicates a full list of one text stays full.
    RecentPathList repeats (2, true);
    for (int i = 0; i < 4; ++i)
        repeats.add ("x");
    EXPECT_EQ (repeats.getEntries(), juce::StringArray ({ "x", "x" }));

    // A list asked to hold nothing still keeps the newest text instead of growing without bound.
    RecentPathList none (0, true);
    // A limit of 0 behaves like a limit of 1, so each new text replaces the one before.
    for (auto* t : { "a", "b", "c" })
        none.add (t);
    EXPECT_EQ (none.getEntries(), juce::StringArray ({ "c" }));
}
