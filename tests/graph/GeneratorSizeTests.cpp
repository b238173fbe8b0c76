/*
 * Checks the output size an image generator reports, asked through getInputAreaForOutputArea. Left
 * alone it follows its size choice, the source or the render target of its graph; while a feeding
 * pin delivers, the requested area or its own output area decides. Each case builds a generator,
 * adds it to a graph if there is one, and removes it again.
 */
#include "tests/kit/GraphXmlTestSupport.h"
#include "graph/RenderTargetContext.h"
#include "model/pins/VirtualInputPin.h"

namespace quill::test
{
    namespace
    {
        class GeneratorSizeTest : public StyleTest
        {
        protected:
            // The property's value is read into a local copy, so the selection takes effect only
            // once setValue hands it back.
            juce::ReferenceCountedObjectPtr<StyleColourGenerator> makeGenerator (int sizeMode)
            {
                auto generator = make<StyleColourGenerator> (79);
                auto* choice = generator->getProperty (0)->asEnumProperty();
                auto value = choice->getValue();
                value.setSelected (sizeMode);
                choice->setValue (value);
                return generator;
            }

            // With no area given, the generator is asked without a requested size, and an empty
            // result means that it has none to offer.
            static GenericFilter::Area sizeOf (GenericFilter& generator, GenericFilter::Area area = {})
            {
                return generator.getInputAreaForOutputArea (area, nullptr);
            }
        };
    }

    TEST_F (GeneratorSizeTest, TheFirstPropertyIsTheImageSizeChoice)
    {
        auto generator = makeGenerator (0);
        auto* first = generator->getProperty (0);
        ASSERT_NE (nullptr, first->asEnumProperty());
        EXPECT_EQ ("Image size", first->getName());

        auto choices = first->asEnumProperty()->getValue();
        ASSERT_EQ (2, choices.getNumItems());
        EXPECT_EQ ("Source image size", choices.getItem (0)->name);
        EXPECT_EQ ("Canvas size", choices.getItem (1)->name);
        EXPECT_EQ (0, choices.getSelectedIndex());
        EXPECT_TRUE (generator->isImageGenerator());
    }

    TEST_F (GeneratorSizeTest, TheSizeFollowsTheChoiceInAGraph)
    {
        // Declared before the graphs, which receive its address, so it is destroyed after them.
        RenderTargetContextFixedImpl target (800, 600, 1.0f);

        GraphManager::Ptr withSource (new GraphManager());
        withSource->setRenderTargetContext (&target);
        auto photo = make<StyleSource> (0);
        withSource->addFilter (photo.get());
        photo->invalidate();

        GraphManager::Ptr bare (new GraphManager());
        bare->setRenderTargetContext (&target);

        struct Case { GraphManager* graph; int mode; std::optional<Rect> expected; const char* why; };

        // Mode 5 lies outside the two choices and gives a fixed 320 x 320, whatever the 800 x 600
        // target says. An empty expectation means that no size can be found.
        const Case cases[] =
        {
            { withSource.get(), 0, Rect (64, 48),   "the source's output" },
            { bare.get(),       0, std::nullopt,    "no source, no size" },
            { withSource.get(), 1, Rect (800, 600), "the render target" },
            { bare.get(),       1, Rect (800, 600), "the render target without source" },
            { bare.get(),       5, Rect (320, 320), "another choice" },
            { nullptr,          1, std::nullopt,    "outside a graph" },
        };

        for (auto& c : cases)
        {
            SCOPED_TRACE (c.why);
            auto generator = makeGenerator (c.mode);

            if (c.graph != nullptr)
                c.graph->addFilter (generator.get());

            EXPECT_EQ (c.expected, sizeOf (*generator));
            EXPECT_EQ (c.expected, sizeOf (*generator, Rect (5, 5, 10, 10)));   // the requested area does not matter

            // Leaves the shared graph as it was, so that no generator from an earlier case is
            // present in the next one.
            if (c.graph != nullptr)
                c.graph->removeFilter (generator.get());
        }
    }

    TEST_F (GeneratorSizeTest, AFedGeneratorTakesTheRequestedOrItsOwnSize)
    {
        GraphManager::Ptr graph (new GraphManager());
        auto generator = makeGenerator (1);
        graph->addFilter (generator.get());

        auto feeder = make<StyleSource> (0);
        GenericFilter::Ptr holder (new TestInvert());   // owns the feeding pin, as a complex filter would
        VirtualInputPin::Ptr feed (new VirtualInputPin (holder.get(), generator.get(), "Feed"));
        feed->setType (PinType::image, 1);
        generator->setGeneratorInput (feed.get());
        ASSERT_EQ (0, feeder->getOutputPin (0)->connect (feed.get()));

        // Only the size of the request is kept: an area at 7, 9 of 30 x 20 comes back as 30 x 20
        // without the offset.
        EXPECT_EQ (std::optional<Rect> (Rect (30, 20)), sizeOf (*generator, Rect (7, 9, 30, 20)));
        EXPECT_EQ (std::nullopt, sizeOf (*generator));   // no area of its own yet

        generator->invalidate (Rect (7, 9, 30, 20));     // gives output 0 that area
        EXPECT_EQ (std::optional<Rect> (Rect (30, 20)), sizeOf (*generator));

        // The pin stays set as generator input but delivers nothing now, which is enough to bring
        // the size choice back.
        feed->disconnect();
        EXPECT_TRUE (sizeOf (*generator).has_value());   // by the canvas again
        // Cleared while the feeding pin still exists, since the generator keeps no reference to
        // it.
        generator->setGeneratorInput (nullptr);
        graph->removeFilter (generator.get());
    }
}
