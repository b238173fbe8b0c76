/*
 * Holds one undo step as two XML snapshots of the project and moves between them by handing one to
 * ProjectLevelUndo::restoreSnapshot. captureAfterState runs first, at commit; the first perform
 * then only writes the before-state to disk, undo restores the before-text and later performs
 * restore the after-text. Each text or image is paired with an OnlyInMemory flag: while the flag
 * is false the memory copy may be dropped and is read back from its file when needed. Files are
 * named after fileId, while afterId names the after-snapshot itself.
 */
#include "document/undo/ProjectLevelTransaction.h"
#include "document/undo/ProjectLevelUndo.h"
#include "document/undo/UndoSnapshotFiles.h"
#include "document/DocumentState.h"
#include "foundation/MessageBoxes.h"
#include "core/Log.h"
#include <atomic>

namespace quill
{
    ProjectLevelTransaction::ProjectLevelTransaction (const juce::Uuid& id, const juce::String& text,
                                                      juce::String before, const SelectionSnapshot& selection,
                                                      const juce::Array<PropertyContainerState>& states,
                                                      std::unique_ptr<XImage> image)
        : fileId (id), description (text), beforeText (std::move (before)), beforeSelection (selection),
          beforeStates (states), beforeImage (std::move (image))
    {
    }

    // Resets a jump target that points at this step, so that it can't dangle. While
    // ProjectLevelUndo is being destroyed getLiveInstance gives null, and the target is left
    // alone.
    ProjectLevelTransaction::~ProjectLevelTransaction()
    {
        // The step is dropped: its files and the side files of its snapshots go with it.
        if (auto* undo = ProjectLevelUndo::getLiveInstance())
            if (undo->getJumpTarget() == this)
                undo->setJumpTarget (nullptr);
        UndoSnapshotFiles::deleteFilesOf (fileId);
        UndoSnapshotFiles::deleteFilesOf (afterId);
    }

    juce::File ProjectLevelTransaction::file (const char* suffix) const
    {
        return UndoSnapshotFiles::getFile (fileId, suffix);
    }

    namespace
    {
        // Shared by all steps, so a full disk brings up one message box rather than one for each
        // state that fails.
        std::atomic<bool> failureReported { false };
    }

    void ProjectLevelTransaction::forgetReportedFailure() noexcept
    {
        failureReported.store (false);
    }

    // A non-null text selects the text file; otherwise the image is written. Callers store the
    // negated result in the matching OnlyInMemory flag.
    bool ProjectLevelTransaction::writeState (const char* suffix, const juce::String* text, const XImage* image) const
    {
        const bool written = text != nullptr ? UndoSnapshotFiles::writeText (file (suffix), *text)
                                             : UndoSnapshotFiles::writeImage (file (suffix), image);
        if (written)
            return true;

        writeToLog ("Undo: the step \"" + description + "\" keeps its state in memory (" + juce::String (suffix)
                    + " could not be written)");

        // exchange returns the earlier value: the first failure gets false and shows the box,
        // later ones get true and are only logged.
        if (! failureReported.exchange (true))
            showMessageBox (juce::MessageBoxIconType::WarningIcon, productName,
                            TRANS ("The undo information cannot be written to the disk (the disk may be full). "
                                   "Undo steps are kept in memory instead."));
        return false;
    }

    bool ProjectLevelTransaction::captureAfterState()
    {
        auto* undo = ProjectLevelUndo::getInstance();
        if (undo == nullptr)
            return false;

        // The old id is kept until the new text exists. If the capture fails, the step still has
        // its earlier after-state and that state's side files.
        const auto previous = afterId;
        const juce::Uuid fresh;
        // The mark lasts to the end of the method, so whatever the selection capture writes also
        // falls under the new id.
        const SnapshotState::Writing writing (fresh);
        auto text = undo->takeSnapshotText (fresh);
        if (text.isEmpty())
            return false;

        afterText = std::move (text);
        afterSelection = undo->captureSelection();
        afterStates = undo->captureContainerStates();
        afterId = fresh;
        afterOnlyInMemory = ! writeState (".undo3", &afterText, nullptr);
        // The earlier capture's side files belong to nothing any more.
        UndoSnapshotFiles::deleteFilesOf (previous);
        return true;
    }

