// The image source is one class written in several files, one per concern: this one holds its
// properties and source operations; ...Info the read-only labels, ...Geometry the output's size
// and rotation, ...Preparation the picture's preparation and the tiles, ...Reactions the property
// reactions and actions, ...Xml the stored form.
#include "graph/sources/BaseImageSourceFilter.h"
#include "foundation/ImageFileExceptions.h"
#include "core/Log.h"
#include "model/result/ResultFilterEnvironment.h"

namespace quill
{
    //==============================================================================
    BaseImageSourceFilter::BaseImageSourceFilter (const juce::String& name, const juce::String& description)
        : SourceFilter (name, description)
    {
        // These callbacks let the retouch object reach back into this source. They capture the
        // bare this pointer, so they must not be called once the source is gone.
        SourceRetouch::Owner owner;
        owner.getFullSizeSource = [this] (std::unique_ptr<XImage>& picture)
        {
            RenderContext fullSize (nullptr, std::nullopt, false, 3);
            // The flag holds only while the picture is prepared; the setter puts the old value
            // back on every way out, exceptions included.
            const juce::ScopedValueSetter<bool> atFullScale (preparingAtFullScale, true);
            return prepareImage (&fullSize, picture, applyAdjustments | convertProfile);
        };
        owner.invalidate = [this] { setDirty(); invalidate(); };
        owner.reportChange = [this]
        {
            // Without registered services the change is simply not broadcast.
            if (auto* services = ImageSourceServices::get())
                services->broadcastSourceChange (*this, nullptr);
        };
        retouch = std::make_unique<SourceRetouch> (*this, std::move (owner));
    }

    BaseImageSourceFilter::~BaseImageSourceFilter()
    {
        // The painting editor must not report a retouch to a source that is gone.
        if (auto* env = getResultFilterEnvironment())
            if (auto* control = env->getBitmapEditorControl())
                control->removeChangeListener (this);
    }

    void BaseImageSourceFilter::createPins()
    {
        auto* pin = new ImageOutputPin (this, "Image");
        pin->setType (PinType::image, 1);
        addOutputPin (pin);
    }

    void BaseImageSourceFilter::declareProperties()
    {
        // Adds a property and puts it in its group. The order of the calls below fixes each
        // property's index, on which the lookups by index and the derived classes' own numbering
        // depend, so a new property cannot be slipped in between.
        auto add = [this] (int typeId, FilterPropertyCommon* value, int group)
        {
            addProperty (new Property (typeId, value, true))->setGroupId (group);
        };

        auto addLabel = [this] (const juce::String& name, const juce::String& text, const juce::String& label)
        {
            addProperty (new LabelProperty (name, {}, text, label))->setGroupId (1);
        };

        // getFileWildcard is virtual, so a derived source brings its own file pattern into the
        // path property.
        const FileSourceProperty file ({}, false, getFileWildcard());
        add (Property::fileType, new FilterProperty<FileSourceProperty> (file, file, file, "Image Path", {}, false, "Image Path"), 1);
        addLabel ("Actual Size", {}, "Size");
        addLabel ("Physical dimensions", {}, "Physical dimensions");
        addLabel ("Resolution", "96 DPI", "Resolution");
        addLabel ("Color Profile", "None", "Color Profile");

        // Rotation keeps the float type id of stored files while holding whole degrees.
        add (Property::floatType, new FilterProperty<int> (-180, 180, 0, "Rotation", {}, false, "Rotation"), 2);
        // The lower limit of 1 keeps the factor in getEffectiveScale above zero.
        add (Property::intType, new FilterProperty<int> (1, 500, 100, "Resize (%)", {}, false, {}), 2);

        for (auto* n : { "Brightness", "Contrast", "Gamma", "Saturation" })
            add (Property::intType, new FilterProperty<int> (-100, 100, 0, n, {}, false, n), 2);

        for (auto* n : { "Flip Image", "Mirror Image" })
            add (Property::boolType, new FilterProperty<bool> (false, true, false, n, {}, false, n), 2);

        // Comes last, when the label properties it fills have been added.
        updateInfoLabels();
    }

    //==============================================================================
    int BaseImageSourceFilter::getIntValue (int index)
    {
        if (auto* p = getProperty (index))
            if (auto* v = p->asIntProperty())
                return v->getValue();

        // A missing property and one of another type both read as 0, which a caller cannot tell
        // from a stored 0.
        return 0;
    }

