/*
 * Presents a whole inner graph of filters as one filter. Virtual pins on the outside stand for
 * pins and filters of the inner graph, and the filter's own properties are copies that carry the
 * inner filter's number and a property name, which lead back to the original.
 * loadFromComplexFilterXml fills a new graph from an element and makes the virtual pins last, once
 * everything inside is connected. From then on property changes go down to the inner filters,
 * while invalidation and finished output come back up through the virtual pins.
 */
#include "graph/complex/ComplexFilter.h"
#include "model/PropertyChangeContext.h"
#include "graph/catalogue/FilterFactory.h"
#include "graph/xml/ComplexFilterXml.h"
#include "graph/xml/GraphPreset.h"
#include "graph/xml/GraphXmlReading.h"
#include "core/Log.h"
#include "foundation/XmlHelpers.h"
#include "model/generators/VirtualSourceFilter.h"
#include "model/pins/VirtualInputPin.h"
#include "model/pins/VirtualOutputPin.h"

namespace quill
{
    ComplexFilter::ComplexFilter (const juce::String& name, const juce::String& description)
        : GenericFilter (name, description)
    {
        setKind (complexKind);
        setTypeIndex (-1);
        // Qualified because a virtual call made during construction cannot reach a derived class.
        // A derived class that builds its own graph has to run initialize from its own
        // constructor.
        ComplexFilter::build();
        GenericFilter::initialize();
    }

    ComplexFilter::~ComplexFilter()
    {
        // Virtual inputs point into the inner graph: nothing outside may reach them once it is gone.
        disconnectAllPins();
        dropInnerGraph();
    }

    void ComplexFilter::initialize()
    {
        // A virtual call, unlike the one in the constructor: a coded style gets its own build here
        // and replaces the graph made before.
        build();
        GenericFilter::initialize();
    }

    GraphManager* ComplexFilter::makeInnerGraph()
    {
        // Pointers into the previous graph are invalid from here on. Own pins and properties are
        // not touched, so a caller must not leave virtual pins of the old graph behind.
        dropInnerGraph();
        innerGraph = new GraphManager (this);
        return innerGraph.get();
    }

    void ComplexFilter::dropInnerGraph()
    {
        // The graph is reference counted and may outlive this reference; without this step it
        // could go on notifying a filter that no longer uses it.
        if (innerGraph != nullptr)
            innerGraph->removeListener (this);

        innerGraph = nullptr;
        storedElement.reset();
    }

