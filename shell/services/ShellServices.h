#pragma once

#include "shell/services/AppPropertyChangeEnvironment.h"
#include "graph/RenderSuspendGuard.h"
#include "filters/ContentPreviews.h"

namespace quill
{
    class AppEnvironment;

    /** What the shell provides to the engine and the model through their service slots, installed
        for the lifetime of one object (the application keeps one from start-up to shut-down):

        - the rendering-resumed hook of the render pipeline (RenderSuspendGuard's
          RenderingResumedHandler) broadcasts GlobalEventSource::notifyRenderingResumed on the hub;
        - the change contexts' environment (PropertyChangeEnvironment) reaches the main window's
          content through its role slots;
        - the filters' node preview requests (ContentPreviews) go to the render manager's display
          component.

        Made and destroyed on the message thread while no render runs.
    */
    class ShellServices
    {
    public:
        /** Installs the services over the given hub (the program's: AppEnvironment::getInstance). */
        explicit ShellServices (AppEnvironment& hub);
        ~ShellServices();

    private:
        struct Previews : IContentPreviews
        {
            void renderNodePreviews() override;
        };

        AppPropertyChangeEnvironment propertyChangeEnvironment;
        Previews previews;
        ContentPreviews::Scoped previewsInstallation;
        PropertyChangeEnvironment::Scoped propertyChangeInstallation;
        RenderSuspendGuard::RenderingResumedHandler::Scoped renderingResumedInstallation;

        JUCE_DECLARE_NON_COPYABLE (ShellServices)
    };
}
