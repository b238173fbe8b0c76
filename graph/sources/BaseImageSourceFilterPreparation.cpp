#include "graph/sources/BaseImageSourceFilter.h"
#include "graph/cache/ImageCacheManager.h"
#include "graph/RenderExecutionThread.h"
#include "kernels/ColourToneKernels.h"
#include "kernels/GeometricKernels.h"
#include "foundation/ImageFileExceptions.h"
#include "foundation/ImageFileOrientation.h"
#include "app/core/AppFlags.h"
#include "app/core/Log.h"
#include <cmath>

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
                return code == 0 && picture == nullptr ? 1 : code;
            }
            catch (const InvalidFileException& e)
            {
                // A damaged or vanished file is a load failure like any other, not a crash of the
                // tile worker that happens to prepare the picture.
                writeToLog (juce::String ("Image source: ") + e.what());
                picture.reset();
                return 16;
            }
        };

        auto code = attempt();

        if (code != 0 && code != 13 && code != 16 && isFinalRenderRunning())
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
            const auto spec = getSizeSpec().snapshot();
            const bool resample = spec.resample;
            int resizeCode = 0;

            if (spec.valid)
            {
                const auto w = (juce::int64) spec.width, h = (juce::int64) spec.height;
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

        // A whole number of quarter turns moves the stored words, as the loader turns a photograph
        // upright: drawn through the resampler, the float rounding of the turn fades an edge row.
        if (const int orientation = uprightOrientationFor (rotation, b); orientation != 0)
            return turnImageUpright (picture, orientation);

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
}
