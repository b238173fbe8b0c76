#pragma once

#include "foundation/XImage.h"
#include <map>

namespace quill
{
    class ProjectLevelTransaction;

    /** The undo history as the history dialog shows it: one row per undo step (the state after
        it), the current position and the one at opening, and the row images. A step that is no
        project snapshot (a filter bypass) has a caption and no image. Message thread. */
    class ProjectLevelHistoryModel
    {
    public:
        ProjectLevelHistoryModel();
        ~ProjectLevelHistoryModel();

        /** Collects the steps, clears the cached images, takes the current image and sets both
            positions to the last step not undone (-1 when all are). */
        void refresh();

        int getNumRows() const noexcept                 { return captions.size(); }
        juce::String getCaption (int row) const         { return captions[row]; }
        int getCurrentPosition() const noexcept         { return current; }
        int getInitialPosition() const noexcept         { return initial; }

        /** The state after the row's step: the next step's before-image, or for the last row its
            after-image (captured now when missing); null for a step without snapshots. Cached. */
        const XImage* getRowImage (int row);

        /** Moves the project to the state after the row's step (-1: before every step); only the
            step whose snapshot gives that state loads it. */
        void jumpTo (int row);

        /** Drops the in-memory texts and images of every step and the cached images. */
        void releaseMemory();

    private:
        juce::Array<ProjectLevelTransaction*> steps;
        juce::StringArray captions;
        std::map<int, std::unique_ptr<XImage>> cache;
        std::unique_ptr<XImage> currentImage;
        int current = -1, initial = -1;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProjectLevelHistoryModel)
    };
}
