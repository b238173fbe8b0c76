/*
 * Tests how a whole filter graph is written to an XML element, read back as one filter, and then
 * used inside another graph. The fixture builds a small inner graph, lets a test change it, and
 * turns it into an element; load makes a style from that element, and embed places the style
 * between a source and a result. The tests then follow pins, property values, invalidation,
 * messages and pixels across the border between inner and outer graph. Return codes matter
 * throughout: 0 is success, 1 comes back from failed or repeated loads, and 2 from null arguments.
 */
#include "tests/kit/GraphXmlTestSupport.h"
#include "graph/RenderTargetContext.h"
#include "tests/kit/SourceTestEnvironment.h"
#include "foundation/XmlHelpers.h"
#include "model/generators/VirtualSourceFilter.h"
#include "model/pins/VirtualInputPin.h"
#include "model/pins/VirtualOutputPin.h"

namespace quill::test
{
    namespace
    {
        // Holds the steps the tests share: chainStyle writes an element, load reads it, embed
        // wires the style into an outer graph. What is exported must be decided in the callback of
        // chainStyle, because the element is written straight after it.
        class ComplexFilterTest : public StyleTest
        {
        protected:
            /** The element of a chain style: source (exported) -> invert -> result. */
            std::unique_ptr<juce::XmlElement> chainStyle (std::function<void()> prepare = {})
            {
                // Runs before the callback, since the callbacks reach into the chain through the
                // invert member.
                auto graph = makeChain();

                if (prepare)
                    prepare();

                FilterInfo info;
                info.name = "Negative style";
                info.typeGuid = juce::Uuid ("00112233445566778899aabbccddeeff");
                std::unique_ptr<juce::XmlElement> element;
                // The inner graph is local and is not returned. What a test gets is the element
                // alone, so a style loaded from it shares no filter with the chain.
                EXPECT_EQ (0, createComplexFilterXml (*graph, element, true, &info, nullptr));
                return element;
            }

            // Gives null when loading fails or when the filter is of another kind. The returned
            // pointer takes its own reference before the local one is released, so the filter
            // survives the return. A typeId of -1 stands for a style without a registered class;
            // 100 is used for the coded one.
            static ComplexFilter::Ptr load (const juce::XmlElement* element, int typeId = -1)
            {
                GenericFilter::Ptr filter;
                EXPECT_EQ (0, createComplexFilterFromXml (element, typeId, &filter, nullptr));
                return dynamic_cast<ComplexFilter*> (filter.get());
            }

            /** An outer graph: its own source -> the complex filter -> result. */
            GraphManager::Ptr embed (ComplexFilter& style)
            {
                // The new graph has its result filter already, so the source added next gets index
                // 1 and the style index 2. Tests that read the saved graph rely on these
                // positions.
                GraphManager::Ptr outer (new GraphManager());
                outerSource = make<StyleSource> (0);
                outer->addFilter (outerSource.get(), "Outer source");
                outer->addFilter (&style);
                EXPECT_EQ (0, outer->connectPins (outerSource->getOutputPin (0), style.getInputPin (0)));
                // Asks the result for an input pin to take the style's output. This also makes the
                // connection, which the round trip test finds again after loading.
                EXPECT_NE (nullptr, resultOf (*outer)->getInputPinForInsert (style.getOutputPin (0), 1, 0));
                return outer;
            }

            // Returns the first invert in index order, or null when there is none. The pointer is
            // borrowed from the inner graph and must not be used after the style is gone. The
            // style must have been loaded, as the inner graph is used without a null check.
            static StyleInvert* innerInvert (ComplexFilter& style)
            {
                auto* graph = style.getInnerGraph();

                for (int i = 0; i < graph->getNumFilters(); ++i)
                    if (auto* f = dynamic_cast<StyleInvert*> (graph->getFilter (i)))
                        return f;

                return nullptr;
            }

            // Set by embed and kept here so that a test can invalidate the source after the graph
            // is built. A second call to embed replaces it.
            juce::ReferenceCountedObjectPtr<StyleSource> outerSource;
        };
    }

