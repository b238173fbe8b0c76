/*
 * Runs the commands of StyleCommands on real files in a temporary work folder and checks their
 * results on disk, in the style database and in the recorded dialog calls. The fixture points the
 * package folders into the work folder, so an install's effect is read from the folder listings
 * there. Input packages come from an external script, and input styles are saved by the loader and
 * then moved out of the styles folder. File and button answers have to be queued before the
 * command that asks for them. Failed writes are provoked by a file-size limit or a full tmpfs.
 */
#include "tests/styledb/StyleDBTestSupport.h"
#include "platform/ChildProcess.h"
#include "tests/kit/ScopedFileSizeLimit.h"
#include "ui/stylebrowser/StyleCommands.h"
#include "ui/stylebrowser/DoubleClickTimer.h"
#include "ui/stylebrowser/IActivateStyleEventSource.h"
#include "styledb/IStyleFactoryProvider.h"
#include "ui/stylebrowser/SimpleGUIThumbnailModel.h"
#include <fcntl.h>
#include <unistd.h>

using namespace quill;
using namespace quill::test;

namespace
{
    /** Packages are written by our own tool with python3's zipfile, which also writes the hostile
        entry names that ordinary archivers refuse. */
    juce::File makePackage (const juce::File& out, const juce::StringArray& specs)
    {
        // Callers give each spec as entry name, "=" and source path, such as "paper.png=" plus a
        // full path, or as a bare name ending in "/" for a folder entry. Specs go to the script
        // unchanged, after the output path.
        juce::StringArray args { "/usr/bin/python3",
                                 juce::String (QUILL_TEST_DATA) + "/../tools/stylepackages/make_package.py",
                                 out.getFullPathName() };
        args.addArray (specs);
        quill::platform::ChildProcess process;
        // EXPECT and not ASSERT, because gtest's ASSERT macros compile only in functions that
        // return void. A failed run therefore marks the test as failed but still returns out, and
        // the caller goes on with a package that may not exist.
        EXPECT_TRUE (process.start (args));
        process.waitForProcessToFinish (20000);
        EXPECT_EQ (0u, process.getExitCode()) << process.readAllProcessOutput();
        return out;
    }

    /** The sub-category of that caption, or null. */
    CategoryTreeItem* category (CategoryTreeItem* parent, const juce::String& caption)
    {
        // A node without an item counts as a category, so a style with the same caption is passed
        // over. Only direct children are looked at, and the first match wins.
        for (int i = 0; i < parent->getNumChildren(); ++i)
            if (parent->getChild (i)->getItem() == nullptr && parent->getChild (i)->getCaption() == caption)
                return parent->getChild (i);
        return nullptr;
    }

    // Lists files and folders at every depth by relative path, so a nested file shows up together
    // with its folder: "round" and "round/tip.txt". Tests compare the whole list, which also
    // catches leftovers they do not know by name.
    juce::StringArray namesUnder (const juce::File& folder)
    {
        juce::StringArray names;
        for (auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, true))
            names.add (f.getRelativePathFrom (folder));
        // The file system returns entries in no fixed order, so the list is sorted before it is
        // compared. The sort ignores case, which puts "filler" before "Textures"; expected lists
        // must be written in that order.
        names.sort (true);
        return names;
    }

    // Gives each test its own work folder, empty package folders and a user root. gtest builds a
    // new fixture object for every test, so recorded dialog calls start at none; within a test
    // they add up until dialogs.clear().
    class StyleCommandTest : public StyleDBTest
    {
    protected:
        void SetUp() override
        {
            StyleDBTest::SetUp();
            // createTempFile only picks an unused name and creates nothing, so the folder has to
            // be made in a second step.
            work = juce::File::createTempFile ("stylecommands");
            work.createDirectory();
            // The order is brushes, textures, then the folder packages are unpacked in. "in" is
            // not among them: it holds the test's inputs, so that listings of the other three show
            // nothing but what an install wrote.
            StyleCommands::setPackageFolders ({ work.getChildFile ("Brushes"), work.getChildFile ("Textures"), work.getChildFile ("tmp") });
            for (auto* name : { "Brushes", "Textures", "tmp", "in" })
                work.getChildFile (name).createDirectory();
            makeUserRoot();
        }

        void TearDown() override
        {
            // The package folders are static state of StyleCommands and outlive the fixture. They
            // are reset before the work folder goes, or later code would be left with paths into a
            // deleted folder.
            StyleCommands::setPackageFolders ({});
            work.deleteRecursively();
            StyleDBTest::TearDown();
        }

        /** A style file outside the styles folder, as a user would pick one. */
        juce::File styleFileOutside (const juce::String& name, const juce::String& fileName, const juce::String& outsideName = {})
        {
            // The writer names the file's style after the file it writes.
            auto style = makeStyle (name, name + ".style");
            // The style is first saved into the styles folder and then moved away, so that folder
            // does not already hold the file when a test installs it. For "Ink" and "ink.style"
            // the loader writes Ink.style, which ends up as in/ink.style. The parameter fileName
            // counts only when outsideName is empty.
            StyleDBLoader loader;
            EXPECT_EQ (0, loader.saveGraphicsStyle2File (*style, {}, {}, true));
            auto written = stylesFolder.getChildFile (name + ".style");
            auto outside = work.getChildFile ("in").getChildFile (outsideName.isNotEmpty() ? outsideName : fileName);
            // outsideName may carry a subfolder, as in "other/ink.style", and the move needs that
            // folder to exist.
            outside.getParentDirectory().createDirectory();
            EXPECT_TRUE (written.moveFileTo (outside));
            return outside;
        }

        // Counts plain message boxes only, each comparison adding 0 or 1. File choosers and
        // questions with buttons are left out, so a test can queue answers without upsetting the
        // count.
        int infoBoxes() const
        {
            int n = 0;
            for (auto& call : dialogs.getCalls())
                n += call.kind == ScriptedDialogService::Kind::messageBox;
            return n;
        }

        juce::File work;
        ScriptedDialogService dialogs;
        // Declared after dialogs, from which it is built: members are destroyed in reverse order,
        // so the installation ends while the service it refers to still exists.
        ScopedDialogService dialogInstallation { dialogs };
    };
}

