/*
 * Tests the palette library against a real folder: ordering, naming, scanning, saving, installing
 * from files and archives, and failed writes. Each test owns a library object, so what reached the
 * disk can be checked by rescanning or by building a second library over the same folder.
 * Operations answer with numeric results, 0 meaning success, and questions to the user go to a
 * scripted service whose recorded calls are checked afterwards. Built-in palettes are present in
 * each library, so helpers and checks separate them from user palettes.
 */
#include "colour/palettes/PaletteLib.h"
#include "tests/kit/ScriptedDialogService.h"
#include "tests/kit/TestSupport.h"
#include "tests/kit/ScopedFileSizeLimit.h"
#include "base/ResultCodes.h"
#include <gtest/gtest.h>

using namespace quill;

namespace
{
    // Callers often use the returned pointer as a temporary and pass on its raw pointer, which
    // that temporary keeps alive until the end of the full expression.
    XPalette::Ptr makePalette (const juce::String& name, std::initializer_list<juce::uint32> argb = { 0xffff0000, 0xff00ff00 })
    {
        juce::Array<juce::Colour> colours;
        for (auto c : argb)
            colours.add (juce::Colour (c));
        auto p = XPalette::createFromColours (colours);
        p->setName (name);
        return p;
    }

    /** A library over an emptied Palettes folder of this test process, boxes answered by script. */
    struct PaletteLibFixture : ::testing::Test
    {
        PaletteLibFixture()
        {
            folder = PaletteLib::getPalettesFolder();
            folder.deleteRecursively();
            folder = PaletteLib::getPalettesFolder();
        }
        ~PaletteLibFixture() override  { folder.deleteRecursively(); }

        // Names come back in library order with the built-ins left out, so comparing the list
        // checks the sorting as well as the content.
        juce::StringArray userNames()
        {
            juce::StringArray names;
            for (int i = 0; i < lib.getNumPalettes(); ++i)
                if (! lib.getDescriptor (i)->builtIn)
                    names.add (lib.getPaletteName (i));
            return names;
        }

        juce::File folder;
        // This is a separate object from the shared instance, so what it holds in memory goes away
        // with the test.
        PaletteLib lib;
        test::ScriptedDialogService dialogs;
        ScopedDialogService scope { dialogs };
    };
}

TEST_F (PaletteLibFixture, OrderFileNamesAndUniqueNames)
{
    const int builtIns = lib.getNumPalettes();
    EXPECT_EQ (builtIns, 70);   // every shipped palette loads
    EXPECT_EQ (lib.findByName ("Triad Red")->palette->getHarmony().type, ColorHarmony::triad);
    // The resource name is built from the palette name with the space turned into an underscore.
    EXPECT_EQ (lib.findByName ("Triad Red")->resourceName, "palette_Triad_Red.pal");
    for (auto name : { "beta", "_Alpha", "#gamma", "Delta" })
        EXPECT_EQ (lib.addPalette (makePalette (name).get(), {}), 0);
    // Sorting ignores case and a leading "_" or "#": the names compare as alpha, beta, delta,
    // gamma.
    EXPECT_EQ (userNames(), juce::StringArray ({ "_Alpha", "beta", "Delta", "#gamma" }));
    // Compares neighbours through the whole list, so user palettes must be merged among the
    // built-ins and not placed after them. Equal names are allowed.
    for (int i = 1; i < lib.getNumPalettes(); ++i)
        EXPECT_LE (PaletteLib::compareNames (lib.getPaletteName (i - 1), lib.getPaletteName (i)), 0);

    EXPECT_EQ (lib.addPalette (makePalette ("BETA").get(), {}), 2);   // case-only duplicate
    // The first index past the end and a negative index both give null.
    EXPECT_EQ (lib.getPalette (lib.getNumPalettes()), nullptr);
    EXPECT_EQ (lib.getPalette (-1), nullptr);

    // The second argument names the file independently of the palette, so "Sunset x" is stored as
    // Sunset.pal.
    EXPECT_EQ (lib.addPalette (makePalette ("Sunset x").get(), "Sunset"), 0);   // ".pal" appended
    EXPECT_TRUE (folder.getChildFile ("Sunset.pal").existsAsFile());
    // File names and palette names are made unique separately. The file Sunset.pal was just
    // written, which gives "Sunset2.pal" without a space; the name Sunset belongs to a built-in,
    // which gives "Sunset 2" with one.
    EXPECT_EQ (lib.makeUniqueFileName ("Sunset"), "Sunset2.pal");
    EXPECT_EQ (lib.makeUniqueName ("Sunset"), "Sunset 2");
    lib.addPalette (makePalette ("Sunset 2").get(), {});
    EXPECT_EQ (lib.makeUniqueName ("Sunset"), "Sunset 3");

    // Removed characters only: the extension alone, then 2 and the extension.
    EXPECT_EQ (lib.makeUniqueFileName ("/:*?"), ".pal");
    // This palette takes the file ".pal", so the next name that strips down to nothing has to get
    // a number.
    lib.addPalette (makePalette ("/:*?").get(), {});
    EXPECT_EQ (lib.makeUniqueFileName ("<>|"), "2.pal");

    // A name that points elsewhere stays in the folder; a file no palette holds is not replaced.
    EXPECT_EQ (lib.addPalette (makePalette ("Escape").get(), "../x"), 0);
    // Only the slash is removed from "../x". What remains is an ordinary file name inside the
    // folder, with dots that no longer lead out of it.
    EXPECT_EQ (lib.findByName ("Escape")->fileName, "..x.pal");
    EXPECT_FALSE (folder.getSiblingFile ("x.pal").exists());
    folder.getChildFile ("Kept.pal").replaceWithText ("not a palette");
    lib.addPalette (makePalette ("Kept").get(), {});
    EXPECT_EQ (folder.getChildFile ("Kept.pal").loadFileAsString(), "not a palette");
    EXPECT_EQ (lib.findByName ("Kept")->fileName, "Kept2.pal");
}

