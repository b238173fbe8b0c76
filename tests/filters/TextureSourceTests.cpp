// The built-in texture source through a graph: the name-to-resource rule, the output at the
// render scale stored whole, one decode kept across tiles and scales, the bypass, the style input,
// the legacy "Text" property and the texture picker's registry entry; and every shipped texture.
#include "tests/filters/FilterHarness.h"
#include "tests/filters/StyleFixtures.h"
#include "filters/generators/BuiltInTextureSourceGenerator.h"
#include "foundation/EmbeddedResources.h"
#include "model/FilterProperty.h"
#include "model/PropertyRegistry.h"
#include "model/ResourceBasedModel.h"
#include "model/pins/VirtualInputPin.h"

using namespace quill;

namespace
{
    using Rect = juce::Rectangle<int>;
    constexpr int side = 256;   // the shipped textures' size

    /** A texture source alone in a graph, its output on the result. */
    struct TextureGraph
    {
        explicit TextureGraph (const juce::String& texture, double scale = 1.0)
        {
            env.target.scale = scale;
            graph = new GraphManager (&listener);
            graph->setRenderTargetContext (&env.target);
            EXPECT_EQ (0, createFilter (BuiltInTextureSourceGenerator::typeIndex, &filter));
            graph->addFilter (filter.get());
            auto* result = dynamic_cast<ResultFilter*> (graph->getResultFilter());
            EXPECT_NE (nullptr, result->getInputPinForInsert (filter->getOutputPin (0), 1, 0));
            choose (texture);
        }

        BuiltInTextureSourceGenerator& texture()   { return dynamic_cast<BuiltInTextureSourceGenerator&> (*filter); }

        void choose (const juce::String& name)
        {
            filter->getProperty (0)->asStringProperty()->setValue (name);
            filter->onPropertiesChanged (nullptr);
        }

        GenericFilter::Area area()   { return filter->getOutputPin (0)->getOutputArea(); }

        std::unique_ptr<XImage> image (std::optional<Rect> r = {})
        {
            const auto whole = area();
            if (! r.has_value() && ! whole.has_value())
                return nullptr;
            return filter->getOutputPin (0)->getResult (r.value_or (*whole));
        }

        int processCode (Rect r)
        {
            RenderContext context (nullptr, r);
            return filter->process (&context);
        }

        test::TestRenderEnvironment env { 800, 600 };
        test::RecordingListener listener;
        GraphManager::Ptr graph;
        GenericFilter::Ptr filter;
    };

    /** The resource decoded directly, at its own size. */
    std::unique_ptr<XImage> decodedResource (const juce::String& resource)
    {
        const auto* entry = findEmbeddedEntry (resource);
        if (entry == nullptr)
            return nullptr;
        return convertToXImage (juce::ImageFileFormat::loadFrom (entry->data, (size_t) entry->size));
    }

    int opaquePixels (const XImage& image)
    {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += (image.getPixelWord (x, y) >> 24) == 0xff ? 1 : 0;
        return n;
    }
}