    TEST_F (ComplexFilterTest, ALoadedStyleShowsItsResultAndExportedPins)
    {
        auto element = chainStyle();
        auto style = load (element.get());
        ASSERT_NE (nullptr, style);

        EXPECT_EQ (GenericFilter::complexKind, style->getKind());
        // The -1 that load passes by default comes back here and in the descriptor below, so a
        // plain style is told apart by its Uuid and not by its index.
        EXPECT_EQ (-1, style->getTypeIndex());
        EXPECT_EQ ("Negative style", style->getName());
        EXPECT_EQ (juce::Uuid ("00112233445566778899aabbccddeeff"), style->getAppliedPresetOrStyleId());

        ASSERT_EQ (1, style->getNumOutputPins());
        EXPECT_EQ ("Output", style->getOutputPin (0)->getName());
        EXPECT_NE (nullptr, dynamic_cast<VirtualOutputPin*> (style->getOutputPin (0)));

        // The exported source ("Input") becomes the style's one input, feeding the inner source.
        ASSERT_EQ (1, style->getNumInputPins());
        auto* input = dynamic_cast<VirtualInputPin*> (style->getInputPin (0));
        ASSERT_NE (nullptr, input);
        EXPECT_EQ ("Input", input->getName());
        // Compares pointers: the outer pin must lead to the very source filter that sits in the
        // inner graph, not to one that merely looks the same.
        EXPECT_EQ (style->getInnerGraph()->getSourceFilter(), input->getInnerFilter());
        EXPECT_EQ (PinType::image, input->getType().kind);

        FilterInfo info;
        ASSERT_EQ (0, style->getDescriptor (&info));
        EXPECT_EQ (-1, info.typeIndex);
        EXPECT_EQ (juce::Uuid ("00112233445566778899aabbccddeeff"), info.typeGuid);
    }

    TEST_F (ComplexFilterTest, ExportedInnerPinsBecomeOuterPins)
    {
        // Declared outside the callback, which fills it by reference. That is sound because
        // chainStyle calls the callback before it returns.
        juce::ReferenceCountedObjectPtr<GenericFilter> blend;

        auto element = chainStyle ([this, &blend]
        {
            invert->getOutputPin (0)->setExported (true);
            invert->getOutputPin (0)->setExportedName ("Mask");

            auto* graph = dynamic_cast<GraphManager*> (invert->getGraphManager());
            blend = make (3);
            graph->addFilter (blend.get(), "Mixer");
            // Input 0 is connected and input 1 stays open. The open, exported pin has no filter to
            // feed it, so on loading a virtual source filter is put in front of it.
            graph->connectPins (invert->getOutputPin (0), blend->getInputPin (0));
            blend->getInputPin (1)->setExported (true);
            blend->getInputPin (1)->setExportedName ("Texture");
        });

        auto style = load (element.get());
        ASSERT_NE (nullptr, style);

        // The output of the result comes first and further exported pins follow. Code that takes
        // output pin 0 as the picture of the style depends on this order.
        ASSERT_EQ (2, style->getNumOutputPins());
        EXPECT_EQ ("Output", style->getOutputPin (0)->getName());
        EXPECT_EQ ("Mask", style->getOutputPin (1)->getName());

        // The writer renames the source "Input"; the exported input follows the source's exported name.
        ASSERT_EQ (2, style->getNumInputPins());
        EXPECT_EQ ("Input", style->getInputPin (0)->getName());
        EXPECT_EQ ("Texture", style->getInputPin (1)->getName());

        auto* inner = style->getInnerGraph();
        // The virtual source is appended behind the filters read from the element, so their
        // indices, which connections and properties refer to, do not move.
        auto* last = dynamic_cast<VirtualSourceFilter*> (inner->getFilter (inner->getNumFilters() - 1));
        ASSERT_NE (nullptr, last);
        EXPECT_EQ ("Texture", last->getName());
        EXPECT_EQ (last, dynamic_cast<VirtualInputPin*> (style->getInputPin (1))->getInnerFilter());
        EXPECT_TRUE (last->getOutputPin (0)->isConnected());

        // Written again, the virtual source filter leaves no element behind.
        std::unique_ptr<juce::XmlElement> saved;
        ASSERT_EQ (0, style->saveToXml (saved));
        auto* innerElement = getChildByNameIgnoringCase (saved.get(), "complexFilter");
        ASSERT_NE (nullptr, innerElement);
        // Exactly one virtual source was added, so the element holds one filter fewer than the
        // graph in memory. If it were written too, each save and load would add another.
        EXPECT_EQ (inner->getNumFilters() - 1, getChildByNameIgnoringCase (innerElement, "filters")->getNumChildElements());
    }

