#include "foundation/FreeImageLoader.h"
#include "foundation/ImageFile.h"
#include "foundation/ImageFileOrientation.h"
#include "foundation/ImageLoadingCtx.h"
#include "foundation/JpegDecoder.h"
#include "foundation/Premultiply.h"
#include "foundation/cmm/ICCProfileImpl.h"
#include "tests/kit/TestSupport.h"
#include "tests/kit/LogCapture.h"
#include <gtest/gtest.h>
#include <zlib.h>
#include <thread>
#include <future>
#include <algorithm>
#include <atomic>
#include <numeric>
#include <FreeImage.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quill;
using namespace quill::test;

#if defined (__SANITIZE_THREAD__)
// FreeImage's TIFF reader, over Debian's libtiff 4.5, copies a TIFF's colour profile out of memory
// that libtiff has already freed (the loader reads the profile itself, with libtiff, for that
// reason). That fault is FreeImage's and not a matter of threads: keep it out of the race runs.
extern "C" const char* __tsan_default_suppressions() { return "called_from_lib:libfreeimage.so\n"; }
#endif

namespace
{
    // A straight (un-premultiplied) RGBA pattern with every kind of alpha.
    std::vector<juce::uint8> makeRgba (int w, int h, bool opaque)
    {
        std::vector<juce::uint8> rgba ((size_t) w * (size_t) h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                auto* p = &rgba[((size_t) y * (size_t) w + (size_t) x) * 4];
                p[0] = (juce::uint8) (x * 255 / juce::jmax (1, w - 1));
                p[1] = (juce::uint8) (y * 255 / juce::jmax (1, h - 1));
                p[2] = (juce::uint8) ((x * 7 + y * 13) & 0xff);
                p[3] = opaque ? 255 : (juce::uint8) ((x + y * w) * 37 % 256);
                if (p[3] == 0)
                    p[0] = p[1] = p[2] = 0;   // transparent pixels carry no colour once premultiplied
            }
        return rgba;
    }

    // Smooth gradients, for the formats that lose detail by design.
    std::vector<juce::uint8> makeSmoothRgba (int w, int h)
    {
        std::vector<juce::uint8> rgba ((size_t) w * (size_t) h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                auto* p = &rgba[((size_t) y * (size_t) w + (size_t) x) * 4];
                p[0] = (juce::uint8) (x * 255 / (w - 1));
                p[1] = (juce::uint8) (y * 255 / (h - 1));
                p[2] = (juce::uint8) ((x + y) * 255 / (w + h - 2));
                p[3] = 255;
            }
        return rgba;
    }

    std::unique_ptr<XImage> imageFromRgba (const std::vector<juce::uint8>& rgba, int w, int h)
    {
        auto image = std::make_unique<XImage> (w, h, false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                auto* p = &rgba[((size_t) y * (size_t) w + (size_t) x) * 4];
                image->setPixelWord (x, y, premultiplyARGB (((juce::uint32) p[3] << 24) | ((juce::uint32) p[0] << 16) | ((juce::uint32) p[1] << 8) | p[2]));
            }
        return image;
    }

    bool writeBytes (const juce::File& f, const void* data, size_t size)
    {
        f.deleteFile();
        return f.replaceWithData (data, size);
    }

    // ImageMagick's reading of a file as 8-bit RGBA.
    std::vector<juce::uint8> readWithImageMagick (const juce::File& file, const juce::File& scratch)
    {
        auto raw = scratch.getChildFile (file.getFileName() + ".rgba");
        // ImageMagick keeps a TGA's bottom-left origin as an attribute: -auto-orient applies it.
        auto r = runTool ({ "/usr/bin/convert", file.getFullPathName() + "[0]", "-auto-orient", "-depth", "8", "rgba:" + raw.getFullPathName() });
        EXPECT_EQ (r.exitCode, 0) << r.output;
        juce::MemoryBlock block;
        raw.loadFileAsData (block);
        auto* b = static_cast<const juce::uint8*> (block.getData());
        return std::vector<juce::uint8> (b, b + block.getSize());
    }

    juce::File writeWithImageMagick (const std::vector<juce::uint8>& rgba, int w, int h, const juce::File& target, const juce::StringArray& extra = {})
    {
        auto raw = target.getSiblingFile (target.getFileName() + ".src.rgba");
        EXPECT_TRUE (writeBytes (raw, rgba.data(), rgba.size()));
        juce::StringArray args { "/usr/bin/convert", "-size", juce::String (w) + "x" + juce::String (h), "-depth", "8", "rgba:" + raw.getFullPathName() };
        args.addArray (extra);
        const auto ext = target.getFileExtension().toLowerCase();
        if (ext == ".tga")
            args.addArray ({ "-orient", "TopLeft" });   // else it flags the origin bottom-left while writing top-down
        // The plain BMP header every reader knows (ImageMagick writes version 5 by default).
        args.add ((ext == ".bmp" ? "BMP3:" : "") + target.getFullPathName());
        auto r = runTool (args);
        EXPECT_EQ (r.exitCode, 0) << r.output;
        return target;
    }

    juce::String identify (const juce::File& file, const juce::String& format)
    {
        return runTool ({ "/usr/bin/identify", "-format", format, file.getFullPathName() + "[0]" }).output.trim();
    }

    int maxChannelDifference (const std::vector<juce::uint8>& a, const std::vector<juce::uint8>& b, bool colourOnly)
    {
        if (a.size() != b.size())
            return 1000;
        int worst = 0;
        for (size_t i = 0; i < a.size(); ++i)
            if (! colourOnly || (i % 4) != 3)
                worst = juce::jmax (worst, std::abs ((int) a[i] - (int) b[i]));
        return worst;
    }

    double meanChannelDifference (const std::vector<juce::uint8>& a, const std::vector<juce::uint8>& b)
    {
        if (a.size() != b.size() || a.empty())
            return 1000;
        double sum = 0;
        for (size_t i = 0; i < a.size(); ++i)
            if ((i % 4) != 3)
                sum += std::abs ((int) a[i] - (int) b[i]);
        return sum / (double) (a.size() / 4 * 3);
    }

    // The image's pixels as straight RGBA, the way a file stores them.
    std::vector<juce::uint8> straightRgba (const XImage& image)
    {
        std::vector<juce::uint8> out ((size_t) image.getWidth() * (size_t) image.getHeight() * 4);
        size_t i = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto s = unpremultiplyARGB (image.getPixelWord (x, y));
                out[i++] = (juce::uint8) (s >> 16); out[i++] = (juce::uint8) (s >> 8); out[i++] = (juce::uint8) s; out[i++] = (juce::uint8) (s >> 24);
            }
        return out;
    }

    std::vector<juce::uint8> premultipliedRgba (const std::vector<juce::uint8>& straight)
    {
        auto out = straight;
        for (size_t i = 0; i < out.size(); i += 4)
            for (int c = 0; c < 3; ++c)
                out[i + (size_t) c] = premultiplyChannel (out[i + (size_t) c], out[i + 3]);
        return out;
    }

    std::vector<juce::uint8> storedRgba (const XImage& image)
    {
        std::vector<juce::uint8> out;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto s = image.getPixelWord (x, y);
                out.push_back ((juce::uint8) (s >> 16)); out.push_back ((juce::uint8) (s >> 8)); out.push_back ((juce::uint8) s); out.push_back ((juce::uint8) (s >> 24));
            }
        return out;
    }

    struct ImageFiles : ::testing::Test
    {
        void SetUp() override    { FreeImageLoader::initialise(); folder = test::makeTempFolder ("imagefiles"); }
        void TearDown() override { folder.deleteRecursively(); }
        juce::File folder;
    };
}

//==============================================================================
TEST (ImageFileFormats, TableByExtensionIgnoringCase)
{
    struct Case { const char* ext; int format; const char* mime; int bits; };
    const Case cases[] = {
        { ".jpg", 2, "image/jpeg", 24 }, { ".JPEG", 2, "image/jpeg", 24 }, { ".Jpg", 2, "image/jpeg", 24 },
        { ".png", 13, "image/png", 32 }, { ".bmp", 0, "image/bmp", 24 }, { ".tga", 17, "image/targa", 32 },
        { ".gif", 25, "image/gif", 8 },  { ".TIF", 18, "image/tiff", 32 },
        { ".tiff", -1, "image/unknown", 32 }, { ".jpe", -1, "image/unknown", 32 }, { ".exr", -1, "image/unknown", 32 }, { "", -1, "image/unknown", 32 },
    };
    for (auto& c : cases)
    {
        const int format = FreeImageLoader::formatFromExtension (c.ext);
        EXPECT_EQ (format, c.format) << c.ext;
        EXPECT_EQ (mimeTypeForFormat (format), juce::String (c.mime)) << c.ext;
        EXPECT_EQ (bitsPerPixelForFormat (format), c.bits) << c.ext;
    }

    EXPECT_EQ (getPathExtension ("/a.b/picture"), juce::String());
    EXPECT_EQ (getPathExtension ("/a/picture.tar.BIN"), juce::String (".BIN"));
}

