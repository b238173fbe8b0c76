#include "shell/services/AppPropertyChangeEnvironment.h"
#include "shell/services/AppEnvironment.h"
#include "core/AppFlags.h"

namespace quill
{
    IAppContent* AppPropertyChangeEnvironment::getLiveContent() const
    {
        // The viewport and the browsers are torn down early in shut-down.
        return isShuttingDown() ? nullptr : environment.getContentComponent();
    }

    void AppPropertyChangeEnvironment::repaintObjectBrowser()
    {
        if (auto* content = getLiveContent())
            content->repaintObjectBrowser();
    }

    void AppPropertyChangeEnvironment::showFilterInViewport (GenericFilter* filter)
    {
        if (auto* content = getLiveContent())
            content->showFilterInMainViewport (filter);
    }

    void AppPropertyChangeEnvironment::refreshPreview()
    {
        if (getLiveContent() != nullptr)
            environment.refreshPreview();
    }

    std::optional<juce::Rectangle<int>> AppPropertyChangeEnvironment::getCurrentRenderArea()
    {
        if (auto* content = getLiveContent())
            return content->getPreviewRenderArea();

        return std::nullopt;
    }

    void AppPropertyChangeEnvironment::setMainViewportBusy (bool busy)
    {
        if (auto* content = getLiveContent())
            content->setMainViewportBusy (busy);
    }

    void AppPropertyChangeEnvironment::setPreviewPin (OutputPin* pin)
    {
        if (auto* content = getLiveContent())
            content->showPinInPanePreview (pin);
    }

    void AppPropertyChangeEnvironment::setPreviewFlag (bool on)
    {
        if (auto* content = getLiveContent())
            content->setPanePreviewLocked (on);
    }
}