    TEST_F (ComplexFilterTest, InputNamesFollowTheExportedNameOrTheFilterName)
    {
        // A result filter element with one layer, as the result filter writes it.
        ResultFilter model ("Result");
        // The layer gives the result an input for the connection made below.
        model.addLayers (1);
        std::unique_ptr<juce::XmlElement> resultElement;
        ASSERT_EQ (0, model.saveToXml (resultElement));

        struct Case { const char* exportedName; const char* expected; };
        const Case cases[] = { { "Photo", "Photo" }, { "", "My picture" } };

        for (auto& c : cases)
        {
            SCOPED_TRACE (c.expected);
            // Built anew in each round, because the round ends by changing the export mode of the
            // source.
            juce::XmlElement element ("complexFilter");
            element.setAttribute ("resultfilterpropnum", 8);
            auto* filters = element.createNewChildElement ("filters");
            // The parent element takes ownership of its children, so a copy goes in and the
            // original stays usable for the next round. Added first, the result has index 0 and
            // the source below has index 1.
            filters->addChildElement (new juce::XmlElement (*resultElement));

            auto* photo = filters->createNewChildElement ("filter");
            photo->setAttribute ("type", 0);
            photo->setAttribute ("id", 0);
            photo->setAttribute ("name", "My picture");
            photo->setAttribute ("sourceOrGeneratorExportMode", 1);
            photo->setAttribute ("sourceOrGeneratorExportedName", c.exportedName);

            auto* link = element.createNewChildElement ("connections")->createNewChildElement ("connection");
            // Filters are named by their position in the list, not by their id: 1 is the source
            // and 0 the result.
            link->setAttribute ("sourceFilter", 1);
            link->setAttribute ("destinationFilter", 0);

            auto style = load (&element);
            ASSERT_NE (nullptr, style);
            ASSERT_EQ (1, style->getNumInputPins());
            // With an exported name of "Photo" the pin is called that; with an empty one it falls
            // back to the filter name "My picture".
            EXPECT_EQ (c.expected, style->getInputPin (0)->getName());

            // Without the export bit the source stays inside.
            photo->setAttribute ("sourceOrGeneratorExportMode", 4);
            // Mode 4 is binary 100, so the lowest bit, which mode 1 had set, is clear. The
            // exported name is still there in the first round but has no effect without that bit.
            EXPECT_EQ (0, load (&element)->getNumInputPins());
        }
    }

    TEST_F (ComplexFilterTest, ExportedPropertiesAreReExportedButFilesNever)
    {
        auto element = chainStyle ([this]
        {
            // Two properties are marked, yet the style ends up with one, since the file property
            // is left out even when its export flag is set.
            invert->getProperty (0)->setExported (true);
            invert->getProperty (0)->setAltName ("Strength");
            invert->getProperty (2)->setExported (true);   // the file property
        });

        auto style = load (element.get());
        ASSERT_EQ (1, style->getNumProperties());

        auto* own = style->getProperty (0);
        // The copy keeps the inner name, while the alternative name serves as label and as the
        // name by which the inner property is found.
        EXPECT_EQ ("Amount", own->getName());
        EXPECT_EQ ("Strength", own->getAltName());
        EXPECT_EQ ("Strength", own->getInnerPropertyName());
        EXPECT_EQ (style->getInnerGraph()->indexOfFilter (innerInvert (*style)), own->getInnerFilterNumber());
        EXPECT_EQ ("Strength", own->getLabel());
        // Export does not carry on outwards by itself. The copy starts unexported, and a graph
        // around the style has to mark it again.
        EXPECT_FALSE (own->isExported());
        EXPECT_EQ (10, own->asIntProperty()->getValue());
    }

