/*
 * Checks small foundation helpers with GoogleTest: images as XML text, file filter lists, cursor
 * and timer scopes, window lookup, settings folders and a disk-backed image cache. The image tests
 * build a predictable picture with patterned, send it through the code under test and compare the
 * result by size, samePixels or raw bytes. The cache is a single shared instance, so its tests
 * clear it before and after use and build their keys from fixed bytes. The cursor count and the
 * timer totals are also read through static calls, so they outlive a single scope.
 */
#include "foundation/ComponentHelpers.h"
#include "foundation/EmbeddedCache.h"
#include "foundation/FileTypeFilterList.h"
#include "foundation/FolderHelpers.h"
#include "foundation/ImageXml.h"
#include "foundation/ScopedPerformanceTimer.h"
#include "foundation/ScopedWaitCursor.h"
#include "foundation/XImage.h"
#include "core/AppProperties.h"
#include "platform/PlatformFolders.h"
#include "tests/kit/TestSupport.h"
#include "tests/kit/EnvelopeTestHelpers.h"
#include <gtest/gtest.h>

using namespace quill;

namespace
{
    // Fills each pixel from its coordinates, so a swapped, shifted or dropped row shows up in a
    // comparison. The words are ARGB with alpha in the top byte.
    std::unique_ptr<XImage> patterned (int w, int h)
    {
        auto image = std::make_unique<XImage> (w, h, true);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const juce::uint32 a = (juce::uint32) ((x * 37 + y * 11) & 0xff);
                const juce::uint32 c = a / 2;   // premultiplied: colour never above alpha
                // Blue is taken modulo c + 1, which keeps it at or below c and avoids dividing by
                // zero when alpha is 0 or 1. Pixel (1, 0) has a = 37 and c = 18, so green is 9 and
                // blue is 1 % 19 = 1.
                image->setPixelWord (x, y, (a << 24) | (c << 16) | ((c / 2) << 8) | (juce::uint32) (x % (int) (c + 1)));
            }
        return image;
    }

    // Compares row by row through getLine, so nothing is assumed about bytes between rows. The
    // sizes must be checked first, or memcmp could read beyond the smaller image.
    bool samePixels (const XImage& a, const XImage& b)
    {
        if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
            return false;
        for (int y = 0; y < a.getHeight(); ++y)
            if (memcmp (a.getLine (y), b.getLine (y), (size_t) a.getWidth() * 4) != 0)
                return false;
        return true;
    }

    // Makes a repeatable key of 16 consecutive byte values, wrapping past 255. The starts used
    // here, 0, 50, 100 and 200, give keys that differ from one another.
    juce::Uuid keyFromBytes (juce::uint8 first)
    {
        juce::uint8 bytes[16];
        for (int i = 0; i < 16; ++i)
            bytes[i] = (juce::uint8) (first + i);
        return juce::Uuid (bytes);
    }
}

//==============================================================================
TEST (ImageXml, ThumbnailSizes)
{
    struct Case { int w, h, tw, th; };
    // The longer side becomes 200, enlarging small images too, and the other side is scaled and
    // truncated but never drops below 1. So 201x100 gives 100 * 200 / 201 = 99.5, hence 99, and
    // 1000x3 gives 0.6, hence 1.
    const Case cases[] = {
        { 100, 50, 200, 100 }, { 300, 600, 100, 200 }, { 64, 64, 200, 200 }, { 1000, 3, 200, 1 },
        { 3, 1000, 1, 200 }, { 201, 100, 200, 99 }, { 2000, 1500, 200, 150 },
    };

    for (auto& c : cases)
    {
        auto image = patterned (c.w, c.h);
        juce::XmlElement e ("thumbnail");
        ASSERT_EQ (ImageXml::writeThumbnail (&e, image.get()), 0);
        EXPECT_EQ (e.getIntAttribute ("thumbWidth"), c.tw) << c.w << "x" << c.h;
        EXPECT_EQ (e.getIntAttribute ("thumbHeight"), c.th) << c.w << "x" << c.h;

        // Reading the same element back shows that the stored text really holds as many pixels as
        // the attributes announce.
        auto back = ImageXml::readImage (&e);
        ASSERT_NE (back, nullptr);
        EXPECT_EQ (back->getWidth(), c.tw);
        EXPECT_EQ (back->getHeight(), c.th);
    }

    juce::XmlElement e ("x");
    // A missing element or a missing image is reported as 2, against 0 for success, by both write
    // functions.
    EXPECT_EQ (ImageXml::writeThumbnail (&e, nullptr), 2);
    auto image = patterned (4, 4);
    EXPECT_EQ (ImageXml::writeThumbnail (nullptr, image.get()), 2);
    EXPECT_EQ (ImageXml::writeImage (nullptr, image.get()), 2);
    EXPECT_EQ (ImageXml::writeImage (&e, nullptr), 2);
}

