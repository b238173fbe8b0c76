// Writing: a model built for export reads back equal, and other readers open it as it was built.
#include "PsdTestSupport.h"
#include "model/SizeSpec.h"
#include "psd/PSDImageResources.h"
#include "tests/kit/IccTestProfiles.h"
#include "foundation/cmm/ICCProfileImpl.h"
#include "foundation/cmm/ColorManager.h"

using namespace quill;
using namespace quill::test;

namespace
{
    /** An image with opaque, transparent and half transparent parts, premultiplied. */
    std::unique_ptr<XImage> testImage (int w, int h, int seed)
    {
        auto image = std::make_unique<XImage> (w, h, true);

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // The left half is opaque, the right half of row 0 transparent, and the rest
                // varies: in a 20 wide image with seed 1, x = 10 and y = 1 give 435 % 256 = 179.
                juce::uint32 a = x < w / 2 ? 255 : (y == 0 ? 0 : (juce::uint32) (64 + 37 * x + seed) % 256);
                // Scaling by a / 255 after the modulo keeps a component at or below alpha, as
                // premultiplied pixels require: 72 at alpha 179 becomes 50.
                auto c = [&] (int k) { return (juce::uint32) ((x * 31 + y * 17 + seed * k) % 256) * a / 255; };
                image->setPixelWord (x, y, (a << 24) | (c (1) << 16) | (c (3) << 8) | c (7));
            }