    TEST_F (ComplexFilterTest, NewerValuesReachTheInnerPropertyAndOlderOnesDoNot)
    {
        auto element = chainStyle ([this] { invert->getProperty (0)->setExported (true); });
        auto style = load (element.get());
        auto outer = embed (*style);
        auto* inner = innerInvert (*style);
        ASSERT_NE (nullptr, inner);

        // Rendering first clears the dirty flags. Without it the check for a dirty result further
        // down would pass even if the style passed nothing on.
        ASSERT_NE (nullptr, render (*outer));
        auto* outerResult = outer->getResultFilter()->getOutputPin (0);
        ASSERT_FALSE (outerResult->isDirty());

        // The array deletes its properties, so these are copies apart from the style's own.
        // Setting 55 here changes nothing in the style until the list is handed to
        // updatePropertiesFrom.
        juce::OwnedArray<Property> panel;
        style->getPropertiesLocked (&panel, false);
        panel[0]->asIntProperty()->setValue (55);

        // The count is compared before and after, as earlier steps such as building and rendering
        // may have raised it already.
        const int before = inner->invalidateAllCount;
        ASSERT_EQ (0, style->updatePropertiesFrom (&panel, nullptr));
        EXPECT_EQ (55, inner->amount()->getValue());
        EXPECT_EQ (55, style->getProperty (0)->asIntProperty()->getValue());
        EXPECT_GT (inner->invalidateAllCount.load(), before);
        EXPECT_TRUE (outerResult->isDirty());   // the style passed the inner change on

        // A list whose counter is not newer changes nothing.
        juce::OwnedArray<Property> stale;
        style->getPropertiesLocked (&stale, false);
        stale[0]->asIntProperty()->setChangeCounter (0);
        stale[0]->asIntProperty()->setValue (3);
        // The counter is reset again because setValue raises it, which is why the list with 55 was
        // accepted without touching its counter. With the counter at 0 the value 3 is older than
        // the stored one, so 55 stays and the inner filter is not invalidated.
        stale[0]->asIntProperty()->setChangeCounter (0);
        const int after = inner->invalidateAllCount;
        ASSERT_EQ (0, style->updatePropertiesFrom (&stale, nullptr));
        EXPECT_EQ (55, inner->amount()->getValue());
        EXPECT_EQ (after, inner->invalidateAllCount.load());

        EXPECT_EQ (2, style->updatePropertiesFrom (nullptr, nullptr));
        outer->removeFilter (style.get());
    }

    TEST_F (ComplexFilterTest, ScaledSizePropertiesShowTheInnerValueAndRange)
    {
        auto element = chainStyle ([this] { invert->getProperty (0)->setExported (true); });
        auto style = load (element.get());
        auto* inner = innerInvert (*style);

        style->scaleSizeProperties (2.0);

        auto* own = style->getProperty (0)->asIntProperty();
        // The range has to follow the value: a value of 10 becomes 20 at a factor of 2, and a copy
        // that kept its old maximum could cut off larger values the inner property allows.
        EXPECT_EQ (inner->amount()->getValue(), own->getValue());
        EXPECT_EQ (inner->amount()->getMaximum(), own->getMaximum());
        EXPECT_EQ (inner->amount()->getMinimum(), own->getMinimum());
        EXPECT_EQ (20, own->getValue());
        EXPECT_EQ (200, own->getMaximum());
    }