// The table pins the numbering: it starts at 2, fills gaps and compares without regard to case.
// Beside "Ink" and "Ink 3" the name becomes "Ink 2"; "ink" beside "INK" becomes "ink 2" and keeps
// its own spelling. "Ink 2" and "Inkwell" do not clash with "Ink", so that name stays and the
// result is false.
TEST_F (StyleCommandTest, UniqueNamesTakeTheFirstFreeNumber)
{
    struct Case { const char* name; juce::StringArray existing; const char* expected; bool changed; };
    const Case cases[] = {
        { "Ink", { "Ink", "Ink 2" }, "Ink 3", true },
        { "Ink", { "Ink", "Ink 3" }, "Ink 2", true },
        { "ink", { "INK" }, "ink 2", true },
        { "Ink", { "Ink 2", "Inkwell" }, "Ink", false },
        { "Ink", { "Ink", "Ink 2", "Ink 4" }, "Ink 3", true },
    };

    for (auto& c : cases)
    {
        // Each case starts from an empty database, or names left by the case before would take
        // numbers too.
        db().clear();
        for (auto& existing : c.existing)
            db().addItem (makeStyle (existing, existing + ".style").get(), false);
        // makeUniqueStyleName changes its argument in place and returns whether it did, so every
        // case needs its own copy of the name.
        juce::String name (c.name);
        EXPECT_EQ (c.changed, StyleCommands::makeUniqueStyleName (name)) << c.name;
        EXPECT_EQ (juce::String (c.expected), name) << c.existing.joinIntoString (",");
    }
}

TEST_F (StyleCommandTest, AStyleInstalledTwiceIsRenamedThenRefusedNamingBoth)
{
    auto file = styleFileOutside ("Ink", "ink.style");
    juce::Array<CategoryTreeItem*> touched;
    juce::String renamed;

    EXPECT_EQ (0, StyleCommands::installStyleFile (file, myStyles, 0, renamed, touched));
    EXPECT_TRUE (renamed.isEmpty());
    ASSERT_EQ (1, touched.size());
    EXPECT_EQ (myStyles, touched[0]);
    ASSERT_NE (nullptr, myStyles->findChildByName ("Ink"));
    EXPECT_TRUE (stylesFolder.getChildFile ("ink.style").existsAsFile());

    // The same file carries the same identifier, so the second install is refused with 1. renamed
    // still receives "Ink 2", the name the style would have had. A filled renamed therefore does
    // not prove that something was added; the child count at the end of the test is still one.
    EXPECT_EQ (1, StyleCommands::installStyleFile (file, myStyles, 0, renamed, touched));
    EXPECT_EQ ("Ink 2", renamed);
    ASSERT_EQ (1, infoBoxes());
    EXPECT_TRUE (dialogs.getCalls().back().message.contains ("There is the Ink style with the same global identifier as the Ink 2 style"));
    EXPECT_EQ (1, touched.size());

    // Unreadable: 16, nothing added.
    auto junk = work.getChildFile ("in/junk.style");
    junk.replaceWithText ("not a style");
    EXPECT_EQ (16, StyleCommands::installStyleFile (junk, myStyles, 0, renamed, touched));
    EXPECT_EQ (1, myStyles->getNumChildren());
}

// Two different styles whose files share a name must both survive: the second is stored as "ink
// 2.style" and the bytes of the first stay as they were.
TEST_F (StyleCommandTest, AnotherStyleOfTheSameFileNameKeepsTheFirstFile)
{
    auto first = styleFileOutside ("Ink", "ink.style");
    auto firstBytes = stylesFolder.getChildFile ("ink.style");
    juce::Array<CategoryTreeItem*> touched;
    juce::String renamed;
    ASSERT_EQ (0, StyleCommands::installStyleFile (first, myStyles, 0, renamed, touched));
    const auto before = firstBytes.loadFileAsString();

    // The subfolder lets this input be called ink.style as well without replacing the first input.
    // The style has another name and its own identifier, so the only clash is that of the file
    // names.
    auto second = styleFileOutside ("Blue Ink", "blue.style", "other/ink.style");
    ASSERT_EQ (0, StyleCommands::installStyleFile (second, myStyles, 0, renamed, touched));
    EXPECT_EQ (before, firstBytes.loadFileAsString());
    EXPECT_TRUE (stylesFolder.getChildFile ("ink 2.style").existsAsFile());
}

TEST_F (StyleCommandTest, PackagesMakeCategoriesAndSendBrushesAndTexturesToTheirFolders)
{
    auto ink = styleFileOutside ("Ink", "ink.style");
    auto wash = styleFileOutside ("Wash", "wash.style");
    auto texture = work.getChildFile ("in/paper.png");
    texture.replaceWithText ("png bytes");
    auto brushFile = work.getChildFile ("in/tip.txt");
    brushFile.replaceWithText ("brush bytes");
    // A brush is an archive inside the package. Its own entry paths are kept below the brushes
    // folder, so round/tip.txt arrives as Brushes/round/tip.txt.
    auto brush = makePackage (work.getChildFile ("in/round.brush"), { "round/tip.txt=" + brushFile.getFullPathName() });

    // Folder entries become categories under the target.
    auto foldered = makePackage (work.getChildFile ("in/Set.stylez"),
                                 { "Inks.style/", "Inks.style/ink.style=" + ink.getFullPathName() });
    juce::Array<CategoryTreeItem*> touched;
    juce::StringArray report;
    CategoryTreeItem* packageCategory = nullptr;
    EXPECT_EQ (0, StyleCommands::installStylePackage (foldered, myStyles, touched, &packageCategory, &report));
    // With folder entries no category named "Set" is made, and the package category handed back is
    // the target itself. The folder's name is taken whole, ".style" included.
    EXPECT_EQ (myStyles, packageCategory);
    EXPECT_NE (nullptr, category (myStyles, "Inks.style"));
    // The report holds the entry's file name without its extension, "ink", and not "Ink", the name
    // of the style inside.
    EXPECT_EQ ("ink", report.joinIntoString (","));

    // Plain entries go into a category named after the package; the rest to their folders.
    auto plain = makePackage (work.getChildFile ("in/Washes.stylez"),
                              { "wash.style=" + wash.getFullPathName(), "paper.png=" + texture.getFullPathName(),
                                "round.brush=" + brush.getFullPathName() });
    report.clear();
    EXPECT_EQ (0, StyleCommands::installStylePackage (plain, myStyles, touched, &packageCategory, &report));
    ASSERT_NE (nullptr, packageCategory);
    EXPECT_EQ ("Washes", packageCategory->getCaption());
    EXPECT_NE (nullptr, packageCategory->findChildByName ("Wash"));
    EXPECT_EQ ("png bytes", work.getChildFile ("Textures/paper.png").loadFileAsString());
    EXPECT_EQ ("brush bytes", work.getChildFile ("Brushes/round/tip.txt").loadFileAsString());
    EXPECT_TRUE (namesUnder (work.getChildFile ("tmp")).isEmpty());   // the unpack folder went

    // Textures only: 5, nothing unpacked. A brush only: installed, no report box.
    const int boxes = infoBoxes();
    // The last two arguments may be null when the caller wants neither the package's category nor
    // a report.
    auto texturesOnly = makePackage (work.getChildFile ("in/t.stylez"), { "other.png=" + texture.getFullPathName() });
    EXPECT_EQ (5, StyleCommands::installStylePackage (texturesOnly, myStyles, touched, nullptr, nullptr));
    EXPECT_FALSE (work.getChildFile ("Textures/other.png").exists());
    auto brushOnly = makePackage (work.getChildFile ("in/b.stylez"), { "round.brush=" + brush.getFullPathName() });
    EXPECT_EQ (0, StyleCommands::installStylePackage (brushOnly, myStyles, touched, nullptr, nullptr));
    // Compared once after both installs, so it covers the textures-only package as well: neither
    // of them shows a box.
    EXPECT_EQ (boxes, infoBoxes());
}

