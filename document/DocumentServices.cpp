/*
 * Answers image sources' questions about the document and passes those about the application on to
 * the shell. Project, canvas and active object are looked up anew on each call, so the answers
 * follow a change of document. Where there is no project, canvas or shell, the methods return a
 * neutral value or do nothing.
 */
#include "document/DocumentServices.h"
#include "document/undo/UndoSnapshotFiles.h"
#include "document/DocumentState.h"
#include "document/Project.h"
#include "document/Object.h"
#include "graph/sources/BaseImageSourceFilter.h"

namespace quill
{
    DocumentServices::DocumentServices (IImageSourceServices* shellPart) : shell (shellPart) {}
    DocumentServices::~DocumentServices() = default;

    IRenderVariation* DocumentServices::getCurrentVariation()
    {
        auto* project = CurrentDocument::getProject();
        return project != nullptr ? project->getCurrentVariation() : nullptr;
    }

    float DocumentServices::getScaledWidth()
    {
        auto* canvas = getCurrentCanvasSetup();
        return canvas != nullptr ? canvas->getScaledWidth() : 0.0f;
    }

    float DocumentServices::getScaledHeight()
    {
        auto* canvas = getCurrentCanvasSetup();
        return canvas != nullptr ? canvas->getScaledHeight() : 0.0f;
    }

    // Falls back to 1 where the sizes fall back to 0, so that multiplying or dividing by it
    // changes nothing.
    float DocumentServices::getPreviewScale()
    {
        auto* canvas = getCurrentCanvasSetup();
        return canvas != nullptr ? canvas->getPreviewScale() : 1.0f;
    }

    bool DocumentServices::isSavingState()     { return SnapshotState::isSavingState(); }
    bool DocumentServices::isRestoringState()  { return SnapshotState::isRestoringState(); }
    juce::Uuid DocumentServices::getSnapshotId() { return SnapshotState::getSnapshotId(); }

    juce::File DocumentServices::getSnapshotSideFile (const juce::Uuid& ownId, const juce::String& extension)
    {
        // The snapshot id is used only while a snapshot is being written or restored; at other
        // times the caller gets an empty file.
        if (! SnapshotState::isSavingState() && ! SnapshotState::isRestoringState())
            return {};
        return UndoSnapshotFiles::getSideFile (SnapshotState::getSnapshotId(), ownId, extension);
    }

    juce::Point<int> DocumentServices::getCanvasSize()
    {
        auto* canvas = getCurrentCanvasSetup();
        return canvas != nullptr ? juce::Point<int> (canvas->getWidth(), canvas->getHeight()) : juce::Point<int>();
    }

    juce::String DocumentServices::getProjectFolder()
    {
        auto* project = CurrentDocument::getProject();

        // A project without a file name has no folder, and callers get an empty string.
        if (project == nullptr || project->getFileName().isEmpty())
            return {};

        return juce::File (project->getFileName()).getParentDirectory().getFullPathName();
    }

    std::optional<juce::String> DocumentServices::getActiveObjectName()
    {
        if (auto* object = CurrentDocument::getActiveObject())
            return object->getName();

        // Keeps "no active object" apart from an object whose name is empty.
        return std::nullopt;
    }

    // The source does not know its object, so the current variation is searched for the one whose
    // graph holds it. A source found in none of them leaves everything unchanged.
    void DocumentServices::rescaleStyle (BaseImageSourceFilter& source, int oldWidth, int oldHeight, int newWidth, int newHeight)
    {
        auto* project = CurrentDocument::getProject();
        auto* variation = project != nullptr ? project->getCurrentVariation() : nullptr;

        if (variation == nullptr)
            return;

        juce::Array<Object*> all;
        variation->gatherAllObjects (all);

        for (auto* o : all)
            if (o->getGraphManager()->indexOfFilter (&source) >= 0)
            {
                o->rescaleStyleToSize (oldWidth, oldHeight, newWidth, newHeight);
                // The first match ends the search, so one call rescales one object at most.
                return;
            }
    }

    // Without a shell the options stay as the caller filled them in.
    void DocumentServices::askCanvasSizeQuestion (CanvasSizeOptions& options)
    {
        if (shell != nullptr)
            shell->askCanvasSizeQuestion (options);
    }

    bool DocumentServices::setCanvasSizeQuestionEnabled (bool enabled)
    {
        return shell != nullptr ? shell->setCanvasSizeQuestionEnabled (enabled) : false;
    }

    void DocumentServices::broadcastSourceChange (BaseImageSourceFilter& source, Property* property)
    {
        if (shell != nullptr)
            shell->broadcastSourceChange (source, property);
    }

    int DocumentServices::getMaximumImageSide()
    {
        // Without a shell the answer is 0, which callers have to tell apart from a real limit.
        return shell != nullptr ? shell->getMaximumImageSide() : 0;
    }

    // Without a shell the pixels stay unconverted, and the caller is not told.
    void DocumentServices::convertImage (XImage& image, CMM::ICCProfileImpl& profile, RenderContext* context)
    {
        if (shell != nullptr)
            shell->convertImage (image, profile, context);
    }

    juce::ReferenceCountedObjectPtr<CMM::ICCProfileImpl> DocumentServices::createProfileByName (const juce::String& name)
    {
        return shell != nullptr ? shell->createProfileByName (name) : nullptr;
    }
}
