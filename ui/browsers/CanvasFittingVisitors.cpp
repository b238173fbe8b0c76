/*
 * Fits canvas and image to each other and centres an object on the canvas. The visits for the
 * different image kinds meet in visitObject2D, which hands one CanvasResizer call to resizeInStep;
 * that wraps it in an undo step and marks the step as unchanged when the resizer reports false.
 * Centring needs no resizer: it writes the position itself, invalidates the result and then asks
 * for a preview.
 */
#include "ui/browsers/CanvasFittingVisitors.h"
#include "document/CanvasResizer.h"
#include "document/CanvasSetup.h"
#include "document/DocumentState.h"
#include "document/Project.h"
#include "document/Variation.h"
#include "foundation/MessageBoxes.h"
#include "graph/GraphManager.h"
#include "model/ProjectStateSaver.h"
#include "model/sources/SourceFilter.h"
#include "model/PreviewRendering.h"

namespace quill
{
    namespace
    {
        // Null without a current project, so callers need to test only this one result.
        Variation* currentVariation()
        {
            auto* project = CurrentDocument::getProject();
            return project != nullptr ? project->getCurrentVariation() : nullptr;
        }

        /** One step around one resizer call for the object in the current variation. */
        template <typename Fn>
        void resizeInStep (Object2D* object, const char* caption, Fn&& fn)
        {
            // Both are tested before the step is made, so a null object, such as a failed cast in
            // visitCompositingGuide, opens no undo step.
            auto* variation = currentVariation();
            if (object == nullptr || variation == nullptr)
                return;
            // Built before the resizer and destroyed after it, so the step spans the whole change.
            ProjectStateSaver step (TRANS (caption));
            CanvasResizer resizer (object, variation, false);
            if (! fn (resizer))
                step.setNoChange();
        }
    }

    // Passed as a callback by both image-fitting visitors: the question appears only if the
    // resizer calls it.
    int askToRescaleFilters (Object2D&)
    {
        return showYesNoCancelBox (juce::MessageBoxIconType::QuestionIcon, productName,
                                   TRANS ("The image is about to be changed and some filters may need to be rescaled.") + "\n"
                                       + TRANS ("Do you want to rescale the filters?"));
    }

    void SetCanvasSize2ImageSizeVisitor::visitObject2D (Object2D* object)
    {
        resizeInStep (object, "Set Canvas Size to Image Size", [this] (CanvasResizer& resizer)
        {
            resizer.setWatcher (watcher);
            return resizer.setCanvasToObjectSize (false, true);
        });
    }

    void SetCanvasSize2ImageSizeVisitor::visitCompositingGuide (Object* object)
    {
        // A guide that is no Object2D becomes null here, which resizeInStep ignores.
        visitObject2D (dynamic_cast<Object2D*> (object));
    }

    void FitImage2CanvasVisitor::visitObject2D (Object2D* object)
    {
        resizeInStep (object, "Fit Image to Canvas", [] (CanvasResizer& resizer) { return resizer.fitImageToCanvas (askToRescaleFilters); });
    }

    void CoverCanvasByImageVisitor::visitObject2D (Object2D* object)
    {
        resizeInStep (object, "Cover Canvas with Image", [] (CanvasResizer& resizer) { return resizer.coverCanvasWithImage (askToRescaleFilters); });
    }

    void setCanvasSizeToImageSize (Object* object)
    {
        if (object == nullptr)
            return;
        // The visitor keeps a bare pointer to the watcher, so the watcher has to live until
        // acceptSelf returns.
        CanvasSizeChangeWatcher watcher;
        SetCanvasSize2ImageSizeVisitor visitor (&watcher);
        object->acceptSelf (visitor);
    }

    bool centreObjectOnCanvas (Object2D* object)
    {
        auto* project = CurrentDocument::getProject();
        auto* graph = object != nullptr ? object->getGraphManager() : nullptr;
        auto* source = graph != nullptr ? dynamic_cast<SourceFilter*> (graph->getSourceFilter()) : nullptr;
        auto* image = source != nullptr ? source->getSourceImage() : nullptr;
        if (project == nullptr || image == nullptr)
            return false;

        auto& canvas = project->getCanvasSetup();
        const float w = canvas.getScaledWidth(), h = canvas.getScaledHeight();
        const float iw = (float) image->getWidth(), ih = (float) image->getHeight();
        {
            // The inner block closes the step before the preview is requested.
            ProjectStateSaver step (TRANS ("Center object on canvas"));
            // On an 800 x 600 canvas a 400 x 200 image gets x = 200 and y = -200; an image 1000
            // wide gets x = -100 and overhangs equally on both sides.
            object->setPosX ((w - iw) * 0.5f);
            object->setPosY (-((h - ih) * 0.5f));
            if (auto* result = graph->getResultFilter())
                result->invalidateArea ({}, nullptr);
        }
        if (auto* previews = PreviewRendering::get())
            previews->renderPreview();
        return true;
    }
}
