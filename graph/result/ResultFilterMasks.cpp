/*
 * Keeps the image mask and multiplies layer masks and the image mask into the alpha of rendered
 * pictures. Both kinds are applied alike: take a counted reference to the map, build its image at
 * full size if it is missing or has another size, cut out the rendered area and multiply. The
 * built image stays in the map, so later areas can reuse it. imageMaskLock guards only the pointer
 * to the image mask; the map's own lock guards the building.
 */
#include "graph/result/ResultFilter.h"
#include "model/result/ResultFilterEnvironment.h"
#include "kernels/ColourToneKernels.h"

namespace quill
{
    namespace
    {
        /** A new image of the area's size holding the mask's pixels at the area's position;
            parts outside the mask stay transparent black. */
        std::unique_ptr<XImage> cutMaskArea (const XImage& mask, juce::Rectangle<int> area, RenderContext* context)
        {
            auto cut = std::make_unique<XImage> (area.getWidth(), area.getHeight(), true);
            copyImageArea (cut.get(), 0, 0, &mask, area.getX(), area.getY(), area.getWidth(), area.getHeight(), context);
            return cut;
        }
    }

    //==============================================================================
    bool ResultFilter::layerMaskApplies (int layer)
    {
        // True does not promise a changed picture: an automatic mask of strength 0 passes here,
        // yet applyLayerAlphaMap leaves the image alone.
        auto map = getLayerAlphaMapReference (layer);
        return map != nullptr && map->getSourceKind() != AlphaMap::notMasked && getUseLayerAlphaMap (layer);
    }

    // The image holds just the area's pixels, while the mask is kept at the layer's full size. For
    // an 800 by 600 layer and a 200 by 100 area at (100, 50), the 800 by 600 mask is built or
    // reused and its 200 by 100 piece from (100, 50) is multiplied in.
    void ResultFilter::applyLayerAlphaMap (XImage* image, int layer, const Area& area, RenderContext* context)
    {
        if (image == nullptr)
            return;

        auto map = getLayerAlphaMapReference (layer);

        if (map == nullptr || map->getSourceKind() == AlphaMap::notMasked || ! getUseLayerAlphaMap (layer))
            return;   // as layerMaskApplies says

        // The layer's full size is the area of what feeds it.
        auto* input = getInputPin (layer);
        auto source = input != nullptr ? input->getSource() : nullptr;
        auto layerArea = source != nullptr ? source->getOutputArea() : std::nullopt;

        if (! layerArea.has_value() || layerArea->isEmpty())
            return;

        const int w = layerArea->getWidth(), h = layerArea->getHeight();
        const auto kind = map->getSourceKind();
        const auto region = area.value_or (juce::Rectangle<int> (image->getWidth(), image->getHeight()));
        std::shared_ptr<const XImage> mask;

        if (kind == AlphaMap::paintedOverAuto || kind == AlphaMap::automatic)
        {
            // Held over both the test and the build, so two workers cannot build the same mask at
            // once.
            const juce::ScopedLock sl (map->getLock());

            if (map->getImage() == nullptr || map->isSizeDifferent (w, h))
            {
                // The image lock is taken inside the map's lock, here and in applyAlphaMap; the
                // opposite order on another thread could deadlock.
                const juce::ScopedLock il (map->getImageLock());

                auto rebuilt = createWhiteImage (w, h);
                map->renderMaskImage (this, *rebuilt, kind == AlphaMap::automatic, context);

                if (kind == AlphaMap::paintedOverAuto)
                    map->replayPaintMacro (*rebuilt, w, h, context);

                // A build that a cancel cut short is not kept: the next render builds it whole.
                if (RenderContext::isCancelled (context))
                    return;

                map->setMaskImage (std::move (rebuilt));
            }

            mask = map->getSharedImage();
        }
        else if (kind == AlphaMap::paintedImage)
        {
            auto* painted = map->getPaintedMask();

            if (painted == nullptr)
                return;

            const juce::ScopedLock sl (map->getLock());

            // The painted mask is scaled to the layer's size and kept; no recorded painting is
            // replayed for this kind.
            if (map->getImage() == nullptr || map->isSizeDifferent (w, h))
                map->setMaskImage (painted->createCopy (w, h, juce::Graphics::mediumResamplingQuality, context));

            mask = map->getSharedImage();
        }
        else
        {
            return;
        }

        // The cut works on a shared reference: a mask replaced meanwhile by the painting editor
        // stays alive until this worker is done with it.
        if (mask == nullptr || RenderContext::isCancelled (context))
            return;

        // Strength is tested for automatic masks only; at 0 or less the picture stays unmasked.
        if (kind == AlphaMap::automatic && map->getMaskStrength() <= 0)
            return;

        auto cut = cutMaskArea (*mask, region, context);

        // An automatic mask already carries Invert in its pixels, so none is asked for here; a
        // painted one gets it now. Doing both would cancel the inversion.
        if (kind == AlphaMap::automatic)
            multiplyAlphaByLuminance (image, cut.get(), 0, false, context);
        else
            multiplyAlphaByMask (*image, *cut, map->isInverted());
    }

