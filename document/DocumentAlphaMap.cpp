/*
 * Draws, stores and copies a mask whose picture is either a blurred ellipse computed from
 * properties or a painted bitmap. A changed property or a new bitmap drops the cached mask image
 * and the thumbnail, and getThumbnail builds the latter again on demand. The thread that holds the
 * map's lock may take it again, so a locked method such as resetToAutoMask can call setSourceKind.
 * saveToXml and loadFromXml share one format with two modes: inside an undo snapshot the bitmap
 * goes to a side file, otherwise into the XML. Cloning and reading from text both load into a new
 * map.
 */
#include "document/DocumentAlphaMap.h"
#include "model/PropertyText.h"
#include "io/XmlReader.h"
#include "document/DocumentState.h"
#include "document/ObjectFactories.h"
#include "document/undo/UndoSnapshotFiles.h"
#include "base/ResultCodes.h"
#include "foundation/ImageXml.h"
#include "kernels/ColourToneKernels.h"
#include "kernels/GeneratorKernels.h"
#include "model/FilterInfo.h"
#include "model/FilterProperty.h"
#include "model/ObjectFactoryRegistry.h"
#include "model/Property.h"
#include "model/filter/GenericFilter.h"
#include "model/filter/IFilterGraph.h"
#include "model/pins/OutputPin.h"
#include <atomic>

namespace quill
{
    namespace
    {
        // Only the message thread touches them (saving and copying styles).
        bool copyingAllowed = true, serializingAllowed = true;
        // Atomic because the size can be set on one thread while another builds a thumbnail.
        std::atomic<int> thumbnailEdge { 64 };

        // The type tag and T are given separately, so each caller has to keep them in step, as
        // Property::floatType with float.
        template <typename T>
        Property* makeProperty (int type, T minimum, T maximum, T initial, const char* name,
                                const char* description, const char* label)
        {
            return new Property (type, new FilterProperty<T> (minimum, maximum, initial, name, description, false, label), true);
        }
    }

    DocumentAlphaMap::DocumentAlphaMap() = default;
    DocumentAlphaMap::~DocumentAlphaMap() = default;

    DocumentAlphaMap::Ptr DocumentAlphaMap::createMap()
    {
        Ptr map (new DocumentAlphaMap());
        // Declared as a second step, on the finished object: a virtual call made from a base
        // constructor would not reach this class's declareProperties.
        map->declarePropertiesNow();
        return map;
    }

    void DocumentAlphaMap::registerFactory()
    {
        // Static because the registry is handed its address, which has to stay valid after this
        // method returns.
        static ObjectFactoryFor<DocumentAlphaMap> factory;
        ObjectFactoryRegistry::getInstance()->registerFactory ("AlphaMap", &factory);
        // The temporary from createMap lives until the end of the return expression, so the new
        // pointer has counted the map before the old reference goes.
        static std::function<AlphaMap::Ptr()> make = [] { return AlphaMap::Ptr (createMap().get()); };
        static AlphaMap::Factory::Scoped installation (make);   // for the rest of the process
    }

    // The order of these calls has to match PropertyIndex, because the rest of the class finds
    // properties by index: "Blur" is the seventh call and blur is 6. A new property needs its enum
    // entry at the same place.
    void DocumentAlphaMap::declareProperties()
    {
        addProperty (makeProperty<int>   (Property::intType,   0,    100,   0,    "Mask strength", "Mask Strength", ""));
        // The one float among them, so it is read through asFloatProperty; intValue would answer 0
        // for it.
        addProperty (makeProperty<float> (Property::floatType, 1.0f, 150.0f, 50.0f, "Mask size",    "", "Mask Size (%)"));
        addProperty (makeProperty<int>   (Property::intType,  -100,  100,   0,    "Aspect ratio",  "", "Aspect ratio (%)"));
        addProperty (makeProperty<int>   (Property::intType,  -90,   90,    0,    "Rotation",      "", "Rotation"));
        addProperty (makeProperty<int>   (Property::intType,  -100,  100,   0,    "Position X",    "Position X (%)", ""));
        addProperty (makeProperty<int>   (Property::intType,  -100,  100,   0,    "Position Y",    "Position Y (%)", ""));
        addProperty (makeProperty<int>   (Property::intType,   0,    100,   0,    "Blur",          "Blur (%)", ""));
        addProperty (new Property (Property::boolType, new FilterProperty<bool> (false, true, false, "Invert", "", false, "Invert"), true));
    }

