// The host's pixels into the program's images and the result back into the host's modes.
#include "app/hostconnection/HostPixels.h"
#include "foundation/XImage.h"
#include "foundation/cmm/ColorManager.h"
#include "foundation/cmm/PixelTransform.h"
#include "tests/kit/IccTestProfiles.h"
#include <gtest/gtest.h>

using namespace quill;
using namespace quill::bridge;

namespace
{
    /** A one-row tile of the given pixels (planes bytes each) at (x, y). */
    struct TileFixture
    {
        // The width follows from the byte count: 12 bytes at 3 planes give 4 pixels. A byte count
        // that is no multiple of planes loses its remainder in the integer division. With one row,
        // the row size and the whole pixel block have the same length.
        TileFixture (std::vector<juce::uint8> bytes, int planes, int x = 0, int y = 0)
            : data (std::move (bytes))
        {
            tile.descriptor.x = x;
            tile.descriptor.y = y;
            tile.descriptor.width = (int) data.size() / planes;
            tile.descriptor.height = 1;
            tile.descriptor.rowBytes = (int) data.size();
            tile.descriptor.pixelBytes = (int) data.size();
            // The tile only points into data, so the fixture has to outlive each use of the tile.
            // A copied fixture would still point at the first one's bytes.
            tile.pixels = data.data();
        }

        std::vector<juce::uint8> data;
        PipeTile tile;
    };

    // Returns only pixel (0, 0) of a transparent image, as premultiplied ARGB. The empty rectangle
    // stands for no selection, so nothing is cut away.
    juce::uint32 written (std::vector<juce::uint8> bytes, int mode, int planes)
    {
        XImage image (4, 1, true);
        TileFixture f (std::move (bytes), planes);
        hostpixels::writeHostTile (image, f.tile, mode, planes, {});
        return image.getLine (0)[0];
    }
}

TEST (HostPixels, HostTilesByModeTable)
{
    // The expected values are premultiplied, and rounding adds 127 before dividing by 256: 128 at
    // alpha 64 gives (128 x 64 + 127) / 256 = 32. CMYK bytes run the other way round from ink, so
    // 255 in a plane means none of it.
    const struct { const char* what; std::vector<juce::uint8> bytes; int mode, planes; juce::uint32 argb; } rows[] =
    {
        { "grey",                 { 100 },                   1, 1, 0xff646464u },
        { "grey + alpha",         { 200, 128 },              1, 2, 0x80646464u },   // (200 x 128 + 127) / 256 = 100
        { "RGB",                  { 10, 20, 30 },            3, 3, 0xff0a141eu },
        { "RGB + alpha 0",        { 10, 20, 30, 0 },         3, 4, 0x00000000u },
        { "RGB + alpha 255",      { 10, 20, 30, 255 },       3, 4, 0xff0a141eu },
        { "RGB + alpha 64",       { 255, 128, 1, 64 },       3, 4, 0x40402000u },   // 255 -> 64, 128 -> 32, 1 -> 0
        { "CMYK no ink is white", { 255, 255, 255, 255 },    4, 4, 0xffffffffu },
        { "CMYK full ink black",  { 0, 0, 0, 0 },            4, 4, 0xff000000u },
        { "CMYK + alpha",         { 255, 255, 255, 255, 128 }, 4, 5, 0x807f7f7fu },   // (255 x 128 + 127) / 256 = 127
        { "other mode is white",  { 1, 2, 3, 4 },            9, 4, 0xffffffffu },
    };
    for (auto& r : rows)
        EXPECT_EQ (written (r.bytes, r.mode, r.planes), r.argb) << r.what;
}

