/*
 * Passes each hook on to whichever service is installed at the moment of the call. Nothing is
 * cached, so a hook that comes before the content exists does nothing. The shutdown flag is tested
 * before the slot is read, because a slot may still be filled when the components behind it are
 * already gone.
 */
#include "shell/services/AppPropertyChangeEnvironment.h"
#include "shell/services/Editors.h"
#include "model/PreviewRendering.h"
#include "core/AppFlags.h"

namespace quill
{
    namespace
    {
        // The viewport and the browsers are torn down early in shut-down.
        IPreviewRendering* livePreviews()   { return isShuttingDown() ? nullptr : PreviewRendering::get(); }
    }

    void AppPropertyChangeEnvironment::repaintObjectBrowser()
    {
        // Repeats the shutdown test of livePreviews because this hook goes through the editors'
        // slot instead.
        if (auto* editors = isShuttingDown() ? nullptr : Editors::get())
            editors->repaintObjectBrowser();
    }

    void AppPropertyChangeEnvironment::showFilterInViewport (GenericFilter* filter)
    {
        if (auto* previews = livePreviews())
            previews->showFilterInMainViewport (filter);
    }

    std::optional<juce::Rectangle<int>> AppPropertyChangeEnvironment::getCurrentRenderArea()
    {
        if (auto* previews = livePreviews())
            return previews->getPreviewRenderArea();

        // An empty optional rather than an empty rectangle, so a caller can tell an absent preview
        // service from an area without size.
        return std::nullopt;
    }

    void AppPropertyChangeEnvironment::setMainViewportBusy (bool busy)
    {
        if (auto* previews = livePreviews())
            previews->setMainViewportBusy (busy);
    }

    void AppPropertyChangeEnvironment::setPreviewPin (OutputPin* pin)
    {
        if (auto* previews = livePreviews())
            previews->showPinInPanePreview (pin);
    }

    void AppPropertyChangeEnvironment::setPreviewFlag (bool on)
    {
        if (auto* previews = livePreviews())
            previews->setPanePreviewLocked (on);
    }
}