TEST (ImageFileFormats, JpegQualityChoosesTheNearestFlag)
{
    struct Case { float quality; int flag; };
    const Case cases[] = { { 1.0f, 0x80 }, { 0.875f, 0x80 }, { 0.8f, 0x100 }, { 0.75f, 0x100 }, { 0.5f, 0x200 },
                           { 0.3f, 0x400 }, { 0.25f, 0x400 }, { 0.1f, 0x800 }, { 0.0f, 0x800 }, { 5.0f, 0x80 } };
    for (auto& c : cases)
    {
        ImageSaveOptions options;
        options.setFormatFloat (c.quality);
        EXPECT_EQ (FreeImageLoader::jpegSaveFlags (2, &options), c.flag | 0x24000) << c.quality;
        EXPECT_EQ (FreeImageLoader::jpegSaveFlags (13, &options), 0);
    }
    EXPECT_EQ (FreeImageLoader::jpegSaveFlags (2, nullptr), 0);
}

//==============================================================================
TEST_F (ImageFiles, RawDumpLayoutAndRoundTrip)
{
    XImage image (3, 2, true);
    for (int i = 0; i < 6; ++i)
        image.setPixelWord (i % 3, i / 3, 0x80402010u + (juce::uint32) i);

    auto file = folder.getChildFile ("picture.bin");
    writeBytes (file, std::string (100, 'x').data(), 100);   // an older, longer file is replaced, not appended to
    ASSERT_EQ (saveImageFile (&image, file.getFullPathName()), 0);

    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    ASSERT_EQ (bytes.getSize(), 32u);
    const juce::uint8 header[] = { 3, 0, 0, 0, 2, 0, 0, 0, 0x10, 0x20, 0x40, 0x80 };
    EXPECT_EQ (std::memcmp (bytes.getData(), header, sizeof (header)), 0);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*") , 1)
        << "no temporary file is left behind";
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);

    // The suffix decides, in any case, whatever the content.
    auto upper = folder.getChildFile ("picture.BIN");
    file.copyFileTo (upper);
    for (auto& f : { file, upper })
    {
        std::unique_ptr<XImage> loaded;
        ASSERT_EQ (loadImageFile (f.getFullPathName(), loaded), 0) << f.getFileName();
        ASSERT_EQ (loaded->getWidth(), 3);
        ASSERT_EQ (loaded->getHeight(), 2);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ (loaded->getPixelWord (i % 3, i / 3), 0x80402010u + (juce::uint32) i);
    }
}

TEST_F (ImageFiles, RawDumpRefusesDamagedHeadersAndShortFiles)
{
    auto dump = [] (juce::int32 w, juce::int32 h, size_t pixelBytes)
    {
        juce::MemoryOutputStream out;
        out.writeInt (w);
        out.writeInt (h);
        for (size_t i = 0; i < pixelBytes; ++i)
            out.writeByte ((char) i);
        return out.getMemoryBlock();
    };

    struct Case { const char* name; juce::MemoryBlock data; };
    const Case cases[] = {
        { "empty", juce::MemoryBlock() },
        { "header only half", juce::MemoryBlock ("\x03\x00\x00", 3) },
        { "zero width", dump (0, 5, 0) },
        { "negative height", dump (3, -2, 24) },
        { "one byte short", dump (3, 2, 23) },
        { "huge declared size", dump (1 << 30, 1 << 30, 16) },
        { "product overflows 32 bits", dump (65536, 65536, 16) },
    };

    LogCapture log;
    for (auto& c : cases)
    {
        auto file = folder.getChildFile (juce::String (c.name).replaceCharacter (' ', '_') + ".bin");
        writeBytes (file, c.data.getData(), c.data.getSize());
        std::unique_ptr<XImage> loaded;
        EXPECT_EQ (loadImageFile (file.getFullPathName(), loaded), 1) << c.name;
        EXPECT_EQ (loaded, nullptr) << c.name;
        EXPECT_TRUE (log.contains (file.getFileName())) << c.name;
    }

    auto dir = folder.getChildFile ("folder.bin");
    dir.createDirectory();
    std::unique_ptr<XImage> fromFolder;
    EXPECT_EQ (loadImageFile (dir.getFullPathName(), fromFolder), 1);
    EXPECT_TRUE (log.contains ("folder.bin"));

    // A longer file reads its declared pixels.
    auto longer = folder.getChildFile ("longer.bin");
    auto data = dump (2, 1, 12);
    writeBytes (longer, data.getData(), data.getSize());
    std::unique_ptr<XImage> loaded;
    EXPECT_EQ (loadImageFile (longer.getFullPathName(), loaded), 0);
}

//==============================================================================
// Files ImageMagick wrote, read by us: the premultiplied pixels of what ImageMagick reads.
TEST_F (ImageFiles, ReadsWhatImageMagickWrites)
{
    const int w = 37, h = 23;
    struct Case { const char* name; bool opaque; juce::StringArray extra; int tolerance; };
    const Case cases[] = {
        { "png.png", false, {}, 0 },
        { "grey.png", true, { "-colorspace", "Gray" }, 0 },
        { "tga.tga", false, {}, 0 },
        { "tif.tif", false, {}, 0 },
        { "bmp.bmp", true, { "-type", "TrueColor" }, 0 },
        { "gif.gif", true, {}, 0 },
        { "jpg.jpg", true, { "-quality", "92" }, 1 },   // both libjpeg with the accurate IDCT
        { "16bit.tif", false, { "-depth", "16" }, 0 },
    };

    for (auto& c : cases)
    {
        auto file = writeWithImageMagick (makeRgba (w, h, c.opaque), w, h, folder.getChildFile (c.name), c.extra);
        auto expected = premultipliedRgba (readWithImageMagick (file, folder));

        std::unique_ptr<XImage> loaded;
        ImageFileInfo info;
        ASSERT_EQ (loadImageFile (file.getFullPathName(), loaded, &info), 0) << c.name;
        ASSERT_EQ (loaded->getWidth(), w) << c.name;
        ASSERT_EQ (loaded->getHeight(), h) << c.name;
        EXPECT_TRUE (info.hasFlag (ImageFileInfo::widthSet | ImageFileInfo::heightSet));
        EXPECT_EQ (info.width, w);
        EXPECT_EQ (info.height, h);
        EXPECT_LE (maxChannelDifference (storedRgba (*loaded), expected, false), c.tolerance) << c.name;
    }
}

// A 4:2:0 JPEG with colour edges (tests/tools/make_jpeg_fixture.py) against its reference decode,
// made with libjpeg's accurate inverse DCT and smooth upsampling: the fast mode is off by far more.
TEST_F (ImageFiles, JpegDecodesAccurately)
{
    const auto data = juce::File (QUILL_TEST_DATA).getChildFile ("jpeg");
    juce::MemoryBlock ppm;
    ASSERT_TRUE (data.getChildFile ("edges420.ppm").loadFileAsData (ppm));
    const int w = 45, h = 29;
    const juce::String header ("P6\n45 29\n255\n");
    ASSERT_EQ (ppm.getSize(), (size_t) header.length() + (size_t) (w * h * 3));
    ASSERT_EQ (juce::String::fromUTF8 ((const char*) ppm.getData(), header.length()), header);

    std::vector<juce::uint8> expected;
    const auto* rgb = (const juce::uint8*) ppm.getData() + header.length();
    for (int i = 0; i < w * h; ++i)
        expected.insert (expected.end(), { rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 255 });

    std::unique_ptr<XImage> loaded;
    ASSERT_EQ (loadImageFile (data.getChildFile ("edges420.jpg").getFullPathName(), loaded), 0);
    ASSERT_EQ (loaded->getWidth(), w);
    ASSERT_EQ (loaded->getHeight(), h);
    EXPECT_LE (maxChannelDifference (storedRgba (*loaded), expected, false), 1);
}

