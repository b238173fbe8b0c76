/*
 * Implements the common part of a graph node: it holds the pins, finds neighbouring filters
 * through their connections, passes changes on to listeners and the graph, and saves and loads the
 * node's state. The pin lock guards both pin lists, a second lock lets progress reports read the
 * outputs without it, and the filter lock covers name, description and properties. The graph
 * pointer is atomic and may be null; size and scale then come from the render environment, and
 * messages go nowhere. A filter has to be initialized after construction to get its pins.
 */
#include "model/filter/GenericFilter.h"
#include "model/filter/FilterRenderEnvironment.h"
#include "model/pins/IPinVisitor.h"
#include "model/PropertyChangeContext.h"
#include "model/PropertyText.h"
#include "model/presets/FilterPropertyPreset.h"
#include "foundation/XmlHelpers.h"
#include <cmath>

namespace quill
{
    //==============================================================================
    GenericFilter::GenericFilter (const juce::String& n, const juce::String& d)
        : name (n), description (d)
    {
        // The filter's properties and its own critical section are one lock.
        setPropertyLock (filterLock);
    }

    // Pins are reference-counted and may outlive the filter, so each one loses its owner pointer
    // before the lists let go of it. The outputs' listeners are told after that, while the pins
    // are still held here.
    GenericFilter::~GenericFilter()
    {
        for (auto* pin : pins.inputs)
            pin->clearOwner();

        pins.inputs.clear();

        for (auto* pin : pins.outputs)
        {
            pin->clearOwner();
            pin->notifyListeners();
        }

        {
            // Taking the lock exclusively waits for a progress report that is still walking the
            // outputs.
            const std::lock_guard<SpreadSharedMutex> progress (outputListLock);
            pins.outputs.clear();
        }
    }

    // The pins are created before the properties are declared; keep this order, as a declaration
    // may look at the pins.
    void GenericFilter::initialize()
    {
        createPins();
        declarePropertiesNow();
    }

    // An empty name keeps the present one. The pin lock is held throughout, and disconnectAllPins
    // takes it again, so it has to be re-entrant.
    int GenericFilter::setGraphManager (IFilterGraph* newGraph, const juce::String& newName)
    {
        ScopedPinLock sl (pinLock);

        if (newName.isNotEmpty())
            setName (newName);

        // Disconnecting comes before the pointer changes, so that anything it sets off in this
        // filter still finds the old graph.
        if (newGraph == nullptr)
            disconnectAllPins();

        graph.store (newGraph);
        return ok;
    }

    // Clears the pointer only while it still names the dying graph; a filter that has already
    // moved to another graph keeps the new one. Unlike setGraphManager (nullptr), it leaves the
    // pins connected and takes no lock.
    void GenericFilter::forgetGraphManager (IFilterGraph* dyingGraph) noexcept
    {
        graph.compare_exchange_strong (dyingGraph, nullptr);
    }

    juce::String GenericFilter::getName() const
    {
        // The copy is made under the lock because setName may replace the text from another
        // thread.
        const juce::ScopedLock sl (filterLock);
        return name;
    }

    void GenericFilter::setName (const juce::String& newName)
    {
        const juce::ScopedLock sl (filterLock);
        name = newName;
    }

    juce::String GenericFilter::getDescription() const
    {
        const juce::ScopedLock sl (filterLock);
        return description;
    }

    int GenericFilter::getKind()
    {
        return kind.load();
    }

    //==============================================================================
    void GenericFilter::getNodePreviewItems (juce::Array<juce::Colour>&) {}
    bool GenericFilter::handleNodeCommand (int, PropertyChangeContext*) { return false; }
    void GenericFilter::aboutToBeRemoved() {}
    bool GenericFilter::canMoveRight() { return true; }
    bool GenericFilter::canMoveLeft()  { return true; }
    int GenericFilter::runOnTestImage() { return 1; }
    bool GenericFilter::isImageGenerator() { return false; }
    void GenericFilter::upstreamPropertiesUpdated (int) {}

    //==============================================================================
    int GenericFilter::getNumInputPins()
    {
        ScopedPinLock sl (pinLock);
        return pins.inputs.size();
    }

    int GenericFilter::getNumOutputPins()
    {
        ScopedPinLock sl (pinLock);
        return pins.outputs.size();
    }

