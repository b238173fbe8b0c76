/*
 * Saves filters as preset elements, applies such elements to filters, and checks the codes that
 * come back. The fixture installs a lookup that gives type 2 a known GUID, and its save() helper
 * produces the preset that most tests then inspect, alter or apply. PresetFilter counts its
 * activations and can be told to fail one, so the tests see when applying a preset reaches the
 * filter. The flag withRadius is shared by all instances and is read during construction, so a
 * test has to set it before it creates a filter.
 */
#include "tests/kit/FilterTestFilters.h"
#include "platform/ChildProcess.h"
#include "model/presets/FilterPropertyPreset.h"
#include "foundation/XmlHelpers.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>

namespace quill::test
{
    namespace
    {
        /** An inversion with two properties; type 2 with a known GUID. */
        class PresetFilter : public TestInvert
        {
        public:
            PresetFilter() : TestInvert (0, "Negative")
            {
                setTypeIndex (2);
                declarePropertiesNow();
            }

            // Runs from the constructor through declarePropertiesNow(), so the set of properties
            // is settled once the object exists. Changing withRadius later does not alter a filter
            // that is already built.
            void declareProperties() override
            {
                if (withRadius)
                    addProperty (new Property (Property::intType, new FilterProperty<int> (0, 50, 5, "Radius"), true));

                addProperty (new Property (Property::doubleType, new FilterProperty<double> (0.0, 1.0, 0.5, "Mix"), true));
            }

            // The call is counted before the failure check, so a refused activation counts too.
            // Any non-zero failActivation is returned as the result and the base class is then not
            // called.
            int onPropertiesChanged (PropertyChangeContext* context) override
            {
                ++activations;
                return failActivation != 0 ? failActivation : TestInvert::onPropertiesChanged (context);
            }

            Property* named (const juce::String& name) { return getProperty (indexOfPropertyNamed (name)); }

            // Static because declareProperties() reads it while the constructor is still running,
            // before a caller could set a member of the new object.
            static inline bool withRadius = true;
            int activations = 0;
            int failActivation = 0;
        };

        const juce::Uuid invertGuid ("10000000000000000000000000000003");

        class PresetTest : public ::testing::Test
        {
        protected:
            void SetUp() override
            {
                // Set here as well as in TearDown, so each test starts with both properties
                // whatever ran before it.
                PresetFilter::withRadius = true;
                // Types other than 2 get the null GUID. The lookup sits in an optional so that it
                // begins with the test and is destroyed in TearDown.
                guidLookup.emplace ([] (int type) { return type == 2 ? invertGuid : juce::Uuid::null(); });
            }

            void TearDown() override
            {
                guidLookup.reset();
                PresetFilter::withRadius = true;
            }

            std::optional<GenericFilter::TypeGuidLookup::Scoped> guidLookup;

            // Returns the new element to the caller. A failed save is reported here, but the
            // pointer is returned anyway and may then be null.
            static std::unique_ptr<juce::XmlElement> save (GenericFilter& filter, int size = 50)
            {
                std::unique_ptr<juce::XmlElement> preset;
                // EXPECT is needed because the ASSERT macros leave with a plain return, which a
                // function returning a value cannot use.
                EXPECT_EQ (0, saveFilterPreset (filter, preset, "Mine", size));
                return preset;
            }
        };
    }

    TEST_F (PresetTest, APresetCarriesTheFilterElementAndItsIdentity)
    {
        juce::ReferenceCountedObjectPtr<PresetFilter> filter (new PresetFilter());
        auto preset = save (*filter);
        ASSERT_NE (nullptr, preset);

        EXPECT_EQ ("filterPropertyPreset", preset->getTagName());
        // The names are checked by index below, so both the number of attributes and their order
        // are fixed by this test.
        ASSERT_EQ (4, preset->getNumAttributes());
        EXPECT_EQ ("presetName", preset->getAttributeName (0));
        EXPECT_EQ ("type", preset->getAttributeName (1));
        EXPECT_EQ ("filterguid", preset->getAttributeName (2));
        EXPECT_EQ ("thumbnail", preset->getAttributeName (3));
        EXPECT_EQ ("Mine", preset->getStringAttribute ("presetName"));
        EXPECT_EQ (2, preset->getIntAttribute ("type"));
        EXPECT_EQ ("10000000000000000000000000000003", preset->getStringAttribute ("filterguid"));
        EXPECT_EQ ("", preset->getStringAttribute ("thumbnail"));   // no output yet
        // Saving writes no preset id; a test further down adds one by hand to see it recorded.
        EXPECT_FALSE (preset->hasAttribute ("presetid"));

        auto* filters = getChildByNameIgnoringCase (preset.get(), "filters");
        ASSERT_NE (nullptr, filters);
        ASSERT_EQ (1, filters->getNumChildElements());
        EXPECT_EQ ("filter", filters->getChildElement (0)->getTagName());
        EXPECT_EQ ("Negative", filters->getChildElement (0)->getStringAttribute ("name"));

        // The target pointer must be empty. With an element already in it, saving answers 2 and
        // leaves that element in place.
        std::unique_ptr<juce::XmlElement> taken (new juce::XmlElement ("x"));
        EXPECT_EQ (2, saveFilterPreset (*filter, taken, "Mine", 50));
        EXPECT_EQ ("x", taken->getTagName());
    }

