/*
 * Tests a recent-images list that keeps a small raw thumbnail in a cache folder beside its
 * entries. picture() writes a real image file, list.addFile() enters it and creates the thumbnail,
 * and cached() reads that back through the list. The tests then compare cache files, pixels, list
 * order and menu items. Cache files are named after the image's file name without its folder, so
 * images of the same name share one.
 */
#include "ui/thumbnails/RecentlyOpenedImageList.h"
#include "foundation/ImageFile.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>

using namespace quill;
using namespace quill::test;

namespace
{
    class RecentImages : public ::testing::Test
    {
    protected:
        // These three members depend on their order: cache is built from root, and list from
        // cache.
        juce::File root = makeTempFolder ("recent");
        juce::File cache = root.getChildFile ("Thumbnails");
        RecentlyOpenedImageList list { cache };

        /** A picture file of the given size: a horizontal ramp, so scaling shows. */
        juce::File picture (const juce::String& name, int w, int h, juce::Colour tint = juce::Colours::red,
                            const juce::String& folder = "photos")
        {
            juce::Image image (juce::Image::ARGB, w, h, true);
            // Brightness rises from 0.3 at the left edge to nearly 1 at the right; at half the
            // width it is 0.3 + 0.7 * 0.5 = 0.65.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    image.setPixelAt (x, y, tint.withMultipliedBrightness (0.3f + 0.7f * (float) x / (float) w));
            auto file = root.getChildFile (folder).getChildFile (name);
            file.getParentDirectory().createDirectory();
            // A FileOutputStream on an existing file appends to it. Without the delete, writing a
            // picture again under the same name would leave the old image at the front of the
            // file.
            file.deleteFile();
            juce::FileOutputStream out (file);
            if (name.endsWith (".jpg"))
                juce::JPEGImageFormat().writeImageToStream (image, out);
            else
                juce::PNGImageFormat().writeImageToStream (image, out);
            return file;
        }

        // Null when the list finds no cache file it accepts.
        std::unique_ptr<XImage> cached (const juce::File& f) { return list.loadThumbnail (f); }
    };

    int alphaAt (const XImage& image, int x, int y) { return image.getPixelAt (x, y).getAlpha(); }
}

TEST_F (RecentImages, TheCacheFileIsARawFortyByFortyImageThatImageMagickReadsAlike)
{
    const auto beach = picture ("beach.jpg", 64, 48, juce::Colours::orange);
    list.addFile (beach);

    const auto bin = cache.getChildFile ("beach.jpg.thumbnail.bin");
    ASSERT_TRUE (bin.existsAsFile());
    // An 8-byte header of two little-endian ints, width and height, then 40 * 40 * 4 = 6400 bytes
    // of pixels.
    EXPECT_EQ (6408, bin.getSize());
    juce::MemoryBlock bytes;
    ASSERT_TRUE (bin.loadFileAsData (bytes));
    const auto* b = static_cast<const juce::uint8*> (bytes.getData());
    EXPECT_EQ (40, (int) juce::ByteOrder::littleEndianInt (b));
    EXPECT_EQ (40, (int) juce::ByteOrder::littleEndianInt (b + 4));

    // 64 x 48 fits as 40 x 30, centred at y 5: rows 0..4 and 35..39 stay clear.
    const auto rgba = root.getChildFile ("im.rgba");
    // The "+8" makes convert skip the header, and "bgra:" names the byte order of the cached
    // pixels. The output is bare RGBA without a header.
    const auto result = runTool ({ "/usr/bin/convert", "-size", "40x40+8", "-depth", "8", "bgra:" + bin.getFullPathName(),
                                   "rgba:" + rgba.getFullPathName() });
    ASSERT_EQ (0, result.exitCode) << result.output;
    juce::MemoryBlock im;
    ASSERT_TRUE (rgba.loadFileAsData (im));
    ASSERT_EQ ((size_t) 6400, im.getSize());
    const auto* p = static_cast<const juce::uint8*> (im.getData());
    for (int i = 0; i < 1600; ++i)
    {
        // The cache stores blue, green, red, alpha, so red sits at offset 2 of a pixel there and
        // at offset 0 in the converted data.
        ASSERT_EQ (b[8 + i * 4 + 2], p[i * 4 + 0]) << i;   // red
        ASSERT_EQ (b[8 + i * 4 + 1], p[i * 4 + 1]) << i;
        ASSERT_EQ (b[8 + i * 4 + 0], p[i * 4 + 2]) << i;
        ASSERT_EQ (b[8 + i * 4 + 3], p[i * 4 + 3]) << i;   // alpha
    }
    // The alpha byte of row y, column x is at (y * 40 + x) * 4 + 3, here (160 + 20) * 4 + 3 = 723.
    // The four checks look at column 20 just outside and just inside the picture's top and bottom
    // edges.
    EXPECT_EQ (0, p[(4 * 40 + 20) * 4 + 3]);
    EXPECT_EQ (255, p[(5 * 40 + 20) * 4 + 3]);
    EXPECT_EQ (255, p[(34 * 40 + 20) * 4 + 3]);
    EXPECT_EQ (0, p[(35 * 40 + 20) * 4 + 3]);
}

