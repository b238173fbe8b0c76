#include "graph/sources/BaseImageSourceFilter.h"
#include "imagecache/ImageCacheManager.h"
#include "graph/RenderExecutionThread.h"
#include "kernels/ColourToneKernels.h"
#include "kernels/GeometricKernels.h"
#include "kernels/ScaledCopy.h"
#include "kernels/SideBySide.h"
#include "foundation/ImageFile.h"
#include "foundation/ImageFileExceptions.h"
#include "foundation/ImageFileOrientation.h"
#include "core/AppFlags.h"
#include "core/Log.h"
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

#if JUCE_LINUX
 #include <malloc.h>
#endif

namespace quill
{
    namespace
    {
        juce::Graphics::ResamplingQuality qualityFor (bool resample)
        {
            return resample ? juce::Graphics::highResamplingQuality : juce::Graphics::lowResamplingQuality;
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

        /** Halves a photo as its rows are decoded, as the scaled copy halves the whole picture, so
            that a resize to half never holds the whole decoded picture (four times the halved one). */
        class HalvingRowSink : public DecodedRowSink
        {
        public:
            explicit HalvingRowSink (juce::Graphics::ResamplingQuality q) noexcept : quality (q) {}

            bool startRows (int width, int height) override
            {
                picture.reset();

                if (width < 2 || height < 2 || width % 2 != 0 || height % 2 != 0
                     || ! scaledCopyHalves (width, height, width / 2, height / 2, quality))
                    return false;

                // A picture above the largest side is first made to fit, from the whole of it.
                if (auto* services = ImageSourceServices::get())
                    if (const auto limit = services->getMaximumImageSide(); limit > 0 && juce::jmax (width, height) > limit)
                        return false;

                picture = std::make_unique<XImage> (width / 2, height / 2, false);

                if (! picture->hasData())
                {
                    picture.reset();
                    return false;
                }

                evenRow.assign ((size_t) width, 0);
                return true;
            }

            void takeRow (int y, const juce::uint32* words) override
            {
                if ((y & 1) == 0)
                    std::memcpy (evenRow.data(), words, evenRow.size() * sizeof (juce::uint32));
                else
                    halveRowPair (evenRow.data(), words, picture->getLine (y / 2), picture->getWidth());
            }

            std::unique_ptr<XImage> finishRows() override   { return std::move (picture); }

        private:
            juce::Graphics::ResamplingQuality quality;
            std::unique_ptr<XImage> picture;
            std::vector<juce::uint32> evenRow;
        };

        /** Whether the sizing of a picture of fullWidth x fullHeight is the one halving the row sink
            does: no size specification of another size, and the scale a halving. */
        bool sizingHalves (const SizeSpec::Snapshot& spec, float scale, int fullWidth, int fullHeight)
        {
            auto w = (juce::int64) fullWidth, h = (juce::int64) fullHeight;

            if (spec.valid)
            {
                if ((juce::int64) spec.width != w || (juce::int64) spec.height != h)
                    return false;
            }
            else if (scale == 100.0f)
            {
                return false;
            }

            const auto scaledW = (juce::int64) ((float) w * scale / 100.0f), scaledH = (juce::int64) ((float) h * scale / 100.0f);
            return scaledW == w / 2 && scaledH == h / 2
                && scaledCopyHalves (fullWidth, fullHeight, fullWidth / 2, fullHeight / 2, qualityFor (spec.resample));
        }

        /** The upright-turn orientation (1 none, 6 a quarter clockwise, 3 a half, 8 three
            quarters) that a rotation is, when it is a whole number of quarter turns placing the
            picture's bounds at the origin to within a pixel (a picture resized to whole pixels
            may be up to a pixel smaller than the size the rotation was built for); else 0. */
        int uprightOrientationFor (const juce::AffineTransform& t, juce::Rectangle<float> bounds)
        {
            const auto near = [] (float v, float target) { return std::abs (v - target) < 1.0e-4f; };

            if (! near (t.mat00, t.mat11) || ! near (t.mat01, -t.mat10))
                return 0;

            if (std::abs (bounds.getX()) >= 1.0f || std::abs (bounds.getY()) >= 1.0f)
                return 0;

            if (near (t.mat00, 1.0f) && near (t.mat10, 0.0f))  return 1;
            if (near (t.mat00, 0.0f) && near (t.mat10, 1.0f))  return 6;   // (x, y) to (-y, x): clockwise on screen
            if (near (t.mat00, -1.0f) && near (t.mat10, 0.0f)) return 3;
            if (near (t.mat00, 0.0f) && near (t.mat10, -1.0f)) return 8;

            return 0;
        }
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

    int BaseImageSourceFilter::prepareImageUnchecked (RenderContext* context, std::unique_ptr<XImage>& out, int flags,
                                                      PreparationGoal goal, PendingAdjustments* pending)
    {
        // A source fed by a generator (a style's own source) passes its input's rectangle on as
        // it stands, and is asked once for every tile on every worker: none of the settings
        // below apply, and reading them takes the property lock.
        if (auto* input = getGeneratorInput())
            return handOverPrepared (out, input->isConnected() ? input->getResult (RenderContext::getArea (context)) : nullptr, false);

        // The settings are read before the picture is had.
        const int resize = getResizePercent();
        const float l = (float) (preparingAtFullScale ? 1.0 : getTargetScale()) * (float) resize;
        const PreparationAdjustments adjustments { { getIntValue (brightnessIndex), getIntValue (contrastIndex),
                                                     getIntValue (gammaIndex), getIntValue (saturationIndex) },
                                                   getBoolValue (flipIndex), getBoolValue (mirrorIndex) };
        const auto path = getImagePath();

        std::unique_ptr<XImage> picture;
        PictureOrigin origin;

        if (auto code = obtainPicture (path, l, picture, origin); code != 0)
            return code;

        if (origin.nothing)
            return handOverPrepared (out, nullptr, false);

        if (auto code = sizePicture (path, l, picture, origin); code != 0)
            return code;

        if (! isPluginMode())
            updateInfoLabels();

        // The steps below see the picture's own area.
        std::unique_ptr<RenderContext> sub;

        if (context != nullptr)
            sub = context->clone (juce::Rectangle<int> (picture->getWidth(), picture->getHeight()));

        finishImage (*picture);

        if ((flags & convertProfile) != 0)
            convertPictureProfile (*picture, sub.get());

        if (goal == PreparationGoal::sizeOnly)
            return handOverPrepared (out, std::move (picture), true);

        // Each adjustment is done pixel by pixel, so a lazy picture gets flip and mirror now and
        // the others band by band as tiles are asked for (the order of pixel-wise steps and moves
        // of whole pixels does not change any pixel).
        if (goal == PreparationGoal::lazyPicture)
        {
            const bool adjust = (flags & applyAdjustments) != 0;

            if (adjust)
                if (auto code = flipAndMirrorPicture (*picture, sub.get(), adjustments))
                    return code;

            if (pending != nullptr)
                *pending = adjust ? adjustments.pixelWise : PendingAdjustments {};

            return handOverPrepared (out, std::move (picture), true);
        }

        if ((flags & applyAdjustments) != 0)
        {
            if (auto code = adjustPicturePixels (*picture, sub.get(), adjustments.pixelWise))
                return code;

            if (auto code = flipAndMirrorPicture (*picture, sub.get(), adjustments))
                return code;
        }

        // Rotation, always.
        rotateImage (picture);

        return handOverPrepared (out, std::move (picture), false);
    }

    int BaseImageSourceFilter::obtainPicture (const juce::String& path, float scale, std::unique_ptr<XImage>& picture,
                                              PictureOrigin& origin)
    {
        int code = 0;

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
            origin.nothing = true;
            return 0;
        }
        else if (takeSizedPicture (path, scale, picture))
        {
            origin.sized = true;   // loaded and sized for the same file, scale and size specification before
        }
        else
        {
            // At half size the photo is halved as it is decoded, when the sizing turns out to be
            // that halving (else it is loaded whole again there).
            HalvingRowSink halving (qualityFor (getSizeSpec().snapshot().resample));
            const ScopedDecodedRowSink scope (scale == 50.0f ? &halving : nullptr);
            code = loadWithLowMemoryRetry (path, picture);
            origin.halvedOnLoad = code == 0 && picture != nullptr && halving.tookRows();
            origin.loadedFromPath = true;
        }

        if (code != 0 || picture == nullptr)
        {
            code = code != 0 ? code : 1;
            notifyFilterMessage (0, code, cannotLoad);
            return code;
        }

        return 0;
    }