    TEST_F (ComplexFilterTest, AdaptingToACanvasScalesTheInnerValuesAndTheOwnCopies)
    {
        // Declared first and so destroyed last. Both styles below are given a pointer to its
        // target, which must outlive them.
        TestRenderEnvironment env { 800, 600 };   // a project is open; the target is 800 x 600 at scale 1
        auto element = chainStyle ([this] { invert->getProperty (0)->setExported (true); });

        GenericFilter::Ptr made;
        ASSERT_EQ (0, createComplexFilterFromXml (element.get(), -1, &made, &env.target));
        auto* style = dynamic_cast<ComplexFilter*> (made.get());

        // The factor is target size over original size: 800 / 400 and 600 / 300 both give 2, so
        // the value goes from 10 to 20, inside and in the copy.
        style->adaptToCanvasSize (400, 300);   // made for a canvas half as large

        auto* own = style->getProperty (0)->asIntProperty();
        EXPECT_EQ (20, innerInvert (*style)->amount()->getValue());
        EXPECT_EQ (20, own->getValue());
        EXPECT_EQ (200, own->getMaximum());

        GenericFilter::Ptr coded;
        ASSERT_EQ (0, createFilter (100, &coded));
        auto* codedStyle = dynamic_cast<ComplexFilter*> (coded.get());
        // createFilter takes no target, so the inner graph gets it here. It has to be set before
        // adapting, which compares the target with the default canvas.
        codedStyle->getInnerGraph()->setRenderTargetContext (&env.target);
        codedStyle->adaptToDefaultCanvasSize();   // 800 x 600: nothing to scale
        EXPECT_EQ (10, codedStyle->getProperty (0)->asIntProperty()->getValue());
    }

    TEST_F (ComplexFilterTest, AStyleRendersThroughItsVirtualPinsAndBypasses)
    {
        auto element = chainStyle();
        auto style = load (element.get());
        // The picture runs from the outer source through the virtual input pin to the inner
        // invert, and back out through the virtual output pin.
        auto outer = embed (*style);

        RecordingListener listener;
        outer->addListener (&listener);

        auto image = render (*outer);
        ASSERT_NE (nullptr, image);
        EXPECT_EQ (64, image->getWidth());
        EXPECT_EQ ("", comparePixels (*image, Rect (64, 48), [] (int x, int y) { return invertPixel (generatorPixel (x, y)); }));
        EXPECT_TRUE (listener.log.contains ("output " + style->getName()));
        // Its output is finished when its inner result is (the layer rows take its picture then).
        EXPECT_FALSE (style->getOutputPin (0)->isDirty());

        // Bypassed, the style hands its input through.
        style->setBypassInputIndex (0);
        style->setBypassMode (1);
        // Both are invalidated by hand so that the next render has to compute the picture again
        // instead of reusing the inverted one.
        style->invalidate();
        outerSource->invalidate();
        EXPECT_TRUE (style->getOutputPin (0)->isDirty());
        image = render (*outer);
        ASSERT_NE (nullptr, image);
        // The plain generator pixels are expected here, not the inverted ones, which shows that
        // the inner invert took no part.
        EXPECT_EQ ("", comparePixels (*image, Rect (64, 48), generatorPixel));

        // With index -1 there is no input to hand through, and passInputThrough reports this with
        // 9. It is called directly, with a context made for the style alone.
        style->setBypassInputIndex (-1);
        RenderContext context (style.get(), Rect (8, 8));
        EXPECT_EQ (9, style->passInputThrough (&context));

        // The listener lives on the stack and is destroyed before the outer graph, so it has to be
        // taken off while both exist.
        outer->removeListener (&listener);
        outer->removeFilter (style.get());
    }

    TEST_F (ComplexFilterTest, InnerMessagesReachTheOuterGraphFromTheStyle)
    {
        auto element = chainStyle();
        auto style = load (element.get());
        auto outer = embed (*style);

        RecordingListener listener;
        outer->addListener (&listener);
        // Sent by the inner filter but logged under the name of the style: a listener on the outer
        // graph knows the style and not the filters within it.
        innerInvert (*style)->notifyFilterMessage (0, 7, "Inner trouble");
        EXPECT_TRUE (listener.log.contains ("message 0 " + style->getName() + " 7 Inner trouble")) << listener.log.joinIntoString ("\n");

        outer->removeListener (&listener);
        outer->removeFilter (style.get());
    }

