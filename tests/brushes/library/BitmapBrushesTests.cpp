/*
 * Checks how tip file names become brush families, how tips are shown as pictures, and how active,
 * hidden and deleted states affect what is listed. Most tests write small PNG files into the real
 * Brushes folder, call the library's free functions and compare names and counts. The state
 * manager is a singleton shared by the tests, so the fixture empties the folder and reloads the
 * manager before and after each test that uses it. Shipped tips are embedded in the program and
 * therefore turn up even when the folder is empty.
 */
#include "brushes/library/BitmapBrushes.h"
#include "foundation/BrushCache.h"
#include "foundation/FolderHelpers.h"
#include "foundation/ImageFile.h"
#include <gtest/gtest.h>

using namespace quill;

namespace
{
    /** Writes a tip into the Brushes folder: a white w x h block on black. */
    void writeTip (const juce::String& name, int w = 4, int h = 4)
    {
        juce::Image img (juce::Image::ARGB, w, h, true);
        img.clear (img.getBounds(), juce::Colours::white);
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (img, out);
        // A fatal assertion returns from this helper only. The calling test goes on after a failed
        // write, and its own checks then run without the tip.
        ASSERT_TRUE (getBrushesFolder().getChildFile (name).replaceWithData (out.getData(), out.getDataSize()));
    }

    /** A Brushes folder emptied, and the state manager reading it afresh. */
    struct BrushFolderTest : ::testing::Test
    {
        void SetUp() override    { clear(); }
        void TearDown() override { clear(); }
        static void clear()
        {
            getBrushesFolder().deleteRecursively();
            // Comes after the deletion, so the manager cannot read back anything that the folder
            // still held. Without it, states set in memory by one test would reach the next.
            BrushStateMgr::getInstance().reload();
        }
    };

    // Runs buildFamilies on plain lists of names and hands the caller ownership of the result. The
    // names need not exist on disk; names that are also in embedded mark their family as built in.
    std::vector<std::unique_ptr<BrushFamily>> families (const juce::StringArray& names, const juce::StringArray& embedded = {})
    {
        std::vector<std::unique_ptr<BrushFamily>> out;
        buildFamilies (names, embedded, {}, out);
        return out;
    }
}

TEST (BrushNames, FamilyNamesSanitiserAndBrushFileNames)
{
    // dash and dot are positions in the whole file name. In "brush_Chalk-02.png" the prefix takes
    // 0 to 5 and "Chalk" 6 to 10, so the dash is at 11 and the dot at 14. Without a dash the
    // position is -1. Underscores inside the family name do not end it.
    struct { const char* name; const char* family; int dash, dot; } parses[] = {
        { "brush_Chalk.png",         "Chalk",          -1, 11 },
        { "brush_Chalk-02.png",      "Chalk",          11, 14 },
        { "brush_Chalk-demo.png",    "Chalk",          11, 16 },
        { "brush_Paint_Brush_01-3.jpg", "Paint_Brush_01", 20, 22 },
        { "brush_Ink-00.png",        "Ink",             9, 12 },
    };
    for (auto& c : parses)
    {
        // Starting from 0 rather than -1 makes the first case meaningful: the -1 has to be written
        // by parseFamilyName.
        int dash = 0, dot = 0;
        EXPECT_EQ (parseFamilyName (c.name, dash, dot), juce::String (c.family)) << c.name;
        EXPECT_EQ (dash, c.dash) << c.name;
        EXPECT_EQ (dot, c.dot) << c.name;
    }

    // Characters other than ASCII letters and digits are replaced one for one, so the space, dash,
    // dot and slash give four underscores. The u with an umlaut takes two bytes in UTF-8 but is
    // one character and gives one underscore.
    EXPECT_EQ (sanitizeBrushName ("My Brush-2.0/"), "My_Brush_2_0_");
    EXPECT_EQ (sanitizeBrushName (juce::String (juce::CharPointer_UTF8 ("a\xc3\xbc"))), "a_");
    EXPECT_EQ (sanitizeBrushName ("Az09"), "Az09");

    // A brush file name needs the exact lower-case prefix and a number above zero after the last
    // dash. "brush_A-B-12" passes although its family name holds a dash; "-00", "-demo" and a bare
    // dash do not.
    struct { const char* text; bool expected; } names[] = {
        { "brush_Chalk-01", true }, { "brush_Chalk-1", true }, { "brush_A-B-12", true },
        { "brush_Chalk-00", false }, { "brush_Chalk", false }, { "brush_Chalk-demo", false },
        { "xbrush_Chalk-01", false }, { "Brush_Chalk-01", false }, { "brush_Chalk-", false },
    };
    for (auto& c : names)
        EXPECT_EQ (isBrushFileName (c.text), c.expected) << c.text;
}