    //==============================================================================
    int ComplexFilter::loadFromComplexFilterXml (const juce::XmlElement* element, IRenderTargetContext* context)
    {
        if (element == nullptr)
            return GraphXmlResult::nullArgument;

        // The virtual pins point into the graph they were made for; a second load would leave
        // them pointing into a released graph.
        if (storedElement != nullptr || innerGraph != nullptr || getNumInputPins() > 0 || getNumOutputPins() > 0)
        {
            writeToLog ("ComplexFilter::loadFromComplexFilterXml: " + getName() + " is loaded already");
            return GraphXmlResult::failed;
        }

        auto* graph = makeInnerGraph();

        if (context != nullptr)
            graph->setRenderTargetContext (context);

        // A deep copy, since getDescriptor and saveToXml still read it long after the caller's
        // element may be gone.
        storedElement = std::make_unique<juce::XmlElement> (*element);
        const auto& stored = *storedElement;
        // Marks where the properties added by this load begin. With 3 present now and 5 at a
        // failure, fail removes 2 from index 3 and keeps the earlier ones.
        const auto firstOwnProperty = getNumProperties();

        // Releases the stored element too, so `stored` and the collected filter pointers dangle
        // afterwards and the caller has to return at once. No virtual pin exists yet at that
        // point, as those are made in the last step.
        auto fail = [this, firstOwnProperty]
        {
            dropInnerGraph();
            removeProperties (firstOwnProperty, getNumProperties() - firstOwnProperty);
            return GraphXmlResult::failed;
        };

        const auto propertiesPerLayer = getIntAttributeIgnoringCase (&stored, "resultfilterpropnum", 4);
        setAppliedPresetOrStyle (juce::Uuid (getAttributeIgnoringCase (&stored, "id")));
        setName (juce::translate (getAttributeIgnoringCase (&stored, "filterName")));

        // Indexed by element position, not by graph position, because the pin entries name filters
        // that way. An element without a filter therefore still adds a null: if element 1 yields
        // none, "filter" 2 still means the third element.
        juce::Array<GenericFilter*> filterOfElement;

        for (auto* e : GraphXml::getFilterElements (stored))
        {
            const auto type = getIntAttributeIgnoringCase (e, "type", 6);
            const auto id = getIntAttributeIgnoringCase (e, "id", 102);
            const auto name = getAttributeIgnoringCase (e, "name");

            if (type == complexKind)
            {
                GenericFilter::Ptr nested;

                if (createComplexFilterFromXml (getChildByNameIgnoringCase (e, "complexFilter"), id, &nested, context) != 0
                     || nested == nullptr)
                    return fail();

                // Has to precede reExportProperties, which asks the graph for the filter's index
                // and writes it into each copy.
                graph->addFilter (nested.get(), name);
                GraphXml::readPlacement (*nested, *e);
                GraphXml::applyExportedPropertyRule (*nested, *e, true);
                reExportProperties (*nested, true);
                filterOfElement.add (nested.get());
                continue;
            }

            GenericFilter::Ptr filter;

            if (id == 16)
            {
                // The graph brings its own result filter, so id 16 is filled in place: it is
                // neither created here nor added again below. Its layer inputs must exist before
                // connections are made.
                filter = graph->getResultFilter();

                if (filter != nullptr)
                    GraphXml::addResultLayerInputs (*filter, *e, propertiesPerLayer);
            }
            else if (createFilter (id, &filter) != 0 || filter == nullptr)
            {
                return fail();
            }

            if (filter == nullptr)
            {
                filterOfElement.add (nullptr);
                continue;
            }

            filter->loadFromXml (e);

            if (id != 16)
                graph->addFilter (filter.get(), name);

            filter->validateProperties();
            reExportProperties (*filter, false);

            if (GraphXml::needsInvalidationAfterLoad (*filter))
                filter->invalidate();

            filterOfElement.add (filter.get());
        }

        // Waits until all elements are read, since a connection can join filters in either order.
        // It also has to precede buildVirtualPins, which skips sources whose outputs are
        // unconnected.
        GraphXml::connectElements (*graph, stored, filterOfElement);

        for (auto* p : GraphXml::getListChildren (stored, "pins", "pin"))
        {
            const auto input = getIntAttributeIgnoringCase (p, "input", 0);
            const auto output = getIntAttributeIgnoringCase (p, "output", 0);
            auto name = getAttributeIgnoringCase (p, "name");

            if (name.isEmpty())
                name = input != 0 ? juce::translate ("Input") : (output != 0 ? juce::translate ("Output") : juce::String());

            // An index outside the array, such as the default -1, yields null, and the entry is
            // skipped.
            auto* filter = filterOfElement[getIntAttributeIgnoringCase (p, "filter", -1)];
            const auto index = getIntAttributeIgnoringCase (p, "index", -1);

            if (filter == nullptr)
                continue;

            Pin* pin = nullptr;

            if (input == 1)
                pin = filter->getInputPin (index);
            else if (output == 1)
                pin = filter->getOutputPin (index);

            if (pin != nullptr)
            {
                pin->setExported (true);
                pin->setExportedName (name);
            }
        }

        // Runs last because it reads the connections and the export marks set above. True also
        // makes virtual inputs for exported inner input pins.
        buildVirtualPins (true);
        return GraphXmlResult::ok;
    }

    //==============================================================================
    InputPin* ComplexFilter::addGeneratorInput (PinType type, const juce::String& name, GeneratorFilter* generator)
    {
        if (generator == nullptr)
            return nullptr;

        VirtualInputPin::Ptr pin (new VirtualInputPin (this, generator, name));
        pin->setType (type.kind, type.format);
        // The generator and this filter share one pin object: what is connected to the outer input
        // is what the generator is given.
        generator->setGeneratorInput (pin.get());
        addInputPin (pin.get());
        return pin.get();
    }