TEST_F (PaletteLibFixture, ScanKeepsEqualNamesAndSkipsHostileFiles)
{
    // The files are written straight into the folder because addPalette would refuse the second
    // name as a duplicate; a scan has to accept both.
    makePalette ("Twin", { 0xff000001, 0xff000002 })->saveToFile (folder.getChildFile ("a.pal"));
    makePalette ("twin", { 0xff000003, 0xff000004 })->saveToFile (folder.getChildFile ("b.pal"));
    folder.getChildFile ("broken.pal").replaceWithText ("<Palette Name=\"x\"");
    folder.getChildFile ("other.pal").replaceWithText ("<Style/>");
    // Ten characters repeated 200000 times make a file of 2,000,000 bytes, which the scan must
    // pass over.
    folder.getChildFile ("huge.pal").replaceWithText (juce::String::repeatedString ("<Palette/>", 200000));
    lib.rescan();
    EXPECT_EQ (userNames(), juce::StringArray ({ "Twin", "twin" }));
    // With two names equal apart from case, the lookup returns the one from a.pal.
    EXPECT_EQ (lib.findByName ("TWIN")->fileName, "a.pal");

    // Deleting removes the file; a palette not in the library is 5.
    EXPECT_EQ (lib.deletePalette (lib.findByName ("Twin")->palette.get()), 0);
    EXPECT_FALSE (folder.getChildFile ("a.pal").exists());
    // The palette was never added, so there is nothing to remove.
    EXPECT_EQ (lib.deletePalette (makePalette ("Loose").get()), 5);
}

TEST_F (PaletteLibFixture, SavingUserAndBuiltInPalettes)
{
    lib.addPalette (makePalette ("Mine").get(), {});
    auto changed = makePalette ("mine", { 0xff123456, 0xff654321, 0xff000000 });
    // The names differ in case alone, so the save replaces "Mine" and does not add a second
    // palette.
    EXPECT_EQ (lib.savePalette (changed.get()), 0);
    EXPECT_EQ (lib.findByName ("Mine")->palette->getColours().size(), 3);
    // A second library reads the folder afresh, which proves that the three colours reached the
    // file and not just memory.
    PaletteLib again;
    EXPECT_EQ (again.findByName ("mine")->palette->getColours().size(), 3);

    // A built-in palette is changed for this run only: the next scan has the shipped one.
    int index = 0;
    while (! lib.getDescriptor (index)->builtIn)
        ++index;
    const auto name = lib.getDescriptor (index)->name;
    // The colours are copied before saving, because the save changes what the library holds under
    // this name.
    const auto shipped = lib.getPalette (index)->getColours();
    auto edit = makePalette (name, { 0xff010203, 0xff040506 });
    EXPECT_EQ (lib.savePalette (edit.get()), 0);
    EXPECT_EQ (lib.findByName (name)->palette->getColours(), edit->getColours());
    lib.rescan();
    EXPECT_EQ (lib.findByName (name)->palette->getColours(), shipped);
}

