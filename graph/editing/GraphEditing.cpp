/*
 * Carries out the edits a user makes to the filter graph: inserting, dropping, bridging, swapping,
 * replacing and resetting. Most operations choose and check their pins first, hold them in counted
 * pointers, add the new filter and then relink under a ScopedLayerKeeping for the result filter.
 * findMatchingPin picks the pins by type for them. applyStyleToLayer goes through dropFilter to
 * insertFilter, while setStyleFilter resets the graph and then calls insertFilter directly. Links
 * are read before they are changed, because connecting and disconnecting alter the very lists that
 * tell what to reconnect.
 */
#include "graph/GraphManager.h"
#include "graph/editing/IStyleFactory.h"
#include "graph/result/ResultFilter.h"
#include "graph/catalogue/FilterFactory.h"
#include "model/result/ResultFilterEnvironment.h"
#include "foundation/MessageBoxes.h"
#include <map>
#include <set>

namespace quill
{
    namespace
    {
        // Inputs and outputs are both returned as plain Pin lists, so that findMatchingPin can
        // match in either direction.
        juce::Array<Pin*> inputPinsOf (GenericFilter& f)
        {
            juce::Array<Pin*> pins;
            f.getInputPins (pins);
            return pins;
        }

        juce::Array<Pin*> outputPinsOf (GenericFilter& f)
        {
            juce::Array<Pin*> pins;
            f.getOutputPins (pins);
            return pins;
        }

        bool carriesImages (Pin* pin)
        {
            // False for a null pin, so a filter without an input 0 counts as not accepting images.
            return pin != nullptr && pin->getType().kind == PinType::image;
        }

        /** The filter that the source filter feeds directly in the single chain behind input
            `index` of `start` (start itself when the source feeds that input); null when the input
            is unconnected, the chain branches or it does not end at a source filter. */
        GenericFilter* findFirstFilterAfterSource (GenericFilter& start, int index)
        {
            // Walks upstream from the input. For source, blur, sharpen, layer the feeder is
            // sharpen; its only input is blur, and blur's only input is the source, so blur is the
            // answer.
            GenericFilter::Ptr feeder (start.getInputFilter (index));

            if (feeder == nullptr)
                return nullptr;

            if (feeder->getKind() == GenericFilter::sourceKind)
                return &start;

            // Remembers the filters passed. Entering one twice ends the loop with null, so a
            // closed chain cannot run for ever.
            std::set<GenericFilter*> visited { &start };
            GenericFilter::Ptr current (feeder);

            while (visited.insert (current.get()).second)
            {
                juce::ReferenceCountedArray<GenericFilter> inputs;
                current->getDistinctInputFilters (inputs);

                // No input at all, as with a generator at the end, is refused just like a branch.
                if (inputs.size() != 1)
                    return nullptr;

                if (inputs.getUnchecked (0)->getKind() == GenericFilter::sourceKind)
                    return current.get();

                current = inputs.getUnchecked (0);
            }

            return nullptr;
        }

        void showInformation (const juce::String& firstLine, const juce::String& secondLine = {})
        {
            auto text = TRANS (firstLine);

            if (secondLine.isNotEmpty())
                text << "\n" << TRANS (secondLine);

            showMessageBox (juce::MessageBoxIconType::InfoIcon, productName, text);
        }

        /** Remembers the first non-zero of a series of link results. */
        struct FirstFailure
        {
            int code = 0;
            // Takes every result, so callers go on linking after a failure: the results 0, 6, 3
            // leave 6.
            void take (int result) noexcept    { if (code == 0) code = result; }
        };
    }

    //==============================================================================
    Pin* GraphManager::findMatchingPin (const juce::Array<Pin*>& pins, const juce::Array<Pin*>& candidates, Pin* pin,
                                        bool sameOrdinal, bool strict)
    {
        // The pin must be in its own list, since its place among the compatible pins is counted
        // there.
        if (pin == nullptr || ! pins.contains (pin))
            return nullptr;

        const auto type = pin->getType();
        int ordinal = -1;

        for (auto* p : pins)
        {
            // Counted before the test for the pin itself, so the first compatible pin has ordinal
            // 0. In a list of types A, B, A the third pin gets ordinal 1.
            if (p->isTypeCompatible (type, strict))
                ++ordinal;

            if (p == pin)
                break;
        }

        int k = -1;

        for (auto* c : candidates)
        {
            if (c != nullptr && c->isTypeCompatible (type, strict))
            {
                ++k;

                // Without sameOrdinal the first compatible candidate wins. With it the count must
                // agree: ordinal 1 takes the second compatible candidate, and the answer is null
                // when there is only one.
                if (! sameOrdinal || k == ordinal)
                    return c;
            }
        }

        return nullptr;
    }

