/*
 * Installs the shell's services into the slots of the engine through scoped members, which take
 * them out again when the object is destroyed.
 */
#include "shell/services/ShellServices.h"
#include "shell/services/AppEnvironment.h"
#include "graph/RenderManager.h"

namespace quill
{
    // The handler keeps a reference to the hub, so the hub must outlive this object.
    ShellServices::ShellServices (AppEnvironment& hub)
        : previewsInstallation (previews),
          propertyChangeInstallation (propertyChangeEnvironment),
          renderingResumedInstallation (std::function<void()> ([&hub] { hub.notifyRenderingResumed(); }))
    {
    }

    ShellServices::~ShellServices() = default;

    void ShellServices::Previews::renderNodePreviews()
    {
        // Uses only an existing manager, so a preview request never creates one.
        if (auto* manager = RenderManager::getInstanceWithoutCreating())
            manager->requestNodePreviews();
    }
}