    // Chooses the label of a virtual input. The pin's own name counts only when it equals a
    // translation of "Output" that differs from the English word. If that is "Ausgang" and the pin
    // is called so, a generator exported as "Noise" shows "Ausgang", but a source exported as
    // "Image" shows "Image". Otherwise the exported name is used, or the filter's name when that
    // is empty.
    juce::String ComplexFilter::chooseGeneratorInputName (GenericFilter& filter, OutputPin& pin)
    {
        const auto pinName = pin.getName();
        const auto exportedName = filter.getSourceOrGeneratorExportedName();
        const auto translatedOutput = juce::translate ("Output");
        const bool keepsPinName = translatedOutput != "Output" && pinName == translatedOutput;

        if (exportedName.isEmpty())
            return keepsPinName ? pinName : filter.getName();

        if (keepsPinName && filter.getKind() != sourceKind)
            return pinName;

        return exportedName;
    }

    void ComplexFilter::buildVirtualPins (bool exportedInputPins)
    {
        auto* graph = innerGraph.get();

        if (graph == nullptr)
            return;

        // The result filter's outputs come first, so that output 0 stands for the inner result;
        // graphOutputChanged, invalidateArea and passInputThrough depend on that place.
        if (auto* result = graph->getResultFilter())
        {
            for (int i = 0; i < result->getNumOutputPins(); ++i)
            {
                VirtualOutputPin::Ptr pin (new VirtualOutputPin (this, result, 0, "Output"));

                if (auto* inner = result->getOutputPin (0))
                    pin->setType (inner->getType().kind, inner->getType().format);

                addOutputPin (pin.get());
            }
        }

        for (int f = 0; f < graph->getNumFilters(); ++f)
        {
            auto* filter = graph->getFilter (f);

            for (int k = 0; filter != nullptr && k < filter->getNumOutputPins(); ++k)
            {
                auto* inner = filter->getOutputPin (k);

                if (inner == nullptr || ! inner->isExported())
                    continue;

                VirtualOutputPin::Ptr pin (new VirtualOutputPin (this, filter, k, inner->getExportedName()));
                pin->setType (inner->getType().kind, inner->getType().format);
                addOutputPin (pin.get());
            }
        }

        // The virtual source filters added here are visited too; they export nothing.
        for (int f = 0; f < graph->getNumFilters(); ++f)
        {
            // Inputs are added in the order of the inner filters, and a filter's generator inputs
            // come before its exported input pins. The order matters because passInputThrough
            // accepts input 0 only.
            GenericFilter::Ptr filter (graph->getFilter (f));

            if (filter == nullptr)
                continue;

            const auto kind = filter->getKind();

            // Only bit 1 decides: modes 1 and 3 qualify, mode 2 does not.
            if ((kind == sourceKind || kind == generatorKind) && (filter->getSourceOrGeneratorExportMode() & 1) != 0)
            {
                for (int k = 0; k < filter->getNumOutputPins(); ++k)
                {
                    auto* output = filter->getOutputPin (k);

                    if (output == nullptr || ! output->isConnected())
                        continue;

                    auto name = chooseGeneratorInputName (*filter, *output);

                    if (auto* generator = dynamic_cast<GeneratorFilter*> (filter.get()))
                        addGeneratorInput (output->getType(), name, generator);
                }
            }

            if (! exportedInputPins)
                continue;

            for (int k = 0; k < filter->getNumInputPins(); ++k)
            {
                auto* exported = filter->getInputPin (k);

                if (exported == nullptr || ! exported->isExported())
                    continue;

                const auto name = exported->getExportedName();
                // An inner pin is fed by an output inside the same graph. A virtual source filter
                // therefore goes into the inner graph and is connected to the exported pin, while
                // the outer pin made below refers to that source.
                GenericFilter::Ptr source (new VirtualSourceFilter (exported->getType(), name, {}));

                // When the graph refuses the source, no outer pin is made either, so no input
                // appears without a filter behind it.
                if (graph->addFilter (source.get(), name) != 0)
                    continue;

                graph->connectPins (source->getOutputPin (0), exported);

                VirtualInputPin::Ptr pin (new VirtualInputPin (this, source.get(), name));
                pin->setType (exported->getType().kind, exported->getType().format);

                if (auto* generator = dynamic_cast<GeneratorFilter*> (source.get()))
                    generator->setGeneratorInput (pin.get());

                addInputPin (pin.get());
            }
        }
    }