TEST_F (PaletteLibFixture, InstallClashAsksFourWays)
{
    auto source = test::makeTempFolder ("palettes");
    const auto file = source.getChildFile ("Sunset.pal");
    makePalette ("Dusk", { 1, 2 })->saveToFile (file);
    EXPECT_EQ (lib.installFromFile (file), 0);   // new: stored under the same file name
    EXPECT_TRUE (folder.getChildFile ("Sunset.pal").existsAsFile());
    ASSERT_EQ (dialogs.getCalls().size(), 1u);
    EXPECT_EQ (dialogs.getCalls()[0].message, "Installation finished.");

    struct Case { int answer; int result; juce::String expectName; };
    // The order of the cases matters. Cancel and "Do not install" leave the clash in place;
    // renaming then adds "Dusk 2", so the last round offers "Dusk 3". Replacing comes last because
    // afterwards the installed Dusk has the same colours as the file.
    for (auto [answer, result, expectName] : { Case { 3, 17, {} }, Case { 2, 0, {} }, Case { 0, 0, "Dusk 2" }, Case { 1, 0, {} } })
    {
        SCOPED_TRACE (answer);
        dialogs.clear();
        dialogs.addAnswer (answer);
        // The installed palette holds the colours 1 and 2, so this one differs in the second
        // colour and causes the clash.
        makePalette ("Dusk", { 1, 3 })->saveToFile (file);
        auto palette = XPalette::loadFromFile (file);
        EXPECT_EQ (lib.installPalette ("Sunset.pal", palette.get()), result);
        ASSERT_GE (dialogs.getCalls().size(), 1u);
        const auto& ask = dialogs.getCalls()[0];
        EXPECT_EQ (ask.kind, test::ScriptedDialogService::Kind::choice);
        EXPECT_EQ (ask.title, "Quillmont");
        EXPECT_EQ (ask.message, "The Sunset.pal file contains a palette called Dusk. There is already a palette installed "
                                "with the name Dusk and it does not contain the same colors.");
        EXPECT_EQ (ask.buttons.joinIntoString ("|"),
                   "Install the palette as " + juce::String (answer == 1 ? "Dusk 3" : "Dusk 2")
                       + "|Install the palette as Dusk|Do not install|Cancel");
        if (expectName.isNotEmpty())
        {
            ASSERT_NE (lib.findByName (expectName), nullptr);
            // The file is named after the new palette name and not after Sunset.pal, which the
            // first Dusk already occupies.
            EXPECT_EQ (lib.findByName (expectName)->fileName, "Dusk 2.pal");
        }
    }
    EXPECT_EQ (lib.findByName ("Dusk")->palette->getColour (1), juce::Colour (3u));   // replaced by the last answer
    EXPECT_EQ (dialogs.getCalls()[0].buttons[0], "Install the palette as Dusk 3");
    source.deleteRecursively();
}

TEST_F (PaletteLibFixture, AnArchiveClaimingAHugeStoredEntryIsReadNoFurtherThanAPalette)
{
    // One stored entry whose size in the archive's directory is made 3.5 GB: its stream would
    // be read (and its memory taken) that far.
    auto source = test::makeTempFolder ("palettehuge");
    makePalette ("One")->saveToFile (source.getChildFile ("One.pal"));
    const auto archive = source.getChildFile ("huge.zip");
    // The -0 option stores the entry uncompressed, so its data is read directly for as long as the
    // directory's compressed size claims.
    const auto command = "cd '" + source.getFullPathName() + "' && zip -q -0 '" + archive.getFullPathName() + "' One.pal";
    ASSERT_EQ (std::system (command.toRawUTF8()), 0);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (archive.loadFileAsData (bytes));
    auto* data = static_cast<uint8_t*> (bytes.getData());
    size_t directory = 0;
    // Searches for the signature of a zip central directory header. The bound i + 4 keeps the
    // four-byte comparison inside the buffer, and the last match is kept.
    for (size_t i = 0; i + 4 <= bytes.getSize(); ++i)
        if (data[i] == 'P' && data[i + 1] == 'K' && data[i + 2] == 1 && data[i + 3] == 2)
            directory = i;
    // An archive begins with a local file header, so a directory header cannot be at offset 0, and
    // 0 means that none was found.
    ASSERT_GT (directory, 0u);
    // The compressed size is at offset 20 of the header, lowest byte first: 0xd0000000 is written
    // as 00 00 00 d0, which is 3,489,660,928 bytes.
    for (size_t k = 0; k < 4; ++k)
        data[directory + 20 + k] = (uint8_t) (0xd0000000u >> (8 * k));   // the compressed size
    ASSERT_TRUE (archive.replaceWithData (bytes.getData(), bytes.getSize()));

    const int answer = lib.installFromFile (archive);
    // Installing the palette and rejecting it are both acceptable; what matters is that the call
    // comes back without reading the claimed length.
    EXPECT_TRUE (answer == 0 || answer == 1) << answer;
    source.deleteRecursively();
}