    // The unlocked forms leave it to the caller to keep the pin lists from changing during the
    // call.
    int GenericFilter::getNumInputPinsUnlocked() const noexcept  { return pins.inputs.size(); }
    int GenericFilter::getNumOutputPinsUnlocked() const noexcept { return pins.outputs.size(); }

    // The array's [] checks the index, so one outside the list gives null. The result is a plain
    // pointer: the caller gets no reference that would keep the pin alive.
    InputPin* GenericFilter::getInputPin (int index)
    {
        ScopedPinLock sl (pinLock);
        return pins.inputs[index].get();
    }

    OutputPin* GenericFilter::getOutputPin (int index)
    {
        ScopedPinLock sl (pinLock);
        return pins.outputs[index].get();
    }

    InputPin* GenericFilter::getInputPinUnlocked (int index) const noexcept
    {
        return pins.inputs[index].get();
    }

    OutputPin* GenericFilter::getOutputPinUnlocked (int index) const noexcept
    {
        return pins.outputs[index].get();
    }

    int GenericFilter::addInputPin (InputPin* pin)
    {
        if (pin == nullptr)
            return nullArgument;

        ScopedPinLock sl (pinLock);
        pins.inputs.add (pin);
        return ok;
    }

    // Changing the outputs needs both locks: most readers hold the pin lock alone, and
    // reportRenderProgress holds the output list lock alone. Take them in this order everywhere,
    // or two writers could block each other.
    int GenericFilter::addOutputPin (OutputPin* pin)
    {
        if (pin == nullptr)
            return nullArgument;

        ScopedPinLock sl (pinLock);
        const std::lock_guard<SpreadSharedMutex> progress (outputListLock);
        pins.outputs.add (pin);
        return ok;
    }

    int GenericFilter::insertInputPin (int index, InputPin* pin)
    {
        if (pin == nullptr)
            return nullArgument;

        ScopedPinLock sl (pinLock);

        // An index equal to the size is allowed and appends: with 2 pins, 0 to 2 are valid. It is
        // checked under the lock, so the size cannot change before the insertion.
        if (index < 0 || index > pins.inputs.size())
            return outsideRange;

        pins.inputs.insert (index, pin);
        return ok;
    }

    // Gives ok for a pin that is not in the list too; the list then stays as it is.
    int GenericFilter::removeInputPin (InputPin* pin)
    {
        if (pin == nullptr)
            return nullArgument;

        ScopedPinLock sl (pinLock);
        pins.inputs.removeObject (pin);
        return ok;
    }

    // Appends to the caller's list without clearing it, so inputs and outputs can be gathered into
    // one list. The filter lists further down are cleared first.
    int GenericFilter::getInputPins (juce::Array<Pin*>& list)
    {
        ScopedPinLock sl (pinLock);

        for (auto* pin : pins.inputs)
            list.add (pin);

        return ok;
    }

    int GenericFilter::getOutputPins (juce::Array<Pin*>& list)
    {
        ScopedPinLock sl (pinLock);

        for (auto* pin : pins.outputs)
            list.add (pin);

        return ok;
    }

    // Gives -1 for a pin that is not an output of this filter.
    int GenericFilter::indexOfOutputPin (const OutputPin* pin)
    {
        ScopedPinLock sl (pinLock);
        return pins.outputs.indexOf (pin);
    }

    int GenericFilter::indexOfInputPin (const InputPin* pin)
    {
        ScopedPinLock sl (pinLock);
        return pins.inputs.indexOf (pin);
    }

    InputPin* GenericFilter::getInputPinForInsert (OutputPin*, int, int)
    {
        return nullptr;
    }

    //==============================================================================
    GenericFilter* GenericFilter::getInputFilter (int index)
    {
        // Null for an index outside the list, an unconnected input, or a source pin whose filter
        // has gone and cleared its owner.
        if (auto* input = getInputPin (index))
            if (auto* source = input->getConnectedOutputPin())
                return source->getOwner();

        return nullptr;
    }

    // Lists one entry per connection: a filter fed by this output through two of its inputs
    // appears twice. getAllOutputFilters removes such repeats.
    void GenericFilter::getOutputFilters (int outputIndex, juce::ReferenceCountedArray<GenericFilter>& list)
    {
        list.clear();

        if (auto* output = getOutputPin (outputIndex))
            for (auto* input : output->getConnectedInputs())
                if (auto* owner = input->getOwner())
                    list.add (owner);
    }