TEST_F (FilterTest, TextureNamesMapToResourcesExactly)
{
    const auto paper05 = decodedResource ("texture_Paper_05.jpg");
    ASSERT_NE (paper05, nullptr);

    const struct { const char* name; bool found; } cases[] =
    {
        { "Paper 05",    true },    // a blank stands for the underscore
        { "Paper_05",    true },
        { "paper 05",    false },   // case matters, although the resource table ignores it
        { "Paper 5",     false },
        { "Paper 21",    false },
        { "New Texture", false },   // nothing chosen
        { "",            false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TextureGraph g (c.name);
        if (! c.found)
        {
            EXPECT_FALSE (g.area().has_value());
            EXPECT_EQ (BuiltInTextureSourceGenerator::noTexture, g.processCode (Rect (0, 0, 64, 64)));
            continue;
        }
        ASSERT_TRUE (g.area().has_value());
        EXPECT_EQ (Rect (0, 0, side, side), *g.area());
        auto image = g.image();
        ASSERT_NE (image, nullptr);
        EXPECT_EQ (0, test::maxChannelDifference (*paper05, *image));
        EXPECT_EQ (side * side, opaquePixels (*image));
    }
}

TEST_F (FilterTest, TextureIsScaledStoredWholeAndDecodedOnce)
{
    TextureGraph g ("Grunge 03", 0.5);
    ASSERT_TRUE (g.area().has_value());
    EXPECT_EQ (Rect (0, 0, side / 2, side / 2), *g.area());

    // A tile asks; the whole scaled texture is stored at (0, 0), so the next tile is cached.
    EXPECT_EQ (0, g.processCode (Rect (64, 64, 32, 32)));
    auto* pin = g.filter->getOutputPin (0);
    auto whole = pin->getResult (Rect (0, 0, side / 2, side / 2));
    ASSERT_NE (whole, nullptr);
    EXPECT_GE (opaquePixels (*whole), (side / 2 - 1) * (side / 2));   // the resampler may soften one edge

    // Tiles on four threads agree with the whole picture and decode nothing more.
    g.filter->invalidate();
    std::vector<std::thread> pool;
    std::atomic<int> differences { 0 };
    for (int t = 0; t < 4; ++t)
        pool.emplace_back ([&, t]
        {
            const Rect tile ((t % 2) * 64, (t / 2) * 64, 64, 64);
            auto part = pin->getResult (tile);
            if (part == nullptr) { ++differences; return; }
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    differences += part->getPixelWord (x, y) != whole->getPixelWord (tile.getX() + x, tile.getY() + y) ? 1 : 0;
        });
    for (auto& t : pool)
        t.join();
    EXPECT_EQ (0, differences.load());

    // Another scale only rescales the kept image.
    g.env.target.scale = 0.25;
    g.filter->invalidate();
    EXPECT_EQ (Rect (0, 0, side / 4, side / 4), *g.area());
    EXPECT_NE (g.image(), nullptr);
    EXPECT_EQ (1, g.texture().getDecodeCount());

    // Another texture is decoded afresh (the kept one is not shown for it), and so is the same
    // one after the whole output was invalidated.
    g.choose ("Wall 02");
    auto wall = g.image();
    ASSERT_NE (wall, nullptr);
    EXPECT_EQ (2, g.texture().getDecodeCount());
    const auto expectedWall = decodedResource ("texture_Wall_02.jpg")->createCopy (side / 4, side / 4, juce::Graphics::mediumResamplingQuality, nullptr);
    EXPECT_EQ (0, test::maxChannelDifference (*expectedWall, *wall));
    g.filter->invalidateAll();
    EXPECT_NE (g.image(), nullptr);
    EXPECT_EQ (3, g.texture().getDecodeCount());

    // A scale that would leave nothing still leaves a pixel.
    g.env.target.scale = 0.001;
    g.filter->invalidate();
    EXPECT_EQ (Rect (0, 0, 1, 1), *g.area());
    EXPECT_NE (g.image(), nullptr);
}

TEST_F (FilterTest, TextureSourceWithoutProjectBypassedAndFedFromOutside)
{
    {
        TextureGraph g ("New Texture");
        g.env.project = false;
        g.choose ("Canvas 01");
        EXPECT_FALSE (g.filter->getInputAreaForOutputArea ({}, g.filter->getOutputPin (0)).has_value());
        EXPECT_FALSE (g.area().has_value());
        EXPECT_EQ (BuiltInTextureSourceGenerator::noTexture, g.processCode (Rect (0, 0, 64, 64)));
        EXPECT_EQ (10, dynamic_cast<BuiltInImageGenerator&> (*g.filter).runOnTestImage());
    }
    {
        // A texture that had its area loses it when the project closes (the pin used to keep it).
        TextureGraph g ("Canvas 01");
        ASSERT_TRUE (g.area().has_value());
        g.env.project = false;
        g.filter->invalidateAll();
        EXPECT_FALSE (g.area().has_value());
        EXPECT_EQ (nullptr, g.image());
    }
    {
        // Bypassed: a transparent picture of the scaled texture's size.
        TextureGraph g ("Canvas 01", 0.5);
        g.filter->setBypassMode (1);
        g.filter->invalidate();
        auto bypassed = g.image();
        ASSERT_NE (bypassed, nullptr);
        EXPECT_EQ (Rect (0, 0, side / 2, side / 2), bypassed->getBounds());
        EXPECT_EQ (0, opaquePixels (*bypassed));
        EXPECT_EQ (0u, bypassed->getPixelWord (10, 20));
    }
    {
        // A connected style input is passed through and no texture is decoded.
        const auto photo = test::writeFilterPhoto ("texture-input.png", 300, 200);
        TextureGraph g ("Canvas 01");
        GenericFilter::Ptr source;
        ASSERT_EQ (0, createFilter (0, &source));
        g.graph->addFilter (source.get());
        ASSERT_EQ (0, dynamic_cast<BaseImageSourceFilter&> (*source).setImageFile (photo.getFullPathName(), {}, {}, 0, nullptr));
        InputPin::Ptr outer (new VirtualInputPin (nullptr, g.filter.get(), "Outer"));
        outer->setType (PinType::image, 1);
        ASSERT_EQ (0, source->getOutputPin (0)->connect (outer.get()));
        static_cast<GeneratorFilter&> (*g.filter).setGeneratorInput (outer.get());
        g.filter->invalidateAll();
        const int decoded = g.texture().getDecodeCount();

        const Rect tile (40, 30, 100, 80);
        EXPECT_EQ (tile, *g.filter->getInputAreaForOutputArea (tile, nullptr));
        auto passed = g.image (tile);
        auto expected = source->getOutputPin (0)->getResult (tile);
        ASSERT_NE (passed, nullptr);
        EXPECT_EQ (0, test::maxChannelDifference (*expected, *passed));
        EXPECT_EQ (decoded, g.texture().getDecodeCount());
        outer->disconnect();
    }
}

TEST_F (FilterTest, TextureSourceReadsTheLegacyTextProperty)
{
    TextureGraph saved ("Paper 05");
    std::unique_ptr<juce::XmlElement> xml;
    ASSERT_EQ (0, saved.filter->saveToXml (xml));
    ASSERT_NE (xml, nullptr);

    // The same element as an older version wrote it: the name under "Text", no "Texture".
    auto legacy = xml->toString().replace ("\"Texture\"", "\"Text\"").replace ("Paper 05", "Grunge 03");
    auto element = juce::parseXML (legacy);
    ASSERT_NE (element, nullptr);

    TextureGraph g ("New Texture");
    g.image();   // nothing to keep, yet the loader must start from nothing
    ASSERT_EQ (0, g.filter->loadFromXml (element.get()));
    EXPECT_EQ (1, g.filter->getNumProperties());
    EXPECT_EQ (-1, g.filter->indexOfPropertyNamed ("Text"));
    EXPECT_EQ (juce::String ("Grunge 03"), g.filter->getProperty (0)->asStringProperty()->getValue());

    // The current form reads back as written; a failed read keeps the list as it was.
    ASSERT_EQ (0, g.filter->loadFromXml (xml.get()));
    EXPECT_EQ (juce::String ("Paper 05"), g.filter->getProperty (0)->asStringProperty()->getValue());
    EXPECT_NE (0, g.filter->loadFromXml (nullptr));
    EXPECT_EQ (1, g.filter->getNumProperties());
}

TEST_F (FilterTest, TextureSourceBindsThePickerOnce)
{
    TextureGraph first ("New Texture");
    auto* item = PropertyRegistry::getInstance()->findItem (BuiltInTextureSourceGenerator::typeIndex, "Texture", {});
    ASSERT_NE (item, nullptr);
    auto* model = dynamic_cast<ResourceBasedModel*> (item->getModelBuilder());
    ASSERT_NE (model, nullptr);
    EXPECT_EQ (juce::String ("Select Texture"), model->getCaption());
    EXPECT_EQ (juce::String ("texture_"), model->getPrefix());
    EXPECT_EQ (6432, model->getMode());
    EXPECT_EQ (juce::Point<int> (48, 48), model->getSmallSize());
    EXPECT_EQ (juce::Point<int> (90, 90), model->getLargeSize());

    TextureGraph second ("New Texture");
    EXPECT_EQ (model, item->getModelBuilder());
}

TEST_F (FilterTest, EveryShippedTextureLoadsAsASquareOpaquePicture)
{
    const struct { const char* family; int count; } families[] =
    {
        { "Canvas", 8 }, { "Cork", 2 }, { "Crackles", 3 }, { "Grunge", 18 }, { "Paint", 6 },
        { "Paper", 20 }, { "Pencil", 2 }, { "Plaster", 4 }, { "Wall", 4 },
    };
    juce::StringArray expected;
    for (const auto& f : families)
        for (int n = 1; n <= f.count; ++n)
            expected.add (juce::String (f.family) + " " + juce::String (n).paddedLeft ('0', 2));
    ASSERT_EQ (67, expected.size());

    juce::StringArray shipped;
    listEmbeddedResources ("texture_", shipped);
    EXPECT_EQ (expected.size(), shipped.size());

    TextureGraph g ("New Texture");
    for (const auto& name : expected)
    {
        SCOPED_TRACE (name);
        EXPECT_TRUE (shipped.contains (BuiltInTextureSourceGenerator::resourceNameFor (name)));
        g.choose (name);
        const auto area = g.area();
        ASSERT_TRUE (area.has_value());
        EXPECT_EQ (area->getWidth(), area->getHeight());
        auto image = g.image();
        ASSERT_NE (image, nullptr);
        EXPECT_EQ (side * side, opaquePixels (*image));
    }
}