// Colour JPEGs are decoded by libjpeg straight into the picture's rows, others by FreeImage: either
// way a JPEG's pixels are those of FreeImage's accurate decode of the same bytes, to the bit, at
// sizes that end in part of a block, in every chroma layout, progressive and damaged in the scan.
TEST_F (ImageFiles, JpegPixelsAreFreeImagesAccurateDecode)
{
    const int w = 37, h = 23;
    struct Case { const char* name; juce::StringArray extra; };
    const Case cases[] = {
        { "420.jpg", { "-sampling-factor", "2x2,1x1,1x1" } },
        { "422.jpg", { "-sampling-factor", "2x1,1x1,1x1" } },
        { "444.jpg", { "-sampling-factor", "1x1,1x1,1x1", "-quality", "97" } },
        { "progressive.jpg", { "-interlace", "JPEG" } },
        { "rgb.jpg", { "-define", "jpeg:colorspace=2" } },      // stored as RGB, without YCbCr
        { "grey.jpg", { "-colorspace", "Gray" } },              // one component: FreeImage's way
        { "cmyk.jpg", { "-colorspace", "CMYK" } },              // four: FreeImage's way
        { "damaged.jpg", {} },                                  // scan bytes overwritten below
    };

    for (auto& c : cases)
    {
        auto file = writeWithImageMagick (makeRgba (w, h, true), w, h, folder.getChildFile (c.name), c.extra);
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes)) << c.name;

        if (juce::String (c.name) == "damaged.jpg")
        {
            // A run of bytes in the middle of the entropy-coded data: libjpeg warns and goes on.
            auto* b = static_cast<juce::uint8*> (bytes.getData());
            for (size_t i = bytes.getSize() * 3 / 5; i < bytes.getSize() * 3 / 5 + 24; ++i)
                b[i] = (juce::uint8) (b[i] == 0xFF || b[i] == 0xA5 ? 0x3C : b[i] ^ 0x5A);   // never a marker
            ASSERT_TRUE (writeBytes (file, bytes.getData(), bytes.getSize()));
        }

        FIMEMORY* memory = FreeImage_OpenMemory (static_cast<BYTE*> (bytes.getData()), (DWORD) bytes.getSize());
        FIBITMAP* decoded = FreeImage_LoadFromMemory (FIF_JPEG, memory, JPEG_ACCURATE);
        FreeImage_CloseMemory (memory);
        ASSERT_NE (decoded, nullptr) << c.name;
        FIBITMAP* bits = FreeImage_ConvertTo32Bits (decoded);
        FreeImage_Unload (decoded);
        ASSERT_NE (bits, nullptr) << c.name;

        std::unique_ptr<XImage> loaded;
        ImageFileInfo info;
        CMM::ICCProfileImpl::Ptr profile (new CMM::QLMICCProfile());
        test::LogCapture capture;
        ASSERT_EQ (loadImageFile (file.getFullPathName(), loaded, &info, profile.get()), 0) << c.name;
        if (juce::String (c.name) == "damaged.jpg")
            EXPECT_TRUE (capture.contains ("Corrupt JPEG data")) << "the damage is logged";
        ASSERT_EQ (loaded->getWidth(), w) << c.name;
        ASSERT_EQ (loaded->getHeight(), h) << c.name;
        EXPECT_FALSE (profile->hasIccInformation()) << c.name;

        int differing = 0;
        for (int y = 0; y < h; ++y)
        {
            const auto* row = FreeImage_GetScanLine (bits, h - 1 - y);   // bottom-up
            for (int x = 0; x < w; ++x, row += 4)
            {
                const auto expected = 0xff000000u | ((juce::uint32) row[FI_RGBA_RED] << 16)
                                    | ((juce::uint32) row[FI_RGBA_GREEN] << 8) | row[FI_RGBA_BLUE];
                differing += loaded->getPixelWord (x, y) != expected ? 1 : 0;
            }
        }
        FreeImage_Unload (bits);
        EXPECT_EQ (differing, 0) << c.name;
    }
}

// Files we write, read by ImageMagick: our un-premultiplied pixels, at the bit depth of the table.
TEST_F (ImageFiles, WritesWhatImageMagickReads)
{
    const int w = 41, h = 29;
    auto translucent = imageFromRgba (makeRgba (w, h, false), w, h);
    auto opaque = imageFromRgba (makeRgba (w, h, true), w, h);
    auto smooth = imageFromRgba (makeSmoothRgba (w, h), w, h);

    struct Case { const char* name; const XImage& image; const char* channels; double meanTolerance; };
    const Case cases[] = {
        { "a.png", *translucent, "srgba", 0 }, { "a.tga", *translucent, "srgba", 0 }, { "a.tif", *translucent, "srgba", 0 },
        { "a.tiff", *translucent, "srgba", 0 }, { "a.bmp", *opaque, "srgb", 0 }, { "a.jpg", *smooth, "srgb", 1.0 },
        { "a.JPEG", *smooth, "srgb", 1.0 }, { "a.gif", *smooth, "srgb", 8.0 },   // 256 colours for a three-way gradient
    };

    for (auto& c : cases)
    {
        auto file = folder.getChildFile (c.name);
        auto& image = c.image;
        ImageSaveOptions options;
        options.setFormatFloat (1.0f);
        ASSERT_EQ (saveImageFile (&image, file.getFullPathName(), nullptr, &options), 0) << c.name;

        EXPECT_EQ (identify (file, "%[channels]"), juce::String (c.channels)) << c.name;
        auto read = readWithImageMagick (file, folder);
        auto ours = straightRgba (image);
        if (c.meanTolerance == 0)
        {
            EXPECT_EQ (maxChannelDifference (read, ours, false), 0) << c.name;

            // ImageMagick's own comparison with the same pixels written by ImageMagick (not for
            // TGA: compare takes the stored row order, and the two files differ in origin).
            if (file.hasFileExtension ("tga"))
                continue;
            auto reference = writeWithImageMagick (ours, w, h, folder.getChildFile (juce::String ("reference-") + c.name));
            auto compared = runTool ({ "/usr/bin/compare", "-metric", "AE", file.getFullPathName(), reference.getFullPathName(), "null:" });
            EXPECT_EQ (compared.exitCode, 0) << c.name << ": " << compared.output;
            EXPECT_EQ (compared.output.trim(), juce::String ("0")) << c.name;
        }
        else
            EXPECT_LT (meanChannelDifference (read, ours), c.meanTolerance) << c.name;
    }

    EXPECT_EQ (identify (folder.getChildFile ("a.gif"), "%[type]"), juce::String ("Palette"));
    EXPECT_EQ (identify (folder.getChildFile ("a.bmp"), "%[bit-depth]/%[type]"), juce::String ("8/TrueColor"));
}

TEST_F (ImageFiles, JpegQualityReachesTheEncoder)
{
    auto image = imageFromRgba (makeRgba (64, 64, true), 64, 64);
    juce::int64 sizes[2] {};
    const float qualities[] = { 0.1f, 1.0f };
    for (int i = 0; i < 2; ++i)
    {
        ImageSaveOptions options;
        options.setFormatFloat (qualities[i]);
        auto file = folder.getChildFile ("q" + juce::String (i) + ".jpg");
        ASSERT_EQ (saveImageFile (image.get(), file.getFullPathName(), nullptr, &options), 0);
        sizes[i] = file.getSize();
        const int estimated = identify (file, "%Q").getIntValue();
        EXPECT_EQ (estimated, i == 0 ? 10 : 100);   // FreeImage's bad and superb qualities
    }
    EXPECT_LT (sizes[0], sizes[1]);
}

TEST_F (ImageFiles, SemiTransparentPixelIsPremultipliedOnLoadAndRestoredOnSave)
{
    // Blue 200, green 100, red 50, alpha 128, written by ImageMagick as TGA (read through FreeImage).
    const std::vector<juce::uint8> rgba { 50, 100, 200, 128 };
    auto file = writeWithImageMagick (rgba, 1, 1, folder.getChildFile ("pixel.tga"));

    std::unique_ptr<XImage> loaded;
    ASSERT_EQ (loadImageFile (file.getFullPathName(), loaded), 0);
    const juce::uint32 expected = (128u << 24) | ((juce::uint32) premultiplyChannel (50, 128) << 16)
                                | ((juce::uint32) premultiplyChannel (100, 128) << 8) | premultiplyChannel (200, 128);
    EXPECT_EQ (loaded->getPixelWord (0, 0), expected);
    EXPECT_EQ (expected, 0x80193264u);

    auto saved = folder.getChildFile ("again.tga");
    ASSERT_EQ (saveImageFile (loaded.get(), saved.getFullPathName()), 0);
    const auto read = readWithImageMagick (saved, folder);
    ASSERT_EQ (read.size(), 4u);
    EXPECT_EQ (read, (std::vector<juce::uint8> { unpremultiplyChannel (25, 128), unpremultiplyChannel (50, 128), unpremultiplyChannel (100, 128), 128 }));
    EXPECT_EQ (loaded->getPixelWord (0, 0), expected) << "the source image is left unchanged";
}

