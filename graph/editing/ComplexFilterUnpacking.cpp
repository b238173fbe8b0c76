/*
 * Opens a style into the graph that holds it, in two stages. prepare writes the inner graph to
 * XML, makes new filters from the elements and records in a Plan where the style's outer links
 * must go, without touching the outer graph. The two public functions then share the steps that
 * add the filters, link them, carry the outer links over and remove the filters made from the
 * style's input sources. They differ in what becomes of the inner layers: a chain of blend
 * filters, or new layers of the outer result filter. The order of the steps matters, since later
 * ones read links that earlier ones made.
 */
#include "graph/editing/ComplexFilterUnpacking.h"
#include "graph/catalogue/FilterFactory.h"
#include "graph/result/ResultFilter.h"
#include "graph/xml/ComplexFilterXml.h"
#include "graph/xml/GraphXmlReading.h"
#include "model/generators/VirtualSourceFilter.h"
#include "model/pins/VirtualInputPin.h"
#include "model/pins/VirtualOutputPin.h"
#include "foundation/MessageBoxes.h"
#include "foundation/XmlHelpers.h"
#include "core/Log.h"

namespace quill
{
    namespace
    {
        // The first two ids are handed to createFilter; the third is compared with an element's
        // "id" to recognise the result filter.
        constexpr int blendType = 3;
        constexpr int colourGeneratorType = 79;
        constexpr int resultTypeId = 16;

        /** The export marks and alternative names of an inner graph, so that a refused unpack
            can put back what preparing the element cleared. */
        class ExportSnapshot
        {
        public:
            // The constructor does the whole capture, so the snapshot must be built before
            // resetAlternativeNames and clearPinAndFilterExports run on the graph.
            explicit ExportSnapshot (GraphManager& g) : graph (g)
            {
                for (int i = 0; i < graph.getNumFilters(); ++i)
                {
                    auto* f = graph.getFilter (i);
                    FilterState state { f, f->getSourceOrGeneratorExportMode(), f->getSourceOrGeneratorExportedName(), {}, {} };

                    // Inputs and outputs share one array, because their export marks are saved and
                    // put back in the same way.
                    juce::Array<Pin*> pins;
                    f->getInputPins (pins);
                    f->getOutputPins (pins);

                    for (auto* p : pins)
                        state.pins.push_back ({ p, p->isExported(), p->getExportedName() });

                    juce::Array<Property*> properties;
                    f->getProperties (&properties, false);

                    for (auto* p : properties)
                        state.altNames.push_back ({ p, p->getAltName() });

                    filters.push_back (std::move (state));
                }
            }

            // Works through the saved filters and not the graph's current list, so it does not
            // depend on positions. Every saved value is written back, changed or not.
            void restore()
            {
                for (auto& state : filters)
                {
                    state.filter->setSourceOrGeneratorExportMode (state.exportMode);
                    state.filter->setSourceOrGeneratorExportedName (state.exportedName);

                    for (auto& [pin, exported, name] : state.pins)
                    {
                        pin->setExported (exported);
                        pin->setExportedName (name);
                    }

                    for (auto& [property, altName] : state.altNames)
                        property->setAltName (altName);
                }
            }

        private:
            struct PinState { Pin::Ptr pin; bool exported; juce::String name; };
            struct FilterState
            {
                GenericFilter::Ptr filter;
                int exportMode;
                juce::String exportedName;
                std::vector<PinState> pins;
                // Properties are plain pointers, unlike the counted filter and pins: they are
                // reached only while the filter above is held.
                std::vector<std::pair<Property*, juce::String>> altNames;
            };

            // A plain reference. Plan declares its counted pointer to the inner graph before the
            // snapshot, so the graph is released after it.
            GraphManager& graph;
            std::vector<FilterState> filters;
        };

