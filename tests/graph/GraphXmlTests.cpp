/*
 * Checks that a filter graph written as a complexFilter element has the expected content and loads
 * back as an equal graph. The tests build a small chain of source, invert and result filter, write
 * it, and inspect the element or load it into a new or existing graph. Connections and pins in the
 * element refer to filters by position, so many checks depend on filter order. Other tests feed in
 * handwritten, damaged or deeply nested elements and compare the return codes. The last test also
 * renders a scene before and after the round trip and compares the pixels.
 */
#include "tests/kit/GraphXmlTestSupport.h"
#include "tests/kit/TestSupport.h"
#include "foundation/XmlHelpers.h"
#include "graph/xml/GraphXmlReading.h"
#include "core/AppFlags.h"
#include "graph/sources/ImageSourceFilter.h"
#include "tests/kit/SourceTestEnvironment.h"

namespace quill::test
{
    namespace
    {
        // Keeps graph order and doesn't sort, so comparing two lists also compares the positions
        // of the filters.
        juce::StringArray filterNames (GraphManager& graph)
        {
            juce::StringArray names;

            for (int i = 0; i < graph.getNumFilters(); ++i)
                names.add (graph.getFilter (i)->getName());

            return names;
        }

        /** Every link of a graph as "from:pin>to:pin" by filter names. */
        juce::StringArray links (GraphManager& graph)
        {
            juce::StringArray result;

            for (int i = 0; i < graph.getNumFilters(); ++i)
            {
                auto* f = graph.getFilter (i);

                for (int o = 0; o < f->getNumOutputPins(); ++o)
                    for (auto* input : f->getOutputPin (o)->getConnectedInputs())
                        result.add (f->getName() + ":" + juce::String (o) + ">" + input->getOwner()->getName()
                                    + ":" + juce::String (input->getOwner()->indexOfInputPin (input)));
            }

            // Sorting makes the lists comparable even when two graphs made the same links in a
            // different order.
            result.sort (false);
            return result;
        }
    }