TEST_F (ImageFiles, SavingRefusesWhatCannotBeWritten)
{
    XImage small (4, 4, true);
    XImage wide (FreeImageLoader::maxSideToSave + 1, 1, true);
    XImage empty (0, 0, true);
    auto existing = folder.getChildFile ("keep.png");
    writeBytes (existing, "old", 3);

    LogCapture log;
    struct Case { const XImage* image; juce::String path; };
    const Case cases[] = {
        { &wide, folder.getChildFile ("wide.png").getFullPathName() },
        { &empty, folder.getChildFile ("empty.png").getFullPathName() },
        { &small, folder.getChildFile ("a.exr").getFullPathName() },
        { &small, folder.getChildFile ("a.unknownsuffix").getFullPathName() },
        { &small, folder.getChildFile ("missing/folder/a.png").getFullPathName() },
        { &small, folder.getFullPathName() + "/" },
        { nullptr, folder.getChildFile ("null.png").getFullPathName() },
        { &small, "" },
    };
    for (auto& c : cases)
    {
        EXPECT_EQ (saveImageFile (c.image, c.path), 1) << c.path;
        EXPECT_TRUE (log.contains ("Cannot save image file \"" + c.path + "\"")) << c.path;
    }

    // A folder named like an image is never replaced.
    auto dir = folder.getChildFile ("dir.png");
    dir.createDirectory();
    EXPECT_EQ (saveImageFile (&small, dir.getFullPathName()), 1);
    EXPECT_TRUE (dir.isDirectory());

    // Nothing written under the failed names, and the earlier file is intact.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 1);
    EXPECT_EQ (existing.loadFileAsString(), juce::String ("old"));

    // A save that succeeds replaces it.
    EXPECT_EQ (saveImageFile (&small, existing.getFullPathName()), 0);
    EXPECT_GT (existing.getSize(), 3);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 1);
}

// The writer follows the name's extension in any spelling the formats are known by.
TEST_F (ImageFiles, EverySpellingOfAFormatsNameWritesThatFormat)
{
    XImage small (5, 3, true);
    struct Case { const char* name; std::initializer_list<int> signature; };
    const Case cases[] = {
        { "a.png", { 0x89, 'P', 'N', 'G' } },       { "b.PNG", { 0x89, 'P', 'N', 'G' } },
        { "c.jpg", { 0xFF, 0xD8, 0xFF } },          { "d.JPEG", { 0xFF, 0xD8, 0xFF } },
        { "e.jpg.JPG", { 0xFF, 0xD8, 0xFF } },      { "f.Tif", { 'I', 'I', 0x2A, 0x00 } },
        { "g.tiff", { 'I', 'I', 0x2A, 0x00 } },     { "h.bmp", { 'B', 'M' } },
        { "i.GIF", { 'G', 'I', 'F', '8' } },        { "j.name.with.dots.png", { 0x89, 'P', 'N', 'G' } },
    };
    for (auto& c : cases)
    {
        const auto file = folder.getChildFile (c.name);
        ASSERT_EQ (saveImageFile (&small, file.getFullPathName()), 0) << c.name;
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes));
        ASSERT_GE (bytes.getSize(), c.signature.size()) << c.name;
        size_t i = 0;
        for (auto b : c.signature)
            EXPECT_EQ ((int) (juce::uint8) bytes[i++], b) << c.name;
    }
}

//==============================================================================
TEST (ImageFileOrientation, EachValueTurnsTheImageUpright)
{
    // A 3 x 2 image whose pixels are numbered row by row:  0 1 2 / 3 4 5.
    auto make = []
    {
        auto image = std::make_unique<XImage> (3, 2, false);
        for (int i = 0; i < 6; ++i)
            image->setPixelWord (i % 3, i / 3, 0xff000000u | (juce::uint32) i);
        return image;
    };

    struct Case { int orientation; int w, h; std::vector<int> rows; };
    const Case cases[] = {
        { 1, 3, 2, { 0, 1, 2, 3, 4, 5 } },
        { 2, 3, 2, { 2, 1, 0, 5, 4, 3 } },
        { 3, 3, 2, { 5, 4, 3, 2, 1, 0 } },
        { 4, 3, 2, { 3, 4, 5, 0, 1, 2 } },
        { 5, 2, 3, { 0, 3, 1, 4, 2, 5 } },   // transposed
        { 6, 2, 3, { 3, 0, 4, 1, 5, 2 } },   // quarter turn clockwise
        { 7, 2, 3, { 5, 2, 4, 1, 3, 0 } },   // transverse
        { 8, 2, 3, { 2, 5, 1, 4, 0, 3 } },   // three quarter turns clockwise
        { 0, 3, 2, { 0, 1, 2, 3, 4, 5 } },
        { 9, 3, 2, { 0, 1, 2, 3, 4, 5 } },
    };

    for (auto& c : cases)
    {
        auto image = make();
        EXPECT_EQ (turnImageUpright (image, c.orientation), 0);
        ASSERT_EQ (image->getWidth(), c.w) << c.orientation;
        ASSERT_EQ (image->getHeight(), c.h) << c.orientation;
        std::vector<int> rows;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                rows.push_back ((int) (image->getPixelWord (x, y) & 0xff));
        EXPECT_EQ (rows, c.rows) << "orientation " << c.orientation;
    }

    std::unique_ptr<XImage> none;
    EXPECT_EQ (turnImageUpright (none, 6), 2);
}

TEST_F (ImageFiles, OrientationFromTheFileIsApplied)
{
    const int w = 30, h = 20;
    auto rgba = makeRgba (w, h, true);

    // TIFF with its orientation tag, written by ImageMagick.
    auto tif = writeWithImageMagick (rgba, w, h, folder.getChildFile ("turned.tif"), { "-orient", "RightTop" });
    ASSERT_EQ (identify (tif, "%[orientation]"), juce::String ("RightTop"));

    // JPEG with an Exif orientation of 6, the way cameras store it: an APP1 segment after SOI.
    auto plain = writeWithImageMagick (rgba, w, h, folder.getChildFile ("plain.jpg"), { "-quality", "95" });
    juce::MemoryBlock jpeg;
    plain.loadFileAsData (jpeg);
    const juce::uint8 exif[] = {
        0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0,
        'I', 'I', 0x2A, 0x00, 0x08, 0x00, 0x00, 0x00,                      // TIFF header, IFD at 8
        0x01, 0x00,                                                       // one entry
        0x12, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00,   // Orientation SHORT 1 = 6
        0x00, 0x00, 0x00, 0x00 };                                         // no next IFD
    juce::MemoryBlock withExif;
    withExif.append (jpeg.getData(), 2);
    withExif.append (exif, sizeof (exif));
    withExif.append (static_cast<const char*> (jpeg.getData()) + 2, jpeg.getSize() - 2);
    auto exifJpeg = folder.getChildFile ("exif.jpg");
    writeBytes (exifJpeg, withExif.getData(), withExif.getSize());
    ASSERT_EQ (identify (exifJpeg, "%[orientation]"), juce::String ("RightTop"));

    for (auto& file : { tif, exifJpeg })
    {
        std::unique_ptr<XImage> upright;
        ImageFileInfo info;
        ASSERT_EQ (loadImageFile (file.getFullPathName(), upright, &info), 0) << file.getFileName();
        EXPECT_TRUE (info.hasFlag (ImageFileInfo::orientationSet)) << file.getFileName();
        EXPECT_EQ (info.orientation, 6);
        ASSERT_EQ (upright->getWidth(), h) << file.getFileName();
        ASSERT_EQ (upright->getHeight(), w) << file.getFileName();

        // Without a record no metadata is read and the image stays as stored.
        std::unique_ptr<XImage> stored;
        ASSERT_EQ (loadImageFile (file.getFullPathName(), stored), 0);
        ASSERT_EQ (stored->getWidth(), w);

        // The stored top-left pixel is the upright top-right one.
        const auto a = stored->getPixelWord (0, 0), b = upright->getPixelWord (h - 1, 0);
        for (int shift = 0; shift < 24; shift += 8)
            EXPECT_NEAR ((int) ((a >> shift) & 0xff), (int) ((b >> shift) & 0xff), 2) << file.getFileName();
    }
}

