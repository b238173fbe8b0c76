#pragma once

#include "document/undo/ProjectUndoManager.h"
#include "ui/viewports/IViewport2DListener.h"

namespace quill
{
    class ProjectLevelUndo;
    class Viewport2D;

    /** Keeps what shows the commands' states (the toolbar's buttons, the menu bar) in step with the
        program where it changes outside a command: a command run through the command manager makes
        the manager read the states again by itself, a style click, a drop, a paste, a load or a
        render does not. It hears the project-level undo history and the main viewport's renders
        and render area, and asks the command manager to read the states again; the manager does
        so at its next turn, once however many asked meanwhile. Message thread. */
    class CommandStateRefresher : private ProjectUndoManager::Listener,
                                  private IViewport2DListener
    {
    public:
        /** Starts hearing the project-level undo history. */
        CommandStateRefresher();
        ~CommandStateRefresher() override;

        /** Hears that viewport's renders and render area from now on (null: none). */
        void watchViewport (Viewport2D* viewport);

        /** Asks the program's command manager, when there is one, to read every command's state
            again at its next turn. */
        static void refresh();

    private:
        void undoHistoryChanged() override                              { refresh(); }
        void renderingStarted (Viewport2D*) override                    { refresh(); }
        void renderingFinished (Viewport2D*, bool) override             { refresh(); }
        void finalRenderStarted (Viewport2D*) override                  { refresh(); }
        void finalRenderFinished (Viewport2D*, bool) override           { refresh(); }
        void renderAreaPainted (Viewport2D*) override                   { refresh(); }
        void renderAreaChanged (Viewport2D*) override                   { refresh(); }
        void activeChanged (Viewport2D*, bool) override                 { refresh(); }

        ProjectLevelUndo* undo = nullptr;
        juce::Component::SafePointer<Viewport2D> viewport;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CommandStateRefresher)
    };
}