TEST (HostPixels, MaskRectangleAndSelectionMakeTheRestTransparent)
{
    // Four RGB pixels of 200 (0xc8) each, so a written pixel reads 0xffc8c8c8 and an untouched or
    // masked one reads 0.
    std::vector<juce::uint8> row (4 * 3, 200);
    // With mask bytes the mask rectangle decides; the stored selection is not used then.
    {
        XImage image (4, 1, true);
        TileFixture f (row, 3);
        juce::uint8 mask[2] { 255, 255 };
        f.tile.descriptor.maskBytes = 2; f.tile.descriptor.maskRowBytes = 2;
        // Right and bottom are exclusive: 1 to 3 covers columns 1 and 2, which matches the two
        // mask bytes per row.
        f.tile.descriptor.maskLeft = 1; f.tile.descriptor.maskTop = 0; f.tile.descriptor.maskRight = 3; f.tile.descriptor.maskBottom = 1;
        f.tile.mask = mask;
        // The selection passed here covers column 0 only. If it were used, pixel 0 would be filled
        // and pixels 1 and 2 empty, the opposite of what is expected.
        hostpixels::writeHostTile (image, f.tile, 3, 3, { 0, 0, 1, 1 });
        EXPECT_EQ (image.getLine (0)[0], 0u);
        EXPECT_EQ (image.getLine (0)[1], 0xffc8c8c8u);
        EXPECT_EQ (image.getLine (0)[2], 0xffc8c8c8u);
        EXPECT_EQ (image.getLine (0)[3], 0u);
    }
    // Without a mask a selection rectangle does.
    {
        XImage image (4, 1, true);
        TileFixture f (row, 3);
        // The selection begins at column 3 and reaches beyond the one-row image, so it must be
        // usable without lying wholly inside the target.
        hostpixels::writeHostTile (image, f.tile, 3, 3, { 3, 0, 5, 5 });
        EXPECT_EQ (image.getLine (0)[2], 0u);
        EXPECT_EQ (image.getLine (0)[3], 0xffc8c8c8u);
    }
    // Pixels beyond the row bytes are not read.
    {
        XImage image (4, 1, true);
        TileFixture f (row, 3);
        // The descriptor still claims a width of 4, but 6 bytes hold only 6 / 3 = 2 pixels. The
        // row length therefore has to limit the copy as well as the width.
        f.tile.descriptor.rowBytes = 6;
        hostpixels::writeHostTile (image, f.tile, 3, 3, {});
        EXPECT_EQ (image.getLine (0)[1], 0xffc8c8c8u);
        EXPECT_EQ (image.getLine (0)[2], 0u);
    }
}

TEST (HostPixels, ResultTilesByModeAndSemiTransparentPixelsSurviveTheRoundTrip)
{
    XImage image (3, 2, true);
    image.getLine (0)[0] = 0xff102030u;
    image.getLine (0)[1] = 0x80402010u;   // premultiplied: straight (128, 64, 32)
    image.getLine (0)[2] = 0x00000000u;
    image.getLine (1)[0] = 0xffffffffu;
    image.getLine (1)[1] = 0xff000000u;

    // A default transform changes no colours, so the expected bytes below come from undoing the
    // premultiplication alone.
    const hostpixels::ResultColourTransform none;
    std::vector<juce::uint8> rgba (3 * 2 * 4);
    hostpixels::convertResultTile (image, { 0, 0, 3, 2 }, 3, 4, none, rgba.data());
    // For the second pixel, red is 64 x 255 / 128 = 127.5 and has to come out as 128. The third
    // has alpha 0 and must give zeros, without a division by its alpha.
    const std::vector<juce::uint8> firstRow { 0x10, 0x20, 0x30, 255, 128, 64, 32, 128, 0, 0, 0, 0 };
    EXPECT_EQ (std::vector<juce::uint8> (rgba.begin(), rgba.begin() + 12), firstRow);

    std::vector<juce::uint8> cmyk (3 * 2 * 4);
    hostpixels::convertResultTile (image, { 0, 0, 3, 2 }, 4, 4, none, cmyk.data());
    // A row takes 3 x 4 = 12 bytes, so byte 12 starts pixel (0, 1) and byte 16 starts pixel (1,
    // 1).
    EXPECT_EQ (std::vector<juce::uint8> (cmyk.begin() + 12, cmyk.begin() + 16), (std::vector<juce::uint8> { 255, 255, 255, 255 }));  // white: no ink
    EXPECT_EQ (cmyk[16 + 3], 0);   // black: all black ink

    std::vector<juce::uint8> grey (3 * 2 * 2);
    hostpixels::convertResultTile (image, { 0, 0, 3, 2 }, 1, 2, none, grey.data());
    // The pixel has three different channels on purpose: an average of 0x10, 0x20 and 0x30 would
    // give 0x20 and fail here.
    EXPECT_EQ (grey[0], 0x10);   // the red byte
    EXPECT_EQ (grey[1], 255);

    // Host -> program -> host keeps a semi-transparent pixel.
    XImage back (1, 1, true);
    TileFixture f ({ 128, 64, 32, 128 }, 4);
    hostpixels::writeHostTile (back, f.tile, 3, 4, {});
    std::vector<juce::uint8> again (4);
    hostpixels::convertResultTile (back, { 0, 0, 1, 1 }, 3, 4, none, again.data());
    // Eight-bit premultiplying drops low bits, hence the tolerance of 1. Here 128 is stored as
    // (128 x 128 + 127) / 256 = 64 and comes back as about 127.5.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR (again[(size_t) i], f.data[(size_t) i], 1) << i;

    EXPECT_EQ (hostpixels::getResultPlanes (1, 1), 1);
    EXPECT_EQ (hostpixels::getResultPlanes (1, 2), 2);
    EXPECT_EQ (hostpixels::getResultPlanes (3, 4), 4);
    EXPECT_EQ (hostpixels::getResultPlanes (4, 5), 5);
    // An unlisted mode gives 4 planes, whatever plane count the host named.
    EXPECT_EQ (hostpixels::getResultPlanes (7, 1), 4);
}