        /** The position of an inner filter among the written "filter" elements: the virtual
            sources a style adds for its exported input pins write nothing. */
        int writtenIndexOf (GraphManager& inner, GenericFilter* filter)
        {
            // Counts the filters that write an element and stand before the wanted one. With the
            // list A, virtual source, B the answer is 0 for A, 1 for B and -1 for the virtual
            // source or for a filter of another graph.
            int written = 0;

            for (int i = 0; i < inner.getNumFilters(); ++i)
            {
                auto* f = inner.getFilter (i);

                if (f == filter)
                    return dynamic_cast<VirtualSourceFilter*> (f) != nullptr ? -1 : written;

                if (dynamic_cast<VirtualSourceFilter*> (f) == nullptr)
                    ++written;
            }

            return -1;
        }

        bool isInputOfTheStyle (GenericFilter& f)
        {
            // Bit 0 of the export mode marks an input: modes 1 and 3 qualify, mode 2 does not.
            const auto kind = f.getKind();
            return (kind == GenericFilter::sourceKind || kind == GenericFilter::generatorKind)
                    && (f.getSourceOrGeneratorExportMode() & 1) != 0;
        }

        Property* propertyNamed (GenericFilter& f, const char* name)
        {
            // Callers test the answer for null, so a filter without the named property simply
            // keeps its own settings.
            return f.getProperty (f.indexOfPropertyNamed (name));
        }

        /** Everything an unpack or a dissolve needs, made before the outer graph is touched. */
        struct Plan
        {
            // Counted pointers hold the style and both graphs while the links between them are
            // taken apart.
            ComplexFilter::Ptr style;
            GraphManager::Ptr outer, inner;
            std::unique_ptr<ExportSnapshot> snapshot;
            std::unique_ptr<juce::XmlElement> element;
            int propertiesPerLayer = 4;

            juce::Array<const juce::XmlElement*> elements;
            // Connection elements name filters by this same position, so a filter that drops out
            // has its slot set to null; erasing the slot would shift all later positions.
            std::vector<GenericFilter::Ptr> filterAt;          // by element position; empty: skipped or the result filter
            int resultElement = -1;
            ResultFilter::Ptr layers;                          // the inner result filter's layers, read from its element
            int numLayers = 0;

            /** What fed one input of the style, and where it goes now. */
            struct InputCarry
            {
                // One of two forms is filled in: targets, found while preparing, or newSource with
                // sourceOutput, whose consumers exist only after connectElements has run.
                OutputPin::Ptr outside;
                juce::ReferenceCountedArray<InputPin> targets;  // known at once (exported inner inputs)
                GenericFilter::Ptr newSource;                   // or: every consumer of this output of the new source
                int sourceOutput = -1;
            };
            std::vector<InputCarry> inputs;

            /** Consumers of one further output of the style and the new pin that feeds them now. */
            struct OutputCarry
            {
                OutputPin::Ptr from;
                juce::ReferenceCountedArray<InputPin> consumers;
            };
            std::vector<OutputCarry> outputs;

            ~Plan()
            {
                // Covers every early return between taking the snapshot and commit, so no error
                // path has to restore the marks itself.
                if (snapshot != nullptr)
                    snapshot->restore();
            }

            /** The inner graph keeps the prepared marks from now on. */
            void commit() { snapshot.reset(); }
        };

        void refuse()
        {
            // Answers no code itself. Callers write "return refuse(), code", which shows the
            // message first and then returns what follows the comma.
            showMessageBox (juce::MessageBoxIconType::InfoIcon, productName,
                            TRANS ("This style cannot be unpacked:") + "\n"
                              + TRANS ("one of its inputs or outputs cannot be connected to the filters inside it."));
        }

