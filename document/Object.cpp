/*
 * Ties one graph of filters to its layers, its child objects and the XML it is saved as. The
 * source and result filters are looked up in the graph on each call, so setGraphManager changes
 * what the getters answer, while listeners have to be moved by hand. Layers match the result
 * filter's inputs by index, so edits of the graph are followed by a rebuild or refresh of the
 * layers. Rendering draws the object and then its children into one composite. The preview picture
 * and its version are guarded by lock, since other threads copy the picture.
 */
#include "document/Object.h"
#include "document/CanvasSetup.h"
#include "document/DocumentState.h"
#include "graph/result/ResultFilter.h"
#include "graph/result/PaintingLayers.h"
#include "graph/xml/ComplexFilterXml.h"
#include "model/ObjectFactoryRegistry.h"
#include "model/FilterInfo.h"
#include "graph/sources/BaseImageSourceFilter.h"
#include "model/pins/InputPin.h"
#include "model/pins/OutputPin.h"
#include "model/PropertyText.h"
#include "foundation/XmlHelpers.h"
#include "foundation/BlendModes.h"
#include "foundation/ImageFileInfo.h"

namespace quill
{
    namespace
    {
        float readFloat (const juce::XmlElement& e, const char* name, float defaultValue)
        {
            // Empty text gives the caller's default, so an opacity without a value loads as 1 and
            // not as 0.
            const auto text = getAttributeIgnoringCase (&e, name);
            return text.isEmpty() ? defaultValue : (float) PropertyText::parseDouble (text);
        }

        void writeFloat (juce::XmlElement& e, const char* name, float value)
        {
            e.setAttribute (name, PropertyText::formatDouble (value));
        }
    }

    Object::Object (IRenderTargetContext* context)
        : graph (new GraphManager())
    {
        // The first graph gets its context and this object as listener here. The application's
        // graph listener joins later, in declarePropertiesNow.
        graph->setRenderTargetContext (context);
        propertyGroups.add (new PropertyGroup ("Image Info", 1, false));
        propertyGroups.add (new PropertyGroup ("Pre-Processing", 2, false));
        propertyGroups.add (new PropertyGroup ("Post-Processing", 3, true));
        graph->addListener (this);
    }

    Object::~Object()
    {
        // Listeners hear of the deletion first, while the layers, children and graph are still
        // there to be looked at.
        notifyListeners ([this] (ObjectListener* l) { l->objectDeleted (this); });

        // CurrentDocument holds a bare pointer, so it must be cleared before this object is gone.
        // Another object that is active stays so.
        if (CurrentDocument::getActiveObject() == this)
            CurrentDocument::setActiveObject (nullptr);

        layers.clear();
        children.clear();

        if (graph != nullptr)
        {
            // The graph is reference counted and may outlive this object, so both listeners are
            // taken off rather than left to go with it.
            graph->removeListener (this);

            if (auto* listener = ObjectGraphListener::get())
                graph->removeListener (listener);
        }
    }

    int Object::getCategory()
    {
        // Zero means not set yet. The first call stores 1 in the field, so a later saveToXml
        // writes 1 as well.
        if (category == 0)
            category = 1;

        return category;
    }

    void Object::setParentObject (SceneObjectBase* newParent)
    {
        // Null, or a parent that is not an Object, leaves the object without a parent. The
        // parent's list of children is not touched.
        parent = dynamic_cast<Object*> (newParent);
    }

    void Object::setParentElement (IObjectBrowserElement* element)
    {
        parent = dynamic_cast<Object*> (element);
    }

    // A browser element that is not an Object turns into null in the cast, and addChild,
    // removeChild and insertChild do nothing with null.
    void Object::addChildElement (IObjectBrowserElement* child)         { addChild (dynamic_cast<Object*> (child)); }
    void Object::removeChildElement (IObjectBrowserElement* child)      { removeChild (dynamic_cast<Object*> (child)); }
    void Object::insertChildElement (int index, IObjectBrowserElement* child) { insertChild (index, dynamic_cast<Object*> (child)); }

    bool Object::acceptsChildElement (IObjectBrowserElement* child)
    {
        return acceptsChild (dynamic_cast<SceneObjectBase*> (child));
    }

    int Object::getThumbnailCount()
    {
        // The second thumbnail is the image mask, kind 1 in getThumbnail. It counts even while the
        // mask is disabled, because it is then shown crossed out.
        auto* result = getResultFilter();
        return result != nullptr && result->getAlphaMap() != nullptr ? 2 : 1;
    }

    int Object::indexOfLayer (const Layer* layer) const
    {
        return layer == nullptr ? -1 : layers.indexOf (layer);
    }

    void Object::filterAdded (GraphManager* g, GenericFilter* filter)
    {
        // Calls from a graph other than the present one are dropped. The filter is passed on
        // whatever its kind.
        if (g == graph.get())
            listenToSource (filter, true);
    }

    void Object::filterRemoved (GraphManager* g, GenericFilter* filter)
    {
        if (g == graph.get())
            listenToSource (filter, false);
    }

    //==============================================================================
    void Object::declarePropertiesNow()
    {
        ObjectWithProperties::declarePropertiesNow();

        // Declaring the properties is what connects the first graph to the application's listener.
        // A graph that comes later through setGraphManager is connected there.
        if (auto* listener = ObjectGraphListener::get())
            graph->addListener (listener);
    }