    // Gives this filter its own copy of each exported inner property, except files. For a property
    // named "Radius" with the alternative name "Blur size", the copy keeps both names and stores
    // "Blur size" as its inner property name, the key findInnerCounterpart searches by. The inner
    // filter must be in the graph already, or the copy has no valid number to find it with.
    void ComplexFilter::reExportProperties (GenericFilter& innerFilter, bool nested)
    {
        const auto number = innerGraph != nullptr ? innerGraph->indexOfFilter (&innerFilter) : -1;

        juce::Array<Property*> properties;
        innerFilter.getProperties (&properties, false);

        for (auto* p : properties)
        {
            if (! p->isExported() || p->getTypeId() == Property::fileType)
                continue;

            auto copy = p->clone();
            copy->setInnerFilterNumber (number);
            copy->setInnerPropertyName (p->getAltName());
            copy->setNameAndAltName (p->getName());
            // Needed after the call before it, which has set both names to the same text.
            copy->setAltName (p->getAltName());

            if ((nested || p->getAltName().isNotEmpty()) && copy->getValue() != nullptr)
                copy->getValue()->setLabel (juce::translate (p->getAltName()));

            // The clone carries the mark along. Once cleared, an enclosing complex filter passes
            // over this copy unless it is marked again.
            copy->setExported (false);
            addProperty (std::move (copy));
        }
    }

    Property* ComplexFilter::findInnerCounterpart (const Property& own)
    {
        auto* inner = innerGraph != nullptr ? innerGraph->getFilter (own.getInnerFilterNumber()) : nullptr;

        if (inner == nullptr)
            return nullptr;

        juce::Array<Property*> properties;
        inner->getProperties (&properties, false);
        auto index = Property::findPropertyIndexByName (properties, own.getInnerPropertyName(),
                                                        Property::byAltName | Property::byName);
        // The live inner property, not a copy; null when the name is not found, as the array
        // answers null for an index outside it.
        return properties[index];
    }

    //==============================================================================
    int ComplexFilter::setGraphManager (IFilterGraph* graph, const juce::String& name)
    {
        auto code = GenericFilter::setGraphManager (graph, name);

        if (code == 0 && graph != nullptr && innerGraph != nullptr)
        {
            // Inner filters are to render in the same context as the outer graph. It is handed
            // down before the sources are invalidated, so that whatever they compute next uses the
            // new one.
            if (auto* outer = dynamic_cast<GraphManager*> (graph))
                innerGraph->setRenderTargetContext (outer->getRenderTargetContext());

            for (int i = 0; i < innerGraph->getNumFilters(); ++i)
                if (auto* f = innerGraph->getFilter (i); f != nullptr && f->getKind() == sourceKind)
                    f->invalidate();
        }

        return code;
    }

    int ComplexFilter::saveToXml (std::unique_ptr<juce::XmlElement>& out)
    {
        auto code = GenericFilter::saveToXml (out);

        if (out == nullptr || innerGraph == nullptr)
            return code;

        FilterInfo info;
        // A virtual call: a coded style writes its own type index and GUID, any other style -1 and
        // the id of its stored element.
        getDescriptor (&info);

        VendorStrings vendor;
        fillDefaultVendorInfo (&vendor);

        std::unique_ptr<juce::XmlElement> inner;

        if (createComplexFilterXml (*innerGraph, inner, true, &info, &vendor) == 0 && inner != nullptr)
        {
            // The flag is carried over from the stored element, and is 0 when there is none. The
            // code returned stays that of the generic part, whether or not the inner graph could
            // be written.
            const bool system = storedElement != nullptr && GraphXml::readBool (*storedElement, "systemstyle", false);
            inner->setAttribute ("systemstyle", system ? 1 : 0);
            out->addChildElement (inner.release());
        }

        return code;
    }