        /** Steps common to both operations, up to (not including) any change of the outer graph.
            0, or the code to answer. */
        int prepare (ComplexFilter* complexFilter, Plan& plan)
        {
            if (complexFilter == nullptr || complexFilter->getTypeIndex() != -1)
                return GraphErrorCode::incompatible;

            plan.style = complexFilter;
            // The cast gives null for a filter that belongs to no graph, which is refused just
            // below.
            plan.outer = dynamic_cast<GraphManager*> (complexFilter->getGraphManager());
            plan.inner = complexFilter->getInnerGraph();

            if (plan.outer == nullptr || plan.inner == nullptr)
                return GraphErrorCode::incompatible;

            auto& inner = *plan.inner;
            GenericFilter::Ptr innerSource (inner.getSourceFilter());

            // An input of the style that feeds anything but its source or an exported inner input
            // feeds a generator's own input, which a graph cannot do outside a style.
            for (int k = 0; k < complexFilter->getNumInputPins(); ++k)
                if (auto* vp = dynamic_cast<VirtualInputPin*> (complexFilter->getInputPin (k)); vp != nullptr && vp->isConnected())
                    if (vp->getInnerFilter() != innerSource.get() && dynamic_cast<VirtualSourceFilter*> (vp->getInnerFilter()) == nullptr)
                        return refuse(), GraphErrorCode::linkFailed;

            // Must come before the next two calls, which clear what it saves. The element is
            // written from the cleared graph.
            plan.snapshot = std::make_unique<ExportSnapshot> (inner);
            inner.resetAlternativeNames();
            inner.clearPinAndFilterExports();

            // A failure here returns through the destructor of the plan, which puts the marks
            // back.
            if (auto code = createComplexFilterXml (inner, plan.element, true, nullptr, nullptr))
                return code;

            if (plan.element == nullptr)
                return ResultCode::failed;

            // The layer count is derived from this number: 12 property elements at 4 per layer
            // make 3 layers, and an incomplete last group is cut off by the integer division.
            plan.propertiesPerLayer = getIntAttributeIgnoringCase (plan.element.get(), "resultfilterpropnum", 4);
            plan.elements = GraphXml::getFilterElements (*plan.element);
            // One slot per element, all null at first, so that position p means the same filter in
            // elements, filterAt and the connections.
            plan.filterAt.resize ((size_t) plan.elements.size());

            for (int p = 0; p < plan.elements.size(); ++p)
            {
                auto* e = plan.elements.getUnchecked (p);
                const auto type = getIntAttributeIgnoringCase (e, "type", 6);
                const auto id = getIntAttributeIgnoringCase (e, "id", 102);
                GenericFilter::Ptr made;

                if (type == GenericFilter::complexKind)
                {
                    // A nested style is rebuilt whole from its child element. If that fails its
                    // slot stays null, and preparing goes on.
                    if (createComplexFilterFromXml (getChildByNameIgnoringCase (e, "complexFilter"), id, &made,
                                                    plan.outer->getRenderTargetContext()) != 0)
                        made = nullptr;
                }
                else if (id == resultTypeId)
                {
                    // The inner result filter gets no counterpart in filterAt. Its slot stays
                    // null, and only its position and its layers are kept.
                    plan.resultElement = p;

                    if (plan.propertiesPerLayer >= 1)
                        plan.numLayers = GraphXml::countPropertyElements (*e) / plan.propertiesPerLayer;

                    if (plan.numLayers >= 1)
                    {
                        // A free-standing result filter that joins no graph; it only serves to
                        // read the layer settings. The layers are added before the element is
                        // loaded into them.
                        plan.layers = new ResultFilter ("Result");
                        plan.layers->addLayers (plan.numLayers);
                        plan.layers->loadFromXml (e);
                    }
                }
                else if (createFilter (id, &made) == 0 && made != nullptr)
                {
                    // A filter that cannot read its element is dropped, not fatal. The operation
                    // is refused later only if an input or a further output of the style depends
                    // on it.
                    if (auto code = made->loadFromXml (e))
                    {
                        writeToLog ("unpackComplexFilter: a filter of type " + juce::String (id) + " could not read its element ("
                                    + juce::String (code) + ")");
                        made = nullptr;
                    }
                }

                if (made == nullptr && p != plan.resultElement)
                    writeToLog ("unpackComplexFilter: the filter element at position " + juce::String (p) + " is skipped");

                plan.filterAt[(size_t) p] = made;
            }

            // Where each connected input of the style goes now.
            const int sourcePosition = innerSource != nullptr ? writtenIndexOf (inner, innerSource.get()) : -1;
            // Numbers the style's inputs that stand for its source, to pair each with a connected
            // output of that source.
            int sourcePinsSeen = 0;

            for (int k = 0; k < complexFilter->getNumInputPins(); ++k)
            {
                auto* vp = dynamic_cast<VirtualInputPin*> (complexFilter->getInputPin (k));

                if (vp == nullptr)
                    continue;

                const bool standsForSource = vp->getInnerFilter() == innerSource.get();
                // Counted before the test for an outside link below. Were unconnected inputs left
                // out of the count, the inputs after them would be paired with the wrong source
                // output.
                const int ordinal = standsForSource ? sourcePinsSeen++ : -1;
                auto outside = vp->getSource();

                if (outside == nullptr)
                    continue;

                Plan::InputCarry carry;
                carry.outside = outside;

                if (standsForSource)
                {
                    // The style made one input per connected output of its source, in order.
                    int seen = -1;

                    // Finds the connected output with number `ordinal`. With outputs 0 and 2
                    // connected and ordinal 1, seen becomes 0 at output 0, output 1 is passed
                    // over, and seen becomes 1 at output 2, so sourceOutput is 2.
                    for (int o = 0; o < innerSource->getNumOutputPins() && carry.sourceOutput < 0; ++o)
                        if (auto* out = innerSource->getOutputPin (o); out != nullptr && out->isConnected() && ++seen == ordinal)
                            carry.sourceOutput = o;

                    if (sourcePosition < 0 || carry.sourceOutput < 0 || plan.filterAt[(size_t) sourcePosition] == nullptr)
                        return refuse(), GraphErrorCode::linkFailed;

                    // The targets cannot be listed yet, because the new source has no links until
                    // connectElements makes them.
                    carry.newSource = plan.filterAt[(size_t) sourcePosition];
                }
                else if (auto* virtualSource = vp->getInnerFilter(); virtualSource != nullptr)
                {
                    if (auto* out = virtualSource->getOutputPin (0))
                    {
                        // Each inner consumer is translated to its new counterpart: the owner's
                        // written position gives the new filter, and the pin's index on the owner
                        // gives the pin.
                        for (auto* consumer : out->getConnectedInputs())
                        {
                            auto* owner = consumer->getOwner();
                            const int p = owner != nullptr ? writtenIndexOf (inner, owner) : -1;
                            auto* made = p >= 0 ? plan.filterAt[(size_t) p].get() : nullptr;
                            auto* target = made != nullptr ? made->getInputPin (owner->indexOfInputPin (consumer)) : nullptr;

                            // Reached when the consumer's owner has no new filter, which includes
                            // the inner result filter, as its slot is null: an exported input
                            // leading straight to a layer is refused.
                            if (target == nullptr)
                                return refuse(), GraphErrorCode::linkFailed;

                            carry.targets.add (target);
                        }
                    }
                }

                plan.inputs.push_back (std::move (carry));
            }

            // Further outputs of the style (exported inner outputs) and what they fed.
            for (int j = 1; j < complexFilter->getNumOutputPins(); ++j)
            {
                // Output 0 is left out of this loop. unpackComplexFilter feeds its consumers from
                // the top blend filter, and in dissolveComplexFilter the new layers take its
                // place.
                auto* vop = dynamic_cast<VirtualOutputPin*> (complexFilter->getOutputPin (j));

                if (vop == nullptr || ! vop->isConnected())
                    continue;

                const int p = vop->getInnerFilter() != nullptr ? writtenIndexOf (inner, vop->getInnerFilter()) : -1;
                auto* made = p >= 0 ? plan.filterAt[(size_t) p].get() : nullptr;
                auto* from = made != nullptr ? made->getOutputPin (vop->getInnerIndex()) : nullptr;

                if (from == nullptr)
                    return refuse(), GraphErrorCode::linkFailed;

                // The consumers are recorded now, while the style is still linked; they are
                // reconnected after the new filters are in place.
                plan.outputs.push_back ({ from, vop->getConnectedInputs() });
            }

            return GraphErrorCode::ok;
        }