    int DocumentAlphaMap::getDescriptor (FilterInfo* descriptor)
    {
        if (descriptor != nullptr)
            descriptor->name = "Mask";
        return ResultCode::ok;
    }

    bool DocumentAlphaMap::isPropertyEnabled (int index) const
    {
        return index == invert || automaticPropertiesEnabled.load();
    }

    // Reads int and bool properties alike, a bool as 1 or 0. A missing property or one of another
    // type gives 0.
    int DocumentAlphaMap::intValue (int index) const
    {
        auto* p = getProperty (index);
        if (p == nullptr)
            return 0;
        if (auto* i = p->asIntProperty())
            return i->getValue();
        if (auto* b = p->asBoolProperty())
            return b->getValue() ? 1 : 0;
        return 0;
    }

    // Setting the value it already has does nothing, which keeps the cached mask image and spares
    // the listeners a call.
    void DocumentAlphaMap::setIntValue (int index, int value)
    {
        if (auto* p = getProperty (index))
            if (auto* i = p->asIntProperty(); i != nullptr && i->getValue() != value)
            {
                i->setValue (value);
                propertyChanged (index, nullptr);
            }
    }

    bool DocumentAlphaMap::isInverted()         { return intValue (invert) != 0; }
    int DocumentAlphaMap::getMaskStrength()     { return intValue (strength); }
    void DocumentAlphaMap::setMaskStrength (int value)  { setIntValue (strength, value); }

    // With notify false, propertyChanged is not called here, so dropping the cached images and
    // telling the listeners is left to the caller.
    void DocumentAlphaMap::setInverted (bool value, bool notify)
    {
        if (auto* p = getProperty (invert))
            if (auto* b = p->asBoolProperty(); b != nullptr && b->getValue() != value)
            {
                b->setValue (value);
                if (notify)
                    propertyChanged (invert, nullptr);
            }
    }

    void DocumentAlphaMap::setSourceKind (int kind)
    {
        {
            // Workers copy the painted image under the map's lock while they build a kind-3 mask.
            const juce::ScopedLock sl (getLock());
            // Setting kind 3 again keeps the painting; only a real change away from it frees the
            // bitmap.
            if (getSourceKind() == paintedImage && kind != paintedImage)
                painted.reset();
            // Stored under the same lock as the reset above, so a worker that holds the lock does
            // not meet kind 3 between the two steps.
            storeSourceKind (kind);
        }
        enableByKind (kind);
    }

    // Takes over the image and frees the former painting. Kind, bitmap and caches change under one
    // lock, so a worker that takes it sees either the old mask or the new one. A null image is
    // accepted and leaves kind 3 without a bitmap.
    void DocumentAlphaMap::setPaintedMask (std::unique_ptr<XImage> image)
    {
        const juce::ScopedLock sl (getLock());
        storeSourceKind (paintedImage);
        enableByKind (paintedImage);
        painted = std::move (image);
        setMaskImage (nullptr);
        thumbnail.reset();
    }

    bool DocumentAlphaMap::isUnchangedAutoMask()
    {
        if (getSourceKind() != automatic)
            return false;
        // Relies on the enum's order: strength to blur are 0 to 6, and invert, 7, ends the loop.
        for (int i = strength; i < invert; ++i)
        {
            auto* p = getProperty (i);
            if (p == nullptr)
                continue;
            if (auto* iv = p->asIntProperty(); iv != nullptr && iv->getValue() != iv->getDefault())
                return false;
            // An exact comparison, so a size of 50.01 already counts as changed against the
            // default of 50.
            if (auto* fv = p->asFloatProperty(); fv != nullptr && fv->getValue() != fv->getDefault())
                return false;
        }
        return true;
    }

    // Zero and negative sizes become 1. Thumbnails that exist already keep their size; the new
    // edge counts from the next one built.
    void DocumentAlphaMap::setThumbnailEdge (int edge) noexcept   { thumbnailEdge.store (juce::jmax (1, edge)); }

