/*
 * Keeps a canvas's size, preview scale and background picture in step, and stores them as XML. The
 * size setters store under the size lock, release it and then rebuild the background, which reads
 * the scaled size before taking the background lock. The size lock may be taken while the
 * background lock is held, as loading does, but not the other way round, or two threads could
 * deadlock. An image background is loaded on demand and kept until it is replaced. The watcher at
 * the end notes the canvas size when its scope opens and rescales styles once the outermost scope
 * closes.
 */
#include "document/CanvasSetup.h"
#include "document/CanvasImageLoader.h"
#include "document/DocumentShell.h"
#include "document/DocumentState.h"
#include "document/ObjectVisitors.h"
#include "document/Project.h"
#include "document/Variation.h"
#include "graph/RenderManager.h"
#include "kernels/GeometricKernels.h"
#include "model/PropertyText.h"
#include "foundation/FileFinder.h"
#include "foundation/ImageFile.h"
#include "foundation/InformationFile.h"
#include "foundation/XmlHelpers.h"
#include "core/Log.h"

namespace quill
{
    // No background is built here; getBackgroundImage makes it on first demand.
    CanvasSetup::CanvasSetup (Project* owner) : project (owner)
    {
        size.set (800, 600, 96, SizeSpec::pixel, true);
    }

    CanvasSetup::~CanvasSetup() = default;

    int CanvasSetup::getWidth() const
    {
        const juce::ScopedLock sl (sizeLock);
        return (int) size.getWidth();
    }

    int CanvasSetup::getHeight() const
    {
        const juce::ScopedLock sl (sizeLock);
        return (int) size.getHeight();
    }

    // The caller holds the size lock. A stored 0 means that no scale was set, so it counts as 1
    // instead of shrinking the canvas to nothing.
    float CanvasSetup::effectiveScaleLocked() const
    {
        return (forced1to1.load() || previewScale == 0) ? 1.0f : previewScale;
    }

    float CanvasSetup::getPreviewScale()
    {
        const juce::ScopedLock sl (sizeLock);
        return effectiveScaleLocked();
    }

    float CanvasSetup::getScaledWidth()
    {
        const juce::ScopedLock sl (sizeLock);
        // The side is cut to whole pixels before scaling, so it agrees with getWidth: 801.7 at
        // scale 0.25 gives 801 * 0.25 = 200.25, which the background rebuild then rounds to 200.
        return (float) (int) size.getWidth() * effectiveScaleLocked();
    }

    float CanvasSetup::getScaledHeight()
    {
        const juce::ScopedLock sl (sizeLock);
        return (float) (int) size.getHeight() * effectiveScaleLocked();
    }

    void CanvasSetup::setColour (juce::Colour c)
    {
        {
            const juce::ScopedLock sl (backgroundLock);
            colour = c;
        }
        rebuildBackground();
    }

    void CanvasSetup::setBackgroundType (int newType)
    {
        type.store (newType);
        rebuildBackground();
    }

    void CanvasSetup::setSize (int width, int height)
    {
        {
            const juce::ScopedLock sl (sizeLock);
            // Resolution, unit and resample flag are passed back unchanged, because set replaces
            // them together with the sides.
            size.set (width, height, size.getResolution(), size.getUnit(), size.getResample());
        }
        rebuildBackground();
    }

    void CanvasSetup::setSizeAndResolution (int width, int height, int unit, double resolution)
    {
        {
            const juce::ScopedLock sl (sizeLock);
            size.set (width, height, resolution, unit, size.getResample());
        }
        rebuildBackground();
    }

    // Stores size and scale under one lock, so that no reader using that lock sees the new size
    // with the old scale. Unlike setPreviewScale, it takes the scale as given: no cap at 1, no
    // render budget, no source refresh and no notice.
    void CanvasSetup::setSizeAndPreviewScale (juce::Rectangle<int> sizeRect, float scale)
    {
        {
            const juce::ScopedLock sl (sizeLock);
            size.set (sizeRect.getWidth(), sizeRect.getHeight(), size.getResolution(), size.getUnit(), size.getResample());
            previewScale = scale;
        }
        rebuildBackground();
    }