        /** Adds the new filters to the outer graph under their element names. */
        void addNewFilters (Plan& plan)
        {
            for (size_t p = 0; p < plan.filterAt.size(); ++p)
            {
                auto& f = plan.filterAt[p];

                if (f == nullptr)
                    continue;

                // A filter the graph will not take loses its slot, so that the linking steps pass
                // over it like one that was never made.
                if (plan.outer->addFilter (f.get(), getAttributeIgnoringCase (plan.elements[(int) p], "name")) != 0)
                {
                    f = nullptr;
                    continue;
                }

                if (GraphXml::needsInvalidationAfterLoad (*f))
                    f->invalidate();
            }
        }

        /** The "connection" elements between new filters; those into the inner result filter go
            to `toLayer` (layer index, source pin). */
        void connectElements (Plan& plan, const std::function<void (int, OutputPin*)>& toLayer)
        {
            for (auto* c : GraphXml::getListChildren (*plan.element, "connections", "connection"))
            {
                const int s = getIntAttributeIgnoringCase (c, "sourceFilter", -1);
                const int d = getIntAttributeIgnoringCase (c, "destinationFilter", -1);
                const int outPin = getIntAttributeIgnoringCase (c, "outPin", 0);
                const int inPin = getIntAttributeIgnoringCase (c, "inPin", 0);

                // Positions come from the element and are range-checked. A null slot leaves output
                // null, and the connection is dropped.
                auto* from = juce::isPositiveAndBelow (s, (int) plan.filterAt.size()) ? plan.filterAt[(size_t) s].get() : nullptr;
                auto* output = from != nullptr ? from->getOutputPin (outPin) : nullptr;

                if (output == nullptr)
                    continue;

                // Must be tested before the ordinary lookup, which would find the null slot of the
                // result filter and lose the layer's link. Here inPin is the layer index.
                if (d == plan.resultElement)
                {
                    toLayer (inPin, output);
                    continue;
                }

                auto* to = juce::isPositiveAndBelow (d, (int) plan.filterAt.size()) ? plan.filterAt[(size_t) d].get() : nullptr;

                if (auto* input = to != nullptr ? to->getInputPin (inPin) : nullptr)
                    plan.outer->connectPins (output, input);
            }
        }