TEST (ImageXml, WholeImagesKeepEveryPixel)
{
    auto image = patterned (13, 7);

    // The element starts with text and a child of its own, so the write has something to replace
    // and something to preserve.
    juce::XmlElement e ("embeddedsource");
    e.addTextElement ("old pixels");
    e.createNewChildElement ("keep");
    ASSERT_EQ (ImageXml::writeImage (&e, image.get()), 0);
    EXPECT_EQ (e.getIntAttribute ("thumbWidth"), 13);
    EXPECT_EQ (e.getIntAttribute ("thumbHeight"), 7);

    // The old text is gone, the pixel text comes first, other children stay.
    ASSERT_EQ (e.getNumChildElements(), 2);
    ASSERT_TRUE (e.getChildElement (0)->isTextElement());
    EXPECT_NE (e.getChildByName ("keep"), nullptr);

    // The text is the class library's memory-block text of the rows, byte for byte.
    juce::MemoryBlock block;
    ASSERT_TRUE (block.fromBase64Encoding (e.getChildElement (0)->getText()));
    // 13 * 7 * 4 = 364 bytes leaves no room for row padding, which is why row y is looked up at y
    // * 52 below.
    ASSERT_EQ (block.getSize(), (size_t) 13 * 7 * 4);
    for (int y = 0; y < 7; ++y)
        EXPECT_EQ (memcmp (static_cast<const char*> (block.getData()) + y * 13 * 4, image->getLine (y), 13 * 4), 0);

    // Through a document and back.
    auto reparsed = juce::XmlDocument::parse (e.toString());
    auto back = ImageXml::readImage (reparsed.get());
    ASSERT_NE (back, nullptr);
    EXPECT_TRUE (samePixels (*back, *image));
}

TEST (ImageXml, ReadingRefusesWhatItCannotFill)
{
    EXPECT_EQ (ImageXml::readImage (nullptr), nullptr);

    // Missing attributes read as 36 x 36.
    {
        juce::MemoryBlock pixels ((size_t) 36 * 36 * 4, true);
        // Byte 4 is the first byte of the second pixel, so on a little-endian machine it is the
        // low byte of the word at (1, 0). One non-zero byte proves that the data was copied, not
        // just an image of the default size created.
        static_cast<juce::uint8*> (pixels.getData())[4] = 0x7f;
        juce::XmlElement e ("thumbnail");
        e.addTextElement (pixels.toBase64Encoding());
        auto image = ImageXml::readImage (&e);
        ASSERT_NE (image, nullptr);
        EXPECT_EQ (image->getWidth(), 36);
        EXPECT_EQ (image->getHeight(), 36);
        EXPECT_EQ (image->getPixelWord (1, 0), 0x7fu);
    }

    // 64 bytes fill a 4x4 image exactly, so the cases that use this text with another size or
    // layout fail for that reason alone.
    juce::MemoryBlock small ((size_t) 4 * 4 * 4, true);
    const auto smallText = small.toBase64Encoding();

    struct Case { const char* what; juce::String xml; };
    // Several sizes are chosen to slip past a careless product check. -4 x -4 multiplies to a
    // plausible 16 pixels, and 65536 x 65536 wraps to 0 in 32 bits. A 5x4 image needs 80 bytes but
    // gets 64. In the last case the number before the dot claims a huge block, while four
    // characters carry only 3 bytes, less than the 4 that one pixel needs.
    const Case cases[] = {
        { "first child is an element", "<t thumbWidth='4' thumbHeight='4'><x/>" + smallText + "</t>" },
        { "no child",                  "<t thumbWidth='4' thumbHeight='4'/>" },
        { "block too short",           "<t thumbWidth='5' thumbHeight='4'>" + smallText + "</t>" },
        { "negative size",             "<t thumbWidth='-4' thumbHeight='-4'>" + smallText + "</t>" },
        { "zero size",                 "<t thumbWidth='0' thumbHeight='4'>" + smallText + "</t>" },
        { "absurd size",               "<t thumbWidth='2000000000' thumbHeight='2000000000'>" + smallText + "</t>" },
        { "overflowing size",          "<t thumbWidth='65536' thumbHeight='65536'>" + smallText + "</t>" },
        { "not the text form",         juce::String ("<t thumbWidth='4' thumbHeight='4'>garbage</t>") },
        { "lying length",              juce::String ("<t thumbWidth='1' thumbHeight='1'>999999999.AAAA</t>") },
    };

    for (auto& c : cases)
    {
        auto e = juce::XmlDocument::parse (c.xml);
        // Parsing has to succeed first, because readImage also returns null for a null element and
        // a malformed case would then pass unnoticed.
        ASSERT_NE (e, nullptr) << c.what;
        EXPECT_EQ (ImageXml::readImage (e.get()), nullptr) << c.what;
    }

    auto hostile = juce::XmlDocument::parse (test::fixtureFolder ("envelope").getChildFile ("hostile-thumbnail.xml"));
    ASSERT_NE (hostile, nullptr);
    EXPECT_EQ (ImageXml::readImage (hostile->getChildByName ("thumbnail")), nullptr);
}

