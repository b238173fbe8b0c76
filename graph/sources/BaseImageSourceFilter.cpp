#include "graph/sources/BaseImageSourceFilter.h"
#include "graph/GraphManager.h"
#include "graph/cache/ImageCacheManager.h"
#include "graph/RenderExecutionThread.h"
#include "graph/RenderManager.h"
#include "graph/RenderSuspendGuard.h"
#include "kernels/ColourToneKernels.h"
#include "kernels/GeometricKernels.h"
#include "model/filter/FilterRenderEnvironment.h"
#include "model/PropertyChangeContext.h"
#include "model/PropertyText.h"
#include "foundation/FileFinder.h"
#include "foundation/ImageFileExceptions.h"
#include "foundation/XmlHelpers.h"
#include "app/core/AppFlags.h"
#include "app/core/AppProperties.h"
#include "app/core/Log.h"
#include <cmath>

#if JUCE_LINUX
 #include <malloc.h>
#endif

namespace quill
{
    namespace
    {
        constexpr float degreesToRadians = 3.1415927f / 180.0f;

        /** Rounds to the nearest integer, halves to even. */
        int roundEven (float v) { return (int) std::nearbyint (v); }

        juce::Rectangle<float> boundsUnder (const juce::AffineTransform& t, float w, float h)
        {
            float xs[4] = { 0, w, w, 0 }, ys[4] = { 0, 0, h, h };

            for (int i = 0; i < 4; ++i)
                t.transformPoint (xs[i], ys[i]);

            auto minX = juce::jmin (xs[0], xs[1], xs[2], xs[3]), maxX = juce::jmax (xs[0], xs[1], xs[2], xs[3]);
            auto minY = juce::jmin (ys[0], ys[1], ys[2], ys[3]), maxY = juce::jmax (ys[0], ys[1], ys[2], ys[3]);
            return { minX, minY, maxX - minX, maxY - minY };
        }

        juce::Graphics::ResamplingQuality qualityFor (bool resample)
        {
            return resample ? juce::Graphics::highResamplingQuality : juce::Graphics::lowResamplingQuality;
        }

        int renderSizeBudget()
        {
            if (auto* manager = RenderManager::getInstance())
                return manager->getRenderSizeBudget();

            return isPluginMode() ? 65000 : 800;
        }

        /** Resizes, replacing the picture; a size below one pixel becomes one pixel, so that tiny
            pictures at small scales stay visible instead of failing. */
        int resizeTo (std::unique_ptr<XImage>& picture, juce::int64 w, juce::int64 h, bool resample)
        {
            std::unique_ptr<XImage> resized;
            auto code = resizeKeepingAspect (picture.get(), (int) juce::jmax ((juce::int64) 1, w),
                                             (int) juce::jmax ((juce::int64) 1, h), AspectMode::asGiven,
                                             resized, qualityFor (resample));
            if (code == 0)
                picture = std::move (resized);

            return code;
        }

        const char* const cannotLoad = "Cannot load image.";
    }

    //==============================================================================
    BaseImageSourceFilter::BaseImageSourceFilter (const juce::String& name, const juce::String& description)
        : SourceFilter (name, description)
    {
    }

    BaseImageSourceFilter::~BaseImageSourceFilter() = default;

    void BaseImageSourceFilter::createPins()
    {
        auto* pin = new ImageOutputPin (this, "Image");
        pin->setType (PinType::image, 1);
        addOutputPin (pin);
    }

    void BaseImageSourceFilter::declareProperties()
    {
        auto add = [this] (int typeId, FilterPropertyCommon* value, int group)
        {
            addProperty (new Property (typeId, value, true))->setGroupId (group);
        };

        auto addLabel = [this] (const juce::String& name, const juce::String& text, const juce::String& label)
        {
            addProperty (new LabelProperty (name, {}, text, label))->setGroupId (1);
        };

        const FileSourceProperty file ({}, false, getFileWildcard());
        add (Property::fileType, new FilterProperty<FileSourceProperty> (file, file, file, "Image Path", {}, false, "Image Path"), 1);
        addLabel ("Actual Size", {}, "Size");
        addLabel ("Physical dimensions", {}, "Physical dimensions");
        addLabel ("Resolution", "96 DPI", "Resolution");
        addLabel ("Color Profile", "None", "Color Profile");

        // Rotation keeps the float type id of stored files while holding whole degrees.
        add (Property::floatType, new FilterProperty<int> (-180, 180, 0, "Rotation", {}, false, "Rotation"), 2);
        add (Property::intType, new FilterProperty<int> (1, 500, 100, "Resize (%)", {}, false, {}), 2);

        for (auto* n : { "Brightness", "Contrast", "Gamma", "Saturation" })
            add (Property::intType, new FilterProperty<int> (-100, 100, 0, n, {}, false, n), 2);

        for (auto* n : { "Flip Image", "Mirror Image" })
            add (Property::boolType, new FilterProperty<bool> (false, true, false, n, {}, false, n), 2);

        updateInfoLabels();
    }

    //==============================================================================
    int BaseImageSourceFilter::getIntValue (int index)
    {
        if (auto* p = getProperty (index))
            if (auto* v = p->asIntProperty())
                return v->getValue();

        return 0;
    }

