#pragma once

#include "base/ServiceSlot.h"
#include "base/QuillJuce.h"

namespace quill
{
    /** What source filters need of the document model above them: whether a project-level undo
        snapshot is being written or restored, and the project canvas's size. The document model
        installs it; with none installed no snapshot is in progress and the canvas is 0 x 0. */
    class ISourceDocumentState
    {
    public:
        virtual ~ISourceDocumentState() = default;

        /** True while a project undo snapshot is being written. */
        virtual bool isSavingState() = 0;

        /** True while a project undo snapshot is being restored. */
        virtual bool isRestoringState() = 0;

        /** The snapshot being written or restored (embedded pictures are kept per snapshot);
            null outside one. */
        virtual juce::Uuid getSnapshotId()   { return juce::Uuid::null(); }

        /** Where a filter keeps undo-only data of the snapshot being written or restored (a
            recorded retouch's strokes): the snapshot's side file for the filter's id and that
            extension, deleted with the snapshot's step; none outside a snapshot. */
        virtual juce::File getSnapshotSideFile (const juce::Uuid&, const juce::String&)  { return {}; }

        /** The current project's canvas size (0 x 0 without a project). */
        virtual juce::Point<int> getCanvasSize() = 0;
    };

    /** The installed document state. */
    struct SourceDocumentState : ServiceSlot<SourceDocumentState, ISourceDocumentState> {};
}
