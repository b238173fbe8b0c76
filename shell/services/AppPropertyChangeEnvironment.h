#pragma once

#include "model/PropertyChangeContext.h"

namespace quill
{
    class AppEnvironment;
    class IAppContent;

    /** The change contexts' way into the main window: every hook goes through the hub to the
        content component, and does nothing (answers none) while there is no content or the
        program shuts down. Message thread only. */
    class AppPropertyChangeEnvironment : public IPropertyChangeEnvironment
    {
    public:
        /** Works through the given hub (not owned; the program passes AppEnvironment::getInstance). */
        explicit AppPropertyChangeEnvironment (AppEnvironment& hub) : environment (hub) {}

        void repaintObjectBrowser() override;
        void showFilterInViewport (GenericFilter* filter) override;
        void refreshPreview() override;
        std::optional<juce::Rectangle<int>> getCurrentRenderArea() override;
        void setMainViewportBusy (bool busy) override;
        void setPreviewPin (OutputPin* pin) override;
        void setPreviewFlag (bool on) override;

    private:
        /** The content, or null while there is none or the program shuts down. */
        IAppContent* getLiveContent() const;

        AppEnvironment& environment;

        JUCE_DECLARE_NON_COPYABLE (AppPropertyChangeEnvironment)
    };
}