    int BaseImageSourceFilter::sizePicture (const juce::String& path, float scale, std::unique_ptr<XImage>& picture,
                                            PictureOrigin& origin)
    {
        if (origin.sized)
            return 0;

        const auto spec = getSizeSpec().snapshot();
        const bool resample = spec.resample;
        int resizeCode = 0;

        if (origin.halvedOnLoad && ! sizingHalves (spec, scale, picture->getWidth() * 2, picture->getHeight() * 2))
        {
            // Sized otherwise after all (a size specification of its own): from the whole picture.
            origin.halvedOnLoad = false;
            auto code = loadWithLowMemoryRetry (path, picture);

            if (code != 0 || picture == nullptr)
            {
                code = code != 0 ? code : 1;
                notifyFilterMessage (0, code, cannotLoad);
                return code;
            }
        }

        if (origin.halvedOnLoad)
        {
            // The halving is done.
        }
        else if (spec.valid)
        {
            const auto w = (juce::int64) spec.width, h = (juce::int64) spec.height;
            const auto scaledW = (juce::int64) ((float) w * scale / 100.0f), scaledH = (juce::int64) ((float) h * scale / 100.0f);

            if (w != picture->getWidth() || h != picture->getHeight())
                resizeTo (picture, w, h, resample);   // a failure here shows in the second resize

            if (scaledW != picture->getWidth() || scaledH != picture->getHeight())
                resizeCode = resizeTo (picture, scaledW, scaledH, resample);
        }
        else if (scale != 100.0f)
        {
            resizeCode = resizeTo (picture, (juce::int64) ((float) picture->getWidth() * scale / 100.0f),
                                   (juce::int64) ((float) picture->getHeight() * scale / 100.0f), resample);
        }

        if (resizeCode != 0)
        {
            notifyFilterMessage (0, resizeCode, "resizeImage failed.");
            return resizeCode;
        }

        if (origin.loadedFromPath)
            keepSizedPicture (path, scale, *picture);

        return 0;
    }

