/*
 * Keeps a stack of picture layers and composites it into one output image. A layer is an input pin
 * plus a block of consecutive properties whose position follows from the pin's index, so pins and
 * blocks have to be inserted and removed together. process fetches the pictures of the shown
 * layers, masks and blends them from the last pin up to pin 0, adjusts the composite and stores it
 * in the output pin. An input that loses its connection takes its layer with it unless removal is
 * suspended. The filter listens to the layers' alpha maps, so that a changed map invalidates the
 * output.
 */
#include "graph/result/ResultFilter.h"
#include "graph/result/PaintingLayers.h"
#include "model/PreviewRendering.h"
#include "graph/GraphManager.h"
#include "model/result/LayerCaption.h"
#include "model/result/ResultFilterEnvironment.h"
#include "model/pins/IPinVisitor.h"
#include "model/pins/VirtualOutputPin.h"
#include "foundation/BlendModes.h"
#include "foundation/XmlHelpers.h"
#include "core/Log.h"

namespace quill
{
    ResultFilter::ResultFilter (const juce::String& name, const juce::String& description)
        : GenericFilter (name, description)
    {
        postProcessing = new PostProcessing (this);
        postProcessing->declarePropertiesNow();

        initialize();
        setKind (resultKind);
        setTypeIndex (16);
        setName (TRANS (name));
    }

    ResultFilter::~ResultFilter()
    {
        if (auto* env = getResultFilterEnvironment())
            if (auto* control = env->getBitmapEditorControl())
                control->removeChangeListener (this);

        // A map may outlive this filter (undo, a copy of a layer): it must not call back here.
        juce::ReferenceCountedArray<AlphaMap> maps;
        collectAlphaMaps (maps);

        // collectAlphaMaps covers the layers only, so the image mask has to be added by hand to
        // lose its listener too.
        if (imageMask != nullptr)
            maps.add (imageMask);

        for (auto* map : maps)
            map->removeListener (this);

        postProcessing = nullptr;
        imageMask = nullptr;
    }

    void ResultFilter::createPins()
    {
        ImageOutputPin::Ptr output (new ImageOutputPin (this, "Output"));
        output->setType (PinType::image, 1);
        addOutputPin (output.get());
    }

    void ResultFilter::declareProperties() {}

    //==============================================================================
    ResultFilter::ScopedLayerKeeping::ScopedLayerKeeping (ResultFilter* f) : filter (f)
    {
        // A counter rather than a flag: when an inner scope ends, removal stays suspended for the
        // outer one. The scope holds a counted reference, so the filter is still there when the
        // destructor counts down.
        if (filter != nullptr)
            ++filter->suspendLayerRemoval;
    }

    ResultFilter::ScopedLayerKeeping::~ScopedLayerKeeping()
    {
        if (filter != nullptr)
            --filter->suspendLayerRemoval;
    }

    //==============================================================================
    Property* ResultFilter::getLayerProperty (int layer, int offset) const
    {
        if (layer < 0)
            return nullptr;

        // With eight properties per layer, offset 2 of layer 3 is property 3 x 8 + 2 = 26.
        return getProperty (layer * propertiesPerLayer + offset);
    }

    namespace
    {
        template <typename T>
        FilterProperty<T>* typedValue (Property* p)
        {
            // A missing property and a value of another type both come out as null, so the
            // accessors below need a single check before they fall back to their default.
            return p != nullptr ? dynamic_cast<FilterProperty<T>*> (p->getValue()) : nullptr;
        }

        int connectThroughGraph (GenericFilter& owner, OutputPin* source, InputPin* input)
        {
            // Inside a graph the connection goes through connectPins and its cycle check; the
            // direct way below is for a filter that has no GraphManager. The source must not be
            // null here, and 0 means connected.
            if (auto* graph = dynamic_cast<GraphManager*> (owner.getGraphManager()))
                return graph->connectPins (source, input);

            return source->connect (input);
        }

        void refreshPreview()
        {
            if (auto* previews = PreviewRendering::get())
                previews->refreshPreview();
        }
    }