    // Here n counts connections, repeats included, and one past the end gives null. The local
    // list's reference ends on return, so something else has to keep the filter alive.
    GenericFilter* GenericFilter::getOutputFilter (int n, int outputIndex)
    {
        juce::ReferenceCountedArray<GenericFilter> list;
        getOutputFilters (outputIndex, list);
        return list[n].get();
    }

    // Two inputs fed by the same filter give one entry, so the list may be shorter than the number
    // of inputs, and a position in it is not an input index.
    void GenericFilter::getDistinctInputFilters (juce::ReferenceCountedArray<GenericFilter>& list)
    {
        list.clear();

        for (int i = 0, n = getNumInputPins(); i < n; ++i)
            if (auto* f = getInputFilter (i))
                list.addIfNotAlreadyThere (f);
    }

    // collectUpstreamFiltersVirtual walks through this method and collectUpstreamFilters through
    // getDistinctInputFilters; in this class both give the same list.
    void GenericFilter::getInputFilters (juce::ReferenceCountedArray<GenericFilter>& list)
    {
        getDistinctInputFilters (list);
    }

    void GenericFilter::getAllOutputFilters (juce::ReferenceCountedArray<GenericFilter>& list)
    {
        list.clear();

        for (int i = 0, n = getNumOutputPins(); i < n; ++i)
        {
            juce::ReferenceCountedArray<GenericFilter> consumers;
            getOutputFilters (i, consumers);

            for (auto* f : consumers)
                list.addIfNotAlreadyThere (f);
        }
    }

    namespace
    {
        // The list is both result and work queue, and its size is read again on each round. If the
        // start has neighbours B and C, and both lead to D, it begins as B, C; B adds D, C finds
        // it listed, D adds nothing, and the walk ends. As no filter is listed twice, a loop in
        // the graph ends too; the start itself is listed only if such a loop leads back to it.
        template <typename Step>
        void closeOver (GenericFilter& start, juce::ReferenceCountedArray<GenericFilter>& list, Step step)
        {
            list.clear();
            step (start, list);

            // Breadth first: every listed filter adds its neighbours that are not listed yet.
            for (int i = 0; i < list.size(); ++i)
            {
                // This has to be a list of its own, because the step functions clear the list they
                // fill; passing the result would lose what was found so far.
                juce::ReferenceCountedArray<GenericFilter> next;
                step (*list.getUnchecked (i), next);

                for (auto* f : next)
                    list.addIfNotAlreadyThere (f);
            }
        }
    }

    void GenericFilter::collectUpstreamFilters (juce::ReferenceCountedArray<GenericFilter>& list)
    {
        closeOver (*this, list, [] (GenericFilter& f, auto& out) { f.getDistinctInputFilters (out); });
    }

    void GenericFilter::collectDownstreamFilters (juce::ReferenceCountedArray<GenericFilter>& list)
    {
        closeOver (*this, list, [] (GenericFilter& f, auto& out) { f.getAllOutputFilters (out); });
    }

    void GenericFilter::collectUpstreamFiltersVirtual (juce::ReferenceCountedArray<GenericFilter>& list)
    {
        closeOver (*this, list, [] (GenericFilter& f, auto& out) { f.getInputFilters (out); });
    }

    // Follows a single line of filters upwards from one input to the first filter of source kind.
    // The search gives null where a filter has no input filter or two different ones; two inputs
    // fed by the same filter count as one.
    GenericFilter* GenericFilter::findChainSourceFilter (int inputIndex)
    {
        Ptr current (getInputFilter (inputIndex));

        while (current != nullptr)
        {
            if (current->getKind() == sourceKind)
                return current.get();

            juce::ReferenceCountedArray<GenericFilter> inputs;
            current->getDistinctInputFilters (inputs);

            if (inputs.size() != 1)
                return nullptr;

            // current takes its own reference here, before the local list that held the filter
            // goes.
            current = inputs.getFirst();
        }

        return nullptr;
    }

    // Works on copies of the lists, whose references keep each pin alive and the loops steady even
    // if a disconnection changes the filter's own lists.
    void GenericFilter::disconnectAllPins()
    {
        juce::ReferenceCountedArray<OutputPin> outputs;
        juce::ReferenceCountedArray<InputPin> inputs;

        {
            ScopedPinLock sl (pinLock);
            outputs = pins.outputs;
            inputs = pins.inputs;
        }

        for (auto* output : outputs)
            for (auto* input : output->getConnectedInputs())
                input->disconnect();

        for (auto* input : inputs)
            if (input->isConnected())
                input->disconnect();
    }

