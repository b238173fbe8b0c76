/*
 * Resizes the canvas to an object, a rectangle or a pixel size, and scales or crops images to the
 * canvas. The first two resizing methods note each image object's offset from a reference point,
 * change the canvas, let applyFittedScale choose a preview scale, and place the objects again with
 * their offsets multiplied by new scale / old scale. Offsets and old scale must therefore be read
 * before the canvas changes. finish() comes last, after the render suspension has been released,
 * and updates guides, view and render area.
 */
#include "document/CanvasResizer.h"
#include "document/CanvasSetup.h"
#include "document/DocumentShell.h"
#include "document/DocumentState.h"
#include "document/ObjectVisitors.h"
#include "document/Project.h"
#include "document/Variation.h"
#include "graph/RenderSuspendGuard.h"
#include "graph/sources/BaseImageSourceFilter.h"
#include "foundation/MessageBoxes.h"

namespace quill
{
    namespace
    {
        bool isTextLike (Object* o) { return o != nullptr && (o->getDisplayFlags() & Object::textLike) != 0; }
    }

    // The canvas of the variation's own project is preferred, with the current canvas as the
    // fallback. The object, variation and canvas may all be null; the methods check for what they
    // need.
    CanvasResizer::CanvasResizer (Object2D* o, Variation* v, bool keep)
        : object (o), variation (v), keepZoom (keep),
          canvas (v != nullptr && v->getProject() != nullptr ? &v->getProject()->getCanvasSetup() : getCurrentCanvasSetup()),
          source (o != nullptr ? o->getSourceFilter() : nullptr)
    {
    }

    CanvasResizer::~CanvasResizer() = default;

    std::optional<float> CanvasResizer::computeFitPreviewScale (int w, int h)
    {
        // Tested before the shell, so a forced scale also holds without a view.
        if (CanvasSetup::isPreviewScaleForced1to1())
            return 1.0f;

        auto* shell = DocumentShell::get();

        if (shell == nullptr || w < 1 || h < 1)
            return std::nullopt;

        const auto visible = shell->getVisibleSize();

        // A hidden or headless view has no size to fit into.
        if (visible.x < 1 || visible.y < 1)
            return std::nullopt;

        // The smaller ratio makes both sides fit: a canvas of 1600 x 900 in a view of 800 x 600
        // gives 0.5 and 0.67, so 0.5. A canvas of 400 x 300 would give 2, which is held at 1.
        const float s = juce::jmin ((float) visible.x / (float) w, (float) visible.y / (float) h);
        return s <= 1.0f ? s : 1.0f;
    }

    void CanvasResizer::rememberPositions (const juce::Point<float>* point)
    {
        // The two arrays run in parallel: offsets[i] belongs to objects[i]. Both are emptied
        // first, so that a second call on the same resizer does not add to the first.
        objects.clearQuick();
        offsets.clearQuick();

        if (variation != nullptr)
            variation->gatherObjects2D (objects, ObjectKind::image);

        if (point != nullptr)
        {
            referenceX = point->x;
            referenceY = point->y;
        }
        else if (object != nullptr)
        {
            referenceX = object->getX();
            referenceY = object->getY();
        }

        // An object at (30, 10) with the reference at (10, 10) gets the offset (20, 0). Offsets
        // are in the scale of the old preview.
        for (auto* o : objects)
            offsets.add ({ o->getX() - referenceX, o->getY() - referenceY });
    }

    void CanvasResizer::refuse (const char* text)
    {
        showMessageBox (juce::MessageBoxIconType::WarningIcon, productName, TRANS (text), "OK");
    }

    float CanvasResizer::applyFittedScale (bool capAtOne)
    {
        if (auto s = computeFitPreviewScale (canvas->getWidth(), canvas->getHeight()))
            canvas->setPreviewScale (capAtOne ? juce::jmin (*s, 1.0f) : *s);

        // Read back from the canvas, because the scale stays as it was when there is no view to
        // fit into; callers need the one in force.
        return canvas->getPreviewScale();
    }