TEST_F (RecentImages, ATallImageIsScaledAndCentredInTheSquare)
{
    // The height decides the scale: 40 / 80 halves the width to 15, and (40 - 15) / 2 rounds down
    // to 12. Columns 12 to 26 are covered, and 11 and 27 stay clear.
    const auto tall = picture ("tall.png", 30, 80);
    list.addFile (tall);
    auto thumb = cached (tall);
    ASSERT_NE (nullptr, thumb);
    // 15 x 40 at x 12.
    EXPECT_EQ (0, alphaAt (*thumb, 11, 20));
    EXPECT_EQ (255, alphaAt (*thumb, 12, 20));
    EXPECT_GT (alphaAt (*thumb, 26, 20), 200);   // the last column, softened by the resampling
    EXPECT_GT (alphaAt (*thumb, 20, 39), 0);
    EXPECT_EQ (0, alphaAt (*thumb, 27, 20));

    // A small image is copied unscaled.
    auto small = RecentlyOpenedImageList::makeThumbnail (std::make_unique<XImage> (10, 4, false).get());
    // The source image is gone once the statement above ends, so the thumbnail must hold pixels of
    // its own. It is a full 40 wide although the source was 10.
    ASSERT_NE (nullptr, small);
    EXPECT_EQ (40, small->getWidth());
}

TEST_F (RecentImages, AnEleventhImageDropsTheOldestWithItsThumbnail)
{
    juce::Array<juce::File> files;
    for (int i = 0; i < 11; ++i)
    {
        files.add (picture ("p" + juce::String (i) + ".png", 8, 8));
        list.addFile (files.getLast());
    }
    EXPECT_EQ (10, list.getNumFiles());
    // The newest is at index 0, so p10 comes first and p1 is last at index 9. p0 was pushed out,
    // and its cache file went with it.
    EXPECT_EQ (files[10], list.getFile (0));
    EXPECT_EQ (files[1], list.getFile (9));
    EXPECT_FALSE (list.getThumbnailFile (files[0]).exists());
    EXPECT_TRUE (list.getThumbnailFile (files[1]).existsAsFile());

    // Lowering the limit trims at once: p10, p9 and p8 stay, while p7 and older lose both entry
    // and thumbnail.
    list.setMaxNumberOfItems (3);
    EXPECT_EQ (3, list.getNumFiles());
    EXPECT_FALSE (list.getThumbnailFile (files[7]).exists());
    EXPECT_TRUE (list.getThumbnailFile (files[8]).existsAsFile());
}

TEST_F (RecentImages, ARepeatedImageMovesToTheFrontAndGetsANewThumbnail)
{
    const auto a = picture ("a.png", 20, 20, juce::Colours::red);
    const auto b = picture ("b.png", 20, 20);
    list.addFile (a);
    list.addFile (b);
    // Same path, new content. The second addFile must not make do with the cached red thumbnail.
    picture ("a.png", 20, 20, juce::Colours::blue);
    list.addFile (a);

    EXPECT_EQ (juce::StringArray (a.getFullPathName(), b.getFullPathName()), list.getAllFilenames());
    auto thumb = cached (a);
    ASSERT_NE (nullptr, thumb);
    // The 20 x 20 picture lies unscaled in the middle of the square, from 10 to 29, so this pixel
    // is inside it.
    const auto c = thumb->getPixelAt (20, 20);
    EXPECT_GT (c.getBlue(), c.getRed());
}

TEST_F (RecentImages, SameNamedImagesShareTheCacheFileUntilTheLastOneGoes)
{
    const auto one = picture ("shot.png", 20, 20, juce::Colours::red, "one");
    const auto two = picture ("shot.png", 20, 20, juce::Colours::green, "two");
    list.addFile (one);
    list.addFile (two);
    const auto bin = list.getThumbnailFile (one);
    EXPECT_EQ (bin, list.getThumbnailFile (two));

    // The other "shot.png" is still listed and uses the same cache file, so that file must outlive
    // this removal.
    list.removeFile (one);
    EXPECT_TRUE (bin.existsAsFile());
    list.removeEntry (0);
    EXPECT_FALSE (bin.exists());
    EXPECT_EQ (0, list.getNumFiles());
}

