#include "shell/services/ShellServices.h"
#include "shell/services/AppEnvironment.h"

namespace quill
{
    ShellServices::ShellServices (AppEnvironment& hub)
        : propertyChangeEnvironment (hub),
          propertyChangeInstallation (propertyChangeEnvironment),
          renderingResumedInstallation (std::function<void()> ([&hub] { hub.notifyRenderingResumed(); }))
    {
    }

    ShellServices::~ShellServices() = default;
}