    void Object::setAppliedPresetOrStyle (const juce::Uuid& id, bool modified)
    {
        ObjectWithProperties::setAppliedPresetOrStyle (id, modified);
        notifyListeners ([this] (ObjectListener* l) { l->styleApplied (this); });
    }

    void Object::rebuildLayers()
    {
        graph->buildLayers (this, layers);
    }

    int Object::render (const XImage*& out, const juce::Rectangle<int>* area)
    {
        // Without children the image is the one renderSelf gives and no composite is made. The
        // first child switches the object to a composite of the canvas size.
        return children.isEmpty() ? renderSelf (out, area) : renderWithChildren (out, area);
    }

    int Object::renderWithChildren (const XImage*& out, const juce::Rectangle<int>* area)
    {
        std::unique_ptr<XImage> areaImage;

        // A scratch image of the area's size, filled anew for each object drawn.
        if (area != nullptr)
            areaImage = std::make_unique<XImage> (area->getWidth(), area->getHeight(), true);

        // Used when there is no project. Otherwise the scaled canvas size is cut to whole pixels,
        // so 1023.7 becomes 1023, and jmax below keeps each side at 1 or more.
        int w = 800, h = 600;

        if (auto* canvas = getCurrentCanvasSetup())
        {
            w = (int) canvas->getScaledWidth();
            h = (int) canvas->getScaledHeight();
        }

        compositeImage = std::make_unique<XImage> (juce::jmax (1, w), juce::jmax (1, h), true);
        // White with alpha 0, so places that nothing is drawn on stay transparent.
        fillImage (*compositeImage, juce::Colour (0x00FFFFFFu), nullptr);

        auto drawOne = [&] (Object& o, bool self)
        {
            if (! o.isVisible())
                return;

            const XImage* drawn = nullptr;
            // The object's own picture must come from renderSelf: render would see the children
            // and come back to this method without end. Children go through render, so their own
            // children are composited first.
            const int code = self ? o.renderSelf (drawn, area) : o.render (drawn, area);

            // A failed or empty render leaves out that one object; the rest are still drawn and
            // the method still returns 0.
            if (code != 0 || drawn == nullptr)
                return;

            // blendImages takes percent, so an opacity of 0.25 is passed as 25.
            const float percent = o.getOpacity() * 100.0f;

            if (area != nullptr)
            {
                // The area is in canvas coordinates, in the drawn image as in the composite. For
                // an area of 200 by 100 at 40, 30 the pixels from 40, 30 are copied to the scratch
                // image's corner and blended back at 40, 30; the composite outside the area stays
                // transparent.
                copyImageArea (areaImage.get(), 0, 0, drawn, area->getX(), area->getY(), area->getWidth(), area->getHeight(), nullptr);
                blendImages (compositeImage.get(), areaImage.get(), area->getX(), area->getY(), o.getBlendingMode(), percent, nullptr);
            }
            else
            {
                blendImages (compositeImage.get(), drawn, 0, 0, o.getBlendingMode(), percent, nullptr);
            }
        };

        // The object lies at the bottom and its children above it in list order, the last on top.
        // If this object is hidden, its own picture is left out here but its children are still
        // drawn; a hidden child is skipped together with everything under it.
        drawOne (*this, true);

        for (auto* child : children)
            drawOne (*child, false);

        // The image stays owned by compositeImage, so the pointer is good until the next composite
        // render or the end of this object.
        out = compositeImage.get();
        return 0;
    }

    void Object::setVisibleAndNotify (bool shouldBeVisible)
    {
        // Listeners are told even if the value is the same as before.
        visible = shouldBeVisible;
        notifyListeners ([this] (ObjectListener* l) { l->visibilityChanged (this); });
    }

    void Object::accept (QuillObjectVisitor& visitor, bool recurse)
    {
        // Parents are visited before their children. With recurse on, enterChildren and
        // leaveChildren come as a pair even for an object without children, so a visitor can keep
        // a depth count.
        acceptSelf (visitor);

        if (recurse)
        {
            visitor.enterChildren (this);

            // The size is read at each step, so the index stays within the list if a visitor
            // shortens it.
            for (int i = 0; i < children.size(); ++i)
                children.getUnchecked (i)->accept (visitor, true);

            visitor.leaveChildren (this);
        }
    }

    int Object::removeFilterFromLayers (GenericFilter* filter)
    {
        // Takes the filter out of the first layer that lists it and returns that layer's index.
        // The graph itself is not changed.
        for (int i = 0; i < layers.size(); ++i)
        {
            auto& list = layers.getUnchecked (i)->getFilters();

            if (list.contains (filter))
            {
                list.removeObject (filter);
                return i;
            }
        }

        // No layer listed the filter: the answer is the last layer's index, or -1 without layers,
        // so a miss cannot be told from a hit in the last layer.
        return layers.size() - 1;
    }

    int Object::loadStyleFromXml (const juce::XmlElement* element, const juce::Rectangle<int>* canvas)
    {
        return graph->loadStyleFromXml (element, canvas);
    }

    int Object::applyStyle (IStyleFactory* factory, GenericFilter::Ptr* created, const juce::var& argument)
    {
        const int code = graph->applyStyleFromFactory (factory, created, argument);
        // The style is put on record after the graph has accepted it, so a failed style leaves the
        // former record in place.
        if (code == 0 && factory != nullptr)
            setAppliedPresetOrStyle (factory->getItemIdentity(), false);
        return code;
    }