TEST_F (BrushFolderTest, FamiliesGroupMembersByIndexWithDemoAndFreeNumbers)
{
    // The names are shuffled on purpose: families must come out sorted without regard to case, so
    // "chalk_x" falls between "Chalk" and "Ink".
    auto f = families ({ "brush_Chalk-02.png", "brush_Ink-03.png", "brush_Chalk-demo.png", "brush_chalk_x.png",
                         "brush_Chalk.png", "brush_Ink-01.png", "brush_Ink-00.png" }, { "brush_Ink-01.png" });
    ASSERT_EQ (f.size(), 3u);
    EXPECT_EQ (f[0]->getName(), "Chalk");
    ASSERT_EQ (f[0]->getMembers().size(), 2u);
    // An index is the number in the name less one, and a name without a number counts as number 1.
    // "brush_Chalk.png" thus has index 0 and "-02" index 1, which leaves 3 as the first free
    // number. The demo file is no member.
    EXPECT_EQ (f[0]->getMembers()[0]->getIndex(), 0);
    EXPECT_EQ (f[0]->getMembers()[1]->getIndex(), 1);
    EXPECT_FALSE (f[0]->isBuiltIn());
    EXPECT_EQ (f[0]->getFirstFreeNumber(), 3);
    EXPECT_EQ (f[1]->getName(), "chalk_x");

    EXPECT_EQ (f[2]->getName(), "Ink");
    ASSERT_EQ (f[2]->getMembers().size(), 3u);
    EXPECT_EQ (f[2]->getMembers()[0]->getIndex(), -1);   // "-00" comes first
    EXPECT_EQ (f[2]->getMembers()[1]->getName(), "brush_Ink-01.png");
    EXPECT_EQ (f[2]->getFirstFreeNumber(), 2);           // 01 and 03 used
    // One embedded member is enough: only "brush_Ink-01.png" is in the embedded list, yet the
    // whole family counts as built in.
    EXPECT_TRUE (f[2]->isBuiltIn());

    // The demo picture of a family on disk.
    writeTip ("brush_Chalk.png");
    // The sizes differ so that the width of 8 below proves that the demo picture was read and not
    // the 4 x 4 tip. The family was built before either file existed, so it looks for its picture
    // when asked.
    writeTip ("brush_Chalk-demo.png", 8, 6);
    ASSERT_NE (f[0]->getDemoImage(), nullptr);
    EXPECT_EQ (f[0]->getDemoImage()->getWidth(), 8);
    EXPECT_EQ (f[0]->getKind(), 2);

    // A ".xbr" beside a family's first member makes it an algorithmic family.
    ASSERT_TRUE (getBrushesFolder().getChildFile ("brush_Chalk.xbr").replaceWithText ("x"));
    // Built anew after the ".xbr" was written. The same first member gave kind 2 above and now
    // gives kind 1.
    auto again = families ({ "brush_Chalk.png" });
    EXPECT_EQ (again[0]->getKind(), 1);
}

