/*
 * Turns a filter graph into a "complexFilter" XML element and builds graphs and complex filters
 * back from such elements. Both directions rest on positions: the writer numbers the filters that
 * produced an element, the reader keeps an array with one entry per "filter" element, and
 * connections and pins refer to filters by that number. Reading therefore runs in a fixed order:
 * filters, then exported pins, then connections. A nested style is read through
 * createComplexFilterFromXml, which hands its element to a new complex filter and limits the
 * nesting depth per thread.
 */
#include "graph/xml/ComplexFilterXml.h"
#include "graph/xml/GraphXmlReading.h"
#include "graph/catalogue/FilterFactory.h"
#include "graph/catalogue/FilterTypeCatalogue.h"
#include "graph/complex/ComplexFilter.h"
#include "core/AppFlags.h"
#include "core/Log.h"
#include "foundation/XmlHelpers.h"
#include "model/generators/VirtualSourceFilter.h"
#include "model/pins/InputPin.h"
#include "model/pins/OutputPin.h"

namespace quill
{
    int getFilterCategoryForSourceType (int sourceTypeId) noexcept
    {
        switch (sourceTypeId)
        {
            case 0: case 82: case 87: case 96: case 101:   return 1;
            case 1:                                        return 4;
            default:                                       return 4095;
        }
    }