    void BaseImageSourceFilter::convertPictureProfile (XImage& picture, RenderContext* context)
    {
        if ((getSourceFlags() & skipConversionFlag) != 0)
        {
            setSourceFlags (getSourceFlags() & ~skipConversionFlag);
        }
        else if (auto* services = ImageSourceServices::get())
        {
            const juce::ScopedLock sl (getSizeLock());

            if (auto* profile = getInputProfile())
                services->convertImage (picture, *profile, context);
        }
    }

    int BaseImageSourceFilter::adjustPicturePixels (XImage& picture, RenderContext* context, const PendingAdjustments& a)
    {
        auto step = [this] (int result, const char* message)
        {
            if (result != 0)
                notifyFilterMessage (0, result, message);
            return result;
        };

        if (a.brightness != 0 || a.contrast != 0)
            if (auto c = step (adjustBrightnessContrast (&picture, a.brightness, a.contrast, context),
                               "Brightness/Contrast algorithm failed.")) return c;

        if (a.gamma != 0)
            if (auto c = step (applyGamma (&picture, std::pow (10.0, a.gamma / 100.0), context),
                               "Gamma algorithm failed.")) return c;

        if (a.saturation != 0)
            if (auto c = step (adjustHueSaturationLightness (&picture, 0, a.saturation, 0, false, context),
                               "Hue/Saturation/Lightness algorithm failed.")) return c;

        return 0;
    }

