#include "document/ObjectResizing.h"
#include "document/CanvasResizer.h"
#include "document/CanvasSetup.h"
#include "document/DocumentState.h"
#include "document/Object2D.h"
#include "document/Project.h"
#include "model/ProjectStateSaver.h"
#include "model/sources/SourceFilter.h"

namespace quill
{
    bool resizeObject (Object* object, SourceFilter* source, int options)
    {
        if (object == nullptr)
            return false;

        auto* dialog = ObjectResizeDialog::get();
        if (dialog == nullptr || ! *dialog)
            return true;   // no dialog: nothing is asked and the size stays

        if (source == nullptr)
            source = dynamic_cast<SourceFilter*> (object->getGraphManager() != nullptr ? object->getGraphManager()->getSourceFilter() : nullptr);
        if (source == nullptr)
            return false;

        auto* window = ObjectResizeEvents::get();
        const auto hidden = window != nullptr && window->begin ? window->begin() : nullptr;
        CanvasSizeChangeWatcher watcher;
        ProjectStateSaver step ("Resize object [" + object->getName() + "]");

        auto* project = CurrentDocument::getProject();
        auto* variation = project != nullptr ? project->getCurrentVariation() : nullptr;
        auto* object2D = dynamic_cast<Object2D*> (object);

        ObjectResizeRequest request;
        request.object = object2D;
        request.size = source->getSizeSpec();
        const auto pixels = object->getSourcePixelSize();
        request.pixelWidth = pixels.x;
        request.pixelHeight = pixels.y;
        request.option = (options & ResizeObjectOptions::dialogOption) != 0;
        request.resizeCanvas = variation != nullptr && variation->countObjects() == 1;
        request.lastArgument = (options & ResizeObjectOptions::clearLastArgument) == 0;

        if (! (*dialog) (request))
        {
            step.setNoChange (true);
            watcher.setNoRescale();
            return false;
        }

        source->setSizeSpec (request.size);
        object->invalidateSource();
        if ((options & ResizeObjectOptions::centreObject) != 0)
            object->centreOnCanvas();

        // The dialog runs a modal loop, in which a file handed over by another start may open
        // and replace the project or its variation: the canvas is the one that still holds the
        // object, if any (the variation looked up before the dialog was deleted under it).
        project = CurrentDocument::getProject();
        variation = project != nullptr ? project->getCurrentVariation() : nullptr;
        if (variation != nullptr)
        {
            juce::Array<Object*> objects;
            variation->gatherAllObjects (objects);
            if (! objects.contains (object))
                variation = nullptr;
        }

        if (object2D != nullptr && request.resizeCanvas && variation != nullptr)
        {
            CanvasResizer resizer (object2D, variation, false);
            resizer.setCanvasToObjectSize (true, false);
        }
        // Not for an object that went with its variation in the dialog's modal loop.
        if (auto* after = ObjectResizeEvents::get(); after != nullptr && after->resized && variation != nullptr)
            after->resized (object);
        return true;
    }
}