        /** What fed the style's inputs feeds the new filters, and the new counterparts of its
            further outputs feed what those fed. */
        void carryInputsAndOutputs (Plan& plan)
        {
            for (auto& carry : plan.inputs)
            {
                // A list of its own, so that connecting a target cannot disturb the list being
                // walked.
                juce::ReferenceCountedArray<InputPin> targets (carry.targets);

                // Needs the links made by connectElements and the new source still in the graph,
                // hence the call before removeInputSources.
                if (carry.newSource != nullptr)
                    if (auto* out = carry.newSource->getOutputPin (carry.sourceOutput))
                        targets.addArray (out->getConnectedInputs());

                for (auto* target : targets)
                    plan.outer->connectPins (carry.outside.get(), target);
            }

            for (auto& carry : plan.outputs)
                for (auto* consumer : carry.consumers)
                    plan.outer->connectPins (carry.from.get(), consumer);
        }

        /** Removes the filters made from the style's input sources (their place is taken by what fed
            the style), last first. */
        void removeInputSources (Plan& plan)
        {
            // Slots are cleared and not erased, which keeps the positions and lets the recursive
            // pass skip them.
            for (auto it = plan.filterAt.rbegin(); it != plan.filterAt.rend(); ++it)
            {
                if (*it != nullptr && isInputOfTheStyle (**it))
                {
                    plan.outer->removeFilter (it->get());
                    *it = nullptr;
                }
            }
        }
    }

