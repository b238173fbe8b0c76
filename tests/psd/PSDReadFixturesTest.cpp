// Files of independent writers decode to the images their writers' own readers give.
#include "PsdTestSupport.h"

using namespace quill;
using namespace quill::test;

namespace
{
    std::unique_ptr<PSDFile> readFixture (const juce::String& name, int flags = 0)
    {
        juce::MemoryBlock data;
        EXPECT_TRUE (psdData (name).loadFileAsData (data)) << name;
        return PSDFile::readFromMemory (data.getData(), data.getSize(), 0, flags);
    }
}

TEST (PSDReadFixtures, MergedAndLayerImagesMatchTheWritersReferences)
{
    struct Case { const char* stem; int mode, depth, layers; int tolerance; int flags = 0; };
    const Case cases[] = {
        { "rgb8_layers", 3, 8, 2, 1 },       // psd-tools: RLE merged, raw layers, a layer mask
        { "rgb16_layers", 3, 16, 2, 1 },     // psd-tools: raw merged, RLE layers
        { "gray8_layers", 1, 8, 1, 1 },
        { "gray16_layers", 1, 16, 1, 1 },
        { "cmyk8_layers", 4, 8, 1, 1 },      // references by ImageMagick
        { "cmyk16_layers", 4, 16, 1, 2 },    // 16-bit keeps the high byte; ImageMagick rounds the product
        { "rgb32_float", 3, 32, 1, 1 },      // 32-bit float samples, clamped
        { "im_rgba", 3, 8, 1, 1 },           // ImageMagick, RLE
        { "im_rgb_raw", 3, 8, 1, 1 },        // ImageMagick, raw
        { "im_gray16_raw", 1, 16, 1, 1 },
        { "gimp_layers", 3, 8, 2, 1 },       // GIMP in batch mode
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.stem);
        std::unique_ptr<PSDFile> file;
        ASSERT_NO_THROW (file = readFixture (juce::String (c.stem) + ".psd", c.flags));
        EXPECT_TRUE (file->isLoaded());
        EXPECT_EQ (file->getColorMode(), c.mode);
        EXPECT_EQ (file->getDepth(), c.depth);
        EXPECT_EQ (file->getLayerCount(), c.layers);
        auto mergedPng = psdData (juce::String (c.stem) + ".merged.png");

        if (mergedPng.existsAsFile())
            EXPECT_TRUE (matchesReference (file->getMergedImage(), mergedPng, c.tolerance));
        else
            EXPECT_NE (file->getMergedImage(), nullptr);

        juce::Array<PSDLayer*> layers;
        file->collectLayers (layers);

        for (int i = 0; i < layers.size(); ++i)
        {
            auto png = psdData (juce::String (c.stem) + ".layer" + juce::String (i + 1) + ".png");

            if (png.existsAsFile())
                EXPECT_TRUE (matchesReference (layers[i]->getImage(), png, c.tolerance)) << "layer " << i + 1;
        }
    }
}

TEST (PSDReadFixtures, LayerRecordsOfPsdTools)
{
    auto file = readFixture ("rgb8_layers.psd");
    auto* front = file->findLayer ("Front");
    ASSERT_NE (front, nullptr);
    EXPECT_EQ (file->findLayer ("Layer 2"), nullptr);   // found by the layer name
    EXPECT_EQ (front->getName(), "Front");
    EXPECT_EQ (juce::String (front->getTop()) + "," + juce::String (front->getLeft()) + ","
                 + juce::String (front->getBottom()) + "," + juce::String (front->getRight()), "2,3,6,9");
    EXPECT_EQ (front->getOpacity(), 128);
    EXPECT_EQ (front->getBlendModeKey(), "mul ");
    EXPECT_TRUE (file->hasMergedAlpha());

    // The user mask: its rectangle sizes its channel, composed into the mask image.
    EXPECT_EQ (front->getMask().getSizeValue(), 20u);
    EXPECT_TRUE (front->getMaskImage().isIncluded());
    auto* mask = front->getMaskImage().getImage();
    ASSERT_NE (mask, nullptr);
    EXPECT_EQ (mask->getWidth(), 6);
    EXPECT_EQ (mask->getHeight(), 4);
    EXPECT_EQ (mask->getPixelWord (1, 0) >> 24, 10u);   // the mask samples 0, 10, 20 ... as alpha
    EXPECT_EQ (mask->getPixelWord (5, 3) >> 24, 230u);
}

TEST (PSDReadFixtures, ExtraMergedChannelIsComposedOnlyWithLoadFlagBit0)
{
    // Channels 0, 1, 2, -1 (with a display record), -2 (without one, all 200).
    auto plain = readFixture ("rgb8_extra_channels.psd");
    auto withExtra = readFixture ("rgb8_extra_channels.psd", 1);
    auto& channels = plain->getMergedImageBlock();
    ASSERT_EQ (channels.getNumChannels(), 5);
    EXPECT_EQ (channels.getChannel (3)->getId(), -1);
    EXPECT_EQ (channels.getChannel (4)->getId(), -2);

    auto* a = plain->getMergedImage();
    auto* b = withExtra->getMergedImage();
    ASSERT_TRUE (a != nullptr && b != nullptr);
    EXPECT_EQ (a->getPixelWord (0, 0) >> 24, 255u);      // the transparency channel
    EXPECT_EQ (a->getPixelWord (11, 7) >> 24, (juce::uint32) ((11 * 40 + 7 * 9) % 256));
    EXPECT_EQ (b->getPixelWord (0, 0) >> 24, 200u);      // the last channel fed wins
    EXPECT_EQ (b->getPixelWord (11, 7) >> 24, 200u);
}

TEST (PSDReadFixtures, LoadModesComposeOnlyWhatIsAsked)
{
    juce::MemoryBlock data;
    ASSERT_TRUE (psdData ("rgb8_layers.psd").loadFileAsData (data));

    auto mergedOnly = PSDFile::readFromMemory (data.getData(), data.getSize(), 1);
    EXPECT_NE (mergedOnly->getMergedImage(), nullptr);
    EXPECT_EQ (mergedOnly->findLayer ("Back")->getImage(), nullptr);

    // Read mode 2 selects a record by its block name ("Layer %d"), not by the layer's own name.
    const auto frontBlock = mergedOnly->findLayer ("Front")->getBlockName();
    EXPECT_TRUE (frontBlock.startsWith ("Layer "));
    EXPECT_EQ (PSDFile::readFromMemory (data.getData(), data.getSize(), 2, 0, "Front")->findLayer ("Front")->getImage(), nullptr);
    auto oneLayer = PSDFile::readFromMemory (data.getData(), data.getSize(), 2, 0, frontBlock);
    EXPECT_EQ (oneLayer->getMergedImage(), nullptr);
    EXPECT_EQ (oneLayer->findLayer ("Back")->getImage(), nullptr);
    EXPECT_NE (oneLayer->findLayer ("Front")->getImage(), nullptr);
}