    //==============================================================================
    void GenericFilter::addFilterListener (FilterListener* listener)
    {
        // With null and repeats kept out, the notify loops need no null test and call a listener
        // once per change. The list does not own its listeners: one has to be removed before it is
        // destroyed.
        if (listener != nullptr)
            listeners.addIfNotAlreadyThere (listener);
    }

    void GenericFilter::removeFilterListener (FilterListener* listener)
    {
        listeners.removeFirstMatchingValue (listener);
    }

    void GenericFilter::notifyListenersPropertyChanged (Property* property, PropertyChangeContext* context)
    {
        // Counts by index and reads the size on each round, so that a listener may change the list
        // from inside its call without the loop running past the end. The other notify methods do
        // the same.
        for (int i = 0; i < listeners.size(); ++i)
            listeners.getUnchecked (i)->filterPropertyChanged (this, property, context);
    }

    void GenericFilter::notifyListenersSourceChanged()
    {
        for (int i = 0; i < listeners.size(); ++i)
            listeners.getUnchecked (i)->filterSourceReplaced (this);
    }

    // An exception thrown by a listener to abort the load passes straight through to the caller,
    // and the listeners after it are not asked.
    void GenericFilter::notifyListenersImageNeedsSizing()
    {
        for (int i = 0; i < listeners.size(); ++i)
            listeners.getUnchecked (i)->filterImageNeedsSizing (this);
    }

    void GenericFilter::notifyListenersMovedBy (float dx, float dy)
    {
        for (int i = 0; i < listeners.size(); ++i)
            listeners.getUnchecked (i)->filterMovedBy (this, dx, dy);
    }

    void GenericFilter::notifyListenersMovedTo (float x, float y)
    {
        for (int i = 0; i < listeners.size(); ++i)
            listeners.getUnchecked (i)->filterMovedTo (this, x, y);
    }

    //==============================================================================
    void GenericFilter::notifyFilterMessage (int severity, int code, const juce::String& text)
    {
        if (auto* g = graph.load())
            g->notifyFilterMessage (severity, code, this, text);
    }

    void GenericFilter::outputUpdated (OutputPin* pin)
    {
        if (pin == nullptr)
            return;

        // Only a change of the first output is reported to the graph; for other outputs, or
        // without a graph, nothing happens.
        if (auto* g = graph.load())
            if (getOutputPin (0) == pin)
                g->notifyOutputChanged (this, pin);
    }

    //==============================================================================
    void GenericFilter::getTargetSize (int& width, int& height)
    {
        // The graph's answer comes first, then that of the calling thread's render context, so a
        // filter outside a graph can get different sizes on different threads. 0 x 0 means no
        // target, which SparseImage::createForSource reads as no limit but its own.
        if (auto* g = graph.load())
            return g->getTargetSize (width, height);

        if (auto* env = FilterRenderEnvironment::get())
            if (auto* context = env->getTargetContextForCurrentThread())
                return context->getTargetSize (width, height);

        width = height = 0;
    }

    // Asks in the same order as getTargetSize, with 1 as the last resort so that lengths stay
    // unchanged.
    double GenericFilter::getTargetScale()
    {
        if (auto* g = graph.load())
            return g->getRenderScale();

        if (auto* env = FilterRenderEnvironment::get())
            if (auto* context = env->getTargetContextForCurrentThread())
                return context->getScale();

        return 1.0;
    }

    double GenericFilter::scaleToTarget (double length)
    {
        // A final render uses lengths as they are, whatever scale the graph reports. Otherwise a
        // length of 10 at scale 0.25 becomes 2.5.
        if (auto* env = FilterRenderEnvironment::get())
            if (env->isFinalRenderRunning())
                return length;

        return length * getTargetScale();
    }

    int GenericFilter::scaleToTargetInt (int length)
    {
        auto* env = FilterRenderEnvironment::get();

        // Stricter than scaleToTarget: without an environment or an open project the length stays
        // as it is, even if the graph has a scale. When it is scaled, ties go to the even number:
        // at scale 0.5, 5 gives 2.5 and then 2, while 7 gives 3.5 and then 4.
        if (env == nullptr || env->isFinalRenderRunning() || ! env->hasCurrentProject())
            return length;

        // nearbyint rounds to the nearest integer with ties to even in the default rounding mode.
        return (int) std::nearbyint ((double) length * getTargetScale());
    }