    InputPin* ResultFilter::createLayerProperties (int index, const juce::OwnedArray<Property>* templateProperties)
    {
        // An index equal to the number of pins is allowed and appends: with three layers, 0 to 3
        // are valid.
        if (! juce::isPositiveAndNotGreaterThan (index, getNumInputPins()))
            return nullptr;

        // Checked before the pin goes in. A short template found later would leave a pin without
        // its full block, and the blocks of all layers behind it would no longer match their pins.
        if (templateProperties != nullptr && templateProperties->size() < propertiesPerLayer)
            return nullptr;

        InputPin::Ptr pin (new InputPin (this, {}));
        pin->setType (PinType::image, 1);

        if (insertInputPin (index, pin.get()) != 0)
            return nullptr;

        // Inserting here pushes the later blocks back by one block: a new layer 1 takes properties
        // 8 to 15, and the former layer 1, whose pin has just become input 2, moves to 16 to 23.
        const int first = index * propertiesPerLayer;

        if (templateProperties != nullptr)
        {
            for (int k = 0; k < propertiesPerLayer; ++k)
                insertProperty (first + k, templateProperties->getUnchecked (k)->clone());

            // A template can bring an alpha map along. Without this registration a change of that
            // map would not invalidate the output.
            if (auto* map = getLayerAlphaMap (index))
                map->addListener (this);
        }
        else
        {
            auto group = createLayerPropertyGroup();

            for (int k = 0; k < propertiesPerLayer; ++k)
                insertProperty (first + k, std::move (group[(size_t) k]));
        }

        return pin.get();
    }

    void ResultFilter::addLayers (int count)
    {
        // The pin count is read anew for each layer, so each one lands behind the one before. A
        // count of zero or less adds nothing.
        for (int i = 0; i < count; ++i)
            createLayerProperties (getNumInputPins());
    }

    InputPin* ResultFilter::getInputPinForInsert (OutputPin* source, int mode, int index)
    {
        if (source == nullptr)
            return nullptr;

        const int n = getNumInputPins();
        int position = 0;

        switch (mode)
        {
            case 0: position = 0; break;
            case 1: position = n; break;
            case 2: position = index; break;
            case 3: position = index + 1; break;

            case 4:
            {
                InputPin::Ptr pin (getInputPin (index));

                if (pin != nullptr && pin->isConnected())
                {
                    // The layer keeps its pin and properties while its chain goes and its new
                    // content comes: the connection below would otherwise drop it when it
                    // replaces a source that the chain removal left in place.
                    ScopedLayerKeeping keep (this);

                    if (removeInputChain (this, pin.get()) != 0)
                        return nullptr;

                    // The old chain is gone by now, so a refused connection leaves the layer in
                    // place but without content.
                    return connectThroughGraph (*this, source, pin.get()) == 0 ? pin.get() : nullptr;
                }

                // An unconnected layer is not filled; the new layer goes in at its index and
                // pushes it one place down.
                position = index;
                break;
            }

            default:
                return nullptr;
        }

        // The range check for modes 2, 3 and 4 happens in here. With three layers, mode 3 and
        // index 2 give position 3, which appends; index 3 gives position 4 and null.
        auto* pin = createLayerProperties (position);

        if (pin == nullptr)
            return nullptr;

        return connectThroughGraph (*this, source, pin) == 0 ? pin : nullptr;
    }

    void ResultFilter::getLayerProperties (InputPin* pin, juce::Array<Property*>& out)
    {
        auto layer = pin != nullptr ? indexOfInputPin (pin) : -1;

        if (layer < 0)
            return;

        for (int k = 0; k < propertiesPerLayer; ++k)
            if (auto* p = getLayerProperty (layer, k))
                out.add (p);
    }

    // Clones outlive the layer, so they can be taken before it is removed and later serve as the
    // template for createLayerProperties.
    void ResultFilter::collectLayerPropertyCopies (InputPin* pin, juce::OwnedArray<Property>& copies)
    {
        auto layer = pin != nullptr ? indexOfInputPin (pin) : -1;

        if (layer < 0)
            return;

        for (int k = 0; k < propertiesPerLayer; ++k)
            if (auto* p = getLayerProperty (layer, k))
                copies.add (p->clone().release());
    }

    int ResultFilter::getLayerBlendMode (int layer)
    {
        // The property stores a choice counted from 0 while blend modes count from 1: a stored
        // index of 4 is mode 5. setLayerBlendMode subtracts the 1 again.
        if (auto* v = typedValue<EnumProperty> (getLayerProperty (layer, LayerProperty::blendingMode)))
        {
            auto modes = v->getValue();

            // A damaged file may store any index: only the 23 layer modes are valid.
            if (modes.hasSelection() && BlendModes::isLayerMode (modes.getSelectedIndex() + 1))
                return modes.getSelectedIndex() + 1;
        }

        return blendNormal;
    }