//==============================================================================
TEST (FileTypeFilterList, Strings)
{
    FileTypeFilterList list ("JPEG", "*.jpg");
    list.add ("PNG", "*.png");
    // The flag decides whether the first entry is included: with false the JPEG entry from the
    // constructor is left out and the string starts at PNG.
    EXPECT_EQ (list.getFilterString (true), "JPEG|*.jpg|PNG|*.png");
    EXPECT_EQ (list.getFilterString (false), "PNG|*.png");

    list.add ("TIFF", "*.tif", "*.tiff");
    // Inserting at 0 makes this the first entry and moves the others up. Its two wildcards are
    // passed as one pattern string, so their semicolon survives even when the patterns are joined
    // with commas below.
    list.insert (0, "All images", "*.jpg;*.png");
    EXPECT_EQ (list.getFilterString (true), "All images|*.jpg;*.png|JPEG|*.jpg|PNG|*.png|TIFF|*.tif;*.tiff");
    EXPECT_EQ (list.joinAllPatterns (";"), "*.jpg;*.png;*.jpg;*.png;*.tif;*.tiff");
    EXPECT_EQ (list.joinAllPatterns (";"), "*.jpg;*.png;*.jpg;*.png;*.tif;*.tiff");   // remembered
    EXPECT_EQ (list.joinAllPatterns (","), "*.jpg;*.png,*.jpg,*.png,*.tif,*.tiff");  // a new separator is honoured

    // An entry without a description yields its patterns alone, with no bar in front. As it is
    // also the first entry, passing false leaves nothing.
    FileTypeFilterList bare (juce::String(), "*.pal");
    EXPECT_EQ (bare.getFilterString (true), "*.pal");
    EXPECT_EQ (bare.getFilterString (false), "");

    // The copy must own its entries: adding GIF to the source afterwards leaves the copy at four.
    // Assignment then replaces all of them, not just the first.
    FileTypeFilterList copy (list);
    list.add ("GIF", "*.gif");
    EXPECT_EQ (copy.size(), 4);
    EXPECT_EQ (copy[3].patterns, juce::StringArray ({ "*.tif", "*.tiff" }));
    copy = bare;
    EXPECT_EQ (copy.getFilterString (true), "*.pal");
}

TEST (FileTypeFilterList, Queries)
{
    FileTypeFilterList list ("Brush presets", "*.brushpreset");
    list.add ("JPEG image", "*.jpg", "*.jpeg");
    list.add ("Empty", juce::String());
    list.add ("PNG image", "*.PNG");

    // The flag chooses between the pattern as stored and the extension without its star. An index
    // outside the list, negative or too large, gives an empty string, as does an entry without
    // patterns.
    EXPECT_EQ (list.getDefaultExtension (0, false), ".brushpreset");
    EXPECT_EQ (list.getDefaultExtension (0, true), "*.brushpreset");
    EXPECT_EQ (list.getDefaultExtension (2, false), "");   // no patterns
    EXPECT_EQ (list.getDefaultExtension (9, false), "");
    EXPECT_EQ (list.getDefaultExtension (-1, false), "");

    // The search ignores case, accepts part of a pattern and runs from the last entry to the
    // first. The second argument is what comes back when nothing matches, hence 7 for "tiff".
    EXPECT_EQ (list.indexOfPattern ("png", -1), 3);
    EXPECT_EQ (list.indexOfPattern (".JP", -1), 1);
    EXPECT_EQ (list.indexOfPattern ("*", -1), 3);          // from the last entry on
    EXPECT_EQ (list.indexOfPattern ("tiff", 7), 7);

    EXPECT_TRUE (list.hasDescriptionContaining ("jpeg"));
    EXPECT_FALSE (list.hasDescriptionContaining ("gif"));

    // The argument is split at semicolons and compared without regard to case. One matching
    // pattern keeps an entry, so JPEG stays although "*.jpeg" is not asked for, and the kept
    // entries hold their order.
    list.keepMatching ("*.JPG;*.png");
    ASSERT_EQ (list.size(), 2);
    EXPECT_EQ (list[0].description, "JPEG image");
    EXPECT_EQ (list[1].description, "PNG image");
}

