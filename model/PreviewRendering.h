#pragma once

#include "base/ServiceSlot.h"
#include "base/QuillJuce.h"
#include <optional>

namespace quill
{
    class GenericFilter;
    class OutputPin;

    /** Rendering the previews of the current project: the main viewport's picture of the active
        object and the property pane's preview. The main window's content installs it while it
        exists (PreviewRendering); with none installed nothing renders and the answers are none.
        Message thread only. */
    class IPreviewRendering
    {
    public:
        virtual ~IPreviewRendering() = default;

        /** Refreshes the preview after a change: a new preview render of the active object. */
        virtual void refreshPreview() = 0;

        /** Starts a preview render only. */
        virtual void renderPreview() = 0;

        /** The property pane's preview shows (and renders) the active object's result when it has
            no pin of its own; nothing without a pane. */
        virtual void refreshPropertyPanePreview() = 0;

        /** Hands the filter to the main viewport's filter-selected notification, so that it
            previews it; nothing without a main viewport. */
        virtual void showFilterInMainViewport (GenericFilter* filter) = 0;

        /** The project's render area in the main viewport's preview pixels; none while the project
            has no render area set. */
        virtual std::optional<juce::Rectangle<int>> getPreviewRenderArea() = 0;

        /** Sets the main viewport's busy flag, when there is a main viewport. */
        virtual void setMainViewportBusy (bool busy) = 0;

        /** The property pane's preview renders the pin; nothing without a pane. */
        virtual void showPinInPanePreview (OutputPin* pin) = 0;

        /** Sets the property pane preview's lock flag and its toggle; nothing without a pane. */
        virtual void setPanePreviewLocked (bool locked) = 0;
    };

    /** The installed preview rendering, or null. */
    struct PreviewRendering : ServiceSlot<PreviewRendering, IPreviewRendering> {};
}
