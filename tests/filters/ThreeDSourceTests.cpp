// The 3D scene source: its five outputs and hidden path, the file it accepts, the exported inputs
// kept by format, and that it renders nothing and cannot be bypassed.
#include "tests/filters/FilterHarness.h"
#include "filters/generators/ThreeDSourceFilter.h"
#include "model/FileSourceProperty.h"
#include "model/FilterProperty.h"
#include "model/pins/MeshOutputPin.h"
#include "model/pins/VirtualInputPin.h"

using namespace quill;

namespace
{
    struct SceneSource
    {
        SceneSource()
        {
            EXPECT_EQ (0, createFilter (ThreeDSourceFilter::typeIndex, &filter));
        }

        ThreeDSourceFilter& source()   { return dynamic_cast<ThreeDSourceFilter&> (*filter); }

        /** The sum of the outputs' versions: it rises whenever the filter is invalidated. */
        int versions()
        {
            int sum = 0;
            for (int i = 0; i < filter->getNumOutputPins(); ++i)
                sum += filter->getOutputPin (i)->getVersion();
            return sum;
        }

        test::TestRenderEnvironment env { 640, 480 };
        GenericFilter::Ptr filter;
    };
}

TEST_F (FilterTest, SceneSourceOffersFiveOutputsAndNoVisibleProperty)
{
    SceneSource s;
    ASSERT_NE (s.filter, nullptr);
    EXPECT_EQ (0, s.filter->getNumInputPins());

    const struct { const char* name; int kind, format; } pins[] =
    {
        { "Image", PinType::image, 1 }, { "ID Map", PinType::image, 6 }, { "Depth Map", PinType::image, 5 },
        { "Normal Map", PinType::image, 7 }, { "Mesh", PinType::mesh, 4 },
    };
    ASSERT_EQ ((int) std::size (pins), s.filter->getNumOutputPins());
    for (int i = 0; i < (int) std::size (pins); ++i)
    {
        SCOPED_TRACE (pins[i].name);
        auto* pin = s.filter->getOutputPin (i);
        EXPECT_EQ (juce::String (pins[i].name), pin->getName());
        EXPECT_EQ (pins[i].kind, (int) pin->getType().kind);
        EXPECT_EQ (pins[i].format, pin->getType().format);
    }
    EXPECT_NE (nullptr, dynamic_cast<MeshOutputPin*> (s.filter->getOutputPin (4)));

    ASSERT_EQ (1, s.filter->getNumProperties());
    EXPECT_FALSE (s.filter->getProperty (0)->isListed());

    // It renders nothing, has no output area and cannot be bypassed.
    RenderContext context (nullptr, juce::Rectangle<int> (0, 0, 64, 64));
    EXPECT_EQ (ThreeDSourceFilter::nothingRendered, s.filter->process (&context));
    EXPECT_FALSE (s.filter->getInputAreaForOutputArea (juce::Rectangle<int> (0, 0, 64, 64), nullptr).has_value());
    EXPECT_FALSE (s.filter->canBeBypassed());
    EXPECT_EQ (-1, s.filter->getBypassInputIndex());
    EXPECT_EQ (1, s.filter->runOnTestImage());
}

TEST_F (FilterTest, SceneSourceTakesOnlyARegularFileAsItsObject)
{
    const auto folder = juce::File::createTempFile ("scene-source");
    ASSERT_TRUE (folder.createDirectory());
    const auto mesh = folder.getChildFile ("cube.obj");
    ASSERT_TRUE (mesh.replaceWithText ("v 0 0 0\n"));

    SceneSource s;
    const juce::String refused[] = { folder.getChildFile ("missing.obj").getFullPathName(), folder.getFullPathName(), "", "cube.obj" };
    for (const auto& path : refused)
    {
        SCOPED_TRACE (path);
        const int before = s.versions();
        EXPECT_EQ (5, s.source().setSourceFile (path, {}, {}, 0x30005, nullptr));
        EXPECT_EQ (juce::String(), s.source().getSourceFileName());
        EXPECT_EQ (before, s.versions());
        EXPECT_EQ (5, s.source().getSourceFlags());   // only the flags change, bits 16 to 19 cleared
    }

    // An existing file is recorded, invalidates the filter and marks an applied preset modified.
    s.filter->setAppliedPresetOrStyle (juce::Uuid());
    ASSERT_FALSE (s.filter->isAppliedPresetOrStyleModified());
    const int before = s.versions();
    EXPECT_EQ (0, s.source().setSourceFile (mesh.getFullPathName(), {}, {}, 0, nullptr));
    EXPECT_EQ (mesh.getFullPathName(), s.source().getSourceFileName());
    EXPECT_EQ (mesh.getFullPathName(), s.source().getImagePath());
    EXPECT_GT (s.versions(), before);
    EXPECT_TRUE (s.filter->isAppliedPresetOrStyleModified());

    // Without an applied preset nothing is marked.
    SceneSource plain;
    EXPECT_EQ (0, plain.source().setSourceFile (mesh.getFullPathName(), {}, {}, 0, nullptr));
    EXPECT_FALSE (plain.filter->isAppliedPresetOrStyleModified());

    folder.deleteRecursively();
}

TEST_F (FilterTest, SceneSourceKeepsExportedInputsByFormat)
{
    SceneSource s;
    InputPin::Ptr outer (new VirtualInputPin (nullptr, s.filter.get(), "Outer"));
    const int formats[] = { 1, 4, 5, 6, 7 };

    // A format without a slot stores nothing but still invalidates.
    int before = s.versions();
    s.source().setGeneratorInputPin (outer.get(), 2);
    EXPECT_GT (s.versions(), before);
    for (int format : formats)
        EXPECT_EQ (nullptr, s.source().getExportedInputPin (format)) << format;

    for (int format : formats)
    {
        SCOPED_TRACE (format);
        before = s.versions();
        outer->setType (PinType::image, format);
        static_cast<GeneratorFilter&> (*s.filter).setGeneratorInput (outer.get());
        EXPECT_EQ (outer.get(), s.source().getExportedInputPin (format));
        EXPECT_GT (s.versions(), before);
    }
    // The base's pass-through input stays unset: nothing is passed through.
    EXPECT_EQ (nullptr, s.source().getGeneratorInput());

    // The mesh object's hand-over invalidates too.
    before = s.versions();
    s.source().setMeshObject (nullptr);
    EXPECT_GT (s.versions(), before);
}