    //==============================================================================
    int createComplexFilterXml (GraphManager& graph, std::unique_ptr<juce::XmlElement>& out, bool keepPluginSource,
                                const FilterInfo* info, const VendorStrings* vendor)
    {
        // The caller's element is never replaced; a filled place is refused before the graph is
        // touched.
        if (out != nullptr)
            return GraphXmlResult::nullArgument;

        auto* source = graph.getSourceFilter();

        // In plug-in mode a style leaves the program without the host's image: an ordinary image
        // source stands in the source's place in the element. The live graph is left as it is.
        GenericFilter::Ptr substitute;

        if (! keepPluginSource && isPluginMode() && source != nullptr && source->getTypeIndex() == 101)
        {
            // A failure here leaves the graph unchanged, because the marking of the source comes
            // later.
            if (auto code = createFilter (0, &substitute); code != 0)
                return code;
        }

        auto root = std::make_unique<juce::XmlElement> ("complexFilter");
        auto filters = std::make_unique<juce::XmlElement> ("filters");
        auto connections = std::make_unique<juce::XmlElement> ("connections");
        auto pins = std::make_unique<juce::XmlElement> ("pins");

        // Without info the style gets version 0.1; with info each version number is 0 or 1, taken
        // from its flag.
        root->setAttribute ("filterName", info != nullptr ? info->name : juce::String());
        // The reader divides the number of stored result properties by this value to find the
        // number of layers, so it must match what the result filter writes per layer. With 8, a
        // result element of 24 properties gives 3 layers.
        root->setAttribute ("resultfilterpropnum", 8);
        root->setAttribute ("filterDescription", info != nullptr ? info->description : juce::String());
        root->setAttribute ("id", info != nullptr ? info->typeGuid.toString() : juce::String());
        root->setAttribute ("majorVersion", info != nullptr ? (info->firstFlag ? 1 : 0) : 0);
        root->setAttribute ("minorVersion", info != nullptr ? (info->secondFlag ? 1 : 0) : 1);
        root->setAttribute ("vendorName", vendor != nullptr ? vendor->vendorName : juce::String());
        root->setAttribute ("vendorContact", vendor != nullptr ? vendor->vendorContact : juce::String());
        root->setAttribute ("vendorCopyright", vendor != nullptr ? vendor->vendorCopyright : juce::String());
        root->setAttribute ("vendorComment", vendor != nullptr ? vendor->vendorComment : juce::String());

        // The marking comes before the filters are saved and before the masks are computed. Mode 5
        // has bit 0 set, which is the bit the input mask loop below tests.
        if (auto* marked = substitute != nullptr ? substitute.get() : source)
        {
            marked->setSourceOrGeneratorExportMode (5);
            marked->setSourceOrGeneratorExportedName ("Input");
        }

        // Every filter that writes an element gets the position of that element; connections and
        // pins name their filters by these positions.
        juce::Array<GenericFilter*> written;
        juce::Array<std::unique_ptr<juce::XmlElement>> elements;

        for (int i = 0; i < graph.getNumFilters(); ++i)
        {
            auto* f = graph.getFilter (i);

            if (f == nullptr)
                continue;

            // The substitute is saved at the position of the real source, so the order of the
            // elements stays that of the graph.
            std::unique_ptr<juce::XmlElement> element;
            (f == source && substitute != nullptr ? substitute.get() : f)->saveToXml (element);

            // Only filters with an element take a number. If the second of three filters writes
            // nothing, the first and third get positions 0 and 1.
            if (element != nullptr)
            {
                // The live filter is recorded even when the substitute was saved in its place,
                // since the live pins hold the connections and indexOf below searches for their
                // owners.
                written.add (f);
                filters->addChildElement (element.release());
            }
        }

        // The output mask starts with the image bit, so a style without exported outputs still
        // counts as giving an image. The input mask starts empty.
        int inputMask = 0, outputMask = DataKindMask::image;

        for (int x = 0; x < written.size(); ++x)
        {
            auto* f = written.getUnchecked (x);
            // Only the substitute carries the export mode when there is one, while kind, pins and
            // connections still come from the live source.
            auto* exportMarks = f == source && substitute != nullptr ? substitute.get() : f;
            const auto kind = f->getKind();

            if ((kind == GenericFilter::sourceKind || kind == GenericFilter::generatorKind)
                 && (exportMarks->getSourceOrGeneratorExportMode() & 1) != 0)
            {
                // Unconnected outputs of the style's input add nothing to the mask, as no filter
                // in the graph uses them.
                for (int i = 0; i < f->getNumOutputPins(); ++i)
                    if (auto* output = f->getOutputPin (i); output != nullptr && output->isConnected())
                        inputMask |= pinKindToMask (output->getType());
            }

            if (dynamic_cast<VirtualSourceFilter*> (f) == nullptr)
            {
                for (int i = 0; i < f->getNumOutputPins(); ++i)
                {
                    auto* output = f->getOutputPin (i);

                    if (output == nullptr)
                        continue;

                    // One element is written per connected input, so an output that feeds three
                    // inputs gives three connections with the same sourceFilter and outPin.
                    for (auto* input : output->getConnectedInputs())
                    {
                        auto* owner = input->getOwner();
                        // An input whose owner wrote no element gets destination -1. On reading,
                        // that position finds no filter and connectElements skips the connection.
                        auto destination = owner != nullptr ? written.indexOf (owner) : -1;

                        auto* connection = connections->createNewChildElement ("connection");
                        connection->setAttribute ("sourceFilter", x);
                        connection->setAttribute ("outPin", i);
                        connection->setAttribute ("destinationFilter", destination);
                        connection->setAttribute ("inPin", owner != nullptr ? owner->indexOfInputPin (input) : -1);
                    }
                }
            }

            // Exported pins are listed whether or not they are connected. "index" is the pin's
            // place within its filter and "filter" the position of the filter's element.
            for (int k = 0; k < f->getNumOutputPins(); ++k)
            {
                if (auto* output = f->getOutputPin (k); output != nullptr && output->isExported())
                {
                    auto* pin = pins->createNewChildElement ("pin");
                    pin->setAttribute ("name", output->getExportedName());
                    pin->setAttribute ("output", 1);
                    pin->setAttribute ("index", k);
                    pin->setAttribute ("filter", x);
                    outputMask |= pinKindToMask (output->getType());
                }
            }

            for (int k = 0; k < f->getNumInputPins(); ++k)
            {
                if (auto* input = f->getInputPin (k); input != nullptr && input->isExported())
                {
                    auto* pin = pins->createNewChildElement ("pin");
                    pin->setAttribute ("name", input->getExportedName());
                    pin->setAttribute ("input", 1);
                    pin->setAttribute ("index", k);
                    pin->setAttribute ("filter", x);
                    inputMask |= pinKindToMask (input->getType());
                }
            }
        }

        // Types 101 and 0 both belong to category 1, so replacing the host-image source by an
        // image source does not change the category.
        const auto sourceType = substitute != nullptr ? substitute->getTypeIndex()
                                                      : (source != nullptr ? source->getTypeIndex() : -1);
        root->setAttribute ("filterCategory", source != nullptr ? getFilterCategoryForSourceType (sourceType) : 4095);
        root->setAttribute ("inputMask", inputMask);
        root->setAttribute ("outputMask", outputMask);

        // The lists are attached only now, when they are complete; release() passes their
        // ownership to the root.
        root->addChildElement (filters.release());
        root->addChildElement (connections.release());
        root->addChildElement (pins.release());

        out = std::move (root);
        return GraphXmlResult::ok;
    }