    TEST_F (ComplexFilterTest, AStyleInAGraphRoundTripsWithItsInnerGraph)
    {
        auto element = chainStyle ([this] { invert->getProperty (0)->setExported (true); });
        // Set on the element after writing, as an attribute that must survive loading the style
        // and saving the graph around it.
        element->setAttribute ("systemstyle", 1);

        auto style = load (element.get());
        auto outer = embed (*style);
        style->setPosition (0.6f, 0.2f);
        // The second level of export: the inner amount was exported to the style, and now the
        // style's copy is exported from the outer graph under a name of its own.
        style->getProperty (0)->setExported (true);
        style->getProperty (0)->setAltName ("Outer strength");

        auto saved = write (*outer);
        // Index 2 follows from the order in embed: result, outer source, style.
        auto* styleElement = getChildByNameIgnoringCase (saved.get(), "filters")->getChildElement (2);
        EXPECT_EQ (4, styleElement->getIntAttribute ("type"));
        // Two attributes are called id. On the filter element it is the type index, here -1; on
        // the complexFilter element inside it is the Uuid as plain hex digits.
        EXPECT_EQ (-1, styleElement->getIntAttribute ("id"));
        auto* inner = getChildByNameIgnoringCase (styleElement, "complexFilter");
        ASSERT_NE (nullptr, inner);
        EXPECT_EQ (1, inner->getIntAttribute ("systemstyle"));
        EXPECT_EQ ("Negative style", inner->getStringAttribute ("filterName"));
        EXPECT_EQ ("00112233445566778899aabbccddeeff", inner->getStringAttribute ("id"));
        EXPECT_EQ ("Marvek", inner->getStringAttribute ("vendorName"));

        GraphManager::Ptr loaded;
        ASSERT_EQ (0, loadGraphFromComplexFilterXml (saved.get(), loaded, nullptr));
        auto* loadedStyle = dynamic_cast<ComplexFilter*> (loaded->getFilter (2));
        ASSERT_NE (nullptr, loadedStyle);
        EXPECT_FLOAT_EQ (0.6f, loadedStyle->getPosX());
        EXPECT_TRUE (loadedStyle->getProperty (0)->isExported());
        EXPECT_EQ ("Outer strength", loadedStyle->getProperty (0)->getAltName());
        EXPECT_TRUE (loadedStyle->getInputPin (0)->isConnected());
        EXPECT_TRUE (loadedStyle->getOutputPin (0)->isConnected());

        // Matching pixels need both the outer connections and the inner graph to be restored, as
        // the picture passes through each of them.
        auto image = render (*loaded);
        ASSERT_NE (nullptr, image);
        EXPECT_EQ ("", comparePixels (*image, Rect (64, 48), [] (int x, int y) { return invertPixel (generatorPixel (x, y)); }));

        outer->removeFilter (style.get());
    }

    TEST_F (ComplexFilterTest, LoadingTwiceChangesNothing)
    {
        auto element = chainStyle ([this] { invert->getProperty (0)->setExported (true); });
        auto style = load (element.get());

        auto* innerGraph = style->getInnerGraph();
        // A style takes its element once. The second call returns 1 and keeps the inner graph, so
        // pins and properties are not doubled and pointers into the graph stay valid.
        EXPECT_EQ (1, style->loadFromComplexFilterXml (element.get(), nullptr));
        EXPECT_EQ (innerGraph, style->getInnerGraph());
        EXPECT_EQ (1, style->getNumOutputPins());
        EXPECT_EQ (1, style->getNumInputPins());
        EXPECT_EQ (1, style->getNumProperties());
        // The null element gives 2 even though the style is already loaded, so this case stays
        // distinct from the repeated load.
        EXPECT_EQ (2, style->loadFromComplexFilterXml (nullptr, nullptr));
    }