    TEST_F (StyleTest, WritingAChainGivesItsFiltersLinksAndMasks)
    {
        auto graph = makeChain();
        // Mode and name start at values that differ from the 5 and "Input" checked at the end,
        // which shows that writing changed them.
        source->setSourceOrGeneratorExportMode (0);
        source->setSourceOrGeneratorExportedName ("Before");

        auto element = write (*graph);
        ASSERT_NE (nullptr, element);

        EXPECT_EQ ("complexFilter", element->getTagName());
        // The arrays compare element by element, so this fixes the order of the attributes as well
        // as their names.
        EXPECT_EQ (juce::StringArray ({ "filterName", "resultfilterpropnum", "filterDescription", "id", "majorVersion",
                                        "minorVersion", "vendorName", "vendorContact", "vendorCopyright", "vendorComment",
                                        "filterCategory", "inputMask", "outputMask" }),
                   attributeNames (*element));

        EXPECT_EQ ("", element->getStringAttribute ("filterName"));
        EXPECT_EQ (8, element->getIntAttribute ("resultfilterpropnum"));
        EXPECT_EQ ("", element->getStringAttribute ("id"));
        EXPECT_EQ (0, element->getIntAttribute ("majorVersion"));
        EXPECT_EQ (1, element->getIntAttribute ("minorVersion"));
        EXPECT_EQ ("", element->getStringAttribute ("vendorName"));
        EXPECT_EQ (1, element->getIntAttribute ("filterCategory"));
        EXPECT_EQ (1, element->getIntAttribute ("inputMask"));
        EXPECT_EQ (1, element->getIntAttribute ("outputMask"));

        ASSERT_EQ (3, element->getNumChildElements());
        auto* filters = element->getChildElement (0);
        auto* connections = element->getChildElement (1);
        auto* pins = element->getChildElement (2);
        EXPECT_EQ ("filters", filters->getTagName());
        EXPECT_EQ ("connections", connections->getTagName());
        EXPECT_EQ ("pins", pins->getTagName());

        ASSERT_EQ (3, filters->getNumChildElements());
        // These ids are type indices, not positions: 16 is the result filter, 0 the source and 2
        // the invert filter. The connections below use the positions 0, 1 and 2 instead.
        EXPECT_EQ (16, filters->getChildElement (0)->getIntAttribute ("id"));   // the result filter first
        EXPECT_EQ (0, filters->getChildElement (1)->getIntAttribute ("id"));
        EXPECT_EQ (2, filters->getChildElement (2)->getIntAttribute ("id"));

        ASSERT_EQ (2, connections->getNumChildElements());
        auto* first = connections->getChildElement (0);
        EXPECT_EQ (juce::StringArray ({ "sourceFilter", "outPin", "destinationFilter", "inPin" }), attributeNames (*first));
        // Source at position 1, output 0, to invert at position 2, input 0. The 2 matches the type
        // index of invert only by coincidence.
        EXPECT_EQ ("1 0 2 0", first->getStringAttribute ("sourceFilter") + " " + first->getStringAttribute ("outPin") + " "
                              + first->getStringAttribute ("destinationFilter") + " " + first->getStringAttribute ("inPin"));
        auto* second = connections->getChildElement (1);
        // Invert at position 2 feeds the result filter at position 0.
        EXPECT_EQ (2, second->getIntAttribute ("sourceFilter"));
        EXPECT_EQ (0, second->getIntAttribute ("destinationFilter"));

        // The pins element is written even when no pin is exported, so it can be found at a fixed
        // place.
        EXPECT_EQ (0, pins->getNumChildElements());

        // The source is marked as the style's input, on the live filter.
        EXPECT_EQ (5, source->getSourceOrGeneratorExportMode());
        EXPECT_EQ ("Input", source->getSourceOrGeneratorExportedName());

        // The holder must be empty on entry. One that already has an element gives code 2 and
        // keeps that element untouched.
        std::unique_ptr<juce::XmlElement> again (new juce::XmlElement ("x"));
        EXPECT_EQ (2, createComplexFilterXml (*graph, again, true, nullptr, nullptr));
        EXPECT_EQ ("x", again->getTagName());
    }

    TEST_F (StyleTest, TheDescriptorVendorTextsAndSourceKindFillTheHeader)
    {
        auto graph = makeChain();

        FilterInfo info;
        info.name = "Watery";
        info.description = "A test style";
        info.typeGuid = juce::Uuid ("0123456789abcdef0123456789abcdef");
        VendorStrings vendor { "Maker", "maker.example", "comment", "(c) Maker" };

        std::unique_ptr<juce::XmlElement> element;
        ASSERT_EQ (0, createComplexFilterXml (*graph, element, true, &info, &vendor));
        EXPECT_EQ ("Watery", element->getStringAttribute ("filterName"));
        EXPECT_EQ ("A test style", element->getStringAttribute ("filterDescription"));
        // The id is written as 32 hex digits without dashes, the same form the Uuid was made from.
        EXPECT_EQ ("0123456789abcdef0123456789abcdef", element->getStringAttribute ("id"));
        EXPECT_EQ (1, element->getIntAttribute ("majorVersion"));
        EXPECT_EQ (0, element->getIntAttribute ("minorVersion"));
        EXPECT_EQ ("Maker", element->getStringAttribute ("vendorName"));
        EXPECT_EQ ("maker.example", element->getStringAttribute ("vendorContact"));
        EXPECT_EQ ("(c) Maker", element->getStringAttribute ("vendorCopyright"));
        EXPECT_EQ ("comment", element->getStringAttribute ("vendorComment"));

        // Pairs of the source's type index and the filterCategory it must give. Types 0, 82, 87,
        // 96 and 101 give 1, type 1 gives 4, and the remaining ones, including -1, give 4095.
        const std::pair<int, int> categories[] =
        {
            { 0, 1 }, { 82, 1 }, { 87, 1 }, { 96, 1 }, { 101, 1 }, { 1, 4 }, { 81, 4095 }, { 2, 4095 }, { -1, 4095 }
        };

        for (auto [type, category] : categories)
        {
            // Only the type index of the live source changes between writes; the filter object and
            // its links stay the same.
            source->setTypeIndex (type);
            auto e = write (*graph);
            EXPECT_EQ (category, e->getIntAttribute ("filterCategory")) << type;
        }

        // A graph without its source gets the same 4095 as one whose source has an unlisted type.
        graph->removeFilter (source.get());
        EXPECT_EQ (4095, write (*graph)->getIntAttribute ("filterCategory"));
    }