    //==============================================================================
    void ComplexFilter::copySizeDependentValuesFromInner()
    {
        juce::Array<Property*> own;
        getProperties (&own, false);

        for (auto* p : own)
        {
            auto* inner = findInnerCounterpart (*p);

            if (inner == nullptr || inner->getValue() == nullptr || ! inner->getValue()->isSizeDependent())
                continue;

            double value, minimum, maximum;

            if (auto* i = inner->asIntProperty())
            {
                value = i->getValue(); minimum = i->getMinimum(); maximum = i->getMaximum();
            }
            else if (auto* d = inner->asDoubleProperty())
            {
                value = d->getValue(); minimum = d->getMinimum(); maximum = d->getMaximum();
            }
            else
            {
                continue;
            }

            const auto step = inner->getValue()->getStep();

            // The copy may have another number type than the original, so the value passes through
            // double. An inner 12.75 becomes 12 in an int property, since the cast cuts off the
            // fraction.
            if (auto* d = p->asDoubleProperty())
            {
                d->setValue (value);
                d->setRange (minimum, maximum);
            }
            else if (auto* f = p->asFloatProperty())
            {
                f->setValue ((float) value);
                f->setRange ((float) minimum, (float) maximum);
            }
            else if (auto* i = p->asIntProperty())
            {
                i->setValue ((int) value);
                i->setRange ((int) minimum, (int) maximum);
            }
            else
            {
                continue;
            }

            p->getValue()->setStep (step);
        }
    }

    void ComplexFilter::scaleSizeProperties (double factor)
    {
        if (innerGraph == nullptr)
            return;

        for (int i = 0; i < innerGraph->getNumFilters(); ++i)
            if (auto* f = innerGraph->getFilter (i))
                f->scaleSizeProperties (factor);

        // The copies take over what the inner filters made of the factor instead of being scaled
        // themselves, so rounding or limits inside cannot drive the two apart.
        copySizeDependentValuesFromInner();
    }

    void ComplexFilter::adaptToCanvasSize (int width, int height)
    {
        if (innerGraph == nullptr)
            return;

        for (int i = 0; i < innerGraph->getNumFilters(); ++i)
            if (auto* f = innerGraph->getFilter (i))
                f->adaptToCanvasSize (width, height);

        copySizeDependentValuesFromInner();
    }

    //==============================================================================
    void ComplexFilter::invalidateArea (const Area& area, Pin* pin)
    {
        juce::Array<Pin*> inputs;
        getInputPins (inputs);

        for (auto* input : inputs)
        {
            auto* virtualInput = dynamic_cast<VirtualInputPin*> (input);

            // `pin` is the own input through which the change arrived. With a null pin no input
            // matches, and only the outputs below are handled.
            if (virtualInput == nullptr || input != pin)
                continue;

            if (auto* inner = virtualInput->getInnerFilter())
            {
                // Comes before the outputs are examined, because only inner pins that are dirty by
                // then pass anything on.
                inner->invalidate (area);

                if (innerGraph != nullptr && inner == innerGraph->getSourceFilter())
                    innerGraph->updateSizeDependents();
            }
        }

        juce::Array<Pin*> outputs;
        getOutputPins (outputs);

        for (int k = 0; k < outputs.size(); ++k)
        {
            auto* output = dynamic_cast<VirtualOutputPin*> (outputs[k]);
            auto* inner = output != nullptr ? output->getInnerPin() : nullptr;

            if (inner == nullptr || ! inner->isDirty())
                continue;

            auto invalid = inner->getInvalidRegion();

            if (invalid.isEmpty())
                continue;

            // One rectangle around the whole region: parts at x 0 to 10 and 90 to 100 are passed
            // on as 0 to 100.
            Area passed = invalid.getBounds();

            // A bypassed filter shows input 0 at output 0, so a change there is passed on with its
            // own area, whatever the inner filters would spread it to. A change from elsewhere, or
            // one without an area, becomes an empty Area, which stands for everything.
            if (getBypassMode() != 0 && k == 0)
                passed = (area.has_value() && (pin == nullptr || pin == getInputPin (0))) ? area : Area();

            for (auto* consumer : output->getConnectedInputs())
                consumer->invalidate (passed);
        }
    }

    void ComplexFilter::invalidateAll()
    {
        invalidateArea ({}, nullptr);
    }