    int BaseImageSourceFilter::flipAndMirrorPicture (XImage& picture, RenderContext* context, const PreparationAdjustments& a)
    {
        auto step = [this] (int result, const char* message)
        {
            if (result != 0)
                notifyFilterMessage (0, result, message);
            return result;
        };

        if (a.flip)
            if (auto c = step (flipVertical (&picture, context), "Flip algorithm failed.")) return c;

        if (a.mirror)
            if (auto c = step (mirrorHorizontal (&picture, context), "Mirror algorithm failed.")) return c;

        return 0;
    }

    int BaseImageSourceFilter::handOverPrepared (std::unique_ptr<XImage>& out, std::unique_ptr<XImage> picture, bool upright)
    {
        // An upright picture's rotation (and, for a lazy picture, adjustments) is still to come:
        // the last prepared size is already the turned one.
        const auto size = picture == nullptr ? juce::Point<int>()
                        : upright ? getRotatedSize (rotation, picture->getWidth(), picture->getHeight())
                                  : juce::Point<int> (picture->getWidth(), picture->getHeight());
        lastPreparedWidth = (float) size.x;
        lastPreparedHeight = (float) size.y;
        out = std::move (picture);
        return 0;
    }

    int BaseImageSourceFilter::rotateImage (std::unique_ptr<XImage>& picture)
    {
        // The identity leaves every pixel where it is: the picture is its own rotated copy.
        if (picture == nullptr || rotation.isIdentity())
            return 0;

        auto b = transformedBounds ((float) picture->getWidth(), (float) picture->getHeight());

        // A whole number of quarter turns moves the stored words, as the loader turns a photograph
        // upright: drawn through the resampler, the float rounding of the turn fades an edge row.
        if (const int orientation = uprightOrientationFor (rotation, b); orientation != 0)
            return turnImageUpright (picture, orientation);

        const auto size = getRotatedSize (rotation, picture->getWidth(), picture->getHeight());
        auto rotated = std::make_unique<XImage> (size.x, size.y, true);

        {
            juce::Graphics g (rotated->getImage());
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImageTransformed (picture->getImage(), rotation, false);
        }

        picture = std::move (rotated);
        return 0;
    }

    juce::Point<int> BaseImageSourceFilter::getRotatedSize (const juce::AffineTransform& t, int width, int height)
    {
        if (t.isIdentity())
            return { width, height };

        auto b = boundsUnder (t, (float) width, (float) height);

        if (const int orientation = uprightOrientationFor (t, b); orientation != 0)
            return orientation == 6 || orientation == 8 ? juce::Point<int> (height, width) : juce::Point<int> (width, height);

        return { juce::jmax (1, roundEven (std::abs (b.getWidth()))), juce::jmax (1, roundEven (std::abs (b.getHeight()))) };
    }

    //==============================================================================
    // The sized picture kept between preparations

    bool BaseImageSourceFilter::takeSizedPicture (const juce::String& path, float scale, std::unique_ptr<XImage>& picture)
    {
        const juce::ScopedLock sl (sizedLock);

        if (sized == nullptr || sized->path != path || sized->scale != scale || sized->item != itemName
             || sized->sourceFlags != getSourceFlags())
            return false;

        const juce::File file (path);
        const auto spec = getSizeSpec().snapshot();

        // A file rewritten in place, or a size specification set since, is loaded anew.
        if (file.getLastModificationTime() != sized->modified || file.getSize() != sized->fileSize
             || spec.valid != sized->spec.valid || spec.width != sized->spec.width
             || spec.height != sized->spec.height || spec.resample != sized->spec.resample)
            return false;

        picture = XImage::copy (sized->picture.get(), nullptr);
        return picture != nullptr && picture->hasData();
    }

    void BaseImageSourceFilter::keepSizedPicture (const juce::String& path, float scale, const XImage& picture)
    {
        const juce::ScopedLock sl (sizedLock);
        sized.reset();

        // A final render prepares once and needs its memory for the result.
        if (! loadsOnlyTheFile() || isFinalRenderRunning())
            return;

        auto kept = std::make_unique<SizedPicture>();
        const juce::File file (path);
        kept->path = path;
        kept->item = itemName;
        kept->sourceFlags = getSourceFlags();
        kept->modified = file.getLastModificationTime();
        kept->fileSize = file.getSize();
        kept->scale = scale;
        kept->spec = getSizeSpec().snapshot();
        kept->picture = XImage::copy (&picture, nullptr);

        if (kept->picture != nullptr && kept->picture->hasData())
            sized = std::move (kept);
    }