//==============================================================================
TEST_F (ImageFiles, LoadingContextDecodesEachFileOnceAndKeepsFilesApart)
{
    auto a = writeWithImageMagick (makeRgba (8, 6, false), 8, 6, folder.getChildFile ("a.png"));
    auto b = writeWithImageMagick (makeRgba (5, 9, true), 5, 9, folder.getChildFile ("b.tif"));
    auto bAlias = folder.getChildFile ("sub/../b.tif").getFullPathName();   // the same file by another name

    std::unique_ptr<XImage> first, again, other, otherAgain;
    ImageFileInfo infoA, infoAgain;
    {
        ImageLoadingCtx context;
        EXPECT_TRUE (context.isRegistered());
        EXPECT_EQ (ImageLoadingCtx::getCurrent(), &context);
        {
            ImageLoadingCtx nested;
            EXPECT_FALSE (nested.isRegistered());
            EXPECT_EQ (ImageLoadingCtx::getCurrent(), &context);
        }
        EXPECT_EQ (ImageLoadingCtx::getCurrent(), &context) << "a nested context leaves the outer one registered";

        ASSERT_EQ (loadImageFile (a.getFullPathName(), first, &infoA), 0);
        ASSERT_EQ (loadImageFile (b.getFullPathName(), other), 0);

        // Decoded once: the files may go away, the context still answers.
        a.deleteFile();
        b.deleteFile();
        ASSERT_EQ (loadImageFile (a.getFullPathName(), again, &infoAgain), 0);
        ASSERT_EQ (loadImageFile (bAlias, otherAgain), 0);
        EXPECT_NE (again.get(), first.get()) << "every load gets its own copy";

        // Another thread has no context and reads the disk.
        std::thread ([&] {
            EXPECT_EQ (ImageLoadingCtx::getCurrent(), nullptr);
            std::unique_ptr<XImage> none;
            EXPECT_EQ (loadImageFile (a.getFullPathName(), none), 1);
        }).join();
    }
    EXPECT_EQ (ImageLoadingCtx::getCurrent(), nullptr);

    EXPECT_EQ (storedRgba (*again), storedRgba (*first));
    EXPECT_EQ (infoAgain.width, 8);
    EXPECT_TRUE (infoAgain.hasFlag (ImageFileInfo::widthSet));
    ASSERT_EQ (other->getWidth(), 5) << "a second file in the context is its own picture";
    EXPECT_EQ (storedRgba (*otherAgain), storedRgba (*other));

    std::unique_ptr<XImage> gone;
    EXPECT_EQ (loadImageFile (a.getFullPathName(), gone), 1);
}

//==============================================================================
namespace
{
    void putBigEndian32 (juce::MemoryBlock& block, size_t offset, juce::uint32 v)
    {
        auto* p = static_cast<juce::uint8*> (block.getData()) + offset;
        p[0] = (juce::uint8) (v >> 24); p[1] = (juce::uint8) (v >> 16); p[2] = (juce::uint8) (v >> 8); p[3] = (juce::uint8) v;
    }

    void putLittleEndian16 (juce::MemoryBlock& block, size_t offset, juce::uint16 v)
    {
        auto* p = static_cast<juce::uint8*> (block.getData()) + offset;
        p[0] = (juce::uint8) v; p[1] = (juce::uint8) (v >> 8);
    }

    void putLittleEndian32 (juce::MemoryBlock& block, size_t offset, juce::uint32 v)
    {
        putLittleEndian16 (block, offset, (juce::uint16) v);
        putLittleEndian16 (block, offset + 2, (juce::uint16) (v >> 16));
    }

    // The JPEG's first frame header (SOF0..SOF15, not DHT/JPG/DAC), or 0.
    size_t findJpegFrameHeader (const juce::MemoryBlock& block)
    {
        auto* p = static_cast<const juce::uint8*> (block.getData());
        size_t i = 2;
        while (i + 4 < block.getSize() && p[i] == 0xFF)
        {
            const auto marker = p[i + 1];
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
                return i;
            i += 2 + (size_t) ((p[i + 2] << 8) | p[i + 3]);
        }
        return 0;
    }

    // A minimal uncompressed little-endian TIFF that declares the given size but holds 4 bytes.
    juce::MemoryBlock tinyTiff (juce::uint32 w, juce::uint32 h)
    {
        juce::MemoryOutputStream out;
        out.write ("II\x2A\x00\x08\x00\x00\x00", 8);
        const juce::uint16 entries = 8;
        out.writeShort ((short) entries);
        auto entry = [&] (juce::uint16 tag, juce::uint16 type, juce::uint32 count, juce::uint32 value)
        {
            out.writeShort ((short) tag); out.writeShort ((short) type); out.writeInt ((int) count); out.writeInt ((int) value);
        };
        const juce::uint32 dataOffset = 8 + 2 + entries * 12 + 4;
        entry (256, 4, 1, w);          // ImageWidth
        entry (257, 4, 1, h);          // ImageLength
        entry (258, 3, 1, 8);          // BitsPerSample
        entry (259, 3, 1, 1);          // no compression
        entry (262, 3, 1, 1);          // black is zero
        entry (273, 4, 1, dataOffset); // StripOffsets
        entry (278, 4, 1, h);          // RowsPerStrip
        entry (279, 4, 1, 4);          // StripByteCounts
        out.writeInt (0);
        out.writeInt (0x7f7f7f7f);
        return out.getMemoryBlock();
    }
}

TEST_F (ImageFiles, DamagedFilesFailWithALogLine)
{
    const int w = 48, h = 32;
    const juce::StringArray formats { "png", "jpg", "bmp", "tga", "gif", "tif" };
    LogCapture log;

    auto expectFailure = [&] (const juce::File& file, const juce::String& what)
    {
        std::unique_ptr<XImage> loaded;
        ImageFileInfo info;
        auto profile = CMM::ICCProfileImpl::Ptr (new CMM::QLMICCProfile());
        int result = -1;
        EXPECT_NO_THROW (result = loadImageFile (file.getFullPathName(), loaded, &info, profile.get())) << what;
        EXPECT_EQ (result, 1) << what;
        EXPECT_EQ (loaded, nullptr) << what;
        EXPECT_TRUE (log.contains (file.getFileName())) << what << ": no log line";
    };

    for (auto& format : formats)
    {
        auto good = writeWithImageMagick (makeRgba (w, h, format == "jpg" || format == "bmp"), w, h,
                                          folder.getChildFile ("good." + format), format == "bmp" ? juce::StringArray { "-type", "TrueColor" } : juce::StringArray());
        juce::MemoryBlock bytes;
        good.loadFileAsData (bytes);

        // Cut off: only the first few bytes, so that no decoder can make a picture of them.
        auto cut = folder.getChildFile ("cut." + format);
        writeBytes (cut, bytes.getData(), juce::jmin ((size_t) 12, bytes.getSize()));
        expectFailure (cut, format + " cut short");

        // Header overwritten with noise after the signature.
        juce::MemoryBlock noisy (bytes);
        juce::Random random (42);
        for (size_t i = 4; i < juce::jmin ((size_t) 64, noisy.getSize()); ++i)
            static_cast<juce::uint8*> (noisy.getData())[i] = (juce::uint8) random.nextInt (256);
        auto corrupt = folder.getChildFile ("corrupt." + format);
        writeBytes (corrupt, noisy.getData(), noisy.getSize());
        std::unique_ptr<XImage> maybe;
        EXPECT_NO_THROW (loadImageFile (corrupt.getFullPathName(), maybe)) << format;   // may decode as noise, never crash

        // A header that declares a picture far beyond memory.
        juce::MemoryBlock huge (bytes);
        if (format == "png")
        {
            putBigEndian32 (huge, 16, 200000); putBigEndian32 (huge, 20, 200000);
            const auto crc = (juce::uint32) crc32 (0, static_cast<const Bytef*> (huge.getData()) + 12, 17);
            putBigEndian32 (huge, 29, crc);
        }
        else if (format == "jpg")
        {
            const auto sof = findJpegFrameHeader (huge);
            ASSERT_NE (sof, 0u);
            auto* p = static_cast<juce::uint8*> (huge.getData()) + sof;
            p[5] = p[6] = p[7] = p[8] = 0xFF;   // 65535 x 65535
        }
        else if (format == "bmp")
        {
            putLittleEndian32 (huge, 18, 100000); putLittleEndian32 (huge, 22, 100000);
        }
        else if (format == "tga")
        {
            putLittleEndian16 (huge, 12, 65535); putLittleEndian16 (huge, 14, 65535);
        }
        else if (format == "gif")
        {
            putLittleEndian16 (huge, 6, 65535); putLittleEndian16 (huge, 8, 65535);
        }
        else
        {
            huge = tinyTiff (100000, 100000);
        }
        auto hugeFile = folder.getChildFile ("huge." + format);
        writeBytes (hugeFile, huge.getData(), huge.getSize());
        expectFailure (hugeFile, format + " with a huge declared size");

        // Nothing at all, and a folder of the name.
        auto empty = folder.getChildFile ("empty." + format);
        writeBytes (empty, "", 0);
        empty.create();
        expectFailure (empty, format + " empty");

        auto dir = folder.getChildFile ("folder." + format);
        dir.createDirectory();
        expectFailure (dir, format + " folder");
    }

    // A small TIFF that the same header makes readable, to show the huge one failed for its size.
    auto tiny = folder.getChildFile ("tiny.tif");
    auto tinyData = tinyTiff (2, 2);
    writeBytes (tiny, tinyData.getData(), tinyData.getSize());
    std::unique_ptr<XImage> loaded;
    EXPECT_EQ (loadImageFile (tiny.getFullPathName(), loaded), 0);

    std::unique_ptr<XImage> none;
    EXPECT_EQ (loadImageFile ("", none), 13);
    expectFailure (folder.getChildFile ("missing.png"), "missing file");
}

