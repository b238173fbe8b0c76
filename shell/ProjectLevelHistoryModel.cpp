/*
 * Presents the undo steps as rows and walks the project between them. refresh takes the list; row
 * images are then loaded on demand and kept by row number, so steps and cache must be renewed
 * together. jumpTo goes one step at a time through ProjectLevelUndo and counts the current row
 * along with it.
 */
#include "shell/ProjectLevelHistoryModel.h"
#include "model/PreviewRendering.h"
#include "document/undo/ProjectLevelTransaction.h"
#include "document/undo/ProjectLevelUndo.h"
#include "foundation/ScopedWaitCursor.h"
#include "graph/RenderSuspendGuard.h"

namespace quill
{
    ProjectLevelHistoryModel::ProjectLevelHistoryModel()  { refresh(); }
    ProjectLevelHistoryModel::~ProjectLevelHistoryModel() { releaseMemory(); }

    void ProjectLevelHistoryModel::refresh()
    {
        steps.clear();
        captions.clear();
        cache.clear();
        auto* undo = ProjectLevelUndo::getInstance();
        if (undo == nullptr)
            return;

        undo->getTransactions (steps);
        for (int i = 0; i < steps.size(); ++i)
            captions.add (steps[i] != nullptr ? steps[i]->getDescription() : undo->getManager().getStepName (i));

        currentImage = undo->captureThumbnail();
        // The manager knows the position also across steps without snapshots.
        current = initial = undo->getManager().getPosition() - 1;
    }

    const XImage* ProjectLevelHistoryModel::getRowImage (int row)
    {
        if (! juce::isPositiveAndBelow (row, steps.size()))
            return nullptr;
        // A null entry counts as found, so a step without an image is not tried again.
        if (auto found = cache.find (row); found != cache.end())
            return found->second.get();

        std::unique_ptr<XImage> image;
        if (row + 1 < steps.size())
        {
            if (auto* next = steps[row + 1])
                image = next->loadBeforeImage();
        }
        else if (auto* last = steps[row])
        {
            image = last->loadAfterImage();
            if (image == nullptr && currentImage != nullptr)
            {
                last->captureAfterImage();
                image = std::make_unique<XImage> (currentImage->getImage().createCopy());
            }
        }
        return (cache[row] = std::move (image)).get();
    }

    void ProjectLevelHistoryModel::jumpTo (int row)
    {
        auto* undo = ProjectLevelUndo::getInstance();
        row = juce::jlimit (-1, steps.size() - 1, row);
        if (undo == nullptr || row == current)
            return;

        const ScopedWaitCursor wait;
        const RenderSuspendGuard suspend (true, true);

        if (row < current)
        {
            // From row 4 to row 1, steps 4, 3 and 2 are undone; undoing step 2 gives the state
            // after row 1, hence row + 1 as the target. A step that fails ends the loop, with
            // current at the row reached.
            undo->setJumpTarget (steps[row + 1]);
            while (current > row && undo->undoLastStep (true))
                --current;
        }
        else
        {
            undo->setJumpTarget (steps[row]);
            while (current < row && undo->redo())
                ++current;
        }
        undo->setJumpTarget (nullptr);
        if (undo->getAppContext() != nullptr)
            if (auto* previews = PreviewRendering::get())
                previews->refreshPreview();
    }

    void ProjectLevelHistoryModel::releaseMemory()
    {
        // The model does not own the steps; they must still exist here, also when the destructor
        // makes this call.
        for (auto* s : steps)
            if (s != nullptr)
                s->releaseMemory();
        cache.clear();
    }
}
