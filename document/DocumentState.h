#pragma once

#include "base/QuillJuce.h"
#include <atomic>

namespace quill
{
    class Project;
    class Object;
    class CanvasSetup;

    /** Whether a project snapshot is being written or restored, and which one: project-level undo
        opens these scopes around its snapshots; objects and sources read them. Message thread. */
    class SnapshotState
    {
    public:
        static bool isSavingState() noexcept     { return saving.load() > 0; }
        static bool isRestoringState() noexcept  { return restoring.load() > 0; }

        /** The snapshot being written or restored; null outside a scope. */
        static juce::Uuid getSnapshotId();

        /** Marks a snapshot being written for its lifetime. */
        class Writing
        {
        public:
            explicit Writing (const juce::Uuid& snapshot);
            ~Writing();
        private:
            juce::Uuid previous;
            JUCE_DECLARE_NON_COPYABLE (Writing)
        };

        /** Marks a snapshot being restored for its lifetime. */
        class Restoring
        {
        public:
            explicit Restoring (const juce::Uuid& snapshot);
            ~Restoring();
        private:
            juce::Uuid previous;
            JUCE_DECLARE_NON_COPYABLE (Restoring)
        };

    private:
        static inline std::atomic<int> saving { 0 }, restoring { 0 };
    };

    /** The open document as the document model knows it: the application's current project and
        its active object. The shell sets them (AppEnvironment hands them on); the document never
        reaches above itself for them. Message thread, except the getters that render threads use
        through the installed document services while rendering is suspended around changes. */
    namespace CurrentDocument
    {
        Project* getProject() noexcept;
        /** Does not take ownership. */
        void setProject (Project* project) noexcept;

        Object* getActiveObject() noexcept;
        void setActiveObject (Object* object) noexcept;
    }

    /** The current project's canvas setup, or null without a project. */
    CanvasSetup* getCurrentCanvasSetup() noexcept;
}