    void ResultFilter::setLayerBlendMode (int layer, int mode)
    {
        if (! BlendModes::isLayerMode (mode))
            return;

        if (auto* v = typedValue<EnumProperty> (getLayerProperty (layer, LayerProperty::blendingMode)))
        {
            // The selection is changed on a local copy, so it takes effect only once setValue
            // hands it back.
            auto modes = v->getValue();
            modes.setSelected (mode - 1);
            v->setValue (modes);
            propertiesChanged (nullptr);
        }
    }

    juce::String ResultFilter::getLayerName (int layer)
    {
        auto* p = getLayerProperty (layer, LayerProperty::name);

        // A layer that does not exist ends here, so neither of the fallbacks below is asked about
        // it.
        if (p == nullptr)
            return {};

        // The text alone decides: a name that is not empty wins, whatever the layer's
        // useCustomName value says.
        auto custom = getLayerCustomName (layer);
        if (custom.isNotEmpty())
            return custom;
        // A painting laid over another layer is named after its painting, not after the chain
        // of helpers and the picture beneath that feed it.
        if (auto* painter = findPaintingOverLayer (*this, layer))
            return painter->getName();
        return getInputCaption (layer);
    }

    juce::String ResultFilter::getInputCaption (int layer)
    {
        // The qualification is needed: inside the class the member of the same name hides the free
        // function, and the call would not find it.
        return quill::getInputCaption (*this, layer);
    }

    void ResultFilter::collectInputFilters (int layer, juce::ReferenceCountedArray<GenericFilter>& out)
    {
        // Emptied before the first return, so a caller that reuses its array does not see the
        // filters of another layer.
        out.clear();

        GenericFilter::Ptr first (getInputFilter (layer));

        if (first == nullptr || first->getKind() == sourceKind)
            return;

        out.add (first);

        juce::ReferenceCountedArray<GenericFilter> upstream;
        first->collectUpstreamFilters (upstream);

        // Branches of the chain can meet again further up; the check keeps a filter from being
        // listed twice.
        for (auto* f : upstream)
            if (f->getKind() != sourceKind)
                out.addIfNotAlreadyThere (f);
    }

    int ResultFilter::collectAlphaMaps (juce::ReferenceCountedArray<AlphaMap>& maps)
    {
        // The array is added to, not cleared, and a map held by two layers is appended twice.
        for (int i = 0, n = getNumInputPins(); i < n; ++i)
            if (auto* map = getLayerAlphaMap (i))
                maps.add (map);

        return maps.size();
    }

    //==============================================================================
    int ResultFilter::getLayerOpacity (int layer)
    {
        // A missing layer reads as 0 percent and, in isLayerVisible, as hidden, so process neither
        // fetches nor blends it.
        auto* v = typedValue<int> (getLayerProperty (layer, LayerProperty::opacity));
        return v != nullptr ? v->getValue() : 0;
    }

    bool ResultFilter::isLayerVisible (int layer)
    {
        auto* v = typedValue<bool> (getLayerProperty (layer, LayerProperty::visible));
        return v != nullptr && v->getValue();
    }

    bool ResultFilter::isLayerLocked (int layer)
    {
        auto* v = typedValue<bool> (getLayerProperty (layer, LayerProperty::locked));
        return v != nullptr && v->getValue();
    }

    juce::String ResultFilter::getLayerCustomName (int layer)
    {
        auto* v = typedValue<juce::String> (getLayerProperty (layer, LayerProperty::name));
        return v != nullptr ? v->getValue() : juce::String();
    }

    bool ResultFilter::getUseLayerCustomName (int layer)
    {
        auto* v = typedValue<bool> (getLayerProperty (layer, LayerProperty::useCustomName));
        return v != nullptr && v->getValue();
    }

    bool ResultFilter::getUseLayerAlphaMap (int layer)
    {
        auto* v = typedValue<bool> (getLayerProperty (layer, LayerProperty::useAlphaMap));
        return v != nullptr && v->getValue();
    }