    // With the result filter, source and invert at positions 0 to 2, the generator lands at 3 and
    // the blend at 4. The filter attributes of the two pin elements, 2 and 4, are these positions.
    TEST_F (StyleTest, ExportedPinsAndGeneratorsShapeTheMasks)
    {
        auto graph = makeChain();
        auto generator = make (79);
        graph->addFilter (generator.get());
        auto blend = make (3);
        graph->addFilter (blend.get());
        ASSERT_EQ (0, graph->connectPins (generator->getOutputPin (0), blend->getInputPin (1)));
        generator->setSourceOrGeneratorExportMode (1);

        invert->getOutputPin (0)->setExported (true);
        invert->getOutputPin (0)->setExportedName ("Negative");
        blend->getInputPin (0)->setExported (true);
        blend->getInputPin (0)->setExportedName ("Texture");

        auto element = write (*graph);
        // Finds the section by tag name, so the check doesn't depend on where it stands among the
        // children.
        auto* pins = getChildByNameIgnoringCase (element.get(), "pins");
        ASSERT_EQ (2, pins->getNumChildElements());

        auto* out = pins->getChildElement (0);
        // The direction is told by which attribute is present: "output" here, "input" in the next
        // element.
        EXPECT_EQ (juce::StringArray ({ "name", "output", "index", "filter" }), attributeNames (*out));
        EXPECT_EQ ("Negative", out->getStringAttribute ("name"));
        EXPECT_EQ (2, out->getIntAttribute ("filter"));

        auto* in = pins->getChildElement (1);
        EXPECT_EQ (juce::StringArray ({ "name", "input", "index", "filter" }), attributeNames (*in));
        EXPECT_EQ (4, in->getIntAttribute ("filter"));

        // Three inputs still give 1, so the mask tells which kinds of input exist and not how
        // many.
        EXPECT_EQ (1, element->getIntAttribute ("inputMask"));   // source, generator and the exported input: images
        EXPECT_EQ (1, element->getIntAttribute ("outputMask"));
    }