    bool BaseImageSourceFilter::getBoolValue (int index)
    {
        if (auto* p = getProperty (index))
            if (auto* v = p->asBoolProperty())
                return v->getValue();

        return false;
    }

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
        if (! juce::File::isAbsolutePath (path) || ! juce::File (path).existsAsFile())
            return ResultCode::doesNotExist;

        itemName = newItemName;
        itemDisplayName = newDisplayName;
        setSourceFlags (newFlags);

        if (auto* p = getProperty (imagePathIndex))
            if (auto* v = p->asFileSourceProperty())
            {
                auto value = v->getValue();
                value.setPath (path);
                v->setValue (value);
            }

        if ((newFlags & transientFlagsMask) == 0)
        {
            auto* services = ImageSourceServices::get();
            const bool previous = services != nullptr ? services->setCanvasSizeQuestionEnabled ((newFlags & 2) != 0) : false;

            propertyChanged (imagePathIndex, context);

            if (services != nullptr)
                services->setCanvasSizeQuestionEnabled (previous);

            if (! getAppliedPresetOrStyleId().isNull())
                setAppliedPresetOrStyleModified (true);
        }

        return 0;
    }

    int BaseImageSourceFilter::loadImage (const juce::String&, std::unique_ptr<XImage>& image, bool, bool)
    {
        image.reset();
        return ResultCode::failed;
    }

    int BaseImageSourceFilter::renderOwnImage (std::unique_ptr<XImage>& image)
    {
        image.reset();
        return ResultCode::notApplicable;
    }

    void BaseImageSourceFilter::finishImage (XImage&) {}

    void BaseImageSourceFilter::setSourceImage (std::unique_ptr<XImage> image, bool embedded)
    {
        const auto* raw = image.get();
        SourceFilter::setSourceImage (std::move (image), embedded);
        dirty = true;

        if (raw != nullptr)
        {
            originalWidth = raw->getWidth();
            originalHeight = raw->getHeight();
        }
    }

    void BaseImageSourceFilter::setImageSize (int width, int height)
    {
        originalWidth = width;
        originalHeight = height;
        setStoredSize (width, height);
    }

    int BaseImageSourceFilter::getImageWidth()
    {
        const juce::ScopedLock sl (getSizeLock());
        return getSizeSpec().isValid() ? (int) getSizeSpec().getWidth() : originalWidth;
    }

    int BaseImageSourceFilter::getImageHeight()
    {
        const juce::ScopedLock sl (getSizeLock());
        return getSizeSpec().isValid() ? (int) getSizeSpec().getHeight() : originalHeight;
    }

    void BaseImageSourceFilter::setResizePercent (int percent)
    {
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
        return (float) getTargetScale() * ((float) getResizePercent() * 0.01f);
    }

    void BaseImageSourceFilter::relocateMissingFile()
    {
        const auto path = getImagePath();

        if (path.isEmpty() || (juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile()))
            return;

        std::unique_ptr<XImage> image;

        try
        {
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

        if (check && image != nullptr && ! image->hasData())
        {
            setImagePathUncounted ({});
            return {};
        }

        updateInfoLabels();
        return image;
    }

    std::unique_ptr<XImage> BaseImageSourceFilter::createThumbnail (int size)
    {
        if (auto* held = getSourceImage())
            return scaleImageToFit (held, size, size);

        std::unique_ptr<XImage> loaded;

        try
        {
            if (loadImage (getImagePath(), loaded, false, true) != 0)
                return {};
        }
        catch (const InvalidFileException&)
        {
            return {};
        }

        return scaleImageToFit (loaded.get(), size, size);
    }

    //==============================================================================
    void BaseImageSourceFilter::applyImageFileInfo (const ImageFileInfo* info)
    {
        if (info == nullptr)
            return;

        if (info->flags == 0)
        {
            noMetadata = info->metadataUnavailable != 0;
            return;
        }

        if (getSizeSpec().isValid())
            return;

        noMetadata = false;
        const int w = getImageWidth(), h = getImageHeight();

        const bool widthFromFile = info->hasFlag (ImageFileInfo::widthSet) && info->width > 0;
        const bool heightFromFile = info->hasFlag (ImageFileInfo::heightSet) && info->height >= 1;
        int cw = widthFromFile ? info->width : w;
        int ch = heightFromFile ? info->height : h;

        if (widthFromFile && heightFromFile && ((cw < ch && h < w) || (cw > ch && h > w)))
            std::swap (cw, ch);

        double resolution = 96.0;

        if (info->hasFlag (ImageFileInfo::xResolutionSet) && info->hasFlag (ImageFileInfo::yResolutionSet))
            resolution = (int) juce::jmax (info->xResolution, info->yResolution);

        const int unit = info->hasFlag (ImageFileInfo::resolutionUnitSet) ? unitForFileResolutionUnit (info->resolutionUnit) : 0;

        if (widthFromFile && heightFromFile)
            getSizeSpec().set (cw, ch, resolution, unit, true);

        if (info->hasFlag (ImageFileInfo::colourModeSet))
            setColourMode (info->colourMode);

        infoText = info->formatText;

        if (info->hasFlag (ImageFileInfo::profileNameSet))
            if (auto* services = ImageSourceServices::get())
                if (auto profile = services->createProfileByName (info->profileName))
                    setInputProfile (profile.get(), info->profileName);
    }

    //==============================================================================
    void BaseImageSourceFilter::updateInfoLabels()
    {
        auto setLabel = [this] (int index, const juce::String& text)
        {
            if (auto* label = dynamic_cast<LabelProperty*> (getProperty (index)))
                label->setText (text);
        };

        double specWidth = 0, specHeight = 0, specResolution = 96;
        int specUnit = 0;
        bool resample = true, valid = false;

        {
            const juce::ScopedLock sl (getSizeLock());
            valid = getSizeSpec().isValid();
            getSizeSpec().get (specWidth, specHeight, specResolution, specUnit, resample);
        }

        const int w = valid ? (int) specWidth : getImageWidth();
        const int h = valid ? (int) specHeight : getImageHeight();
        setLabel (actualSizeIndex, juce::String (w) + " x " + juce::String (h) + " pixel");

        const int unit = AppSettings::getInt ("generalsettings.defaultunit", 3);
        const double resolution = valid ? specResolution : (double) getUnitDefaultResolution (unit);

        auto convert = [&] (double pixels) -> double
        {
            const double inches = pixels / resolution;

            switch (unit)
            {
                case SizeSpec::centimetre: return inches * 2.54;
                case SizeSpec::millimetre: return inches * 25.4;
                case SizeSpec::inch:       return inches;
                default:                   return pixels;   // pixels, and percent, which has no length
            }
        };

        const auto unitName = unit == SizeSpec::percent ? getUnitName (SizeSpec::pixel) : getUnitName (unit);
        setLabel (physicalDimensionsIndex, juce::String (convert (w), 2) + " x " + juce::String (convert (h), 2) + " " + unitName);
        setLabel (resolutionIndex, valid ? juce::String ((int) specResolution) + " DPI" : juce::String ("96 DPI"));
        setLabel (colorProfileIndex, getInputProfileName());
    }

    void BaseImageSourceFilter::refreshInfoLabels()
    {
        updateInfoLabels();

        auto* resolution = getProperty (resolutionIndex);
        PropertyChangeContext context;
        notifyPropertyChanged (this, resolution->getAltName(), &context);
        notifyListenersPropertyChanged (resolution, nullptr);
    }

    //==============================================================================
    // Geometry

    juce::Rectangle<float> BaseImageSourceFilter::transformedBounds (float width, float height) const
    {
        return boundsUnder (rotation, width, height);
    }

    void BaseImageSourceFilter::rebuildRotation()
    {
        const int degrees = getIntValue (rotationIndex);

        if (degrees == 0 && rotation.isIdentity())
            return;

        const float s = getEffectiveScale();
        const float t = (float) getImageWidth() * s, v = (float) getImageHeight() * s;

        float oldWidth = t, oldHeight = v;

        if (! rotation.isIdentity())
        {
            auto old = boundsUnder (rotation, t, v);
            oldWidth = old.getWidth();
            oldHeight = old.getHeight();
        }

        auto m = juce::AffineTransform::translation (-t / 2, -v / 2)
                     .rotated ((float) degrees * degreesToRadians)
                     .translated (t / 2, v / 2);

        auto b = boundsUnder (m, t, v);
        const auto newWidth = (float) (int) std::abs (b.getWidth());
        const auto newHeight = (float) (int) std::abs (b.getHeight());

        rotation = m.translated (-b.getX(), -b.getY());

        transX = oldWidth * 0.5f + transX - newWidth * 0.5f;
        transY = transY - oldHeight * 0.5f + newHeight * 0.5f;
    }

    void BaseImageSourceFilter::transformSize (float& width, float& height)
    {
        if (getIntValue (rotationIndex) == 0 && rotation.isIdentity())
            return;

        auto b = transformedBounds (width, height);
        width = (float) roundEven (b.getWidth());
        height = (float) roundEven (b.getHeight());
    }

    void BaseImageSourceFilter::keepCentreOnResize()
    {
        auto* pin = getOutputPin (0);
        auto area = pin != nullptr ? pin->getOutputArea() : std::nullopt;

        if (! area.has_value())
            return;

        const float f = (float) getTargetScale() * (float) getResizePercent() * 0.01f;
        float w = (float) originalWidth * f, h = (float) originalHeight * f;
        transformSize (w, h);

        transX = (float) area->getWidth() * 0.5f + transX - w * 0.5f;
        transY = transY - (float) area->getHeight() * 0.5f + h * 0.5f;
    }

    juce::Rectangle<int> BaseImageSourceFilter::getOutputRect (bool withoutTargetScale)
    {
        float f = (float) getResizePercent() * 0.01f;

        if (! withoutTargetScale)
            f *= (float) getTargetScale();

        float w = (float) originalWidth * f, h = (float) originalHeight * f;
        transformSize (w, h);
        return { 0, 0, (int) w, (int) h };
    }

    int BaseImageSourceFilter::getProcessedSize (int& width, int& height)
    {
        if (! dirty)
        {
            const juce::ScopedLock sl (changeLock);
            width = processedWidth;
            height = processedHeight;
            return 0;
        }

        std::unique_ptr<XImage> picture;

        if (auto code = prepareImage (nullptr, picture, 0); code != 0)
            return code;

        if (picture == nullptr)
            return 0;

        {
            const juce::ScopedLock sl (changeLock);
            processedWidth = width = picture->getWidth();
            processedHeight = height = picture->getHeight();
        }

        dirty = false;
        return 0;
    }

    GenericFilter::Area BaseImageSourceFilter::getInputAreaForOutputArea (const Area& area, Pin*)
    {
        auto* environment = FilterRenderEnvironment::get();

        if (environment == nullptr || ! environment->hasCurrentProject() || getProperty (resizeIndex) == nullptr)
            return {};

        if (auto* input = getGeneratorInput())
        {
            if (! input->isConnected() || ! area.has_value())
                return {};

            return area;
        }

        int w = 0, h = 0;

        if (getProcessedSize (w, h) != 0)
            return {};

        double specWidth = 0, specHeight = 0, resolution = 0;
        int unit = 0;
        bool resample = true, valid = false;

        {
            const juce::ScopedLock sl (getSizeLock());
            valid = getSizeSpec().isValid();
            getSizeSpec().get (specWidth, specHeight, resolution, unit, resample);
        }

        if (valid)
        {
            const double c = getTargetScale() * getResizePercent() / 100.0;
            float fw = (float) (int) (specWidth * c), fh = (float) (int) (specHeight * c);
            transformSize (fw, fh);
            return juce::Rectangle<int> (0, 0, (int) fw, (int) fh);
        }

        // Without a size specification the prepared picture (already rotated) gives the size.
        return juce::Rectangle<int> (0, 0, w, h);
    }

    int BaseImageSourceFilter::getWorkPixelCount (const Area& area)
    {
        if (getGeneratorInput() != nullptr)
            return 1;

        const auto p = GenericFilter::getWorkPixelCount (area);
        const int contrast = getIntValue (contrastIndex), brightness = getIntValue (brightnessIndex);
        const int units = 1 + (contrast != 0 ? 2 : brightness != 0 ? 1 : 0)
                            + (getIntValue (gammaIndex) != 0 ? 1 : 0) + (getIntValue (saturationIndex) != 0 ? 1 : 0)
                            + (getBoolValue (flipIndex) ? 1 : 0) + (getBoolValue (mirrorIndex) ? 1 : 0);
        return p * units;
    }

    void BaseImageSourceFilter::invalidateArea (const Area& area, Pin* pin)
    {
        {
            const juce::ScopedLock sl (changeLock);
            ++changeCounter;
        }

        SourceFilter::invalidateArea (area, pin);
    }

    //==============================================================================
    // Preparation

    int BaseImageSourceFilter::prepareImage (RenderContext* context, std::unique_ptr<XImage>& image, int flags)
    {
        image.reset();
        return prepareImageUnchecked (context, image, flags);
    }

    int BaseImageSourceFilter::loadWithLowMemoryRetry (const juce::String& path, std::unique_ptr<XImage>& picture)
    {
        auto attempt = [this, &path, &picture]
        {
            picture.reset();

            try
            {
                auto code = loadImage (path, picture, false, false);
                return code == 0 && picture == nullptr ? ResultCode::failed : code;
            }
            catch (const InvalidFileException& e)
            {
                // A damaged or vanished file is a load failure like any other, not a crash of the
                // tile worker that happens to prepare the picture.
                writeToLog (juce::String ("Image source: ") + e.what());
                picture.reset();
                return ResultCode::parseError;
            }
        };

        auto code = attempt();

        if (code != 0 && code != ResultCode::emptyPath && code != ResultCode::parseError && isFinalRenderRunning())
        {
            // Low memory in a final render: put the cache on disk and give memory back, then try once more.
            if (auto* cache = ImageCacheManager::getInstance())
                cache->swapOutAll();
           #if JUCE_LINUX
            malloc_trim (0);
           #endif
            code = attempt();
        }

        return code;
    }

    int BaseImageSourceFilter::prepareImageUnchecked (RenderContext* context, std::unique_ptr<XImage>& out, int flags)
    {
        const int resize = getResizePercent();
        const float l = (float) getTargetScale() * (float) resize;
        const int brightness = getIntValue (brightnessIndex), contrast = getIntValue (contrastIndex);
        const int gamma = getIntValue (gammaIndex), saturation = getIntValue (saturationIndex);
        const bool flip = getBoolValue (flipIndex), mirror = getBoolValue (mirrorIndex);
        const auto path = getImagePath();

        std::unique_ptr<XImage> picture;
        int code = 0;

        auto finish = [this, &out] (std::unique_ptr<XImage> p)
        {
            lastPreparedWidth = p != nullptr ? (float) p->getWidth() : 0.0f;
            lastPreparedHeight = p != nullptr ? (float) p->getHeight() : 0.0f;
            out = std::move (p);
            return 0;
        };

        // 1. Where the picture comes from.
        bool sizeIt = true;

        if (auto* input = getGeneratorInput())
        {
            if (input->isConnected())
                picture = input->getResult (RenderContext::getArea (context));

            return finish (std::move (picture));
        }

        if (selfRendered)
        {
            code = renderOwnImage (picture);

            // The drawn picture becomes the held image and gives the original size; the size
            // measurement that may be running right now stays valid, so the dirty flag is left.
            if (picture != nullptr)
            {
                SourceFilter::setSourceImage (XImage::copy (picture.get(), nullptr), false);
                originalWidth = picture->getWidth();
                originalHeight = picture->getHeight();
            }
        }
        else if (auto* held = getSourceImage())
        {
            picture = XImage::copy (held, nullptr);
            code = picture != nullptr ? 0 : 1;
        }
        else if (path.isEmpty())
        {
            return finish (nullptr);
        }
        else
        {
            code = loadWithLowMemoryRetry (path, picture);
        }

        // 2.
        if (code != 0 || picture == nullptr)
        {
            code = code != 0 ? code : 1;
            notifyFilterMessage (0, code, cannotLoad);
            return code;
        }

        // 3. Size at the render scale.
        if (sizeIt)
        {
            double specWidth = 0, specHeight = 0, resolution = 0;
            int unit = 0;
            bool resample = true, valid = false;

            {
                const juce::ScopedLock sl (getSizeLock());
                valid = getSizeSpec().isValid();
                getSizeSpec().get (specWidth, specHeight, resolution, unit, resample);
            }

            int resizeCode = 0;

            if (valid)
            {
                const auto w = (juce::int64) specWidth, h = (juce::int64) specHeight;
                const auto scaledW = (juce::int64) ((float) w * l / 100.0f), scaledH = (juce::int64) ((float) h * l / 100.0f);

                if (w != picture->getWidth() || h != picture->getHeight())
                    resizeTo (picture, w, h, resample);   // a failure here shows in the second resize

                if (scaledW != picture->getWidth() || scaledH != picture->getHeight())
                    resizeCode = resizeTo (picture, scaledW, scaledH, resample);
            }
            else if (l != 100.0f)
            {
                resizeCode = resizeTo (picture, (juce::int64) ((float) picture->getWidth() * l / 100.0f),
                                       (juce::int64) ((float) picture->getHeight() * l / 100.0f), resample);
            }

            if (resizeCode != 0)
            {
                notifyFilterMessage (0, resizeCode, "resizeImage failed.");
                return resizeCode;
            }
        }

        // 4.
        if (! isPluginMode())
            updateInfoLabels();

        // 5.
        std::unique_ptr<RenderContext> sub;

        if (context != nullptr)
            sub = context->clone (juce::Rectangle<int> (picture->getWidth(), picture->getHeight()));

        finishImage (*picture);

        // 6. Colour profile.
        if ((flags & convertProfile) != 0)
        {
            if ((getSourceFlags() & skipConversionFlag) != 0)
            {
                setSourceFlags (getSourceFlags() & ~skipConversionFlag);
            }
            else if (auto* services = ImageSourceServices::get())
            {
                const juce::ScopedLock sl (getSizeLock());

                if (auto* profile = getInputProfile())
                    services->convertImage (*picture, *profile, sub.get());
            }
        }

        // 7. Adjustments.
        if ((flags & applyAdjustments) != 0)
        {
            auto step = [this] (int result, const char* message)
            {
                if (result != 0)
                    notifyFilterMessage (0, result, message);
                return result;
            };

            if (brightness != 0 || contrast != 0)
                if (auto c = step (adjustBrightnessContrast (picture.get(), brightness, contrast, sub.get()),
                                   "Brightness/Contrast algorithm failed.")) return c;

            if (gamma != 0)
                if (auto c = step (applyGamma (picture.get(), std::pow (10.0, gamma / 100.0), sub.get()),
                                   "Gamma algorithm failed.")) return c;

            if (saturation != 0)
                if (auto c = step (adjustHueSaturationLightness (picture.get(), 0, saturation, 0, false, sub.get()),
                                   "Hue/Saturation/Lightness algorithm failed.")) return c;

            if (flip)
                if (auto c = step (flipVertical (picture.get(), sub.get()), "Flip algorithm failed.")) return c;

            if (mirror)
                if (auto c = step (mirrorHorizontal (picture.get(), sub.get()), "Mirror algorithm failed.")) return c;
        }

        // 8. Rotation, always.
        rotateImage (picture);

        // 9.
        return finish (std::move (picture));
    }

    int BaseImageSourceFilter::rotateImage (std::unique_ptr<XImage>& picture)
    {
        // The identity leaves every pixel where it is: the picture is its own rotated copy.
        if (picture == nullptr || rotation.isIdentity())
            return 0;

        auto b = transformedBounds ((float) picture->getWidth(), (float) picture->getHeight());
        const int w = juce::jmax (1, roundEven (std::abs (b.getWidth())));
        const int h = juce::jmax (1, roundEven (std::abs (b.getHeight())));

        auto rotated = std::make_unique<XImage> (w, h, true);

        {
            juce::Graphics g (rotated->getImage());
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImageTransformed (picture->getImage(), rotation, false);
        }

        picture = std::move (rotated);
        return 0;
    }

    //==============================================================================
    int BaseImageSourceFilter::process (RenderContext* context)
    {
        if (RenderContext::isCancelled (context))
            return 0;

        auto* pin = dynamic_cast<ImageOutputPin*> (getOutputPin (0));

        if (getGeneratorInput() != nullptr)
        {
            {
                const juce::ScopedLock cl (changeLock);
                changeCounter = 0;
            }

            std::unique_ptr<XImage> picture;

            if (auto code = prepareImage (context, picture, applyAdjustments | convertProfile); code != 0)
                return code;

            if (picture != nullptr && pin != nullptr && ! RenderContext::isCancelled (context))
                pin->storeImage (picture.get(), RenderContext::getArea (context));

            return 0;
        }

        auto* cache = ImageCacheManager::getInstance();

        {
            // The counter is read and reset under the processing lock: a worker that waited here
            // while another prepared finds 0 and serves what the other stored.
            const juce::ScopedLock pl (getSourceLock());

            int taken = 0;

            {
                const juce::ScopedLock cl (changeLock);
                taken = changeCounter;
                changeCounter = 0;
            }

            if (taken > 0)
            {
                bool settled = false;

                auto giveBack = [this, &taken, &settled]
                {
                    if (! settled)
                    {
                        const juce::ScopedLock cl (changeLock);
                        changeCounter += taken;
                    }
                };

                struct Scope { std::function<void()> f; ~Scope() { f(); } } scope { giveBack };

                RenderContext whole (nullptr, std::nullopt, false, RenderContext::getRenderMode (context));
                std::unique_ptr<XImage> picture;

                if (auto code = prepareImage (&whole, picture, applyAdjustments | convertProfile); code != 0)
                {
                    settled = true;   // reported once; the next change prepares again
                    return code;
                }

                if (picture == nullptr)
                {
                    settled = true;
                    return 0;
                }

                if (RenderContext::isCancelled (context))
                {
                    taken = 1;
                    return 0;   // the scope gives the count back: the next request prepares again
                }

                lastOutputWidth = picture->getWidth();
                lastOutputHeight = picture->getHeight();
                lastOutputX = (int) transX;
                lastOutputY = (int) transY;

                if (cache != nullptr && pin != nullptr && cache->containsItem (pin->getCacheId()))
                {
                    int itemWidth = 0, itemHeight = 0;
                    cache->getItemSize (pin->getCacheId(), itemWidth, itemHeight);
                    cache->storeImageArea (pin->getCacheId(), picture.get(), 0, 0, 0, 0,
                                           juce::jmin (picture->getWidth(), itemWidth),
                                           juce::jmin (picture->getHeight(), itemHeight));
                }

                settled = true;
            }
        }

        if (cache == nullptr || pin == nullptr || ! cache->containsItem (pin->getCacheId()))
            return 0;

        auto area = RenderContext::getArea (context);

        if (! area.has_value())
        {
            int w = 0, h = 0;
            cache->getItemSize (pin->getCacheId(), w, h);
            area = juce::Rectangle<int> (w, h);
        }

        if (auto tile = cache->getImageArea (pin->getCacheId(), area->getX(), area->getY(), area->getWidth(), area->getHeight()))
        {
            pin->storeImage (tile.get(), area);

            if (! RenderContext::isCancelled (context))
                RenderContext::reportProgress (context, (juce::int64) area->getWidth() * area->getHeight());
        }

        return 0;
    }

    //==============================================================================
    // Reactions

    void BaseImageSourceFilter::tellListenersMovedTo()
    {
        notifyListenersMovedTo (transX, transY);
    }

    void BaseImageSourceFilter::propertyChanged (int index, PropertyChangeContext* context)
    {
        const bool isRotation = index == rotationIndex, isResize = index == resizeIndex, isPath = index == imagePathIndex;
        bool geometryChanged = false;
        auto* services = ImageSourceServices::get();
        const bool mayAsk = context == nullptr || context->mayAsk();
        const bool mayNotify = context == nullptr || context->mayNotify();

        // 1. The render size budget.
        if (isRotation || isResize)
        {
            dirty = true;
            const auto r = getOutputRect (false);
            const auto m = juce::jmax (r.getWidth(), r.getHeight());
            const auto b = renderSizeBudget();

            if (b < m)
            {
                const auto lowered = juce::jmax (1, (int) ((float) getResizePercent() * ((float) b / (float) m)));

                if (lowered != getResizePercent())
                    setIntValue (resizeIndex, lowered);
            }
        }

        // 2.
        if (isRotation)
        {
            rebuildRotation();
            geometryChanged = true;
        }
        else if (isResize)
        {
            keepCentreOnResize();
            rebuildRotation();
            geometryChanged = true;
        }

        // 3. A new file replaces everything that came from the old one.
        if (isPath)
        {
            dirty = true;
            {
                const juce::ScopedLock sl (getSizeLock());
                getSizeSpec() = SizeSpec();
            }
            noMetadata = false;
            setInputProfile (nullptr, {});

            if (getImagePath().isNotEmpty())
            {
                replaceHeldImage (nullptr);
                setSourceFlags (getSourceFlags() & ~embeddedFlag);
            }

            geometryChanged = true;
        }

        // 4.
        CanvasSizeOptions options;
        bool asked = false, rescale = false;

        if (isPath && context != nullptr && (context->getEditorCode() == 1 || context->getEditorCode() == 2))
        {
            options.offerRescaleStyles = true;
            asked = rescale = true;
        }

        // 5.
        invalidate();

        // A new file has a size of its own: the measurement just made (which loaded it) used the
        // rotation built for the old size, so the rotation is rebuilt and the size measured again.
        if (isPath && (getIntValue (rotationIndex) != 0 || ! rotation.isIdentity()))
        {
            rebuildRotation();
            dirty = true;
            invalidate();
        }

        auto* graph = getGraphManager();
        const bool isGraphSource = graph != nullptr && graph->getSourceFilter() == this;

        if (isGraphSource)
        {
            if ((isPath || isResize) && getImagePath().isNotEmpty() && ! asked)
            {
                options.offerRescaleStyles = true;
                asked = true;

                if (services != nullptr && mayAsk)
                {
                    services->askCanvasSizeQuestion (options);

                    if (options.rescaleStyles)
                        if (auto* pin = getOutputPin (0))
                            if (auto area = pin->getOutputArea())
                                services->rescaleStyle (*this, lastOutputWidth, lastOutputHeight, area->getWidth(), area->getHeight());
                }
            }

            if (isResize || isRotation)
            {
                tellListenersMovedTo();
            }
            else
            {
                rebuildRotation();

                if (lastPreparedWidth != 0 && lastPreparedHeight != 0)
                    tellListenersMovedTo();
            }

            if (geometryChanged)
                calculate ({});
        }

        // 6.
        if (isPath)
        {
            if (! asked && services != nullptr && mayAsk)
                services->askCanvasSizeQuestion (options);

            if (mayNotify)
                notifyListenersPropertyChanged (getProperty (index), context);
        }
        else if ((isRotation || isResize) && mayNotify)
        {
            notifyListenersPropertyChanged (getProperty (index), nullptr);
        }

        // 7.
        if (isGraphSource && (isPath || isResize || isRotation))
            if (auto* manager = dynamic_cast<GraphManager*> (graph))
                manager->updateSizeDependents();

        // 8.
        if (rescale)
        {
            if (mayNotify)
                notifyListenersSourceChanged();

            dirty = true;

            if (services != nullptr)
                services->broadcastSourceChange (*this, getProperty (index));
        }
        else if ((isResize || isRotation) && services != nullptr)
        {
            services->broadcastSourceChange (*this, getProperty (index));
        }
    }

    //==============================================================================
    // Actions

    bool BaseImageSourceFilter::listActions (juce::StringArray& names)
    {
        names.add ("Reset");

        if (cropRect.getWidth() > 0 && cropRect.getHeight() > 0)
            names.add ("Clear Crop IntRectangle");

        return true;
    }

    bool BaseImageSourceFilter::getActionButton (const juce::String& name, juce::String& caption, int& width,
                                                 int& first, int& second, IFilterActionHandler*& handler)
    {
        if (name == "Reset")
            caption = "Reset";
        else if (name == "Clear Crop IntRectangle")
            caption = "Remove Crop Rectangle";
        else
            return false;

        width = 100;
        first = -1;
        second = 0;
        handler = this;
        return true;
    }

    bool BaseImageSourceFilter::performAction (const juce::String& name, int, IFilterActionObserver* observer)
    {
        if (name != "Reset" && name != "Clear Crop IntRectangle")
            return false;

        {
            RenderSuspendGuard guard (false, true);

            if (name == "Reset")
            {
                for (int i : { (int) brightnessIndex, (int) contrastIndex, (int) gammaIndex, (int) saturationIndex })
                    if (auto* v = getProperty (i)->asIntProperty())
                        v->setValue (v->getDefault());

                for (int i : { (int) flipIndex, (int) mirrorIndex })
                    if (auto* v = getProperty (i)->asBoolProperty())
                        v->setValue (v->getDefault());

                setIntValue (rotationIndex, 0);
                rebuildRotation();
                tellListenersMovedTo();
            }
            else
            {
                const float r = (float) getResizePercent() / 100.0f;
                const float dx = (float) cropRect.getX() * r, dy = (float) cropRect.getY() * r;
                cropRect = {};
                notifyListenersMovedBy (dx, dy);
            }

            invalidate();
        }

        if (observer != nullptr)
        {
            observer->actionPerformed (this);
            observer->outputPinChanged (this, getOutputPin (0));
        }

        return true;
    }

    int BaseImageSourceFilter::getEditTitle (juce::String& title)
    {
        auto* services = ImageSourceServices::get();
        auto name = services != nullptr ? services->getActiveObjectName() : std::nullopt;

        if (! name.has_value())
            return ResultCode::failed;

        title = *name + ": Retouch";
        return 0;
    }

    bool BaseImageSourceFilter::supportsRealtime (const juce::String& propertyName)
    {
        return propertyName != "Rotation" && propertyName != "Resize (%)";
    }

    //==============================================================================
    // XML

    int BaseImageSourceFilter::saveToXml (std::unique_ptr<juce::XmlElement>& out)
    {
        if (auto code = SourceFilter::saveToXml (out); code != 0)
            return code;

        out->setAttribute ("croprect_x", cropRect.getX());
        out->setAttribute ("croprect_y", cropRect.getY());
        out->setAttribute ("croprect_width", cropRect.getWidth());
        out->setAttribute ("croprect_height", cropRect.getHeight());
        out->setAttribute ("transX", PropertyText::formatDouble (transX));
        out->setAttribute ("transY", PropertyText::formatDouble (transY));
        out->setAttribute ("originalWidth", originalWidth);
        out->setAttribute ("originalHeight", originalHeight);
        out->setAttribute ("enablefindingfile", enableFindingFile ? 1 : 0);

        auto* matrix = out->createNewChildElement ("rotationMatrix");
        matrix->setAttribute ("mat00", PropertyText::formatDouble (rotation.mat00));
        matrix->setAttribute ("mat01", PropertyText::formatDouble (rotation.mat01));
        matrix->setAttribute ("mat02", PropertyText::formatDouble (rotation.mat02));
        matrix->setAttribute ("mat10", PropertyText::formatDouble (rotation.mat10));
        matrix->setAttribute ("mat11", PropertyText::formatDouble (rotation.mat11));
        matrix->setAttribute ("mat12", PropertyText::formatDouble (rotation.mat12));

        out->setAttribute ("itemname", itemName);
        out->setAttribute ("itemdisplayname", itemDisplayName);

        // The painting editor's recorder is not part of this program yet: a retouch read from a
        // file is kept as it was and written back, so that saving never loses it.
        out->setAttribute ("retouched", retouchElement != nullptr ? 1 : 0);

        if (retouchElement != nullptr)
            out->addChildElement (new juce::XmlElement (*retouchElement));

        if (recallElement != nullptr)
            out->addChildElement (new juce::XmlElement (*recallElement));

        return 0;
    }

    int BaseImageSourceFilter::loadFromXml (const juce::XmlElement* element)
    {
        if (auto code = SourceFilter::loadFromXml (element); code != 0)
            return code;

        auto number = [element] (const char* name, double fallback)
        {
            return hasAttributeIgnoringCase (element, name)
                       ? PropertyText::parseDouble (getAttributeIgnoringCase (element, name)) : fallback;
        };

        // 1.
        cropRect = { getIntAttributeIgnoringCase (element, "croprect_x", 0), getIntAttributeIgnoringCase (element, "croprect_y", 0),
                     getIntAttributeIgnoringCase (element, "croprect_width", 0), getIntAttributeIgnoringCase (element, "croprect_height", 0) };
        transX = (float) number ("transX", transX);
        transY = (float) number ("transY", transY);
        originalWidth = (int) number ("originalWidth", 0);
        originalHeight = (int) number ("originalHeight", 0);
        enableFindingFile = PropertyText::parseBool (getAttributeIgnoringCase (element, "enablefindingfile", "1"));

        // 2. A missing matrix, or a missing entry of it, is the identity's.
        rotation = {};

        if (auto* m = getChildByNameIgnoringCase (element, "rotationMatrix"))
        {
            auto entry = [m] (const char* name, float identity)
            {
                return hasAttributeIgnoringCase (m, name)
                           ? (float) PropertyText::parseDouble (getAttributeIgnoringCase (m, name)) : identity;
            };

            rotation = juce::AffineTransform (entry ("mat00", 1), entry ("mat01", 0), entry ("mat02", 0),
                                              entry ("mat10", 0), entry ("mat11", 1), entry ("mat12", 0));
        }

        // 3.
        itemName = getAttributeIgnoringCase (element, "itemname");
        itemDisplayName = getAttributeIgnoringCase (element, "itemdisplayname");

        // 4. A file that moved is searched for once; one that cannot be found leaves a blank
        // picture of the saved size, and the source stops searching.
        const auto path = getImagePath();

        if (path.isNotEmpty() && ! (juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile()) && enableFindingFile)
        {
            juce::File found;

            if (auto* finder = FileFinder::getInstance())
            {
                juce::String folder;
                if (auto* services = ImageSourceServices::get())
                    folder = services->getProjectFolder();

                // The finder asks the user only on the message thread (elsewhere it only searches),
                // and never under the host's plug-in call.
                bool dontAsk = isPluginMode();
                auto result = finder->findFileIn (juce::File::createFileWithoutCheckingPath (path).getFileName(), folder,
                                                  &dontAsk, false, "Loading Image File");
                if (result.isFoundOnDisk())
                    found = result.getFile();
            }

            if (found.existsAsFile())
            {
                setImageFile (found.getFullPathName(), itemName, itemDisplayName, transientFlagsMask, nullptr);
            }
            else
            {
                // The saved size comes from the file: a blank picture never exceeds the render budget.
                const int savedWidth = originalWidth, savedHeight = originalHeight;
                int w = savedWidth, h = savedHeight;
                const int budget = renderSizeBudget();

                if (w > 0 && h > 0 && juce::jmax (w, h) > budget)
                {
                    const double f = (double) budget / juce::jmax (w, h);
                    w = juce::jmax (1, (int) (w * f));
                    h = juce::jmax (1, (int) (h * f));
                }

                if (w > 0 && h > 0)
                {
                    setSourceImage (std::make_unique<XImage> (w, h, true), true);
                    originalWidth = savedWidth;
                    originalHeight = savedHeight;
                }

                enableFindingFile = false;
            }
        }

        // 5, 6.
        retouchElement.reset();
        recallElement.reset();

        if (PropertyText::parseBool (getAttributeIgnoringCase (element, "retouched", "0")))
            if (auto* r = getChildByNameIgnoringCase (element, "retouch"))
                retouchElement = std::make_unique<juce::XmlElement> (*r);

        if (auto* r = getChildByNameIgnoringCase (element, "recallinfo"))
            recallElement = std::make_unique<juce::XmlElement> (*r);

        return 0;
    }
}