    AlphaMap* ResultFilter::getLayerAlphaMap (int layer)
    {
        auto* v = typedValue<PropertyObjectPtr> (getLayerProperty (layer, LayerProperty::alphaMap));

        if (v == nullptr)
            return nullptr;

        // The property keeps its reference, so the pointer stays valid after the copy goes.
        return dynamic_cast<AlphaMap*> (v->getValue().get());
    }

    // The pointer from getLayerAlphaMap lives only as long as something else holds the map. This
    // reference keeps the map alive for its user even if setLayerAlphaMap puts another one into
    // the property meanwhile.
    AlphaMap::Ptr ResultFilter::getLayerAlphaMapReference (int layer)
    {
        auto* v = typedValue<PropertyObjectPtr> (getLayerProperty (layer, LayerProperty::alphaMap));

        if (v == nullptr)
            return {};

        // The value's copy holds a reference of its own while the map is looked at.
        auto value = v->getValue();
        return AlphaMap::Ptr (dynamic_cast<AlphaMap*> (value.get()));
    }

    std::shared_ptr<const XImage> ResultFilter::getLayerMaskImage (int layer)
    {
        auto map = getLayerAlphaMapReference (layer);

        if (map == nullptr)
            return {};

        // The lock belongs to the map. Locals are destroyed in reverse order, so the lock is
        // released before the reference above can let the map go. The returned shared pointer
        // keeps the image alive after that.
        const juce::ScopedLock sl (map->getImageLock());
        return map->getSharedImage();
    }

    void ResultFilter::setLayerOpacity (int layer, int percent)
    {
        if (auto* v = typedValue<int> (getLayerProperty (layer, LayerProperty::opacity)))
            v->setValue (percent);

        propertiesChanged (nullptr);
    }

    void ResultFilter::setLayerVisible (int layer, bool visible)
    {
        if (auto* v = typedValue<bool> (getLayerProperty (layer, LayerProperty::visible)))
            v->setValue (visible);

        propertiesChanged (nullptr);
    }

    void ResultFilter::setUseLayerCustomName (int layer, bool use)
    {
        if (auto* v = typedValue<bool> (getLayerProperty (layer, LayerProperty::useCustomName)))
            v->setValue (use);

        propertiesChanged (nullptr);
    }

    void ResultFilter::setLayerCustomName (int layer, const juce::String& name)
    {
        if (auto* v = typedValue<juce::String> (getLayerProperty (layer, LayerProperty::name)))
            v->setValue (name);
    }

    void ResultFilter::setUseLayerAlphaMap (int layer, bool use)
    {
        if (auto* v = typedValue<bool> (getLayerProperty (layer, LayerProperty::useAlphaMap)))
            v->setValue (use);

        // The value is stored before anyone is told, so the preview and the listeners that read it
        // back find the new setting.
        propertiesChanged (nullptr);
        refreshPreview();
        notifyLayerChanged (this, layer);
    }

    void ResultFilter::setLayerAlphaMap (int layer, AlphaMap* map)
    {
        auto* v = typedValue<PropertyObjectPtr> (getLayerProperty (layer, LayerProperty::alphaMap));

        if (v == nullptr)
            return;

        // The property may hold the last reference to the old map. This one keeps the map alive
        // past setValue, so that the listener can still be removed from it.
        AlphaMap::Ptr previous (getLayerAlphaMap (layer));
        v->setValue (PropertyObjectPtr (map));

        // The value's copy rule may have stored a copy of the map: listen to what is held.
        AlphaMap::Ptr held (getLayerAlphaMap (layer));

        // Nothing is dropped when the property still holds the same map. Otherwise the old map
        // loses this filter only if no other layer and not the image mask uses it.
        if (previous != nullptr && previous != held)
            dropMapListenerUnlessShared (previous.get(), layer);

        if (held != nullptr)
            held->addListener (this);
    }

    void ResultFilter::clearLayerAlphaMap (int layer)
    {
        // Only the map goes; the layer's useAlphaMap value stays as it was.
        setLayerAlphaMap (layer, nullptr);
        notifyLayerChanged (this, layer);
    }