TEST_F (StyleCommandTest, HostileEntriesAreRefusedAndChangeNothing)
{
    auto ink = styleFileOutside ("Ink", "ink.style");
    auto bytes = work.getChildFile ("in/evil.txt");
    bytes.replaceWithText ("evil");
    auto innerEvil = makePackage (work.getChildFile ("in/evil.brush"), { "../../escaped.txt=" + bytes.getFullPathName() });
    auto innerLatin1 = makePackage (work.getChildFile ("in/latin.brush"), { juce::String (juce::CharPointer_UTF8 ("latin1:tip_\xc3\xa9.png=")) + bytes.getFullPathName() });

    // Every package begins with a good style, so a refusal also shows that one bad entry keeps the
    // good ones out. The bad entries cover climbing out of the folder, an absolute path, a drive
    // prefix, a symbolic link and a name that is not UTF-8. "a/../../escaped.txt" goes one level
    // down and two up, so a check of the first part alone would miss it. Two cases hide the bad
    // name inside a nested brush.
    const juce::StringArray hostile[] = {
        { "ink.style=" + ink.getFullPathName(), "../escaped.txt=" + bytes.getFullPathName() },
        { "ink.style=" + ink.getFullPathName(), "/tmp/quill-escaped.txt=" + bytes.getFullPathName() },
        { "ink.style=" + ink.getFullPathName(), "C:escaped.txt=" + bytes.getFullPathName() },
        { "ink.style=" + ink.getFullPathName(), "a/../../escaped.txt=" + bytes.getFullPathName() },
        { "ink.style=" + ink.getFullPathName(), "link:inside.png=/etc/passwd" },
        { "ink.style=" + ink.getFullPathName(), "bad.brush=" + innerEvil.getFullPathName() },
        { "ink.style=" + ink.getFullPathName(), juce::String (juce::CharPointer_UTF8 ("latin1:caf\xc3\xa9.png=")) + bytes.getFullPathName() },   // not UTF-8
        { "ink.style=" + ink.getFullPathName(), "latin.brush=" + innerLatin1.getFullPathName() },
    };

    int index = 0;
    for (auto& specs : hostile)
    {
        // All packages run through the same lines, so the trace is what tells in a failure message
        // which one it was.
        SCOPED_TRACE (specs.joinIntoString (" "));
        auto package = makePackage (work.getChildFile ("in/hostile" + juce::String (index++) + ".stylez"), specs);
        juce::Array<CategoryTreeItem*> touched;
        EXPECT_EQ (16, StyleCommands::installStylePackage (package, myStyles, touched, nullptr, nullptr));
        EXPECT_TRUE (touched.isEmpty());
        EXPECT_EQ (0, myStyles->getNumChildren());
        EXPECT_EQ (nullptr, db().findStyleByName ("Ink"));
        EXPECT_TRUE (namesUnder (work.getChildFile ("tmp")).isEmpty());
        EXPECT_TRUE (namesUnder (work.getChildFile ("Brushes")).isEmpty());
        EXPECT_TRUE (namesUnder (work.getChildFile ("Textures")).isEmpty());
        // "../escaped.txt" taken relative to Textures, Brushes or tmp would land right here,
        // outside the three folders listed above.
        EXPECT_FALSE (work.getChildFile ("escaped.txt").exists());
        EXPECT_FALSE (juce::File ("/tmp/quill-escaped.txt").exists());
    }

    // A corrupt archive installs nothing either.
    auto corrupt = work.getChildFile ("in/corrupt.stylez");
    corrupt.replaceWithText ("PK not really");
    juce::Array<CategoryTreeItem*> touched;
    // The result is 5, the same as for a package of textures only, and not the 16 that a refused
    // entry gives.
    EXPECT_EQ (5, StyleCommands::installStylePackage (corrupt, myStyles, touched, nullptr, nullptr));

    // Nor one whose texture or style holds fewer bytes than its directory says (a cut download).
    for (auto* damaged : { "paper.png", "ink.style" })
    {
        SCOPED_TRACE (damaged);
        // Built anew in each round, before the patch, so that one entry is damaged at a time.
        auto package = makePackage (work.getChildFile ("in/cut.stylez"), { "ink.style=" + ink.getFullPathName(),
                                                                           "paper.png=" + bytes.getFullPathName() });
        juce::MemoryBlock zipBytes;
        ASSERT_TRUE (package.loadFileAsData (zipBytes));
        auto* b = static_cast<juce::uint8*> (zipBytes.getData());
        bool patched = false;
        // Looks for the central directory header of the damaged entry. In the zip format such a
        // header starts with "PK", 1, 2, has 46 fixed bytes and is followed by the entry's name.
        // The name's length stands at offset 28; its low byte is enough here, since both names are
        // 9 bytes long. The loop bound keeps the fixed part inside the buffer.
        for (size_t at = 0; at + 46 < zipBytes.getSize(); ++at)
            if (b[at] == 'P' && b[at + 1] == 'K' && b[at + 2] == 1 && b[at + 3] == 2
                 && juce::String::fromUTF8 ((const char*) b + at + 46, b[at + 28]) == damaged)
            {
                // For paper.png, which holds the 4 bytes "evil", the directory now says 5 while
                // the stored data is unchanged, so the mismatch shows only once the entry is read
                // or its sizes are compared.
                ++b[at + 24];   // the uncompressed size in the central directory
                patched = true;
            }
        // Without a match the package would still be intact, and the checks below would be testing
        // the wrong thing.
        ASSERT_TRUE (patched);
        ASSERT_TRUE (package.replaceWithData (zipBytes.getData(), zipBytes.getSize()));
        // In the round that damages paper.png the style itself is whole, yet it must not be
        // installed either.
        EXPECT_EQ (16, StyleCommands::installStylePackage (package, myStyles, touched, nullptr, nullptr));
        EXPECT_EQ (nullptr, db().findStyleByName ("Ink"));
        EXPECT_TRUE (namesUnder (work.getChildFile ("Textures")).isEmpty());
        EXPECT_TRUE (namesUnder (work.getChildFile ("tmp")).isEmpty());
    }
}