    void CanvasResizer::finish (bool rerender, float oldScale, float newScale)
    {
        auto* shell = DocumentShell::get();

        if (rerender && variation != nullptr)
        {
            SetCompositingGuideAsDirtyVisitor guides (oldScale, newScale);
            variation->visitObjects (guides, false);
        }

        if (shell != nullptr)
            shell->repaintView();

        // Both scales must be above zero, as each is a divisor in the shift.
        if (variation != nullptr && variation->getProject() != nullptr && newScale > 0 && oldScale > 0)
        {
            const float f = newScale / oldScale;
            // The new scale cancels out, which leaves the reference divided by the old scale, in
            // canvas pixels. With a reference x of 50 and a scale going from 0.5 to 0.25, f is 0.5
            // and the shift is 50 * 0.5 / 0.25 = 100. The y part changes sign.
            variation->getProject()->getRenderArea().shiftBy (referenceX * f / newScale, -(referenceY * f / newScale));
        }

        if (watcher != nullptr && isTextLike (object))
            watcher->setNoRescale();
    }

    bool CanvasResizer::setCanvasToObjectSize (bool refitToSource, bool rerender)
    {
        if (object == nullptr || canvas == nullptr)
            return false;

        // Held by pointer so that it can be released before the method ends; without a rerender no
        // suspension is made.
        std::unique_ptr<RenderSuspendGuard> suspension;

        if (rerender)
            suspension = std::make_unique<RenderSuspendGuard> (false, true);

        rememberPositions (nullptr);
        const float oldScale = canvas->getPreviewScale();
        float w = 0, h = 0;

        if (refitToSource)
        {
            w = (float) object->getSourceWidth();
            h = (float) object->getSourceHeight();

            // The source may adjust both sides in place, so the size check has to come after it.
            if (source != nullptr)
                source->transformSize (w, h);
        }
        else
        {
            // The display size contains the preview scale: 400 shown at 0.5 is 800 canvas pixels.
            w = object->getDisplayWidth() / oldScale;
            h = object->getDisplayHeight() / oldScale;
        }

        // Refused before the canvas or an object has been changed. The suspension is released
        // first, so that rendering is not held up while the message box is open.
        if (w <= 1 || h <= 1)
        {
            suspension.reset();
            refuse (invalidObjectSizeText);
            return false;
        }

        // A valid size spec also passes its unit and resolution on to the canvas; otherwise only
        // the pixel size is set.
        const auto spec = source != nullptr ? source->getSizeSpec().snapshot() : SizeSpec::Snapshot();

        if (spec.valid)
            canvas->setSizeAndResolution ((int) w, (int) h, spec.unit, spec.resolution);
        else
            canvas->setSize ((int) w, (int) h);

        const float newScale = applyFittedScale (true);
        const float f = newScale / oldScale;
        const float referenceRotation = object->rotateZ;

        for (int i = 0; i < objects.size(); ++i)
        {
            auto* o = objects.getUnchecked (i);

            // The reference object has no offset from itself and is put at the origin after the
            // loop.
            if (o == object)
                continue;

            // Positions are relative to the new origin, where the reference object goes: an offset
            // of 40 becomes 20 when the scale drops from 0.5 to 0.25.
            o->setPosX (offsets[i].x * f);
            o->setPosY (offsets[i].y * f);
            o->rotateZ = referenceRotation;
            o->invalidateSource();
            if (auto* s = o->getSourceFilter())
                s->setDirty();
        }

        object->setPosX (0);
        object->setPosY (0);
        object->rotateZ = 0;
        object->invalidateSource();

        if (auto* shell = DocumentShell::get())
        {
            if (keepZoom)
            {
                if (newScale < 1.0f && CanvasSetup::isPreviewScaleForced1to1())
                    shell->setFitToWindow (true);
            }
            else
            {
                shell->setFitToWindow (true);
            }

            if (rerender && variation != nullptr)
                shell->renderVariation (*variation, 2, 0);
        }

        // Released only now, when the canvas, the scale and all positions agree with each other.
        suspension.reset();

        if (source != nullptr)
            source->setDirty();

        finish (rerender, oldScale, newScale);
        return true;
    }