// A BMP of stored rows must hold them from its pixel offset (at the least, the last row without
// its padding): fewer bytes are refused as cut short, before the image-file library makes a
// picture of the declared size from nothing.
TEST_F (ImageFiles, BmpOfStoredRowsThatCannotHoldThemIsCutShort)
{
    struct Case { int infoSize, w, h, bits, compression, tableBytes; const char* what; };
    const Case cases[] = { { 40, 30, 7, 24, 0, 0, "24-bit" }, { 40, 30, -7, 24, 0, 0, "24-bit top-down" },
                           { 40, 13, 5, 8, 0, 1024, "8-bit with a palette" }, { 40, 33, 9, 1, 0, 8, "1-bit" },
                           { 40, 17, 4, 32, 3, 12, "32-bit bit fields" }, { 12, 21, 3, 24, 0, 0, "OS/2 header" },
                           { 40, 9, 6, 24, 1, 0, "24-bit naming run-length encoding (read as rows)" } };
    for (auto& c : cases)
    {
        const int offset = 14 + c.infoSize + c.tableBytes;
        const int rowBytes = (c.w * c.bits + 31) / 32 * 4, rows = std::abs (c.h);
        const int leastPixelBytes = rowBytes * (rows - 1) + (c.w * c.bits + 7) / 8;
        juce::MemoryBlock bytes ((size_t) (offset + rowBytes * rows), true);
        auto* b = static_cast<juce::uint8*> (bytes.getData());
        b[0] = 'B'; b[1] = 'M';
        putLittleEndian32 (bytes, 2, (juce::uint32) bytes.getSize());
        putLittleEndian32 (bytes, 10, (juce::uint32) offset);
        putLittleEndian32 (bytes, 14, (juce::uint32) c.infoSize);
        if (c.infoSize == 12)
        {
            putLittleEndian16 (bytes, 18, c.w); putLittleEndian16 (bytes, 20, c.h);
            putLittleEndian16 (bytes, 22, 1); putLittleEndian16 (bytes, 24, c.bits);
        }
        else
        {
            putLittleEndian32 (bytes, 18, (juce::uint32) c.w); putLittleEndian32 (bytes, 22, (juce::uint32) c.h);
            putLittleEndian16 (bytes, 26, 1); putLittleEndian16 (bytes, 28, c.bits);
            putLittleEndian32 (bytes, 30, (juce::uint32) c.compression);
        }
        if (c.compression == 3)
        {
            putLittleEndian32 (bytes, 54, 0x00ff0000); putLittleEndian32 (bytes, 58, 0x0000ff00); putLittleEndian32 (bytes, 62, 0x000000ff);
        }
        for (int i = offset; i < (int) bytes.getSize(); ++i)
            b[i] = (juce::uint8) (i * 7);

        std::unique_ptr<XImage> whole, cut;
        auto file = folder.getChildFile ("whole.bmp");
        writeBytes (file, bytes.getData(), bytes.getSize());
        ASSERT_EQ (loadImageFile (file.getFullPathName(), whole), 0) << c.what;
        EXPECT_EQ (whole->getWidth(), c.w) << c.what;
        EXPECT_EQ (whole->getHeight(), rows) << c.what;

        file = folder.getChildFile ("cut.bmp");
        writeBytes (file, bytes.getData(), (size_t) (offset + leastPixelBytes - 1));
        test::LogCapture capture;
        EXPECT_EQ (loadImageFile (file.getFullPathName(), cut), 1) << c.what;
        EXPECT_TRUE (capture.contains ("the file is cut short")) << c.what;
    }

    // The hostile files: a header of 66 bytes that declares 8000 x 8000 pixels, and the fuzzer's
    // 60 bytes that declare 5 x 16777219 24-bit pixels under the name of run-length encoding.
    for (auto name : { "freeimage-bmp-declares-64mp-66bytes.bmp", "freeimage-bmp-24bit-named-rle-declares-84mp-60bytes.bmp" })
    {
        test::LogCapture capture;
        std::unique_ptr<XImage> image;
        EXPECT_EQ (loadImageFile (juce::File (QUILL_TEST_DATA).getChildFile ("fuzz/hostile").getChildFile (name).getFullPathName(), image), 1) << name;
        EXPECT_TRUE (capture.contains ("the file is cut short")) << name;
    }
}

// A TIFF must be able to give the pixels it declares: an uncompressed one every row (one byte
// fewer is refused as cut short), any other one through a compression that can be decoded;
// else the image-file library gives a blank picture of the declared size.
TEST_F (ImageFiles, TiffThatCannotGiveItsPixelsIsRefused)
{
    struct Case { juce::uint32 w, h; int samples; };
    for (const Case c : { Case { 300, 200, 1 }, Case { 71, 13, 3 } })
    {
        const auto dataBytes = c.w * c.h * (juce::uint32) c.samples;
        auto tiff = [&] (juce::uint32 size)
        {
            juce::MemoryOutputStream out;
            out.write ("II\x2A\x00\x08\x00\x00\x00", 8);
            const juce::uint16 entries = 9;
            out.writeShort ((short) entries);
            auto entry = [&] (juce::uint16 tag, juce::uint16 type, juce::uint32 count, juce::uint32 value)
            {
                out.writeShort ((short) tag); out.writeShort ((short) type); out.writeInt ((int) count); out.writeInt ((int) value);
            };
            const juce::uint32 bitsOffset = 8 + 2 + entries * 12 + 4, dataOffset = bitsOffset + 8;
            entry (256, 4, 1, c.w);
            entry (257, 4, 1, c.h);
            entry (258, 3, (juce::uint32) c.samples, c.samples == 1 ? 8 : bitsOffset);   // BitsPerSample
            entry (259, 3, 1, 1);                                   // no compression
            entry (262, 3, 1, c.samples == 1 ? 1 : 2);              // grey or RGB
            entry (273, 4, 1, dataOffset);
            entry (277, 3, 1, (juce::uint32) c.samples);
            entry (278, 4, 1, c.h);
            entry (279, 4, 1, dataBytes);
            out.writeInt (0);
            for (int i = 0; i < 4; ++i)
                out.writeShort (8);
            for (juce::uint32 i = 0; i < size; ++i)
                out.writeByte ((char) (i * 13));
            return out.getMemoryBlock();
        };

        const auto what = juce::String (c.w) + " x " + juce::String (c.h) + " x " + juce::String (c.samples);
        std::unique_ptr<XImage> whole, cut;
        auto bytes = tiff (dataBytes);
        auto file = folder.getChildFile ("whole.tif");
        writeBytes (file, bytes.getData(), bytes.getSize());
        ASSERT_EQ (loadImageFile (file.getFullPathName(), whole), 0) << what;
        EXPECT_EQ (whole->getWidth(), (int) c.w) << what;

        bytes = tiff (dataBytes - 1);
        file = folder.getChildFile ("cut.tif");
        writeBytes (file, bytes.getData(), bytes.getSize());
        test::LogCapture capture;
        EXPECT_EQ (loadImageFile (file.getFullPathName(), cut), 1) << what;
        EXPECT_TRUE (capture.contains ("the file is cut short")) << what;
    }

    // The hostile files: 220 bytes that declare 12000 x 12000 grey pixels, and 153 bytes that
    // declare as many stored with a compression nothing decodes (a blank picture of that size).
    const auto hostile = juce::File (QUILL_TEST_DATA).getChildFile ("fuzz/hostile");
    struct Hostile { const char* name; const char* reason; };
    for (auto& c : { Hostile { "freeimage-tiff-declares-144mp-220bytes.tif", "the file is cut short" },
                     Hostile { "freeimage-tiff-unknown-compression-153bytes.tif", "a compression that cannot be decoded" } })
    {
        test::LogCapture capture;
        std::unique_ptr<XImage> image;
        EXPECT_EQ (loadImageFile (hostile.getChildFile (c.name).getFullPathName(), image), 1) << c.name;
        EXPECT_TRUE (capture.contains (c.reason)) << c.name;
    }
}

// Damaged variants of real files, many of each format: every one must end in an answer.
TEST_F (ImageFiles, MutatedFilesNeverCrashTheDecoders)
{
    const int w = 24, h = 16;
    juce::Random random (1234);
    for (auto& format : juce::StringArray { "png", "jpg", "bmp", "tga", "gif", "tif" })
    {
        auto good = writeWithImageMagick (makeRgba (w, h, false), w, h, folder.getChildFile ("m." + format));
        juce::MemoryBlock bytes;
        good.loadFileAsData (bytes);

        for (int round = 0; round < 48; ++round)
        {
            juce::MemoryBlock mutated (bytes);
            auto* p = static_cast<juce::uint8*> (mutated.getData());
            const int flips = 1 + random.nextInt (8);
            for (int i = 0; i < flips; ++i)
                p[random.nextInt ((int) mutated.getSize())] = (juce::uint8) random.nextInt (256);
            if (round % 3 == 0)
                mutated.setSize ((size_t) random.nextInt ((int) mutated.getSize()) + 1);

            auto file = folder.getChildFile ("mutated." + format);
            writeBytes (file, mutated.getData(), mutated.getSize());
            std::unique_ptr<XImage> loaded;
            ImageFileInfo info;
            int result = -1;
            EXPECT_NO_THROW (result = loadImageFile (file.getFullPathName(), loaded, &info)) << format << " round " << round;
            EXPECT_TRUE (result == 0 || result == 1);
            EXPECT_EQ (result == 0, loaded != nullptr);
        }
    }
}

