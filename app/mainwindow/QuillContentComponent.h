#pragma once

#include "app/mainwindow/ISplitContainer.h"
#include "app/mainwindow/StandardGUI.h"
#include "app/mainwindow/ToolbarController.h"
#include "app/services/IAppContent.h"
#include "document/undo/IUndoAppContext.h"
#include "app/ui/MarvekLookAndFeel.h"
#include "graph/RenderManager.h"
#include "styledb/StyleDBLoader.h"
#include "ui/guides/GuideCommands.h"
#include "ui/stylebrowser/StyleFolderContentListener.h"
#include "ui/viewports/IViewportOwner.h"

namespace quill
{
    class Project;
    class QuillMainWindow;
    class SimpleGUI;

    /** The main window's content: the hub of the user interface. It owns the current project, the
        look and feel, the tooltip window and the layout, is the command target of the command
        table, and answers the application hub and the render manager. Message thread only.

        It owns the main viewport in its decorated frame, shown in the standard layout's viewport
        area or as the simple layout's view, and the simple layout, whose style clicks it applies to
        the active object. The parts of the layout that are not built yet (browsers, graph editor,
        property pane, painting editor, batch panel) leave their areas empty, and the commands that
        need them are inactive. */
    class QuillContentComponent : public juce::Component,
                                  public juce::ApplicationCommandTarget,
                                  public juce::DragAndDropContainer,
                                  public ISplitContainer,
                                  public IAppContent,
                                  public IToolbarContentSetController,
                                  public IUndoAppContext,
                                  public IRenderDisplayComponent,
                                  public IViewportOwner,
                                  public StyleFolderContentListener
    {
    public:
        static constexpr int toolbarHeight = 30;

        /** Builds the content for the window (which may be null in tests); the layout comes from
            "layout.gui.mode" ("std" the standard one, anything else the simple one). */
        explicit QuillContentComponent (QuillMainWindow* window);
        ~QuillContentComponent() override;

        /** 0 standard layout, 1 simple layout. */
        int getLayoutMode() const noexcept                  { return layoutMode; }
        bool isConstructing() const noexcept                { return constructing; }
        StandardGUI* getStandardGUI() const noexcept        { return standardGUI.get(); }
        SimpleGUI* getSimpleGUI() const noexcept            { return simpleGUI.get(); }
        Project* getProject() const noexcept                { return project.get(); }
        MarvekLookAndFeel& getMarvekLookAndFeel() noexcept  { return lookAndFeel; }

        /** The shown editor tab; 0 in the simple layout or without a standard layout. */
        int getCurrentTab() const;
        void setCurrentEditorTab (int index);

        /** The window title becomes "Quillmont 3 - " and the project's name. */
        void updateWindowTitle();
        juce::String getWindowTitle() const;

        /** Installs a new current project (owned); the old one is deleted. */
        void setProject (std::unique_ptr<Project> newProject);
        void onProjectReplaced();
        void setActiveObject (Object* object);

        /** Adds the image file as a new image object of the current variation, made active; null
            when the file cannot be used. */
        Object* openImage (const juce::String& path);
        void openRecentImage (int index);

        /** Adds a "New Text Object" centred on the canvas as the active object; null when its
            content cannot be made. */
        Object* addTextObject();

        /** Asks for a guide (the last chosen first) and adds it, centred and active, as one undo
            step "Add Compositing Guide"; null when the user cancels. */
        Object* addCompositingGuide (const juce::String& initialName);

        /** The recent images of the File menu (at most 10). */
        static juce::RecentlyOpenedFilesList& getRecentImages();

        //==============================================================================
        /** Tab changes, with the refusals that send the tabs back. */
        void onCurrentTabChanged (int newIndex);
        bool canSwitchToTab (int index) const;
        void onSelectStyleEditor (bool showEditor, bool clearFirst, bool autoArrange);

        /** Layout persistence over the settings store (standard layout only). */
        void saveLayouts();
        void restoreLayoutCurrentState();
        void restoreLayoutPositions();
        void restoreStoredLayout();

        /** The current project's name for the title; the canvas of the style database. */
        std::unique_ptr<juce::XmlElement> getCurrentCanvasXml() const;

        //==============================================================================
        void paint (juce::Graphics&) override;
        void resized() override;
        bool keyPressed (const juce::KeyPress&) override;
        bool keyStateChanged (bool isKeyDown) override;

        // ApplicationCommandTarget
        juce::ApplicationCommandTarget* getNextCommandTarget() override  { return nullptr; }
        void getAllCommands (juce::Array<juce::CommandID>& commands) override;
        void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
        bool perform (const InvocationInfo& info) override;

        // ISplitContainer
        void layoutChanged (int flags) override;
        void splitterToggled (int flags) override;

        // IRenderDisplayComponent
        int getRenderPriority (OutputPin* pin, IRenderCallbacks* callbacks) override;
        int getVariationRenderPriority (IRenderVariation* variation, IRenderCallbacks* callbacks) override;
        void refreshRenderDisplay() override {}
        void renderNodePreviews() override {}

        // IUndoAppContext: restoring a project re-selects its active object; the other parts of
        // the selection belong to the browsers, the graph editor and the property page.
        void restoreProject (std::unique_ptr<Project> project, const SelectionSnapshot& selection,
                             const juce::Array<PropertyContainerState>& containerStates) override;
        SelectionSnapshot captureSelection() override;
        juce::Array<PropertyContainerState> getContainerStates() override  { return {}; }
        std::unique_ptr<XImage> getPreviewThumbnail (int) override         { return nullptr; }
        void filterBypassChanged (const juce::Uuid&) override             { refreshPreview(); }

        // IToolbarContentSetController
        int getCurrentToolbarTab() override;
        int getToolbarContentSet() override;
        bool isToolbarCommandAllowed (int commandID) override;

        ToolbarComponent& getToolbar() noexcept             { return toolbar; }
        ToolbarController& getToolbarController() noexcept  { return *toolbarController; }

        // IAppContent
        bool isSimpleLayout() const override                { return layoutMode == 1; }
        Object* getActiveObject() const override;
        Viewport2D* getViewport2D() const override;
        DecoratedViewportFrame* getViewportFrame() const override       { return viewportFrame.get(); }
        PropertyPage* getPropertyPage() const override                  { return nullptr; }
        BitmapEditorControl* getBitmapEditorControl() const override    { return nullptr; }
        GraphEditor* getGraphEditor() const override                    { return nullptr; }
        ObjectBrowser* getObjectBrowser() const override                { return nullptr; }
        LayerBrowser* getLayerBrowser() const override                  { return nullptr; }
        PropertyPane* getPropertyPane() const override                  { return nullptr; }
        Viewport2D* getPropertyPanePreviewViewport() const override     { return nullptr; }
        juce::Rectangle<int> getRenderArea() const override;
        QuillMainWindow* getMainWindow() const override                 { return mainWindow; }
        void refreshPreview() override                      { renderPreview(); }
        void renderPreview() override;
        void refreshPropertyPanePreview() override {}
        void showPropertyPane() override {}
        void showStyleEditorTab() override                  { if (getCurrentTab() != 1) setCurrentEditorTab (1); }
        void openInPaintingEditor (GenericFilter*) override {}
        void stopPainting() override {}
        void refreshHelpText() override {}
        void refreshMainWindowFrame() override              { repaint(); }
        int rebuildAllLayers() override;
        GenericFilter* getSelectedLayerFilter() override    { return nullptr; }
        juce::String getImageFileFilters (int flags, bool withExtras, juce::StringArray* list, bool includeProjects) override;
        void repaintObjectBrowser() override {}
        void showFilterInMainViewport (GenericFilter*) override {}
        std::optional<juce::Rectangle<int>> getPreviewRenderArea() override  { return std::nullopt; }
        void setMainViewportBusy (bool) override {}

        // IViewportOwner
        void refitViewport (Viewport2D* viewport) override;
        void renderNewPreview() override                    { renderPreview(); }
        void invokeApplicationCommand (const juce::String& name) override;

        // StyleFolderContentListener: a style chosen in the simple layout's folders.
        /** Installs the style's graph on the active object and renders the preview; nothing
            without an active object. */
        void applyStyle (StyleDBStyleFactory* factory) override;

    private:
        bool isBatchRunning() const                         { return false; }
        bool compositingTabShown() const                    { return standardGUI != nullptr && standardGUI->getCurrentTab() == 0; }
        void performCommand (int commandID, bool finalRenderRunning, bool& handled);
        void switchToStandardLayoutMode (int modeBits);
        /** Drops the queued renders and stops the running one; rendering stays enabled. */
        void stopRenders();
        void openWebPage (const char* settingKey, const char* defaultAddress);

        QuillMainWindow* mainWindow;
        MarvekLookAndFeel lookAndFeel;
        juce::TooltipWindow tooltipWindow { nullptr, 700 };
        juce::Image backgroundTexture;
        std::unique_ptr<Project> project;
        ToolbarComponent toolbar;
        std::unique_ptr<ToolbarController> toolbarController;   // goes before the toolbar: it takes its buttons off
        std::unique_ptr<DecoratedViewportFrame> viewportFrame;   // before the layouts, which show it
        std::unique_ptr<StandardGUI> standardGUI;
        std::unique_ptr<SimpleGUI> simpleGUI;
        int layoutMode = 0;
        bool constructing = true;
        bool performing = false;
        CurrentCanvasXml::Scoped canvasXmlInstallation;
        GuideSelectorInstallation guideSelectorInstallation;   // the guide filters' "..." button

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillContentComponent)
    };
}