    int Object::replaceStyleBeneathPaint (IStyleFactory* factory, GenericFilter::Ptr* created)
    {
        // Changes the style under a painting without losing the painting. A painting has to lie
        // over layer 0; if there is none, nothing is touched and layerOutOfRange is returned. The
        // index put into beneath names the layer that the clean-up below spares.
        auto* result = getResultFilter();
        int beneath = -1;
        if (result == nullptr || factory == nullptr || findPaintingOverLayer (*result, 0, &beneath) == nullptr)
            return GraphErrorCode::layerOutOfRange;
        factory->setRenderTargetContext (graph->getRenderTargetContext());
        // The new style goes in before any layer is removed, so a failure here leaves the other
        // layers in place.
        if (const int code = applyStyleBeneathPainting (*graph, factory, 0, created); code != 0)
            return code;
        // The layers must match the result filter's inputs before the loop, because removeLayer
        // uses a layer's index to find its input.
        rebuildLayers();
        // Going down keeps the lower indices valid while layers are removed. With layers 0 to 3
        // and beneath at 1, layers 3 and 2 go while 0 and 1 stay. Layer 0 is not visited, since it
        // carries the new style.
        for (int i = getNumLayers() - 1; i >= 1; --i)
            if (i != beneath)
                removeLayer (getLayer (i));
        rebuildLayers();
        setAppliedPresetOrStyle (factory->getItemIdentity(), false);
        return 0;
    }

    bool Object::refreshSourcePreview (int thumbnailEdge)
    {
        // Made to be called again and again: true means that a new picture was stored, false that
        // there was nothing new or that it could not be had now. It gives up at a taken lock
        // instead of waiting.
        auto* source = getSourceFilter();
        auto* pin = source != nullptr ? source->getOutputPin (0) : nullptr;
        if (pin == nullptr || thumbnailEdge < 1)
            return false;

        // Nothing of the output made yet (a new source, one just invalidated, the preview scale
        // back after a final render): the picture the source holds serves instead of a blank
        // one, scaled at low quality so that even a large photograph costs little. A partly made
        // output serves: an object partly off the canvas is never made whole. A pin busy on a
        // render thread is left for the next call.
        const auto holding = pin->peekHolding();
        if (holding == OutputPin::Holding::busy)
            return false;
        const bool unmade = holding == OutputPin::Holding::nothing;
        auto* held = unmade ? source->getSourceImage() : nullptr;
        if (unmade && (held == nullptr || held->getWidth() < 1 || held->getHeight() < 1))
            return false;

        // The picture is made outside the lock: browser threads copy it under the lock, and the
        // message thread must not wait for them.
        int known = 0;
        {
            const juce::ScopedTryLock tl (lock);
            if (! tl.isLocked())
                return false;
            // The version that the stored picture was made from. The same version with the same
            // longer side means nothing to do; another thumbnailEdge gives a new picture even at
            // the same version.
            known = sourceImageIndex;
            if (previewImage != nullptr && known == pin->getVersion()
                 && juce::jmax (previewImage->getWidth(), previewImage->getHeight()) == thumbnailEdge)
                return false;
        }

        std::unique_ptr<XImage> made;
        int version = 0;
        if (held != nullptr)
        {
            // The longer side gets thumbnailEdge and the other follows in proportion, but is at
            // least 1. At an edge of 160, 4000 by 3000 gives 160 by 120, 3000 by 4000 gives 120 by
            // 160, and a strip of 5000 by 10 gives 160 by 1, where the plain result would be 0.
            const int w = held->getWidth(), h = held->getHeight();
            const int tw = w >= h ? thumbnailEdge : juce::jmax (1, (int) ((double) w / (double) h * thumbnailEdge));
            const int th = w >= h ? juce::jmax (1, (int) ((double) h / (double) w * thumbnailEdge)) : thumbnailEdge;
            made = held->createCopy (tw, th, juce::Graphics::lowResamplingQuality, nullptr);
            // Filed under the pin's present version, so the next call with the same edge leaves it
            // alone until that version changes.
            version = pin->getVersion();
        }
        else
        {
            version = pin->getThumbnail (made, thumbnailEdge, known);
        }
        // Version 0 stands for no picture; the preview stored earlier stays.
        if (version == 0 || made == nullptr)
            return false;

        // Picture and version change under one lock, so the version on record belongs to the
        // picture beside it. If another thread holds the lock by now, the new picture is dropped
        // and a later call makes it again.
        const juce::ScopedTryLock tl (lock);
        if (! tl.isLocked())
            return false;
        previewImage = std::move (made);
        sourceImageIndex = version;
        return true;
    }

    void Object::stepSourceImage (bool backwards, int thumbnailEdge)
    {
        auto* source = getSourceFilter();
        auto* pin = source != nullptr ? source->getOutputPin (0) : nullptr;
        if (pin == nullptr)
            return;

        {
            // Waits for the lock, unlike refreshSourcePreview, because the pin writes straight
            // into previewImage. With a stored index of 5 the pin is asked with 4 going backwards
            // and with 5 going forwards, and the index it returns is stored for the next step.
            const juce::ScopedLock sl (lock);
            const int index = backwards ? sourceImageIndex - 1 : sourceImageIndex;
            sourceImageIndex = pin->getThumbnail (previewImage, thumbnailEdge, index);
        }

        // A name given by the user is kept, and a source without a file changes no name. Otherwise
        // the name follows the item shown: scan.tif with the item Page 2 becomes scan.tif [Page
        // 2].
        const auto path = getFilePath();
        if (path.isEmpty() || nameIsUserSupplied)
            return;
        auto newName = juce::File::createFileWithoutCheckingPath (path).getFileName();
        const auto displayName = source->getItemDisplayName();
        if (displayName.isNotEmpty())
            newName << " [" << displayName << "]";
        setName (newName);
    }