    //==============================================================================
    int loadGraphFromComplexFilterXml (const juce::XmlElement* element, GraphManager::Ptr& holder,
                                       IRenderTargetContext* context)
    {
        if (element == nullptr)
            return GraphXmlResult::nullArgument;

        if (holder == nullptr)
            holder = new GraphManager();

        auto& graph = *holder;
        // Whatever the holder's graph contained is gone from here on, even if the load fails
        // later.
        graph.reset (false);

        // A deep copy, so the element pointers collected below stay valid until the function
        // returns, whatever happens to the caller's element.
        const juce::XmlElement copy (*element);
        // An element without the attribute is read with 4 properties per layer: 24 stored
        // properties then mean 6 layers instead of 3.
        const auto propertiesPerLayer = getIntAttributeIgnoringCase (&copy, "resultfilterpropnum", 4);

        // Clearing the holder may delete the graph, so `graph` must not be used after this call;
        // callers return at once.
        auto fail = [&holder]
        {
            holder = nullptr;
            return GraphXmlResult::failed;
        };

        // Gets exactly one entry per "filter" element, null included. Leaving one out would shift
        // the numbers that pins and connections use.
        juce::Array<GenericFilter*> filterOfElement;

        for (auto* e : GraphXml::getFilterElements (copy))
        {
            const auto type = getIntAttributeIgnoringCase (e, "type", 6);
            const auto name = getAttributeIgnoringCase (e, "name");

            if (type == GenericFilter::complexKind)
            {
                GenericFilter::Ptr nested;
                const auto id = getIntAttributeIgnoringCase (e, "id", 102);

                // A missing "complexFilter" child arrives as null and fails like a broken one. The
                // nested code is not passed on; the whole load ends with `failed`.
                if (createComplexFilterFromXml (getChildByNameIgnoringCase (e, "complexFilter"), id, &nested, context) != 0
                     || nested == nullptr)
                    return fail();

                // A nested style does not go through loadFromXml here, so its position, collapsed
                // and bypass state and its exported properties are read separately.
                GraphXml::readPlacement (*nested, *e);

                if (getChildByNameIgnoringCase (e, "propertySets") != nullptr)
                    GraphXml::applyExportedPropertyRule (*nested, *e, false);

                graph.addFilter (nested.get(), name);
                filterOfElement.add (nested.get());
                continue;
            }

            const auto id = getIntAttributeIgnoringCase (e, "id", 0);
            GenericFilter::Ptr filter;

            // Type 16 is the result filter, which the graph already owns after reset. It is filled
            // in place rather than created, and its layers are added before loadFromXml reads the
            // element.
            if (id == 16)
            {
                filter = graph.getResultFilter();

                if (filter != nullptr)
                    GraphXml::addResultLayerInputs (*filter, *e, propertiesPerLayer);
            }
            else if (createFilter (id, &filter) != 0 || filter == nullptr)
            {
                writeToLog ("loadGraphFromComplexFilterXml: no filter of type " + juce::String (id));
                return fail();
            }

            if (filter == nullptr)
            {
                // A stored result filter in a graph that has none: its connections are skipped.
                filterOfElement.add (nullptr);
                continue;
            }

            // Unlike fail(), this keeps the holder. A refused filter other than the result filter
            // is not yet in the graph, and no pins or connections have been restored.
            if (auto code = filter->loadFromXml (e); code != 0)
                return code;

            if (id != 16)
                graph.addFilter (filter.get(), name);

            if (GraphXml::needsInvalidationAfterLoad (*filter))
                filter->invalidate();

            filterOfElement.add (filter.get());
        }

        // A pin without a "filter" attribute looks up position -1, for which juce::Array returns
        // null, and is skipped.
        for (auto* p : GraphXml::getListChildren (copy, "pins", "pin"))
        {
            auto* filter = filterOfElement[getIntAttributeIgnoringCase (p, "filter", -1)];

            if (filter == nullptr)
                continue;

            const auto index = getIntAttributeIgnoringCase (p, "index", 0);
            // Only "output" equal to 1 selects an output pin; an element with neither "output" nor
            // "input" is read as an input.
            Pin* pin = getIntAttributeIgnoringCase (p, "output", 0) == 1 ? (Pin*) filter->getOutputPin (index)
                                                                         : (Pin*) filter->getInputPin (index);

            if (pin != nullptr)
            {
                pin->setExported (true);
                pin->setExportedName (getAttributeIgnoringCase (p, "name"));
            }
        }

        // Connections come last because one may lead to a filter later in the list, and both ends
        // must exist.
        GraphXml::connectElements (graph, copy, filterOfElement);
        return GraphXmlResult::ok;
    }

