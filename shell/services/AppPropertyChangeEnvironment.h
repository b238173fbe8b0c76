#pragma once

#include "model/PropertyChangeContext.h"

namespace quill
{
    /** The change contexts' way into the main window: every hook goes to the content's preview
        rendering and editors, and does nothing (answers none) while there is no content or the
        program shuts down. Message thread only. */
    class AppPropertyChangeEnvironment : public IPropertyChangeEnvironment
    {
    public:
        void repaintObjectBrowser() override;
        void showFilterInViewport (GenericFilter* filter) override;
        std::optional<juce::Rectangle<int>> getCurrentRenderArea() override;
        void setMainViewportBusy (bool busy) override;
        void setPreviewPin (OutputPin* pin) override;
        void setPreviewFlag (bool on) override;
    };
}