    TEST_F (PresetTest, TheThumbnailIsThePictureOfOutputZero)
    {
        juce::ReferenceCountedObjectPtr<TestGenerator> generator (new TestGenerator (120, 60));
        juce::ReferenceCountedObjectPtr<PresetFilter> filter (new PresetFilter());
        // The generator feeds the filter, so the filter has a 120 x 60 input to work on.
        ASSERT_EQ (0, generator->getOutputPin (0)->connect (filter->getInputPin (0)));
        generator->invalidate();
        // Asking for the result makes output zero exist before the save. Without a result the
        // thumbnail text is empty, as the first test shows.
        ASSERT_NE (nullptr, filter->getOutputPin (0)->getResult (Rect (120, 60)));

        auto preset = save (*filter, 50);
        auto text = preset->getStringAttribute ("thumbnail");
        ASSERT_TRUE (text.isNotEmpty());

        // The class library's memory-block text: the byte count, a full stop, then the bytes.
        juce::MemoryBlock block;
        // This is JUCE's own text form with a length prefix, not standard Base64, so it must be
        // decoded by MemoryBlock.
        ASSERT_TRUE (block.fromBase64Encoding (text));
        EXPECT_EQ (text.upToFirstOccurrenceOf (".", false, false).getIntValue(), (int) block.getSize());

        // With false the stream reads the block's memory without copying it, so the block has to
        // outlive the stream.
        juce::MemoryInputStream stream (block, false);
        auto picture = juce::PNGImageFormat().decodeImage (stream);
        ASSERT_TRUE (picture.isValid());
        // The longer side is brought to the requested 50 and the other follows: 60 * 50 / 120 =
        // 25.
        EXPECT_EQ (50, picture.getWidth());
        EXPECT_EQ (25, picture.getHeight());

        // ImageMagick reads the same bytes as a 50 x 25 PNG.
        auto png = makeTempFolder ("preset").getChildFile ("thumbnail.png");
        ASSERT_TRUE (png.replaceWithData (block.getData(), block.getSize()));
        quill::platform::ChildProcess identify;
        // Needs the identify program at this path; the test fails rather than skips when it cannot
        // be started.
        ASSERT_TRUE (identify.start (juce::StringArray { "/usr/bin/identify", "-format", "%m %w %h", png.getFullPathName() }));
        EXPECT_EQ ("PNG 50 25", identify.readAllProcessOutput().trim());

        // Generators get no picture even when they have one.
        auto generatorPreset = save (*generator);
        EXPECT_EQ (1, generatorPreset->getIntAttribute ("type"));
        EXPECT_EQ ("", generatorPreset->getStringAttribute ("thumbnail"));

        // Undoes the connection made above before the two pointers let go of their filters.
        filter->disconnectAllPins();
    }

