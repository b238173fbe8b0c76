/*
 * Provides small filters with predictable pixels and call counters, and a fixture that makes them
 * available through the filter factory. SetUp first installs the result filter and then registers
 * one maker function per type id, so graphs and filters must be created after it. Tests then
 * obtain filters by id, connect them, and either write the graph to XML or pull the picture from
 * the result filter's output. StyleCoded depends on the same registration, because it asks for its
 * inner invert by type id. TearDown takes the registrations away again.
 */
#pragma once

// Filters and a fixture for the tests of the "complexFilter" form, complex filters and presets.
// The filters are installed into the filter factory under real type ids for the duration of a test
// (the factory gets its own classes back afterwards), and graphs start with the real result
// filter.

#include "tests/kit/GraphTestSupport.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/XmlTestSupport.h"
#include "graph/catalogue/FilterFactory.h"
#include "graph/complex/CodedComplexFilter.h"
#include "graph/result/ResultFilter.h"
#include "graph/result/ResultFilterInstaller.h"
#include "graph/xml/ComplexFilterXml.h"
#include "model/generators/ImageGeneratorFilter.h"
#include <gtest/gtest.h>

namespace quill::test
{
    /** The source of a test style: kind 0, w x h of generatorPixel, fed from outside when a
        complex filter installs its generator input; with or without an int property "Resize (%)". */
    class StyleSource : public GeneratorFilter
    {
    public:
        StyleSource (const juce::String& name, const juce::String& description, int w = 64, int h = 48,
                     bool withResizeProperty = true)
            : GeneratorFilter (name, description), width (w), height (h), resizable (withResizeProperty)
        {
            setKind (sourceKind);
            setTypeIndex (0);
            // Runs last in the constructor body: by then width, height and resizable are set, and
            // virtual calls reach this class's overrides, such as declareProperties(), which reads
            // resizable.
            initialize();
        }

        void createPins() override { addImageOutput (*this); }

        void declareProperties() override
        {
            if (resizable)
                addProperty (new Property (Property::intType, new FilterProperty<int> (1, 500, 100, "Resize (%)"), true));
        }

        bool isImageGenerator() override { return true; }

        // Answers with a whole picture whatever part is asked for: the output area of the pin
        // feeding the generator input, or the filter's own rectangle (64 x 48 by default) when
        // nothing feeds it.
        Area getInputAreaForOutputArea (const Area& area, Pin*) override
        {
            if (isGeneratorInputConnected())
                if (auto* input = getGeneratorInput(); input != nullptr && input->getSource() != nullptr)
                    return input->getSource()->getOutputArea();

            juce::ignoreUnused (area);
            return Rect (width, height);
        }

        int process (RenderContext* context) override
        {
            // Counted before the area is checked, so calls with no area or an empty one are
            // included.
            ++processCount;
            auto area = RenderContext::getArea (context);

            if (! area.has_value() || area->isEmpty())
                return 0;

            auto* output = dynamic_cast<ImageOutputPin*> (getOutputPin (0));

            if (isGeneratorInputConnected())
            {
                // The same area is requested from outside and passed on unchanged. When no image
                // comes back, nothing is stored and the call still returns 0.
                auto image = getGeneratorInput()->getResult (area);

                if (image != nullptr)
                    output->storeImage (image.get(), area);

                return 0;
            }

            XImage image (area->getWidth(), area->getHeight(), false);

            // The image starts at 0,0 but the pattern uses output coordinates. For an area at 16,8
            // the image's pixel 0,0 is generatorPixel (16, 8), so areas rendered separately fit
            // together.
            for (int y = 0; y < area->getHeight(); ++y)
                for (int x = 0; x < area->getWidth(); ++x)
                    image.setPixelWord (x, y, generatorPixel (area->getX() + x, area->getY() + y));

            output->storeImage (&image, area);
            return 0;
        }

        int onPropertiesChanged (PropertyChangeContext* context) override
        {
            ++propertiesChangedCount;
            return GenericFilter::onPropertiesChanged (context);
        }

        const int width, height;
        const bool resizable;
        // Atomic so that calls of process() from several threads are all counted.
        std::atomic<int> processCount { 0 };
        int propertiesChangedCount = 0;
    };

