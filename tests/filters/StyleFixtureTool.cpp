// Writes the style files of tests/data/filters (a tool, disabled in normal runs).
#include "tests/filters/StyleFixtures.h"
#include "graph/catalogue/FilterFactory.h"
#include "graph/result/ResultFilter.h"

using namespace quill;

// An assertion that fails ends the whole run: styles earlier in the list are already written,
// later ones are not.
TEST_F (FilterTest, DISABLED_WriteStyleFixtures)
{
    for (auto& style : test::filterStyles())
    {
        // A new graph for each style, so that no filter of the previous one gets into the file.
        GraphManager::Ptr graph (new GraphManager());
        GenericFilter::Ptr source, filter;
        ASSERT_EQ (0, createFilter (0, &source));
        ASSERT_EQ (0, createFilter (style.typeIndex, &filter));
        graph->addFilter (source.get());
        graph->addFilter (filter.get());
        ASSERT_EQ (0, graph->connectPins (source->getOutputPin (0), filter->getInputPin (0)));
        auto* result = dynamic_cast<ResultFilter*> (graph->getResultFilter());
        // Puts the filter's output on the result filter, which completes the chain before the
        // graph is turned into XML.
        ASSERT_NE (nullptr, result->getInputPinForInsert (filter->getOutputPin (0), 1, 0));

        std::unique_ptr<juce::XmlElement> element;
        ASSERT_EQ (0, createComplexFilterXml (*graph, element, true, nullptr, nullptr));
        ASSERT_EQ (0, writeInformationFile (test::filterFixture (style.fileName).getFullPathName(), element.get(),
                                            InformationFileKind::style));
    }
}