TEST_F (PaletteLibFixture, ArchivesInstallTheirPalettes)
{
    auto source = test::makeTempFolder ("palettezip");
    auto parts = source.getChildFile ("parts");
    // Creating the inner folder also creates its parent, which the palettes below are saved into.
    parts.getChildFile ("folder").createDirectory();
    for (auto name : { "One", "Two", "Three" })
        makePalette (name)->saveToFile (parts.getChildFile (juce::String (name) + ".pal"));
    const auto archive = source.getChildFile ("set.zip");
    // Built from inside the folder so that the entries carry no path.
    const auto command = "cd '" + parts.getFullPathName() + "' && zip -q -r '" + archive.getFullPathName() + "' One.pal folder Two.pal Three.pal";
    ASSERT_EQ (std::system (command.toRawUTF8()), 0);

    EXPECT_EQ (lib.installFromFile (archive), 0);
    EXPECT_EQ (userNames(), juce::StringArray ({ "One", "Three", "Two" }));
    juce::StringArray messages;
    for (const auto& call : dialogs.getCalls())
        messages.add (call.message);
    // Three palettes give one closing message, and the folder adds one remark of its own.
    EXPECT_EQ (messages, juce::StringArray ({ "Folders and other non-palette file elements are not supported.", "Installation finished." }));
    // Every palette of the archive has a file of its own.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*.pal").size(), 3);

    const auto notPalette = source.getChildFile ("note.pal");
    notPalette.replaceWithText ("hello");
    EXPECT_EQ (lib.installFromFile (notPalette), 1);

    dialogs.clear();
    EXPECT_EQ (lib.importPalettes(), 17);   // the chooser cancelled
    source.deleteRecursively();
}

// A write that fails (a full disk, as a file-size limit makes it) is answered with a result of
// its own: the file that was there keeps its bytes, the library keeps what the file holds, and a
// new palette whose file cannot be written is not added.
TEST_F (PaletteLibFixture, FailedWritesAreReportedAndKeepTheOldFile)
{
    // Receives the path that the library chose for the palette, so the test does not depend on
    // guessing it.
    juce::File file;
    ASSERT_EQ (lib.addPalette (makePalette ("Keep").get(), {}, &file), 0);
    EXPECT_EQ (file, folder.getChildFile ("Keep.pal"));
    juce::MemoryBlock before;
    ASSERT_TRUE (file.loadFileAsData (before));
    const auto oldColours = lib.findByName ("Keep")->palette->getColours();

    auto changed = makePalette ("Keep", { 0xff0000ff, 0xff00ffff, 0xffffff00 });
    // Written before the limit applies, so the install below can read a valid palette and fails on
    // its own write.
    const auto source = test::makeTempFolder ("palettes").getChildFile ("Sunset.pal");
    ASSERT_TRUE (makePalette ("Dusk", { 1, 2 })->saveToFile (source));
    {
        test::ScopedFileSizeLimit full (16);
        ASSERT_TRUE (full.applied);
        juce::File tried;
        // The failed save reports the path it tried, so a caller can name the file to the user.
        EXPECT_EQ (lib.savePalette (changed.get(), &tried), ResultCode::writeFailed);
        EXPECT_EQ (tried, file);
        EXPECT_EQ (lib.addPalette (makePalette ("Lost").get(), {}, &tried), ResultCode::writeFailed);
        EXPECT_EQ (tried, folder.getChildFile ("Lost.pal"));
        EXPECT_EQ (lib.savePalette (makePalette ("Also lost").get()), ResultCode::writeFailed);   // a new name is added

        // An install that cannot write names the file instead of saying that it finished.
        dialogs.clear();
        // Dusk is new to the library, so no question comes up and the single recorded box is the
        // failure message.
        EXPECT_EQ (lib.installFromFile (source), ResultCode::writeFailed);
        ASSERT_EQ (dialogs.getCalls().size(), 1u);
        EXPECT_TRUE (dialogs.getCalls()[0].message.contains (folder.getChildFile ("Sunset.pal").getFullPathName()));
        EXPECT_NE (dialogs.getCalls()[0].message, "Installation finished.");
    }

    juce::MemoryBlock after;
    ASSERT_TRUE (file.loadFileAsData (after));
    EXPECT_EQ (after, before);
    EXPECT_EQ (lib.findByName ("Keep")->palette->getColours(), oldColours);
    EXPECT_EQ (lib.findByName ("Lost"), nullptr);
    EXPECT_EQ (lib.findByName ("Also lost"), nullptr);
    EXPECT_EQ (lib.findByName ("Dusk"), nullptr);
    // The search has no name pattern, so a leftover temporary file would be counted too; Keep.pal
    // is the one file expected.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false).size(), 1) << "no part-written file is left";

    // With room again the same save goes through.
    EXPECT_EQ (lib.savePalette (changed.get()), 0);
    // The file is loaded again, so the check covers what was written and not what the library has
    // in memory.
    EXPECT_EQ (XPalette::loadFromFile (file)->getColours(), changed->getColours());
}