    //==============================================================================
    void Object::setGraphManager (GraphManager* newGraph)
    {
        // Null is refused, so a graph once set is not emptied through here; most methods below use
        // graph without testing it. Setting the same graph again must not disturb the listeners.
        if (newGraph == graph.get() || newGraph == nullptr)
            return;

        auto* appListener = ObjectGraphListener::get();

        if (graph != nullptr)
        {
            // Everything tied to the old graph comes off while the pointer still leads to it: this
            // object, the application's listener and the listening to its source.
            graph->removeListener (this);
            if (appListener != nullptr)
                graph->removeListener (appListener);
            if (auto* oldSource = graph->getSourceFilter())
                listenToSource (oldSource, false);
        }

        // This may drop the last reference to the old graph, so nothing may use it from here on.
        graph = newGraph;

        // This object was not yet a listener when the new graph got its source, so no filterAdded
        // arrived for it and the listening is started by hand.
        if (auto* source = graph->getSourceFilter())
            listenToSource (source, true);

        graph->addListener (this);
        if (appListener != nullptr)
            graph->addListener (appListener);
    }

    GenericFilter* Object::findFilterByGlobalId (const juce::Uuid& id) const
    {
        return graph->findFilterByGlobalId (id);
    }

    SourceFilter* Object::getSourceFilter() const
    {
        // Null both without a source and with one that is not a SourceFilter, so callers have to
        // test the answer.
        return dynamic_cast<SourceFilter*> (graph->getSourceFilter());
    }

    ResultFilter* Object::getResultFilter() const
    {
        return dynamic_cast<ResultFilter*> (graph->getResultFilter());
    }

    void Object::invalidateSource()
    {
        if (auto* source = graph->getSourceFilter())
        {
            // The source is invalidated before the graph updates what depends on its size. This
            // goes to the graph's source whatever its type, not just to a SourceFilter.
            source->invalidate();
            graph->updateSizeDependents();
        }
    }

    void Object::refreshSourceForPreviewScale()
    {
        // The source prepares its picture at the render scale: a new scale means a new picture.
        if (auto* source = getSourceFilter())
        {
            source->setDirty();
            source->invalidate();
        }
    }

    void Object::rescaleStyleToSize (int oldW, int oldH, int newW, int newH)
    {
        // The factor is the ratio of the longer sides: from 4000 by 3000 to 2000 by 1500 it is
        // 0.5, and a quarter turn to 3000 by 4000 gives 1 and leaves sizes alone. An old size of
        // zero is skipped, as there is nothing to divide by.
        const int oldMax = juce::jmax (oldW, oldH);

        if (oldMax > 0)
            rescaleStyle ((double) juce::jmax (newW, newH) / (double) oldMax);
    }

    void Object::rescaleStyle (double factor)
    {
        if (graph != nullptr)
            graph->scaleSizeProperties (factor);
    }

    juce::String Object::getFilePath() const
    {
        auto* source = getSourceFilter();
        return source != nullptr ? source->getImagePath() : juce::String();
    }

    juce::String Object::getItemName() const
    {
        auto* source = getSourceFilter();
        return source != nullptr ? source->getItemName() : juce::String();
    }

    juce::String Object::getItemDisplayName() const
    {
        auto* source = getSourceFilter();
        return source != nullptr ? source->getItemDisplayName() : juce::String();
    }

    int Object::getItemFlags() const
    {
        auto* source = getSourceFilter();
        return source != nullptr ? source->getSourceFlags() : 0;
    }

    void Object::getSourceImageSize (int& width, int& height) const
    {
        // Cleared first, so without a source the caller reads 0 by 0 and not what the variables
        // held before.
        width = height = 0;

        if (auto* source = getSourceFilter())
            source->getImageSize (width, height);
    }

    bool Object::hasSourceColorProfile() const
    {
        return getSourceColorProfile() != nullptr;
    }

    CMM::ICCProfileImpl* Object::getSourceColorProfile() const
    {
        // A plain pointer that does not keep the profile alive. Use copySourceColorProfile for one
        // that is independent of the source.
        auto* source = getSourceFilter();
        return source != nullptr ? source->getInputProfile() : nullptr;
    }

    CMM::ICCProfileImpl::Ptr Object::copySourceColorProfile() const
    {
        // The counted reference keeps the source's profile alive while it is written out and read
        // back. If it cannot be written, the answer is null and not the shared profile.
        const CMM::ICCProfileImpl::Ptr profile (getSourceColorProfile());

        if (profile == nullptr)
            return nullptr;

        // Through the XML form, which keeps the whole chain and its intent.
        juce::XmlElement form ("profile");
        return profile->saveToXml (form) ? CMM::ICCProfileImpl::createFromXml (form) : nullptr;
    }

    juce::var Object::querySource (int value) const
    {
        auto* source = getSourceFilter();
        // A source without a first output pin is not asked; the caller gets a void var, as without
        // a source.
        return source != nullptr && source->getOutputPin (0) != nullptr ? source->query (value) : juce::var();
    }