    AlphaMap* ResultFilter::getOrCreateLayerAlphaMap (int layer)
    {
        if (auto* map = getLayerAlphaMap (layer))
            return map;

        // Asked first, so that no map is created for a layer that does not exist.
        if (getLayerProperty (layer, LayerProperty::alphaMap) == nullptr)
            return nullptr;

        auto created = AlphaMap::create();

        if (created == nullptr)
            return nullptr;

        // The map is put in before the switch is turned on, because setUseLayerAlphaMap notifies
        // listeners, which should find the map in place.
        setLayerAlphaMap (layer, created.get());
        setUseLayerAlphaMap (layer, true);
        // Read back from the property instead of returning the created map, since the property may
        // hold a copy and edits to the original would then be lost.
        return getLayerAlphaMap (layer);
    }

    void ResultFilter::layerPropertyChanged (int propertyIndex, ILayerPropertyWrapper* wrapper)
    {
        // The remainder strips the layer from the index: 26 % 8 is 2, the visible property of
        // layer 3.
        if (propertyIndex % propertiesPerLayer == LayerProperty::visible && wrapper != nullptr)
            wrapper->layerPropertyNotification (LayerProperty::visible, wrapper);

        invalidate();
    }

    int ResultFilter::indexOfLayerMap (const AlphaMap* map)
    {
        if (map == nullptr)
            return -1;

        // Several layers may share a map; the search from input 0 then answers with the topmost of
        // them, which is the one alphaMapPaintRequested opens for editing.
        for (int i = 0, n = getNumInputPins(); i < n; ++i)
            if (getLayerAlphaMap (i) == map)
                return i;

        return -1;
    }

    void ResultFilter::dropMapListenerUnlessShared (AlphaMap* map, int exceptLayer)
    {
        // The excepted layer may still hold the map, as it does in pinDisconnected, which calls
        // this before the layer's properties go. Counting it would keep the listener registered
        // for good.
        for (int i = 0, n = getNumInputPins(); i < n; ++i)
            if (i != exceptLayer && getLayerAlphaMap (i) == map)
                return;

        // The same map can also serve as the image mask, and then the filter has to go on
        // listening to it.
        if (map != getAlphaMap())
            map->removeListener (this);
    }

    //==============================================================================
    int ResultFilter::removeInputPin (InputPin* pin)
    {
        if (pin == nullptr || indexOfInputPin (pin) < 0)
            return GraphErrorCode::layerOutOfRange;

        // Only the pin goes here. The layer's property block is left to the caller, as in
        // pinDisconnected; without that step every later layer would read the block of its
        // predecessor.
        return GenericFilter::removeInputPin (pin);
    }

    void ResultFilter::pinDisconnected (Pin* pin)
    {
        if (isLayerRemovalSuspended())
            return;

        auto* input = dynamic_cast<InputPin*> (pin);
        // The index has to be found while the pin is still in the list: it locates both the map
        // and the property block below.
        auto layer = input != nullptr ? indexOfInputPin (input) : -1;

        if (layer < 0)
            return;

        // Removing the pin from the filter may release its last other reference while it is still
        // in use here.
        InputPin::Ptr keep (input);

        // The map is reachable only through the layer's properties, so the listener is dropped
        // before they are removed.
        if (auto* map = getLayerAlphaMap (layer))
            dropMapListenerUnlessShared (map, layer);

        removeInputPin (input);
        // Takes out the block of the pin just removed, for layer 2 the properties 16 to 23, so
        // that the layers behind move up in step with their pins.
        removeProperties (layer * propertiesPerLayer, propertiesPerLayer);
        invalidate();
        validateProperties();
    }

    GenericFilter::Area ResultFilter::getInputAreaForOutputArea (const Area& area, Pin* pin)
    {
        // The pin list is read through the unlocked variants because this scope already holds the
        // pin lock.
        ScopedPinLock sl (getPinLock());

        const int n = getNumInputPinsUnlocked();
        auto* last = n > 0 ? getInputPinUnlocked (n - 1) : nullptr;

        if (area.has_value())
        {
            // The last input sets the size of the output, so only its areas carry over unchanged.
            // For another input the empty answer stands for the whole output.
            if (pin == nullptr || (last != nullptr && pin == last))
                return area;

            return {};
        }

        if (last == nullptr)
            return {};

        // Reached without an area, when the output's own extent is wanted. No layers or an
        // unconnected last layer give no area.
        if (auto source = last->getSource())
            return source->getOutputArea();

        return {};
    }

    void ResultFilter::visitInputFilter (IPinVisitor& visitor, int)
    {
        if (getNumInputPins() > 0)
            visitor.visitOutputPin (getOutputPin (0));
    }