    // The steps depend on their order: the requested scale is stored first because the render
    // estimate reads the canvas, then the budget may lower it, and only then are the background,
    // view and sources brought up to date with the final value.
    float CanvasSetup::setPreviewScale (float scale)
    {
        auto* variation = project != nullptr ? project->getCurrentVariation() : nullptr;
        float stored = 0;

        {
            const juce::ScopedLock sl (sizeLock);
            previewScale = juce::jmin (scale, 1.0f);

            // The flag is shared by all canvases and would make the effective scale 1 whatever is
            // stored here, so a smaller scale has to clear it to have an effect.
            if (forced1to1.load() && previewScale < 1.0f)
                forced1to1.store (false);
        }

        // The render budget over the estimate (which reads the canvas, so outside the lock).
        if (variation != nullptr)
        {
            const int estimate = variation->estimateRenderSize (false);

            if (auto* manager = RenderManager::getInstanceWithoutCreating())
            {
                const int budget = manager->getRenderSizeBudget();

                // A zero or negative estimate is skipped, which also avoids dividing by zero. With
                // a budget of 500 and an estimate of 1000, a scale of 0.8 becomes 0.4.
                if (budget < estimate && estimate > 0)
                {
                    const juce::ScopedLock sl (sizeLock);
                    previewScale *= (float) budget / (float) estimate;

                    // A display caps its previews by design; without one a capped render is news.
                    if (manager->isRenderSizeBudgetUnstated())
                        writeToLog ("Canvas: preview scale lowered to " + juce::String (previewScale, 4)
                                    + " by the render size budget of " + juce::String (budget)
                                    + " pixels (no display, and no budget stated by the caller)");
                }
            }
        }

        {
            const juce::ScopedLock sl (sizeLock);
            // Read again because the budget may have changed it. The result is the stored scale,
            // not the effective one, so a stored 0 is returned as 0.
            stored = previewScale;
        }

        rebuildBackground();

        auto* shell = DocumentShell::get();

        if (shell != nullptr)
            shell->setFitToWindow (true);

        if (variation != nullptr)
            variation->refreshSourcesForPreviewScale();

        if (shell != nullptr && notifyCanvasChanges.load())
            shell->canvasChanged (*this);

        return stored;
    }

    void CanvasSetup::applyPreviewScale (int w, int h)
    {
        // Leaves the scale alone when either side of the viewport or canvas is empty; this also
        // keeps the divisions below from dividing by zero.
        if (w < 1 || h < 1 || getWidth() < 1 || getHeight() < 1)
            return;

        const float oldScale = getPreviewScale();
        // The tighter side decides: a 2000 x 2000 canvas in a 1000 x 500 viewport gives min (0.5,
        // 0.25) = 0.25. The old scale must be read before this call, since the visitor needs both
        // values.
        const float newScale = setPreviewScale (juce::jmin ((float) w / (float) getWidth(), (float) h / (float) getHeight()));

        if (auto* variation = project != nullptr ? project->getCurrentVariation() : nullptr)
        {
            SetImageSourceDirtyVisitor visitor (oldScale, newScale);
            variation->visitObjects (visitor, false);
        }
    }

    //==============================================================================
    void CanvasSetup::rebuildBackground()
    {
        // Both sides are read before the background lock is taken, and the size lock is already
        // free again by then. A side that rounds to 0 leaves the canvas without a background
        // picture.
        const int W = juce::roundToInt (getScaledWidth());
        const int H = juce::roundToInt (getScaledHeight());

        // The source is loaded on demand, possibly by a render thread: under the same lock.
        const juce::ScopedLock sl (backgroundLock);
        backgroundImage = createCanvasBackground (type.load(), W, H, colour, getBackgroundSource());
    }