    bool BaseImageSourceFilter::getBoolValue (int index)
    {
        if (auto* p = getProperty (index))
            if (auto* v = p->asBoolProperty())
                return v->getValue();

        return false;
    }

    // Only stores the value. A caller that wants the reaction and the notification has to start
    // them itself, as setResizePercent does.
    void BaseImageSourceFilter::setIntValue (int index, int value)
    {
        if (auto* p = getProperty (index))
            if (auto* v = p->asIntProperty())
                v->setValue (value);
    }

    juce::String BaseImageSourceFilter::getImagePath()
    {
        if (auto* p = getProperty (imagePathIndex))
            if (auto* v = p->asFileSourceProperty())
                return v->getValue().getPath();

        return {};
    }

    void BaseImageSourceFilter::setImagePathUncounted (const juce::String& path)
    {
        if (auto* p = getProperty (imagePathIndex))
            if (auto* v = p->asFileSourceProperty())
            {
                // Through the value's own XML reader, which replaces the path without counting.
                juce::XmlElement e ("property");
                // The current value is written out first and only its "value" attribute replaced,
                // so whatever else the property stores comes back unchanged. propertyChanged is
                // not called.
                v->writeXml (e);
                e.setAttribute ("value", path);
                v->readXml (e);
            }
    }

    int BaseImageSourceFilter::getResizePercent()
    {
        return getIntValue (resizeIndex);
    }

    //==============================================================================
    int BaseImageSourceFilter::setImageFile (const juce::String& path, const juce::String& newItemName,
                                             const juce::String& newDisplayName, int newFlags, PropertyChangeContext* context)
    {
        // Tested before anything is changed, so a refused path leaves name, flags and picture as
        // they were.
        if (! juce::File::isAbsolutePath (path) || ! juce::File (path).existsAsFile())
            return ResultCode::doesNotExist;

        itemName = newItemName;
        itemDisplayName = newDisplayName;
        setSourceFlags (newFlags);

        if (auto* p = getProperty (imagePathIndex))
            if (auto* v = p->asFileSourceProperty())
            {
                // The value is copied, given the new path and stored again, which keeps its other
                // parts such as the wildcard.
                auto value = v->getValue();
                value.setPath (path);
                v->setValue (value);
            }

        // With a transient flag set, the path is stored but nothing reacts to it here, and an
        // applied preset does not count as modified.
        if ((newFlags & transientFlagsMask) == 0)
        {
            auto* services = ImageSourceServices::get();
            // Bit 2 of the flags decides whether the canvas size question may appear during this
            // one change. The earlier setting is kept and put back after propertyChanged, so the
            // choice does not leak into later changes.
            const bool previous = services != nullptr ? services->setCanvasSizeQuestionEnabled ((newFlags & 2) != 0) : false;

            propertyChanged (imagePathIndex, context);

            if (services != nullptr)
                services->setCanvasSizeQuestionEnabled (previous);

            if (! getAppliedPresetOrStyleId().isNull())
                setAppliedPresetOrStyleModified (true);
        }

        return 0;
    }

    // The base class knows no file format: it empties the result and fails. Sources that read
    // files override it, and the loading methods below reach them through this virtual call.
    int BaseImageSourceFilter::loadImage (const juce::String&, std::unique_ptr<XImage>& image, bool, bool)
    {
        image.reset();
        return ResultCode::failed;
    }

    int BaseImageSourceFilter::renderOwnImage (std::unique_ptr<XImage>& image)
    {
        // Answers "not applicable" rather than "failed", so a caller can tell a source that draws
        // no picture of its own from one whose drawing went wrong.
        image.reset();
        return ResultCode::notApplicable;
    }

    void BaseImageSourceFilter::finishImage (XImage&) {}

    void BaseImageSourceFilter::setSourceImage (std::unique_ptr<XImage> image, bool embedded)
    {
        // Kept because the move below empties the pointer. The size is read through it afterwards,
        // so the base class must still hold the image then.
        const auto* raw = image.get();
        SourceFilter::setSourceImage (std::move (image), embedded);
        dirty = true;

        // A null image leaves the last known size in place.
        if (raw != nullptr)
        {
            originalWidth = raw->getWidth();
            originalHeight = raw->getHeight();
        }
    }