// A disk that cannot take a package's brush or texture (a file-size limit stands in for it; the
// package and its unpack folder are small, the entries of repeated bytes large): the install fails
// with a box naming the file, installs nothing and leaves the user's files as they were. With room
// the same package replaces them.
TEST_F (StyleCommandTest, APackageTheDiskCannotTakeFailsNamingTheFileAndKeepsTheUsersFiles)
{
    auto usersTexture = work.getChildFile ("Textures/paper.png");
    auto usersTip = work.getChildFile ("Brushes/round/tip.txt");
    usersTip.getParentDirectory().createDirectory();

    // 16 characters times 4096 make 65536 bytes, and the repetition packs down to very little.
    // That gap lets the limit of 16384 bytes pass the package and stop the unpacked entry.
    const juce::String large (juce::String::repeatedString ("0123456789abcdef", 4096));   // 64 KB
    auto bigFile = work.getChildFile ("in/big.bin");
    ASSERT_TRUE (bigFile.replaceWithText (large));
    auto brush = makePackage (work.getChildFile ("in/round.brush"), { "round/tip.txt=" + bigFile.getFullPathName() });

    // Each case brings its own style because a round ends with a successful install: a second
    // "Ink" would already be in the database when its absence is checked. The entry decides the
    // source, the brush archive for a name with ".brush" and the raw 64 KB file otherwise.
    struct Case { const char* style; const char* entry; juce::File replaced; };
    const Case cases[] = {
        { "Ink",  "round.brush=", usersTip },
        { "Wash", "paper.png=",   usersTexture },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.entry);
        // Both files are written again in each round, since the install that ends a round replaces
        // one of them.
        ASSERT_TRUE (usersTexture.replaceWithText ("the user's own paper"));
        ASSERT_TRUE (usersTip.replaceWithText ("the user's own tip"));
        const auto style = styleFileOutside (c.style, juce::String (c.style).toLowerCase() + ".style");
        auto package = makePackage (work.getChildFile ("in/" + juce::String (c.style) + ".stylez"),
                                    { style.getFileName() + "=" + style.getFullPathName(),
                                      c.entry + (juce::String (c.entry).contains (".brush") ? brush : bigFile).getFullPathName() });
        // Guards the premise of the test: the package has to stay well below the 16384 byte limit,
        // so that the failure comes from the unpacked entry and not from the package itself.
        ASSERT_LT (package.getSize(), 8192);

        dialogs.clear();
        juce::Array<CategoryTreeItem*> touched;
        // Declared outside the block so that the limit is lifted before anything is checked. The
        // limit must not reach the second install, which is expected to succeed.
        int result = 0;
        {
            ScopedFileSizeLimit limit (16384);
            // If the limit could not be set, the install would succeed and the checks below would
            // blame the wrong code.
            ASSERT_TRUE (limit.applied);
            result = StyleCommands::installStylePackage (package, myStyles, touched, nullptr, nullptr);
        }
        EXPECT_EQ (StyleCommands::notWritten, result);
        ASSERT_EQ (1, infoBoxes());
        EXPECT_EQ (juce::MessageBoxIconType::WarningIcon, dialogs.getCalls().back().icon);
        EXPECT_TRUE (dialogs.getCalls().back().message.contains (package.getFileName())) << dialogs.getCalls().back().message;
        EXPECT_TRUE (dialogs.getCalls().back().message.contains (c.replaced.getFullPathName())) << dialogs.getCalls().back().message;

        EXPECT_EQ ("the user's own paper", usersTexture.loadFileAsString());
        EXPECT_EQ ("the user's own tip", usersTip.loadFileAsString());
        // The full listings show that no partial or temporary file stays beside the user's own
        // files after the failure.
        EXPECT_EQ (juce::StringArray ({ "paper.png" }), namesUnder (work.getChildFile ("Textures")));
        EXPECT_EQ (juce::StringArray ({ "round", "round/tip.txt" }), namesUnder (work.getChildFile ("Brushes")));
        EXPECT_TRUE (namesUnder (work.getChildFile ("tmp")).isEmpty());
        EXPECT_TRUE (touched.isEmpty());
        EXPECT_EQ (nullptr, db().findStyleByName (c.style));

        // The unchanged package now goes in, which shows that the failure came from the limit
        // alone and that the failed attempt left nothing behind, such as the style's identifier,
        // to block a retry.
        EXPECT_EQ (StyleCommands::installed, StyleCommands::installStylePackage (package, myStyles, touched, nullptr, nullptr));
        EXPECT_EQ (large, c.replaced.loadFileAsString());
        EXPECT_NE (nullptr, db().findStyleByName (c.style));
    }
}