TEST_F (BrushFolderTest, DisplayImageIsOverBlackInvertedAndUpright)
{
    // A 30 x 20 PNG: opaque white left column, transparent elsewhere.
    juce::Image img (juce::Image::ARGB, 30, 20, true);
    for (int y = 0; y < 20; ++y)
        img.setPixelAt (0, y, juce::Colours::white);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (img, out);
    ASSERT_TRUE (getBrushesFolder().getChildFile ("brush_Wide.png").replaceWithData (out.getData(), out.getDataSize()));
    // Already taller than wide, so it must keep its orientation, while the 30 x 20 picture has to
    // be turned.
    writeTip ("brush_Tall.png", 20, 30);

    BrushImage wide ("brush_Wide.png");
    const auto* shown = wide.getImage();
    ASSERT_NE (shown, nullptr);
    // Width and height have changed places. A clockwise turn moves source pixel (x, y) to (19 - y,
    // x), so the shown pixel (5, 0) comes from (0, 14) in the white column and (5, 10) from (10,
    // 14) in the transparent part.
    EXPECT_EQ (shown->getWidth(), 20);
    EXPECT_EQ (shown->getHeight(), 30);
    // The white column (x = 0) turned clockwise is the top row; white inverted is black,
    // transparent over black inverted is white, and every pixel is opaque.
    EXPECT_EQ (shown->getPixelAt (5, 0).getARGB(), 0xff000000u);
    EXPECT_EQ (shown->getPixelAt (5, 10).getARGB(), 0xffffffffu);

    BrushImage tall ("brush_Tall.png");
    ASSERT_NE (tall.getImage(), nullptr);
    EXPECT_EQ (tall.getImage()->getWidth(), 20);
    auto thumb = tall.createThumbnail (10, 10);
    ASSERT_NE (thumb, nullptr);
    // The longer side sets one scale for both directions: 10 / 30 is a third, and 20 / 3 = 6.67 is
    // cut to 6. Scaling each side by itself would give 10 x 10 and distort the tip.
    EXPECT_EQ (thumb->getWidth(), 6);
    EXPECT_EQ (thumb->getHeight(), 9);   // 30 x 1/3, truncated

    // A name without a file gives null from both calls, not an empty image, so callers have to
    // test the pointer.
    BrushImage missing ("brush_Missing.png");
    EXPECT_EQ (missing.getImage(), nullptr);
    EXPECT_EQ (missing.createThumbnail (10, 10), nullptr);
}

TEST_F (BrushFolderTest, ActiveMembersKeepOnlyTheFamilysOwnActiveTips)
{
    // Only the first two are tips of the family "Chalk". The others try a demo picture, a family
    // whose name merely starts the same way, and a file that is no image.
    for (auto n : { "brush_Chalk-01.png", "brush_Chalk-02.png", "brush_Chalk-demo.png", "brush_Chalkboard-01.png", "brush_Chalk.txt" })
        writeTip (n);
    BrushStateMgr::getInstance().setActive ("brush_Chalk-02.png", false);

    juce::StringArray names;
    collectActiveMembers ({}, false, names, "brush_Chalk");
    EXPECT_EQ (names, juce::StringArray ("brush_Chalk-01.png"));

    names.clear();
    // The argument holds no family name after the prefix. The answer is an empty list, not the
    // tips of every family.
    collectActiveMembers ({}, false, names, "BRUSH_");
    EXPECT_TRUE (names.isEmpty());

    // The shipped family "Chalk_01" does not take in "Chalk_012" tips, and the cache's listing
    // follows the library while it is installed.
    writeTip ("brush_Chalk_012-01.png");
    const ScopedBrushLibraryListing listing;
    const auto shipped = BrushCache::listTips ("brush_Chalk_01");
    // The 15 are the embedded tips, since no file of "Chalk_01" was written here. A plain
    // comparison of leading characters would have added "brush_Chalk_012-01.png" and made it 16.
    EXPECT_EQ (shipped.size(), 15);
    EXPECT_FALSE (shipped.contains ("brush_Chalk_012-01.png"));
    // The tip "-02" was switched off above and stays out here too, so the cache's listing follows
    // the active flags and not just the file names.
    EXPECT_EQ (BrushCache::listTips ("brush_Chalk"), juce::StringArray ("brush_Chalk-01.png"));
}