    //==============================================================================
    int unpackComplexFilter (ComplexFilter* complexFilter, bool recursive)
    {
        Plan plan;

        if (auto code = prepare (complexFilter, plan))
            return code;

        // Everything that can fail is made before the graph changes.
        std::vector<GenericFilter::Ptr> blends;
        GenericFilter::Ptr colour;

        for (int i = 0; i < plan.numLayers; ++i)
        {
            GenericFilter::Ptr blend;

            // The plan is not committed yet, so this return still puts the inner graph's marks
            // back, and the outer graph has not been touched.
            if (createFilter (blendType, &blend) != 0 || blend == nullptr)
                return ResultCode::failed;

            blends.push_back (blend);
        }

        // A style without layers gets no colour filter, so a non-null colour later implies at
        // least one blend.
        if (! blends.empty() && (createFilter (colourGeneratorType, &colour) != 0 || colour == nullptr))
            return ResultCode::failed;

        // From here on the outer graph changes and the inner graph is no longer restored.
        plan.commit();
        auto& outer = *plan.outer;
        const int numBlends = (int) blends.size();
        // The vector runs from the bottom layer to the top one. With three layers, layer 0 is
        // blends[2] and layer 2 is blends[0].
        auto blendForLayer = [&] (int layer) { return blends[(size_t) (numBlends - layer - 1)].get(); };

        // The filters join the graph before any link is made, since the linking goes through the
        // outer graph.
        addNewFilters (plan);

        for (auto& blend : blends)
            outer.addFilter (blend.get(), "Blend");

        // Layer k's blend mode and opacity (0 when hidden) go to its blend filter.
        for (int k = 0; k < numBlends; ++k)
        {
            auto* b = blendForLayer (k);

            if (auto* mode = propertyNamed (*b, "Blending Mode"))
                if (auto* value = mode->asEnumProperty())
                {
                    // Layer blend modes count from 1 and the selection from 0: mode 1 selects
                    // entry 0, the one that the bottom-layer test below takes as Normal.
                    auto modes = value->getValue();
                    modes.setSelected (plan.layers->getLayerBlendMode (k) - 1);
                    value->setValue (modes);
                }

            if (auto* opacity = propertyNamed (*b, "Opacity (%)"))
                if (auto* value = opacity->asIntProperty())
                    value->setValue (plan.layers->isLayerVisible (k) ? plan.layers->getLayerOpacity (k) : 0);
        }

        connectElements (plan, [&] (int layer, OutputPin* output)
        {
            // A connection to a layer beyond the ones that were read has no blend filter and is
            // dropped.
            if (juce::isPositiveAndBelow (layer, numBlends))
                outer.connectPins (output, blendForLayer (layer)->getInputPin (0));
        });

        // Input 0 carries a layer, input 1 what lies under it: layer 0 ends up on top.
        for (int j = 0; j + 1 < numBlends; ++j)
            outer.connectPins (blends[(size_t) j]->getOutputPin (0), blends[(size_t) j + 1]->getInputPin (1));

        // The colour lies under the lowest blend, whose input 1 has no layer beneath it to take.
        if (colour != nullptr)
        {
            if (auto* c = propertyNamed (*colour, "Color"))
                if (auto* value = c->asColourProperty())
                    value->setValue (juce::Colour (0x00000000u));

            outer.addFilter (colour.get(), "Color Generator");
            outer.connectPins (colour->getOutputPin (0), blends.front()->getInputPin (1));
        }

        {
            // Covers the relinking that can reach the outer result filter's inputs. The scope ends
            // before the style is removed.
            ResultFilter::ScopedLayerKeeping keep (dynamic_cast<ResultFilter*> (outer.getResultFilter()));

            // blends.back() is the blend of layer 0 and so the output of the whole chain; with one
            // layer it is also blends.front(). This link must exist before the bottom blend is
            // bridged, because bridging passes on only the consumers it finds.
            if (numBlends > 0)
                if (auto* styleOutput = complexFilter->getOutputPin (0))
                    for (auto* consumer : styleOutput->getConnectedInputs())
                        outer.connectPins (blends.back()->getOutputPin (0), consumer);

            carryInputsAndOutputs (plan);

            // A bottom layer at 100 % Normal needs no blend over a transparent colour.
            if (numBlends > 0)
            {
                auto* bottom = blends.front().get();
                auto* mode = propertyNamed (*bottom, "Blending Mode");
                auto* opacity = propertyNamed (*bottom, "Opacity (%)");

                // A hidden layer was given opacity 0 above, so it never passes as a 100 % layer
                // and its blend stays.
                if (mode != nullptr && opacity != nullptr && mode->asEnumProperty() != nullptr && opacity->asIntProperty() != nullptr
                     && opacity->asIntProperty()->getValue() == 100 && mode->asEnumProperty()->getValue().getSelectedIndex() == 0)
                {
                    // Bridging joins input 0 to the blend's consumers and ignores input 1, so the
                    // colour filter can go first.
                    outer.removeFilter (colour.get());
                    colour = nullptr;
                    outer.bridgeFilter (bottom);
                    outer.removeFilter (bottom);
                    // numBlends keeps its old value, so blendForLayer must not be used after this
                    // point.
                    blends.erase (blends.begin());
                }
            }
        }

        removeInputSources (plan);

        ComplexFilter::Ptr keepStyle (complexFilter);
        outer.removeFilter (complexFilter);
        outer.updateSizeDependents();

        // Runs last, when the new filters are fully linked. A nested style that is refused stays
        // in the graph as it is, and its code does not change the answer of this call.
        if (recursive)
            for (auto& f : plan.filterAt)
                if (auto* nested = dynamic_cast<ComplexFilter*> (f.get()); nested != nullptr && nested->getGraphManager() == &outer)
                    unpackComplexFilter (nested, true);

        return GraphErrorCode::ok;
    }