    void Object::reportFirstOutputPin (const std::function<void (OutputPin&)>& receiver) const
    {
        // The receiver runs at most once and before this method returns; without a source or pin
        // it is not called.
        if (auto* source = getSourceFilter())
            if (auto* pin = source->getOutputPin (0))
                receiver (*pin);
    }

    void Object::fillSourceImageInfo (ImageFileInfo& info)
    {
        if (auto* source = getSourceFilter())
            source->getInfoText (info);
    }

    juce::Point<int> Object::getSourcePixelSize() const
    {
        auto* source = getSourceFilter();
        return source != nullptr ? juce::Point<int> (source->getSourceWidth(), source->getSourceHeight()) : juce::Point<int>();
    }

    bool Object::isEmptyImagePlaceholder()
    {
        // The cheap tests come first, as the pixel scan below may read the whole picture. A file
        // path or a third filter already means that the object has content.
        if (getFilePath().isNotEmpty() || graph->getNumFilters() >= 3)
            return false;

        auto* source = dynamic_cast<BaseImageSourceFilter*> (getSourceFilter());

        // A source of another kind counts as content.
        if (source == nullptr)
            return false;

        // The placeholder's picture is the transparent one loadContent gave it.
        auto* image = source->getSourceImage();

        if (image == nullptr || image->getWidth() < 1 || image->getHeight() < 1)
            return true;

        // The top eight bits are the pixel's alpha. The first pixel that is not fully transparent
        // ends the scan: 0x01000000 counts as content, 0x00FFFFFF does not.
        for (int y = 0; y < image->getHeight(); ++y)
            for (int x = 0; x < image->getWidth(); ++x)
                if ((image->getPixelWord (x, y) >> 24) != 0)
                    return false;

        return true;
    }

    //==============================================================================
    void Object::moveLayer (Layer* layer, int newIndex)
    {
        const int index = layers.indexOf (layer);

        if (index < 0)
            return;

        // An index out of range means the end: with three layers, -1 and 7 both become 2.
        if (newIndex < 0 || newIndex >= layers.size())
            newIndex = layers.size() - 1;

        // This changes the order of the array alone. Since removeLayer and refreshLayers pair
        // layers and inputs by index, the result filter's inputs have to be brought into the same
        // order by the caller.
        layers.move (index, newIndex);
    }

    void Object::insertLayerAtFront (Layer* layer)
    {
        if (layer == nullptr)
            return;

        // The layer learns its owner before it joins the list. The layers already there each move
        // up by one index.
        layer->setOwner (this);
        layers.insert (0, layer);
    }

    int Object::removeLayer (Layer* layer)
    {
        // The index found here also picks the input pin, so layers and inputs must be in step when
        // this is called.
        const int index = layers.indexOf (layer);

        if (index < 0)
            return ResultCode::failed;

        auto* result = getResultFilter();

        if (result == nullptr)
            return ResultCode::failed;

        // With two or more layers the layer goes for good. A single layer is kept and reset to the
        // bare source further down.
        if (layers.size() >= 2)
        {
            // Losing its connection takes the input and its layer properties out of the result
            // filter; an input that had none goes the same way, so exactly one layer goes.
            const InputPin::Ptr input (result->getInputPin (index));
            // The list of layers is still untouched here, so returning early keeps it in step with
            // the inputs. The code nullArgument is let pass, so a layer with nothing to remove in
            // the graph still leaves the list.
            if (const int code = removeInputChain (result, input.get()); code != 0 && code != GraphErrorCode::nullArgument)
                return code;   // a locked input stays
            // The input is held by a counted reference, so it can still be looked up here after
            // the result filter has let go of it.
            if (input != nullptr && result->indexOfInputPin (input.get()) >= 0)
                result->pinDisconnected (input.get());
            layers.remove (index);
            return 0;
        }

        // The scope has to cover both steps: without it, losing the connection would take the
        // input and its layer properties away, as above, and connectPins would have no input at
        // this index. What remains is the source's first output wired straight to the result.
        const ResultFilter::ScopedLayerKeeping keep (result);
        removeInputChain (result, result->getInputPin (index));

        if (auto* source = graph->getSourceFilter())
            if (auto* out = source->getOutputPin (0))
                graph->connectPins (out, result->getInputPin (index));

        return 0;
    }

    void Object::refreshLayers()
    {
        auto* result = getResultFilter();

        if (result == nullptr)
            return;

        // Goes by position: layer i takes its name, filters and preview from input i. No layer is
        // added or dropped here, so after a change in the number of inputs rebuildLayers has to
        // come first.
        for (int i = 0; i < layers.size(); ++i)
        {
            auto* layer = layers.getUnchecked (i).get();
            layer->setName (result->getLayerName (i));
            result->collectInputFilters (i, layer->getFilters());
            layer->updatePreview (result->getInputPin (i), false);
        }
    }

    //==============================================================================
    void Object::addChild (Object* child)
    {
        if (child == nullptr)
            return;

        // A former parent's list is not touched. Removing the child there may follow later, as
        // removeChild leaves the new parent in place.
        child->parent = this;
        children.add (child);
    }

    void Object::insertChild (int index, Object* child)
    {
        if (child == nullptr)
            return;

        child->parent = this;
        // JUCE appends for a negative index, and also for one beyond the end.
        children.insert (index < 0 ? -1 : index, child);
    }