//==============================================================================
// Files that made the image-file library read out of bounds, and a JPEG cut short: each is
// refused or read, with its metadata and profile asked for too, and never crashes (the
// sanitiser build runs this as well).
TEST_F (ImageFiles, HostileFilesAreRefusedOrReadSafely)
{
    const auto hostile = juce::File (QUILL_TEST_DATA).getChildFile ("fuzz/hostile");
    for (auto name : { "freeimage-exif-segv-344bytes.jpg", "freeimage-exif-negative-memcpy.jpg",
                       "freeimage-indexed-psd-segv-imagemagick.psd", "jpeg-exif-behind-extraneous-bytes.jpg",
                       "jpeg-exif-behind-stuffed-zero.jpg", "jpeg-exif-behind-unknown-marker-350bytes.jpg",
                       "freeimage-tga-colour-map-type-292bytes.tga",
                       "freeimage-tga-rle-declares-134mp-75bytes.tga", "freeimage-tga-declares-8mp-60bytes.tga",
                       "tga-colour-map-first-entry-16-290bytes.tga", "tga-true-colour-with-colour-map-126bytes.tga",
                       "freeimage-bmp-declares-64mp-66bytes.bmp", "freeimage-bmp-24bit-named-rle-declares-84mp-60bytes.bmp",
                       "freeimage-tiff-declares-144mp-220bytes.tif",
                       "freeimage-tiff-unknown-compression-153bytes.tif" })
    {
        const auto file = hostile.getChildFile (name);
        ASSERT_TRUE (file.existsAsFile()) << name;
        std::unique_ptr<XImage> image;
        ImageFileInfo info;
        CMM::ICCProfileImpl::Ptr profile (new CMM::QLMICCProfile());
        test::LogCapture capture;
        const int result = loadImageFile (file.getFullPathName(), image, &info, profile.get());
        EXPECT_TRUE (result == 0 ? image != nullptr : image == nullptr) << name;
        if (result != 0)
            EXPECT_TRUE (capture.contains ("Cannot load image file")) << name << ": a refusal says why";
    }

    // A TGA header the image-file library would misread (a colour map type of 0xD8, taken as a
    // colour map whose pixels lie past the file's end) is refused before the library reads it.
    {
        test::LogCapture capture;
        std::unique_ptr<XImage> image;
        EXPECT_NE (loadImageFile (hostile.getChildFile ("freeimage-tga-colour-map-type-292bytes.tga").getFullPathName(), image), 0);
        EXPECT_TRUE (capture.contains ("its header cannot be read"));
    }

    // The PSD never reaches the image-file library: without the program's PSD reader it is refused.
    {
        test::LogCapture capture;
        std::unique_ptr<XImage> image;
        EXPECT_NE (loadImageFile (hostile.getChildFile ("freeimage-indexed-psd-segv-imagemagick.psd").getFullPathName(), image), 0);
        EXPECT_TRUE (capture.contains ("PSD files are read by the program's PSD reader"));
    }

    // A JPEG whose data stops early is refused, not shown with its missing part grey.
    auto whole = writeWithImageMagick (makeRgba (64, 48, false), 64, 48, folder.getChildFile ("whole.jpg"), { "-quality", "90" });
    juce::MemoryBlock bytes;
    ASSERT_TRUE (whole.loadFileAsData (bytes));
    auto cut = folder.getChildFile ("cut.jpg");
    writeBytes (cut, bytes.getData(), bytes.getSize() * 2 / 3);
    std::unique_ptr<XImage> complete, partial;
    ASSERT_EQ (loadImageFile (whole.getFullPathName(), complete), 0);
    test::LogCapture capture;
    EXPECT_NE (loadImageFile (cut.getFullPathName(), partial), 0);
    EXPECT_EQ (partial, nullptr);
    EXPECT_TRUE (capture.contains ("the file is cut short"));
}

// The metadata blocks never reach the image-file library, wherever its decoder would find them:
// behind bytes between segments, behind a stuffed zero, and inside what looks like the segment
// of a marker the decoder does not know (it skips no length for one and looks on right behind it).
TEST_F (ImageFiles, JpegMetadataBlocksAreLeftOutWhereverTheDecoderWouldFindThem)
{
    auto holdsExif = [] (const juce::MemoryBlock& block)
    {
        const auto* b = static_cast<const char*> (block.getData());
        const char exif[] = "Exif\0";
        return std::search (b, b + block.getSize(), exif, exif + 6) != b + block.getSize();
    };

    const auto hostile = juce::File (QUILL_TEST_DATA).getChildFile ("fuzz/hostile");
    for (auto name : { "jpeg-exif-behind-extraneous-bytes.jpg", "jpeg-exif-behind-stuffed-zero.jpg",
                       "jpeg-exif-behind-unknown-marker-350bytes.jpg" })
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (hostile.getChildFile (name).loadFileAsData (bytes)) << name;
        ASSERT_TRUE (holdsExif (bytes)) << name;
        bool complete = false;
        const auto given = imagefiles::jpegWithoutMetadata (bytes, complete);
        EXPECT_FALSE (given.isEmpty()) << name;
        EXPECT_FALSE (holdsExif (given)) << name;
    }
}

//==============================================================================
// The image-file library gets only the formats the program offers to open, known by their
// signatures (TGA by its name); anything else, whatever its name, is refused before any of the
// library's readers sees it.
TEST_F (ImageFiles, OnlyTheOfferedFormatsReachTheImageLibrary)
{
    const auto hostile = juce::File (QUILL_TEST_DATA).getChildFile ("fuzz/hostile");
    const int w = 5, h = 4;
    auto png = writeWithImageMagick (makeRgba (w, h, false), w, h, folder.getChildFile ("a.png"));
    auto tga = writeWithImageMagick (makeRgba (w, h, false), w, h, folder.getChildFile ("a.tga"));
    auto gif = writeWithImageMagick (makeRgba (w, h, true), w, h, folder.getChildFile ("a.gif"));
    auto xpm = writeWithImageMagick (makeRgba (w, h, true), w, h, folder.getChildFile ("a.xpm"));
    auto ppm = writeWithImageMagick (makeRgba (w, h, true), w, h, folder.getChildFile ("a.ppm"));

    auto copyAs = [&] (const juce::File& source, const juce::String& name)
    {
        auto target = folder.getChildFile (name);
        EXPECT_TRUE (source.copyFileTo (target)) << name;
        return target;
    };

    struct Case { juce::File file; bool loads; };
    const Case cases[] = {
        { hostile.getChildFile ("xpm-invalid-utf8-message-31bytes.xpm"), false },
        { hostile.getChildFile ("xpm-invalid-utf8-message-31bytes.png"), false },   // the content decides, not the name
        { xpm, false },
        { copyAs (xpm, "xpm-as.png"), false },
        { ppm, false },
        { copyAs (ppm, "ppm-as.jpg"), false },
        { copyAs (png, "png-as.gif"), true },        // a signature of the table is read whatever the name
        { copyAs (gif, "gif-as.dat"), true },
        { copyAs (tga, "tga-as.dat"), false },        // TGA has no signature: only its name makes it one
        { copyAs (tga, "upper.TGA"), true },
    };

    for (const auto& c : cases)
    {
        test::LogCapture capture;
        std::unique_ptr<XImage> image;
        ImageFileInfo info;
        CMM::ICCProfileImpl::Ptr profile (new CMM::QLMICCProfile());
        EXPECT_EQ (loadImageFile (c.file.getFullPathName(), image, &info, profile.get()), c.loads ? 0 : 1) << c.file.getFileName();
        EXPECT_EQ (image != nullptr, c.loads) << c.file.getFileName();
        if (! c.loads)
            EXPECT_TRUE (capture.contains ("Cannot load image file \"" + c.file.getFullPathName() + "\": its format is not known"))
                << c.file.getFileName() << "\n" << capture.getLines().joinIntoString ("\n");
        EXPECT_FALSE (capture.contains ("FreeImage (XPM)")) << c.file.getFileName();
    }
}

