// The content component's commands that write the work out or replace it: the save dialog's save,
// the project save, the question before a project is closed, and new projects.

#include "app/mainwindow/QuillContentComponent.h"
#include "ui/viewports/BuildBeforeImageCommand.h"
#include "ui/viewports/DecoratedViewportFrame.h"
#include "foundation/FreeImageLoader.h"
#include "app/mainwindow/ResultImageSaving.h"
#include "core/AppFlags.h"
#include "core/AppProperties.h"
#include "core/Log.h"
#include "document/AutoSaveMgr.h"
#include "document/DocumentState.h"
#include "document/Object2D.h"
#include "document/ObjectVisitors.h"
#include "document/Project.h"
#include "document/undo/ProjectLevelUndo.h"
#include "foundation/EmbeddedCache.h"
#include "foundation/MessageBoxes.h"
#include "graph/RenderSuspendGuard.h"
#include "model/sources/SourceFilter.h"
#include "styledb/StyleHistoryMgr.h"
#include "ui/viewports/Viewport2D.h"
#include "ui/viewports/ViewportState.h"

namespace quill
{
    namespace
    {
        // Takes the shown result and the project through the save dialog to disk, and guards the
        // project against being replaced unsaved. newProject() asks through askSaveChanges(),
        // which writes a named project directly and sends an unnamed one through
        // saveWithExtension() and saveAs(). saveAs() gets the picture from getResultImage(), lets
        // the dialog runner choose path and options, and picks the writer by file extension. The
        // methods return false for both cancelling and failure, and callers stop there. The
        // remembered name and type in AppSettings link one save to the next.
        juce::Point<int> sizeOf (const XImage* image)
        {
            return image != nullptr ? juce::Point<int> (image->getWidth(), image->getHeight()) : juce::Point<int>();
        }

        Object2D* findCommandLineObject (Variation& variation)
        {
            juce::Array<Object2D*> objects;
            variation.gatherObjects2D (objects, ObjectKind::image);
            for (auto* o : objects)
                if (o->isOpenedFromCommandLine())
                    return o;
            return nullptr;
        }
    }

    //==============================================================================
    int QuillContentComponent::getResultImage (std::unique_ptr<XImage>& image) const
    {
        image = nullptr;
        auto* viewport = getViewport2D();
        auto* variation = project != nullptr ? project->getCurrentVariation() : nullptr;
        if (viewport == nullptr || variation == nullptr)
            return 0;
        // In the standard layout only the "Compositing" tab shows the result.
        if (layoutMode == LayoutMode::standard && standardGUI != nullptr && getCurrentTab() != EditorTab::compositing)
            return 0;

        const int status = viewport->getRenderStatus();
        const bool guides = variation->hasCompositingGuides();
        int kind = 0;
        if (status == ViewportState::finalFinished
             || (status == ViewportState::previewFinished && project->getCanvasSetup().getPreviewScale() == 1.0f && ! guides))
            kind = 2;
        else if (status == ViewportState::previewFinished && ! guides)
            kind = 1;
        if (kind != 0)
            image = viewport->copyPreviewImage();
        // The copy can come back null even when the status promised a picture, so the kind is
        // reported only together with an image.
        return image != nullptr ? kind : 0;
    }

    bool QuillContentComponent::saveWithExtension (const juce::String& extension)
    {
        // The list is a local that saveAs() receives by pointer; it lives until that call has
        // returned. An empty extension gives index -1, which makes saveAs() use the remembered
        // type.
        const auto types = buildImageFileTypes (ImageFileTypeFlags::saving, false, true);
        const int index = extension.isNotEmpty() ? types.indexOfPattern (extension, -1) : -1;
        return saveAs (&types, index, project != nullptr ? project->getFileName() : juce::String());
    }

