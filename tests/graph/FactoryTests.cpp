/*
 * Checks how filters are made from type ids: registration against the table of class names,
 * creation, and the catalogue's settings applied to the new object. LayoutFilter supplies whatever
 * pins a case needs, and small constructor functions wrap it so that it can be registered under
 * real type ids. Registrations are shared by the whole program, so the fixture installs its
 * classes before each test and removes them afterwards. The last two tests run without the fixture
 * and look at the built-in classes and the name table.
 */
#include "graph/catalogue/FilterFactory.h"
#include "graph/catalogue/FilterTypeCatalogue.h"
#include "tests/kit/FilterTestFilters.h"
#include "graph/sources/ABRSourceFilter.h"
#include "graph/sources/ImageSourceFilter.h"
#include <gtest/gtest.h>

namespace quill::test
{
    namespace
    {
        /** A filter with the pins a test asks for, counting its invalidations. */
        class LayoutFilter : public CountingFilter
        {
        public:
            LayoutFilter (const juce::String& n, const juce::String& d,
                          std::vector<PinType> inputTypes, std::vector<PinType> outputTypes)
                : CountingFilter (n, d), ins (std::move (inputTypes)), outs (std::move (outputTypes))
            {
                // Called from this constructor and not a base one, because createPins reads ins
                // and outs, and a virtual call made during base construction would not reach this
                // override.
                initialize();
            }

            void createPins() override
            {
                for (auto t : ins)
                {
                    InputPin::Ptr pin (new InputPin (this, "In"));
                    pin->setType (t.kind, t.format);
                    addInputPin (pin.get());
                }

                for (auto t : outs)
                {
                    // The same pin class serves curves and palettes too; setType decides what the
                    // pin counts as.
                    OutputPin::Ptr pin (new ImageOutputPin (this, "Out"));
                    pin->setType (t.kind, t.format);
                    addOutputPin (pin.get());
                }
            }

            // Counts first and then passes the call on, so the base class behaves as it would
            // without the counter.
            void invalidateArea (const Area& area, Pin* pin) override
            {
                ++invalidations;
                CountingFilter::invalidateArea (area, pin);
            }

            std::vector<PinType> ins, outs;
            // Set to 0 before the constructor body runs, so invalidations during initialize()
            // would be counted as well.
            int invalidations = 0;
        };

        // Two image formats and two other kinds in format 1, so a mismatch can be built from the
        // format alone or from the kind alone.
        constexpr PinType image11 { PinType::image, 1 }, image12 { PinType::image, 2 },
                          curve1 { PinType::curve, 1 }, palette1 { PinType::palette, 1 };

        // The number of inputs is a template argument because a registered constructor receives
        // only a name and a description. imageFilter<3>, for instance, has three inputs and one
        // output, all images of format 1.
        template <int numInputs>
        GenericFilter* imageFilter (const juce::String& n, const juce::String& d)
        {
            return new LayoutFilter (n, d, std::vector<PinType> (numInputs, image11), { image11 });
        }

        // Input 1 carries format 2 while the output carries format 1, so input 1 cannot stand in
        // for the output.
        GenericFilter* blendWithOtherFormat (const juce::String& n, const juce::String& d)
        {
            return new LayoutFilter (n, d, { image11, image12 }, { image11 });
        }

        GenericFilter* curveToCurve (const juce::String& n, const juce::String& d)
        {
            return new LayoutFilter (n, d, { curve1 }, { curve1 });
        }

        GenericFilter* imageGenerator (const juce::String& n, const juce::String& d)
        {
            return new LayoutFilter (n, d, {}, { image11 });
        }

        GenericFilter* paletteGenerator (const juce::String& n, const juce::String& d)
        {
            return new LayoutFilter (n, d, {}, { palette1 });
        }

        // Plays a class whose construction yields no object, which createFilter must report
        // without touching the caller's pointer.
        GenericFilter* nothing (const juce::String&, const juce::String&)
        {
            return nullptr;
        }

        // Each name must be the one the name table holds for that id, or the registration is
        // refused. Type 4 is registered on purpose with a constructor that makes nothing.
        const FilterClassRegistration testClasses[] =
        {
            {  2, "InvertTransFilter",        imageFilter<1> },
            {  3, "BlendTransFilter",         imageFilter<2> },
            {  4, "OffsetTransFilter",        nothing },
            {  5, "HatchTransFilter",         curveToCurve },
            {  6, "RasterTransFilter",        imageFilter<1> },
            { 14, "DotBasedHalftoneTF",       imageFilter<1> },
            { 24, "PaletteGeneratorFilter",   paletteGenerator },
            { 33, "WoodTextureGenerator",     paletteGenerator },
            { 79, "ColorGenerator",           imageGenerator },
            { 94, "ReplicatorTF",             imageFilter<3> },
        };