        return image;
    }

    struct Built
    {
        std::unique_ptr<XImage> merged;
        // unique_ptr keeps the images at fixed addresses while the vector grows, so the pointers
        // given to setImage stay valid until the file is written.
        std::vector<std::unique_ptr<XImage>> layers;
        juce::MemoryBlock bytes;
    };

    // The second name has one character inside Latin-1 and one outside it, so its Pascal form and
    // its Unicode block differ.
    const juce::String layerNames[] = { "Sky", juce::CharPointer_UTF8 ("Gr\xc3\xbcn \xe6\xa3\xae"), "Dots" };
    const char* blendKeys[] = { "norm", "mul ", "scrn" };

    // Builds a model, writes it to memory and returns the bytes together with the source images
    // for comparison. numLayers can be 3 at most, the length of the name and key arrays. A profile
    // adds the resources 1039 and 1041.
    Built buildExport (int compression, int numLayers = 3, CMM::ICCProfileImpl::Ptr profile = nullptr)
    {
        Built b;
        b.merged = testImage (20, 12, 1);
        PSDFile file ("export.psd");
        file.initialiseForExport();
        file.addResource (std::make_unique<PSDResolutionData> (300, 1, 1, 300, 1, 1));
        file.addChannelDisplayInfo (std::make_unique<PSDChannelDisplayInfo> (0, 65535, 0, 0, 0, 100, 1));
        file.setMergedImage (b.merged.get(), compression);

        for (int i = 0; i < numLayers; ++i)
        {
            // Sizes and positions differ by layer: 7 x 5, then 10 x 6 and 13 x 7. Layer 1 gets top
            // 1, left 2, bottom 7 and right 12.
            b.layers.push_back (testImage (7 + 3 * i, 5 + i, 10 + i));
            auto& image = *b.layers.back();
            auto layer = std::make_unique<PSDLayer> (layerNames[i]);
            layer->setTop (i);
            layer->setLeft (2 * i);
            layer->setBottom (i + image.getHeight());
            layer->setRight (2 * i + image.getWidth());
            layer->setChannelCount (4);
            // The transparency channel -1 comes first; the number of entries must agree with
            // setChannelCount.
            const int ids[] = { -1, 0, 1, 2 };
            for (int k = 0; k < 4; ++k)
                layer->addChannel (std::make_unique<PSDLayerChannelInfo> (ids[k], k));
            layer->setImage (&image, compression);
            layer->setBlendModeKey (blendKeys[i]);
            layer->setOpacity (255 - 60 * i);
            // The written name is the one set here, not the constructor's string, as
            // UnicodeNameBlockForFourCharacters shows with "x" and "abcd".
            layer->setName (layerNames[i]);
            file.addLayer (std::move (layer));
        }

        if (profile != nullptr)
        {
            file.setICCProfile (profile);
            file.setICCUntagged (false);
        }

        juce::MemoryOutputStream out (b.bytes, false);
        PSDWriteContext context (out, profile);
        file.write (out, context);
        // The stream grows the block ahead of the data; flush cuts it to the bytes written, which
        // the exact size check in FileLayout relies on.
        out.flush();
        return b;
    }

    juce::File writeTemp (const juce::MemoryBlock& bytes, const juce::String& name)
    {
        auto f = makeTempFolder ("psd").getChildFile (name);
        f.replaceWithData (bytes.getData(), bytes.getSize());
        return f;
    }

    /** The tool's output; empty when it cannot be started (not installed). */
    juce::String run (const juce::StringArray& args, int timeoutMs = 120000)
    {
        auto result = runTool (args, timeoutMs);
        // Other exit codes still return the output, so a tool that starts and then fails shows its
        // message in the failed assertion.
        return result.exitCode == -1 ? juce::String() : result.output;
    }

    bool hasPsdTools()
    {
        // A failed import prints a traceback instead of yes, so a missing module and a missing
        // python3 both give false.
        return run ({ "/usr/bin/python3", "-c", "import psd_tools; print('yes')" }).trim() == "yes";
    }

    int32_t be32 (const juce::MemoryBlock& b, size_t at)
    {
        auto* p = static_cast<const uint8_t*> (b.getData()) + at;
        return (int32_t) (((uint32_t) p[0] << 24) | ((uint32_t) p[1] << 16) | ((uint32_t) p[2] << 8) | p[3]);
    }

    // Signed, so the bytes ff fd of a layer count read as -3; a caller that wants an unsigned
    // value has to cast.
    int16_t be16 (const juce::MemoryBlock& b, size_t at)
    {
        auto* p = static_cast<const uint8_t*> (b.getData()) + at;
        return (int16_t) ((p[0] << 8) | p[1]);
    }

    ::testing::AssertionResult imagesEqual (const XImage* a, const XImage& b, int tolerance)
    {
        if (a == nullptr || a->getWidth() != b.getWidth() || a->getHeight() != b.getHeight())
            return ::testing::AssertionFailure() << "no image or another size";

        // Compares the four components of every pixel. b is the expected image: where its alpha is
        // 255 the difference must be 0, elsewhere it may reach tolerance.
        for (int y = 0; y < b.getHeight(); ++y)
            for (int x = 0; x < b.getWidth(); ++x)
                for (int s = 0; s < 32; s += 8)
                    if (std::abs ((int) ((a->getPixelWord (x, y) >> s) & 0xff) - (int) ((b.getPixelWord (x, y) >> s) & 0xff))
                          > ((b.getPixelWord (x, y) >> 24) == 255 ? 0 : tolerance))
                        return ::testing::AssertionFailure() << "at " << x << "," << y << ": "
                                 << juce::String::toHexString ((int) a->getPixelWord (x, y)).toStdString() << " != "
                                 << juce::String::toHexString ((int) b.getPixelWord (x, y)).toStdString();

        return ::testing::AssertionSuccess();
    }
}