// The library's messages repeat bytes of the file, which need not be text: they reach the log as
// printable ASCII, cut to a line (the sanitiser build reads out of bounds otherwise).
TEST_F (ImageFiles, ImageLibraryMessagesAreMadeText)
{
    juce::MemoryBlock bytes;
    ASSERT_TRUE (juce::File (QUILL_TEST_DATA).getChildFile ("fuzz/hostile/xpm-invalid-utf8-message-31bytes.xpm").loadFileAsData (bytes));
    std::string text (static_cast<const char*> (bytes.getData()), bytes.getSize());
    std::string longText (400, '\xfc');   // the library's own buffer takes 512 bytes

    test::LogCapture capture;
    FreeImage_OutputMessageProc (FIF_XPM, "bad colour '%s'", text.c_str());
    FreeImage_OutputMessageProc (FIF_XPM, "%s", longText.c_str());

    const auto lines = capture.getLines();
    ASSERT_EQ (lines.size(), 2);
    EXPECT_TRUE (lines[0].endsWith ("FreeImage (XPM): bad colour '/* XPM */{\"7 3 1 1\"\"*  ? c ???\"'")) << lines[0];
    EXPECT_TRUE (lines[1].endsWith ("] FreeImage (XPM): " + juce::String::repeatedString ("?", 255))) << lines[1];
    for (const auto& line : lines)
        for (auto c : line)
            EXPECT_TRUE (c >= 0x20 && c < 0x7f) << line;
}

// Something that is not a file is refused without being opened: a pipe would block the load and
// a device never ends.
TEST_F (ImageFiles, DevicesAndPipesAreNeverOpened)
{
    auto fifo = folder.getChildFile ("pipe.png");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    for (const auto& path : { fifo.getFullPathName(), juce::String ("/dev/zero") })
    {
        test::LogCapture capture;
        // On a thread of its own, left behind if it blocks, so that the test still ends.
        auto done = std::make_shared<std::promise<int>>();
        auto loading = done->get_future();
        std::thread ([path, done]
        {
            std::unique_ptr<XImage> image;
            done->set_value (loadImageFile (path, image));
        }).detach();
        if (loading.wait_for (std::chrono::seconds (30)) != std::future_status::ready)
        {
            const int fd = ::open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close (fd);
            FAIL() << path << " blocked the load";
        }
        EXPECT_EQ (loading.get(), 1) << path;
        EXPECT_TRUE (capture.contains ("it is not a regular file")) << path << "\n" << capture.getLines().joinIntoString ("\n");
    }
}

// Saves on several threads at once, of every written format: each file holds the bytes the same
// save writes alone, and saves of one target at once leave one of them whole.
TEST_F (ImageFiles, SavesOnSeveralThreadsAtOnceWriteWhatEachWritesAlone)
{
    constexpr int numThreads = 6, w = 67, h = 45;
    const char* names[] = { "a.png", "a.jpg", "a.bmp", "a.tif", "meta.tif", "a.tga", "a.gif", "a.bin" };

    std::vector<std::unique_ptr<XImage>> images;
    for (int t = 0; t < numThreads; ++t)
    {
        auto rgba = makeRgba (w + t, h, t % 2 == 0);
        images.push_back (imageFromRgba (rgba, w + t, h));
    }

    ImageSaveOptions options;
    options.setFormatFloat (0.75f);
    ImageFileInfo info;
    info.creatorTool = "a writer";
    // Fixed, so that the bytes can be compared (a record without a date is stamped with the time).
    info.documentId = "xmp.did:0123456789abcdef";
    info.dateText = "2026-05-04T03:02:01";
    info.flags |= ImageFileInfo::dateTextValid;

    auto save = [&] (int t, const char* name, const juce::File& file)
    {
        const bool withInfo = juce::String (name).startsWith ("meta");
        return saveImageFile (images[(size_t) t].get(), file.getFullPathName(), withInfo ? &info : nullptr, &options);
    };

    auto alone = folder.getChildFile ("alone");
    ASSERT_TRUE (alone.createDirectory());
    for (int t = 0; t < numThreads; ++t)
        for (auto* name : names)
            ASSERT_EQ (save (t, name, alone.getChildFile (juce::String (t) + name)), imageFileOk) << name;

    // Every thread starts its saves once all are running (or after 10 s).
    auto together = folder.getChildFile ("together");
    ASSERT_TRUE (together.createDirectory());
    std::atomic<int> running { 0 };
    std::atomic<int> failures { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < numThreads; ++t)
        threads.emplace_back ([&, t]
        {
            ++running;
            const auto limit = juce::Time::getMillisecondCounter() + 10000;
            while (running.load() < numThreads && juce::Time::getMillisecondCounter() < limit)
                std::this_thread::yield();

            for (int round = 0; round < 3; ++round)
                for (auto* name : names)
                {
                    if (save (t, name, together.getChildFile (juce::String (t) + name)) != imageFileOk)
                        ++failures;
                    if (save (t, name, together.getChildFile (juce::String ("shared-") + name)) != imageFileOk)
                        ++failures;
                }
        });
    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (failures.load(), 0);
    auto bytesOf = [] (const juce::File& f) { juce::MemoryBlock m; f.loadFileAsData (m); return m; };
    for (auto* name : names)
    {
        std::vector<juce::MemoryBlock> expected;
        for (int t = 0; t < numThreads; ++t)
        {
            expected.push_back (bytesOf (alone.getChildFile (juce::String (t) + name)));
            EXPECT_EQ (bytesOf (together.getChildFile (juce::String (t) + name)), expected.back()) << t << name;
        }
        const auto shared = bytesOf (together.getChildFile (juce::String ("shared-") + name));
        EXPECT_NE (std::find (expected.begin(), expected.end(), shared), expected.end()) << "shared-" << name;
    }
    EXPECT_EQ (together.getNumberOfChildFiles (juce::File::findFiles, "*"), (numThreads + 1) * (int) std::size (names))
        << "no temporary file is left behind";
}

// A raw dump written band by band holds the bytes of the whole picture's dump, whatever the
// bands; a band that cannot be had fails the save and leaves the previous file as it was.
TEST_F (ImageFiles, RawDumpInBandsIsTheWholeDumpAndFailsWhole)
{
    struct Case { const char* name; int w, h; };
    const Case sizes[] = {
        { "one pixel", 1, 1 },
        { "a row over a band", 300000, 3 },   // a row longer than a band: one row a band
        { "bands and a short one", 700, 1000 },
    };

    for (auto& c : sizes)
    {
        XImage image (c.w, c.h, false);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                image.setPixelWord (x, y, (juce::uint32) (x * 2654435761u) ^ (juce::uint32) (y * 40503u));

        const auto whole = folder.getChildFile ("whole.bin"), banded = folder.getChildFile ("banded.bin");
        ASSERT_TRUE (FreeImageLoader::saveRawDump (whole.getFullPathName(), image));

        std::vector<int> asked;
        auto rows = [&] (int y, int n)
        {
            asked.push_back (n);
            auto band = std::make_unique<XImage> (c.w, n, false);
            for (int r = 0; r < n; ++r)
                std::memcpy (band->getLine (r), image.getLine (y + r), (size_t) c.w * 4);
            return band;
        };
        ASSERT_TRUE (FreeImageLoader::saveRawDumpInBands (banded.getFullPathName(), c.w, c.h, rows)) << c.name;

        juce::MemoryBlock a, b;
        whole.loadFileAsData (a);
        banded.loadFileAsData (b);
        EXPECT_TRUE (a == b) << c.name;
        EXPECT_EQ (std::accumulate (asked.begin(), asked.end(), 0), c.h) << c.name;
        EXPECT_LE (*std::max_element (asked.begin(), asked.end()) * (juce::int64) c.w * 4, juce::jmax ((juce::int64) 1 << 20, (juce::int64) c.w * 4)) << c.name;
    }

    // Failures: the previous file stays, no temporary file is left, and the log says why.
    const auto target = folder.getChildFile ("kept.bin");
    struct Failure { const char* name; int w, h; FreeImageLoader::RowSource rows; };
    const Failure failures[] = {
        { "second band missing", 700, 1000, [] (int y, int n) { return y > 0 ? nullptr : std::make_unique<XImage> (700, n, true); } },
        { "band of another width", 700, 10, [] (int, int n) { return std::make_unique<XImage> (699, n, true); } },
        { "band that throws", 700, 10, [] (int, int) -> std::unique_ptr<XImage> { throw std::runtime_error ("no memory"); } },
        { "no rows", 0, 10, [] (int, int n) { return std::make_unique<XImage> (1, n, true); } },
    };
    for (auto& f : failures)
    {
        ASSERT_TRUE (target.replaceWithText ("previous"));
        test::LogCapture capture;
        EXPECT_FALSE (FreeImageLoader::saveRawDumpInBands (target.getFullPathName(), f.w, f.h, f.rows)) << f.name;
        EXPECT_EQ (target.loadFileAsString(), "previous") << f.name;
        EXPECT_TRUE (capture.contains ("Cannot save image file")) << f.name;
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, ".kept_temp*"), 0) << f.name;
    }
}