    // Sets values on filters, properties, pins and layers, then checks them on the loaded graph.
    // The final comparison of the two elements also covers written values that have no check of
    // their own.
    TEST_F (StyleTest, AWrittenGraphReadsBackWithEverythingInPlace)
    {
        auto graph = makeChain();
        auto generator = make (79);
        auto blend = make (3);
        graph->addFilter (generator.get(), "Colour");
        graph->addFilter (blend.get(), "Mixer");
        ASSERT_EQ (0, graph->connectPins (generator->getOutputPin (0), blend->getInputPin (1)));
        // The source now feeds both invert and blend, so one output with two connections is part
        // of the round trip.
        ASSERT_EQ (0, graph->connectPins (source->getOutputPin (0), blend->getInputPin (0)));
        // Gives the result filter a second layer next to the one from invert, so there are layers
        // 0 and 1 and the opacity below goes to layer 1.
        ASSERT_NE (nullptr, resultOf (*graph)->getInputPinForInsert (blend->getOutputPin (0), 1, 0));
        resultOf (*graph)->setLayerOpacity (1, 40);

        invert->setPosition (0.25f, 0.75f);
        invert->setCollapsed (true);
        invert->setBypassMode (1);
        invert->amount()->setValue (77);
        invert->getProperty (0)->setExported (true);
        invert->getProperty (0)->setAltName ("Strength");
        blend->getOutputPin (0)->setExported (true);
        blend->getOutputPin (0)->setExportedName ("Mix");

        auto element = write (*graph);

        GraphManager::Ptr loaded;
        ASSERT_EQ (0, loadGraphFromComplexFilterXml (element.get(), loaded, nullptr));
        ASSERT_NE (nullptr, loaded);

        // Equal name lists mean equal positions, which the lookups by index below rely on: 2 is
        // invert and 4 is blend.
        EXPECT_EQ (filterNames (*graph), filterNames (*loaded));
        EXPECT_EQ (links (*graph), links (*loaded));

        auto* loadedInvert = dynamic_cast<StyleInvert*> (loaded->getFilter (2));
        ASSERT_NE (nullptr, loadedInvert);
        EXPECT_FLOAT_EQ (0.25f, loadedInvert->getPosX());
        EXPECT_FLOAT_EQ (0.75f, loadedInvert->getPosY());
        EXPECT_TRUE (loadedInvert->isCollapsed());
        EXPECT_EQ (1, loadedInvert->getBypassMode());
        EXPECT_EQ (77, loadedInvert->amount()->getValue());
        EXPECT_TRUE (loadedInvert->getProperty (0)->isExported());
        EXPECT_EQ ("Strength", loadedInvert->getProperty (0)->getAltName());

        auto* loadedBlend = loaded->getFilter (4);
        EXPECT_TRUE (loadedBlend->getOutputPin (0)->isExported());
        EXPECT_EQ ("Mix", loadedBlend->getOutputPin (0)->getExportedName());
        EXPECT_EQ (40, resultOf (*loaded)->getLayerOpacity (1));
        EXPECT_EQ (2, resultOf (*loaded)->getNumLayers());

        // Written again, the loaded graph gives the same element.
        auto again = write (*loaded);
        // Passing false makes the order of attributes count too, so this is stricter than
        // comparing values.
        EXPECT_TRUE (element->isEquivalentTo (again.get(), false)) << element->toString() << "\n" << again->toString();
    }

    // Puts the result filter last, so that positions in the element differ from those of a graph
    // that has it first. The links must still join the same filters.
    TEST_F (StyleTest, AResultFilterThatIsNotFirstStillGetsItsConnections)
    {
        auto graph = makeChain();

        // Moved behind the other filters, as after a reset that kept the source.
        GenericFilter::Ptr result (graph->getResultFilter());
        auto before = links (*graph);
        // The local pointer keeps the filter alive between removal and adding it back, when the
        // graph no longer holds it.
        ASSERT_EQ (0, graph->removeFilter (result.get()));
        ASSERT_EQ (0, graph->addFilter (result.get()));
        // The layer input has to be made again after the removal. The final check expects a single
        // link into Result, so the old one must be gone.
        ASSERT_NE (nullptr, resultOf (*graph)->getInputPinForInsert (invert->getOutputPin (0), 1, 0));
        // The order is now source 0, invert 1, result 2.
        ASSERT_EQ (2, graph->indexOfFilter (result.get()));

        auto element = write (*graph);
        EXPECT_EQ (16, getChildByNameIgnoringCase (element.get(), "filters")->getChildElement (2)->getIntAttribute ("id"));

        GraphManager::Ptr loaded;
        ASSERT_EQ (0, loadGraphFromComplexFilterXml (element.get(), loaded, nullptr));
        // Links are compared by filter name, so they match although the result filter moved.
        EXPECT_EQ (before, links (*loaded));
        EXPECT_EQ (juce::StringArray ({ "Invert:0>Result:0", "Secondary Image Source:0>Invert:0" }), links (*loaded));
    }

