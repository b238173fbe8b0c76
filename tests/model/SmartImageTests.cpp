#include "model/InputImage.h"
#include "tests/kit/FilterTestFilters.h"
#include <gtest/gtest.h>

using namespace quill;
using namespace quill::test;

namespace
{
    juce::Image opaqueImage (int w, int h, juce::uint32 word)
    {
        juce::Image image (juce::Image::ARGB, w, h, false);
        image.clear (image.getBounds(), juce::Colour (word));
        return image;
    }

    /** An image whose pixel (x, y) is generatorPixel (x, y). */
    juce::Image patternImage (int w, int h)
    {
        juce::Image image (juce::Image::ARGB, w, h, false);
        juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                *reinterpret_cast<juce::uint32*> (data.getPixelPointer (x, y)) = generatorPixel (x, y);

        return image;
    }

    /** A generator with an input-side filter behind it, so that tests have an input pin whose
        source computes and records each rectangle it is asked for. */
    struct SourcedInput
    {
        SourcedInput (int w, int h) : gen (new TestGenerator (w, h)), reader (new TestInvert())
        {
            gen->invalidate();
            EXPECT_EQ (link (*gen, 0, *reader, 0), 0);
        }

        TestGenerator& g() { return *static_cast<TestGenerator*> (gen.get()); }
        InputPin* input() { return reader->getInputPin (0); }

        GenericFilter::Ptr gen, reader;
    };
}

//==============================================================================
TEST (SmartImageGrid, TilesCoverTheImage)
{
    struct Case { int w, h, columns, rows, lastWidth, lastHeight; };
    const Case cases[] = {
        { 2500, 1100, 3, 2, 452, 76 },
        { 1024, 1024, 1, 1, 1024, 1024 },
        { 1025, 1, 2, 1, 1, 1 },
        { 3, 2049, 1, 3, 3, 1 },
    };

    for (auto& c : cases)
    {
        SmartImage image (opaqueImage (c.w, c.h, 0xff102030));
        EXPECT_EQ (image.getColumns(), c.columns) << c.w << "x" << c.h;
        EXPECT_EQ (image.getRows(), c.rows) << c.w << "x" << c.h;

        juce::Array<juce::Rectangle<int>> rects;
        image.getTileRects (rects);
        ASSERT_EQ (rects.size(), c.columns * c.rows);
        EXPECT_EQ (rects.getLast(), juce::Rectangle<int> ((c.columns - 1) * 1024, (c.rows - 1) * 1024, c.lastWidth, c.lastHeight));
        EXPECT_EQ (rects[0].getPosition(), juce::Point<int>());

        // every pixel of the picture comes back, the last one included
        EXPECT_EQ (image.getPixelARGB (c.w - 1, c.h - 1), 0xff102030u);
        EXPECT_EQ (image.getPixelARGB (c.w, 0), 0u);
        EXPECT_EQ (image.getPixelARGB (-1, 0), 0u);
    }
}

TEST (SmartImageGrid, EmptyAndOversizedImages)
{
    SmartImage empty { juce::Image() };
    EXPECT_EQ (empty.getNumTiles(), 1);
    EXPECT_EQ (empty.getTile (0)->getWidth(), 0);
    EXPECT_EQ (empty.getTile (0)->getHeight(), 0);
    empty.setPixelARGB (0, 0, 0xffffffff);
    empty.clear (0, 0, 10, 10, juce::Colours::red);
    EXPECT_EQ (empty.getPixelARGB (0, 0), 0u);
    EXPECT_FALSE (empty.toImage().isValid());

    // 70000 would wrap to 4464 in 16 bits: refused, the image stays empty
    SmartImage wide (opaqueImage (70000, 1, 0xffffffff));
    EXPECT_EQ (wide.getWidth(), 0);
    EXPECT_EQ (wide.getHeight(), 0);
    EXPECT_EQ (wide.getPixelARGB (10, 0), 0u);
}

//==============================================================================
TEST (SmartImagePixels, WritesPremultiplyAndSkipOutside)
{
    SmartImage image (opaqueImage (1100, 20, 0xff000000));

    image.setPixelAt (3, 4, juce::Colour (0x80c86432));   // alpha 128: (c x 128 + 127) >> 8
    EXPECT_EQ (image.getPixelARGB (3, 4), 0x80643219u);
    image.setPixelAt (5, 4, juce::Colour (0x00ffffff));
    EXPECT_EQ (image.getPixelARGB (5, 4), 0u);

    // a block from x = -10 over the tile border: source column 10 lands on column 0
    std::vector<juce::uint32> block (30 * 2);

    for (int i = 0; i < (int) block.size(); ++i)
        block[(size_t) i] = 0xff000000u | (juce::uint32) i;

    image.setPixelData (-10, 1, 30, 2, block.data(), 30 * 4);
    EXPECT_EQ (image.getPixelARGB (0, 1), 0xff00000au);
    EXPECT_EQ (image.getPixelARGB (19, 2), 0xff000000u | 59u);
    EXPECT_EQ (image.getPixelARGB (20, 1), 0xff000000u);

    image.setPixelData (1020, 18, 30, 2, block.data(), 30 * 4);   // crosses into tile 1, runs off the bottom
    EXPECT_EQ (image.getPixelARGB (1023, 18), 0xff000003u);
    EXPECT_EQ (image.getPixelARGB (1024, 19), 0xff000000u | 34u);
    EXPECT_EQ (image.getPixelARGB (1049, 19), 0xff000000u | 59u);
}