    //==============================================================================
    int GraphManager::insertFilter (GenericFilter* filter, int mode, int layer)
    {
        // Modes 5 and 6 are handled here; the other accepted values are passed on to the result
        // filter.
        if (mode > 7)
            return GraphErrorCode::notFound;

        if (filter == nullptr)
            return GraphErrorCode::nullArgument;

        GenericFilter::Ptr keepFilter (filter);

        // A filter already listed is fine; one that refuses to join (or belongs elsewhere) is not
        // wired into this graph.
        auto added = addFilter (filter, {});

        // A failure further down leaves the filter listed in the graph. dropFilter takes it out
        // again itself.
        if (added != GraphErrorCode::ok && added != GraphErrorCode::alreadyPresent)
            return added;

        GenericFilter::Ptr result (getResultFilter());

        if (result == nullptr)
            return GraphErrorCode::linkFailed;

        // Stays open until the method returns, so it covers the relinking in all of the branches
        // below.
        ResultFilter::ScopedLayerKeeping keep (dynamic_cast<ResultFilter*> (result.get()));

        // Mode 5 puts the filter directly in front of the layer: what fed the layer feeds the
        // filter, and the filter feeds the layer.
        if (mode == 5)
        {
            InputPin::Ptr layerInput (result->getInputPin (layer));

            if (layerInput == nullptr)
                return GraphErrorCode::linkFailed;

            // Read before relinking: afterwards the layer's source would be the new filter itself.
            auto source = layerInput->getSource();

            if (connectPins (source.get(), filter->getInputPin (0)) != 0)
                return GraphErrorCode::linkFailed;

            return connectPins (filter->getOutputPin (0), layerInput.get()) != 0 ? (int) GraphErrorCode::linkFailed
                                                                                  : (int) GraphErrorCode::ok;
        }

        if (mode == 6)
        {
            // Mode 6 puts the filter at the other end of the chain, directly behind the source. It
            // needs a single unbranched chain and fails otherwise.
            GenericFilter::Ptr first (findFirstFilterAfterSource (*result, layer));

            if (first == nullptr)
                return GraphErrorCode::linkFailed;

            // When the source feeds the layer directly, the "first filter" is the result filter,
            // and the input to go in front of is the layer's, not input 0.
            InputPin::Ptr target (first->getInputPin (first == result ? layer : 0));
            // The pin and its owner are fetched before the disconnect below, after which the
            // target no longer leads to them.
            auto sourcePin = target != nullptr ? target->getSource() : nullptr;
            GenericFilter::Ptr source (sourcePin != nullptr ? sourcePin->getOwner() : nullptr);

            if (source == nullptr)
                return GraphErrorCode::linkFailed;

            target->disconnect();

            auto sourceOutputs = outputPinsOf (*source);
            auto filterInputs = inputPinsOf (*filter);

            // Each source output goes to the first filter input of strictly the same type. Outputs
            // without such an input stay unlinked to the filter.
            for (auto* o : sourceOutputs)
                if (auto* in = dynamic_cast<InputPin*> (findMatchingPin (sourceOutputs, filterInputs, o, false, true)))
                    connectPins (dynamic_cast<OutputPin*> (o), in);

            return connectPins (filter->getOutputPin (0), target.get()) != 0 ? (int) GraphErrorCode::linkFailed
                                                                              : (int) GraphErrorCode::ok;
        }

        // The remaining modes feed the filter from the graph's source. A filter without inputs
        // skips this, so it can be inserted in a graph that has no source.
        if (filter->getNumInputPins() > 0)
        {
            GenericFilter::Ptr source (getSourceFilter());

            if (source == nullptr)
                return GraphErrorCode::linkFailed;

            auto sourceOutputs = outputPinsOf (*source);
            auto filterInputs = inputPinsOf (*filter);

            for (auto* o : sourceOutputs)
                if (auto* in = dynamic_cast<InputPin*> (findMatchingPin (sourceOutputs, filterInputs, o, false, true)))
                    connectPins (dynamic_cast<OutputPin*> (o), in);
        }

        // The output pin, mode and layer are handed to the result filter, and a null answer is the
        // only sign of failure.
        return result->getInputPinForInsert (filter->getOutputPin (0), mode, layer) != nullptr ? (int) GraphErrorCode::ok
                                                                                                : (int) GraphErrorCode::linkFailed;
    }

