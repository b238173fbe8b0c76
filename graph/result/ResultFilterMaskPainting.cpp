/*
 * Opens the image mask or a layer's mask in the bitmap editor and takes the painted pixels back.
 * editMaskInBitmapEditor and editLayerMask prepare a picture under the map's lock and hand it to
 * openMaskSession, which starts a session with a LayerReference as its target. The editor reports
 * to bitmapChanged, which finds the mask again through that target. The map's maskChanged flag
 * ties both halves together: opening sets it, a mask that has it is not opened twice, and
 * bitmapChanged ignores reports without it and clears it when the session ends.
 */
#include "graph/result/ResultFilter.h"
#include "model/result/LayerReference.h"
#include "model/result/ResultFilterEnvironment.h"
#include "model/PreviewRendering.h"
#include "model/PropertyChangeContext.h"

namespace quill
{
    namespace
    {
        /** The undo scope of opening a mask: opened only when no project change is open yet; it
            closes (recording its step) when the opening is done. */
        std::unique_ptr<IUndoScope> openUndoScopeIfNone (IResultFilterEnvironment& env, const char* description)
        {
            // A change that is already open gets no second scope: null is returned and the edit is
            // left to that change.
            if (env.hasNoOpenUndoScope())
                return env.openUndoScope (TRANS (description), true);

            return {};
        }

        std::unique_ptr<XImage> copyOf (const XImage* image)
        {
            return image != nullptr ? XImage::copy (image, nullptr) : nullptr;
        }
    }

    //==============================================================================
    void ResultFilter::openMaskSession (IBitmapEditorControl& control, int layerIndex, AlphaMap& map,
                                        std::unique_ptr<XImage> picture, std::unique_ptr<XImage> background)
    {
        // Read before beginSession makes this filter the edited object; read later, the comparison
        // for resetView could no longer tell a reopened mask from a switch of filters.
        const auto previousSession = control.getEditedObjectId();

        control.beginSession (this, new LayerReference (layerIndex));
        control.addChangeListener (this);
        const bool sizeChanged = control.setImage (picture.release(), true, true, nullptr);
        control.setAlphaMapBackground (std::move (background));
        control.setMaskEditingMode();
        control.activatePaintTool();
        control.focusEditor();
        control.restoreToolSettings (map.getPaintParams(), 15);

        PropertyChangeContext preview (this);
        preview.showFilterInViewport (this);

        // True only when this filter was already the edited object and the picture kept its size:
        // going from 800 by 600 to 800 by 600 within this filter gives true, coming from another
        // filter gives false.
        control.resetView (previousSession == getGlobalId() && ! sizeChanged);
    }

    // Opens the mask of the whole image: a copy of its current image, or a white picture of the
    // result's size with the recorded painting replayed on it. Without activate the painting
    // editor is not asked to open, but the session still starts.
    void ResultFilter::editMaskInBitmapEditor (bool activate)
    {
        auto* env = getResultFilterEnvironment();

        // Without a painting editor nothing can be opened; marking the mask as open would keep it
        // from ever being opened again.
        if (env == nullptr || env->getBitmapEditorControl() == nullptr)
            return;

        auto base = getResultImageOrBlank();

        if (base == nullptr)
            return;

        AlphaMap::Ptr map (getOrCreateAlphaMap());

        if (map == nullptr || map->getMaskChanged())
            return;   // already open in the editor

        // Declared before the map's lock and so destroyed after it: the undo scope closes once the
        // map is no longer locked.
        auto undo = openUndoScopeIfNone (*env, "Editing Image Mask");

        maskEditMode.store (imageMaskEdited);
        map->setMaskChanged (true);

        const juce::ScopedLock sl (map->getLock());

        std::unique_ptr<XImage> picture;

        if (auto existing = map->getSharedImage())
        {
            picture = XImage::copy (existing.get(), nullptr);
        }
        else
        {
            picture = createWhiteImageLike (base.get());

            if (picture != nullptr && map->hasPaintMacro())
                map->replayPaintMacro (*picture, picture->getWidth(), picture->getHeight(), nullptr);
        }

        if (activate)
            env->openInPaintingEditor (this);

        if (auto* control = env->getBitmapEditorControl(); control != nullptr && picture != nullptr)
            openMaskSession (*control, LayerReference::imageMask, *map, std::move (picture), copyOf (base.get()));
    }

    // The layer's input must have an output area and a preview image, since the preview is shown
    // under the mask and gives a newly built mask its size. Opening turns the map into
    // paintedOverAuto, even when it was automatic before.
    void ResultFilter::editLayerMask (int layer, bool openEditor)
    {
        auto* env = getResultFilterEnvironment();

        if (env == nullptr || env->getBitmapEditorControl() == nullptr)
            return;

        if (auto* existing = getLayerAlphaMap (layer); existing != nullptr && existing->getMaskChanged())
            return;   // already handed to the editor

        auto undo = openUndoScopeIfNone (*env, "Editing Mask");

        auto* input = getInputPin (layer);
        auto source = input != nullptr ? input->getSource() : nullptr;

        if (source == nullptr || ! source->getOutputArea().has_value())
            return;

        auto layerImage = source->getPreviewImage();

        if (layerImage == nullptr)
            return;

        AlphaMap::Ptr map (getOrCreateLayerAlphaMap (layer));

        if (map == nullptr)
            return;

        // An automatic mask's image carries Invert; painted masks apply Invert when multiplied, so
        // such an image must be built anew without it or the painting comes out inverted.
        const bool builtInverted = map->getSourceKind() == AlphaMap::automatic && map->isInverted();

        // The source kind changes only now, because builtInverted above has to see the old one.
        maskEditMode.store (layerMaskEdited);
        map->setSourceKind (AlphaMap::paintedOverAuto);
        map->setMaskChanged (true);

        const juce::ScopedLock sl (map->getLock());

        std::unique_ptr<XImage> picture;

        if (auto existing = map->getSharedImage(); existing != nullptr && ! builtInverted)
        {
            picture = XImage::copy (existing.get(), nullptr);
        }
        else
        {
            // The mask this map will be built as from now on (painted over the automatic mask):
            // white, the automatic mask, the recorded painting. The layer's picture is shown
            // under it, not painted into it.
            const int w = layerImage->getWidth(), h = layerImage->getHeight();
            picture = createWhiteImage (w, h);
            map->renderMaskImage (this, *picture, false, nullptr);

            if (map->hasPaintMacro())
                map->replayPaintMacro (*picture, w, h, nullptr);
        }

        if (openEditor)
            env->openInPaintingEditor (this);

        if (auto* control = env->getBitmapEditorControl(); control != nullptr && picture != nullptr)
            openMaskSession (*control, layer, *map, std::move (picture), std::move (layerImage));
    }