TEST (SmartImagePixels, AlphaOperations)
{
    SmartImage image (opaqueImage (40, 10, 0xff804020));

    // m = trunc (0.5 x 256) + 1 = 129; each channel (c x 129) >> 8
    image.multiplyAlphaAt (0, 0, 0.5f);
    EXPECT_EQ (image.getPixelARGB (0, 0), 0x80402010u);

    // above 1 the factor is 1: the pixel stays as it was instead of carrying into its neighbour channel
    image.multiplyAlphaAt (1, 0, 3.0f);
    EXPECT_EQ (image.getPixelARGB (1, 0), 0xff804020u);
    image.multiplyAlphaAt (2, 0, -1.0f);
    EXPECT_EQ (image.getPixelARGB (2, 0), 0u);

    // a pixel of alpha 200 and red 100 is red 127 un-premultiplied
    SmartImage half (opaqueImage (4, 4, 0xff000000));
    half.setPixelARGB (0, 0, 0xc8640000);
    half.setPixelARGB (1, 0, 0x64000000);
    half.multiplyAllAlphas (0.5f);
    EXPECT_EQ (half.getPixelARGB (0, 0), 0x64320000u);   // alpha 100, red (127 x 100 + 127) >> 8 = 50
    EXPECT_EQ (half.getPixelARGB (1, 0), 0x32000000u);
    EXPECT_EQ (half.getPixelARGB (2, 0), 0x7f000000u);   // opaque black, alpha 127

    // a factor above 1 clamps at opaque instead of wrapping the alpha round
    SmartImage more (opaqueImage (4, 4, 0xff000000));
    more.setPixelARGB (0, 0, 0xc8640000);
    more.setPixelARGB (1, 0, 0x64000000);
    more.multiplyAllAlphas (2.0f);
    EXPECT_EQ (more.getPixelARGB (0, 0), 0xff7f0000u);
    EXPECT_EQ (more.getPixelARGB (1, 0), 0xc8000000u);
    EXPECT_EQ (more.getPixelARGB (2, 0), 0xff000000u);
}

TEST (SmartImagePixels, DesaturateAndInvert)
{
    SmartImage image (opaqueImage (1030, 3, 0xff1e3c5a));   // (30, 60, 90)
    image.setPixelARGB (0, 1, 0x80326496);                   // alpha 128: un-premultiplied 99, 199, 255

    image.invertRect (1020, 0, 20, 1);
    EXPECT_EQ (image.getPixelARGB (1019, 0), 0xff1e3c5au);
    EXPECT_EQ (image.getPixelARGB (1020, 0), 0xffe1c3a5u);
    EXPECT_EQ (image.getPixelARGB (1029, 0), 0xffe1c3a5u);

    image.invertRect (0, 1, 1, 1);
    EXPECT_EQ (image.getPixelARGB (0, 1), 0x804e1c00u);   // 156, 56, 0 premultiplied at 128

    image.setPixelARGB (0, 1, 0x80326496);
    image.desaturate();
    EXPECT_EQ (image.getPixelARGB (5, 2), 0xff3c3c3cu);
    EXPECT_EQ (image.getPixelARGB (1025, 2), 0xff3c3c3cu);
    EXPECT_EQ (image.getPixelARGB (0, 1), 0x805c5c5cu);   // grey 184 (of 99, 199, 255) at 128
}

TEST (SmartImagePixels, TransparentClearOfAWholeTileFreesIt)
{
    SmartImage image (opaqueImage (1500, 100, 0xff336699));
    ASSERT_TRUE (image.getTile (0)->hasPixels());

    image.clear (0, 0, 1024, 100, juce::Colours::transparentBlack);
    EXPECT_FALSE (image.getTile (0)->hasPixels());
    EXPECT_EQ (image.getPixelARGB (10, 10), 0u);
    EXPECT_FALSE (image.getTile (0)->hasPixels()) << "a read of a tile without memory allocates nothing";
    EXPECT_EQ (image.getPixelARGB (1030, 10), 0xff336699u);

    // whole-tile operations leave a tile without memory alone
    image.desaturate();
    image.multiplyAllAlphas (0.5f);
    image.invertRect (0, 0, 1500, 100);
    EXPECT_FALSE (image.getTile (0)->hasPixels());

    // a part of a tile is written, not freed
    image.clear (1100, 0, 20, 100, juce::Colours::transparentBlack);
    EXPECT_TRUE (image.getTile (1)->hasPixels());
    EXPECT_EQ (image.getPixelARGB (1110, 50), 0u);
    EXPECT_NE (image.getPixelARGB (1130, 50), 0u);

    // a coloured clear is premultiplied and allocates the freed tile again
    image.clear (-5, 90, 20, 50, juce::Colour (0x80ff0000));
    EXPECT_TRUE (image.getTile (0)->hasPixels());
    EXPECT_EQ (image.getPixelARGB (0, 99), 0x807f0000u);
    EXPECT_EQ (image.getPixelARGB (14, 99), 0x807f0000u);
    EXPECT_EQ (image.getPixelARGB (15, 99), 0u);
}