    int dissolveComplexFilter (ComplexFilter* complexFilter)
    {
        // Declared before the quiet object, so the graph outlives the plain pointer kept there. A
        // null filter or graph passes through to prepare, which answers with the code.
        GraphManager::Ptr outerGraph (complexFilter != nullptr ? dynamic_cast<GraphManager*> (complexFilter->getGraphManager()) : nullptr);

        struct QuietGraph
        {
            // Switches the notifications back on at every return, early ones included.
            GraphManager* graph;
            explicit QuietGraph (GraphManager* g) : graph (g)  { if (graph != nullptr) graph->setNotificationsEnabled (false); }
            ~QuietGraph()                                       { if (graph != nullptr) graph->setNotificationsEnabled (true); }
        } quiet (outerGraph.get());

        // Declared after the quiet object and so destroyed before it: marks that a refusal puts
        // back are restored while notifications are still off.
        Plan plan;

        if (auto code = prepare (complexFilter, plan))
            return code;

        // Nothing is left to be made that could fail, so the plan is committed at once.
        plan.commit();
        auto& outer = *plan.outer;
        auto* result = dynamic_cast<ResultFilter*> (outer.getResultFilter());
        // Read before the layers are added. With 2 layers in the graph and 3 in the style, the new
        // layers are 2, 3 and 4.
        const int firstNewLayer = result != nullptr ? result->getNumLayers() : 0;

        addNewFilters (plan);

        if (result != nullptr && plan.layers != nullptr)
        {
            result->addLayers (plan.numLayers);

            for (int k = 0; k < plan.numLayers; ++k)
            {
                for (int offset = 0; offset < LayerProperty::perLayer; ++offset)
                {
                    // Both result filters store perLayer properties for each layer in a row. With
                    // firstNewLayer 2, inner layer 1 is copied to the properties of layer 3,
                    // offset by offset.
                    const int target = (firstNewLayer + k) * LayerProperty::perLayer + offset;

                    // The mask goes through the layer's own setter instead of the value copy used
                    // for the other properties.
                    if (offset == LayerProperty::alphaMap)
                        result->setLayerAlphaMap (firstNewLayer + k, plan.layers->getLayerAlphaMap (k));
                    else if (auto* p = result->getProperty (target))
                        p->assignValueFrom (plan.layers->getProperty (k * LayerProperty::perLayer + offset));
                }
            }
        }

        connectElements (plan, [&] (int layer, OutputPin* output)
        {
            // Inner layer numbers are shifted by the layers that were there before; without a
            // result filter these links are dropped.
            if (result != nullptr && juce::isPositiveAndBelow (layer, plan.numLayers))
                outer.connectPins (output, result->getInputPin (firstNewLayer + layer));
        });

        {
            // The scope ends before the style is removed, so that removal is not covered by it and
            // the style's own layer can go.
            ResultFilter::ScopedLayerKeeping keep (result);
            carryInputsAndOutputs (plan);
        }

        // Comes after the carry-over, which reads the consumers of these sources.
        removeInputSources (plan);

        // The layer the style filled goes with it.
        ComplexFilter::Ptr keepStyle (complexFilter);
        outer.removeFilter (complexFilter);
        outer.updateSizeDependents();
        return GraphErrorCode::ok;
    }
}