    //==============================================================================
    int ResultFilter::saveToXml (std::unique_ptr<juce::XmlElement>& out)
    {
        // The base call comes first because it fills the element that the children below are
        // attached to.
        if (auto code = GenericFilter::saveToXml (out))
            return code;

        auto* settings = out->createNewChildElement ("postprocessing");

        if (auto code = postProcessing->savePropertiesToXml (settings))
            return code;

        auto mask = getImageMaskReference();

        if (mask != nullptr && mask->canSerialize())
        {
            auto element = std::make_unique<juce::XmlElement> ("alphamap");

            // A mask that cannot be saved is left out, and its element is freed with the pointer;
            // the rest of the filter is still saved.
            if (mask->saveToXml (element.get()) == 0)
                out->addChildElement (element.release());
        }

        return 0;
    }

    int ResultFilter::loadFromXml (const juce::XmlElement* element)
    {
        if (auto code = GenericFilter::loadFromXml (element))
            return code;

        // The maps can be collected only after the base has loaded the layer properties. Without
        // the registration a loaded map could change without reaching alphaMapChanged.
        juce::ReferenceCountedArray<AlphaMap> maps;
        collectAlphaMaps (maps);

        for (auto* map : maps)
            map->addListener (this);

        // Both child elements are optional; when one is absent, the present post-processing
        // settings or image mask stay as they are.
        if (auto* settings = getChildByNameIgnoringCase (element, "postprocessing"))
            if (auto code = postProcessing->loadPropertiesFromXml (settings))
                return code;

        if (auto* maskElement = getChildByNameIgnoringCase (element, "alphamap"))
        {
            auto mask = AlphaMap::create();

            if (mask == nullptr)
            {
                writeToLog ("ResultFilter::loadFromXml: no alpha map class is installed; the image mask is not read");
                return 0;
            }

            // Read completely before it is installed, so a failing mask element does not replace
            // the mask the filter has.
            if (auto code = mask->loadFromXml (maskElement))
                return code;

            if (mask.get() != getAlphaMap())
                setAlphaMap (mask.get());
        }

        return 0;
    }

    //==============================================================================
    void ResultFilter::alphaMapChanged (AlphaMap* map)
    {
        // A map that is only the image mask does not invalidate here: it is applied to the
        // finished picture during scene composition and is no part of this output.
        if (indexOfLayerMap (map) >= 0)
            invalidate();
    }

    void ResultFilter::alphaMapPaintRequested (AlphaMap* map)
    {
        auto layer = indexOfLayerMap (map);

        if (layer >= 0)
            editLayerMask (layer, true);
    }

    void ResultFilter::alphaMapResetToAutomatic (AlphaMap* map)
    {
        alphaMapChanged (map);
    }

    //==============================================================================
    namespace
    {
        // The image pin whose cache item holds what `pin` answers: the pin itself, or the inner
        // pin a complex filter's output forwards to (unless a bypass step runs first); null else.
        OutputPin::Ptr pinAnsweringFromItsItem (OutputPin::Ptr pin)
        {
            // The limit ends the walk if pins forward in a circle or through a very long chain.
            // The null answer only means that the tile gets composited and stored as a picture of
            // its own.
            for (int depth = 0; pin != nullptr && depth < 8; ++depth)
            {
                if (dynamic_cast<ImageOutputPin*> (pin.get()) != nullptr)
                    return pin;

                auto* forwarding = dynamic_cast<VirtualOutputPin*> (pin.get());
                if (forwarding == nullptr)
                    return {};

                if (auto* owner = forwarding->getOwner(); forwarding->getInnerIndex() == 0 && (owner == nullptr || owner->getBypassMode() == 1))
                    return {};

                pin = forwarding->getInnerPin();
            }
            return {};
        }
    }

