#include "document/undo/ProjectLevelTransaction.h"
#include "document/undo/ProjectLevelUndo.h"
#include "document/undo/UndoSnapshotFiles.h"
#include "document/DocumentState.h"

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

    bool ProjectLevelTransaction::captureAfterState()
    {
        auto* undo = ProjectLevelUndo::getInstance();
        if (undo == nullptr)
            return false;

        const auto previous = afterId;
        const juce::Uuid fresh;
        const SnapshotState::Writing writing (fresh);
        auto text = undo->takeSnapshotText (fresh);
        if (text.isEmpty())
            return false;

        afterText = std::move (text);
        afterSelection = undo->captureSelection();
        afterStates = undo->captureContainerStates();
        afterId = fresh;
        UndoSnapshotFiles::writeText (file (".undo3"), afterText);
        // The earlier capture's side files belong to nothing any more.
        UndoSnapshotFiles::deleteFilesOf (previous);
        return true;
    }

    void ProjectLevelTransaction::captureAfterImage()
    {
        if (afterImage != nullptr || file (".undo4").existsAsFile())
            return;
        if (auto* undo = ProjectLevelUndo::getInstance())
        {
            afterImage = undo->captureThumbnail();
            UndoSnapshotFiles::writeImage (file (".undo4"), afterImage.get());
        }
    }

    bool ProjectLevelTransaction::perform()
    {
        auto* undo = ProjectLevelUndo::getInstance();
        ++performCount;
        lastWasUndo = false;

        if (performCount == 1)
        {
            UndoSnapshotFiles::writeText (file (".undo1"), beforeText);
            UndoSnapshotFiles::writeImage (file (".undo2"), beforeImage.get());
            beforeText = {};
            beforeImage.reset();
            return true;
        }

        if (undo == nullptr)
            return false;
        if (auto* target = undo->getJumpTarget(); target != nullptr && target != this)
            return true;

        if (afterText.isEmpty())
            afterText = UndoSnapshotFiles::readText (file (".undo3"));

        if (! undo->restoreSnapshot (afterText, afterId, afterSelection, afterStates))
        {
            --performCount;
            return false;
        }

        undo->autosaveIfDue();
        afterText = {};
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

        if (afterText.isEmpty())
            captureAfterState();

        if (afterImage == nullptr && undo->isCurrentStep (this) && undo->isKeepRedo())
            captureAfterImage();

        afterText = {};
        afterImage.reset();

        if (beforeText.isEmpty())
            beforeText = UndoSnapshotFiles::readText (file (".undo1"));

        if (! undo->restoreSnapshot (beforeText, fileId, beforeSelection, beforeStates))
        {
            beforeText = {};
            return false;
        }

        undo->autosaveIfDue();
        beforeText = {};
        beforeImage.reset();
        return true;
    }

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
        beforeText = {};
        afterText = {};
        beforeImage.reset();
        afterImage.reset();
    }
}