TEST (HostPixels, HostColours)
{
    // All arrays have four bytes, but the mode decides how many count: grey uses the first only,
    // and the 0 after the RGB bytes must not act as an alpha.
    const juce::uint8 grey[4] { 77, 1, 2, 3 }, rgb[4] { 10, 20, 30, 0 }, noInk[4] { 255, 255, 255, 255 };
    EXPECT_EQ (hostpixels::convertHostColour (grey, 1), juce::Colour (77, 77, 77));
    EXPECT_EQ (hostpixels::convertHostColour (rgb, 3), juce::Colour (10, 20, 30));
    EXPECT_EQ (hostpixels::convertHostColour (noInk, 4), juce::Colours::white);
}

TEST (HostPixels, WithAHostProfileAndColourManagementRowsPassTheTransform)
{
    quill::test::ScopedProfileFolder profiles;
    auto* manager = CMM::ColorManager::getInstance();
    manager->loadSettings();
    const auto hostBytes = quill::test::IccProfiles::makeRGB ("Host wide gamut", 1.8, 0.08);
    CMM::ICCProfileImpl::Ptr host = CMM::ICCProfileImpl::createFromData (hostBytes.getData(), hostBytes.getSize());
    // Stops the test here if the profile cannot be read, because the pointer is used in all the
    // steps below.
    ASSERT_NE (host, nullptr);

    manager->setEnabled (false);
    EXPECT_TRUE (hostpixels::ResultColourTransform::forHostProfile (host.get()).isPassThrough());

    manager->setEnabled (true);
    // The transform is requested anew after the switch. The one built above, with management off,
    // was a pass-through despite a valid profile.
    const auto transform = hostpixels::ResultColourTransform::forHostProfile (host.get());
    ASSERT_FALSE (transform.isPassThrough());

    XImage image (2, 1, true);
    image.getLine (0)[0] = 0xff3080c0u;
    image.getLine (0)[1] = 0xff3080c0u;
    std::vector<juce::uint8> out (2 * 3);
    hostpixels::convertResultTile (image, { 0, 0, 2, 1 }, 3, 3, transform, out.data());

    // The same as the single-pixel converter over the same chain.
    auto chain = manager->createDisplayToProfileTransform (host.get(), manager->getRenderingIntent() >= 0 ? manager->getRenderingIntent() : 1);
    auto single = CMM::PixelTransform::create (chain.get());
    // The single-pixel converter works on blue, green, red, while the result tile is red, green,
    // blue. That is why the comparisons below cross the indices 0 and 2.
    juce::uint8 bgr[3] { 0xc0, 0x80, 0x30 };
    single->convert (bgr);
    EXPECT_EQ (out[0], bgr[2]);
    EXPECT_EQ (out[1], bgr[1]);
    EXPECT_EQ (out[2], bgr[0]);
    // Without this check the comparison would also hold if both paths left the colour unchanged.
    EXPECT_NE (std::vector<juce::uint8> (out.begin(), out.begin() + 3), (std::vector<juce::uint8> { 0x30, 0x80, 0xc0 }));
    // Equal input pixels must give equal output, which shows that the conversion goes past the
    // first pixel of the row.
    EXPECT_EQ (std::vector<juce::uint8> (out.begin(), out.begin() + 3), std::vector<juce::uint8> (out.begin() + 3, out.end()));
    // The manager is a shared instance, so management is switched off again for the tests that
    // follow.
    manager->setEnabled (false);
}