    int GraphManager::dropFilter (int layer, GenericFilter* filter, const FilterInfo*, int position, int placement, int replace)
    {
        GenericFilter::Ptr dropped (filter);
        GenericFilter::Ptr result (getResultFilter());

        if (result == nullptr || dropped == nullptr)
            return GraphErrorCode::refused;

        // The layer list the user dropped on: the source becomes layer 0 of an empty result filter.
        if (result->getNumInputPins() == 0)
            connectSourceToResult (0);

        // Checked after the source may have been added, so layer 0 is valid even when the result
        // filter was empty before the drop.
        if (! juce::isPositiveAndBelow (layer, result->getNumInputPins()))
            return GraphErrorCode::refused;

        auto* output = dropped->getOutputPin (0);
        int mode = 0;
        bool accepted = false;

        // Position 0 means a drop on the layer itself; other positions concern a place beside it.
        if (position == 0)
        {
            mode = 4;

            juce::ReferenceCountedArray<GenericFilter> chain;

            if (auto* r = dynamic_cast<ResultFilter*> (result.get()))
                r->collectInputFilters (layer, chain);

            // Mode 4 stays when nothing feeds the layer, when placement is 0 or when replace is 1.
            // Otherwise placement 1 gives mode 5, in front of the layer, and other values give
            // mode 6, behind the source.
            if (! chain.isEmpty() && placement != 0 && replace != 1)
                mode = placement == 1 ? 5 : 6;

            // A generator has no image to take in, so it is let through without an image input,
            // but only in modes 4 and 6; mode 5 links what feeds the layer to the filter's input
            // 0.
            const bool generatorHere = dropped->getKind() == GenericFilter::generatorKind && (mode == 4 || mode == 6);
            accepted = carriesImages (output) && (carriesImages (dropped->getInputPin (0)) || generatorHere);
        }
        else
        {
            accepted = carriesImages (output);
            // Position -1 gives mode 0 at layer 0 and mode 2 at any other layer; a position such
            // as 1 gives mode 3. Only the output has to carry images here.
            mode = position != -1 ? 3 : (layer != 0 ? 2 : 0);
        }

        if (! accepted)
        {
            showInformation ("This filter does not accept image input/output.", "It cannot be directly dropped on objects/layers.");
            return GraphErrorCode::refused;
        }

        if (insertFilter (dropped.get(), mode, layer) != 0)
        {
            showInformation ("This filter/style could not be connected.", "It can't be dropped here.");
            // insertFilter may have added the filter before it failed, so it is taken out of the
            // graph again.
            removeFilter (dropped.get());
            return GraphErrorCode::refused;
        }

        dropped->invalidate();
        return 0;
    }

    int GraphManager::applyStyleToLayer (IStyleFactory* factory, int layer, int position, int placement,
                                         GenericFilter::Ptr* created)
    {
        auto* result = getResultFilter();

        // Stricter than dropFilter: an empty result filter is refused here, before its first layer
        // could be made from the source. Nothing has been created at this point.
        if (result == nullptr || ! juce::isPositiveAndBelow (layer, result->getNumInputPins()))
            return GraphErrorCode::layerOutOfRange;

        if (factory == nullptr)
            return GraphErrorCode::nullArgument;

        GenericFilter::Ptr filter;
        FilterInfo information;

        if (auto code = factory->create (filter, &information))
            return code;

        // A factory may report success and still give no filter; that is answered as a failure.
        if (filter == nullptr)
            return ResultCode::failed;

        // The last argument is replace = 1, so at position 0 the mode is always 4 and placement
        // has no effect.
        auto code = dropFilter (layer, filter.get(), &information, position, placement, 1);

        // The caller's pointer is written only on success and keeps its value otherwise.
        if (code == 0 && created != nullptr)
            *created = filter;

        return code;
    }