    // The map keeps ownership. The pointer holds only until the thumbnail is next dropped or
    // rebuilt, for example by propertyChanged, so callers shouldn't store it.
    const XImage* DocumentAlphaMap::getThumbnail()
    {
        const juce::ScopedLock sl (getLock());
        if (thumbnail == nullptr)
            if (auto image = getSharedImage())
                buildThumbnail (*image);
        return thumbnail.get();
    }

    void DocumentAlphaMap::buildThumbnail (const XImage& image)
    {
        // Read once, so that both sides of the square agree even if the setting changes meanwhile.
        const int edge = thumbnailEdge.load();
        auto small = scaleImageToFit (&image, edge, edge);
        // The automatic kind is left out because renderMaskImage can draw its inversion into the
        // shape; flipping here as well would undo that.
        if (small != nullptr && getSourceKind() != automatic && isInverted())
            invertColours (small.get(), nullptr);
        // Taken only for the swap, so a direct caller doesn't hold the lock while scaling. Through
        // getThumbnail it is held already.
        const juce::ScopedLock sl (getLock());
        thumbnail = std::move (small);
    }

    void DocumentAlphaMap::resetToAutoMask()
    {
        const juce::ScopedLock sl (getLock());
        // Freed here as well because setSourceKind does so only when leaving kind 3, and
        // loadFromXml can bring in a bitmap under another kind.
        painted.reset();
        setSourceKind (automatic);
        setMaskImage (nullptr);
        thumbnail.reset();
        // Comes last, so that a listener asking for the thumbnail at once does not get the old
        // one.
        notifyResetToAutomatic();
    }

    // These strings are also the keys that getActionButton and performAction compare, so a changed
    // name has to change in all three.
    juce::StringArray DocumentAlphaMap::getActionNames() const
    {
        juce::StringArray names { "Paint mask" };
        if (getSourceKind() != automatic)
            names.add ("Reset to auto-mask");
        return names;
    }

    // Answers for a known name whether or not getActionNames offers it at the moment. An unknown
    // name gives false and leaves the output arguments untouched.
    bool DocumentAlphaMap::getActionButton (const juce::String& name, juce::String& caption, int& width,
                                            int& position, int& flags, IFilterActionHandler*& handler)
    {
        if (name == "Paint mask")
            caption = "Paint Mask", flags = 6;
        else if (name == "Reset to auto-mask")
            caption = "Reset to Auto-Mask", flags = 0;
        else
            return false;

        width = 100;
        position = -1;
        handler = this;
        return true;
    }

    bool DocumentAlphaMap::listActions (juce::StringArray& names)
    {
        // Appends, so names the caller has already collected stay in the list.
        names.addArray (getActionNames());
        return true;
    }

    // True means that the name was recognised, not that the mask changed.
    bool DocumentAlphaMap::performAction (const juce::String& name, int, IFilterActionObserver* observer)
    {
        if (name == "Paint mask")
        {
            const int before = getSourceKind();
            requestPainting();
            // The kind is compared because requestPainting only asks the listeners. Going from
            // kind 2 to 3 tells the observer; painting again on kind 3 does not.
            if (observer != nullptr && getSourceKind() != before)
                observer->actionPerformed (nullptr);
            return true;
        }

        if (name == "Reset to auto-mask")
        {
            resetToAutoMask();
            if (observer != nullptr)
                observer->actionPerformed (nullptr);
            return true;
        }

        return false;
    }

    // Both arguments are ignored: a change of any property outdates the whole picture. The caches
    // go before the listeners are told, so none of them can pick up the old images.
    void DocumentAlphaMap::propertyChanged (int, PropertyChangeContext*)
    {
        const juce::ScopedLock sl (getLock());
        setMaskImage (nullptr);
        thumbnail.reset();
        notifyChanged();
    }