    bool QuillContentComponent::saveAs (const FileTypeFilterList* types, int typeIndex, const juce::String& defaultName)
    {
        auto* variation = project != nullptr ? project->getCurrentVariation() : nullptr;
        if (variation == nullptr)
            return false;

        SaveDialogRequest request;
        request.imageKind = getResultImage (request.image);
        request.types = types;

        auto* commandLineObject = findCommandLineObject (*variation);
        if (commandLineObject != nullptr)
        {
            request.proposedName = commandLineObject->getFilePath();
            // Drops the index passed in, so an image opened from the command line gets the
            // remembered type and its own path as the proposed name.
            typeIndex = -1;
        }
        else
        {
            request.proposedName = AppSettings::getString ("saveimage.filename", defaultName);
            // newProject() stores an empty name under this key. An empty name gives way to the
            // project's file name, unless that one starts with "Untitled".
            if (request.proposedName.isEmpty() && project->getFileName().isNotEmpty()
                 && ! juce::File (project->getFileName()).getFileName().startsWith ("Untitled"))
                request.proposedName = project->getFileName();
        }

        if (typeIndex == -1)
            typeIndex = AppSettings::getInt ("saveimage.extension", types != nullptr ? types->indexOfPattern (".prj", -1) : -1);
        request.typeIndex = typeIndex;

        if (commandLineObject != nullptr)
        {
            auto* source = commandLineObject->getSourceFilter();
            auto* held = source != nullptr ? source->getSourceImage() : nullptr;
            // The size of the image actually held by the source filter is preferred; the object's
            // recorded pixel size stands in when there is none.
            request.sourceSize = held != nullptr ? sizeOf (held) : commandLineObject->getSourcePixelSize();
            const auto resultSize = request.imageKind == 2 ? sizeOf (request.image.get()) : commandLineObject->getSourcePixelSize();
            // The flags add up: 1 marks a command line image, 2 a result of another size and 8 a
            // source with an input profile. A 4000 x 3000 source with a profile and a 2000 x 1500
            // full-scale result gives 1 + 2 + 8 = 11. A reduced preview (kind 1) is not measured;
            // the source pixel size is used instead.
            request.sourceFlags = 1;
            if (resultSize != request.sourceSize)
                request.sourceFlags |= 2;
            if (source != nullptr && source->getInputProfile() != nullptr)
                request.sourceFlags |= 8;
            request.object = commandLineObject;
        }
        else
            request.object = variation->getFirstObject();

        auto* runner = SaveDialogRunner::get();
        if (runner == nullptr || ! *runner)
        {
            showMessageBox (juce::MessageBoxIconType::InfoIcon, productName,
                            TRANS ("Saving is not available: this program has no save dialog."));
            return false;
        }

        auto* viewport = getViewport2D();
        const auto shownSize = viewport != nullptr ? viewport->getPreviewImageSize() : juce::Point<int>();
        // An unknown shown size (0, 0) counts as changed, so the preview is refreshed rather than
        // left out of step.
        auto sizeChanged = [shownSize] (const XImage* written) { return shownSize == juce::Point<int>() || sizeOf (written) != shownSize; };

        SaveDialogAnswer answer;
        if (! (*runner) (request, answer))
        {
            // The dialog may have produced an image of another size before it was cancelled, so
            // the preview may need a refresh even though nothing is written.
            if (answer.image != nullptr && sizeChanged (answer.image.get()))
                refreshPreview();
            return false;
        }
        // Without an image from the dialog the result fetched earlier is written. The move empties
        // request.image, so its size has to be read before this point.
        if (answer.image == nullptr)
            answer.image = std::move (request.image);

        const juce::File file (answer.path);
        // Remembered before writing, so the next dialog proposes the same place and name even if
        // this save fails.
        AppSettings::set ("saveimage.directory", file.getParentDirectory().getFullPathName());
        AppSettings::set ("saveimage.extension", answer.typeIndex < 1 ? 0 : answer.typeIndex);
        AppSettings::set ("saveimage.filename", answer.path);

        bool saved;
        if (file.getFileExtension().equalsIgnoreCase (".psd"))
            saved = saveResultAsPsd (this, commandLineObject, answer.path, answer.options, answer.image.get(), answer.extraChoice);
        else if (file.getFileExtension().equalsIgnoreCase (".prj"))
            saved = saveProjectAs (answer.path);
        else
            saved = saveResultImage (this, commandLineObject, answer.path, answer.options, answer.image.get(), answer.extraChoice);

        if (! saved)
            showMessageBox (juce::MessageBoxIconType::InfoIcon, productName, TRANS ("Saving failed."));

        // The style goes into the history with the written image, saved or not.
        if (auto* history = StyleHistoryMgr::getInstanceWithoutCreating())
            if (auto* active = getActiveObject())
                history->addToHistory (active->getGraphManager(), nullptr, answer.image.get(), true);
        if (sizeChanged (answer.image.get()))
            refreshPreview();
        return saved;
    }