    //==============================================================================
    int GraphManager::insertFilterBefore (GenericFilter* a, int inputIndex, GenericFilter* b, const juce::String& name)
    {
        if (a == nullptr || b == nullptr)
            return GraphErrorCode::nullArgument;

        GenericFilter::Ptr keepA (a), keepB (b);
        const auto kindA = a->getKind(), kindB = b->getKind();

        // The tests differ for the two filters: b may be a generator, as it only has to feed a,
        // while a must have an input to be fed.
        if (kindA == GenericFilter::sourceKind || kindA == GenericFilter::generatorKind
             || kindB == GenericFilter::sourceKind || kindB == GenericFilter::resultKind
             || a->getNumInputPins() == 0 || b->getNumOutputPins() == 0)
            return GraphErrorCode::linkFailed;

        InputPin::Ptr in (a->getInputPin (inputIndex));

        if (in == nullptr)
            return GraphErrorCode::nullArgument;

        // The first output of b that fits the input's type loosely, whatever its ordinal.
        auto* out = dynamic_cast<OutputPin*> (findMatchingPin (inputPinsOf (*a), outputPinsOf (*b), in.get(), false, false));

        if (out == nullptr)
            return GraphErrorCode::nullArgument;

        OutputPin::Ptr source;
        InputPin* bIn = nullptr;

        // Only a connected input needs an input on b to pass the old source on. A generator
        // without inputs can therefore go before an unconnected input, but not into an existing
        // link.
        if (in->isConnected())
        {
            source = in->getSource();
            auto* sourceOwner = source != nullptr ? source->getOwner() : nullptr;

            if (sourceOwner == nullptr)
                return GraphErrorCode::nullArgument;

            bIn = dynamic_cast<InputPin*> (findMatchingPin (outputPinsOf (*sourceOwner), inputPinsOf (*b), source.get(), false, false));

            if (bIn == nullptr)
                return GraphErrorCode::nullArgument;
        }

        // All pins have been chosen by now, so the refusals above leave the graph unchanged.
        // Unlike in insertFilter, a filter that is already listed ends the call here.
        if (auto code = addFilter (b, name))
            return code;

        ResultFilter::ScopedLayerKeeping keep (dynamic_cast<ResultFilter*> (getResultFilter()));
        FirstFailure links;

        // The old source was kept above, so it can feed b although a's input is about to change
        // over to b.
        if (source != nullptr)
            links.take (source->connect (bIn));

        links.take (out->connect (in.get()));
        return links.code;
    }

    int GraphManager::insertFilterAfter (GenericFilter* a, int outputIndex, int consumerIndex, GenericFilter* b,
                                         const juce::String& name, int onlyOne)
    {
        if (a == nullptr || b == nullptr)
            return GraphErrorCode::nullArgument;

        GenericFilter::Ptr keepA (a), keepB (b);
        const auto kindB = b->getKind();

        // Here the generator is ruled out for b, which must take a's output in; a itself may be a
        // source or a generator.
        if (a->getKind() == GenericFilter::resultKind
             || kindB == GenericFilter::sourceKind || kindB == GenericFilter::generatorKind || kindB == GenericFilter::resultKind
             || a->getNumOutputPins() == 0 || b->getNumInputPins() == 0)
            return GraphErrorCode::linkFailed;

        OutputPin::Ptr out (a->getOutputPin (outputIndex));

        if (out == nullptr)
            return GraphErrorCode::nullArgument;

        auto* bIn = dynamic_cast<InputPin*> (findMatchingPin (outputPinsOf (*a), inputPinsOf (*b), out.get(), false, false));

        if (bIn == nullptr)
            return GraphErrorCode::nullArgument;

        // Taken as a copy before b is linked. Afterwards b's own input is among the consumers, and
        // moving them all to b would connect b to itself.
        auto consumers = out->getConnectedInputs();
        InputPin::Ptr consumer;
        OutputPin* bOut = nullptr;

        // Splices b into one link, leaving the other consumers on a. An output with no consumers
        // takes the other branch even when onlyOne is 1, and b is then only attached behind a.
        if (out->isConnected() && onlyOne == 1)
        {
            // An index outside the list, such as -1, gives null and is refused below.
            consumer = consumers[consumerIndex];
            auto* consumerOwner = consumer != nullptr ? consumer->getOwner() : nullptr;

            if (consumerOwner == nullptr)
                return GraphErrorCode::nullArgument;

            bOut = dynamic_cast<OutputPin*> (findMatchingPin (inputPinsOf (*consumerOwner), outputPinsOf (*b), consumer.get(), false, false));
        }
        else
        {
            bOut = b->getOutputPin (0);
        }

        if (bOut == nullptr)
            return GraphErrorCode::nullArgument;

        if (auto code = addFilter (b, name))
            return code;

        ResultFilter::ScopedLayerKeeping keep (dynamic_cast<ResultFilter*> (getResultFilter()));
        FirstFailure links;

        links.take (out->connect (bIn));

        // With any value but 1, b takes over every consumer that a's output had before the call.
        if (onlyOne != 1)
        {
            for (auto* c : consumers)
                links.take (bOut->connect (c));
        }
        else if (consumer != nullptr)
        {
            links.take (bOut->connect (consumer.get()));
        }

        return links.code;
    }