    TEST_F (ComplexFilterTest, AFailedLoadLeavesNothingBehind)
    {
        auto element = chainStyle ([this] { invert->getProperty (0)->setExported (true); });
        // The extra element has an id but no type and stands behind the valid filters, so the load
        // fails with usable filters ahead of the bad one.
        getChildByNameIgnoringCase (element.get(), "filters")->createNewChildElement ("filter")->setAttribute ("id", 12);

        // Made directly, because createComplexFilterFromXml hands out nothing on failure and the
        // state left in the style could not be looked at.
        ComplexFilter::Ptr style (new ComplexFilter());
        EXPECT_EQ (1, style->loadFromComplexFilterXml (element.get(), nullptr));
        EXPECT_EQ (nullptr, style->getInnerGraph());
        EXPECT_EQ (nullptr, style->getStoredElement());
        EXPECT_EQ (0, style->getNumProperties());

        GenericFilter::Ptr out;
        EXPECT_EQ (1, createComplexFilterFromXml (element.get(), -1, &out, nullptr));
        EXPECT_EQ (nullptr, out);
        EXPECT_EQ (2, createComplexFilterFromXml (nullptr, -1, &out, nullptr));
        EXPECT_EQ (2, createComplexFilterFromXml (element.get(), -1, nullptr, nullptr));
    }

    TEST_F (ComplexFilterTest, InnerPinsInElementsAreNamedAfterTheirDirection)
    {
        auto element = chainStyle();
        auto* pins = getChildByNameIgnoringCase (element.get(), "pins");
        auto* pin = pins->createNewChildElement ("pin");
        // The input attribute sets the direction. This pin has it and is exported; the second one
        // lacks it and is skipped, so output 0 of the same filter stays unexported. Neither
        // carries a name, which is why the translated "Input" is used.
        pin->setAttribute ("input", 1);
        pin->setAttribute ("index", 0);
        pin->setAttribute ("filter", 2);   // the invert's input
        auto* skipped = pins->createNewChildElement ("pin");
        skipped->setAttribute ("index", 0);
        skipped->setAttribute ("filter", 2);

        auto style = load (element.get());
        auto* inner = innerInvert (*style);
        EXPECT_TRUE (inner->getInputPin (0)->isExported());
        EXPECT_EQ (juce::translate ("Input"), inner->getInputPin (0)->getExportedName());
        EXPECT_FALSE (inner->getOutputPin (0)->isExported());
    }

    TEST_F (ComplexFilterTest, ExportRuleMatchesByAltNameThenInnerFilterThenName)
    {
        auto element = chainStyle ([this] { invert->getProperty (0)->setExported (true); });

        struct Case { const char* attributes; bool exported; const char* altName; };

        // No alternative name was set in the chain, so the style's property has "Amount" for both
        // names. In the first row "zzz" matches nothing but the alternative name does. In the
        // second "Renamed" matches nothing, the name does, and the property is renamed. A row that
        // says no, or says nothing, leaves flag and name alone, and the last one fails on both
        // names despite its "1".
        const Case cases[] =
        {
            { R"(name="zzz" altname="Amount" exported="yes")", true, "Amount" },       // alternative name
            { R"(name="Amount" altName="Renamed" exported="Y")", true, "Renamed" },   // name, written as altName
            { R"(name="Amount" altname="Renamed" exported="no")", false, "Amount" },
            { R"(name="Amount" altname="Renamed" exported="0")", false, "Amount" },
            { R"(name="Amount" altname="Renamed" exported="false")", false, "Amount" },
            { R"(name="Amount" altname="Renamed")", false, "Amount" },
            { R"(name="Other" altname="Renamed" exported="1")", false, "Amount" },
        };

        for (auto& c : cases)
        {
            SCOPED_TRACE (c.attributes);
            auto outerXml = parse (juce::String (R"(<complexFilter><filters><filter type="5" id="16" name="Result"/>)"
                                                 R"(<filter type="4" name="S"><propertySets><propertySet><property )")
                                   + c.attributes + "/></propertySet></propertySets></filter></filters></complexFilter>");
            ASSERT_NE (nullptr, outerXml);
            // Child 1 is the filter "S", behind the result. It receives a copy of the style
            // element, since the parent will delete it and the next round needs the original.
            getChildByNameIgnoringCase (outerXml.get(), "filters")->getChildElement (1)->addChildElement (new juce::XmlElement (*element));

            GraphManager::Ptr graph;
            ASSERT_EQ (0, loadGraphFromComplexFilterXml (outerXml.get(), graph, nullptr));
            auto* style = graph->getFilter (1);
            ASSERT_EQ (1, style->getNumProperties());
            EXPECT_EQ (c.exported, style->getProperty (0)->isExported());
            EXPECT_EQ (c.altName, style->getProperty (0)->getAltName());
        }
    }