    void BaseImageSourceFilter::forgetSizedPicture()
    {
        const juce::ScopedLock sl (sizedLock);
        sized.reset();
    }

    //==============================================================================
    // The lazy picture

    namespace
    {
        constexpr int bandRows = 64;

        int bandCount (int rows) noexcept { return (rows + bandRows - 1) / bandRows; }

        /** Pixels of the turned picture's size whose memory is one band of its rows, placed at the
            rows being drawn: a drawing clipped to those rows writes the pixels it writes into the
            whole picture, which is never held (for a 24 MP photo turned 30 degrees, 46 MB). */
        class BandWindow : public juce::ImagePixelData
        {
        public:
            BandWindow (int width, int height, XImage& rowsOfBand)
                : juce::ImagePixelData (juce::Image::ARGB, width, height), band (rowsOfBand) {}

            /** The picture's row the band's first row stands for, until the next call. */
            void showRows (int firstRow) noexcept   { top = firstRow; }

            std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
            {
                sendDataChangeMessage();
                return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (juce::Image (*this));
            }

            void initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y, juce::Image::BitmapData::ReadWriteMode) override
            {
                // Row y's address as if the whole picture were there: only the band's rows are read
                // or written, the drawing being clipped to them.
                const auto stride = (std::intptr_t) band.getLineStride();
                const auto start = (std::intptr_t) (y - top) * stride + (std::intptr_t) x * 4;
                bitmap.data = reinterpret_cast<juce::uint8*> (reinterpret_cast<std::uintptr_t> (band.getPixelData()) + (std::uintptr_t) start);
                bitmap.size = (size_t) juce::jmax ((std::intptr_t) 0, (std::intptr_t) band.getHeight() * stride - start);
                bitmap.pixelFormat = juce::Image::ARGB;
                bitmap.lineStride = (int) stride;
                bitmap.pixelStride = 4;
            }

            juce::ImagePixelData::Ptr clone() override
            {
                // Never asked for: a copy of the band alone would not be the picture.
                jassertfalse;
                return juce::Image (juce::Image::ARGB, width, height, true).getPixelData();
            }

            std::unique_ptr<juce::ImageType> createType() const override   { return std::make_unique<juce::SoftwareImageType>(); }

        private:
            XImage& band;
            int top = 0;
        };

        /** Copies rows [top, bottom) between two images of the same width. */
        void copyRows (const XImage& from, XImage& to, int fromTop, int toTop, int rows)
        {
            const size_t bytes = (size_t) juce::jmin (from.getWidth(), to.getWidth()) * 4;

            for (int i = 0; i < rows; ++i)
                std::memcpy (to.getLine (toTop + i), from.getLine (fromTop + i), bytes);
        }
    }

    void BaseImageSourceFilter::startLazyPicture (std::unique_ptr<XImage> upright, const PendingAdjustments& adjustments)
    {
        lazy = std::make_unique<LazyPicture>();
        auto& p = *lazy;
        p.rotation = rotation;
        p.adjustments = adjustments;
        p.adjustedBands.assign ((size_t) bandCount (upright->getHeight()), false);
        p.upright = std::move (upright);

        if (! p.rotation.isIdentity())
        {
            const int w = p.upright->getWidth(), h = p.upright->getHeight();
            auto b = boundsUnder (p.rotation, (float) w, (float) h);

            if (const int orientation = uprightOrientationFor (p.rotation, b); orientation != 0)
            {
                // Quarter turns move whole rows into columns: the picture is adjusted and turned at once.
                if (adjustUprightRows (0, h) == 0)
                {
                    turnImageUpright (p.upright, orientation);
                    p.adjustedBands.assign ((size_t) bandCount (p.upright->getHeight()), true);
                }
            }
            else
            {
                const auto size = getRotatedSize (p.rotation, w, h);
                p.band = std::make_unique<XImage> (size.x, juce::jmin (bandRows, size.y), false);
                p.turned = juce::Image (new BandWindow (size.x, size.y, *p.band));
            }
        }

        p.bandsToStore = bandCount (p.turned.isValid() ? p.turned.getHeight() : p.upright->getHeight());
        p.storedBands.assign ((size_t) p.bandsToStore, false);
    }