    GenericFilter::Ptr GraphManager::attachBitmapEditorFilter (GenericFilter* filter, Pin* pin, bool pinIsOutput)
    {
        if (pin == nullptr)
        {
            showInformation ("Destination Pin is not specified.");
            return {};
        }

        if (filter == nullptr)
            return {};

        int outputIndex = -1, consumerIndex = -1;

        if (pinIsOutput)
        {
            // The pin is one of the filter's own outputs, and the new filter will take over all of
            // its consumers.
            outputIndex = filter->indexOfOutputPin (dynamic_cast<OutputPin*> (pin));
        }
        else if (auto* input = dynamic_cast<InputPin*> (pin))
        {
            // For an input pin the filter is the one that feeds it. If output 0 of the filter
            // feeds three inputs and the pin is the second, outputIndex is 0 and consumerIndex is
            // 1.
            if (auto source = input->getSource())
            {
                outputIndex = filter->indexOfOutputPin (source.get());
                consumerIndex = source->getConnectedInputs().indexOf (input);
            }
        }

        // Ends without a message when the pin and the filter are not linked as expected, before
        // anything is created.
        if (outputIndex < 0 || (! pinIsOutput && consumerIndex < 0))
            return {};

        GenericFilter::Ptr painter;

        if (createFilter (22, &painter) != 0 || painter == nullptr)
            return {};

        // The last argument carries the choice: 0 puts the filter in front of all consumers of an
        // output, 1 only into the link to the given input.
        auto code = pinIsOutput ? insertFilterAfter (filter, outputIndex, -1, painter.get(), TRANS ("Bitmap Editor"), 0)
                                : insertFilterAfter (filter, outputIndex, consumerIndex, painter.get(), TRANS ("Bitmap Editor"), 1);

        if (code != 0)
        {
            // Not wired in: the painting filter must not stay behind unconnected.
            if (indexOfFilter (painter.get()) >= 0)
                removeFilter (painter.get());

            return {};
        }

        // Done after the links are in place, so that the layers are rebuilt from the new chain.
        if (auto* env = getResultFilterEnvironment())
            env->rebuildAllLayers();

        return painter;
    }

    //==============================================================================
    int GraphManager::bridgeFilter (GenericFilter* filter)
    {
        // Leads the links around the filter but does not remove it; its own input stays connected.
        // unpackComplexFilter removes the filter afterwards.
        if (filter == nullptr)
            return GraphErrorCode::nullArgument;

        GenericFilter::Ptr keepFilter (filter);
        InputPin::Ptr in (filter->getInputPin (0));
        OutputPin::Ptr source (in != nullptr && in->isConnected() ? in->getSource() : nullptr);
        OutputPin::Ptr out (filter->getOutputPin (0));
        // A copy of the list, since connecting a consumer to the new source takes it away from
        // this output.
        auto consumers = out != nullptr ? out->getConnectedInputs() : juce::ReferenceCountedArray<InputPin>();

        ResultFilter::ScopedLayerKeeping keep (dynamic_cast<ResultFilter*> (getResultFilter()));
        int last = 0;

        // With nothing to join, or with types that do not fit, no link is changed and the answer
        // is 0; 0 alone does not prove that a link was made.
        if (source != nullptr && ! consumers.isEmpty() && in->isTypeCompatible (out->getType(), false))
        {
            for (auto* consumer : consumers)
            {
                last = source->connect (consumer);

                // Only the source's output area is invalidated, by way of the pin that changed.
                if (auto* owner = consumer->getOwner())
                    owner->invalidate (source->getOutputArea(), consumer);
            }
        }

        return last;
    }

