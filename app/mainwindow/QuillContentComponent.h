#pragma once

#include "ui/thumbnails/ProjectBrowser.h"
#include "ui/thumbnails/RecentlyOpenedImageList.h"
#include "document/Variation.h"
#include "app/mainwindow/CommandStateRefresher.h"
#include "shell/widgets/ISplitContainer.h"
#include "app/mainwindow/RenderPriorities.h"
#include "app/mainwindow/StandardGUI.h"
#include "app/mainwindow/ToolbarController.h"
#include "shell/services/ImageFileTypes.h"
#include "model/PreviewRendering.h"
#include "app/mainwindow/FileCommandServices.h"
#include "document/Object.h"
#include "document/undo/IUndoAppContext.h"
#include "shell/lookandfeel/MarvekLookAndFeel.h"
#include "graph/RenderManager.h"
#include "styledb/StyleDBLoader.h"
#include "ui/guides/GuideCommands.h"
#include "ui/stylebrowser/StyleBrowserCallbacks.h"
#include "ui/stylebrowser/StyleFolderContentListener.h"
#include "ui/viewports/IViewportOwner.h"
#include "ui/editor/IQueryCanvasInfo.h"
#include "model/result/BitmapEditorInterfaces.h"
#include "app/mainwindow/WindowDocumentShell.h"
#include "shell/FilesDropListenerEventSource.h"

namespace quill
{
    class Project;
    class QuillMainWindow;
    class SimpleGUI;
    class ContentRoles;
    class IStyleFactoryProvider;