    //==============================================================================
    namespace
    {
        /** The ellipse's half axes and blur of the automatic mask at W x H. */
        struct AutoMaskGeometry
        {
            // ex and ey set only the proportion of the axes; the 101 keeps the shorter one above
            // zero at both ends of the range. For W 200, H 100, size 50, a -50 and blur 20, ex is
            // 0.051 and ey 0.1, m is min (1960.8, 500) = 500, so rx is 12.75, ry is 25 and blurPx
            // is 5.
            AutoMaskGeometry (int W, int H, float sizePercent, int a, int blurPercent)
            {
                double ex = 0.1, ey = 0.1;
                if (a < 0)
                    ex = (a + 101) / 100.0 * 0.1;
                else
                    ey = (101 - a) / 100.0 * 0.1;

                // The largest factor at which the unrotated ellipse still fits into W x H, so a
                // size of 100 touches the nearer pair of sides and more reaches beyond.
                const double m = juce::jmin (W * 0.5 / ex, H * 0.5 / ey);
                rx = (float) (ex * m * sizePercent / 100.0);
                ry = (float) (ey * m * sizePercent / 100.0);
                // A percentage of the longer half axis, cut down to whole pixels, so the blur
                // grows with the shape.
                blurPx = (int) (blurPercent * juce::jmax (rx, ry) / 100.0f);
            }

            float rx = 0, ry = 0;
            int blurPx = 0;
        };
    }

    int DocumentAlphaMap::autoMaskMargin (int W, int H, float sizePercent, int a, int blurPercent)
    {
        // The same blurPx + 1 by which drawAutoMask grows its default area; the two have to stay
        // equal.
        return AutoMaskGeometry (W, H, sizePercent, a, blurPercent).blurPx + 1;
    }

    void DocumentAlphaMap::drawAutoMask (XImage& image, int W, int H, int strengthValue, float sizePercent, int a,
                                         int rot, int px, int py, int blurPercent, bool inverted, RenderContext* context,
                                         std::optional<juce::Rectangle<int>> area)
    {
        const AutoMaskGeometry shape (W, H, sizePercent, a, blurPercent);

        // Strength 0 gives 255, white like the inside, so the mask is plain white; 40 gives 60 *
        // 255 / 100 = 153, and 100 gives black.
        const int g = (100 - strengthValue) * 255 / 100;
        auto outside = juce::Colour ((juce::uint8) g, (juce::uint8) g, (juce::uint8) g);
        auto inside = juce::Colours::white;
        if (inverted)
            std::swap (outside, inside);

        // An empty area counts as none. With W 200, H 100 and a blur of 5 pixels the default is
        // (-6, -6, 212, 112).
        const auto drawn = area.has_value() && ! area->isEmpty() ? *area
                                                               : juce::Rectangle<int> (W, H).expanded (shape.blurPx + 1);
        auto sub = context != nullptr ? context->createSubContext (drawn) : RenderContext (nullptr, drawn);
        XImage picture (drawn.getWidth(), drawn.getHeight(), false);
        renderShapeOnBackground (&picture, outside, false, W, H, ellipseShape, shape.rx, shape.ry, -rot, (float) px, (float) py,
                                 true, inside, false, {}, 0, shape.blurPx, 0, 0.0f, 1, &sub);

        // Returns before the target is touched, so a cancelled drawing leaves its former contents.
        if (RenderContext::isCancelled (context) || RenderContext::isCancelled (&sub))
            return;

        juce::Graphics g2 (image.getImage());
        g2.setOpacity (1.0f);
        // Cleared first, because an area given by the caller may not cover the whole image.
        image.getImage().clear (image.getBounds(), juce::Colours::transparentBlack);
        // The offset brings canvas point (0, 0) to the image's corner: a picture that starts at -6
        // loses its six margin pixels on the left and top.
        g2.drawImageAt (picture.getImage(), drawn.getX(), drawn.getY());
    }

    // The ellipse is measured against the size of the graph's source, not the target's. The
    // target's size stands in when there is no filter, graph, source or pin, or when the pin
    // reports no usable size.
    void DocumentAlphaMap::renderMaskImage (GenericFilter* filter, XImage& target, bool applyInversion, RenderContext* context)
    {
        int W = target.getWidth(), H = target.getHeight();
        if (filter != nullptr)
            if (auto* graph = filter->getGraphManager())
                if (auto* source = graph->getSourceFilter())
                    if (auto* pin = source->getOutputPin (0))
                    {
                        int w = 0, h = 0;
                        if (pin->getImageSize (w, h) == 0 && w > 0 && h > 0)
                            W = w, H = h;
                    }

        float sizePercent = 50.0f;
        if (auto* p = getProperty (size))
            if (auto* f = p->asFloatProperty())
                sizePercent = f->getValue();

        // Drawn over W x H grown by the blur's margin, not clipped to the filter's output area: the
        // margin is there so that the blur at the picture's edges sees the outside colour.
        drawAutoMask (target, W, H, intValue (strength), sizePercent, intValue (aspect), intValue (rotation),
                      intValue (positionX), intValue (positionY), intValue (blur),
                      applyInversion && isInverted(), context);
    }