    int GraphManager::swapFilters (GenericFilter* a, GenericFilter* b, bool testOnly)
    {
        if (a == nullptr || b == nullptr)
            return GraphErrorCode::nullArgument;

        GenericFilter::Ptr keepA (a), keepB (b);

        // Both filters need an input and an output of their own, as each must be able to take the
        // other's place in a chain.
        for (auto* f : { a, b })
        {
            const auto kind = f->getKind();

            if (kind == GenericFilter::sourceKind || kind == GenericFilter::generatorKind || kind == GenericFilter::resultKind
                 || f->getNumInputPins() == 0 || f->getNumOutputPins() == 0)
                return GraphErrorCode::linkFailed;
        }

        InputPin::Ptr inA (a->getInputPin (0));
        OutputPin::Ptr outA (a->getOutputPin (0));

        OutputPin::Ptr outB;

        // When b feeds a, the output that does so is used, even if it is not output 0; the link
        // between the two has to be recognised and turned round later.
        if (inA != nullptr)
            if (auto feeder = inA->getSource(); feeder != nullptr && feeder->getOwner() == b)
                outB = feeder;

        if (outB == nullptr)
            outB = b->getOutputPin (0);

        InputPin::Ptr inB;

        // The mirrored case, a feeding b: the input of b that a's output leads to is preferred to
        // input 0.
        if (outA != nullptr)
            for (auto* consumer : outA->getConnectedInputs())
                if (consumer->getOwner() == b)
                    inB = consumer;

        if (inB == nullptr)
            inB = b->getInputPin (0);

        if (inA == nullptr || inB == nullptr || outB == nullptr || outA == nullptr)
            return GraphErrorCode::nullArgument;

        if (! inB->isTypeCompatible (inA->getType(), false) || ! outB->isTypeCompatible (outA->getType(), false))
            return GraphErrorCode::pinTypesDiffer;

        // A test ends here, after all checks and before any link is touched.
        if (testOnly)
            return GraphErrorCode::ok;

        // Everything needed to rebuild the links is read now, because the disconnects below empty
        // these pins.
        auto sourceA = inA->getSource();
        auto sourceB = inB->getSource();
        auto consumersA = outA->getConnectedInputs();
        auto consumersB = outB->getConnectedInputs();

        FirstFailure links;

        {
            ResultFilter::ScopedLayerKeeping keep (dynamic_cast<ResultFilter*> (getResultFilter()));

            a->disconnectAllPins();
            b->disconnectAllPins();

            // Each filter takes over the other's consumers. For X, a, b, Y in a chain, Y now hangs
            // on a. If b fed a, the consumer would be a's own input, so the link is turned round
            // to run from a into b.
            for (auto* e : consumersB)
                links.take (e == inA.get() ? outA->connect (inB.get()) : outA->connect (e));

            // In the same chain a's only consumer was b's input, so b is linked into a here,
            // giving b, a, Y.
            for (auto* e : consumersA)
                links.take (e == inB.get() ? outB->connect (inA.get()) : outB->connect (e));

            // X feeds b, which completes X, b, a, Y. The test skips a source that is the other
            // filter, because that link was already turned round above.
            if (sourceA != nullptr && sourceA != outB)
                links.take (sourceA->connect (inB.get()));

            if (sourceB != nullptr && sourceB != outA)
                links.take (sourceB->connect (inA.get()));
        }

        for (auto* f : { a, b })
        {
            // The feeders are looked up again after the swap, so each filter is invalidated for
            // the area it now receives, or as a whole when nothing feeds it.
            auto feeder = f->getInputPin (0) != nullptr ? f->getInputPin (0)->getSource() : nullptr;

            if (feeder != nullptr)
                f->invalidate (feeder->getOutputArea(), f->getInputPin (0));
            else
                f->invalidate();
        }

        return links.code;
    }