    //==============================================================================
    int createComplexFilterFromXml (const juce::XmlElement* element, int typeId, GenericFilter::Ptr* out,
                                    IRenderTargetContext* context)
    {
        if (element == nullptr || out == nullptr)
            return GraphXmlResult::nullArgument;

        // Styles nest a few levels deep; a file that nests far deeper is refused rather than
        // followed down the stack.
        static thread_local int depth = 0;
        // The depth is 0 at the outermost call, so 32 calls may be open at once on a thread and
        // the 33rd is refused.
        constexpr int maxDepth = 32;

        if (depth >= maxDepth)
        {
            writeToLog ("createComplexFilterFromXml: styles nested deeper than " + juce::String (maxDepth) + " levels");
            return GraphXmlResult::failed;
        }

        // The destructor lowers the count on every way out, early returns and exceptions included.
        // The scope starts after the check, so a refused call is not counted.
        struct DepthScope
        {
            DepthScope()  { ++depth; }
            ~DepthScope() { --depth; }
        } scope;

        GenericFilter::Ptr filter = createEmptyCodedFilter (typeId);

        if (filter == nullptr)
        {
            // Only a type with a known class name is logged; other types become a plain
            // ComplexFilter silently.
            if (getFilterClassName (typeId) != nullptr)
                writeToLog ("createComplexFilterFromXml: no coded style class for type " + juce::String (typeId)
                            + "; the stored graph is loaded as a plain style");

            filter = new ComplexFilter();
        }

        // A coded filter that is not a ComplexFilter cannot load a stored graph and is refused.
        auto* complex = dynamic_cast<ComplexFilter*> (filter.get());

        if (complex == nullptr)
            return GraphXmlResult::failed;

        if (auto code = complex->loadFromComplexFilterXml (element, context); code != 0)
            return code;

        *out = filter;
        return GraphXmlResult::ok;
    }
}