// The same on a disk that is really full: a small tmpfs holding Brushes and Textures, filled up
// (mounting one needs root; elsewhere the test is skipped, and the file-size limit above stands in).
TEST_F (StyleCommandTest, APackageForAFullDiskFailsAndKeepsTheUsersFiles)
{
    // True only if the program started, ended within 20 seconds and returned 0. When it does not
    // start, output keeps its old content.
    auto run = [] (const juce::StringArray& args, juce::String& output)
    {
        quill::platform::ChildProcess process;
        if (! process.start (args))
            return false;
        const bool ended = process.waitForProcessToFinish (20000);
        output = process.readAllProcessOutput();
        return ended && process.getExitCode() == 0;
    };

    // GTEST_SKIP returns from the test body. Nothing has been mounted at this point, so there is
    // nothing to undo.
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";

    auto disk = work.getChildFile ("disk");
    ASSERT_TRUE (disk.createDirectory());
    juce::String output;
    // Root alone may not be enough, for instance in a container without the right to mount, so a
    // refusal skips the test as well. The 512 KB leave ample room for the two 64 KB entries once
    // the filler file is gone.
    if (! run ({ "/usr/bin/mount", "-t", "tmpfs", "-o", "size=512k", "quill-full-disk", disk.getFullPathName() }, output))
        GTEST_SKIP() << "no tmpfs could be mounted here: " << output;
    // Unmounts on every way out of the body, including a failed ASSERT, which simply returns. It
    // runs before TearDown, which deletes the work folder and should not meet a mounted disk in
    // it. The struct holds its own copies of the function and the path.
    struct Unmount
    {
        std::function<bool (const juce::StringArray&, juce::String&)> run;
        juce::File disk;
        ~Unmount() { juce::String ignored; run ({ "/usr/bin/umount", disk.getFullPathName() }, ignored); }
    } unmount { run, disk };

    // Only the two target folders lie on the small disk. Unpacking still happens on the ordinary
    // one, so it succeeds, and the lack of space is met when brush and texture are written to
    // their places.
    StyleCommands::setPackageFolders ({ disk.getChildFile ("Brushes"), disk.getChildFile ("Textures"), work.getChildFile ("tmp") });
    auto usersTexture = disk.getChildFile ("Textures/paper.png");
    auto usersTip = disk.getChildFile ("Brushes/round/tip.txt");
    usersTip.getParentDirectory().createDirectory();
    usersTexture.getParentDirectory().createDirectory();
    ASSERT_TRUE (usersTexture.replaceWithText ("the user's own paper"));
    ASSERT_TRUE (usersTip.replaceWithText ("the user's own tip"));

    const juce::String large (juce::String::repeatedString ("0123456789abcdef", 4096));
    auto bigFile = work.getChildFile ("in/big.bin");
    ASSERT_TRUE (bigFile.replaceWithText (large));
    auto brush = makePackage (work.getChildFile ("in/round.brush"), { "round/tip.txt=" + bigFile.getFullPathName() });
    auto ink = styleFileOutside ("Ink", "ink.style");
    auto package = makePackage (work.getChildFile ("in/Full.stylez"), { "ink.style=" + ink.getFullPathName(),
                                                                        "paper.png=" + bigFile.getFullPathName(),
                                                                        "round.brush=" + brush.getFullPathName() });

    // Filled to the last block.
    auto filler = disk.getChildFile ("filler");
    {
        const int fd = ::open (filler.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE (fd, 0);
        char block[4096] = {};
        // Whole blocks first, then single bytes for whatever is left. Each loop ends at the first
        // write that fails; 512 KB hold at most 128 blocks of 4096 bytes, so the count of 100000
        // is only a stop against looping for ever.
        for (int i = 0; i < 100000 && ::write (fd, block, sizeof (block)) > 0; ++i) {}
        for (int i = 0; i < 100000 && ::write (fd, block, 1) > 0; ++i) {}
        ::close (fd);
    }

    juce::Array<CategoryTreeItem*> touched;
    EXPECT_EQ (StyleCommands::notWritten, StyleCommands::installStylePackage (package, myStyles, touched, nullptr, nullptr));
    ASSERT_EQ (1, infoBoxes());
    EXPECT_TRUE (dialogs.getCalls().back().message.contains ("Full.stylez")) << dialogs.getCalls().back().message;
    EXPECT_EQ ("the user's own paper", usersTexture.loadFileAsString());
    EXPECT_EQ ("the user's own tip", usersTip.loadFileAsString());
    // The filler is the one file besides the user's own, so the failed install left nothing of its
    // own on the full disk.
    EXPECT_EQ (juce::StringArray ({ "Brushes", "Brushes/round", "Brushes/round/tip.txt", "filler", "Textures", "Textures/paper.png" }),
               namesUnder (disk));
    EXPECT_EQ (nullptr, db().findStyleByName ("Ink"));

    // With room again the package goes in whole.
    ASSERT_TRUE (filler.deleteFile());
    EXPECT_EQ (StyleCommands::installed, StyleCommands::installStylePackage (package, myStyles, touched, nullptr, nullptr));
    EXPECT_EQ (large, usersTexture.loadFileAsString());
    EXPECT_EQ (large, usersTip.loadFileAsString());
    // Points the folders away from the disk before unmount's destructor takes it down at the end
    // of the body. If an ASSERT returns earlier, the reset in TearDown does the same job.
    StyleCommands::setPackageFolders ({ work.getChildFile ("Brushes"), work.getChildFile ("Textures"), work.getChildFile ("tmp") });
}

TEST_F (StyleCommandTest, DeletingRefusesFullCategoriesAndTakesShortcutsAlong)
{
    auto* folderWithChild = db().addCategory (myStyles, "Full", nullptr);
    db().addCategory (folderWithChild, "Inner", nullptr);
    StyleCommands::deleteCategoryOrStyle (folderWithChild, false);
    // Compares the node itself, so a category deleted and made again under the same caption would
    // not pass for an untouched one.
    EXPECT_EQ (folderWithChild, category (myStyles, "Full"));
    ASSERT_EQ (1, infoBoxes());
    EXPECT_EQ ("Category cannot be deleted because it has child elements.", dialogs.getCalls().back().message);

    // A style that a favourites shortcut shows too: both nodes go without a question, the file stays.
    auto file = styleFileOutside ("Ink", "ink.style");
    juce::Array<CategoryTreeItem*> touched;
    juce::String renamed;
    ASSERT_EQ (0, StyleCommands::installStyleFile (file, myStyles, 0, renamed, touched));
    auto* node = myStyles->findChildByName ("Ink");
    ASSERT_NE (nullptr, node);
    // addToFavorites returns the category that received the shortcut. The style now has two nodes,
    // which is what makes the deletion below go without a question; a style with a single node
    // asks first.
    EXPECT_EQ (favorites, StyleCommands::addToFavorites (node));
    ASSERT_EQ (1, favorites->getNumChildren());
    // No answer is queued and the number of calls is remembered, since any question would be
    // recorded as one more call.
    const auto calls = dialogs.getCalls().size();
    StyleCommands::deleteCategoryOrStyle (node, false);
    EXPECT_EQ (calls, dialogs.getCalls().size());
    // The checks look names up in the tree and do not go through node, which has been taken out of
    // it.
    EXPECT_EQ (0, favorites->getNumChildren());
    EXPECT_EQ (nullptr, myStyles->findChildByName ("Ink"));
    EXPECT_TRUE (stylesFolder.getChildFile ("ink.style").existsAsFile());
}

TEST_F (StyleCommandTest, TheDoubleClickTimerFiresOnceUnlessCancelled)
{
    // The timer activates through the view, as a single click; never as a double click.
    struct View : IActivateStyleEventSource
    {
        void activateStyle (IStyleFactoryProvider* provider) override               { clicked.add (provider); }
        void activateStyleByDoubleClick (IStyleFactoryProvider* provider, const juce::MouseEvent*) override { doubleClicked.add (provider); }
        juce::Array<IStyleFactoryProvider*> clicked, doubleClicked;
    } view;

    struct Cell : IStyleFactoryProvider
    {
        // The test compares only the addresses of the providers, so no factory is needed.
        std::unique_ptr<StyleDBStyleFactory> getStyleFactory() override { return nullptr; }
    } a, b;

    // Creating a timer also starts it; no separate call follows. Both run for the same time, so
    // the cancelled one would have fired too by the end of the wait.
    DoubleClickTimer fires (&view, &a);
    DoubleClickTimer cancelled (&view, &b);
    cancelled.cancel();
    // The condition is never met, so the loop runs for its full time, 200 ms beyond the interval.
    // Stopping at the first click would miss a second firing or one from the cancelled timer.
    runMessageLoopUntil ([] { return false; }, DoubleClickTimer::intervalMs + 200);
    ASSERT_EQ (1, view.clicked.size());
    EXPECT_EQ (&a, view.clicked[0]);
    EXPECT_TRUE (view.doubleClicked.isEmpty());
}

TEST_F (StyleCommandTest, TheFileDialogPathInstallsByExtensionAndSumsUp)
{
    // No file answer is queued for either call, yet one gives 5 and the other 17: an unknown
    // category path is reported as such and not as a cancelled dialog.
    EXPECT_EQ (5, StyleCommands::installStylesFromFileDialog ("User/Nowhere", true));
    EXPECT_EQ (17, StyleCommands::installStylesFromFileDialog ("User/My Styles", true));   // no answer: cancelled

    // A ".style" that is really a package goes the package way.
    auto ink = styleFileOutside ("Ink", "ink.style");
    auto package = makePackage (work.getChildFile ("in/Disguised.style"), { "ink.style=" + ink.getFullPathName() });
    dialogs.addFileAnswer (package);
    EXPECT_EQ (0, StyleCommands::installStylesFromFileDialog ("User/My Styles", true));
    ASSERT_NE (nullptr, db().findStyleByName ("Ink"));
    EXPECT_TRUE (dialogs.getCalls().back().message.startsWith ("1 style(s) have been successfully installed into the User/My Styles folder"));

    // A ".style" nested beyond any reader's depth is no style and no package: a message names it.
    juce::String deep;
    // The elements are never closed, so each one opens a deeper level. A reader that calls itself
    // once per level without a limit could run out of stack here; the command has to come back
    // with an error.
    for (int i = 0; i < 100000; ++i)
        deep << "<a>";
    auto hostile = work.getChildFile ("in/Deep.style");
    ASSERT_TRUE (hostile.replaceWithText (deep));
    dialogs.addFileAnswer (hostile);
    EXPECT_NE (0, StyleCommands::installStylesFromFileDialog ("User/My Styles", true));
    EXPECT_EQ (dialogs.getCalls().back().message, "The file \"Deep.style\" cannot be read as a style, a preset or a style package.");

    // Such a package that the disk cannot take says so, and not that it is no package.
    auto big = work.getChildFile ("in/big.bin");
    ASSERT_TRUE (big.replaceWithText (juce::String::repeatedString ("0123456789abcdef", 4096)));
    // A new style is used because "Ink" is already installed by now and would bring its own
    // refusal into the result.
    auto wash = styleFileOutside ("Wash", "wash.style");
    auto tooLarge = makePackage (work.getChildFile ("in/Large.style"), { "wash.style=" + wash.getFullPathName(), "paper.png=" + big.getFullPathName() });
    // Needed for the loop below: the box recorded for Deep.style contains the very words that must
    // not appear for this package.
    dialogs.clear();
    dialogs.addFileAnswer (tooLarge);
    {
        ScopedFileSizeLimit limit (16384);
        ASSERT_TRUE (limit.applied);
        EXPECT_EQ (StyleCommands::notWritten, StyleCommands::installStylesFromFileDialog ("User/My Styles", true));
    }
    for (auto& call : dialogs.getCalls())
        EXPECT_FALSE (call.message.contains ("cannot be read as a style")) << call.message;
    EXPECT_TRUE (dialogs.getCalls().back().message.contains ("could not be installed")) << dialogs.getCalls().back().message;
}

TEST_F (StyleCommandTest, FavouriteButtonsToggleAtOnceAndInTheFavouritesFolderLater)
{
    // The model's favourite buttons work through these two functions. Removal passes true to
    // deleteCategoryOrStyle, and then only the favourites entry goes; with false, as in the
    // deletion test, the style's own node goes along with it.
    SimpleGUIThumbnailModel::InstalledFavouritesCommands::Scoped commands (SimpleGUIThumbnailModel::FavouritesCommands {
        [] (CategoryTreeItem* n) { StyleCommands::addToFavorites (n); },
        [] (CategoryTreeItem* n) { StyleCommands::deleteCategoryOrStyle (n, true); } });
    auto file = styleFileOutside ("Ink", "ink.style");
    juce::Array<CategoryTreeItem*> touched;
    juce::String renamed;
    ASSERT_EQ (0, StyleCommands::installStyleFile (file, myStyles, 0, renamed, touched));
    auto* node = myStyles->findChildByName ("Ink");

    SimpleGUIThumbnailModel::Ptr model (new SimpleGUIThumbnailModel (node, favorites, 0));
    model->addToFavourites();
    EXPECT_TRUE (model->isInFavourites());
    ASSERT_EQ (1, favorites->getNumChildren());
    model->removeFromFavourites();
    EXPECT_FALSE (model->isInFavourites());
    EXPECT_EQ (0, favorites->getNumChildren());
    EXPECT_NE (nullptr, myStyles->findChildByName ("Ink"));   // the style itself stays

    // In the favourites folder the entry goes 500 ms later.
    StyleCommands::addToFavorites (node);
    // This model stands on the entry inside the favourites folder and not on the style's node in
    // My Styles. Its kind, given as the last argument, is what turns adding into a delayed
    // removal.
    SimpleGUIThumbnailModel::Ptr inFolder (new SimpleGUIThumbnailModel (favorites->getChild (0), favorites,
                                                                        SimpleGUIThumbnailModel::favouritesFolderModel));
    inFolder->addToFavourites();   // acts as removal there
    // No message loop has run since the click, so the entry must still be there; the wait that
    // follows lets the delay pass.
    EXPECT_EQ (1, favorites->getNumChildren());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return favorites->getNumChildren() == 0; }, 2000));
    EXPECT_NE (nullptr, myStyles->findChildByName ("Ink"));
}