    int GraphManager::replaceFilter (GenericFilter* oldFilter, GenericFilter* newFilter, const juce::String& name)
    {
        if (oldFilter == nullptr || newFilter == nullptr)
            return GraphErrorCode::nullArgument;

        if (oldFilter->getKind() == GenericFilter::resultKind || newFilter->getKind() == GenericFilter::resultKind)
            return GraphErrorCode::incompatible;

        // Held counted, as the old filter is still used after its links are gone and while it is
        // being removed.
        GenericFilter::Ptr keepOld (oldFilter), keepNew (newFilter);
        ResultFilter::ScopedLayerKeeping keep (dynamic_cast<ResultFilter*> (getResultFilter()));

        // The new filter joins first; if it is refused, the old one is still fully linked.
        if (auto code = addFilter (newFilter, name))
            return code;

        FirstFailure links;
        auto oldInputs = inputPinsOf (*oldFilter), newInputs = inputPinsOf (*newFilter);

        // Pins are matched by ordinal among loosely compatible ones: the old filter's second image
        // input goes to the new filter's second. An input without a counterpart loses its link
        // without an error.
        for (auto* m : oldInputs)
        {
            auto source = static_cast<InputPin*> (m)->getSource();

            if (source != nullptr)
                if (auto* counterpart = dynamic_cast<InputPin*> (findMatchingPin (oldInputs, newInputs, m, true, false)))
                    links.take (source->connect (counterpart));
        }

        auto oldOutputs = outputPinsOf (*oldFilter), newOutputs = outputPinsOf (*newFilter);

        for (auto* m : oldOutputs)
        {
            // A copy, because connecting the consumers to the new filter takes them off this
            // output.
            auto consumers = static_cast<OutputPin*> (m)->getConnectedInputs();

            if (consumers.isEmpty())
                continue;

            if (auto* counterpart = dynamic_cast<OutputPin*> (findMatchingPin (oldOutputs, newOutputs, m, true, false)))
                for (auto* c : consumers)
                    links.take (counterpart->connect (c));
        }

        // Only after both loops, which read the links to carry over from the old filter.
        oldFilter->disconnectAllPins();

        if (auto code = removeFilter (oldFilter))
            return code;

        // A failed link is reported, but the old filter has already been replaced by then.
        return links.code;
    }

    //==============================================================================
    int GraphManager::reset (bool keepSource)
    {
        // Null when the source is not to be kept; the comparison below then holds for every
        // filter, and all are removed.
        GenericFilter::Ptr keptSource (keepSource ? getSourceFilter() : nullptr);

        // Runs backwards, so a removal does not move the filters still to be visited.
        for (int i = getNumFilters(); --i >= 0;)
        {
            GenericFilter::Ptr f (getFilter (i));

            if (f == nullptr)
                continue;

            // The kept source is disconnected too, as the filters it fed are going.
            f->disconnectAllPins();

            if (f != keptSource)
                removeFilter (f.get());
        }

        // The new result filter is added behind a kept source; setStyleFilter moves it to the
        // front afterwards.
        GenericFilter::Ptr result (new ResultFilter ("Result", {}));
        addFilter (result.get(), {});
        return GraphErrorCode::ok;
    }

    int GraphManager::setStyleFilter (GenericFilter* styleFilter)
    {
        // Holds the style through the reset, which removes it from the graph if it was listed
        // there.
        GenericFilter::Ptr style (styleFilter);
        // Masks by layer index. The counted pointers keep them alive when the reset removes the
        // old result filter.
        std::map<int, AlphaMap::Ptr> keptMasks;

        if (auto* old = dynamic_cast<ResultFilter*> (getResultFilter()))
        {
            for (int i = 0, n = old->getNumInputPins(); i < n; ++i)
            {
                if (auto* map = old->getLayerAlphaMap (i))
                {
                    // Cuts the ties to the old listeners before the mask is handed to a new result
                    // filter.
                    map->clearListeners();
                    keptMasks[i] = map;
                }
            }
        }

        reset (true);
        moveResultFilterFirst();

        auto* result = getResultFilter();

        // Makes the source a layer first, so that the style inserted at layer 0 below finds an
        // existing layer.
        if (auto* source = getSourceFilter(); source != nullptr && result != nullptr)
            result->getInputPinForInsert (source->getOutputPin (0), 2, 0);

        const auto code = insertFilter (style.get(), 4, 0);

        // Masks come back only when the style went in, and only for layers that exist again: with
        // masks kept for 0 and 3 and a single new layer, just mask 0 is set.
        if (code == 0)
            if (auto* fresh = dynamic_cast<ResultFilter*> (getResultFilter()))
                for (auto& [index, map] : keptMasks)
                    if (index < fresh->getNumInputPins())
                        fresh->setLayerAlphaMap (index, map.get());

        return code;
    }
}