    int BaseImageSourceFilter::adjustUprightRows (int top, int bottom)
    {
        auto& p = *lazy;
        const auto a = p.adjustments;
        auto& picture = *p.upright;

        top = juce::jmax (0, top);
        bottom = juce::jmin (picture.getHeight(), bottom);

        std::vector<int> bands;

        for (int band = top / bandRows; band * bandRows < bottom; ++band)
            if (! p.adjustedBands[(size_t) band])
                bands.push_back (band);

        if (bands.empty())
            return 0;

        if (a.brightness == 0 && a.contrast == 0 && a.gamma == 0 && a.saturation == 0)
        {
            for (auto band : bands)
                p.adjustedBands[(size_t) band] = true;

            return 0;
        }

        // The bands go side by side on the render's threads (a turned band of output rows needs
        // hundreds of upright rows at once). Each pixel is adjusted by itself, so the bytes do not
        // depend on the threads; a band is adjusted in a copy of its rows, as the kernels work on
        // whole images, and a band that fails is left as it was.
        struct Outcome { int code = 0; const char* message = nullptr; };
        std::vector<Outcome> outcomes (bands.size());

        // The copies are made here, one a thread, and handed round: made on the workers, the
        // memory they give back would stay with each worker's own heap.
        const int threads = juce::jmin ((int) bands.size(), getSideBySideThreads());
        std::vector<std::unique_ptr<XImage>> parts;
        std::vector<XImage*> freeParts;
        std::mutex partsLock;

        for (int i = 0; i < threads; ++i)
        {
            parts.push_back (std::make_unique<XImage> (picture.getWidth(), juce::jmin (bandRows, picture.getHeight()), false));
            freeParts.push_back (parts.back().get());
        }

        runSideBySide ((int) bands.size(), nullptr, [&] (int i, RenderContext*)
        {
            auto& outcome = outcomes[(size_t) i];
            const int first = bands[(size_t) i] * bandRows, rows = juce::jmin (bandRows, picture.getHeight() - first);

            XImage* held = nullptr;
            {
                const std::lock_guard<std::mutex> lock (partsLock);
                held = freeParts.back();
                freeParts.pop_back();
            }

            struct GiveBack
            {
                std::mutex& lock; std::vector<XImage*>& list; XImage* part;
                ~GiveBack() { const std::lock_guard<std::mutex> l (lock); list.push_back (part); }
            } giveBack { partsLock, freeParts, held };

            // A shorter last band gets a copy of its own size: the kernels work on whole images.
            std::unique_ptr<XImage> own;
            if (rows != held->getHeight())
                own = std::make_unique<XImage> (picture.getWidth(), rows, false);
            XImage& part = own != nullptr ? *own : *held;

            auto failed = [&outcome] (int result, const char* message)
            {
                outcome = { result, message };
                return result != 0;
            };

            if (! part.hasData())
                return (void) failed (1, "Brightness/Contrast algorithm failed.");

            copyRows (picture, part, first, 0, rows);

            if (a.brightness != 0 || a.contrast != 0)
                if (failed (adjustBrightnessContrast (&part, a.brightness, a.contrast, nullptr), "Brightness/Contrast algorithm failed."))
                    return;

            if (a.gamma != 0)
                if (failed (applyGamma (&part, std::pow (10.0, a.gamma / 100.0), nullptr), "Gamma algorithm failed."))
                    return;

            if (a.saturation != 0)
                if (failed (adjustHueSaturationLightness (&part, 0, a.saturation, 0, false, nullptr),
                            "Hue/Saturation/Lightness algorithm failed."))
                    return;

            copyRows (part, picture, 0, first, rows);
        });

        const Outcome* firstFailure = nullptr;

        for (size_t i = 0; i < bands.size(); ++i)
        {
            if (outcomes[i].code == 0)
                p.adjustedBands[(size_t) bands[i]] = true;
            else if (firstFailure == nullptr)
                firstFailure = &outcomes[i];
        }

        if (firstFailure != nullptr)
        {
            notifyFilterMessage (0, firstFailure->code, firstFailure->message);
            return firstFailure->code;
        }

        return 0;
    }