    //==============================================================================
    bool DocumentAlphaMap::canCopy() const         { return copyingAllowed; }
    // saveToXml does not look at this flag, so code that must leave masks out has to ask here
    // first.
    bool DocumentAlphaMap::canSerialize() const    { return serializingAllowed; }

    // Meant for use while a snapshot is written or restored, which both callers check first. The
    // name joins the snapshot's id and the map's, so restoring needs the same pair as saving.
    juce::File DocumentAlphaMap::getUndoMaskFile()
    {
        return UndoSnapshotFiles::getSideFile (SnapshotState::getSnapshotId(), getGlobalId(), "bin");
    }

    juce::File DocumentAlphaMap::getUndoPaintingFile()
    {
        if (! SnapshotState::isSavingState() && ! SnapshotState::isRestoringState())
            return {};
        return UndoSnapshotFiles::getSideFile (SnapshotState::getSnapshotId(), getGlobalId(), "painting");
    }

    bool DocumentAlphaMap::hasPaintMacro()
    {
        return recorder != nullptr && recorder->hasItemsInRect ({});
    }

    void DocumentAlphaMap::replayPaintMacro (XImage& image, int width, int height, RenderContext* context)
    {
        if (recorder != nullptr)
            replayMacro (*recorder, image, {}, width, height, false, context);
    }

    int DocumentAlphaMap::saveToXml (juce::XmlElement* element)
    {
        if (element == nullptr)
            return ResultCode::nullArgument;

        // Outside a snapshot the recorder gets an empty file.
        if (recorder != nullptr)
            recorder->saveToXml (*element, getUndoPaintingFile());
        savePropertiesToXml (element);
        // The name under which registerFactory enters the class in the registry.
        element->setAttribute ("classname", "AlphaMap");
        element->setAttribute ("source", getSourceKind());
        // Whole milliseconds: a rounded time would no longer match the map it names.
        element->setAttribute ("creationtime", juce::String (creationTime.toMilliseconds()));

        if (SnapshotState::isSavingState())
        {
            // No thumbnail is stored in a snapshot, since getThumbnail can make one from the mask
            // image.
            if (getSourceKind() == paintedImage && painted != nullptr)
                UndoSnapshotFiles::writeImage (getUndoMaskFile(), painted.get());
        }
        else
        {
            if (thumbnail != nullptr)
                ImageXml::writeImage (element->createNewChildElement ("alphamapthumbnail"), thumbnail.get());
            if (painted != nullptr)
                ImageXml::writeImage (element->createNewChildElement ("alphamapimage"), painted.get());
        }

        if (recallProps != nullptr)
        {
            // Built apart from the element, so settings that fail to save leave no half-written
            // child. After release the parent element owns it.
            auto info = std::make_unique<juce::XmlElement> ("recallinfo");
            if (recallProps->saveToXml (*info) == ResultCode::ok)
                element->addChildElement (info.release());
        }
        return ResultCode::ok;
    }