    // Counting only filter elements gives Photo 0, Result 1, Negative 2 and Untyped 3; the note
    // takes no number. In the graph the result filter comes first and Photo moves to 1, so stored
    // positions must be mapped to filters and can't serve as graph indices.
    TEST_F (StyleTest, ElementsAreMappedByTheirPositionAmongFilterElements)
    {
        // An unknown element between the filters, the result filter in the middle, and a stored
        // result filter element ahead of the others.
        auto element = parse (R"(
            <complexFilter resultfilterpropnum="8">
              <filters>
                <filter type="0" id="0" name="Photo"/>
                <note text="ignored"/>
                <filter type="5" id="16" name="Result"/>
                <filter type="2" id="2" name="Negative"/>
                <filter id="2" name="Untyped"/>
              </filters>
              <connections>
                <connection sourceFilter="0" outPin="0" destinationFilter="2" inPin="0"/>
                <connection sourceFilter="2" outPin="0" destinationFilter="3" inPin="0"/>
                <connection sourceFilter="3" outPin="0" destinationFilter="1" inPin="0"/>
                <connection sourceFilter="9" outPin="0" destinationFilter="1" inPin="0"/>
                <connection sourceFilter="3" outPin="7" destinationFilter="1" inPin="0"/>
                <connection sourceFilter="3" outPin="0" destinationFilter="3" inPin="0"/>
              </connections>
              <pins>
                <pin name="Shown" output="1" index="0" filter="2"/>
                <pin name="Nowhere" output="1" index="5" filter="2"/>
                <pin name="Nobody" input="1" index="0" filter="-4"/>
              </pins>
            </complexFilter>)");
        ASSERT_NE (nullptr, element);

        GraphManager::Ptr graph;
        ASSERT_EQ (0, loadGraphFromComplexFilterXml (element.get(), graph, nullptr));

        // The filter element without a type attribute is still loaded, and Result has moved to the
        // front.
        EXPECT_EQ (juce::StringArray ({ "Result", "Photo", "Negative", "Untyped" }), filterNames (*graph));
        // Two of six connections survive: 0 to 2 and 2 to 3. Those into Result find no layer,
        // position 9 and output 7 don't exist, and the last joins a filter to itself. A bad
        // connection is skipped and the load still returns 0.
        EXPECT_EQ (juce::StringArray ({ "Negative:0>Untyped:0", "Photo:0>Negative:0" }), links (*graph));
        // Index 2 is Negative both in the element and in the graph. The pin entries with index 5
        // and filter -4 name nothing that exists and are passed over.
        EXPECT_EQ ("Shown", graph->getFilter (2)->getOutputPin (0)->getExportedName());
        EXPECT_EQ (0, resultOf (*graph)->getNumLayers());   // no stored layer properties, no layers
    }

    // The number of layers is the count of stored property elements divided by
    // resultfilterpropnum, rounded down. With 8 elements, 8 gives one layer and 3 gives two.
    TEST_F (StyleTest, LayersComeFromTheStoredPropertiesPerLayer)
    {
        auto graph = makeChain();
        auto element = write (*graph);
        auto* resultElement = getChildByNameIgnoringCase (element.get(), "filters")->getChildElement (0);
        // The expected layer counts below are worked out from these 8 elements, so the test stops
        // here if the number differs.
        ASSERT_EQ (8, GraphXml::countPropertyElements (*resultElement));

        struct Case { const char* perLayer; int layers; };
        // Zero, negative and unreadable values give no layers, which also avoids dividing by zero.
        // A missing attribute is a case of its own and gives two.
        const Case cases[] = { { "8", 1 }, { nullptr, 2 }, { "3", 2 }, { "0", 0 }, { "-8", 0 }, { "junk", 0 } };

        for (auto& c : cases)
        {
            SCOPED_TRACE (c.perLayer != nullptr ? c.perLayer : "(missing)");
            // Each case edits its own copy, so a removed or changed attribute doesn't reach the
            // next case.
            juce::XmlElement copy (*element);

            if (c.perLayer != nullptr)
                copy.setAttribute ("resultfilterpropnum", c.perLayer);
            else
                copy.removeAttribute ("resultfilterpropnum");

            GraphManager::Ptr loaded;
            ASSERT_EQ (0, loadGraphFromComplexFilterXml (&copy, loaded, nullptr));
            EXPECT_EQ (c.layers, resultOf (*loaded)->getNumLayers());
        }
    }