    /** Inverts its image input; has a size-dependent int, a bool and a file property. */
    class StyleInvert : public TestInvert
    {
    public:
        StyleInvert (const juce::String& name, const juce::String&) : TestInvert (0, name)
        {
            setTypeIndex (2);
            // Has to be called here: while the base constructor runs, virtual calls cannot reach
            // this class's declareProperties().
            declarePropertiesNow();
        }

        void declareProperties() override
        {
            // Must stay the first property declared: amount() and the export in
            // StyleCoded::populate() both address it as index 0.
            addProperty (new Property (Property::intType, new FilterProperty<int> (0, 100, 10, "Amount", {}, true), true));
            addProperty (new Property (Property::boolType, new FilterProperty<bool> (false, true, false, "Flag"), true));
            addProperty (new Property (Property::fileType, new FilterProperty<FileSourceProperty> ({}, {}, {}, "Texture file"), true));
        }

        void invalidateAll() override
        {
            ++invalidateAllCount;
            TestInvert::invalidateAll();
        }

        FilterProperty<int>* amount() const   { return getProperty (0)->asIntProperty(); }

        std::atomic<int> invalidateAllCount { 0 };
    };

    /** Two image inputs, the first passed on: for graphs with several connections per filter. */
    class StyleBlend : public TestJoin
    {
    public:
        StyleBlend (const juce::String& name, const juce::String&) : TestJoin (2, name)
        {
            setTypeIndex (3);
        }
    };

    /** An image generator of one colour. */
    class StyleColourGenerator : public ImageGeneratorFilter
    {
    public:
        StyleColourGenerator (const juce::String& name, const juce::String& description)
            : ImageGeneratorFilter (name, description)
        {
            setTypeIndex (79);
            initialize();
        }

        void createPins() override { addImageOutput (*this); }

        void declareProperties() override
        {
            // The size properties are declared first, so "Color" comes after whatever this call
            // adds.
            declareImageSize();
            addProperty (new Property (Property::colourType,
                                       new FilterProperty<juce::Colour> (juce::Colour(), juce::Colour (0xffffffffu),
                                                                         juce::Colour (0xff336699u), "Color"), true));
        }

        int process (RenderContext* context) override
        {
            auto area = RenderContext::getArea (context);

            if (! area.has_value() || area->isEmpty())
                return 0;

            XImage image (area->getWidth(), area->getHeight(), false);
            // Fills with the constant that is also the default of "Color". The property is not
            // read here, so changing its value leaves the pixels as they are.
            image.getImage().clear (image.getBounds(), juce::Colour (0xff336699u));
            dynamic_cast<ImageOutputPin*> (getOutputPin (0))->storeImage (&image, area);
            return 0;
        }
    };

    /** A coded style: source -> invert -> result, the invert's "Amount" exported as "Strength". */
    class StyleCoded : public CodedComplexFilter
    {
    public:
        // Sets no type index and does not call initialize(), unlike the constructor below;
        // makeEmptyCodedStyle() relies on this one.
        StyleCoded() = default;

        StyleCoded (const juce::String& name, const juce::String& description)
            : CodedComplexFilter (name, description)
        {
            setTypeIndex (100);
            initialize();
        }

        // Builds the inner graph from the source and result filters it already has, adding only
        // the invert. Type id 2 must be registered by then, as StyleTest::SetUp() does.
        void populate() override
        {
            auto* graph = getInnerGraph();
            auto* source = graph->getSourceFilter();
            auto* invert = addFilterByType (2);

            // Leaves early with nothing linked or exported, and populateCount is not raised, so
            // the count covers completed runs only.
            if (source == nullptr || invert == nullptr)
                return;

            link (source, 0, invert, 0);
            link (invert, 0, graph->getResultFilter(), 0);
            exportProperty (invert, 0, "Strength");
            ++populateCount;
        }

        // Initialised before the constructor body starts, so a populate() made during initialize()
        // is kept in the count.
        int populateCount = 0;
    };

    //==============================================================================
    template <typename FilterClass>
    GenericFilter* makeStyleFilter (const juce::String& name, const juce::String& description)
    {
        // Every class used with this template needs a (name, description) constructor, which is
        // why StyleInvert and StyleBlend accept a description they ignore.
        return new FilterClass (name, description);
    }