    int DocumentAlphaMap::loadFromXml (const juce::XmlElement* element)
    {
        if (element == nullptr)
            return ResultCode::nullArgument;

        // Read first: a failure here returns before the map's own properties, kind or images are
        // changed.
        if (recorder != nullptr)
            if (const int code = recorder->loadFromXml (*element, getUndoPaintingFile()))
                return code;
        loadPropertiesFromXml (element);
        storeSourceKind (element->getIntAttribute ("source", paintedOverAuto));

        // Integer milliseconds, or the older floating-point form.
        const auto time = element->getStringAttribute ("creationtime");
        const double millis = time.isNotEmpty() ? PropertyText::parseDouble (time) : 0.0;
        // A missing, non-finite or huge value becomes the current time, and the bound keeps
        // llround within 64 bits. An older "1500.6" becomes 1501.
        creationTime = std::isfinite (millis) && std::abs (millis) < 1.0e15 && time.isNotEmpty()
                           ? juce::Time ((juce::int64) std::llround (millis))
                           : juce::Time::getCurrentTime();

        if (! SnapshotState::isRestoringState())
        {
            if (auto* t = element->getChildByName ("alphamapthumbnail"))
                thumbnail = ImageXml::readImage (t);
            if (auto* p = element->getChildByName ("alphamapimage"))
                painted = ImageXml::readImage (p);
        }
        else if (getSourceKind() == paintedImage)
        {
            painted = UndoSnapshotFiles::readImage (getUndoMaskFile());
        }

        // Cleared first, so former settings do not survive a document without them. Settings that
        // can't be read are dropped without failing the load.
        recallProps = nullptr;
        if (auto* info = element->getChildByName ("recallinfo"))
        {
            auto settings = RecallProps::create();
            if (settings != nullptr && settings->loadFromXml (*info) == ResultCode::ok)
                recallProps = settings;
        }

        // The enablement is not saved but follows from the kind, and storeSourceKind alone does
        // not set it.
        enableByKind (getSourceKind());
        return ResultCode::ok;
    }

    //==============================================================================
    AlphaMap::Ptr readAlphaMapFromText (const juce::String& text)
    {
        // Outside text: bounded, checked by the one reader (which refuses document types and so
        // entities), an "alphamap" root, nothing that names a file, a known mask kind.
        if (text.isEmpty() || text.length() > maxAlphaMapTextChars)
            return {};
        juce::String error;
        const auto xml = parseXmlChecked (text, error);
        if (xml == nullptr || ! xml->hasTagName ("alphamap"))
            return {};
        // A std::function so that it can call itself for the children. Lower-cased names are
        // searched for parts, so "ImagePath" and even "profile" refuse the whole text; an
        // attribute added to saveToXml has to avoid these parts.
        std::function<bool (const juce::XmlElement&)> namesAFile = [&] (const juce::XmlElement& e)
        {
            for (int i = 0; i < e.getNumAttributes(); ++i)
            {
                const auto name = e.getAttributeName (i).toLowerCase();
                if (name.contains ("file") || name.contains ("path") || name.contains ("url"))
                    return true;
            }
            for (auto* child : e.getChildIterator())
                if (namesAFile (*child))
                    return true;
            return false;
        };
        if (namesAFile (*xml))
            return {};
        // The same default as in loadFromXml, so the kind checked is the kind loaded. The range
        // test needs notMasked and paintedImage to stay the lowest and highest kinds.
        const int kind = xml->getIntAttribute ("source", AlphaMap::paintedOverAuto);
        if (kind < AlphaMap::notMasked || kind > AlphaMap::paintedImage)
            return {};
        auto map = DocumentAlphaMap::createMap();
        if (map == nullptr || map->loadFromXml (xml.get()) != 0)
            return {};
        return AlphaMap::Ptr (map.get());
    }

    AlphaMap::Ptr cloneAlphaMap (AlphaMap* map)
    {
        if (map == nullptr)
            return {};
        juce::XmlElement element ("alphaMap");
        if (map->saveToXml (&element) != ResultCode::ok)
            return {};
        auto copy = DocumentAlphaMap::createMap();
        if (copy->loadFromXml (&element) != ResultCode::ok)
            return {};
        // The id names the undo side files, so a copy that kept the source's id would share them.
        // Done after the load, so that nothing read can replace the new id.
        copy->regenerateGlobalId();
        return AlphaMap::Ptr (copy.get());
    }

    // Keeps the former value instead of assuming true, so guards can be nested: the end of an
    // inner one leaves copying off while the outer one lives.
    DisableAlphamapCopying::DisableAlphamapCopying() : previous (copyingAllowed)          { copyingAllowed = false; }
    DisableAlphamapCopying::~DisableAlphamapCopying()                                     { copyingAllowed = previous; }
    DisableAlphamapSerializing::DisableAlphamapSerializing() : previous (serializingAllowed) { serializingAllowed = false; }
    DisableAlphamapSerializing::~DisableAlphamapSerializing()                               { serializingAllowed = previous; }
}