    int ComplexFilter::passInputThrough (RenderContext* context)
    {
        const auto bypassIndex = getBypassInputIndex();

        if (dynamic_cast<VirtualInputPin*> (getInputPin (bypassIndex)) == nullptr)
            return Result::noBypassInput;

        // Only the first input can be passed through; a bypass index of 1 fails even if that
        // virtual input exists.
        if (bypassIndex != 0)
            return Result::failed;

        const auto area = RenderContext::getArea (context);
        auto image = getInputPin (0)->getResult (area);

        if (image == nullptr)
            return Result::failed;

        // Progress is counted in pixels. The cast widens the first factor before the
        // multiplication, so 50000 x 50000 gives 2,500,000,000 instead of overflowing an int.
        if (! RenderContext::isCancelled (context))
            RenderContext::reportProgress (context, (juce::int64) image->getWidth() * image->getHeight());

        auto* output = dynamic_cast<VirtualOutputPin*> (getOutputPin (0));

        // The image is stored in the inner pin, because the virtual output only refers to it. A
        // request without an area counts as the inner pin's whole output area.
        if (auto* inner = output != nullptr ? dynamic_cast<ImageOutputPin*> (output->getInnerPin()) : nullptr)
            inner->storeImage (image.get(), area.has_value() ? area : inner->getOutputArea());

        return 0;
    }

    int ComplexFilter::processBypassed (RenderContext* context)
    {
        return passInputThrough (context);
    }

    int ComplexFilter::process (RenderContext*)
    {
        // Nothing to compute here: the virtual outputs refer to inner pins, which the inner
        // filters fill.
        return 0;
    }

    //==============================================================================
    int ComplexFilter::savePresetToXml (std::unique_ptr<juce::XmlElement>& out, const juce::String& presetName, int thumbnailSize)
    {
        // The caller must pass an empty pointer; an element already there is refused, not
        // replaced.
        if (out != nullptr)
            return Result::nullArgument;

        juce::OwnedArray<Property> presetProperties;
        // Fetched only to see whether there is anything to save. The preset itself is written from
        // the inner graph.
        getPropertiesLocked (&presetProperties, true);

        if (presetProperties.isEmpty())
            return ResultCode::nothingToSave;

        if (innerGraph == nullptr)
            return Result::failed;

        return createGraphPreset (*innerGraph, out, presetName, thumbnailSize);
    }

    int ComplexFilter::applyPresetXml (const juce::XmlElement* element)
    {
        if (element == nullptr)
            return Result::nullArgument;

        if (innerGraph == nullptr)
            return Result::failed;

        auto code = applyGraphPreset (*innerGraph, element);

        // The own copies follow the inner values even when the preset stopped part way; a failure
        // of the preset itself is what the caller hears first.
        juce::Array<Property*> own;
        getProperties (&own, false);
        int lastAssignment = code;

        for (auto* p : own)
            if (auto* inner = findInnerCounterpart (*p))
                lastAssignment = p->assignValueFrom (inner);

        if (code == 0)
            code = lastAssignment;

        if (code != 0)
            return code;

        // Reached only when the preset and the copying both reported 0, so a preset applied in
        // part is never recorded as the current one.
        setAppliedPresetOrStyle (juce::Uuid (getAttributeIgnoringCase (element, "presetid")));
        return 0;
    }