    bool CanvasResizer::setCanvasSize (juce::Rectangle<float> rectangle, bool sizeIsUnscaled, bool rerender)
    {
        if (canvas == nullptr)
            return false;

        std::unique_ptr<RenderSuspendGuard> suspension;

        if (rerender)
            suspension = std::make_unique<RenderSuspendGuard> (false, true);

        // The rectangle's corner becomes the new origin, so here every gathered object is moved,
        // the resizer's own included. With the corner at (100, 50) and an unchanged scale, an
        // object at (150, 80) ends at (50, 30).
        const auto origin = rectangle.getPosition();
        rememberPositions (&origin);
        const float oldScale = canvas->getPreviewScale();
        float w = rectangle.getWidth(), h = rectangle.getHeight();

        // Only the size is converted to canvas pixels; the corner stays in preview units, as the
        // object positions do.
        if (! sizeIsUnscaled)
        {
            w /= oldScale;
            h /= oldScale;
        }

        if (w <= 1 || h <= 1)
        {
            suspension.reset();
            refuse (invalidSizeText);
            return false;
        }

        if (source != nullptr)
            source->transformSize (w, h);

        canvas->setSize ((int) w, (int) h);
        const float newScale = applyFittedScale (true);
        const float f = newScale / oldScale;

        for (int i = 0; i < objects.size(); ++i)
        {
            auto* o = objects.getUnchecked (i);
            o->setPosX (offsets[i].x * f);
            o->setPosY (offsets[i].y * f);
            o->invalidateSource();
            if (auto* s = o->getSourceFilter())
                s->setDirty();
        }

        if (auto* shell = DocumentShell::get())
        {
            shell->setFitToWindow (true);

            if (rerender && variation != nullptr)
                shell->renderVariation (*variation, 2, 0);
        }

        suspension.reset();
        finish (rerender, oldScale, newScale);
        return true;
    }

    bool CanvasResizer::setCanvasPixelSize (int width, int height)
    {
        if (canvas == nullptr)
            return false;

        if (width <= 1 || height <= 1)
        {
            refuse (invalidSizeText);
            return false;
        }

        auto suspension = std::make_unique<RenderSuspendGuard> (false, true);
        float w = (float) width, h = (float) height;

        if (source != nullptr)
            source->transformSize (w, h);

        const float oldScale = canvas->getPreviewScale();
        canvas->setSize ((int) w, (int) h);
        const float newScale = applyFittedScale (keepZoom);
        // Objects keep their positions here, and a zero reference makes the render area shift in
        // finish() zero too, whatever an earlier call left behind.
        referenceX = referenceY = 0;

        if (auto* shell = DocumentShell::get())
        {
            if (keepZoom)
            {
                // Fitting is switched off before the zoom is set to 1, as the two are alternative
                // ways of showing the canvas.
                shell->setFitToWindow (false);
                shell->setZoom (1.0f);
                shell->centreCanvas();
            }
            else
            {
                shell->setFitToWindow (true);
            }

            if (variation != nullptr)
                shell->renderVariation (*variation, 2, 0);
        }

        suspension.reset();
        finish (true, oldScale, newScale);
        return true;
    }

    bool CanvasResizer::fitImageToCanvas (std::function<int (Object2D&)> ask)     { return fitOrCover (false, std::move (ask)); }
    bool CanvasResizer::coverCanvasWithImage (std::function<int (Object2D&)> ask) { return fitOrCover (true, std::move (ask)); }