    int BaseImageSourceFilter::makeRowsReady (int top, int bottom)
    {
        auto* cache = ImageCacheManager::getInstance();
        auto* pin = getOutputPin (0);

        if (lazy == nullptr || cache == nullptr || pin == nullptr || ! cache->containsItem (pin->getCacheId()))
            return 0;

        auto& p = *lazy;
        const bool turning = p.turned.isValid();
        const int outputWidth = turning ? p.turned.getWidth() : p.upright->getWidth();
        const int outputHeight = turning ? p.turned.getHeight() : p.upright->getHeight();
        int itemWidth = 0, itemHeight = 0;
        cache->getItemSize (pin->getCacheId(), itemWidth, itemHeight);

        top = juce::jmax (0, top);
        bottom = juce::jmin (outputHeight, bottom);

        std::vector<int> todo;

        for (int band = top / bandRows; band * bandRows < bottom; ++band)
            if (! p.storedBands[(size_t) band])
                todo.push_back (band);

        if (todo.empty())
            return 0;

        const auto store = [&] (const XImage& rows, int band, int sourceTop)
        {
            const int first = band * bandRows, last = juce::jmin (outputHeight, first + bandRows);

            if (first < itemHeight)
                cache->storeImageArea (pin->getCacheId(), &rows, 0, first, 0, sourceTop,
                                       juce::jmin (outputWidth, itemWidth), juce::jmin (last, itemHeight) - first);

            p.storedBands[(size_t) band] = true;
            --p.bandsToStore;
        };

        if (! turning)
        {
            for (auto band : todo)
            {
                if (auto code = adjustUprightRows (band * bandRows, (band + 1) * bandRows); code != 0)
                    return code;

                store (*p.upright, band, band * bandRows);
            }
        }
        else
        {
            // The upright rows these bands' pixels are drawn from, with the resampler's reach.
            const auto inverse = p.rotation.inverted();
            float low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest();

            for (auto band : todo)
            {
                const int first = band * bandRows, last = juce::jmin (outputHeight, first + bandRows);
                float ys[4] = { (float) first, (float) first, (float) last, (float) last };
                float xs[4] = { 0.0f, (float) outputWidth, 0.0f, (float) outputWidth };

                for (int i = 0; i < 4; ++i)
                {
                    inverse.transformPoint (xs[i], ys[i]);
                    low = juce::jmin (low, ys[i]);
                    high = juce::jmax (high, ys[i]);
                }
            }

            if (auto code = adjustUprightRows ((int) std::floor (low) - 4, (int) std::ceil (high) + 4); code != 0)
                return code;

            // The bands are drawn side by side on the render's threads, each into a band of its
            // own (made here, on the calling thread), then stored in order.
            const int slots = juce::jmin ((int) todo.size(), getSideBySideThreads());
            std::vector<std::unique_ptr<XImage>> extraBands;
            std::vector<XImage*> bandImages { p.band.get() };
            std::vector<juce::Image> windows { p.turned };

            for (int i = 1; i < slots; ++i)
            {
                extraBands.push_back (std::make_unique<XImage> (outputWidth, p.band->getHeight(), false));
                bandImages.push_back (extraBands.back().get());
                windows.push_back (juce::Image (new BandWindow (outputWidth, outputHeight, *extraBands.back())));
            }

            const auto draw = [&] (int slot, int band)
            {
                const int first = band * bandRows, last = juce::jmin (outputHeight, first + bandRows);
                auto& rows = *bandImages[(size_t) slot];

                // The band starts transparent, as the rows of a whole turned picture would.
                std::memset (rows.getPixelData(), 0, (size_t) rows.getLineStride() * (size_t) (last - first));
                static_cast<BandWindow*> (windows[(size_t) slot].getPixelData())->showRows (first);

                juce::Graphics g (windows[(size_t) slot]);
                g.reduceClipRegion (0, first, outputWidth, last - first);
                g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
                g.drawImageTransformed (slots > 1 ? borrowPixelsOf (*p.upright) : p.upright->getImage(), p.rotation, false);
            };

            for (size_t start = 0; start < todo.size(); start += (size_t) slots)
            {
                const int count = juce::jmin (slots, (int) (todo.size() - start));
                runSideBySide (count, nullptr, [&] (int i, RenderContext*) { draw (i, todo[start + (size_t) i]); });

                for (int i = 0; i < count; ++i)
                    store (*bandImages[(size_t) i], todo[start + (size_t) i], 0);
            }
        }

        if (p.bandsToStore == 0)
            lazy.reset();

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
            // Every tile of every worker comes through here: the lock only when there is a count.
            if (changeCounter.load() != 0)
            {
                const juce::ScopedLock cl (changeLock);
                changeCounter = 0;
            }

            std::unique_ptr<XImage> picture;

            if (auto code = prepareImage (context, picture, applyAdjustments | convertProfile); code != 0)
                return code;

            bool retouched = false;
            if (picture != nullptr)
                retouched = applyRetouch (*picture, { 0, 0, picture->getWidth(), picture->getHeight() },
                                          picture->getWidth(), picture->getHeight(), context);

            if (picture != nullptr && pin != nullptr && ! RenderContext::isCancelled (context))
            {
                // The input's own pixels, as an image pin answers them from its cache item: the
                // pin reads them from there instead of keeping a copy.
                auto input = getGeneratorInput()->getSource();
                if (auto* from = dynamic_cast<ImageOutputPin*> (input.get()); from != nullptr && ! retouched)
                    pin->storeImagePassedOn (picture.get(), RenderContext::getArea (context), *from);
                else
                    pin->storeImage (picture.get(), RenderContext::getArea (context));
                // The call that asked for exactly this rectangle takes the picture itself.
                pin->handOverStoredImage (picture);
            }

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
                PendingAdjustments pending;
                lazy.reset();

                if (auto code = prepareImageUnchecked (&whole, picture, applyAdjustments | convertProfile,
                                                       PreparationGoal::lazyPicture, &pending); code != 0)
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

                const auto size = getRotatedSize (rotation, picture->getWidth(), picture->getHeight());
                lastOutputWidth = size.x;
                lastOutputHeight = size.y;
                lastOutputX = (int) transX;
                lastOutputY = (int) transY;

                startLazyPicture (std::move (picture), pending);
                settled = true;

                // A retouched picture is finished whole and replayed over once per preparation.
                if (hasRetouch())
                {
                    if (auto code = makeRowsReady (0, std::numeric_limits<int>::max()); code != 0)
                    {
                        lazy.reset();
                        return code;
                    }

                    if (cache != nullptr && pin != nullptr && cache->containsItem (pin->getCacheId()))
                    {
                        int w = 0, h = 0;
                        cache->getItemSize (pin->getCacheId(), w, h);

                        if (auto whole = cache->getImageArea (pin->getCacheId(), 0, 0, w, h))
                        {
                            applyRetouch (*whole, { 0, 0, w, h }, w, h, context);
                            cache->storeImageArea (pin->getCacheId(), whole.get(), 0, 0, 0, 0, w, h);
                        }
                    }
                }
            }

            // The rows of the request are adjusted, turned and stored now; the rest when asked for.
            if (lazy != nullptr)
            {
                const auto rows = RenderContext::getArea (context);
                const int top = rows.has_value() ? rows->getY() : 0;
                const int bottom = rows.has_value() ? rows->getBottom() : std::numeric_limits<int>::max();

                if (auto code = makeRowsReady (top, bottom); code != 0)
                {
                    lazy.reset();
                    return code;
                }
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
}