    TEST_F (PresetTest, ApplyingRestoresTheWholeFilterElement)
    {
        juce::ReferenceCountedObjectPtr<PresetFilter> filter (new PresetFilter());
        filter->setPosition (0.3f, 0.4f);
        filter->named ("Radius")->asIntProperty()->setValue (17);
        auto preset = save (*filter);

        // Every saved value is changed first, so finding the old ones afterwards proves that they
        // came from the preset.
        filter->setPosition (0.5f, 0.5f);
        filter->named ("Radius")->asIntProperty()->setValue (3);
        // A non-null id is put in place so that the null id expected below must result from
        // applying the preset.
        filter->setAppliedPresetOrStyle (juce::Uuid ("abababababababababababababababab"));
        // The setters above may activate the filter too, so the check is relative: applying adds
        // exactly one activation.
        const int activations = filter->activations;

        ASSERT_EQ (0, applyFilterPreset (*filter, preset.get()));
        EXPECT_FLOAT_EQ (0.3f, filter->getPosX());
        EXPECT_FLOAT_EQ (0.4f, filter->getPosY());
        EXPECT_EQ (17, filter->named ("Radius")->asIntProperty()->getValue());
        EXPECT_EQ (activations + 1, filter->activations);
        EXPECT_TRUE (filter->getAppliedPresetOrStyleId().isNull());   // no "presetid": the null id

        preset->setAttribute ("presetid", "0123456789abcdef0123456789abcdef");
        ASSERT_EQ (0, applyFilterPreset (*filter, preset.get()));
        EXPECT_EQ (juce::Uuid ("0123456789abcdef0123456789abcdef"), filter->getAppliedPresetOrStyleId());
        // The values that the preset itself sets do not count as a later modification.
        EXPECT_FALSE (filter->isAppliedPresetOrStyleModified());
    }

    TEST_F (PresetTest, EveryFilterSavesAndAppliesPresetsThroughItsObjectInterface)
    {
        juce::ReferenceCountedObjectPtr<PresetFilter> filter (new PresetFilter());
        filter->named ("Radius")->asIntProperty()->setValue (21);
        // The calls go through the base interface, while the typed pointer stays in use because
        // named() belongs to PresetFilter.
        HasProperties& object = *filter;

        std::unique_ptr<juce::XmlElement> preset;
        ASSERT_EQ (0, object.savePresetToXml (preset, "Mine", 50));
        ASSERT_NE (preset, nullptr);
        EXPECT_TRUE (preset->hasTagName ("filterPropertyPreset"));

        filter->named ("Radius")->asIntProperty()->setValue (4);
        ASSERT_EQ (0, object.applyPresetXml (preset.get()));
        EXPECT_EQ (21, filter->named ("Radius")->asIntProperty()->getValue());
        EXPECT_EQ (2, object.applyPresetXml (nullptr));
    }

    TEST_F (PresetTest, AnOlderPresetLeavesNewPropertiesAlone)
    {
        // Must come before the constructor call below, which then declares Mix alone, like a
        // filter from before Radius was added.
        PresetFilter::withRadius = false;
        juce::ReferenceCountedObjectPtr<PresetFilter> old (new PresetFilter());
        old->named ("Mix")->asDoubleProperty()->setValue (0.25);
        auto preset = save (*old);

        PresetFilter::withRadius = true;
        juce::ReferenceCountedObjectPtr<PresetFilter> current (new PresetFilter());
        // 9 differs from the declared default of 5, so the test can tell a property left alone
        // from one reset to its default.
        current->named ("Radius")->asIntProperty()->setValue (9);

        ASSERT_EQ (0, applyFilterPreset (*current, preset.get()));
        EXPECT_DOUBLE_EQ (0.25, current->named ("Mix")->asDoubleProperty()->getValue());
        EXPECT_EQ (9, current->named ("Radius")->asIntProperty()->getValue());
    }

    TEST_F (PresetTest, MalformedPresetsAndFailuresGiveTheirCodes)
    {
        juce::ReferenceCountedObjectPtr<PresetFilter> filter (new PresetFilter());
        filter->named ("Radius")->asIntProperty()->setValue (12);

        EXPECT_EQ (2, applyFilterPreset (*filter, nullptr));

        juce::XmlElement noFilters ("filterPropertyPreset");
        EXPECT_EQ (2, applyFilterPreset (*filter, &noFilters));

        // The "filters" element is present but holds no filter, which gives the same code as
        // having no such element.
        juce::XmlElement emptyFilters ("filterPropertyPreset");
        emptyFilters.createNewChildElement ("filters");
        EXPECT_EQ (2, applyFilterPreset (*filter, &emptyFilters));
        // Three refused presets in a row have left the property at 12.
        EXPECT_EQ (12, filter->named ("Radius")->asIntProperty()->getValue());

        // An activation that fails is answered and no preset id is recorded.
        auto preset = save (*filter);
        // The preset carries an id, so the null id checked below is due to the failure and not to
        // a missing attribute.
        preset->setAttribute ("presetid", "0123456789abcdef0123456789abcdef");
        // Set after the save, so that the failure strikes while the preset is applied; its code 6
        // is passed on unchanged.
        filter->failActivation = 6;
        EXPECT_EQ (6, applyFilterPreset (*filter, preset.get()));
        EXPECT_TRUE (filter->getAppliedPresetOrStyleId().isNull());
    }
}
