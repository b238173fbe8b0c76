/*
 * Checks presets of a filter graph: XML elements that hold the property values of every filter
 * together with a small picture of the result. The tests take a preset from a chain of a source,
 * an invert filter and a result filter, change the live filters, apply the preset and look at what
 * came back. Entries find their filters by name, so several tests rename or duplicate names. The
 * last test does the same through a style, a filter with a graph inside it, whose exported
 * properties have to follow the inner ones.
 */
#include "tests/kit/GraphXmlTestSupport.h"
#include "graph/xml/GraphPreset.h"
#include "foundation/XmlHelpers.h"

namespace quill::test
{
    namespace
    {
        /** The picture a "thumbnail" text holds, or null. */
        juce::Image decodeThumbnail (const juce::String& text)
        {
            juce::MemoryBlock block;

            // MemoryBlock reads JUCE's own base64 form, which starts with the size and a dot. Any
            // text without that, the empty one included, ends here with a null image.
            if (! block.fromBase64Encoding (text))
                return {};

            // The stream is told not to copy the data, so block has to live until the image is
            // decoded.
            return juce::PNGImageFormat().decodeImage (*std::make_unique<juce::MemoryInputStream> (block, false));
        }

        class GraphPresetTest : public StyleTest
        {
        protected:
            // The pointer handed to createGraphPreset() must be empty, as an occupied one is
            // refused, so each call starts with a new one. A failure is recorded by the EXPECT and
            // the caller may receive null.
            std::unique_ptr<juce::XmlElement> presetOf (GraphManager& graph, int size = 64)
            {
                std::unique_ptr<juce::XmlElement> preset;
                EXPECT_EQ (0, createGraphPreset (graph, preset, "Soft", size));
                return preset;
            }
        };
    }

    TEST_F (GraphPresetTest, APresetHoldsEveryFilterInGraphOrderAndAThumbnail)
    {
        auto graph = makeChain();
        auto preset = presetOf (*graph);
        ASSERT_NE (nullptr, preset);

        EXPECT_EQ ("filterPropertyPreset", preset->getTagName());
        // Attributes are read by index as well as by name, so the order in which they are written
        // is part of the format.
        EXPECT_EQ ("presetName", preset->getAttributeName (0));
        EXPECT_EQ ("type", preset->getAttributeName (1));
        EXPECT_EQ ("thumbnail", preset->getAttributeName (2));
        EXPECT_EQ ("Soft", preset->getStringAttribute ("presetName"));
        EXPECT_EQ (4, preset->getIntAttribute ("type"));
        EXPECT_TRUE (preset->getStringAttribute ("thumbnail").isNotEmpty());   // the output has an area

        // A graph whose free output has no area has no picture.
        GraphManager::Ptr empty (new GraphManager());
        auto bare = presetOf (*empty);
        EXPECT_EQ ("", bare->getStringAttribute ("thumbnail"));
        // A new graph already holds one filter before any is added, hence one entry.
        EXPECT_EQ (1, getChildByNameIgnoringCase (bare.get(), "filters")->getNumChildElements());

        auto* filters = getChildByNameIgnoringCase (preset.get(), "filters");
        ASSERT_NE (nullptr, filters);
        ASSERT_EQ (3, filters->getNumChildElements());
        EXPECT_EQ ("Result", filters->getChildElement (0)->getStringAttribute ("name"));
        EXPECT_EQ ("Invert", filters->getChildElement (2)->getStringAttribute ("name"));

        // Once the result is rendered, its picture is the thumbnail, longer side 64.
        ASSERT_NE (nullptr, render (*graph));
        auto withPicture = presetOf (*graph, 64);
        auto picture = decodeThumbnail (withPicture->getStringAttribute ("thumbnail"));
        ASSERT_TRUE (picture.isValid());
        EXPECT_EQ (64, picture.getWidth());
        EXPECT_EQ (48, picture.getHeight());
        auto centre = picture.getPixelAt (32, 24).getARGB();
        // The mask leaves only the alpha byte, so this checks that the centre is opaque and not
        // its colour.
        EXPECT_EQ (invertPixel (generatorPixel (32, 24)) & 0xff000000u, centre & 0xff000000u);

        std::unique_ptr<juce::XmlElement> taken (new juce::XmlElement ("taken"));
        // An element that is already there is neither replaced nor changed; the call answers 2
        // instead.
        EXPECT_EQ (2, createGraphPreset (*graph, taken, "x", 64));
        EXPECT_EQ ("taken", taken->getTagName());
    }

    TEST_F (GraphPresetTest, ApplyingRestoresValuesByFilterName)
    {
        auto graph = makeChain();
        invert->amount()->setValue (33);
        auto preset = presetOf (*graph);

        invert->amount()->setValue (90);
        invert->setPosition (0.9f, 0.9f);
        // Both counters are read after the edits above, so the differences below are caused by
        // applying the preset.
        const int before = invert->invalidateAllCount;
        const int sourceReactions = source->propertiesChangedCount;

        ASSERT_EQ (0, applyGraphPreset (*graph, preset.get()));
        EXPECT_EQ (33, invert->amount()->getValue());
        // The filter was moved to 0.9 after the preset was taken, so the 0.1 comes from the
        // preset: positions are restored along with the values.
        EXPECT_FLOAT_EQ (0.1f, invert->getPosX());
        EXPECT_EQ (before + 1, invert->invalidateAllCount.load());   // one changed property, one invalidation
        EXPECT_EQ (sourceReactions + 1, source->propertiesChangedCount);

        // Applied again to the unchanged graph: no value changes, no invalidation; sources still react.
        ASSERT_EQ (0, applyGraphPreset (*graph, preset.get()));
        EXPECT_EQ (before + 1, invert->invalidateAllCount.load());
        EXPECT_EQ (sourceReactions + 2, source->propertiesChangedCount);
    }