    /** The main window's content: the hub of the user interface. It owns the current project, the
        look and feel, the tooltip window and the layout, is the command target of the command
        table, and answers the role slots (through ContentRoles) and the render manager. Message
        thread only.

        It owns the main viewport in its decorated frame, shown in the standard layout's viewport
        area or as the simple layout's view, and the simple layout, whose style clicks it applies to
        the active object. The standard layout's parts (the object and layer browsers, the graph
        editor, the side pane with the project browser, the style browser and the property page,
        the painting editor and the batch panel) report back to it; in plug-in mode there is no
        batch panel, and the commands that need a part the current layout lacks are inactive.

        The class is written in eight files, one per concern: QuillContentComponent.cpp its
        construction, the project and the active object, the editor tabs, the layout's splitters,
        painting and keys; ...Commands.cpp the command table (registration, information and
        dispatch); ...Files.cpp the commands that bring files in (Load Image, image objects,
        projects, paste, drops, recent images); ...Save.cpp the commands that write the work out or
        replace it (the save dialog's save, the project save, the closing question, new projects);
        ...Styles.cpp the styles clicked or dropped in the browsers; ...Layouts.cpp the switch
        between the simple and the standard layout; ...Rendering.cpp the priorities of queued
        renders and the final render; ...Guides.cpp the command that adds a compositing guide. */
    class QuillContentComponent : public juce::Component,
                                  public juce::ApplicationCommandTarget,
                                  public juce::DragAndDropContainer,
                                  public StyleBrowserCallbacks,
                                  public ISplitContainer,
                                  public IPreviewRendering,
                                  public IToolbarContentSetController,
                                  public IUndoAppContext,
                                  public IRenderDisplayComponent,
                                  public IViewportOwner,
                                  public IFilesDropListener,
                                  public StyleFolderContentListener,
                                  public ProjectBrowserHost,
                                  public BitmapEditorChangeListener,
                                  public IQueryCanvasInfo
    {
    public:
        static constexpr int toolbarHeight = 30;

        /** Builds the content for the window (which may be null in tests); the layout comes from
            "layout.gui.mode" ("std" the standard one, anything else the simple one). */
        explicit QuillContentComponent (QuillMainWindow* window);
        ~QuillContentComponent() override;

        /** The two layouts of the window: the standard one (tabs, panes and browsers) and the simple one. */
        enum class LayoutMode { standard, simple };

        LayoutMode getLayoutMode() const noexcept           { return layoutMode; }
        bool isConstructing() const noexcept                { return constructing; }
        StandardGUI* getStandardGUI() const noexcept        { return standardGUI.get(); }
        /** The batch tab's widget once the tab was first shown; null before, and without the
            standard layout or the tab (plug-in mode). */
        BatchProcessingWidget* getBatchWidget() const;
        SimpleGUI* getSimpleGUI() const noexcept            { return simpleGUI.get(); }
        Project* getProject() const noexcept                { return project.get(); }
        MarvekLookAndFeel& getMarvekLookAndFeel() noexcept  { return lookAndFeel; }

        /** The shown editor tab; Compositing in the simple layout or without a standard layout. */
        EditorTab getCurrentTab() const;
        void setCurrentEditorTab (EditorTab tab);

        /** The window title becomes "Quillmont 3 - " and the project's name. */
        void updateWindowTitle();
        juce::String getWindowTitle() const;

        /** Installs a new current project (owned); the old one is deleted. */
        void setProject (std::unique_ptr<Project> newProject);
        void onProjectReplaced();
        void refreshSimplePropertyPage();
        void showRestoredPinInPanePreview();
        void setActiveObject (Object* object);

        //==============================================================================
        // Opening images and projects.

        /** Makes an image object of a file; a factory given makes it for other extensions. */
        using ImageObjectFactory = std::function<Object::Ptr()>;

        /** openImage's and addImageObject's mode bit: the file was named on the command line. */
        static constexpr int fromCommandLine = 0x10000;

        /** The common entry for adding an image: the standard layout goes to the "Compositing" tab
            (unless it or the "Style Editor" shows), the simple layout starts a new project first
            (asking to save; a refusal gives null); then addImageObject. Loading errors and a
            declined resize question come out as InvalidFileException and LoadingAbortedException. */
        Object* openImage (const juce::String& path, bool addAsNew = true, const juce::String& name = {},
                           std::unique_ptr<XImage> image = nullptr, ImageObjectFactory factory = {}, int mode = 0);

        /** Whether the file named can be read as the image addImageObject would make of it,
            found out before anything of the current project is put aside; one that cannot says so
            in the box its load would show. True for an empty path (the picture is in memory). */
        bool checkImageFileReadable (const juce::String& path);

        /** Adds an object for the file by its extension (".svg", ".psd" through the PSD importer,
            ".abr", any other an image object) to the current variation; null when it cannot be
            loaded (the user was told). An empty path with an image makes that image the source. */
        Object* addImageObject (const juce::String& path, bool addAsNew, const juce::String& name,
                                std::unique_ptr<XImage> image, ImageObjectFactory factory, int mode);

        /** "Load Image...": the open dialog until an existing file or cancel; true when an image or
            project was opened. */
        bool loadImage();
        /** "Fotolia Stock...": the stock image browser, the chosen image added as one undo step
            ("Add Fotolia Media Content"); none when nothing was added. True when it was. */
        bool addStockImage();
        void openProjectWithDialog();
        /** Replaces the current project by the file's (asking to save first); a file that cannot be
            read leaves the current project as it was and leaves the recent projects. */
        void openProject (const juce::File& file, bool addToRecent);
        /** Takes a project file that could not be opened off the recent list. */
        void forgetRecentProject (const juce::File& file);
        void pasteImage();
        /** Files dropped on the window: one ".prj" opens, images are added. */
        void filesDropped (const juce::StringArray& paths);
        void addObjectsFromFiles (const juce::StringArray& paths);
        bool openRecentImage (int index);

        /** The recent projects (setting "LastUsedProjects"). */
        static juce::RecentlyOpenedFilesList& getRecentProjects();

        // What the project browser asks of the content.
        void startNewProject() override                                  { newProject (true, true); }
        void openProjectFile (const juce::File& file) override           { openProject (file, true); }
        juce::RecentlyOpenedFilesList& getRecentProjectList() override   { return getRecentProjects(); }
        void saveRecentProjectList() override                            { saveRecentProjects(); }
        static void saveRecentProjects();
        /** Adds a path to the recent images and writes "LastUsedObjects" at once. */
        static void addRecentObject (const juce::String& path);

        /** The file-type list of the open and save dialogs for the flags (see getImageFileFilters). */
        static FileTypeFilterList buildImageFileTypes (int flags, bool withExtras, bool includeProjects);
        /** True when an entry's own pattern names the extension (with its dot, case ignored). */
        static bool listsExtension (const FileTypeFilterList& types, const juce::String& extension);

        //==============================================================================
        // Saving, closing and new projects.

        /** The save dialog for images, PSD files and projects; true when saved. A type index of -1
            takes the one stored in "saveimage.extension". */
        bool saveAs (const FileTypeFilterList* types, int typeIndex, const juce::String& defaultName);
        /** "Save": the type list of the save side, the extension looked up in it. */
        bool saveWithExtension (const juce::String& extension);
        bool saveProjectAs (const juce::String& path);
        /** True when the caller may close the current project (asks when it changed). */
        bool askSaveChanges();
        bool newProject (bool askToSave, bool withStartImage);

        /** The result to save: 0 none, 1 the preview, 2 the full-size result; the image (a copy). */
        int getResultImage (std::unique_ptr<XImage>& image) const;

        /** Adds a "New Text Object" centred on the canvas as the active object; null when its
            content cannot be made. */
        Object* addTextObject();

        /** Asks for a guide (the last chosen first) and adds it, centred and active, as one undo
            step "Add Compositing Guide"; null when the user cancels. */
        Object* addCompositingGuide (const juce::String& initialName);

        /** The final render of the current variation into the main viewport; when the project
            has a render area the user chooses it or the whole image. False when nothing was
            queued (no variation or viewport, or the user cancelled). */
        bool startFinalRender();

        /** The recent images of the File menu (at most 10). */
        static RecentlyOpenedImageList& getRecentImages();

        //==============================================================================
        /** Tab changes, with the refusals that send the tabs back. */
        void onCurrentTabChanged (EditorTab newTab);
        bool canSwitchToTab (EditorTab tab) const;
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
        void moved() override;
        bool keyPressed (const juce::KeyPress&) override;
        /** The simple layout's zoom keys (Viewport2D::zoomForKey) step its viewport wherever the
            window's focus is, except in a text field (a slider's number box is one): the layout
            has no zoom commands to take them. True when the key zoomed. */
        bool takeZoomKey (const juce::KeyPress& key);
        /** The standard layout's Tab key (keyStateChanged while Tab is down): with Ctrl the side
            pane's tabs (PropertyPane::switchTab), without it Compositing and Style Editor. */
        void switchTabsForTabKey (bool withCtrl);
        bool keyStateChanged (bool isKeyDown) override;
        /** Ctrl held moves objects in the main viewport, released pans again (the simple layout, or
            the standard layout's "Compositing" tab). */
        void modifierKeysChanged (const juce::ModifierKeys& modifiers) override;

        // ApplicationCommandTarget
        juce::ApplicationCommandTarget* getNextCommandTarget() override  { return nullptr; }
        void getAllCommands (juce::Array<juce::CommandID>& commands) override;
        void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
        bool perform (const InvocationInfo& info) override;

        // ISplitContainer
        void layoutChanged (int flags) override;
        void toggleCollapsed (int flags) override;

        // IRenderDisplayComponent: the priorities of renders queued asking for one
        int getRenderPriority (OutputPin* pin, IRenderCallbacks* callbacks) override;
        int getVariationRenderPriority (IRenderVariation* variation, IRenderCallbacks* callbacks) override;
        void refreshRenderDisplay() override;
        void renderNodePreviews() override;

        // IUndoAppContext: restoring a project re-selects its active object; the other parts of
        // the selection belong to the browsers, the graph editor and the property page.
        void restoreProject (std::unique_ptr<Project> project, const SelectionSnapshot& selection,
                             const juce::Array<PropertyContainerState>& containerStates) override;
        SelectionSnapshot captureSelection() override;
        juce::Array<PropertyContainerState> getContainerStates() override;
        std::unique_ptr<XImage> getPreviewThumbnail (int) override         { return nullptr; }
        void filterBypassChanged (const juce::Uuid&) override             { refreshPreview(); }

        // IToolbarContentSetController
        int getCurrentToolbarTab() override;
        int getToolbarContentSet() override;
        bool isToolbarCommandAllowed (int commandID) override;

        ToolbarComponent& getToolbar() noexcept             { return toolbar; }
        ToolbarController& getToolbarController() noexcept  { return *toolbarController; }

        // The content's parts (ContentRoles hands them out by role) and IPreviewRendering
        bool isSimpleLayout() const                         { return layoutMode == LayoutMode::simple; }
        Object* getActiveObject() const;
        Viewport2D* getViewport2D() const;
        DecoratedViewportFrame* getViewportFrame() const    { return viewportFrame.get(); }
        PropertyPage* getPropertyPage() const               { return layoutMode == LayoutMode::standard && standardGUI != nullptr ? standardGUI->getPropertyPage() : nullptr; }
        BitmapEditorControl* getBitmapEditorControl() const;

        // BitmapEditorChangeListener: a painting reported a change
        void bitmapChanged (IBitmapEditorControl* control, int flags, RecallProps* recallProps) override;

        // IQueryCanvasInfo: the painting editor draws the project's canvas under the picture
        double getPreviewScale() override;
        void paintCanvas (juce::Component* owner, juce::Graphics& g, const juce::AffineTransform& viewTransform,
                          juce::Rectangle<int> destination, juce::Rectangle<int> source) override;
        GraphEditor* getGraphEditor() const;
        ObjectBrowser* getObjectBrowser() const;
        LayerBrowser* getLayerBrowser() const;
        PropertyPane* getPropertyPane() const;
        Viewport2D* getPropertyPanePreviewViewport() const;
        juce::Rectangle<int> getRenderArea() const;
        QuillMainWindow* getMainWindow() const              { return mainWindow; }
        /** The property pane's preview (standard layout) renders afresh, then the main viewport's. */
        void refreshPreview() override                      { if (layoutMode != LayoutMode::simple) refreshPropertyPanePreview(); renderPreview(); }
        void renderPreview() override;
        void refreshPropertyPanePreview() override;
        /** The standard layout's viewport area shows the viewport (not the quick-start guide). */
        void showResultView();
        /** The standard layout's viewport area shows the quick-start guide when the user wants it. */
        void updateQuickStartGuide();
        void showPropertyPane();
        void showStyleEditorTab()                           { if (getCurrentTab() != EditorTab::styleEditor) setCurrentEditorTab (EditorTab::styleEditor); }
        void openInPaintingEditor (GenericFilter* filter);
        void stopPainting();
        void refreshHelpText()                              {}
        /** Re-applies the main window's frame while its window does not have the keyboard focus. */
        void refreshMainWindowFrame();
        int rebuildAllLayers();
        GenericFilter* getSelectedLayerFilter();
        juce::String getImageFileFilters (int flags, bool withExtras, juce::StringArray* list, bool includeProjects);
        void repaintObjectBrowser();
        void showFilterInMainViewport (GenericFilter*) override {}
        std::optional<juce::Rectangle<int>> getPreviewRenderArea() override  { return std::nullopt; }
        void setMainViewportBusy (bool) override {}
        void showPinInPanePreview (OutputPin* pin) override;
        void setPanePreviewLocked (bool locked) override;

        // IViewportOwner
        void refitViewport (Viewport2D* viewport) override;
        void renderNewPreview() override                    { renderPreview(); }
        void invokeApplicationCommand (const juce::String& name) override;
        /** The dropped style goes onto that object as a style clicked in a browser would. */
        void applyDroppedStyle (Object* object, IStyleFactoryProvider* provider) override;
        /** Files dropped on the main viewer. */
        void filesDropped (const juce::StringArray& paths, juce::Point<int>) override  { filesDropped (paths); }

        // StyleFolderContentListener: a style chosen in the simple layout's folders.
        /** Installs the style's graph on the active object and renders the preview; nothing
            without an active object. */
        void applyStyle (StyleDBStyleFactory* factory) override   { applyStyleFromFolder (factory, juce::ModifierKeys()); }

        //==============================================================================
        // Applying styles.

        /** A style clicked or dropped in a style browser, placed by the modifiers (Shift 1, Ctrl 2,
            Alt 4) and the shown tab, as one undoable step named after the style. */
        void applyStyleFromBrowser (juce::Component* source, IStyleFactoryProvider* entry, juce::ModifierKeys modifiers);

        /** The style browsers' double click applies the cell's style as a click with those
            modifiers does; a single click only reads the tab. */
        void styleDoubleClicked (juce::Component* source, IStyleFactoryProvider* provider, const juce::MouseEvent* event) override
        {
            applyStyleFromBrowser (source, provider, event != nullptr ? event->mods : juce::ModifierKeys::getCurrentModifiers());
        }
        void styleClicked (juce::Component*, IStyleFactoryProvider*) override       { juce::ignoreUnused (getCurrentTab()); }
        /** A style chosen in the simple layout's folders; refused with a message for an object
            without an image. */
        void applyStyleFromFolder (StyleDBStyleFactory* factory, juce::ModifierKeys modifiers);
        /** The active object's whole style becomes the factory's; the new filter or null. The
            paint of a painting layer laid over the look stays, over the new look. */
        GenericFilter::Ptr replaceEntireStyle (StyleDBStyleFactory* factory, bool& applied);
        void replaceSelectedLayerContent (IStyleFactoryProvider* entry, StyleDBStyleFactory* factory, bool& applied);
        /** Command 8238: the installed style-update flow for the active object's applied style. */
        void updateLastLoadedStyle();
        /** Styles > "Save Current Style": the active object's graph into the publish-style dialog. */
        void runSaveCurrentStyle();
        /** The index of the layer browser's selected layer of the active object; 0 without one. */
        int selectedLayerIndex() const;
        /** The style editor's "Save Style" (the applied user style updated, else a new style) and
            "Save Style As..." (always a new style) on the graph the editor shows. */
        void saveStyleFromEditor (bool saveAs);
        /** True when the object has nothing to render a style on. */
        static bool hasNoImageToRender (Object* object);

        //==============================================================================
        // Switching layouts.

        /** The simple layout over the active image (nothing without a two-dimensional one); with
            several objects the canvas fits the active image until the standard layout returns. */
        void showSimpleLayout();
        /** The standard layout; the composition put aside by the simple layout comes back. */
        void showStandardLayout();

        /** The simple layout's geometry under "dummy.layout": written on leaving it and at
            shut-down, read back one second after it is shown. Nothing without a simple layout. */
        void saveSimpleLayoutGeometry();
        void restoreSimpleLayoutGeometry();

    private:
        /** What an opened file becomes, known by its extension: an image object, an SVG drawing,
            the PSD importer's objects, or a brush tip set. */
        enum class ImageFileKind { picture, svg, psd, abr };
        static ImageFileKind kindOfImageFile (const juce::String& path);

        bool checkImageFileReadable (const juce::String& path, ImageFileKind kind);
        Object* addImageObject (const juce::String& path, ImageFileKind kind, bool addAsNew, const juce::String& name,
                                std::unique_ptr<XImage> image, ImageObjectFactory factory, int mode);
        /** The PSD importer's objects for the file; null when there is none or it failed. */
        Object* importPsdFile (const juce::String& path, bool addAsNew);

        /** Until the layer and object browsers tell the page of their selections, the standard
            layout's page shows the active object with its layers' filters and masks. */
        void refreshStandardPropertyPage();

        /** A style was applied to an object (the document tells of it, whatever applied it): for
            the active object both layouts' pages show the new style's properties, and no other. */
        void activeObjectStyleChanged (Object& object);

        /** What the render priorities depend on (flags only: the render manager may ask from
            another thread). */
        RenderPriorities::State getRenderPriorityState() const;
        RenderPriorities::Caller getRenderCaller (IRenderCallbacks* callbacks) const;

        /** The simple layout, its File menu listing the recent images. */
        void createSimpleGUI();
        /** The simple layout takes the viewport frame and the shared page. */
        void giveSimpleLayoutTheViewAndPage();
    public:
        /** The one properties page that both layouts show, moving between them (made on first use). */
        PropertyPage& getSharedPropertyPage();
    private:
        /** One second from now the simple layout, when still shown, takes its stored geometry. */
        void postSimpleLayoutRestore();
        bool isBatchRunning() const;
        bool compositingTabShown() const                    { return standardGUI != nullptr && standardGUI->getCurrentTab() == EditorTab::compositing; }
        void performCommand (int commandID, bool finalRenderRunning, bool& handled);
        /** Plug-in mode's Apply, Cancel and Apply and Exit: an interactive host session, not the
            painting tab, no render of the viewport running. */
        bool hostMayTakeTheResult() const;
        void switchToStandardLayoutMode (int modeBits);
        /** The painting tab was selected: the requested filter, the one painted last, or the first
            painting filter of the active object opens in the painting editor. False when there
            is none. */
        bool enterPainting();
        /** The painting tab was left: the painting is handed over and the session ends. */
        void leavePainting();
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
        std::unique_ptr<PropertyPage> propertiesPage;            // likewise; made by whichever layout comes first
        CommandStateRefresher commandStates;                     // hears the undo history and the main viewport
        std::unique_ptr<StandardGUI> standardGUI;
        std::unique_ptr<SimpleGUI> simpleGUI;
        LayoutMode layoutMode = LayoutMode::standard;
        bool constructing = true;
        bool performing = false;
        bool keepTabOnProjectReplaced = false;   // while undo or redo installs a restored project
        CurrentCanvasXml::Scoped canvasXmlInstallation;
        RecentImageSink::Scoped recentImageInstallation;
        std::unique_ptr<ContentRoles> roles;   // the content in the role slots, from the end of the constructor
        juce::Time simpleLayoutSwitchTime;
        int refreshFlags = 0;       // bit 0: the picture changed while the simple layout was away; bit 1: a folder style was applied
        bool refreshingForStyle = false;   // while the pages are filled for a new style
        GuideSelectorInstallation guideSelectorInstallation;   // the guide filters' "..." button
        // The viewport's size for the preview scale a new canvas size fits (after the frame it asks).
        WindowDocumentShell documentShell { [this] { return getViewport2D(); }, [this] { showResultView(); }, [this] { updateQuickStartGuide(); },
                                            [this] (Object& object) { activeObjectStyleChanged (object); } };
        DocumentShell::Scoped documentShellInstallation { documentShell };
        GenericFilter::Ptr requestedPaintingFilter;             // asked for by openInPaintingEditor until the tab opens it

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillContentComponent)
    };
}