        class FactoryTest : public ::testing::Test
        {
        protected:
            void SetUp() override
            {
                // The return value counts refused entries, so 0 means that the whole table was
                // accepted.
                ASSERT_EQ (0, registerFilterClasses (testClasses, (int) std::size (testClasses)));
            }

            // Unregisters by id, which also removes classes a test has registered over these ids.
            // A test that registers any other id has to remove it itself.
            void TearDown() override
            {
                for (auto& c : testClasses)
                    unregisterFilterClass (c.typeId);
            }

            // The holder owns the filter; the returned pointer is valid only until the holder is
            // reused or destroyed. It is null if creation failed or the object is not a
            // LayoutFilter.
            static LayoutFilter* create (int typeId, GenericFilter::Ptr& holder)
            {
                EXPECT_EQ (0, createFilter (typeId, &holder)) << typeId;
                return dynamic_cast<LayoutFilter*> (holder.get());
            }
        };
    }

    TEST_F (FactoryTest, ANullOutIsRefusedBeforeAnythingElse)
    {
        EXPECT_EQ (2, createFilter (2, nullptr));
        // Type 17 has no class and would give 13, so the answer 2 shows that the null pointer is
        // tested first.
        EXPECT_EQ (2, createFilter (17, nullptr));
    }

    TEST_F (FactoryTest, TypesWithoutAClassAnswerUnknownTypeAndLeaveOutAlone)
    {
        // A filled pointer is passed in, so a factory that cleared it on failure would be noticed.
        GenericFilter::Ptr sentinel (new TestInvert());

        for (int id : { 16, 17, 18, 28, 41, 42, 75, -1, 102, 500, 12, 99 })
        {
            GenericFilter::Ptr out (sentinel);
            EXPECT_EQ (13, createFilter (id, &out)) << id;
            EXPECT_EQ (sentinel, out) << id;
            EXPECT_FALSE (hasFilterClass (id)) << id;
        }

        GenericFilter::Ptr out (sentinel);
        // Type 4 is registered, so the answer is 1 and not the 13 of an unknown type.
        EXPECT_EQ (1, createFilter (4, &out));   // the constructor made nothing
        EXPECT_EQ (sentinel, out);
    }

    TEST_F (FactoryTest, NewFiltersTakeTheirCatalogueTextsAndAreInvalidatedOnce)
    {
        GenericFilter::Ptr holder;
        auto* invert = create (2, holder);
        ASSERT_NE (nullptr, invert);
        EXPECT_EQ ("Invert", invert->getName());
        EXPECT_EQ ("Inverts the image's color tones", invert->getDescription());
        // One invalidation in total, counted from construction on.
        EXPECT_EQ (1, invert->invalidations);
        EXPECT_EQ (1, holder->getReferenceCount());   // the factory keeps no reference

        // Type 6 has a class but no catalogue entry: placeholder texts and the constructor's flags.
        auto* raster = create (6, holder);
        // Reusing the holder released the first filter, its only reference, so invert must not be
        // used from here on.
        ASSERT_NE (nullptr, raster);
        EXPECT_EQ ("Name Not Found", raster->getName());
        EXPECT_EQ ("Decription Not Found", raster->getDescription());
        EXPECT_TRUE (raster->rendersPartially());
        EXPECT_EQ (0, raster->getBypassInputIndex());
    }

    TEST_F (FactoryTest, PartialRenderingComesFromTheCatalogue)
    {
        // Both classes start with partial rendering on (the filter constructor's value).
        GenericFilter::Ptr invert, halftone;
        ASSERT_NE (nullptr, create (2, invert));
        ASSERT_NE (nullptr, create (14, halftone));

        // Both filters come from imageFilter<1>, so the difference can only stem from their type
        // ids.
        EXPECT_TRUE (invert->rendersPartially());
        EXPECT_FALSE (halftone->rendersPartially());
    }

    TEST_F (FactoryTest, BypassInputsAreCheckedAgainstThePinsOfTheNewFilter)
    {
        struct Case { int typeId; FilterConstructor construct; int expected; const char* why; };

        // A result of 0 or more is the input passed on in bypass, -1 means no bypass, and -2 marks
        // an image generator. Type 94 shows the check: with three inputs, 0 to 2, it gets 2; with
        // only 0 and 1 that input does not exist and it gets -1.
        const Case cases[] =
        {
            {  3, imageFilter<2>,        1,  "input 1 and output 0 carry images of one format" },
            {  3, blendWithOtherFormat, -1,  "input 1 has another format" },
            {  3, imageFilter<1>,       -1,  "there is no input 1" },
            { 94, imageFilter<3>,        2,  "input 2 exists" },
            { 94, imageFilter<2>,       -1,  "there is no input 2" },
            {  2, imageFilter<1>,        0,  "input 0 matches" },
            {  5, curveToCurve,         -1,  "same kind and format, but not images" },
            { 79, imageGenerator,       -2,  "a generator of images" },
            { 33, paletteGenerator,     -1,  "a generator of palettes cannot be bypassed" },
            { 24, paletteGenerator,     -1,  "the catalogue says -1" },
        };

        for (auto& c : cases)
        {
            SCOPED_TRACE (c.why);
            // Takes the name from the table so that it fits the id; the registration then replaces
            // the one before it. Type 3 goes through three constructors this way.
            const FilterClassRegistration entry { c.typeId, getFilterClassName (c.typeId), c.construct };
            ASSERT_EQ (0, registerFilterClasses (&entry, 1));

            GenericFilter::Ptr holder;
            ASSERT_EQ (0, createFilter (c.typeId, &holder));
            EXPECT_EQ (c.expected, holder->getBypassInputIndex());
        }
    }