    //==============================================================================
    AlphaMap* ResultFilter::getAlphaMap()
    {
        // The bare pointer keeps nothing alive once the lock is released; code that may run beside
        // a replacement takes getImageMaskReference instead.
        const juce::SpinLock::ScopedLockType sl (imageMaskLock);
        return imageMask.get();
    }

    AlphaMap::Ptr ResultFilter::getImageMaskReference()
    {
        // Taken under the lock: a replacement on the message thread may release the last other
        // reference while a worker uses the mask.
        const juce::SpinLock::ScopedLockType sl (imageMaskLock);
        return imageMask;
    }

    AlphaMap* ResultFilter::getOrCreateAlphaMap()
    {
        if (auto* existing = getAlphaMap())
            return existing;

        auto created = AlphaMap::create();

        if (created != nullptr)
            setAlphaMap (created.get());

        // Read again rather than returning created, so the caller gets the mask that is installed.
        return getAlphaMap();
    }

    void ResultFilter::setAlphaMap (AlphaMap* map)
    {
        // Outlives the locked block, so if this is the last reference, the old mask is destroyed
        // after the spin lock is released.
        AlphaMap::Ptr previous;

        {
            const juce::SpinLock::ScopedLockType sl (imageMaskLock);

            if (imageMask.get() == map)
                return;

            previous = imageMask;
            imageMask = map;
        }
    }

    void ResultFilter::clearAlphaMap()
    {
        setAlphaMap (nullptr);
    }

    bool ResultFilter::isAlphaMapEnabled()
    {
        auto mask = getImageMaskReference();
        return mask != nullptr && mask->isEnabled();
    }

    void ResultFilter::setAlphaMapEnabled (bool enabled)
    {
        if (auto mask = getImageMaskReference())
            mask->setEnabled (enabled);
    }

    // The output's area comes first, the active source image second. With an empty output area and
    // a 1000 by 800 source the answer is 1000 by 800; with neither there is no value.
    std::optional<juce::Point<int>> ResultFilter::getResultImageSize()
    {
        if (auto* output = getOutputPin (0))
            if (auto area = output->getOutputArea(); area.has_value() && ! area->isEmpty())
                return juce::Point<int> (area->getWidth(), area->getHeight());

        if (auto* env = getResultFilterEnvironment())
            if (auto size = env->getActiveSourceImageSize(); size.has_value() && size->x > 0 && size->y > 0)
                return size;

        return {};
    }

    // Falls back in steps: the output's image, a blank image of the source's size, then null, on
    // which editMaskInBitmapEditor gives up.
    std::unique_ptr<XImage> ResultFilter::getResultImageOrBlank()
    {
        if (auto* output = getOutputPin (0))
            if (output->getOutputArea().has_value())
                if (auto image = output->getImage())
                    return image;

        if (auto* env = getResultFilterEnvironment())
            if (auto size = env->getActiveSourceImageSize(); size.has_value() && size->x > 0 && size->y > 0)
                return std::make_unique<XImage> (size->x, size->y, true);

        return {};
    }

    int ResultFilter::applyAlphaMap (XImage* image, const Area& area, RenderContext* context)
    {
        if (image == nullptr)
            return 0;

        auto mask = getImageMaskReference();

        if (mask == nullptr || ! mask->isEnabled())
            return 0;

        const juce::ScopedLock sl (mask->getLock());

        // Built at the result's size, and built again when that size changed: a mask smaller
        // than the result would leave the rest of the object unmasked.
        auto size = getResultImageSize();

        // When the size is unknown, a mask image already built is used as it is; with none built,
        // the picture stays unmasked.
        if (mask->getImage() == nullptr || (size.has_value() && mask->isSizeDifferent (size->x, size->y)))
        {
            if (! size.has_value())
                return 0;

            const juce::ScopedLock il (mask->getImageLock());

            auto rebuilt = createWhiteImage (size->x, size->y);
            mask->replayPaintMacro (*rebuilt, size->x, size->y, context);

            // A cancelled build may be incomplete, so it is dropped and the picture left as it is.
            if (RenderContext::isCancelled (context))
                return 0;

            mask->setMaskImage (std::move (rebuilt));
        }

        auto m = mask->getSharedImage();

        if (m == nullptr || RenderContext::isCancelled (context))
            return 0;

        const auto region = area.value_or (juce::Rectangle<int> (image->getWidth(), image->getHeight()));
        auto cut = cutMaskArea (*m, region, context);
        // The map's Invert setting is not consulted for the image mask, unlike for painted layer
        // masks.
        multiplyAlphaByMask (*image, *cut, false);
        return 0;
    }

    void ResultFilter::applyAlphaMap (XImage& image, juce::Rectangle<int> area, RenderContext* context)
    {
        applyAlphaMap (&image, Area (area), context);
    }
}