    inline GenericFilter* makeEmptyCodedStyle() { return new StyleCoded(); }

    /** The element written for a graph, with no descriptor or vendor texts. */
    inline std::unique_ptr<juce::XmlElement> writeGraph (GraphManager& graph)
    {
        std::unique_ptr<juce::XmlElement> element;
        // A failed write is recorded without ending the test, so the caller may receive a null
        // element.
        EXPECT_EQ (0, createComplexFilterXml (graph, element, true, nullptr, nullptr));
        return element;
    }

    /** A whole-output pull of the graph's result. */
    inline std::unique_ptr<XImage> renderResult (GraphManager& graph)
    {
        // Gives null when the result filter has no output pin, so callers should check before
        // reading pixels.
        auto* output = graph.getResultFilter()->getOutputPin (0);
        return output != nullptr ? output->getResult (output->getOutputArea()) : nullptr;
    }

    /** Installs the result filter and the style filters for one test. */
    class StyleTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            resultFilter = installResultFilter();

            // Each id here equals the setTypeIndex() value in the class's constructor. An id added
            // to this table also has to be added to the list in TearDown().
            static const FilterClassRegistration classes[] =
            {
                {   0, "ImageSourceFilter", makeStyleFilter<StyleSource> },
                {   2, "InvertTransFilter", makeStyleFilter<StyleInvert> },
                {   3, "BlendTransFilter",  makeStyleFilter<StyleBlend> },
                {  79, "ColorGenerator",    makeStyleFilter<StyleColourGenerator> },
                { 100, "SketchCF",          makeStyleFilter<StyleCoded>, makeEmptyCodedStyle },
            };

            // If this fails, GoogleTest skips the test body but still runs TearDown().
            ASSERT_EQ (0, registerFilterClasses (classes, (int) std::size (classes)));
        }

        void TearDown() override
        {
            for (int id : { 0, 2, 3, 79, 100 })
                unregisterFilterClass (id);

            resultFilter.reset();
        }

        // Keeps the result filter installed for as long as it is held; resetting it ends the
        // installation.
        std::unique_ptr<GraphManager::InstalledResultFilterFactory::Scoped> resultFilter;

        // Creates a filter through the factory and casts it to the class asked for. The result is
        // null when creation fails or the filter is of another class. The returned pointer takes
        // its own reference before the local one is released.
        template <typename FilterClass = GenericFilter>
        static juce::ReferenceCountedObjectPtr<FilterClass> make (int typeId)
        {
            GenericFilter::Ptr filter;
            EXPECT_EQ (0, createFilter (typeId, &filter)) << typeId;
            return dynamic_cast<FilterClass*> (filter.get());
        }

        static ResultFilter* resultOf (GraphManager& graph)
        {
            return dynamic_cast<ResultFilter*> (graph.getResultFilter());
        }

        /** A graph: source -> invert -> result layer 0; returns the graph. */
        GraphManager::Ptr makeChain()
        {
            // Both filters are added to the graph before their pins are connected. The source
            // comes from the factory with default arguments, so it is 64 x 48 and has the "Resize
            // (%)" property.
            GraphManager::Ptr graph (new GraphManager());
            source = make<StyleSource> (0);
            invert = make<StyleInvert> (2);
            graph->addFilter (source.get());
            graph->addFilter (invert.get());
            EXPECT_EQ (0, graph->connectPins (source->getOutputPin (0), invert->getInputPin (0)));
            // Asking the result filter for an insertion pin makes the final link, so no
            // connectPins() call follows for it.
            EXPECT_NE (nullptr, resultOf (*graph)->getInputPinForInsert (invert->getOutputPin (0), 1, 0));
            return graph;
        }

        static std::unique_ptr<juce::XmlElement> write (GraphManager& graph) { return writeGraph (graph); }
        static std::unique_ptr<XImage> render (GraphManager& graph)         { return renderResult (graph); }

        // Set by makeChain() and null before it. A second call replaces both, so they then refer
        // to the newest graph's filters. They hold references until the fixture is destroyed,
        // which is after TearDown().
        juce::ReferenceCountedObjectPtr<StyleSource> source;
        juce::ReferenceCountedObjectPtr<StyleInvert> invert;
    };
}