    void ProjectLevelTransaction::captureAfterImage()
    {
        // An image in memory or on disk counts as captured, so a second call doesn't replace it
        // with a preview of a later state.
        if (afterImage != nullptr || file (".undo4").existsAsFile())
            return;
        if (auto* undo = ProjectLevelUndo::getInstance())
        {
            afterImage = undo->captureThumbnail();
            if (afterImage != nullptr)
                afterImageOnlyInMemory = ! writeState (".undo4", nullptr, afterImage.get());
        }
    }

    bool ProjectLevelTransaction::perform()
    {
        auto* undo = ProjectLevelUndo::getInstance();
        ++performCount;
        lastWasUndo = false;

        // On the first call the project already contains the change, so nothing is restored and
        // only the before-state is written out.
        if (performCount == 1)
        {
            beforeOnlyInMemory = ! writeState (".undo1", &beforeText, nullptr);
            beforeImageOnlyInMemory = beforeImage != nullptr && ! writeState (".undo2", nullptr, beforeImage.get());
            if (! beforeOnlyInMemory)
                beforeText = {};
            if (! beforeImageOnlyInMemory)
                beforeImage.reset();
            return true;
        }

        if (undo == nullptr)
            return false;
        // In a jump over several steps only the target rebuilds the project. If step 2 is the
        // target and steps 5, 4, 3 and 2 are undone, the first three return true at once and step
        // 2 restores its snapshot.
        if (auto* target = undo->getJumpTarget(); target != nullptr && target != this)
            return true;

        if (afterText.isEmpty())
            afterText = UndoSnapshotFiles::readText (file (".undo3"));

        if (! undo->restoreSnapshot (afterText, afterId, afterSelection, afterStates))
        {
            // Takes back the increment made above. The count goes from 2 to 1 and the next try
            // makes it 2 again, so a retry is still treated as a redo and not as the first
            // perform.
            --performCount;
            return false;
        }

        undo->autosaveIfDue();
        if (! afterOnlyInMemory)
            afterText = {};
        if (! afterImageOnlyInMemory)
            afterImage.reset();
        return true;
    }

    bool ProjectLevelTransaction::undo()
    {
        auto* undo = ProjectLevelUndo::getInstance();
        if (undo == nullptr)
            return false;

        lastWasUndo = true;
        if (auto* target = undo->getJumpTarget(); target != nullptr && target != this)
            return true;

        // A state kept only in memory is captured afresh, as one read back from its file would be.
        if (afterText.isEmpty() || afterOnlyInMemory)
            captureAfterState();

        // Must come before restoreSnapshot, which replaces the project that this image shows. It
        // is skipped when redo steps aren't kept, as the image would be dropped together with the
        // step.
        if (afterImage == nullptr && undo->isCurrentStep (this) && undo->isKeepRedo())
            captureAfterImage();

        if (! afterOnlyInMemory)
            afterText = {};
        if (! afterImageOnlyInMemory)
            afterImage.reset();

        if (beforeText.isEmpty())
            beforeText = UndoSnapshotFiles::readText (file (".undo1"));

        if (! undo->restoreSnapshot (beforeText, fileId, beforeSelection, beforeStates))
        {
            // The text is dropped on failure too, so the next undo reads the file again instead of
            // reusing a text that couldn't be restored.
            if (! beforeOnlyInMemory)
                beforeText = {};
            return false;
        }

        undo->autosaveIfDue();
        if (! beforeOnlyInMemory)
            beforeText = {};
        if (! beforeImageOnlyInMemory)
            beforeImage.reset();
        return true;
    }

    // Gives the caller an image object of its own, which stays valid after releaseMemory or the
    // end of the step.
    std::unique_ptr<XImage> ProjectLevelTransaction::loadBeforeImage() const
    {
        if (beforeImage != nullptr)
            return std::make_unique<XImage> (beforeImage->getImage());
        return UndoSnapshotFiles::readImage (file (".undo2"));
    }

    std::unique_ptr<XImage> ProjectLevelTransaction::loadAfterImage() const
    {
        if (afterImage != nullptr)
            return std::make_unique<XImage> (afterImage->getImage());
        return UndoSnapshotFiles::readImage (file (".undo4"));
    }

    void ProjectLevelTransaction::releaseMemory()
    {
        // A state whose file failed has no other copy.
        if (! beforeOnlyInMemory)
            beforeText = {};
        if (! afterOnlyInMemory)
            afterText = {};
        if (! beforeImageOnlyInMemory)
            beforeImage.reset();
        if (! afterImageOnlyInMemory)
            afterImage.reset();
    }
}