    // Loading into a holder that already has a graph keeps that graph object and swaps its
    // contents, so pointers to it and its listeners stay valid.
    TEST_F (StyleTest, LoadingIntoAnExistingGraphReplacesItsFilters)
    {
        auto graph = makeChain();
        auto element = write (*graph);

        GraphManager::Ptr target (new GraphManager());
        RecordingListener listener;
        target->addListener (&listener);
        // Holding the old result filter keeps its address in use, so the new one can't get the
        // same address and the comparison below means something.
        GenericFilter::Ptr oldResult (target->getResultFilter());
        auto extra = make (2);
        target->addFilter (extra.get(), "Old");
        GraphManager* before = target.get();

        ASSERT_EQ (0, loadGraphFromComplexFilterXml (element.get(), target, nullptr));
        EXPECT_EQ (before, target.get());
        // Result, source and invert from the element; neither the old result filter nor the extra
        // one is counted.
        EXPECT_EQ (3, target->getNumFilters());
        EXPECT_NE (oldResult.get(), target->getResultFilter());
        EXPECT_EQ (-1, target->indexOfFilter (extra.get()));
        EXPECT_TRUE (listener.log.contains ("removed Old"));

        // The listener is declared after the graph and so is destroyed first; it has to be taken
        // off the graph before that.
        target->removeListener (&listener);
    }

    // Code 2 means there was no element to read, and the caller's graph is kept. Code 1 means a
    // filter could not be made, and the holder comes back null even if it held a graph before.
    TEST_F (StyleTest, FailuresGiveTheirCodesAndReleaseTheGraph)
    {
        GraphManager::Ptr holder (new GraphManager());
        EXPECT_EQ (2, loadGraphFromComplexFilterXml (nullptr, holder, nullptr));
        EXPECT_NE (nullptr, holder);

        struct Case { const char* xml; int code; bool holderKept; };

        // An element without filters, or with a connection that lacks its attributes, still loads
        // with code 0. A filter without an id counts as id 0.
        const Case cases[] =
        {
            { R"(<complexFilter><filters><filter type="2" id="12"/></filters></complexFilter>)", 1, false },     // no class
            { R"(<complexFilter><filters><filter type="2" id="500"/></filters></complexFilter>)", 1, false },
            { R"(<complexFilter><filters><filter type="4" id="-1"/></filters></complexFilter>)", 1, false },    // no inner graph
            { R"(<complexFilter><filters><filter type="2"/></filters></complexFilter>)", 0, true },              // id 0: a source
            { R"(<complexFilter/>)", 0, true },
            { R"(<complexFilter><filters/><connections><connection/></connections></complexFilter>)", 0, true },
        };

        for (auto& c : cases)
        {
            SCOPED_TRACE (c.xml);
            auto element = parse (c.xml);
            ASSERT_NE (nullptr, element);
            // Needs a new graph per case, because a failing load clears the holder.
            GraphManager::Ptr graph (new GraphManager());
            EXPECT_EQ (c.code, loadGraphFromComplexFilterXml (element.get(), graph, nullptr));
            EXPECT_EQ (c.holderKept, graph != nullptr);
        }
    }