    // An existing automatic mask is returned as it is, an existing mask of another kind is opened
    // for painting, and a missing one is created as automatic at strength 100 without being
    // opened. openEditor matters only in the second case.
    AlphaMap* ResultFilter::ensureLayerMask (int layer, bool openEditor)
    {
        if (auto* map = getLayerAlphaMap (layer))
        {
            if (map->getSourceKind() != AlphaMap::automatic)
                editLayerMask (layer, openEditor);

            return getLayerAlphaMap (layer);
        }

        auto* map = getOrCreateLayerAlphaMap (layer);

        if (map != nullptr)
        {
            map->setSourceKind (AlphaMap::automatic);
            map->setMaskStrength (100);
        }

        return map;
    }

    //==============================================================================
    void ResultFilter::bitmapChanged (IBitmapEditorControl* control, int flags, RecallProps* recallProps)
    {
        if (control == nullptr || control->getEditedObjectId() != getGlobalId())
            return;

        auto* image = control->getCanvasImage();
        LayerReference::Ptr target (dynamic_cast<LayerReference*> (control->getEditTarget()));

        if (target == nullptr)
            return;

        const int index = target->getLayerIndex();
        AlphaMap::Ptr map (target->namesImageMask() ? getAlphaMap() : getLayerAlphaMap (index));

        // Once a session has ended the flag is clear, so a late report cannot overwrite the mask.
        if (map == nullptr || ! map->getMaskChanged())
            return;

        const juce::ScopedLock sl (map->getLock());

        // pictureChanged alone stores the pixels and refreshes the preview; committed also builds
        // the thumbnail and closes the undo step, but skips that refresh; sessionEnds alone stores
        // nothing. A null canvas image skips the storing, yet the end of the session is still
        // handled below.
        if ((flags & (BitmapEditorChange::pictureChanged | BitmapEditorChange::committed)) != 0 && image != nullptr)
        {
            map->setMaskImageAndKind (XImage::copy (image, nullptr), AlphaMap::paintedOverAuto);
            invalidate();

            if ((flags & BitmapEditorChange::committed) != 0)
            {
                map->buildThumbnail (*image);
                target->closeUndoStep();
                map->setRecallProps (recallProps);
                notifyLayerChanged (this, index);
            }
            else if (auto* previews = PreviewRendering::get())
            {
                previews->refreshPropertyPanePreview();
            }
        }

        if ((flags & BitmapEditorChange::sessionEnds) != 0)
            map->setMaskChanged (false);
    }

    bool ResultFilter::isEditedBy (IBitmapEditorControl* control)
    {
        return control != nullptr && control->getEditedObjectId() == getGlobalId();
    }

    // Finds the mask through the control's edit target, as bitmapChanged does, and creates none:
    // without a target or a mask the result is null.
    IMacroRecorder* ResultFilter::getMacroRecorder (IBitmapEditorControl* control)
    {
        if (control == nullptr)
            return nullptr;

        auto* target = dynamic_cast<LayerReference*> (control->getEditTarget());

        if (target == nullptr)
            return nullptr;

        auto* map = target->namesImageMask() ? getAlphaMap() : getLayerAlphaMap (target->getLayerIndex());
        return map != nullptr ? map->getMacroRecorder() : nullptr;
    }

    // An object named Photo with the layer Sky gives "Photo-Sky:Layer mask", the last part
    // translated. When either name is missing, the title is left as it was and failed is returned.
    int ResultFilter::getEditTitle (juce::String& title)
    {
        auto* env = getResultFilterEnvironment();

        if (env == nullptr)
            return ResultCode::failed;

        auto objectName = env->getActiveObjectName();
        auto layerName = env->getCurrentLayerName();

        if (! objectName.has_value() || ! layerName.has_value())
            return ResultCode::failed;

        title = *objectName + "-" + *layerName + ":" + TRANS ("Layer mask");
        return 0;
    }

    // Reopens the kind of mask that maskEditMode recorded last. A layer mask is taken from the
    // layer selected now, which need not be the one edited before. Both calls pass false, so the
    // painting editor is not asked to open.
    int ResultFilter::openInBitmapEditor (IBitmapEditorControl*)
    {
        if (maskEditMode.load() == layerMaskEdited)
        {
            if (auto* env = getResultFilterEnvironment())
                editLayerMask (env->getSelectedLayerIndex(), false);
        }
        else
        {
            editMaskInBitmapEditor (false);
        }

        return 0;
    }
}