//==============================================================================
TEST (ScopedWaitCursor, NestedScopesRestoreOnlyAtTheOuterEnd)
{
    // The count is shared by all instances, so this test relies on no other wait cursor being
    // alive when it starts.
    EXPECT_EQ (ScopedWaitCursor::getNestingCount(), 0);
    {
        ScopedWaitCursor outer;
        EXPECT_EQ (ScopedWaitCursor::getNestingCount(), 1);
        {
            ScopedWaitCursor inner;
            EXPECT_EQ (ScopedWaitCursor::getNestingCount(), 2);
        }
        EXPECT_EQ (ScopedWaitCursor::getNestingCount(), 1);
    }
    EXPECT_EQ (ScopedWaitCursor::getNestingCount(), 0);
}

TEST (ScopedPerformanceTimer, SumsRunsOfOneName)
{
    // Statistics are kept per name, so a fresh unique name stops earlier runs from adding to the
    // count of 3.
    const juce::String name ("timer-" + juce::Uuid().toString());
    for (int i = 0; i < 3; ++i)
    {
        ScopedPerformanceTimer t (name);
        juce::Thread::sleep (2);
    }

    const auto s = ScopedPerformanceTimer::getStatistics (name);
    EXPECT_EQ (s.runs, 3);
    // Three sleeps of 2 ms should total about 6 ms, and the bound of 5 ms leaves a little room for
    // timer granularity. A single run would not normally reach it, so this checks the summing.
    EXPECT_GE (s.totalSeconds, 0.005);
    EXPECT_EQ (ScopedPerformanceTimer::getStatistics ("never used").runs, 0);
}

TEST (ComponentHelpers, FindsTheNearestTopLevelWindowAbove)
{
    juce::DocumentWindow window ("w", juce::Colours::white, 0, false);
    // The window takes ownership through setContentOwned and deletes this component, so it must
    // not be deleted here or live on the stack.
    auto* content = new juce::Component();
    window.setContentOwned (content, false);
    juce::Component inner;
    content->addAndMakeVisible (inner);

    // From inner the walk passes content before it reaches the window, so this covers more than a
    // direct parent.
    EXPECT_EQ (findTopLevelWindow (&inner), &window);
    EXPECT_EQ (findTopLevelWindow (content), &window);
    EXPECT_EQ (findTopLevelWindow (&window), nullptr);   // it starts with the parent
    EXPECT_EQ (findTopLevelWindow (nullptr), nullptr);

    juce::Component loose;
    EXPECT_EQ (findTopLevelWindow (&loose), nullptr);
    // inner is destroyed before window, because it was declared later, so it is detached while
    // content is still alive.
    content->removeChildComponent (&inner);
}

TEST (FolderHelpers, UserDataFolderAndSettingsFiles)
{
    EXPECT_EQ (getUserDataFolder(), platform::getUserDataFolder());
    EXPECT_TRUE (getUserDataFolder().getFullPathName().endsWith ("Marvek/Quillmont 3 64"));
    // The folder must lie under the test root, since this test and the cache tests create files in
    // it.
    EXPECT_TRUE (getUserDataFolder().isAChildOf (test::getTestConfigRoot()));

    // The main settings file is where the settings helper puts it.
    EXPECT_EQ (getSettingsFile ("Quillmont 3", "ini", "Marvek/Quillmont 3 64", true), getMainSettingsFile());

    auto settings = createSettingsFile ("Helper Test", "ini", "Marvek/Quillmont 3 64", 0);
    ASSERT_NE (settings, nullptr);
    EXPECT_EQ (settings->getFile(), getUserDataFolder().getChildFile ("Helper Test.ini"));
    // Changing a value gives saveIfNeeded something to write, after which the file is looked for
    // on disk.
    settings->setValue ("k", 5);
    EXPECT_TRUE (settings->saveIfNeeded());
    EXPECT_TRUE (getUserDataFolder().getChildFile ("Helper Test.ini").existsAsFile());

    // Everything up to the last separator is dropped, and a backslash counts as one just like a
    // slash. A path ending in a separator therefore leaves an empty name.
    EXPECT_EQ (getSafeFileName ("C:\\Styles\\Ink.style"), "Ink.style");
    EXPECT_EQ (getSafeFileName ("plain.jpg"), "plain.jpg");
    EXPECT_EQ (getSafeFileName ("dir/"), "");
}