    std::unique_ptr<XImage> GenericFilter::cropImageToArea (RenderContext* context, const XImage* image,
                                                            juce::Rectangle<int> origin, juce::Rectangle<int> target)
    {
        // Null for a missing image or an empty target, so callers have to test the result.
        if (image == nullptr || target.getWidth() <= 0 || target.getHeight() <= 0)
            return {};

        auto result = std::make_unique<XImage> (target.getWidth(), target.getHeight(), true);
        // Both rectangles are in the same coordinates, and origin is the place of the image's
        // first pixel. With origin at (10, 10) and target at (30, 15), copying starts at (20, 5)
        // in the image.
        copyImageArea (result.get(), 0, 0, image, target.getX() - origin.getX(), target.getY() - origin.getY(),
                       target.getWidth(), target.getHeight(), context);
        return result;
    }

    VectorField2D::Ptr GenericFilter::cropVectorFieldToArea (const VectorField2D* field, juce::Rectangle<int> origin,
                                                             juce::Rectangle<int> target, RenderContext* context)
    {
        if (field == nullptr || target.getWidth() <= 0 || target.getHeight() <= 0)
            return {};

        VectorField2D::Ptr result (new VectorField2D (target.getWidth(), target.getHeight(), true));
        // Uses the same offset as cropImageToArea, from the field's first element to the target's
        // corner.
        result->copyRegion (*field, 0, 0, target.getX() - origin.getX(), target.getY() - origin.getY(),
                            target.getWidth(), target.getHeight(), context);
        return result;
    }

    //==============================================================================
    int GenericFilter::saveToXml (std::unique_ptr<juce::XmlElement>& out)
    {
        // The descriptor is fetched for its type index, which is written as "id"; "type" holds the
        // kind. loadFromXml reads neither, so the right class of filter has to exist before its
        // element is loaded.
        FilterInfo info;
        getDescriptor (&info);

        out = std::make_unique<juce::XmlElement> ("filter");
        out->setAttribute ("type", getKind());
        out->setAttribute ("name", getName());
        out->setAttribute ("id", info.typeIndex);
        out->setAttribute ("collapsed", collapsed ? 1 : 0);
        out->setAttribute ("posX", PropertyText::formatDouble (posX));
        out->setAttribute ("posY", PropertyText::formatDouble (posY));
        out->setAttribute ("bypassed", (int) bypassMode.load());
        out->setAttribute ("sourceOrGeneratorExportMode", sourceOrGeneratorExportMode);
        out->setAttribute ("sourceOrGeneratorExportedName", sourceOrGeneratorExportedName);
        out->setAttribute ("implversion", implVersion);

        return savePropertiesToXml (out.get());
    }

    // Attribute names match in any case, and a missing attribute resets its field to a default
    // instead of keeping the old value. The properties are read last, and their result is the one
    // returned.
    int GenericFilter::loadFromXml (const juce::XmlElement* element)
    {
        if (element == nullptr)
            return nullArgument;

        auto text = [element] (const char* attribute) { return getAttributeIgnoringCase (element, attribute, {}); };
        auto has = [element] (const char* attribute) { return hasAttributeIgnoringCase (element, attribute); };

        setName (text ("name"));
        collapsed = getIntAttributeIgnoringCase (element, "collapsed", 0) != 0;
        posX = has ("posX") ? (float) PropertyText::parseDouble (text ("posX")) : 0.0f;
        posY = has ("posY") ? (float) PropertyText::parseDouble (text ("posY")) : 0.0f;
        // Loading yields just 0 or 1: whatever number was saved, text that reads as true comes
        // back as mode 1.
        bypassMode.store (has ("bypassed") && PropertyText::parseBool (text ("bypassed")) ? 1 : 0);
        sourceOrGeneratorExportMode = getIntAttributeIgnoringCase (element, "sourceOrGeneratorExportMode", 0);
        sourceOrGeneratorExportedName = text ("sourceOrGeneratorExportedName");
        // An element without this attribute counts as version 1, not 0.
        implVersion = getIntAttributeIgnoringCase (element, "implversion", 1);

        return loadPropertiesFromXml (element);
    }

    //==============================================================================
    void GenericFilter::propertyChanged (int, PropertyChangeContext*)
    {
        // Does not look at which property changed, so each change reported here invalidates the
        // output.
        invalidateArea ({}, nullptr);
    }