TEST_F (StyleCommandTest, ASingleReferenceStyleAsksWithTheFileCheckBox)
{
    // The first two rows tick the box and still expect nothing to go: the tick counts only
    // together with Yes. An answer of -1 leaves the box as the dialog showed it, unticked.
    struct Case { int answer; int checkBox; bool nodeGone, itemGone, fileGone; };
    const Case cases[] = {
        { 2, 1,  false, false, false },   // No
        { 0, 1,  false, false, false },   // Cancel
        { 1, -1, true,  true,  false },   // Yes without ticking: out of the database, file kept
        { 1, 1,  true,  true,  true },    // Yes with the box ticked: the file goes too
    };

    int round = 0;
    for (auto& c : cases)
    {
        SCOPED_TRACE (round);
        // The first two rounds leave their style in the database, so each round takes a new name:
        // "Ink 0", "Ink 1" and so on.
        const auto name = "Ink " + juce::String (round++);
        auto file = styleFileOutside (name, "ink.style");
        juce::Array<CategoryTreeItem*> touched;
        juce::String renamed;
        ASSERT_EQ (0, StyleCommands::installStyleFile (file, myStyles, 0, renamed, touched));
        auto* node = myStyles->findChildByName (name);
        ASSERT_NE (nullptr, node);
        // Holds a reference of its own, because the item is asked for its identifier after the
        // node and the database may have let go of it.
        StyleDBItem::Ptr item (node->getItem());
        const auto styleFile = stylesFolder.getChildFile (item->getFileName());
        ASSERT_TRUE (styleFile.existsAsFile());

        dialogs.clear();
        ScriptedDialogService::Answer answer;
        answer.result = c.answer;
        answer.checkBox = c.checkBox;
        dialogs.addAnswer (answer);
        StyleCommands::deleteCategoryOrStyle (node, false);

        ASSERT_EQ (1u, dialogs.getCalls().size());
        const auto& call = dialogs.getCalls()[0];
        EXPECT_EQ (ScriptedDialogService::Kind::yesNoCancelWithCheckBox, call.kind);
        EXPECT_EQ ("Delete the style file from the disk", call.text);
        EXPECT_EQ ("Deleting " + name + ".\n\nAre you sure you want to remove the style from the database?", call.message);
        EXPECT_EQ ("Yes,No,Cancel,unticked,enabled", call.buttons.joinIntoString (","));
        EXPECT_EQ (c.nodeGone, myStyles->findChildByName (name) == nullptr);
        EXPECT_EQ (c.itemGone, db().findItem (item->getUuid()) == nullptr);
        EXPECT_EQ (c.fileGone, ! styleFile.existsAsFile());
        // Frees the file name for the next round, where a leftover ink.style would push the new
        // style to another name. After the last round the file is already gone.
        styleFile.deleteFile();
    }
}