//==============================================================================
TEST (EmbeddedCache, StoresLoadsAndClears)
{
    auto* cache = EmbeddedCache::getInstance();
    ASSERT_NE (cache, nullptr);
    cache->clear();

    const auto key = keyFromBytes (0);
    // The name is the 16 key bytes in order as two lower-case hex digits each, followed by the
    // extension.
    EXPECT_EQ (EmbeddedCache::getFileNameForKey (key), "000102030405060708090a0b0c0d0e0f.bin");

    auto image = patterned (2, 3);
    cache->store (key, image.get());

    const juce::File folder (cache->getFolder());
    EXPECT_EQ (folder, getUserDataFolder().getChildFile ("EmbeddedCache"));
    const auto file = folder.getChildFile ("000102030405060708090a0b0c0d0e0f.bin");
    ASSERT_TRUE (file.existsAsFile());
    // 2 * 3 pixels of 4 bytes make 24, so the file has no header. The width and height must come
    // from the cache entry, which is why a file without its entry cannot be loaded.
    EXPECT_EQ (file.getSize(), 24);

    // The file is the bare pixel words, rows from the top.
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    EXPECT_EQ (memcmp (bytes.getData(), image->getLine (0), 8), 0);
    EXPECT_EQ (memcmp (static_cast<const char*> (bytes.getData()) + 16, image->getLine (2), 8), 0);

    auto loaded = cache->load (key, true);
    ASSERT_NE (loaded, nullptr);
    EXPECT_TRUE (samePixels (*loaded, *image));
    EXPECT_EQ (cache->load (key, true), nullptr);   // removed
    EXPECT_TRUE (file.existsAsFile());               // its file stays until the clear

    // Storing twice keeps the newer size and pixels; loading without remove keeps the entry.
    auto bigger = patterned (5, 4);
    cache->store (key, image.get());
    cache->store (key, bigger.get());
    auto newer = cache->load (key, false);
    ASSERT_NE (newer, nullptr);
    EXPECT_TRUE (samePixels (*newer, *bigger));
    EXPECT_NE (cache->load (key, false), nullptr);

    // Width 0: an entry without a file; null images do nothing.
    const auto zeroKey = keyFromBytes (100);
    XImage empty (0, 7, true);
    cache->store (zeroKey, &empty);
    cache->store (keyFromBytes (200), nullptr);
    // The two entries are key, which the last loads left in place, and zeroKey. The null image
    // added none.
    EXPECT_EQ (cache->getNumEntries(), 2);
    EXPECT_EQ (cache->load (zeroKey, false), nullptr);
    EXPECT_FALSE (folder.getChildFile (EmbeddedCache::getFileNameForKey (zeroKey)).exists());

    // A file that went missing or short gives null.
    const auto other = keyFromBytes (50);
    cache->store (other, bigger.get());
    // The entry still expects 5 * 4 * 4 = 80 bytes but the file now holds 5, so load has to notice
    // the mismatch instead of returning a partly filled image.
    juce::File (folder.getChildFile (EmbeddedCache::getFileNameForKey (other))).replaceWithText ("short");
    EXPECT_EQ (cache->load (other, false), nullptr);

    // The free function works on the same shared instance: both the folder and the entries held in
    // memory are gone afterwards.
    clearEmbeddedCache();
    EXPECT_FALSE (folder.exists());
    EXPECT_EQ (cache->getNumEntries(), 0);
    EXPECT_EQ (cache->load (key, false), nullptr);

    // The next store makes the folder again.
    cache->store (key, image.get());
    EXPECT_TRUE (file.existsAsFile());
    cache->clear();
}

TEST (EmbeddedCache, KeysOrderByUnsignedBytes)
{
    auto* cache = EmbeddedCache::getInstance();
    cache->clear();

    // Keys that differ only in a byte above 0x7f must not collide or misorder.
    juce::uint8 a[16] = {}, b[16] = {};
    // Read as a signed byte, 0xf0 is -16 and would sort before 0x01; unsigned, it sorts after. The
    // different widths, 1 and 3, reveal which entry each key finds.
    a[0] = 0x01;
    b[0] = 0xf0;
    auto small = patterned (1, 1), large = patterned (3, 1);
    cache->store (juce::Uuid (b), large.get());
    cache->store (juce::Uuid (a), small.get());
    EXPECT_EQ (cache->getNumEntries(), 2);
    EXPECT_EQ (cache->load (juce::Uuid (a), false)->getWidth(), 1);
    EXPECT_EQ (cache->load (juce::Uuid (b), false)->getWidth(), 3);
    cache->clear();
}