TEST_F (RecentImages, ACacheFileThatIsNotWhatTheListWritesIsRefused)
{
    const auto photo = picture ("x.png", 20, 20);
    list.addFile (photo);
    // Shows that the cache file loads before it is overwritten, so a null further down comes from
    // the bytes written there.
    ASSERT_NE (nullptr, cached (photo));
    const auto bin = list.getThumbnailFile (photo);

    // Writes a file in the cache's own layout, with a header and a pixel count that need not
    // agree.
    auto writeRaw = [&] (int w, int h, int pixelBytes)
    {
        juce::MemoryOutputStream out;
        out.writeInt (w);
        out.writeInt (h);
        for (int i = 0; i < pixelBytes; ++i)
            out.writeByte ((char) 0x7f);
        bin.replaceWithData (out.getData(), out.getDataSize());
    };
    struct Case { int w, h, bytes; };
    // In turn: one byte short, one byte over, sides above 40 with a matching length, no width,
    // negative sides, and huge sides. For -1 x -1 the product times 4 is 4, which matches the
    // length, so comparing lengths is not enough. For the last, the product is 2 to the 42nd, more
    // than a 32-bit int can hold.
    for (const auto& c : { Case { 40, 40, 6399 }, Case { 40, 40, 6401 }, Case { 41, 41, 41 * 41 * 4 },
                           Case { 0, 40, 0 }, Case { -1, -1, 4 }, Case { 1 << 20, 1 << 20, 16 } })
    {
        writeRaw (c.w, c.h, c.bytes);
        EXPECT_EQ (nullptr, cached (photo)) << c.w << " x " << c.h << ", " << c.bytes;
    }
    // 10 * 20 * 4 = 800 agrees with the header, so sides below 40 are accepted.
    writeRaw (10, 20, 800);
    EXPECT_NE (nullptr, cached (photo));
}

TEST_F (RecentImages, MenuItemsCarryTheirThumbnailsAndAnUnreadableImageIsStillListed)
{
    const auto photo = picture ("sea.png", 30, 20);
    const auto broken = root.getChildFile ("photos").getChildFile ("broken.jpg");
    broken.replaceWithText ("not a picture");
    list.addFile (photo);
    list.addFile (broken);
    EXPECT_EQ (2, list.getNumFiles());
    // An image that cannot be decoded gets an entry but no cache file.
    EXPECT_FALSE (list.getThumbnailFile (broken).exists());

    juce::PopupMenu menu;
    // Item ids count up from the base by list index. With false the text is the bare file name;
    // with true, further down, it is the full path.
    list.createPopupMenuItems (menu, 8280, false);
    juce::StringArray texts;
    juce::Array<int> ids;
    juce::Array<bool> pictures;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        texts.add (it.getItem().text);
        ids.add (it.getItem().itemID);
        pictures.add (it.getItem().image != nullptr);
        EXPECT_TRUE (it.getItem().isEnabled);
        EXPECT_FALSE (it.getItem().isTicked);
    }
    EXPECT_EQ (juce::StringArray ({ "broken.jpg", "sea.png" }), texts);
    EXPECT_EQ (juce::Array<int> ({ 8280, 8281 }), ids);
    // "broken.jpg" was added last and so comes first, without a picture.
    EXPECT_EQ (juce::Array<bool> ({ false, true }), pictures);

    juce::PopupMenu full;
    // Adds the single entry at index 1, the older "sea.png".
    list.addMenuItem (full, 8280, 1, true);
    juce::PopupMenu::MenuItemIterator it (full);
    ASSERT_TRUE (it.next());
    EXPECT_EQ (photo.getFullPathName(), it.getItem().text);
}

TEST_F (RecentImages, TheEntriesKeepTheSettingsFormOfTheClassLibraryList)
{
    juce::RecentlyOpenedFilesList landed;
    landed.addFile (juce::File ("/photos/old.jpg"));
    landed.addFile (juce::File ("/photos/new.jpg"));
    // Text saved by the class library's own list must restore here in the same order and come back
    // out unchanged, so settings already stored in that form stay readable.
    list.restoreFromString (landed.toString());
    EXPECT_EQ (juce::File ("/photos/new.jpg"), list.getFile (0));
    EXPECT_EQ (landed.toString(), list.toString());
}
