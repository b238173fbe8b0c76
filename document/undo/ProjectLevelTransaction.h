#pragma once

#include "document/undo/IUndoAppContext.h"
#include "foundation/XImage.h"

namespace quill
{
    /** One project-level undo step: the project's snapshot before and after the change, with the
        selections and thumbnails. Texts and images stay in memory only until they are written to
        the step's files (<id>.undo1 to .undo4 in the undo folder); the files go with the step. A
        state whose file could not be written (a full disk) stays in memory, so the step still
        undoes and redoes; the first such failure of a run is reported to the user. */
    class ProjectLevelTransaction : public juce::UndoableAction
    {
    public:
        ProjectLevelTransaction (const juce::Uuid& fileId, const juce::String& description,
                                 juce::String beforeText, const SelectionSnapshot& beforeSelection,
                                 const juce::Array<PropertyContainerState>& beforeStates,
                                 std::unique_ptr<XImage> beforeImage);
        ~ProjectLevelTransaction() override;

        /** The first perform writes the before-state to its files; later ones redo. */
        bool perform() override;
        bool undo() override;
        int getSizeInUnits() override                   { return 10; }

        /** Captures the project as it is now as the after-state and writes its text (commit). */
        bool captureAfterState();

        /** Writes the viewport's preview as the after-image when none is kept (history dialog). */
        void captureAfterImage();

        const juce::String& getDescription() const noexcept     { return description; }
        const juce::Uuid& getFileId() const noexcept            { return fileId; }
        const juce::Uuid& getAfterId() const noexcept           { return afterId; }
        int getPerformCount() const noexcept                    { return performCount; }
        bool wasLastOperationUndo() const noexcept              { return lastWasUndo; }

        /** The image before the step (from memory or ".undo2") and after it (".undo4"); null when
            none was captured. */
        std::unique_ptr<XImage> loadBeforeImage() const;
        std::unique_ptr<XImage> loadAfterImage() const;

        /** Drops the texts and images kept in memory, except those whose files failed. */
        void releaseMemory();

        /** Reports the next failure to the user again, as the first of a run (tests). */
        static void forgetReportedFailure() noexcept;

        /** True while a state of the step lives only in memory (its file could not be written). */
        bool hasStateOnlyInMemory() const noexcept      { return beforeOnlyInMemory || afterOnlyInMemory
                                                                 || beforeImageOnlyInMemory || afterImageOnlyInMemory; }

    private:
        juce::File file (const char* suffix) const;
        /** Writes a state's file; false (reported once a run) when it failed. */
        bool writeState (const char* suffix, const juce::String* text, const XImage* image) const;

        const juce::Uuid fileId;
        const juce::String description;
        juce::String beforeText, afterText;
        SelectionSnapshot beforeSelection, afterSelection;
        juce::Array<PropertyContainerState> beforeStates, afterStates;
        std::unique_ptr<XImage> beforeImage, afterImage;
        juce::Uuid afterId { juce::Uuid::null() };
        int performCount = 0;
        bool lastWasUndo = false;
        bool beforeOnlyInMemory = false, afterOnlyInMemory = false;
        bool beforeImageOnlyInMemory = false, afterImageOnlyInMemory = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProjectLevelTransaction)
    };
}