TEST_F (StyleCommandTest, PresetsTakeAFreeNameInTheirCategoryAndNeedTheirStyle)
{
    auto file = styleFileOutside ("Ink", "ink.style");
    juce::Array<CategoryTreeItem*> touched;
    juce::String renamed;
    ASSERT_EQ (0, StyleCommands::installStyleFile (file, myStyles, 0, renamed, touched));
    auto* style = myStyles->findChildByName ("Ink")->getItem();

    auto preset = makePreset ("Soft", "soft.preset", style);
    StyleDBLoader loader;
    ASSERT_EQ (0, loader.savePresetFile (*preset, work.getChildFile ("in").getFullPathName()));
    auto presetFile = work.getChildFile ("in/soft.preset");
    ASSERT_TRUE (presetFile.existsAsFile());

    // Without a category it goes under its style's node; a name taken there becomes "Soft 1".
    auto* styleNode = myStyles->findChildByName ("Ink");
    EXPECT_EQ (0, StyleCommands::installPresetFile (presetFile, nullptr, renamed, touched));
    EXPECT_TRUE (renamed.isEmpty());
    EXPECT_NE (nullptr, styleNode->findChildByName ("Soft"));
    // A preset installed again is added under a free name, where a style would be refused.
    // Numbering starts at 1 here, so the second is "Soft 1", while the second style of a name gets
    // 2.
    EXPECT_EQ (0, StyleCommands::installPresetFile (presetFile, nullptr, renamed, touched));
    EXPECT_EQ ("Soft 1", renamed);
    EXPECT_NE (nullptr, styleNode->findChildByName ("Soft 1"));

    // Into a given category it goes as it is named.
    EXPECT_EQ (0, StyleCommands::installPresetFile (presetFile, myStyles, renamed, touched));
    EXPECT_TRUE (renamed.isEmpty());
    EXPECT_NE (nullptr, myStyles->findChildByName ("Soft"));

    // Its style gone: 5 with the message, nothing added.
    auto orphan = makePreset ("Lost", "lost.preset", makeStyle ("Elsewhere", "elsewhere.style").get());
    ASSERT_EQ (0, loader.savePresetFile (*orphan, work.getChildFile ("in").getFullPathName()));
    const int count = touched.size();
    EXPECT_EQ (5, StyleCommands::installPresetFile (work.getChildFile ("in/lost.preset"), nullptr, renamed, touched));
    EXPECT_EQ ("Referenced style not found for the preset: Lost", dialogs.getCalls().back().message);
    EXPECT_EQ (count, touched.size());
}

namespace
{
    // Returns null when reading fails, after marking the test as failed. Callers check for null
    // before using the element.
    std::unique_ptr<juce::XmlElement> readEnvelope (const juce::File& file)
    {
        std::unique_ptr<juce::XmlElement> root;
        EXPECT_EQ (0, readInformationElement (file.getFullPathName(), root, true)) << file.getFullPathName();
        return root;
    }

    /** The one call made was the save chooser with these texts, asking before overwriting. */
    void expectSaveChooser (const ScriptedDialogService& dialogs, const char* title, const char* filter, const char* pattern)
    {
        // Protects the access to the first call below. In a helper, ASSERT leaves only the helper,
        // so the calling test still runs on after a failure.
        ASSERT_EQ (1u, dialogs.getCalls().size());
        const auto& call = dialogs.getCalls()[0];
        EXPECT_EQ (ScriptedDialogService::Kind::chooseFileToSave, call.kind);
        EXPECT_EQ (title, call.title);
        EXPECT_EQ (filter, call.message);
        EXPECT_EQ (pattern, call.text);
        EXPECT_TRUE (call.warnAboutOverwriting);
    }
}

TEST_F (StyleCommandTest, ExportingWritesTheChosenFileForTheCurrentCanvas)
{
    std::function<std::unique_ptr<juce::XmlElement>()> canvas = []
    {
        auto e = std::make_unique<juce::XmlElement> ("canvas");
        e->setAttribute ("width", 321);
        return e;
    };
    // Supplies the canvas that an export writes into the file. The width 321 is set only to be
    // found again in the exported file.
    CurrentCanvasXml::Scoped canvasScope (std::move (canvas));
    auto style = makeStyle ("Ink", "ink.style");
    auto out = work.getChildFile ("out");
    out.createDirectory();

    // What the user types, and the file written: ".style" is added unless it is there in any case.
    struct Case { const char* typed; const char* written; };
    const Case cases[] = { { "mine", "mine.style" }, { "Loud.STYLE", "Loud.STYLE" }, { "ink.xml", "ink.xml.style" } };

    for (auto& c : cases)
    {
        // Clears the calls of the case before, since expectSaveChooser insists on exactly one.
        dialogs.clear();
        dialogs.addFileAnswer (out.getChildFile (c.typed));
        EXPECT_EQ (0, StyleCommands::exportStyleToFile (style.get())) << c.typed;

        expectSaveChooser (dialogs, "Select a filename to save the style", "Quillmont Style (*.style)", "*.style");

        auto root = readEnvelope (out.getChildFile (c.written));
        ASSERT_NE (nullptr, root) << c.written;
        EXPECT_EQ ("", root->getStringAttribute ("catalogName"));
        EXPECT_EQ (style->getUuid().toString(), root->getStringAttribute ("id"));
        EXPECT_EQ (321, root->getChildByName ("canvas")->getIntAttribute ("width"));
    }

    // The styles folder is not touched by an export.
    EXPECT_TRUE (namesUnder (stylesFolder).isEmpty());
    // One file for each case, so no temporary file stays beside the exports.
    EXPECT_EQ (3, namesUnder (out).size());
}

