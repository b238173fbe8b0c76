#pragma once

// The project-level undo's tests share a fresh undo service over the current project of the
// document tests, and an application stand-in that takes restored projects over.

#include "document/undo/ProjectLevelUndo.h"
#include "document/undo/UndoSnapshotFiles.h"
#include "tests/document/DocumentTestSupport.h"
#include <functional>

namespace quill::test
{
    /** The content component as undo sees it: owns the restored project and makes it current. */
    class RecordingUndoContext : public IUndoAppContext
    {
    public:
        void restoreProject (std::unique_ptr<Project> p, const SelectionSnapshot& s,
                             const juce::Array<PropertyContainerState>&) override
        {
            ++restores;
            lastSelection = s;
            CurrentDocument::setActiveObject (nullptr);
            CurrentDocument::setProject (p.get());
            project = std::move (p);
        }

        SelectionSnapshot captureSelection() override
        {
            if (onSnapshot)
                onSnapshot();
            return selection;
        }

        juce::Array<PropertyContainerState> getContainerStates() override  { return {}; }

        std::unique_ptr<XImage> getPreviewThumbnail (int) override
        {
            return thumbnail != nullptr ? copyOf (*thumbnail) : nullptr;
        }

        void filterBypassChanged (const juce::Uuid&) override   { ++bypassRefreshes; }

        std::unique_ptr<Project> project;
        std::unique_ptr<XImage> thumbnail;
        SelectionSnapshot selection, lastSelection;
        std::function<void()> onSnapshot;
        int restores = 0, bypassRefreshes = 0;
    };

    /** A document test with a fresh project-level undo and an empty undo folder. */
    class UndoTest : public DocumentTest
    {
    protected:
        UndoTest()
        {
            ProjectLevelUndo::resetForTesting();
            undo().setAppContext (&context);
            undo().clearUndoFolder();
            project->setName ("A");
        }

        ~UndoTest() override
        {
            undo().discardOpenSavers();
            ProjectLevelUndo::resetForTesting();
            CurrentDocument::setProject (project.get());
        }

        static ProjectLevelUndo& undo()     { return *ProjectLevelUndo::getInstance(); }

        static juce::String currentName()
        {
            auto* p = CurrentDocument::getProject();
            return p != nullptr ? p->getName() : juce::String();
        }

        static void rename (const juce::String& name)   { CurrentDocument::getProject()->setName (name); }

        /** One recorded step renaming the current project. */
        static void change (const juce::String& name)
        {
            const ProjectStateSaver s ("Rename " + name);
            rename (name);
        }

        RecordingUndoContext context;
    };
}