    // The picture stays owned by the canvas, and the next rebuild replaces it, so the pointer must
    // not be kept across a canvas change. The result is null when no picture can be made, for
    // example at a scaled side below one pixel.
    const XImage* CanvasSetup::getBackgroundImage()
    {
        {
            const juce::ScopedLock sl (backgroundLock);

            if (backgroundImage != nullptr)
                return backgroundImage.get();
        }

        rebuildBackground();
        const juce::ScopedLock sl (backgroundLock);
        return backgroundImage.get();
    }

    XImage* CanvasSetup::getBackgroundSource()
    {
        // The rebuild calls this with the lock already held, which works because a
        // juce::CriticalSection can be entered again by the same thread.
        const juce::ScopedLock sl (backgroundLock);
        const int t = type.load();

        if (t != scaledImageBackground && t != tiledImageBackground)
            return nullptr;

        if (backgroundSource == nullptr)
        {
            // Nothing is cached for a missing file, so a later call looks for it again.
            if (! backgroundFile.existsAsFile())
                return nullptr;

            std::unique_ptr<XImage> loaded;

            // An installed loader receives the PSD settings; the plain fallback reads the file
            // without them.
            auto* loader = CanvasImageLoader::get();
            const int result = loader != nullptr ? (*loader) (backgroundFile.getFullPathName(), loaded, psdImportMode, psdForceAlpha)
                                                 : loadImageFile (backgroundFile.getFullPathName(), loaded);

            if (result != 0 || loaded == nullptr)
                loaded = std::make_unique<XImage> (100, 100, true);

            backgroundSource = std::move (loaded);
        }

        return backgroundSource.get();
    }

    // Takes ownership of the image. Passing null drops the picture held so far, and an image
    // background is then loaded from the new file during the rebuild.
    void CanvasSetup::setBackgroundSource (const juce::File& file, std::unique_ptr<XImage> image)
    {
        {
            const juce::ScopedLock sl (backgroundLock);

            if (image.get() != backgroundSource.get())
                backgroundSource = std::move (image);

            backgroundFile = file;
        }
        rebuildBackground();
    }

    std::unique_ptr<XImage> createCanvasBackground (int type, int width, int height, juce::Colour colour, const XImage* source)
    {
        if (width < 1 || height < 1)
            return nullptr;

        auto image = std::make_unique<XImage> (width, height, true);

        switch (type)
        {
            case IRenderCanvasSetup::transparentBackground:
                drawCheckerboard (image.get(), nullptr);
                break;

            case IRenderCanvasSetup::colourBackground:
                fillImage (*image, colour, nullptr);
                break;

            case IRenderCanvasSetup::scaledImageBackground:
                if (source == nullptr)
                    return nullptr;
                // If scaling fails, the cleared picture made above is returned instead of null.
                if (auto scaled = source->createCopy (width, height, juce::Graphics::mediumResamplingQuality, nullptr))
                    image = std::move (scaled);
                break;

            case IRenderCanvasSetup::tiledImageBackground:
                // Empty sources are refused because the loops step by the source's sides and would
                // never end with a step of 0. Tiles at the right and bottom edges are clipped: a
                // 100 pixel wide source on a 250 pixel canvas is copied at 0, 100 and 200, the
                // last time only 50 pixels wide.
                if (source != nullptr && source->getWidth() > 0 && source->getHeight() > 0)
                    for (int y = 0; y < height; y += source->getHeight())
                        for (int x = 0; x < width; x += source->getWidth())
                            copyImageArea (image.get(), x, y, source, 0, 0,
                                           juce::jmin (source->getWidth(), width - x),
                                           juce::jmin (source->getHeight(), height - y), nullptr);
                break;

            default:
                break;
        }

        return image;
    }

