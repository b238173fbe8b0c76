#pragma once

#include "base/ServiceSlot.h"
#include "base/QuillJuce.h"
#include <memory>

namespace quill
{
    class ProjectStateSaver;

    /** What a project-level undo service keeps for one scope (its snapshot); owned by the scope. */
    struct ProjectStateSaverData
    {
        virtual ~ProjectStateSaverData() = default;
    };

    /** The service behind ProjectStateSaver: the document's project-level undo installs itself
        into InstalledProjectUndoBackend. Message thread. */
    class IProjectUndoBackend
    {
    public:
        virtual ~IProjectUndoBackend() = default;

        /** A scope opens: false when undo is disabled (the scope then records nothing); else the
            backend suspends rendering when asked, takes the snapshot and pushes the scope. */
        virtual bool openSaver (ProjectStateSaver& saver, bool suspendRendering) = 0;

        /** A recording, non-detached scope closes (its destructor). */
        virtual void closeSaver (ProjectStateSaver& saver) = 0;

        /** Takes the snapshot of a detached scope (ProjectStateSaver::create). */
        virtual void takeDetachedSnapshot (ProjectStateSaver& saver, bool takeThumbnail) = 0;

        /** Suspends rendering until the scope ends. */
        virtual void suspendRendering (ProjectStateSaver& saver) = 0;

        /** Copies the snapshot, selection, container states and thumbnail of `from` into `to`. */
        virtual void copySnapshot (ProjectStateSaver& to, const ProjectStateSaver& from) = 0;

        /** True when the scope is the outermost open one. */
        virtual bool isOutermost (const ProjectStateSaver& saver) const = 0;
    };

    /** Installed by the document: the project-level undo behind every scope. */
    struct InstalledProjectUndoBackend : ServiceSlot<InstalledProjectUndoBackend, IProjectUndoBackend> {};

    /** Installed by whoever keeps the project's undo manager while no project-level undo is. */
    struct InstalledProjectUndoManager : ServiceSlot<InstalledProjectUndoManager, juce::UndoManager> {};

    /** The scope of one undoable project change.

        With the project-level undo installed (InstalledProjectUndoBackend), the outermost
        recording scope's close stores one undo step holding the project as it was when the scope
        opened and as it is when it closes; changes inside it need no undo of their own, so
        perform simply makes them.

        Without it, the outermost open scope starts an undo step with its description in the undo
        manager installed in InstalledProjectUndoManager, and every change made through perform
        joins that step; with neither, perform makes the change and nothing is recorded. Message
        thread only.
    */
    class ProjectStateSaver
    {
    public:
        explicit ProjectStateSaver (const juce::String& description, bool suspendRendering = true);
        ~ProjectStateSaver();

        /** A detached scope (owned by the caller): snapshot taken at once, never pushed, never
            records; the thumbnail only when asked. Null without an installed backend. */
        static std::unique_ptr<ProjectStateSaver> create (bool takeThumbnail);

        /** Marks the scope as having changed nothing; with onlyIfOutermost only when it is the
            outermost open scope. */
        void setNoChange (bool onlyIfOutermost = false);
        bool isNoChange() const noexcept                        { return noChange; }

        void setDescription (const juce::String& text)          { description = text; }
        const juce::String& getDescription() const noexcept     { return description; }

        /** Suspends rendering until the scope ends, whatever the scope's flags. */
        void suspendRendering();

        /** Takes over the other scope's snapshot, selection and thumbnail; the id stays. */
        void copyFrom (const ProjectStateSaver& other);

        bool isRecording() const noexcept                       { return recording; }
        bool isDetached() const noexcept                        { return detached; }
        const juce::Uuid& getId() const noexcept                { return id; }

        /** The backend's data of this scope (snapshot, selection, render guard, thumbnail). */
        std::unique_ptr<ProjectStateSaverData> data;

        //==============================================================================
        /** Performs the change (owned) and records it in the open step; false when it failed. */
        static bool perform (juce::UndoableAction* change);

        /** The number of scopes open now. */
        static int getDepth() noexcept;

    private:
        struct DetachedTag {};
        explicit ProjectStateSaver (DetachedTag);

        juce::String description;
        juce::Uuid id;
        bool noChange = false, recording = false, detached = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProjectStateSaver)
    };
}