    //==============================================================================
    TEST_F (ComplexFilterTest, ACodedStyleBuildsItsGraphAndIsMadeByTheFactory)
    {
        GenericFilter::Ptr made;
        ASSERT_EQ (0, createFilter (100, &made));
        auto* coded = dynamic_cast<StyleCoded*> (made.get());
        ASSERT_NE (nullptr, coded);

        EXPECT_EQ ("Sketch 2", coded->getName());
        EXPECT_EQ (100, coded->getTypeIndex());
        // The graph of a coded style is built by code, once, while the factory makes it. After a
        // load the count is 0, because the graph then comes from the element.
        EXPECT_EQ (1, coded->populateCount);
        EXPECT_FALSE (coded->hasOriginalCanvasSize());
        EXPECT_TRUE (ComplexFilter::Ptr (new ComplexFilter())->hasOriginalCanvasSize());

        ASSERT_EQ (1, coded->getNumOutputPins());
        ASSERT_EQ (1, coded->getNumInputPins());
        EXPECT_EQ (juce::translate ("Image"), coded->getInputPin (0)->getName());

        ASSERT_EQ (1, coded->getNumProperties());
        EXPECT_EQ ("Strength", coded->getProperty (0)->getName());
        EXPECT_EQ (2, coded->getProperty (0)->getInnerFilterNumber());   // result, image source, invert

        // A taken name, a file property or an index outside the list export nothing.
        auto* inner = innerInvert (*coded);
        coded->exportProperty (inner, 1, "Strength");
        coded->exportProperty (inner, 2, "File");
        coded->exportProperty (inner, 9, "Nothing");
        EXPECT_EQ (1, coded->getNumProperties());
        // The same property that was refused as "Strength" is accepted under a free name, so it
        // was the name that blocked it.
        coded->exportProperty (inner, 1, "Flag");
        EXPECT_EQ (2, coded->getNumProperties());

        FilterInfo info;
        coded->getDescriptor (&info);
        EXPECT_EQ (100, info.typeIndex);

        ASSERT_NE (nullptr, coded->getStoredElement());
        EXPECT_EQ (3, getChildByNameIgnoringCase (coded->getStoredElement(), "filters")->getNumChildElements());

        // Saved and read back through the style reader, it is a coded style again.
        std::unique_ptr<juce::XmlElement> saved;
        ASSERT_EQ (0, coded->saveToXml (saved));
        EXPECT_EQ (100, saved->getIntAttribute ("id"));
        // The index 100 selects the registered class; the element alone is read like that of any
        // other style.
        auto reloaded = load (getChildByNameIgnoringCase (saved.get(), "complexFilter"), 100);
        ASSERT_NE (nullptr, dynamic_cast<StyleCoded*> (reloaded.get()));
        EXPECT_EQ (0, dynamic_cast<StyleCoded*> (reloaded.get())->populateCount);
        EXPECT_EQ (1, reloaded->getNumInputPins());
    }

    TEST_F (ComplexFilterTest, ACodedStyleWithoutItsClassLoadsAsAPlainStyle)
    {
        GenericFilter::Ptr made;
        ASSERT_EQ (0, createFilter (100, &made));
        std::unique_ptr<juce::XmlElement> saved;
        made->saveToXml (saved);

        // Done after making and saving, since createFilter needs the class to build the coded
        // style in the first place.
        unregisterFilterClass (100);
        auto plain = load (getChildByNameIgnoringCase (saved.get(), "complexFilter"), 100);
        ASSERT_NE (nullptr, plain);
        // The index is still 100, but with no class registered for it the loader falls back to a
        // plain ComplexFilter. The element holds the full graph, so the output pin is there all
        // the same.
        EXPECT_EQ (nullptr, dynamic_cast<CodedComplexFilter*> (plain.get()));
        EXPECT_EQ (1, plain->getNumOutputPins());
    }
}
