#include "app/mainwindow/CommandStateRefresher.h"
#include "shell/widgets/AppCommandManager.h"
#include "document/undo/ProjectLevelUndo.h"
#include "ui/browsers/ObjectResizeDialogBox.h"
#include "ui/viewports/Viewport2D.h"

namespace quill
{
    CommandStateRefresher::CommandStateRefresher()
    {
        undo = ProjectLevelUndo::getInstance();
        if (undo != nullptr)
            undo->getManager().addListener (this);
    }

    CommandStateRefresher::~CommandStateRefresher()
    {
        watchViewport (nullptr);
        // The undo may have gone first at shut-down; its successor never listed this one.
        if (undo != nullptr && ProjectLevelUndo::getLiveInstance() == undo)
            undo->getManager().removeListener (this);
    }

    void CommandStateRefresher::watchViewport (Viewport2D* newViewport)
    {
        if (auto* old = viewport.getComponent())
            old->removeViewport2DListener (this);
        viewport = newViewport;
        if (newViewport != nullptr)
            newViewport->addViewport2DListener (this);
    }

    void CommandStateRefresher::refresh()
    {
        // The object resize dialog's run changes sizes under it: the states follow once it ended.
        if (ObjectResizeDialogBox::isClosing())
            return;
        if (auto* commands = AppCommandManager::get())
            commands->commandStatusChanged();
    }
}