    int ResultFilter::process (RenderContext* context)
    {
        if (RenderContext::isCancelled (context))
            return failed;

        auto* target = dynamic_cast<ImageOutputPin*> (getOutputPin (0));

        if (target == nullptr)
            return failed;

        juce::Rectangle<int> outputArea;
        juce::ReferenceCountedArray<InputPin> inputs;

        {
            // The area and the pins are taken together under the lock, then used without it, since
            // fetching results can take long. The references keep a pin alive if its layer is
            // removed meanwhile.
            ScopedPinLock sl (getPinLock());

            auto a = target->getOutputArea();

            if (! a.has_value() || a->getWidth() < 1 || a->getHeight() < 1)
                return failed;

            outputArea = *a;

            for (int i = 0, n = getNumInputPinsUnlocked(); i < n; ++i)
                inputs.add (getInputPinUnlocked (i));
        }

        // The context's area is the tile to compute; without one the whole output is computed.
        const auto area = RenderContext::getArea (context).value_or (outputArea);
        const int n = inputs.size();
        std::unique_ptr<XImage> composite;
        OutputPin::Ptr passedOnFrom;

        if (n > 0)
        {
            // Only the order of fetching rotates from call to call, so that tiles computed side by
            // side start on different layers; the order of compositing never changes.
            const int start = ((compositingStartIndex.fetch_add (1) % n) + n) % n;

            std::vector<std::unique_ptr<XImage>> slots ((size_t) n);
            std::vector<bool> shown ((size_t) n);
            std::vector<int> opacities ((size_t) n);
            int numShown = 0, lastShown = -1;

            for (int i = 0; i < n; ++i)
            {
                // Opacity is read once and limited, so a stored 130 counts as 100 and the choice
                // of what to fetch agrees with what is blended later.
                opacities[(size_t) i] = juce::jlimit (0, 100, getLayerOpacity (i));
                shown[(size_t) i] = isLayerVisible (i) && opacities[(size_t) i] != 0;
                if (shown[(size_t) i])
                    ++numShown, lastShown = i;
            }

            // One layer at full opacity, unmasked, and a post-processing that changes nothing:
            // the result is that layer's picture as it stands, which the output then reads from
            // the layer's cache item instead of keeping a copy. Decided once a tile: the mask and
            // the post-processing are left out below, so a change meanwhile (which invalidates the
            // output) cannot make the tile's pixels differ from the item's.
            if (numShown == 1 && opacities[(size_t) lastShown] == 100 && ! layerMaskApplies (lastShown)
                  && postProcessing->leavesImageAsItIs())
                passedOnFrom = pinAnsweringFromItsItem (inputs.getUnchecked (lastShown)->getSource());

            // With n = 3 and start = 1 the layers are fetched in the order 0, 2, 1. Each picture
            // goes into the slot of its own layer, so the stacking order is not affected.
            for (int k = n - 1; k >= 0 && ! RenderContext::isCancelled (context); --k)
            {
                const int e = (k + start) % n;

                if (shown[(size_t) e])
                    slots[(size_t) e] = inputs.getUnchecked (e)->getResult (area);
            }

            // An upper bound of -1 includes layer 0, so the whole stack is blended. Masks are
            // skipped when the layer's picture is passed on as it stands.
            if (auto code = compositeBottomUp (slots, shown, opacities, -1, passedOnFrom == nullptr, area, context, composite); code != 0)
            {
                notifyFilterMessage (0, code, "Blend algorithm failed.");
                return code;
            }
        }

        // Cancelling can leave slots empty or the blending half done. Returning here, before
        // anything is stored, keeps such a picture out of the cache.
        if (RenderContext::isCancelled (context))
            return ok;

        if (composite != nullptr && passedOnFrom == nullptr)
        {
            if (auto code = postProcessing->apply (composite, context))
            {
                // A half-adjusted picture is not the result: nothing is stored, the tile stays
                // invalid and is computed again.
                writeToLog ("ResultFilter: post-processing failed with code " + juce::String (code));
                return code;
            }
        }
        else if (composite == nullptr)
        {
            // Nothing visible: the result is transparent. Storing it keeps the output from being
            // computed again and again.
            composite = std::make_unique<XImage> (area.getWidth(), area.getHeight(), true);
        }

        if (RenderContext::isCancelled (context))
            return ok;

        // The tile asked for on this thread goes to the caller as it is, instead of being read
        // back out of the cache.
        if (auto* from = dynamic_cast<ImageOutputPin*> (passedOnFrom.get()); from != nullptr && composite != nullptr)
            target->storeImagePassedOn (composite.get(), area, *from);
        else
            target->storeImage (composite.get(), area);
        target->handOverStoredImage (composite);
        // The cast applies to the width before the multiplication, so the product is 64 bits wide:
        // 50000 x 50000 is 2500000000, more than a 32-bit int holds.
        RenderContext::reportProgress (context, (juce::int64) area.getWidth() * area.getHeight());
        return ok;
    }