    TEST_F (FactoryTest, RegistrationsMustMatchTheCaseTable)
    {
        const FilterClassRegistration wrong[] =
        {
            {  2, "BlendTransFilter",  imageFilter<1> },   // the class of another case
            { 17, "InvertTransFilter", imageFilter<1> },   // no case
            {  7, "SketchTransFilter", nullptr },          // nothing to construct
            { 16, "ResultFilter",      imageFilter<1> },
        };

        // Each of the four entries is refused and counted, and none of them leaves a class behind
        // for the ids checked below.
        EXPECT_EQ (4, registerFilterClasses (wrong, (int) std::size (wrong)));
        EXPECT_FALSE (hasFilterClass (7));
        EXPECT_FALSE (hasFilterClass (17));
        EXPECT_FALSE (hasFilterClass (16));

        // The right class for 2 is still the one installed by the fixture.
        GenericFilter::Ptr holder;
        EXPECT_EQ (0, createFilter (2, &holder));
        // A null table registers nothing and counts as no refusal, even with a count of 3.
        EXPECT_EQ (0, registerFilterClasses (nullptr, 3));
    }

    TEST (FilterFactory, TheGraphsOwnSourcesAreBuiltIn)
    {
        GenericFilter::Ptr image, brush;
        ASSERT_EQ (0, createFilter (0, &image));
        ASSERT_EQ (0, createFilter (96, &brush));

        ASSERT_NE (nullptr, dynamic_cast<ImageSourceFilter*> (image.get()));
        EXPECT_EQ ("Secondary Image Source", image->getName());
        EXPECT_EQ (0, image->getTypeIndex());
        EXPECT_TRUE (image->rendersPartially());
        EXPECT_EQ (-1, image->getBypassInputIndex());

        ASSERT_NE (nullptr, dynamic_cast<ABRSourceFilter*> (brush.get()));
        EXPECT_EQ ("ABR Source Filter", brush->getName());
        EXPECT_EQ (96, brush->getTypeIndex());
        EXPECT_FALSE (brush->rendersPartially());

        // A test's own class for a type replaces the built-in one until it is taken away again.
        const FilterClassRegistration stand { 0, "ImageSourceFilter",
                                              [] (const juce::String& n, const juce::String&) -> GenericFilter* { return new TestInvert (0, n); } };
        ASSERT_EQ (0, registerFilterClasses (&stand, 1));
        GenericFilter::Ptr replaced;
        ASSERT_EQ (0, createFilter (0, &replaced));
        EXPECT_NE (nullptr, dynamic_cast<TestInvert*> (replaced.get()));

        unregisterFilterClass (0);
        ASSERT_EQ (0, createFilter (0, &replaced));
        EXPECT_NE (nullptr, dynamic_cast<ImageSourceFilter*> (replaced.get()));
    }

    TEST (FilterFactory, TheCaseTableNamesEveryBuiltInClass)
    {
        const std::pair<int, const char*> spotChecks[] =
        {
            { 0, "ImageSourceFilter" }, { 1, "ThreeDSourceFilter" }, { 6, "RasterTransFilter" },
            { 15, "CurveGeneratorBiasFilter" }, { 22, "BitmapEditorFilter" }, { 43, "ToneMappingTF" },
            { 53, "CurveGeneratorNoiseFilter" }, { 81, "CompGuideSourceFilter" }, { 96, "ABRSourceFilter" },
            { 100, "SketchCF" }, { 101, "PluginImageSourceFilter" },
        };

        for (auto [id, name] : spotChecks)
            EXPECT_STREQ (name, getFilterClassName (id)) << id;

        int cases = 0;

        // The range reaches past both ends of the ids in use, so that a stray name there would
        // change the count.
        for (int id = -5; id < 120; ++id)
        {
            if (getFilterClassName (id) == nullptr)
                continue;

            ++cases;
            // Every catalogued type has a case; only 6 has a case without an entry.
            EXPECT_TRUE (findFilterTypeById (id) != nullptr || id == 6) << id;
        }

        // This agrees with ids 0 to 101 without the seven gaps below 102 listed next: 102 - 7 =
        // 95.
        EXPECT_EQ (95, cases);

        for (int id : { 16, 17, 18, 28, 41, 42, 75, 102 })
            EXPECT_EQ (nullptr, getFilterClassName (id)) << id;
    }
}