    void Object::removeChild (Object* child)
    {
        if (child == nullptr || ! children.contains (child))
            return;

        // A child that already belongs elsewhere keeps its new parent: added to B and then removed
        // from A, it still points to B.
        if (child->parent == this)
            child->parent = nullptr;

        // Comes last, because it may drop the last reference to the child.
        children.removeObject (child);
    }

    void Object::replaceChild (int index, Object* child)
    {
        if (child == nullptr || index < 0 || index >= children.size())
            return;

        // Others may still hold the old child, so it must not keep pointing here. Clearing before
        // setting also makes replacing a child by itself come out right: its parent is set to null
        // and then back to this object.
        if (auto* old = children.getUnchecked (index).get(); old->parent == this)
            old->parent = nullptr;

        child->parent = this;
        children.set (index, child);
    }

    void Object::removeAllChildren()
    {
        // The parent pointers are cleared while the list still keeps the children alive.
        for (auto* child : children)
            if (child->parent == this)
                child->parent = nullptr;

        children.clear();
    }

    Object* Object::findDescendantByGlobalId (const juce::Uuid& id) const
    {
        // Depth first: a child is tested, then everything under it, then the next sibling. The
        // object itself is not tested.
        for (auto* child : children)
        {
            if (child->getGlobalId() == id)
                return child;

            if (auto* found = child->findDescendantByGlobalId (id))
                return found;
        }

        return nullptr;
    }

    //==============================================================================
    std::unique_ptr<XImage> Object::getThumbnail (int kind)
    {
        // The helper enters the lock and the exit below leaves it by hand, so no return may be put
        // between the two. If the lock is not obtained the caller gets null, the same as for a
        // missing picture.
        if (! enterPreviewLockForThumbnail (lock))
            return nullptr;

        std::unique_ptr<XImage> copy;

        // The caller gets a copy of its own, which it can use after the lock is released.
        if (kind == 0 && previewImage != nullptr)
            copy = XImage::copy (previewImage.get(), nullptr);

        // The image mask's picture stands for its thumbnail, crossed out while it is not used.
        if (kind == 1)
            if (auto* result = getResultFilter())
                if (auto* mask = result->getAlphaMap())
                    if (auto picture = mask->getSharedImage())
                    {
                        copy = XImage::copy (picture.get(), nullptr);

                        // The cross is drawn on the copy, so the mask's shared picture stays
                        // unmarked.
                        if (copy != nullptr && ! mask->isEnabled())
                            drawDisabledMaskCross (*copy);
                    }

        lock.exit();
        return copy;
    }

    void Object::setPreviewImage (std::unique_ptr<XImage> image)
    {
        const juce::ScopedLock sl (lock);
        // The stored version is left as it is. If it is still the pin's version and the longer
        // side fits, refreshSourcePreview keeps the picture set here.
        previewImage = std::move (image);
    }

    void Object::getPropertyGroups (juce::Array<PropertyGroup*>& out)
    {
        if ((getDisplayFlags() & noPropertyGroups) != 0)
            return;

        // The groups are added to what out already holds, and they still belong to this object.
        for (auto* group : propertyGroups)
            out.add (group);
    }

    bool Object::supportsRealtime (const juce::String& propertyName)
    {
        auto* source = getSourceFilter();
        if (source == nullptr)
            return false;

        // The source is asked first and its yes is enough; a no passes the question on to the
        // post-processing. Without a source the answer is false for those properties too.
        if (auto* sliders = dynamic_cast<ISupportsRealtimeSliders*> (source))
            if (sliders->supportsRealtime (propertyName))
                return true;

        if ((getDisplayFlags() & noPostProcessing) != 0)
            return false;

        auto* result = getResultFilter();
        auto* post = result != nullptr ? result->getPostProcessing() : nullptr;
        return post != nullptr && post->supportsRealtime (propertyName);
    }

    int Object::getDescriptor (FilterInfo* descriptor)
    {
        if (descriptor == nullptr)
            return ResultCode::nullArgument;

        descriptor->name = "Generic Object";
        descriptor->description = "Generic Object";
        return 0;
    }

    int Object::getProperties (juce::Array<Property*>* array, bool onlyListed)
    {
        // The properties arrive in a fixed order in one array: the object's own, the source's,
        // then the post-processing's unless the display flags exclude them. The first code other
        // than 0 ends the collection, and what was added before it stays in the array.
        if (auto code = ObjectWithProperties::getProperties (array, onlyListed); code != 0)
            return code;

        if (auto* source = graph->getSourceFilter())
            if (auto code = source->getProperties (array, onlyListed); code != 0)
                return code;

        if ((getDisplayFlags() & noPostProcessing) == 0)
            if (auto* result = getResultFilter())
                if (auto* post = result->getPostProcessing())
                    return post->getProperties (array, onlyListed);

        return 0;
    }

    HasProperties* Object::getParentProperties()
    {
        return parent;
    }

    void Object::notifySourceChanged (GenericFilter* source, const SourceChangeRecord* record)
    {
        notifyListeners ([&] (ObjectListener* l) { l->sourceChanged (this, source, record); });
    }

    void Object::notifyImagePathChanged (GenericFilter* source, const SourceChangeRecord* record)
    {
        notifyListeners ([&] (ObjectListener* l) { l->imagePathChanged (this, source, record); });
    }