TEST_F (StyleCommandTest, AnExportThatIsCancelledOrFailsSaysSoAndKeepsThePreviousFile)
{
    auto style = makeStyle ("Ink", "ink.style");
    auto target = work.getChildFile ("ink.style");
    target.replaceWithText ("the user's own file");

    // A null style is turned away before the chooser opens, with a result different from a
    // cancelled dialog.
    EXPECT_EQ (2, StyleCommands::exportStyleToFile (nullptr));
    EXPECT_TRUE (dialogs.getCalls().empty());
    EXPECT_EQ (17, StyleCommands::exportStyleToFile (style.get()));   // no answer: cancelled

    // A typed name without the extension names an existing file the chooser did not ask about.
    dialogs.addFileAnswer (work.getChildFile ("ink"));
    // "ink" becomes ink.style, which exists, while the chooser only saw the name without the
    // extension. The command therefore asks by itself, and the answer No gives 17, the same as
    // cancelling.
    dialogs.addAnswer (2);
    EXPECT_EQ (17, StyleCommands::exportStyleToFile (style.get()));
    EXPECT_EQ (ScriptedDialogService::Kind::yesNoCancel, dialogs.getCalls().back().kind);
    EXPECT_EQ ("File already exists. Do you want to overwrite it?", dialogs.getCalls().back().message);

    // A write that cannot complete: an error box, and the file as it was.
    dialogs.clear();
    dialogs.addFileAnswer (target);
    {
        ScopedFileSizeLimit limit (64);
        ASSERT_TRUE (limit.applied);
        EXPECT_NE (0, StyleCommands::exportStyleToFile (style.get()));
    }
    // The write breaks off after 64 bytes at most, so the old text survives only if the target is
    // not overwritten in place.
    EXPECT_EQ ("the user's own file", target.loadFileAsString());
    ASSERT_EQ (1, infoBoxes());
    EXPECT_EQ (juce::MessageBoxIconType::WarningIcon, dialogs.getCalls().back().icon);
    EXPECT_TRUE (dialogs.getCalls().back().message.contains ("Failed to save the style to " + target.getFullPathName()));

    // A style without a graph is refused the same way.
    StyleDBGraphicsStyle::Ptr empty (new StyleDBGraphicsStyle ("Empty", "empty.style", juce::Uuid()));
    // No limit is in force here: the failure comes from the style itself, and it too must happen
    // before the target is touched.
    dialogs.addFileAnswer (target);
    EXPECT_NE (0, StyleCommands::exportStyleToFile (empty.get()));
    EXPECT_EQ (2, infoBoxes());
    EXPECT_EQ ("the user's own file", target.loadFileAsString());
}

TEST_F (StyleCommandTest, ExportingARenamedStyleLeavesItsOldFileForItsOwnSave)
{
    auto style = makeStyle ("Ink", "ink.style");
    StyleDBLoader loader;
    // Puts ink.style on disk as the file that the rename below leaves behind.
    ASSERT_EQ (0, loader.saveGraphicsStyle2File (*style, {}, {}, true));
    style->setFileName ("pen.style");   // renamed, its new file not written yet

    dialogs.addFileAnswer (work.getChildFile ("copy.style"));
    ASSERT_EQ (0, StyleCommands::exportStyleToFile (style.get()));
    EXPECT_TRUE (stylesFolder.getChildFile ("ink.style").existsAsFile());
    // The style remembers its old file name until its own save. An export that cleared it would
    // leave ink.style orphaned in the styles folder, because the save that follows uses it to
    // delete the old file.
    EXPECT_EQ ("ink.style", style->getPreviousFileName());

    ASSERT_EQ (0, loader.saveGraphicsStyle2File (*style, {}, {}, true));
    EXPECT_FALSE (stylesFolder.getChildFile ("ink.style").exists());
    EXPECT_TRUE (stylesFolder.getChildFile ("pen.style").existsAsFile());
}

TEST_F (StyleCommandTest, SavingTheDatabaseAsWritesTheChosenFileOrKeepsThePreviousOne)
{
    auto file = styleFileOutside ("Ink", "ink.style");
    juce::Array<CategoryTreeItem*> touched;
    juce::String renamed;
    // Gives the database a style, so that the saved file has an item to look for.
    ASSERT_EQ (0, StyleCommands::installStyleFile (file, myStyles, 0, renamed, touched));

    EXPECT_EQ (17, StyleCommands::saveStyleDatabaseAs());
    expectSaveChooser (dialogs, "Select a file to save the style database into", "Quillmont Style Database (*.xml)", "*.xml");

    // No extension is added; the database lands whole in the chosen file.
    auto target = work.getChildFile ("copy of styles");
    dialogs.addFileAnswer (target);
    ASSERT_EQ (0, StyleCommands::saveStyleDatabaseAs());
    auto root = readEnvelope (target);
    ASSERT_NE (nullptr, root);
    EXPECT_EQ ("styledb", root->getTagName());
    EXPECT_TRUE (root->getChildByName ("items")->getChildByName ("item") != nullptr);
    EXPECT_TRUE (root->getChildByName ("categorytree")->toString().contains ("My Styles"));

    // The first save's content is the reference: a failed second save to the same file has to
    // leave all of it in place.
    const auto before = target.loadFileAsString();
    dialogs.clear();
    dialogs.addFileAnswer (target);
    {
        ScopedFileSizeLimit limit (64);
        ASSERT_TRUE (limit.applied);
        EXPECT_NE (0, StyleCommands::saveStyleDatabaseAs());
    }
    EXPECT_EQ (before, target.loadFileAsString());
    ASSERT_EQ (1, infoBoxes());
    EXPECT_TRUE (dialogs.getCalls().back().message.contains ("Failed to save the style database to " + target.getFullPathName()));
}