    bool CanvasResizer::fitOrCover (bool cover, std::function<int (Object2D&)> ask)
    {
        auto* imageSource = object != nullptr ? object->getImageSource() : nullptr;

        if (imageSource == nullptr || canvas == nullptr)
            return false;

        rememberPositions (nullptr);
        // The effective scale contains the preview scale as well as the resize percentage, so
        // dividing the display size by it gives the natural size.
        const float k = imageSource->getEffectiveScale();

        if (k <= 0)
            return false;

        const float iw = object->getDisplayWidth(), ih = object->getDisplayHeight();
        const float naturalW = iw / k, naturalH = ih / k;

        if (naturalW <= 0 || naturalH <= 0)
            return false;

        const float cw = (float) canvas->getWidth(), ch = (float) canvas->getHeight();
        // For a natural size of 200 x 100 and a canvas of 400 x 400 the ratios are 2 and 4.
        // Fitting takes 2 and gives 400 x 200, with space left over; covering takes 4 and gives
        // 800 x 400, which overhangs at the sides.
        const float l = cover ? juce::jmax (cw / naturalW, ch / naturalH) : juce::jmin (cw / naturalW, ch / naturalH);
        const float newW = l * naturalW, newH = l * naturalH;
        const float S = canvas->getPreviewScale();
        const int newPercent = juce::roundToInt (newW / naturalW * 100.0f);
        // The preview scale is divided out to get the object's own percentage: an effective scale
        // of 0.5 at a preview scale of 0.25 is 200 percent.
        const float oldPercent = k * 100.0f / S;
        const bool textLike = isTextLike (object);
        // An answer of 0 cancels, 1 resizes and rescales the style, and another value resizes but
        // leaves the style. 1 also stands when nobody is asked.
        int answer = 1;

        if ((float) newPercent != oldPercent && ask != nullptr && ! textLike)
        {
            answer = ask (*object);

            // Nothing in the document has been changed up to here, so cancelling needs no undoing.
            if (answer == 0)
                return false;
        }

        imageSource->setResizePercent (newPercent);
        // Centres the image in preview units: at S = 0.5, a canvas width of 400 and a new width of
        // 200 give 100 - 50 = 50. A covering width of 800 gives -100, an equal overhang on both
        // sides.
        object->setPosX (S * cw / 2 - S * newW / 2);
        object->setPosY (-(S * ch / 2 - S * newH / 2));
        object->rotateZ = 0;

        // Going from 50 to 200 percent scales the style by 4. The test on oldPercent keeps the
        // division valid, and text-like objects are left out.
        if (answer == 1 && ! textLike && oldPercent > 0)
            object->rescaleStyle ((double) newPercent / (double) oldPercent);

        object->invalidateSource();

        auto* shell = DocumentShell::get();

        if (shell != nullptr)
            shell->setFitToWindow (true);

        // The render area follows the reference point once.
        if (variation != nullptr && variation->getProject() != nullptr)
            variation->getProject()->getRenderArea().shiftBy (referenceX, referenceY);

        if (shell != nullptr)
        {
            shell->repaintView();

            if (variation != nullptr)
                shell->renderVariation (*variation, 2, 0);
        }

        return true;
    }

    void CanvasResizer::cropImageToCanvas()
    {
        if (object == nullptr || canvas == nullptr)
            return;

        // The rectangle is the whole canvas in its own pixels. The crop happens even without a
        // shell or variation; only the render request needs them.
        object->cropToRect ({ 0, 0, canvas->getWidth(), canvas->getHeight() });

        if (auto* shell = DocumentShell::get(); shell != nullptr && variation != nullptr)
            shell->renderVariation (*variation, 2, 0);
    }

    void CanvasResizer::cropAllToRenderArea()
    {
        if (variation == nullptr || variation->getProject() == nullptr)
            return;

        const auto area = variation->getProject()->getRenderArea().getRectangle();

        // Without a render area nothing is cropped.
        if (! area.has_value())
            return;

        juce::Array<Object2D*> images;
        variation->gatherObjects2D (images, ObjectKind::image);

        // Crops every gathered image object, not just the resizer's own, to the same copy of the
        // area. No render is requested here.
        for (auto* o : images)
            o->cropToRect (*area);
    }
}