    //==============================================================================
    int CanvasSetup::saveToXml (juce::XmlElement& parent) const
    {
        auto* e = parent.createNewChildElement ("canvas");
        SizeSpec copy;
        float scale = 0;

        {
            // Size and scale are copied together, so the element describes one consistent state
            // and the lock is not held while the XML is built.
            const juce::ScopedLock sl (sizeLock);
            copy = size;
            scale = previewScale;
        }

        e->setAttribute ("width", PropertyText::formatDouble (copy.getWidth()));
        e->setAttribute ("height", PropertyText::formatDouble (copy.getHeight()));
        e->setAttribute ("unit", copy.getUnit());
        e->setAttribute ("resolution", PropertyText::formatDouble (copy.getResolution()));
        const int t = type.load();
        e->setAttribute ("type", t);
        e->setAttribute ("version", getApplicationVersionText());

        if (t == colourBackground)
            e->createNewChildElement ("solidcolor")->setAttribute ("colour", colour.toString());

        if (t == scaledImageBackground || t == tiledImageBackground)
        {
            auto* image = e->createNewChildElement ("image");
            image->setAttribute ("filename", backgroundFile.getFullPathName());
            image->setAttribute ("psdimportmode", psdImportMode);
            image->setAttribute ("psdforcealphachannel", psdForceAlpha ? 1 : 0);
        }

        // The raw scale is written, not the effective one, so an unset 0 survives saving and
        // loading and the forced 1:1 state does not leak into the document.
        e->setAttribute ("previewscaling", PropertyText::formatDouble (scale));
        return 0;
    }

    // Missing or unusable values mostly fall back to the current state, so an incomplete element
    // still loads. Only a missing "canvas" element is reported as an error, and then nothing has
    // been changed.
    int CanvasSetup::loadFromXml (const juce::XmlElement& parent)
    {
        auto* e = getChildByNameIgnoringCase (&parent, "canvas");

        if (e == nullptr)
            return ResultCode::doesNotExist;

        auto readSide = [e] (const char* name, int current)
        {
            if (! hasAttributeIgnoringCase (e, name))
                return current;

            const int value = parseLeadingInt (getAttributeIgnoringCase (e, name));

            // A canvas the program could never render: keep the current size.
            if (value < 1 || value > maximumSide)
            {
                writeToLog ("Canvas: ignored the stored " + juce::String (name) + " " + juce::String (value)
                            + ", kept " + juce::String (current));
                return current;
            }

            return value;
        };

        const int width = readSide ("width", getWidth());
        const int height = readSide ("height", getHeight());
        const int unit = getIntAttributeIgnoringCase (e, "unit", 0);
        const auto resolutionText = getAttributeIgnoringCase (e, "resolution");
        const double resolution = resolutionText.isNotEmpty() ? PropertyText::parseDouble (resolutionText) : 96.0;
        int newType = getIntAttributeIgnoringCase (e, "type", type.load());

        // Held to the end, so that render threads do not see the new colour or file combined with
        // the old picture. The rebuild below enters it again on the same thread.
        const juce::ScopedLock backgroundGuard (backgroundLock);

        if (auto* solid = getChildByNameIgnoringCase (e, "solidcolor"))
            if (hasAttributeIgnoringCase (solid, "colour"))
                colour = juce::Colour::fromString (getAttributeIgnoringCase (solid, "colour"));

        if (newType == scaledImageBackground || newType == tiledImageBackground)
        {
            auto* image = getChildByNameIgnoringCase (e, "image");
            const auto name = image != nullptr ? getAttributeIgnoringCase (image, "filename") : juce::String();

            if (image != nullptr)
            {
                psdImportMode = getIntAttributeIgnoringCase (image, "psdimportmode", psdImportMode);
                psdForceAlpha = getIntAttributeIgnoringCase (image, "psdforcealphachannel", psdForceAlpha ? 1 : 0) != 0;
            }

            juce::File found;

            if (name.isNotEmpty())
            {
                // The absolute test comes first because juce::File expects a full path; relative
                // names go to the finder. Its answer is checked on disk as well.
                if (juce::File::isAbsolutePath (name) && juce::File (name).existsAsFile())
                    found = juce::File (name);
                else if (auto* finder = FileFinder::getInstance())
                {
                    bool dontAsk = true;
                    auto result = finder->findFile (name, &dontAsk, "Canvas Background");
                    if (! result.isMissing() && result.getFile().existsAsFile())
                        found = result.getFile();
                }
            }

            if (found == juce::File())
            {
                // An image that cannot be found turns the background transparent, while the
                // previous file and source stay untouched.
                newType = transparentBackground;
            }
            else
            {
                backgroundFile = found;
                // Drops the old picture so that the rebuild loads the new file.
                backgroundSource.reset();
            }
        }

        float scale = 0;

        {
            const juce::ScopedLock sl (sizeLock);
            scale = previewScale;
        }

        if (hasAttributeIgnoringCase (e, "previewscaling"))
        {
            scale = (float) PropertyText::parseDouble (getAttributeIgnoringCase (e, "previewscaling"));

            // Accepts 0 (unset) or 0.0001 to 1. Written as a negated range so that NaN, which
            // fails each comparison, is also reset to 0; 1.5 is reset too, not capped at 1.
            if (! (scale == 0.0f || (scale >= 0.0001f && scale <= 1.0f)))
                scale = 0;
        }

        {
            const juce::ScopedLock sl (sizeLock);
            size.set (width, height, resolution, unit, size.getResample());
            previewScale = scale;
        }

        // Must precede the rebuild, which picks the kind of background, and whether to load the
        // source, from the stored type.
        type.store (newType);
        rebuildBackground();
        return 0;
    }