    int ResultFilter::compositeBottomUp (std::vector<std::unique_ptr<XImage>>& slots, const std::vector<bool>& shown,
                                         const std::vector<int>& opacities, int above, bool applyMasks, const juce::Rectangle<int>& area,
                                         RenderContext* context, std::unique_ptr<XImage>& composite)
    {
        // The highest index is the bottom layer, and the loop stops before the layer named by the
        // bound. When cancelled it ends early and still returns ok with a partial composite, so
        // callers have to check for cancellation themselves.
        for (int i = (int) slots.size() - 1; i > above && ! RenderContext::isCancelled (context); --i)
        {
            auto& image = slots[(size_t) i];

            // A shown layer can still lack a picture, when its fetch gave none or was cut off; it
            // is passed over like a hidden one.
            if (! shown[(size_t) i] || image == nullptr)
                continue;

            if (applyMasks)
                applyLayerAlphaMap (image.get(), i, area, context);

            // Masking may have stopped halfway when cancelled, so the picture must not be blended
            // any more.
            if (RenderContext::isCancelled (context))
                break;

            const int opacity = opacities[(size_t) i];

            // The lowest picture becomes the canvas. Nothing lies beneath it, so its blend mode
            // plays no part and its opacity is worked into its alphas: 60 percent multiplies them
            // by 0.6.
            if (composite == nullptr)
            {
                composite = std::move (image);

                if (opacity < 100)
                    composite->getImage().multiplyAllAlphas ((float) opacity / 100.0f);

                continue;
            }

            auto code = blendImages (composite.get(), image.get(), 0, 0, getLayerBlendMode (i), (float) opacity,
                                     context, image->getWidth(), image->getHeight());
            // Each picture is freed as soon as it is blended, so memory use falls while the stack
            // is worked through.
            image.reset();

            if (code != 0)
                return code;
        }

        return ok;
    }

    std::unique_ptr<XImage> ResultFilter::compositeLayersBelow (int layer, juce::Rectangle<int> area, RenderContext* context)
    {
        juce::ReferenceCountedArray<InputPin> inputs;

        {
            ScopedPinLock sl (getPinLock());

            for (int i = 0, n = getNumInputPinsUnlocked(); i < n; ++i)
                inputs.add (getInputPinUnlocked (i));
        }

        const int n = inputs.size();
        std::vector<std::unique_ptr<XImage>> slots ((size_t) n);
        std::vector<bool> shown ((size_t) n);
        std::vector<int> opacities ((size_t) n);

        // Only entries below the given layer are filled. The others stay null and hidden, and
        // compositeBottomUp does not reach them because it gets the same bound. A layer of -1
        // covers the whole stack.
        for (int i = n - 1; i > layer && ! RenderContext::isCancelled (context); --i)
        {
            opacities[(size_t) i] = juce::jlimit (0, 100, getLayerOpacity (i));
            shown[(size_t) i] = isLayerVisible (i) && opacities[(size_t) i] != 0;

            if (shown[(size_t) i])
                slots[(size_t) i] = inputs.getUnchecked (i)->getResult (area);
        }

        std::unique_ptr<XImage> composite;

        // The cancel check is needed beside the code, because a cancelled blend reports ok with an
        // incomplete picture.
        if (compositeBottomUp (slots, shown, opacities, layer, true, area, context, composite) != 0 || RenderContext::isCancelled (context))
            return nullptr;

        return composite != nullptr ? std::move (composite) : std::make_unique<XImage> (area.getWidth(), area.getHeight(), true);
    }

    //==============================================================================
    std::unique_ptr<XImage> createWhiteImage (int width, int height)
    {
        // A side of zero or less becomes 1, so 0 x 20 gives an image of 1 x 20. The pixels need no
        // clearing, as the fill covers them all.
        auto image = std::make_unique<XImage> (juce::jmax (1, width), juce::jmax (1, height), false);
        fillImage (*image, juce::Colours::white, nullptr);
        return image;
    }

    std::unique_ptr<XImage> createWhiteImageLike (const XImage* image)
    {
        if (image == nullptr)
            return {};

        auto copy = image->createCopy (-1, -1, juce::Graphics::mediumResamplingQuality, nullptr);

        // The copy can come back null, and that null is then handed on to the caller.
        if (copy != nullptr)
            fillImage (*copy, juce::Colours::white, nullptr);

        return copy;
    }
}