    TEST_F (StyleTest, HostileAndTruncatedStyleFilesNeverCrash)
    {
        auto folder = getTestDataFolder().getChildFile ("styles");

        struct Case { const char* file; int code; };

        const Case cases[] =
        {
            { "truncated.style.xml",   2 },   // does not parse: no element
            { "hostile-indices.xml",   0 },   // wild positions and pin numbers are skipped
            { "hostile-types.xml",     1 },   // a type the factory has no class for
            { "hostile-nested.xml",    1 },   // a nested style without inner graph
        };

        for (auto& c : cases)
        {
            SCOPED_TRACE (c.file);
            auto file = folder.getChildFile (c.file);
            ASSERT_TRUE (file.existsAsFile());

            // A file that doesn't parse gives a null pointer, which goes straight into the loader
            // and comes back as code 2. There is deliberately no null check in between.
            auto element = juce::parseXML (file);
            GraphManager::Ptr graph;
            EXPECT_EQ (c.code, loadGraphFromComplexFilterXml (element.get(), graph, nullptr));
        }

        // Styles nested far deeper than any real one are refused, not followed down the stack.
        juce::String deep = R"(<complexFilter><filters><filter type="0" id="0" name="S"/></filters></complexFilter>)";

        // Each pass wraps the text in one more style, giving 200 levels around a plain source. The
        // text parses, so the refusal comes from the loader and not from the XML parser.
        for (int i = 0; i < 200; ++i)
            deep = R"(<complexFilter><filters><filter type="4" name="N">)" + deep + "</filter></filters></complexFilter>";

        auto element = parse (deep);
        ASSERT_NE (nullptr, element);
        GraphManager::Ptr graph;
        EXPECT_EQ (1, loadGraphFromComplexFilterXml (element.get(), graph, nullptr));
    }

    // The third argument decides how a type 101 source is written in plugin mode: true keeps 101,
    // false writes type 0 in its place.
    TEST_F (StyleTest, ThePluginSourceIsWrittenAsAnImageSourceWithoutTouchingTheGraph)
    {
        auto graph = makeChain();
        source->setTypeIndex (101);
        source->setSourceOrGeneratorExportMode (0);
        // The flag is shared by the whole process, so it is reset right after the two writes. They
        // use EXPECT and not ASSERT, since an early return would leave it set for later tests.
        AppFlags::pluginMode.store (true);

        std::unique_ptr<juce::XmlElement> kept, swapped;
        EXPECT_EQ (0, createComplexFilterXml (*graph, kept, true, nullptr, nullptr));
        EXPECT_EQ (0, createComplexFilterXml (*graph, swapped, false, nullptr, nullptr));
        AppFlags::pluginMode.store (false);

        auto* keptSource = getChildByNameIgnoringCase (kept.get(), "filters")->getChildElement (1);
        auto* swappedSource = getChildByNameIgnoringCase (swapped.get(), "filters")->getChildElement (1);
        EXPECT_EQ (101, keptSource->getIntAttribute ("id"));
        EXPECT_EQ (0, swappedSource->getIntAttribute ("id"));
        EXPECT_EQ ("Secondary Image Source", swappedSource->getStringAttribute ("name"));
        EXPECT_EQ (5, swappedSource->getIntAttribute ("sourceOrGeneratorExportMode"));
        // Types 0 and 101 both belong to category 1, so the swap doesn't change the category.
        EXPECT_EQ (1, swapped->getIntAttribute ("filterCategory"));
        // Both links of the chain are still written, so the replaced source keeps its connection
        // to invert.
        EXPECT_EQ (2, getChildByNameIgnoringCase (swapped.get(), "connections")->getNumChildElements());

        // The live graph still holds its own source, in its place.
        EXPECT_EQ (source.get(), graph->getFilter (1));
        EXPECT_EQ (101, source->getTypeIndex());
    }
}