    TEST_F (GraphPresetTest, UnknownNamesAreLoggedAndDuplicatesGoToTheFirst)
    {
        auto graph = makeChain();
        auto twin = make<StyleInvert> (2);
        graph->addFilter (twin.get());   // also named "Invert"
        invert->amount()->setValue (44);
        auto preset = presetOf (*graph);

        invert->amount()->setValue (1);
        twin->amount()->setValue (2);

        auto* filters = getChildByNameIgnoringCase (preset.get(), "filters");
        // The entries are result, source, invert and twin. Renaming entries 1 and 3 leaves one
        // entry named "Invert", although the graph still has two filters of that name.
        filters->getChildElement (3)->setAttribute ("name", "Nobody");
        filters->getChildElement (1)->setAttribute ("name", "Nowhere");

        LogCapture log;
        ASSERT_EQ (0, applyGraphPreset (*graph, preset.get()));
        EXPECT_EQ (1, log.count ("GraphManager::applyPreset: Nobody filtername is not found"));
        EXPECT_EQ (1, log.count ("GraphManager::applyPreset: Nowhere filtername is not found"));

        EXPECT_EQ (44, invert->amount()->getValue());
        // The twin keeps the 2 it was given: an entry is applied to the first filter with its name
        // and not to later ones.
        EXPECT_EQ (2, twin->amount()->getValue());
    }

    TEST_F (GraphPresetTest, MalformedPresetsGiveTheirCodes)
    {
        auto graph = makeChain();
        // The codes tell the cases apart: 2 for no element at all, 1 for an element without a
        // "filters" child, and 0 for a list that is there but empty.
        EXPECT_EQ (2, applyGraphPreset (*graph, nullptr));

        juce::XmlElement empty ("filterPropertyPreset");
        EXPECT_EQ (1, applyGraphPreset (*graph, &empty));

        juce::XmlElement noFilters ("filterPropertyPreset");
        noFilters.createNewChildElement ("filters");
        EXPECT_EQ (0, applyGraphPreset (*graph, &noFilters));
    }

    TEST_F (GraphPresetTest, AStylesPresetGoesThroughItsInnerGraph)
    {
        auto graph = makeChain();
        // Exporting makes this inner property appear as property 0 of the style that is built from
        // the graph below.
        invert->getProperty (0)->setExported (true);
        std::unique_ptr<juce::XmlElement> element;
        ASSERT_EQ (0, createComplexFilterXml (*graph, element, true, nullptr, nullptr));

        GenericFilter::Ptr made;
        ASSERT_EQ (0, createComplexFilterFromXml (element.get(), -1, &made, nullptr));
        auto* style = dynamic_cast<ComplexFilter*> (made.get());

        // The own property changes with the inner one when a preset is applied.
        std::unique_ptr<juce::XmlElement> preset;
        ASSERT_EQ (0, style->savePresetToXml (preset, "Keep", 32));
        EXPECT_EQ (4, preset->getIntAttribute ("type"));

        juce::OwnedArray<Property> panel;
        style->getPropertiesLocked (&panel, false);
        // The edit goes to the property in the panel list and reaches the style through
        // updatePropertiesFrom(). The preset was saved before this, so it still holds the earlier
        // value.
        panel[0]->asIntProperty()->setValue (71);
        style->updatePropertiesFrom (&panel, nullptr);
        ASSERT_EQ (71, style->getProperty (0)->asIntProperty()->getValue());

        preset->setAttribute ("presetid", "ffeeddccbbaa99887766554433221100");
        ASSERT_EQ (0, style->applyPresetXml (preset.get()));
        // 10 is the value the preset was saved with; the 71 set in between is gone.
        EXPECT_EQ (10, style->getProperty (0)->asIntProperty()->getValue());
        EXPECT_EQ (juce::Uuid ("ffeeddccbbaa99887766554433221100"), style->getAppliedPresetOrStyleId());
        EXPECT_EQ (2, style->applyPresetXml (nullptr));

        std::unique_ptr<juce::XmlElement> taken (new juce::XmlElement ("x"));
        EXPECT_EQ (2, style->savePresetToXml (taken, "x", 32));

        // A style that exports nothing has nothing to keep in a preset.
        invert->getProperty (0)->setExported (false);
        std::unique_ptr<juce::XmlElement> plain;
        ASSERT_EQ (0, createComplexFilterXml (*graph, plain, true, nullptr, nullptr));
        GenericFilter::Ptr bare;
        ASSERT_EQ (0, createComplexFilterFromXml (plain.get(), -1, &bare, nullptr));
        std::unique_ptr<juce::XmlElement> none;
        // 19 is the answer when there is nothing to save, and the pointer stays null.
        EXPECT_EQ (19, bare->savePresetToXml (none, "x", 32));
        EXPECT_EQ (nullptr, none);
    }
}