    bool QuillContentComponent::saveProjectAs (const juce::String& path)
    {
        if (project == nullptr)
            return false;
        juce::MouseCursor::showWaitCursor();
        const juce::File file (path);
        // The project takes its new name and the window title before the file is written, and
        // keeps them if writing fails.
        project->setFileName (file.getFullPathName());
        project->setName (file.getFileNameWithoutExtension());
        updateWindowTitle();
        const int result = project->saveToFile (file.getFullPathName());
        juce::MouseCursor::hideWaitCursor();
        // saveToFile() reports success as 0. The recent list, the autosave clean-up and the step
        // count are reached only then, so after a failed save askSaveChanges() still finds the
        // undo steps and asks again.
        if (result != 0)
            return false;

        getRecentProjects().addFile (file);
        saveRecentProjects();
        if (auto* autosave = AutoSaveMgr::getInstanceWithoutCreating())
            autosave->cleanUp();
        if (auto* undo = ProjectLevelUndo::getLiveInstance())
            undo->resetStepCount();
        return true;
    }

    //==============================================================================
    bool QuillContentComponent::askSaveChanges()
    {
        if (isPluginMode())
            return true;
        auto* variation = project != nullptr ? project->getCurrentVariation() : nullptr;
        if (variation == nullptr)
            return true;

        juce::Array<Object2D*> images;
        variation->gatherObjects2D (images, ObjectKind::image);
        auto* undo = ProjectLevelUndo::getLiveInstance();
        auto* autosave = AutoSaveMgr::getInstanceWithoutCreating();
        // Work recovered by autosave counts as changed even when no undo step has been made since.
        const bool changed = (undo != nullptr && undo->hasSteps()) || (autosave != nullptr && autosave->hasRecoveredUnsaved());
        if (images.isEmpty() || ! changed)
            return true;

        switch (showYesNoCancelBox (juce::MessageBoxIconType::QuestionIcon, productName,
                                    TRANS ("The current Project has been changed. Save it before closing?")))
        {
            case 0:  return false;
            case 2:  return true;
            default: break;
        }

        // If the user cancels the save dialog, its false is passed on and the project stays open.
        if (project->getFileName().isEmpty())
            return saveWithExtension (".prj");
        if (project->saveToFile (project->getFileName()) != 0)
        {
            showMessageBox (juce::MessageBoxIconType::InfoIcon, productName, TRANS ("Failed to save project."));
            return false;
        }
        return true;
    }

    bool QuillContentComponent::newProject (bool askToSave, bool withStartImage)
    {
        // Done before the question below, because getResultImage() finds no picture on other tabs
        // of the standard layout and a save made from that question would then go without one.
        if (layoutMode == LayoutMode::standard && standardGUI != nullptr && getCurrentTab() != EditorTab::compositing)
            setCurrentEditorTab (EditorTab::compositing);
        {
            // The block ends both guards before renderPreview(), so the new project is rendered
            // with the suspension lifted and its set-up runs with project undo disabled.
            RenderSuspendGuard suspension (true, true);
            DisableProjectLevelUndo noUndo;

            // Nothing of the old project has been cleared yet, so answering Cancel leaves it as it
            // was, apart from the chosen tab.
            if (askToSave && ! askSaveChanges())
                return false;

            auto* viewport = getViewport2D();
            if (viewport != nullptr)
                viewport->clearPreview();
            // A new project's moved images may ask again where they are.
            FreeImageLoader::resetDontAskFlag();
            if (auto* undo = ProjectLevelUndo::getLiveInstance())
                undo->clearHistory();
            if (viewport != nullptr && project != nullptr)
                viewport->setViewState ({});

            setProject (std::make_unique<Project>());
            resized();
            updateWindowTitle();
            if (auto* autosave = AutoSaveMgr::getInstanceWithoutCreating())
                autosave->projectCreated();
            if (viewport != nullptr)
                viewport->setZoomToFit();
            // The compare view composes the new project's picture, not the old one's.
            if (viewportFrame != nullptr)
                viewportFrame->buildBeforeImage (BuildBeforeImageCommand::rebuild);

            if (! isPluginMode())
            {
                if (withStartImage)
                {
                    addImageObject ({}, true, {}, nullptr, {}, 0);
                    if (standardGUI != nullptr)
                        standardGUI->getViewportFrame().setHelpModeAuto();
                }
                // Keeps the next saveAs() from proposing the previous project's file name.
                AppSettings::set ("saveimage.filename", juce::String());
            }
        }
        renderPreview();
        clearEmbeddedCache();
        return true;
    }
}