    //==============================================================================
    namespace
    {
        // Holds plain pointers to watchers that live elsewhere. There is no lock, so the stack is
        // for the message thread only.
        juce::Array<CanvasSizeChangeWatcher*>& watcherStack()
        {
            static juce::Array<CanvasSizeChangeWatcher*> stack;
            return stack;
        }
    }

    CanvasSizeChangeWatcher::CanvasSizeChangeWatcher (bool forceRescale) : force (forceRescale)
    {
        // Without a current canvas both sides stay 0, and the closing scope then does no
        // rescaling.
        if (auto* canvas = getCurrentCanvasSetup())
        {
            width = canvas->getWidth();
            height = canvas->getHeight();
        }

        watcherStack().add (this);
    }

    CanvasSizeChangeWatcher::~CanvasSizeChangeWatcher()
    {
        // Removes the last entry without checking that it is this one, so watchers must close in
        // the reverse order of opening, as stack objects do.
        watcherStack().removeLast();

        // Inner scopes stop here, so nested changes cause one rescale, not several. Only the
        // outermost watcher's own force and no-rescale flags count.
        if (! watcherStack().isEmpty() || noRescale)
            return;

        auto* canvas = getCurrentCanvasSetup();
        auto* project = CurrentDocument::getProject();
        auto* variation = project != nullptr ? project->getCurrentVariation() : nullptr;

        if (canvas == nullptr || variation == nullptr)
            return;

        const int w = canvas->getWidth(), h = canvas->getHeight();
        const int oldMax = juce::jmax (width, height);

        // Going from 800 x 600 to 1600 x 600 scales styles by 1600 / 800 = 2; going to 800 x 300
        // gives a factor of 1, as the longer side is the same.
        if ((w != width || h != height || force) && oldMax > 0)
            variation->rescaleAllStyles ((double) juce::jmax (w, h) / (double) oldMax);
    }

    CanvasSizeChangeWatcher* CanvasSizeChangeWatcher::getInnermost()
    {
        // An empty juce::Array answers a default value here, which is null for pointers.
        return watcherStack().getLast();
    }
}