    void Object::notifyResolutionChanged()  { notifyListeners ([this] (ObjectListener* l) { l->resolutionChanged (this); }); }
    void Object::notifySizeChanged()        { notifyListeners ([this] (ObjectListener* l) { l->sizeChanged (this); }); }

    //==============================================================================
    int Object::saveToXml (juce::XmlElement& e)
    {
        auto* source = getSourceFilter();

        e.setAttribute ("classname", getClassName());
        e.setAttribute ("category", category);
        e.setAttribute ("name", name);
        e.setAttribute ("visible", visible ? 1 : 0);
        e.setAttribute ("blendingMode", blendingMode);
        writeFloat (e, "opacity", opacity);
        writeFloat (e, "posX", posX);
        writeFloat (e, "posY", posY);
        writeFloat (e, "posZ", posZ);
        writeFloat (e, "rotateX", rotateX);
        writeFloat (e, "rotateY", rotateY);
        writeFloat (e, "rotateZ", rotateZ);
        writeFloat (e, "scaleX", scaleX);
        writeFloat (e, "scaleY", scaleY);
        writeFloat (e, "scaleZ", scaleZ);
        // The path and the item attributes are written from the source's present state.
        // loadFromXml does not read them itself; the source comes back with the style element
        // further down.
        e.setAttribute ("filePath", getFilePath());
        e.setAttribute ("nameisusersupplied", nameIsUserSupplied ? 1 : 0);
        e.setAttribute ("itemName", getItemName());
        e.setAttribute ("itemDisplayName", getItemDisplayName());

        if (source != nullptr)
            e.setAttribute ("itemFlags", getItemFlags());

        savePropertiesToXml (&e);

        std::unique_ptr<juce::XmlElement> style;
        // The style element carries the whole graph. If it cannot be made it is left out, and
        // loadFromXml then keeps the graph that the object has. After release the element belongs
        // to e.
        if (createComplexFilterXml (*graph, style, true, nullptr, nullptr) == 0 && style != nullptr)
            e.addChildElement (style.release());

        if (! children.isEmpty())
        {
            auto* list = e.createNewChildElement ("children");

            for (auto* child : children)
            {
                auto* element = list->createNewChildElement ("object");
                // The loading parent needs the class name to create the child before the child can
                // read its own element.
                element->setAttribute ("classname", child->getClassName());
                child->saveToXml (*element);
            }
        }

        // Goes into snapshots and no other saves. loadFromXml reads it under the matching
        // condition, while a snapshot is being restored.
        if (SnapshotState::isSavingState())
            e.setAttribute ("openedfromcmdline", openedFromCommandLine ? 1 : 0);

        auto* groups = e.createNewChildElement ("groups");

        // The order of the entries is what ties an id to its group when loading, since nothing
        // else about the group is written.
        for (auto* group : propertyGroups)
            groups->createNewChildElement ("group")->setAttribute ("id", group->groupId.toString());

        return 0;
    }