    // Takes over newer values from a list in the same order as the own properties; they are paired
    // by index, and surplus entries on either side are ignored. Each value is set in the inner
    // filter as well as in the own copy, and invalidation follows after the lock.
    int ComplexFilter::updatePropertiesFrom (const juce::OwnedArray<Property>* list, PropertyChangeContext* context)
    {
        if (list == nullptr)
            return Result::nullArgument;

        // Invalidation reaches pin locks that render threads hold; it waits until the property
        // lock is let go.
        juce::ReferenceCountedArray<GenericFilter> changed;

        {
            const juce::ScopedLock sl (getPropertyLock());

            juce::Array<Property*> own;
            getProperties (&own, false);

            for (int i = 0; i < juce::jmin (own.size(), list->size()); ++i)
            {
                auto* incoming = list->getUnchecked (i);
                auto* p = own.getUnchecked (i);

                // Only a strictly newer value counts: an own counter of 7 accepts an incoming 9,
                // while 9 against 9 is skipped.
                if (incoming == nullptr || p->getChangeCounter() >= incoming->getChangeCounter())
                    continue;

                auto* inner = innerGraph != nullptr ? innerGraph->getFilter (p->getInnerFilterNumber()) : nullptr;

                if (inner == nullptr)
                    continue;

                juce::OwnedArray<Property> copies;
                // The value is set in copies of the inner list, which the inner filter then takes
                // over through its own updatePropertiesFrom. A nested complex filter thus hands it
                // further down in the same way.
                inner->getPropertiesLocked (&copies, false);
                auto* counterpart = copies[Property::findPropertyIndexByName (copies, p->getInnerPropertyName(), Property::byAltName)];

                if (counterpart == nullptr)
                    continue;

                // The inner copy is tried first. If it refuses the value, the own property is not
                // touched and the two stay equal.
                if (counterpart->assignValueFrom (incoming) != 0 || p->assignValueFrom (incoming) != 0)
                    continue;

                inner->updatePropertiesFrom (&copies, context);
                changed.addIfNotAlreadyThere (inner);
                // The step is named after the property as this filter shows it. The inner filter
                // names none when the value already reached it (the last step of a realtime drag).
                if (context != nullptr)
                    context->setDescription (p->getLabel());
            }
        }

        // Inner filters go first, because invalidateAll below passes on only what their pins
        // report as dirty. A filter with several changed properties is in the list once.
        for (auto* inner : changed)
            inner->invalidateAll();

        if (! changed.isEmpty())
            invalidateAll();

        propertiesUpdated (0);

        juce::Array<Property*> own;
        getProperties (&own, false);

        // Covers all own properties, not just the changed ones, so every copy ends up with the
        // flags its original has now.
        for (auto* p : own)
            if (auto* inner = findInnerCounterpart (*p); inner != nullptr && inner->getValue() != nullptr && p->getValue() != nullptr)
                if (p->getValue()->getFlags() != inner->getValue()->getFlags())
                    p->getValue()->setFlags (inner->getValue()->getFlags());

        return 0;
    }

    int ComplexFilter::getDescriptor (FilterInfo* info)
    {
        auto code = GenericFilter::getDescriptor (info);

        if (code != 0)
            return code;

        // Reached only after the generic part succeeded. A loaded style is identified by its
        // stored element's id, since it has no type index in the catalogue.
        info->typeGuid = storedElement != nullptr ? juce::Uuid (getAttributeIgnoringCase (storedElement.get(), "id"))
                                                  : juce::Uuid::null();
        info->typeIndex = -1;
        return 0;
    }

    void ComplexFilter::propertyChanged (int index, PropertyChangeContext* context)
    {
        GenericFilter::propertyChanged (index, context);
        invalidateAll();
    }

    bool ComplexFilter::isAppliedPresetOrStyleModified()
    {
        // The state is kept in the inner filters: a single modified one makes the whole style
        // count as modified.
        if (innerGraph != nullptr)
            for (int i = 0; i < innerGraph->getNumFilters(); ++i)
                if (auto* f = innerGraph->getFilter (i); f != nullptr && f->isAppliedPresetOrStyleModified())
                    return true;

        return false;
    }

    void ComplexFilter::setAppliedPresetOrStyleModified (bool modified)
    {
        if (innerGraph != nullptr)
            for (int i = 0; i < innerGraph->getNumFilters(); ++i)
                if (auto* f = innerGraph->getFilter (i))
                    f->setAppliedPresetOrStyleModified (modified);
    }

    //==============================================================================
    void ComplexFilter::graphOutputChanged (GenericFilter* filter, OutputPin*)
    {
        // Only the inner result filter's stores reach the output; most stores are of other inner
        // filters, which their kind tells apart without walking the inner graph's list.
        if (innerGraph == nullptr || filter == nullptr || filter->getKind() != GenericFilter::resultKind
              || filter != innerGraph->getResultFilter())
            return;

        if (auto* output = dynamic_cast<VirtualOutputPin*> (getOutputPin (0)))
            outputUpdated (output);
    }

    void ComplexFilter::filterMessage (int severity, GenericFilter*, int code, const juce::String& text)
    {
        // Passed on as this filter's own message, because listeners outside do not know the inner
        // filter.
        notifyFilterMessage (severity, code, text);
    }

    void ComplexFilter::setOriginalCanvasSize (int width, int height)
    {
        // Records the size only; fitting the inner filters to a canvas is the work of
        // adaptToCanvasSize.
        originalWidth = width;
        originalHeight = height;
    }

    void ComplexFilter::getOriginalCanvasSize (int& width, int& height)
    {
        width = originalWidth;
        height = originalHeight;
    }
}
