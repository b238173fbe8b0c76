// Writes the generator style files (run with --gtest_also_run_disabled_tests after adding one).
#include "tests/filters/GeneratorStyles.h"
#include "foundation/InformationFile.h"
#include "graph/xml/ComplexFilterXml.h"

using namespace quill;

namespace
{
    // A failed ASSERT returns from this helper only, so the caller carries on with the next style
    // while the test still counts as failed.
    void writeStyle (GraphManager& graph, const char* fileName)
    {
        std::unique_ptr<juce::XmlElement> element;
        ASSERT_EQ (0, createComplexFilterXml (graph, element, true, nullptr, nullptr));
        ASSERT_EQ (0, writeInformationFile (test::filterFixture (fileName).getFullPathName(), element.get(),
                                            InformationFileKind::style));
    }
}

TEST_F (FilterTest, DISABLED_WriteGeneratorStyleFixtures)
{
    for (auto& style : test::generatorStyles())
    {
        // A new graph for each style keeps the filters of earlier rows out of its file.
        GraphManager::Ptr graph (new GraphManager());
        GenericFilter::Ptr source, generator;
        ASSERT_EQ (0, createFilter (0, &source));
        ASSERT_EQ (0, createFilter (style.typeIndex, &generator));
        graph->addFilter (source.get());
        graph->addFilter (generator.get());
        // Pairs are applied in table order, and setNumber announces each change before the next;
        // an empty list, as for color.style, leaves the generator's defaults.
        for (auto [index, value] : style.values)
            test::setNumber (*generator, index, value);
        auto* result = dynamic_cast<ResultFilter*> (graph->getResultFilter());
        // This call alone ties the generator to the result filter; the source stays in the graph
        // unconnected.
        ASSERT_NE (nullptr, result->getInputPinForInsert (generator->getOutputPin (0), 1, 0));
        writeStyle (*graph, style.fileName);
    }

    // A tone mapping whose curve comes from a gamma curve filter.
    GraphManager::Ptr graph (new GraphManager());
    GenericFilter::Ptr source, toneMapping, gamma;
    ASSERT_EQ (0, createFilter (0, &source));
    ASSERT_EQ (0, createFilter (43, &toneMapping));
    ASSERT_EQ (0, createFilter (46, &gamma));
    for (auto* f : { source.get(), toneMapping.get(), gamma.get() })
        graph->addFilter (f);
    test::setNumber (*gamma, 0, 60);
    ASSERT_EQ (0, graph->connectPins (source->getOutputPin (0), toneMapping->getInputPin (0)));
    // Input 0 takes the picture and input 1 the curve, so swapping them would change the fixture.
    ASSERT_EQ (0, graph->connectPins (gamma->getOutputPin (0), toneMapping->getInputPin (1)));
    auto* result = dynamic_cast<ResultFilter*> (graph->getResultFilter());
    ASSERT_NE (nullptr, result->getInputPinForInsert (toneMapping->getOutputPin (0), 1, 0));
    // This style has no row in generatorStyles(), so loops over that table don't reach it.
    writeStyle (*graph, "tone-mapping-gamma-curve.style");
}