    // Sets both the original size, which getImageWidth and getImageHeight fall back on, and the
    // stored size. Loaders call it with the final measures, as ABRSourceFilter does after limiting
    // the tip.
    void BaseImageSourceFilter::setImageSize (int width, int height)
    {
        originalWidth = width;
        originalHeight = height;
        setStoredSize (width, height);
    }

    int BaseImageSourceFilter::getImageWidth()
    {
        // One snapshot supplies both the valid flag and the width, so the two belong together even
        // if the size specification changes meanwhile. The width is cut to whole pixels.
        const auto spec = getSizeSpec().snapshot();
        return spec.valid ? (int) spec.width : originalWidth;
    }

    int BaseImageSourceFilter::getImageHeight()
    {
        const auto spec = getSizeSpec().snapshot();
        return spec.valid ? (int) spec.height : originalHeight;
    }

    void BaseImageSourceFilter::setResizePercent (int percent)
    {
        // An unchanged value stops here, which spares a needless reaction. Otherwise the order is
        // store, react, notify, so listeners find the new value in effect.
        if (getResizePercent() == percent)
            return;

        setIntValue (resizeIndex, percent);
        propertyChanged (resizeIndex, nullptr);
        notifyPropertyChanged (this, getProperty (resizeIndex)->getAltName(), nullptr);
    }

    void BaseImageSourceFilter::setCropRect (int x, int y, int width, int height)
    {
        cropRect = { x, y, width, height };
    }

    float BaseImageSourceFilter::getEffectiveScale()
    {
        // The percentage multiplies the target scale: a target of 2 with a resize of 50 gives 1.
        return (float) getTargetScale() * ((float) getResizePercent() * 0.01f);
    }

    void BaseImageSourceFilter::relocateMissingFile()
    {
        const auto path = getImagePath();

        // Nothing is done for an empty path or a file that is still in its place.
        if (path.isEmpty() || (juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile()))
            return;

        std::unique_ptr<XImage> image;

        try
        {
            // The picture itself is thrown away. The call is made for the search that
            // enableFindingFile asks for, and a success only invalidates the source so that it is
            // drawn again.
            if (loadImage (path, image, enableFindingFile, false) == 0)
                invalidate();
        }
        catch (const InvalidFileException& e)
        {
            writeToLog (juce::String ("Image source: ") + e.what());
        }
    }

    void BaseImageSourceFilter::refreshGeometry()
    {
        // The rotation is rebuilt before the source is invalidated, so that a redraw already finds
        // the new one.
        rebuildRotation();
        dirty = true;
        invalidate();
    }

    std::unique_ptr<XImage> BaseImageSourceFilter::loadPreviewImage (bool check)
    {
        const auto path = getImagePath();

        if (! juce::File::isAbsolutePath (path) || ! juce::File (path).existsAsFile())
            return {};

        std::unique_ptr<XImage> image;

        // An invalid file ends in a log line and an empty answer. Other exceptions pass on to the
        // caller.
        try
        {
            if (loadImage (path, image, true, false) != 0)
                return {};
        }
        catch (const InvalidFileException& e)
        {
            writeToLog (juce::String ("Image source: ") + e.what());
            return {};
        }

        // With check set, a picture without pixel data also clears the stored path, quietly and
        // without a property reaction. Without check, such a picture goes to the caller, who must
        // test it.
        if (check && image != nullptr && ! image->hasData())
        {
            setImagePathUncounted ({});
            return {};
        }

        // Refreshed after the load, since loading may have set a new image size.
        updateInfoLabels();
        return image;
    }

    std::unique_ptr<XImage> BaseImageSourceFilter::createThumbnail (int size)
    {
        // A picture already held is scaled directly, which saves reading the file.
        if (auto* held = getSourceImage())
            return scaleImageToFit (held, size, size);

        std::unique_ptr<XImage> loaded;

        try
        {
            // Asks for a probe without a search for a missing file. Any failure, an invalid file
            // included, gives an empty thumbnail and no log line.
            if (loadImage (getImagePath(), loaded, false, true) != 0)
                return {};
        }
        catch (const InvalidFileException&)
        {
            return {};
        }

        return scaleImageToFit (loaded.get(), size, size);
    }
}