    int Object::loadFromXml (const juce::XmlElement& e)
    {
        // 1. The attributes, each with its default.
        category = getIntAttributeIgnoringCase (&e, "category", 8);
        // An element without a name gets a name that shows it. Likewise a missing visible
        // attribute means shown, and missing scales mean 1, so sparse files still give a drawable
        // object.
        setName (getAttributeIgnoringCase (&e, "name", "Corrupted Object"));
        visible = PropertyText::parseBool (getAttributeIgnoringCase (&e, "visible", "1"));
        // The field is set directly, so the notice that setVisibleAndNotify would send is sent
        // here. Listeners run at a moment when the blending mode, position and graph are not
        // loaded yet.
        notifyListeners ([this] (ObjectListener* l) { l->visibilityChanged (this); });
        blendingMode = getIntAttributeIgnoringCase (&e, "blendingMode", 1);
        opacity = readFloat (e, "opacity", 1.0f);
        posX = readFloat (e, "posX", 0);
        posY = readFloat (e, "posY", 0);
        posZ = readFloat (e, "posZ", 0);
        rotateX = readFloat (e, "rotateX", 0);
        rotateY = readFloat (e, "rotateY", 0);
        rotateZ = readFloat (e, "rotateZ", 0);
        scaleX = readFloat (e, "scaleX", 1);
        scaleY = readFloat (e, "scaleY", 1);
        scaleZ = readFloat (e, "scaleZ", 1);

        // Without the attribute the present value stays; no default is put in its place.
        if (hasAttributeIgnoringCase (&e, "nameisusersupplied"))
            nameIsUserSupplied = PropertyText::parseBool (getAttributeIgnoringCase (&e, "nameisusersupplied"));

        if (SnapshotState::isRestoringState())
            openedFromCommandLine = PropertyText::parseBool (getAttributeIgnoringCase (&e, "openedfromcmdline", "0"));

        // 2.
        loadPropertiesFromXml (&e);

        // 3. The first style element replaces the graph.
        if (auto* style = getChildByNameIgnoringCase (&e, "complexFilter"))
        {
            GraphManager::Ptr loaded;

            // The new graph is built apart from the present one. On failure the old graph stays in
            // use, although the attributes and properties above have already changed.
            if (auto code = loadGraphFromComplexFilterXml (style, loaded, graph->getRenderTargetContext()); code != 0)
                return code;

            if (loaded != nullptr)
            {
                loaded->setRenderTargetContext (graph->getRenderTargetContext());
                // The member takes a reference of its own, so the graph survives the end of
                // loaded. The listeners move over in the same call.
                setGraphManager (loaded.get());
            }
        }

        // 4, 5.
        if (auto code = loadContentForward(); code != 0 && code != ResultCode::notApplicable)
            return code;

        // Needs the final graph and its content, so it follows both. The code notApplicable from
        // loading the content is not an error and also leads here.
        rebuildLayersForward();

        // 6. The children, created by class name.
        if (auto* list = getChildByNameIgnoringCase (&e, "children"))
        {
            for (auto* element : list->getChildIterator())
            {
                if (! tagNameIs (element, "object"))
                    continue;

                const auto className = getAttributeIgnoringCase (element, "classname");

                // What was saved as "notpersistent" (point lights of older files) makes no object:
                // skipping it keeps the children after it.
                if (className == "notpersistent")
                    continue;

                auto* registry = ObjectFactoryRegistry::getInstance();
                juce::ReferenceCountedObjectPtr<ObjectWithProperties> created;

                // Without a registry nothing is created, and the null test below ends the loading
                // with failed, as it does for an unknown class or one that is not an Object.
                if (registry != nullptr)
                    created = registry->createByName (className, scene);

                Object::Ptr child (dynamic_cast<Object*> (created.get()));

                if (child == nullptr)
                    return ResultCode::failed;

                // The order counts: the child is in the tree and has its properties declared
                // before it loads, so the saved values find properties to go to. Its loadFromXml
                // then creates its own children in the same way.
                child->parent = this;
                children.add (child);
                child->declarePropertiesNow();

                if (auto code = child->loadFromXml (*element); code != 0)
                    return code;
            }
        }

        // 7.
        if (auto* source = graph->getSourceFilter())
            listenToSource (source, true);

        // 8. Group ids, one per group; extra entries are the file's fault and are skipped.
        if (auto* groups = getChildByNameIgnoringCase (&e, "groups"))
        {
            // Counts the group elements alone, so other tags in between do not shift the match
            // between entries and groups.
            int n = 0;

            for (auto* group : groups->getChildIterator())
            {
                if (! tagNameIs (group, "group"))
                    continue;

                // Ids are given out by position. If the file has fewer entries than there are
                // groups, the later groups keep the ids they have.
                if (n < propertyGroups.size())
                    propertyGroups.getUnchecked (n)->groupId = juce::Uuid (getAttributeIgnoringCase (group, "id"));

                ++n;
            }
        }

        return 0;
    }

    //==============================================================================
    namespace
    {
        /** "+hh:mm" or "-hh:mm": the local offset from UTC at that time. */
        juce::String utcOffsetText (const juce::Time& time)
        {
            // The sign is split off first, because C++ division and remainder would each carry the
            // minus. For -12600 seconds this is -210 minutes with a magnitude of 210, which gives
            // 3 and 30 and the text -03:30. An offset of zero is written as +00:00.
            const int minutes = time.getUTCOffsetSeconds() / 60;
            const int magnitude = std::abs (minutes);
            return juce::String (minutes < 0 ? "-" : "+")
                   + juce::String (magnitude / 60).paddedLeft ('0', 2) + ":" + juce::String (magnitude % 60).paddedLeft ('0', 2);
        }
    }

    void Object::fillSavedImageInfo (ImageFileInfo& info)
    {
        auto* source = getSourceFilter();
        // What the source knows goes in first; the fields set below then overwrite it.
        fillSourceImageInfo (info);

        const auto now = juce::Time::getCurrentTime();
        // JUCE counts months from 0, so March comes as 2 and is written as 03.
        info.dateText = juce::String::formatted ("%d-%02d-%02dT%02d:%02d:%02d", now.getYear(), now.getMonth() + 1,
                                                 now.getDayOfMonth(), now.getHours(), now.getMinutes(), now.getSeconds())
                        + utcOffsetText (now);
        // Flags are added with an or, so those set by the source stay on.
        info.flags |= ImageFileInfo::dateTextValid;
        info.creatorTool = "Marvek Quillmont 3";
        info.mode = 0x10000;

        if (auto* canvas = getCurrentCanvasSetup())
        {
            // Without a project the unit stays as the source left it.
            info.resolutionUnit = getResolutionUnitCode (canvas->getSize().getUnit());
            info.flags |= ImageFileInfo::resolutionUnitSet;
        }

        if (source != nullptr)
        {
            // One value serves both axes. Together with the pixel size it replaces what
            // fillSourceImageInfo gave.
            const double resolution = source->getSizeSpec().getResolution();
            info.xResolution = info.yResolution = resolution;
            info.width = source->getSourceWidth();
            info.height = source->getSourceHeight();
            info.flags |= ImageFileInfo::xResolutionSet | ImageFileInfo::yResolutionSet
                          | ImageFileInfo::widthSet | ImageFileInfo::heightSet;
        }

        info.orientation = 1;
        info.colourMode = 3;

        if (source != nullptr)
            if (auto* profile = source->getInputProfile())
            {
                // Without an input profile these fields stay as the source's information left
                // them.
                info.profileName = profile->getDescription();
                info.flags |= ImageFileInfo::profileNameSet;
                info.profileToEmbed = profile;
            }

        // A default juce::Uuid is a new random id, not the null one, so each call gives another
        // document id even for the same object.
        info.documentId = juce::Uuid().toString();
    }
}