TEST (PSDWrite, ExportModelReadsBackEqual)
{
    for (int compression : { 0, 1 })
    {
        SCOPED_TRACE (compression);
        auto built = buildExport (compression);
        auto file = PSDFile::readFromMemory (built.bytes.getData(), built.bytes.getSize(), 0, 1);

        EXPECT_EQ (file->getWidth(), 20);
        EXPECT_EQ (file->getHeight(), 12);
        EXPECT_EQ (file->getChannels(), 4);
        EXPECT_EQ (file->getMergedImageBlock().getCompression(), compression);
        // Opaque pixels come back exactly; un-premultiplying to 8 bits and premultiplying again
        // (two truncations) may move a partly transparent one by two steps.
        EXPECT_TRUE (imagesEqual (file->getMergedImage(), *built.merged, 2));
        ASSERT_EQ (file->getLayerCount(), 3);
        EXPECT_TRUE (file->hasMergedAlpha());   // the count is written negative

        juce::Array<PSDLayer*> layers;
        file->collectLayers (layers);

        for (int i = 0; i < 3; ++i)
        {
            // The Pascal name carries Latin-1; the Unicode block after it is skipped on reading.
            EXPECT_EQ (layers[i]->getName(), i == 1 ? juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xbcn ?")) : layerNames[i]);
            EXPECT_EQ (layers[i]->getBlendModeKey(), blendKeys[i]);
            EXPECT_EQ (layers[i]->getOpacity(), 255 - 60 * i);
            EXPECT_EQ (layers[i]->getTop(), i);
            EXPECT_EQ (layers[i]->getRight(), 2 * i + built.layers[(size_t) i]->getWidth());
            EXPECT_TRUE (imagesEqual (layers[i]->getImage(), *built.layers[(size_t) i], 2)) << "layer " << i;
        }
    }
}

TEST (PSDWrite, FileLayout)
{
    auto built = buildExport (1);
    const auto& b = built.bytes;

    // Header 26, colour mode data 4, then the resources: 1005 (16 bytes) then 1007 (14 bytes).
    EXPECT_EQ (be32 (b, 26), 0);
    auto resourcesLength = be32 (b, 30);
    // A resource has its signature, id, empty name and length before its data, so 1005 starts at
    // 34, has its data at 46 and ends at 62; 1007 then has its id at 66 and its length at 70.
    EXPECT_EQ (juce::String (static_cast<const char*> (b.getData()) + 34, 4), "8BIM");
    EXPECT_EQ (be16 (b, 38), 1005);
    EXPECT_EQ (be32 (b, 42), 16);
    EXPECT_EQ (be32 (b, 46), 300 * 65536);
    EXPECT_EQ (be16 (b, 50), 1);
    EXPECT_EQ (be16 (b, 52), 1);
    EXPECT_EQ (be16 (b, 66), 1007);
    EXPECT_EQ (be32 (b, 70), 14);
    // The length leaves out its own four bytes. It is 54 here, which puts the layer section at 34
    // + 54 = 88.
    EXPECT_EQ (resourcesLength, 12 + 16 + 12 + 14);

    auto layersAt = (size_t) (34 + resourcesLength);
    auto sectionLength = be32 (b, layersAt);
    auto infoLength = be32 (b, layersAt + 4);
    EXPECT_EQ (be16 (b, layersAt + 8), -3);
    // The layer info has an even length. The section holds that info and its 4-byte length field,
    // with nothing after them.
    EXPECT_EQ (infoLength % 2, 0);
    EXPECT_EQ (sectionLength, infoLength + 4);

    // The first record: 4 channels, then after the Pascal name "Sky" the Unicode name block.
    auto record = layersAt + 10;
    EXPECT_EQ (be16 (b, record + 16), 4);
    // Skips the rectangle and channel count (18), four channel entries of 6, and the 12 bytes from
    // the blend signature up to the extra size, 54 in total.
    auto extra = record + 18 + 4 * 6 + 12;
    auto extraSize = be32 (b, extra);
    auto* p = static_cast<const char*> (b.getData());
    EXPECT_EQ (be32 (b, extra + 4), 0);        // mask: only its size
    EXPECT_EQ (be32 (b, extra + 8), 0);        // blending ranges: none
    EXPECT_EQ (p[extra + 12], 3);              // "Sky" in a unit of 4
    EXPECT_EQ (juce::String (p + extra + 16, 8), "8BIMluni");
    EXPECT_EQ (be32 (b, extra + 24), 12);      // 3 characters: 4 + 2 x 4
    EXPECT_EQ (be32 (b, extra + 28), 3);
    EXPECT_EQ (be16 (b, extra + 32), 'S');
    EXPECT_EQ (be16 (b, extra + 38), 0);       // padding to an even count
    // The size leaves out its own field: mask, ranges and name take 4 bytes each, the Unicode
    // block 8 + 4 + 12.
    EXPECT_EQ (extraSize, 12 + 24);

    // The merged image follows the layer section: RLE with all row counts first.
    auto merged = layersAt + 4 + (size_t) sectionLength;
    EXPECT_EQ (be16 (b, merged), 1);
    juce::int64 total = 0;
    // One 16-bit count per row and channel, 48 in all. The cast undoes the sign of be16, so that a
    // count above 32767 is not taken as negative.
    for (int i = 0; i < 4 * 12; ++i)
        total += (uint16_t) be16 (b, merged + 2 + 2 * (size_t) i);
    // The merged image must end the file: compression code, 96 bytes of counts, then exactly the
    // bytes the counts add up to.
    EXPECT_EQ ((juce::int64) b.getSize(), (juce::int64) merged + 2 + 2 * 48 + total);
}

TEST (PSDWrite, UnicodeNameBlockForFourCharacters)
{
    // Four characters are an even count and need no padding, so the block is 12 bytes long, as it
    // is for the three of "Sky".
    PSDFile file;
    file.initialiseForExport();
    XImage image (2, 2, true);
    file.setMergedImage (&image, 0);
    auto layer = std::make_unique<PSDLayer> ("x");
    layer->setName ("abcd");
    file.addLayer (std::move (layer));

    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out (bytes, false);
    PSDWriteContext context (out);
    file.write (out, context);
    out.flush();

    auto* begin = static_cast<const char*> (bytes.getData());
    const std::string tag = "8BIMluni";
    // std::search returns the end when the tag is missing, which makes at equal to the size and
    // stops the test at the next line.
    auto at = std::search (begin, begin + bytes.getSize(), tag.begin(), tag.end()) - begin;
    ASSERT_LT (at, (juce::int64) bytes.getSize());
    EXPECT_EQ (be32 (bytes, (size_t) at + 8), 12);
    EXPECT_EQ (be32 (bytes, (size_t) at + 12), 4);
    // Tag 8, length 4 and count 4 put the characters at 16, so the fourth is at 16 + 6 = 22.
    EXPECT_EQ (be16 (bytes, (size_t) at + 22), 'd');
}

TEST (PSDWrite, NoLayersIsFourZeroBytesAndOddResourcesArePadded)
{
    PSDFile file;
    file.initialiseForExport();
    XImage image (3, 2, true);
    file.setMergedImage (&image, 0);
    auto odd = std::make_unique<PSDQuickMaskInfo>();   // 2 bytes: even
    file.addResource (std::move (odd));
    auto untagged = std::make_unique<PSDICCUntaggedProfile>();   // 1 byte: odd
    untagged->setUntagged (true);
    file.addResource (std::move (untagged));
    file.addResource (std::make_unique<PSDResolutionData> (72, 1, 1, 72, 1, 1));
    file.addResource (std::make_unique<PSDResolutionData> (300, 1, 2, 300, 1, 2));   // replaces the first

    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out (bytes, false);
    PSDWriteContext context (out);
    file.write (out, context);
    out.flush();

    // 1022 (12 + 2), 1041 (12 + 1 + pad), 1005 (12 + 16).
    EXPECT_EQ (be32 (bytes, 30), 14 + 14 + 28);
    // 1041 starts at 34 + 14 = 48, with its id 4, length 8, data 12 and pad 13 bytes further on.
    EXPECT_EQ (be16 (bytes, 34 + 14 + 4), 1041);
    EXPECT_EQ (be32 (bytes, 34 + 14 + 8), 1);                       // the odd size stays odd
    EXPECT_EQ (static_cast<const uint8_t*> (bytes.getData())[34 + 14 + 12], 1);
    EXPECT_EQ (static_cast<const uint8_t*> (bytes.getData())[34 + 14 + 13], 0);   // the pad
    EXPECT_EQ (be32 (bytes, 34 + 56), 0);                            // no layers: four zero bytes
    EXPECT_EQ (be16 (bytes, 34 + 60), 0);                            // then the merged image, raw
    // The merged image takes 2 bytes of compression code and four channels of 3 x 2 samples, so
    // the file is 120 bytes.
    EXPECT_EQ (bytes.getSize(), (size_t) (34 + 56 + 4 + 2 + 4 * 6));

    auto back = PSDFile::readFromMemory (bytes.getData(), bytes.getSize());
    EXPECT_EQ (back->getResources().getNumResources(), 3);
    EXPECT_EQ (back->getResolutionData()->getHorizontalResolution(), 300);
    EXPECT_EQ (back->getResolutionData()->getWidthUnit(), 2);
}

TEST (PSDWrite, ResolutionUnitsFromTheSizeUnit)
{
    struct Case { int unit; int code; };
    const Case cases[] = { { SizeSpec::millimetre, 2 }, { SizeSpec::centimetre, 2 }, { SizeSpec::pixel, 1 },
                           { SizeSpec::inch, 1 }, { SizeSpec::percent, 1 } };

    for (auto& c : cases)
    {
        // Only the metric units give 2. The code goes to the width and height units, while the
        // resolution unit stays 1.
        auto code = getResolutionUnitCode (c.unit);
        EXPECT_EQ (code, c.code) << c.unit;
        PSDResolutionData data (300, 1, code, 300, 1, code);
        EXPECT_EQ (data.getRawHorizontal(), 300u * 65536u);
        EXPECT_EQ (data.getRawVertical(), 300u * 65536u);
        EXPECT_EQ (data.getWidthUnit(), c.code);
        EXPECT_EQ (data.getHeightUnit(), c.code);
        EXPECT_EQ (data.getHorizontalResolutionUnit(), 1);
    }
}

TEST (PSDWrite, ProfileResourcesFollowInOrder)
{
    auto profile = CMM::ICCProfileImpl::createSRGB();
    ASSERT_NE (profile, nullptr);
    auto built = buildExport (0, 0, profile);
    auto file = PSDFile::readFromMemory (built.bytes.getData(), built.bytes.getSize());
    auto& r = file->getResources();
    ASSERT_EQ (r.getNumResources(), 4);
    EXPECT_EQ (r.getResource (0)->getId(), 1005);
    EXPECT_EQ (r.getResource (1)->getId(), 1007);
    EXPECT_EQ (r.getResource (2)->getId(), 1039);
    EXPECT_EQ (r.getResource (3)->getId(), 1041);
    ASSERT_NE (file->getICCProfile(), nullptr);
    EXPECT_EQ (file->getICCProfile()->getDescription(), profile->getDescription());

    // Without a profile the count drops to the two resources buildExport adds itself, so 1039 and
    // 1041 come from the profile calls.
    auto plain = buildExport (0, 0);
    EXPECT_EQ (PSDFile::readFromMemory (plain.bytes.getData(), plain.bytes.getSize())->getResources().getNumResources(), 2);
}

TEST (PSDWrite, AFileReadAndWrittenAgainKeepsItsOwnProfile)
{
    // A profile of the file's own, not sRGB: read for display it converts to the working space.
    ScopedProfileFolder profiles;
    CMM::ColorManager::getInstance()->loadSettings();
    // Without a working space profile there would be nothing to mix up with the file's own, so the
    // test stops here.
    ASSERT_TRUE (CMM::ColorManager::getInstance()->getProfilePath ("sRGB IEC61966-2.1").isNotEmpty());
    const auto own = IccProfiles::makeRGB ("Quill Test RGB 1.8", 1.8, 0.02);
    CMM::ICCProfileImpl::Ptr asWritten (new CMM::QLMICCProfile());
    ASSERT_TRUE (asWritten->loadFromData (own.getData(), own.getSize(), {}, 1));
    auto built = buildExport (0, 1, asWritten);

    auto file = PSDFile::readFromMemory (built.bytes.getData(), built.bytes.getSize());
    ASSERT_NE (file->getICCProfile(), nullptr);
    EXPECT_EQ (file->getICCProfile()->getDescription(), "Quill Test RGB 1.8");

    juce::MemoryBlock again;
    {
        // The inner block ends the stream's life, and its destructor cuts again to the bytes
        // written before getSize is used.
        juce::MemoryOutputStream out (again, false);
        // The context gets no profile, so the one expected below has to come from the file that
        // was read.
        PSDWriteContext context (out);
        file->write (out, context);
    }

    auto reread = PSDFile::readFromMemory (again.getData(), again.getSize());
    ASSERT_NE (reread->getICCProfile(), nullptr);
    const auto& first = reread->getICCProfile()->getProfileData (0);
    EXPECT_EQ (first, own) << "the file's own profile, not the working space's";
}

TEST (PSDWrite, PsdToolsReadsWhatWasBuilt)
{
    if (! hasPsdTools())
        GTEST_SKIP() << "python3-psd-tools is not installed";

    for (int compression : { 0, 1 })
    {
        auto built = buildExport (compression);
        auto path = writeTemp (built.bytes, "built" + juce::String (compression) + ".psd");
        // Prints one line for the document and one per layer, which makes four. The path is passed
        // as sys.argv[1] and so needs no quoting inside the script.
        auto script = "import sys\nfrom psd_tools import PSDImage\np = PSDImage.open(sys.argv[1])\n"
                      "print(len(p), p.width, p.height, p.topil().mode)\n"
                      "for l in p: print('%s|%d,%d,%d,%d|%d|%s' % (l.name, l.left, l.top, l.right, l.bottom, l.opacity, l.blend_mode.value.decode()))\n";
        auto text = run ({ "/usr/bin/python3", "-c", script, path.getFullPathName() });
        auto lines = juce::StringArray::fromLines (text.trim());
        ASSERT_EQ (lines.size(), 4) << text;
        EXPECT_EQ (lines[0], "3 20 12 RGBA");
        EXPECT_EQ (lines[1], "Sky|0,0,7,5|255|norm");
        EXPECT_EQ (lines[2], layerNames[1] + "|2,1,12,7|195|mul ");   // the name from the Unicode block
        EXPECT_EQ (lines[3], "Dots|4,2,17,9|135|scrn");
    }
}

TEST (PSDWrite, ImageMagickAndGimpOpenWhatWasBuilt)
{
    auto built = buildExport (1);
    auto path = writeTemp (built.bytes, "built.psd");

    auto identify = run ({ "identify", "-format", "%w %h|", path.getFullPathName() });
    if (identify.isEmpty())
        GTEST_SKIP() << "ImageMagick is not installed";
    EXPECT_EQ (identify.upToFirstOccurrenceOf ("|", false, false), "20 12") << identify;
    // The format ends each image with a bar, so the last token is empty and is taken off the
    // count.
    EXPECT_EQ (juce::StringArray::fromTokens (identify, "|", "").size() - 1, 4) << identify;   // merged + 3 layers

    if (! juce::File ("/usr/bin/gimp").existsAsFile())
        GTEST_SKIP() << "GIMP is not installed";

    // The path is placed between double quotes in the Scheme source, so it must not contain a
    // quote or a backslash.
    auto script = "(let* ((img (car (file-psd-load RUN-NONINTERACTIVE \"" + path.getFullPathName() + "\" \"x\"))))"
                  " (gimp-message (string-append \"LAYERS=\" (number->string (car (gimp-image-get-layers img)))"
                  " \" W=\" (number->string (car (gimp-image-width img))))))";
    // The second -b ends GIMP after the script; without it the process would stay until run's
    // timeout of 120 seconds.
    auto text = run ({ "/usr/bin/gimp", "-i", "-d", "-f", "-b", script, "-b", "(gimp-quit 0)" });
    EXPECT_TRUE (text.contains ("LAYERS=3 W=20")) << text;
}
