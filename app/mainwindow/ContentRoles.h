#pragma once

#include "shell/services/ActiveObjectStyle.h"
#include "shell/services/Editors.h"
#include "shell/services/ImageFileTypes.h"
#include "shell/services/WindowLayout.h"
#include "ui/grapheditor/EditorComponents.h"
#include "ui/viewports/MainViewports.h"
#include "model/PreviewRendering.h"

namespace quill
{
    class QuillContentComponent;

    /** The main window's content by role: the content's answers installed in the role slots for
        the lifetime of this object (the content keeps one while it exists). Each answer follows
        the slot's rule: null while the part does not exist, the viewport and the painting editor
        also while the program shuts down (when the previews do nothing either), the standard
        layout's own parts while the simple layout is shown. Message thread only. */
    class ContentRoles : public IPreviewRendering,
                         public IActiveObjectStyle,
                         public IEditors,
                         public IEditorComponents,
                         public IWindowLayout,
                         public IMainViewports,
                         public IImageFileTypes
    {
    public:
        /** Installs the content in every role slot. */
        explicit ContentRoles (QuillContentComponent& content);
        ~ContentRoles() override;

        // IPreviewRendering: nothing renders while the program shuts down
        void refreshPreview() override;
        void renderPreview() override;
        void refreshPropertyPanePreview() override;
        void showFilterInMainViewport (GenericFilter* filter) override;
        std::optional<juce::Rectangle<int>> getPreviewRenderArea() override;
        void setMainViewportBusy (bool busy) override;
        void showPinInPanePreview (OutputPin* pin) override;
        void setPanePreviewLocked (bool locked) override;

        // IActiveObjectStyle
        Object* getActiveObject() const override;
        juce::Rectangle<int> getRenderArea() const override;
        int rebuildAllLayers() override;
        GenericFilter* getSelectedLayerFilter() override;

        // IEditors
        IBitmapEditorControl* getBitmapEditorControl() const override;
        void showStyleEditorTab() override;
        void openInPaintingEditor (GenericFilter* filter) override;
        void stopPainting() override;
        void repaintObjectBrowser() override;

        // IEditorComponents
        PropertyPage* getPropertyPage() const override;
        GraphEditor* getGraphEditor() const override;
        ObjectBrowser* getObjectBrowser() const override;
        LayerBrowser* getLayerBrowser() const override;

        // IWindowLayout
        bool isSimpleLayout() const override;
        juce::DocumentWindow* getMainWindow() const override;
        void showPropertyPane() override;
        void refreshHelpText() override;
        void refreshMainWindowFrame() override;

        // IMainViewports
        Viewport2D* getViewport2D() const override;
        DecoratedViewportFrame* getViewportFrame() const override;
        Viewport2D* getPropertyPanePreviewViewport() const override;

        // IImageFileTypes
        juce::String getImageFileFilters (int flags, bool withExtras, juce::StringArray* list, bool includeProjects) override;

    private:
        /** The part, or null while the simple layout is shown. */
        template <typename Part>
        Part* standardOnly (Part* part) const;

        QuillContentComponent& content;
        PreviewRendering::Scoped previewInstallation;
        ActiveObjectStyle::Scoped activeObjectInstallation;
        Editors::Scoped editorsInstallation;
        EditorComponents::Scoped editorComponentsInstallation;
        WindowLayout::Scoped layoutInstallation;
        MainViewports::Scoped viewportsInstallation;
        ImageFileTypes::Scoped fileTypesInstallation;

        JUCE_DECLARE_NON_COPYABLE (ContentRoles)
    };
}