    void GenericFilter::propertiesApplied (PropertyChangeContext* context)
    {
        // Applying properties without a context, or with one that is not a direct change,
        // invalidates nothing here.
        if (context != nullptr && context->isDirectChange())
            invalidateArea ({}, nullptr);
    }

    void GenericFilter::adaptToReferenceCanvasSize()
    {
        adaptToCanvasSize (-1, -1);
    }

    bool GenericFilter::getPropertyImage (const juce::String& propertyName, std::unique_ptr<XImage>& image)
    {
        // The return value says whether the property is one that has an image, not whether an
        // image was made: with no first output the answer is true and the image null.
        if (propertyName != "Brush family")
            return false;

        auto* output = getOutputPin (0);
        image = output != nullptr ? output->getPreviewImage() : nullptr;
        return true;
    }

    int GenericFilter::getDescriptor (FilterInfo* info)
    {
        if (info == nullptr)
            return nullArgument;

        info->name = getName();
        info->description = getDescription();
        info->typeIndex = typeIndex;
        info->firstFlag = true;
        info->secondFlag = false;

        auto* guidLookup = TypeGuidLookup::get();
        // Two tests are needed, as there may be no lookup installed or an installed function
        // object may be empty; either way the null id is used.
        info->typeGuid = guidLookup != nullptr && *guidLookup ? (*guidLookup) (typeIndex) : juce::Uuid::null();

        info->appliedPresetOrStyleId = getAppliedPresetOrStyleId();
        info->appliedPresetOrStyleModified = isAppliedPresetOrStyleModified();
        info->reserved = 0;
        info->reservedText = {};
        return ok;
    }

    // Divides by the number of inputs: with 2 inputs, indices 4 and 5 both map to 2. Without
    // inputs the index is returned unchanged, which also avoids dividing by zero.
    int GenericFilter::mapPropertyIndex (int index)
    {
        auto n = getNumInputPins();
        return n > 0 ? index / n : index;
    }

    void GenericFilter::visitInputFilter (IPinVisitor& visitor, int index)
    {
        if (getNumOutputPins() > 0)
            visitor.visitOutputPin (getOutputPin (index));
    }

    //==============================================================================
    void GenericFilter::reportRenderProgress (juce::int64 units)
    {
        // Kernels report once a row from every tile worker: the pin lock (held through whole
        // computations) would make them queue, so the output list has a short lock of its own for
        // this, which readers share, and adding progress is an atomic add.
        const std::shared_lock<SpreadSharedMutex> progress (outputListLock);

        // Each output is credited with the full number of units, not with a share of them.
        for (auto* output : pins.outputs)
            output->addProgress ((int) units);
    }

    bool GenericFilter::isRenderCancelled()
    {
        // Outside a render pipeline there is no state, and work done there counts as not
        // cancelled.
        auto* state = RenderContext::getPipelineState();
        return state != nullptr && state->isRenderCancelled();
    }

    RenderCancelHint* GenericFilter::getCancelHint()
    {
        auto* state = RenderContext::getPipelineState();
        // Without a pipeline state the shared hint stands in, so code that polls a hint needs no
        // separate path.
        return state != nullptr ? state->getCancelHint() : &RenderCancelHint::neverRaised();
    }

    // The factor scaleToTarget applies: 1 during a final render, else the target's scale.
    double GenericFilter::getRenderScale()
    {
        return scaleToTarget (1.0);
    }

    bool GenericFilter::canBeBypassed()
    {
        // -1 stands for no input that could be passed through.
        return bypassInputIndex.load() != -1;
    }

    void GenericFilter::setBypassMode (juce::uint8 mode)
    {
        // Stores the mode and nothing more; the output is not invalidated here.
        bypassMode.store (mode);
    }

    juce::uint8 GenericFilter::getBypassMode()
    {
        return bypassMode.load();
    }

    //==============================================================================
    int GenericFilter::savePresetToXml (std::unique_ptr<juce::XmlElement>& out, const juce::String& presetName, int thumbnailSize)
    {
        return saveFilterPreset (*this, out, presetName, thumbnailSize);
    }

    int GenericFilter::applyPresetXml (const juce::XmlElement* element)
    {
        return applyFilterPreset (*this, element);
    }

    // By default a filter offers no actions and answers false to each id.
    void GenericFilter::getFilterActions (juce::Array<FilterActionEntry>&)   {}
    bool GenericFilter::performFilterAction (int)                            { return false; }
}