TEST_F (BrushFolderTest, DeletedStateRemovesTheFamilysFilesOnlyAndHidesIt)
{
    for (auto n : { "brush_Chalk.png", "brush_Chalk-02.png", "brush_Chalkboard-01.png" })
        writeTip (n);
    auto& states = BrushStateMgr::getInstance();
    // Setting this state removes the files at once; no save() is needed, as the checks below show.
    states.setState ("Chalk", BrushStateMgr::deleted);
    states.setState ("Chalk_01", BrushStateMgr::deleted);   // shipped: nothing on disk to delete

    const auto folder = getBrushesFolder();
    EXPECT_FALSE (folder.getChildFile ("brush_Chalk.png").exists());
    EXPECT_FALSE (folder.getChildFile ("brush_Chalk-02.png").exists());
    EXPECT_TRUE (folder.getChildFile ("brush_Chalkboard-01.png").exists());
    EXPECT_TRUE (states.isDeleted ("chalk"));   // keys ignore case

    juce::StringArray names, embedded;
    collectBrushFileNames ({}, false, names, embedded, "brush_");
    auto f = families (names, embedded);
    juce::StringArray found;
    for (auto& fam : f)
        found.add (fam->getName());
    // "Chalk_01" is missing although its tips are still embedded in the program, so a deleted
    // state also has to filter the shipped names. "Chalk" is missing because its files are gone.
    EXPECT_EQ (found, juce::StringArray ({ "Chalkboard", "Paint_Brush_01", "Regular_Dots_01" }));

    juce::StringArray active;
    collectActiveMembers ({}, false, active, "brush_Chalk_01");
    EXPECT_TRUE (active.isEmpty());
}

TEST_F (BrushFolderTest, StatesAreWrittenOnlyBySaveAndReloadDiscards)
{
    auto& states = BrushStateMgr::getInstance();
    // Nothing is stored for these names and no such file exists: a tip without an entry is active
    // and a family without one has state 1.
    EXPECT_TRUE (states.isActive ("brush_X-01.png"));
    EXPECT_EQ (states.getState ("X"), 1);

    states.setActive ("brush_X-01.png", false);
    states.setState ("X", BrushStateMgr::hidden);
    EXPECT_FALSE (states.getFile().exists());
    // First round: the changes lived in memory only, so reading the file again brings the default
    // back.
    states.reload();
    EXPECT_TRUE (states.isActive ("brush_X-01.png"));

    states.setActive ("brush_X-01.png", false);
    states.setState ("X", BrushStateMgr::hidden);
    ASSERT_TRUE (states.save());
    ASSERT_TRUE (states.getFile().existsAsFile());
    // Second round: changed after the save, so that the reload must replace the 1 in memory with
    // the stored hidden state, read below as 4. The keys are also asked for in another case.
    states.setState ("X", 1);
    states.reload();
    EXPECT_FALSE (states.isActive ("BRUSH_X-01.PNG"));
    EXPECT_EQ (states.getState ("x"), 4);

    // A damaged file reads as the defaults.
    ASSERT_TRUE (states.getFile().replaceWithText ("<PROPERTIES><VALUE name="));
    states.reload();
    // The value 4 had been saved before the file was overwritten, so a 1 here shows that reload()
    // drops the old states rather than keeping them when the file cannot be parsed.
    EXPECT_EQ (states.getState ("X"), 1);
}

TEST_F (BrushFolderTest, ShippedTipsGiveTheirFamilies)
{
    // The fixture has emptied the folder, so whatever is collected here comes from the embedded
    // tips.
    juce::StringArray names, embedded;
    collectBrushFileNames ({}, false, names, embedded, "brush_");
    auto f = families (names, embedded);
    ASSERT_EQ (f.size(), 3u);
    EXPECT_EQ (f[0]->getName(), "Chalk_01");
    EXPECT_EQ (f[0]->getMembers().size(), 15u);
    EXPECT_EQ (f[1]->getName(), "Paint_Brush_01");
    EXPECT_EQ (f[1]->getMembers().size(), 9u);
    EXPECT_EQ (f[2]->getName(), "Regular_Dots_01");
    for (auto& fam : f)
    {
        EXPECT_TRUE (fam->isBuiltIn());
        EXPECT_EQ (fam->getKind(), 2);
        // Loads the picture from the embedded data, as there is no file on disk. The assertion is
        // fatal, so the loop stops at the first family whose picture is missing.
        ASSERT_NE (fam->getFirstMemberImage(), nullptr) << fam->getName();
    }
}