TEST (SmartImagePixels, CopiesAndPictures)
{
    auto source = patternImage (1300, 40);
    SmartImage image (source);

    auto picture = image.toImage();
    ASSERT_EQ (picture.getWidth(), 1300);
    EXPECT_EQ (picture.getPixelAt (1299, 39).getARGB(), juce::Colour (generatorPixel (1299, 39)).getARGB());

    auto same = image.createCopy (-1, -1);
    ASSERT_EQ (same->getWidth(), 1300);
    auto sameSize = image.createCopy (1300, 40);
    image.setPixelARGB (7, 7, 0);

    for (auto* copy : { same.get(), sameSize.get() })
    {
        EXPECT_EQ (copy->getPixelARGB (7, 7), generatorPixel (7, 7)) << "the copy is independent";
        EXPECT_EQ (copy->getPixelARGB (1250, 33), generatorPixel (1250, 33));
    }

    // another size resamples through a JUCE image
    SmartImage plain (opaqueImage (2000, 10, 0xff204080));
    auto half = plain.createCopy (1000, 5);
    EXPECT_EQ (half->getWidth(), 1000);
    EXPECT_EQ (half->getHeight(), 5);
    EXPECT_EQ (half->getColumns(), 1);
    EXPECT_EQ (half->getPixelARGB (500, 2), 0xff204080u);
}

//==============================================================================
TEST (InputImage, CreationNeedsAConnectedSourceWithArea)
{
    EXPECT_EQ (InputImage::create (nullptr), nullptr);

    GenericFilter::Ptr unconnected (new TestInvert());
    EXPECT_EQ (InputImage::create (unconnected->getInputPin (0)), nullptr);

    // a source that never had an area
    GenericFilter::Ptr gen (new TestGenerator (10, 10));
    GenericFilter::Ptr reader (new TestInvert());
    ASSERT_EQ (link (*gen, 0, *reader, 0), 0);
    EXPECT_EQ (InputImage::create (reader->getInputPin (0)), nullptr);

    SourcedInput wide (70000, 2);   // would wrap round in 16 bits
    EXPECT_EQ (InputImage::create (wide.input()), nullptr);
}

TEST (InputImage, EachTouchedTileAsksItsSourceOnce)
{
    SourcedInput chain (2500, 1100);
    auto image = InputImage::create (chain.input());
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (image->getWidth(), 2500);
    EXPECT_EQ (image->getColumns(), 3);
    EXPECT_EQ (chain.g().getProcessCount(), 0) << "nothing is computed before a tile is read";

    EXPECT_EQ (image->getPixelARGB (1500, 100), generatorPixel (1500, 100));
    EXPECT_EQ (image->getPixelARGB (2047, 1023), generatorPixel (2047, 1023));
    ASSERT_EQ (chain.g().getProcessedAreas(), juce::Array<Rect> ({ Rect (1024, 0, 1024, 1024) }));

    EXPECT_EQ (image->getPixelARGB (2499, 1099), generatorPixel (2499, 1099));
    image->setPixelARGB (0, 1050, 0xff000001u);   // a write loads the tile first
    EXPECT_EQ (image->getPixelARGB (1, 1050), generatorPixel (1, 1050));
    EXPECT_EQ (image->getPixelARGB (0, 1050), 0xff000001u);

    EXPECT_EQ (chain.g().getProcessedAreas(),
               juce::Array<Rect> ({ Rect (1024, 0, 1024, 1024), Rect (2048, 1024, 452, 76), Rect (0, 1024, 1024, 76) }));

    // cleared whole, a loaded tile reads transparent and does not load again
    image->clear (1024, 0, 1024, 1024, juce::Colours::transparentBlack);
    EXPECT_EQ (image->getPixelARGB (1500, 100), 0u);
    EXPECT_EQ (chain.g().getProcessCount(), 3);

    // a copy holds the source's pixels: the untouched tiles load now, one request each
    auto copy = image->createCopy (-1, -1);
    EXPECT_EQ (chain.g().getProcessCount(), 6);
    EXPECT_EQ (copy->getPixelARGB (10, 10), generatorPixel (10, 10));
    EXPECT_EQ (copy->getPixelARGB (1500, 100), 0u);
}

TEST (InputImage, ASourceWithoutAnswerLeavesTheTileTransparent)
{
    SourcedInput chain (300, 200);
    chain.g().failWith = 1;
    auto image = InputImage::create (chain.input());
    ASSERT_NE (image, nullptr);

    EXPECT_EQ (image->getPixelARGB (5, 5), 0u);
    EXPECT_EQ (image->getPixelARGB (6, 5), 0u);
    EXPECT_EQ (chain.g().getProcessCount(), 1) << "a tile asks once, also when nothing came";
}
