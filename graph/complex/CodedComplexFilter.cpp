/*
 * Assembles a style's inner graph by calls instead of from an element. build makes a new graph
 * with an image source, hands over to populate, and then derives the virtual pins and the stored
 * element from the finished graph. populate works through addFilterByType, link and
 * exportProperty, which all act on the one inner graph held by the base class. When a filter type
 * cannot be made, that graph is released and build stops at its next check.
 */
#include "graph/complex/CodedComplexFilter.h"
#include "graph/catalogue/FilterFactory.h"
#include "graph/xml/ComplexFilterXml.h"
#include "graph/xml/GraphXmlReading.h"
#include "model/pins/InputPin.h"
#include "model/pins/OutputPin.h"

namespace quill
{
    CodedComplexFilter::CodedComplexFilter() = default;

    CodedComplexFilter::CodedComplexFilter (const juce::String& name, const juce::String& description)
        : ComplexFilter (name, description)
    {
    }

    CodedComplexFilter::~CodedComplexFilter() = default;

    void CodedComplexFilter::build()
    {
        if (makeInnerGraph() == nullptr)
            return;

        if (auto* source = addFilterByType (0))
        {
            // buildVirtualPins tests bit 1 of the mode and also wants the output connected, so the
            // image input appears only if populate links this source.
            source->setSourceOrGeneratorExportMode (1);
            source->setSourceOrGeneratorExportedName (juce::translate ("Image"));
        }

        if (getInnerGraph() == nullptr)
            return;

        populate();

        // Fetched again, because a failed addFilterByType inside populate has released the graph.
        auto* graph = getInnerGraph();

        if (graph == nullptr)
            return;

        buildVirtualPins (false);

        std::unique_ptr<juce::XmlElement> element;

        if (createComplexFilterXml (*graph, element, true, nullptr, nullptr) == 0)
            setStoredElement (std::move (element));
    }

    void CodedComplexFilter::adaptToDefaultCanvasSize()
    {
        adaptToCanvasSize (800, 600);
    }

    int CodedComplexFilter::getDescriptor (FilterInfo* info)
    {
        return GenericFilter::getDescriptor (info);
    }

    GenericFilter* CodedComplexFilter::addFilterByType (int typeId)
    {
        auto* graph = getInnerGraph();

        if (graph == nullptr)
            return nullptr;

        GenericFilter::Ptr filter;

        if (createFilter (typeId, &filter) != 0 || filter == nullptr)
        {
            // A half-built style is given up as a whole: later link and exportProperty calls find
            // no inner graph and change nothing.
            dropInnerGraph();
            return nullptr;
        }

        graph->addFilter (filter.get(), {});
        filter->validateProperties();

        if (GraphXml::needsInvalidationAfterLoad (*filter))
            filter->invalidate();

        return filter.get();
    }

    int CodedComplexFilter::link (GenericFilter* source, int outputIndex, GenericFilter* destination, int inputIndex)
    {
        auto* graph = getInnerGraph();

        if (source == nullptr || destination == nullptr || graph == nullptr)
            return Result::nullArgument;

        auto* output = source->getOutputPin (outputIndex);

        if (destination->getKind() == resultKind)
            return destination->getInputPinForInsert (output, 2, inputIndex) != nullptr ? Result::ok : Result::failed;

        return graph->connectPins (output, destination->getInputPin (inputIndex));
    }

    void CodedComplexFilter::exportProperty (GenericFilter* innerFilter, int propertyIndex, const juce::String& name)
    {
        auto* graph = getInnerGraph();

        if (innerFilter == nullptr || graph == nullptr)
            return;

        auto* inner = innerFilter->getProperty (propertyIndex);
        // The copy finds its original by this position, so the filter must be in the graph already
        // and keep its place: number 2 is looked up later as the graph's filter 2.
        const auto position = graph->indexOfFilter (innerFilter);

        if (inner == nullptr || position < 0 || inner->getTypeId() == Property::fileType)
            return;

        juce::Array<Property*> own;
        getProperties (&own, false);

        for (auto* p : own)
            if (p->getName() == name)
                return;

        auto copy = inner->clone();
        copy->setInnerFilterNumber (position);
        copy->setInnerPropertyName (name);
        copy->setNameAndAltName (name);
        copy->setExported (false);
        addProperty (std::move (copy));

        // findInnerCounterpart matches the copy's inner property name against this alternative
        // name, so both must be the same text.
        inner->setAltName (name);
        inner->setExported (true);

        if (GraphXml::needsInvalidationAfterLoad (*innerFilter))
            innerFilter->invalidate();
    }
}