//==============================================================================
namespace quill::test
{
    // The factory's own image source (not the test stand-in) inside a style inside a graph:
    // written, read back and rendered, the picture is the same.
    TEST (GraphXmlWithImageSource, AStyleOverARealPictureRoundTripsAndRendersAlike)
    {
        const auto resultFilter = installResultFilter();
        // Makes type 2 known to the factory. Both createFilter and the loader need it, as the
        // style's element names its invert filter by that number.
        const FilterClassRegistration invertClass { 2, "InvertTransFilter", makeStyleFilter<StyleInvert> };
        ASSERT_EQ (0, registerFilterClasses (&invertClass, 1));

        TestRenderEnvironment env { 800, 600 };
        auto file = writeImageFile (makePattern (40, 30), "picture.png");

        // The style: its own image source -> invert -> result.
        GraphManager::Ptr inner (new GraphManager());
        GenericFilter::Ptr innerSource, innerInvert;
        ASSERT_EQ (0, createFilter (0, &innerSource));
        ASSERT_EQ (0, createFilter (2, &innerInvert));
        inner->addFilter (innerSource.get());
        inner->addFilter (innerInvert.get());
        ASSERT_EQ (0, inner->connectPins (innerSource->getOutputPin (0), innerInvert->getInputPin (0)));
        ASSERT_NE (nullptr, inner->getResultFilter()->getInputPinForInsert (innerInvert->getOutputPin (0), 1, 0));
        // The written element is what joins the two graphs: the style filter below is built from
        // it and not from the inner graph itself.
        auto styleElement = writeGraph (*inner);

        // The scene: the picture -> the style -> result.
        GraphManager::Ptr scene (new GraphManager());
        scene->setRenderTargetContext (&env.target);
        GenericFilter::Ptr photo, style;
        ASSERT_EQ (0, createFilter (0, &photo));
        auto* image = dynamic_cast<ImageSourceFilter*> (photo.get());
        ASSERT_NE (nullptr, image);
        ASSERT_EQ (0, createComplexFilterFromXml (styleElement.get(), -1, &style, nullptr));
        scene->addFilter (photo.get());
        scene->addFilter (style.get());
        ASSERT_EQ (0, image->setImageFile (file.getFullPathName(), {}, {}, 0, nullptr));
        // The style's input 0 stands for its inner image source, which takes the photo's picture
        // in place of a file of its own.
        ASSERT_EQ (0, scene->connectPins (photo->getOutputPin (0), style->getInputPin (0)));
        ASSERT_NE (nullptr, scene->getResultFilter()->getInputPinForInsert (style->getOutputPin (0), 1, 0));

        auto first = renderResult (*scene);
        ASSERT_NE (nullptr, first);
        EXPECT_EQ (40, first->getWidth());

        auto saved = writeGraph (*scene);
        GraphManager::Ptr loaded;
        ASSERT_EQ (0, loadGraphFromComplexFilterXml (saved.get(), loaded, nullptr));
        // The render target is set on the loaded graph separately, as it was on the scene, before
        // anything is rendered.
        loaded->setRenderTargetContext (&env.target);

        auto second = renderResult (*loaded);
        ASSERT_NE (nullptr, second);
        // Alike pictures alone could both be wrong, so the next check compares one pixel with the
        // source picture.
        EXPECT_TRUE (samePixels (first.get(), second.get()));
        // Inverting the rendered pixel must give back the photo's pixel. The photo is asked for a
        // 1 by 1 area at (3, 4), so that pixel sits at (0, 0) in the returned image. This needs
        // the photo and must stay ahead of the release below.
        EXPECT_EQ (invertPixel (first->getPixelWord (3, 4)), image->getOutputPin (0)->getResult (Rect (3, 4, 1, 1))->getPixelWord (0, 0));

        loaded = nullptr;
        scene = nullptr;
        // Registration is not tied to a local object, so type 2 is taken out by hand and doesn't
        // remain for other tests.
        unregisterFilterClass (2);
    }
}
