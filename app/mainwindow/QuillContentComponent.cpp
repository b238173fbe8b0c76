// The main window's content: its construction, the project and the active object, the editor
// tabs, the layout's splitters, painting and keys (the header lists the class's other files).
#include "app/mainwindow/QuillContentComponent.h"
#include "platform/WindowFrame.h"
#include "ui/editor/tablet/TabletSupport.h"
#include "ui/editor/DrawingSurface.h"
#include "ui/browsers/LayerBrowser.h"
#include "ui/browsers/ObjectBrowser.h"
#include "ui/propertypane/PropertyPane.h"
#include "app/mainwindow/PropertiesPageFilling.h"
#include "ui/properties/PropertyPage.h"
#include "ui/grapheditor/FilterNode.h"
#include "ui/grapheditor/GraphEditor.h"
#include "graph/RenderManager.h"
#include "graph/RenderExecutionThread.h"
#include "app/mainwindow/CommandIds.h"
#include "shell/widgets/LayoutPersistence.h"
#include "app/mainwindow/QuillMainWindow.h"
#include "core/AppFlags.h"
#include "core/AppProperties.h"
#include "core/Log.h"
#include "shell/services/AppEnvironment.h"
#include "app/mainwindow/ContentRoles.h"
#include "shell/widgets/AppCommandManager.h"
#include "document/DocumentState.h"
#include "document/Project.h"
#include "document/TextObject.h"
#include "document/undo/ProjectLevelUndo.h"
#include "foundation/EmbeddedResources.h"
#include "foundation/FunctionScheduler.h"
#include "graph/sources/BaseImageSourceFilter.h"
#include "graph/RenderSuspendGuard.h"
#include "graph/catalogue/FilterFactory.h"
#include "foundation/ScopedWaitCursor.h"
#include "model/ProjectStateSaver.h"
#include "app/mainwindow/ViewportFrame.h"
#include <optional>
#include "painting/BitmapEditorControl.h"
#include "painting/BitmapEditorFilter.h"
#include "shell/dialogs/PopupMenuRunning.h"
#include "styledb/StyleFactories.h"
#include "ui/stylebrowser/SimpleGUI.h"
#include "ui/viewports/DecoratedViewportFrame.h"
#include "ui/viewports/Viewport2D.h"

namespace quill
{
    namespace
    {
        // Each prefix is the stored name of the layout at the same index in itemLayoutsOf: index
        // 3, "dockseparator", goes with the pane's docked split. Both lists have to change
        // together, or a layout would read back another one's sizes, and a changed prefix no
        // longer finds what was stored under the old one.
        const char* const itemPrefixes[] = { "layout1", "layout2", "layout3", "dockseparator", "propertiespagelayout" };

        /** The layouts kept under itemPrefixes, in that order: the standard layout's three, the
            pane's docked split (null while the property panel is in the tabs) and its preview
            panel's. */
        std::array<juce::StretchableLayoutManager*, 5> itemLayoutsOf (StandardGUI& gui)
        {
            // Entries 3 and 4 are null when the standard layout has no property pane, and entry 3
            // also while the panel is not docked. The save and restore loops hand the entries to
            // LayoutPersistence as they are, without a test of their own.
            const auto own = gui.getLayouts();
            auto* pane = gui.getPropertyPane();
            return { own[0], own[1], own[2], pane != nullptr ? pane->getDockedSplitLayout() : nullptr,
                     pane != nullptr ? &pane->getPreviewLayout() : nullptr };
        }
    }

    // Builds the content in an order that later steps rely on: the project first, then the toolbar
    // and the viewer, then the one layout the settings ask for, and last the links to undo and
    // rendering. The window may be null, in which case no title is set. The canvas callback
    // captures this object, while the recent-image callback captures nothing.
    QuillContentComponent::QuillContentComponent (QuillMainWindow* window)
        : mainWindow (window),
          canvasXmlInstallation (std::function<std::unique_ptr<juce::XmlElement>()> ([this] { return getCurrentCanvasXml(); })),
          recentImageInstallation (std::function<void (const juce::String&)> ([] (const juce::String& path) { addRecentObject (path); }))
    {
        // When the resource is not found the image stays invalid, and paint() fills with light
        // grey instead.
        const void* data = nullptr;
        int size = 0;
        if (findEmbeddedResource ("BackgroundTexture.jpg", data, size))
            backgroundTexture = juce::ImageCache::getFromMemory (data, size);

        // The default serves components that have no parent to take a look from; the call after it
        // covers this component and its children. The destructor takes back both.
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        setLookAndFeel (&lookAndFeel);

        // The project comes before the views, which ask this class for the active object and the
        // canvas. This object owns it; CurrentDocument is given the bare pointer and has to be
        // told whenever the project changes or goes.
        project = std::make_unique<Project>();
        CurrentDocument::setProject (project.get());
        updateWindowTitle();

        addAndMakeVisible (toolbar);
        // The controller is only created here. Its update() waits until a layout exists, because
        // getToolbarContentSet() answers from layoutMode, which is read from the settings further
        // down.
        toolbarController = std::make_unique<ToolbarController> (&toolbar, *this);

        // The main viewer (flags 7) in its frame with the compare controls; the layout shows it.
        viewportFrame = std::make_unique<DecoratedViewportFrame> (true);
        auto viewport = std::make_unique<Viewport2D> (7);
        viewport->setOwner (this);
        viewport->addFilesDropListener (this);
        viewportFrame->setViewport (std::move (viewport));
        // The local pointer was emptied by the move above, so the viewer is asked back from its
        // frame.
        commandStates.watchViewport (viewportFrame->getViewport());

        // Only the exact value "std" gives the standard layout. A missing setting, or one with
        // other text, gives the simple one.
        layoutMode = AppSettings::getString ("layout.gui.mode", "simple") == "std" ? LayoutMode::standard : LayoutMode::simple;
        viewportFrame->getViewport()->setStandardLayout (layoutMode == LayoutMode::standard);
        if (layoutMode == LayoutMode::standard)
        {
            standardGUI = std::make_unique<StandardGUI> (*this);
            // The layout gets a bare pointer to the frame, which stays owned here. The destructor
            // therefore drops the layout before the frame.
            standardGUI->getViewportFrame().setViewportFrame (viewportFrame.get());
            if (auto* editor = standardGUI->getGraphEditor())
                editor->addListener (viewportFrame->getViewport());
            addAndMakeVisible (*standardGUI);
        }
        else
        {
            // The simple layout is built and made visible before it receives the shared viewer and
            // property page, and is activated only once it has them. The restore is posted last.
            createSimpleGUI();
            addAndMakeVisible (*simpleGUI);
            giveSimpleLayoutTheViewAndPage();
            simpleGUI->activate();
            postSimpleLayoutRestore();
        }

        // By now layoutMode and the layout are set, so the toolbar can pick the right content set
        // and the current tab.
        toolbarController->update();
        if (auto* undo = ProjectLevelUndo::getInstance())
            undo->setAppContext (this);
        setWantsKeyboardFocus (true);
        roles = std::make_unique<ContentRoles> (*this);
        // Rendering is connected last, when the viewer that shows the results is in place. The
        // thread is started only if it is not running yet, so a second content in the same run
        // does not start it again.
        if (auto* renderManager = RenderManager::getInstance())
        {
            renderManager->setDisplayComponent (this);
            if (! renderManager->isThreadRunning())
                renderManager->startThread();
        }
        // From here on the object counts as fully built; an exception before this point leaves the
        // flag set.
        constructing = false;
    }

    // Creates the property page on first use and returns the same one afterwards. The content owns
    // it, so a caller may keep the reference only as long as the content lives.
    PropertyPage& QuillContentComponent::getSharedPropertyPage()
    {
        if (propertiesPage == nullptr)
        {
            propertiesPage = std::make_unique<PropertyPage> (nullptr, true, nullptr);
            propertiesPage->installAsPropertiesPage();
        }
        return *propertiesPage;
    }

    // Takes things down in the reverse sense of their dependencies: first the outside links to
    // this object, then the renders, then the views, and the project last, since views and renders
    // still refer to its objects.
    QuillContentComponent::~QuillContentComponent()
    {
        if (auto* renderManager = RenderManager::getInstance())
            renderManager->setDisplayComponent (nullptr);
        if (auto* undo = ProjectLevelUndo::getLiveInstance())
            undo->setAppContext (nullptr);
        roles.reset();

        // Renders must end while the viewer they report to and the project they read still exist,
        // so this precedes all the resets below.
        stopRenders();
        if (simpleGUI != nullptr)
        {
            simpleGUI->destroyPopup();
            simpleGUI->stopAllThumbnailThreads();
        }
        // The explicit resets fix the order, which would otherwise follow the declarations in the
        // header. The layouts go before the viewer's frame that they only borrow, and
        // CurrentDocument forgets the active object and the project before the project is deleted.
        toolbarController = nullptr;
        simpleGUI = nullptr;
        standardGUI = nullptr;
        viewportFrame = nullptr;
        propertiesPage = nullptr;
        CurrentDocument::setActiveObject (nullptr);
        CurrentDocument::setProject (nullptr);
        project = nullptr;

        // A look and feel must not be deleted while it is still in use, so it is detached before
        // the member goes. The default is cleared only if it is still this one; a default set by
        // someone else meanwhile stays.
        setLookAndFeel (nullptr);
        if (&juce::LookAndFeel::getDefaultLookAndFeel() == &lookAndFeel)
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    // Builds the simple layout and gives it the recent images: a pointer to the run's one list and
    // a callback for opening an entry by index. The callback captures this object, so the layout
    // must not outlive the content; the destructor sees to that.
    void QuillContentComponent::createSimpleGUI()
    {
        simpleGUI = std::make_unique<SimpleGUI> (this);
        SimpleGUI::RecentImages recent;
        recent.list = &getRecentImages();
        recent.open = [this] (int index) { openRecentImage (index); };
        simpleGUI->setRecentImages (std::move (recent));
    }

    // The list is created at the first call and lives until the program ends, so pointers to it,
    // like the one the simple layout gets, stay valid even when a content is replaced.
    RecentlyOpenedImageList& QuillContentComponent::getRecentImages()
    {
        static RecentlyOpenedImageList list;   // the one list of the run, the one writer of "LastUsedObjects"
        return list;
    }

    //==============================================================================
    EditorTab QuillContentComponent::getCurrentTab() const
    {
        // The simple layout has no editor tabs and counts as Compositing. Callers that ask for
        // another tab thus get a plain "no" there without testing the layout first.
        if (layoutMode == LayoutMode::simple || standardGUI == nullptr)
            return EditorTab::compositing;
        return standardGUI->getCurrentTab();
    }

    void QuillContentComponent::setCurrentEditorTab (EditorTab tab)
    {
        // In the simple layout, or while the standard one is hidden, the request is dropped and
        // not remembered for later.
        if (layoutMode == LayoutMode::standard && standardGUI != nullptr && standardGUI->isVisible())
            standardGUI->getEditorTabs().setCurrentTab (tab);
    }

    // A project named "Holiday" gives "Quillmont 3 - Holiday". Without a project the part after
    // the dash is empty.
    juce::String QuillContentComponent::getWindowTitle() const
    {
        return "Quillmont 3 - " + (project != nullptr ? project->getName() : juce::String());
    }

    void QuillContentComponent::updateWindowTitle()
    {
        if (mainWindow != nullptr)
            mainWindow->setName (getWindowTitle());
    }

    // Replaces the project; the new one must not be null. Everything that still points into the
    // old project lets go before the assignment deletes it, and the panels are refreshed only
    // after the new project and its active object are registered.
    void QuillContentComponent::setProject (std::unique_ptr<Project> newProject)
    {
        jassert (newProject != nullptr);
        stopRenders();   // a job still reading the old project's variation must end before it goes
        // The painting editor lets go of what it painted in the old project.
        if (auto* control = getBitmapEditorControl())
        {
            // The sizes are taken from the incoming project, as the member still holds the old one
            // at this point. The editor gets an empty picture of the new canvas size before its
            // session is closed.
            auto& canvas = newProject->getCanvasSetup();
            control->setBlankImage (canvas.getWidth(), canvas.getHeight());
            control->resetForProject();
            control->closeSession();
            control->addChangeListener (this);
        }
        // Cleared first because the next assignment destroys the old project with its objects, and
        // CurrentDocument would otherwise keep a pointer to a deleted one.
        CurrentDocument::setActiveObject (nullptr);
        project = std::move (newProject);
        CurrentDocument::setProject (project.get());
        if (auto* variation = project->getCurrentVariation())
        {
            // A project read from a file measured its sources while another project's canvas was
            // the current one: their output areas came out at that project's preview scale (a
            // reopened photo's source read as full size while its picture was the preview's, and
            // the style strip drew it small in a corner of each card). Measured again at its own.
            variation->refreshSourcesForPreviewScale();
            CurrentDocument::setActiveObject (variation->getActiveObject());
        }
        // Last, since the page, the title and the command states all read the project and the
        // active object set above.
        onProjectReplaced();
    }

    // Puts a project from the undo history in place and brings the user's selection back. The
    // selection comes as ids and indices, since pointers into the old project are dead once
    // setProject() has run; each is looked up again in the restored project. A null project
    // changes nothing.
    void QuillContentComponent::restoreProject (std::unique_ptr<Project> restored, const SelectionSnapshot& selection,
                                                const juce::Array<PropertyContainerState>& containerStates)
    {
        if (restored == nullptr)
            return;
        // Undo and redo leave the user on the tab they were on (the painting tab lets go of its
        // session with the old project, so that one goes back to Compositing as a new project does).
        const EditorTab tab = getCurrentTab();
        // onProjectReplaced() reads this flag while setProject() runs. It is reset right after, so
        // that the next project opened in the ordinary way goes to Compositing again.
        keepTabOnProjectReplaced = tab != EditorTab::freehandPainting;
        if (auto* editor = tab == EditorTab::styleEditor ? getGraphEditor() : nullptr)
            editor->clearGraph();   // its nodes hold the old project's filters
        setProject (std::move (restored));
        keepTabOnProjectReplaced = false;
        // A null id means that no object was active when the snapshot was taken. Then, as when the
        // id is not found, the object the restored project itself holds as active stays so.
        if (! selection.activeObjectId.isNull())
            if (auto* object = project->findObjectByGlobalId (selection.activeObjectId))
                setActiveObject (object);
        auto* variation = project->getCurrentVariation();
        if (variation != nullptr)
            for (int i = 0; i < variation->getNumObjects(); ++i)
                variation->getObject (i)->invalidateSource();
        // The page shows the restored objects, its containers as they were when the step began.
        refreshStandardPropertyPage();
        if (auto* page = getPropertyPage())
            page->restoreContainerStates (containerStates);

        // What follows concerns the layer panel, the pane's preview and the style editor, which
        // only the standard layout has.
        if (layoutMode != LayoutMode::standard || standardGUI == nullptr)
            return;
        // An undo can lead back to a project without objects. No other tab has anything to show
        // then, so the user is taken to Compositing and the panels are left alone.
        if (variation == nullptr || variation->getNumObjects() == 0)
        {
            if (getCurrentTab() != EditorTab::compositing)
                setCurrentEditorTab (EditorTab::compositing);
            return;
        }
        showRestoredPinInPanePreview();
        // A negative index stands for no selected layer. The selection comes after the page
        // refresh above, which rebuilds the layer list and would lose it.
        if (auto* browser = getLayerBrowser(); browser != nullptr && selection.activeLayerIndex >= 0)
            browser->selectLayerByIndex (selection.activeLayerIndex, false);
        if (getCurrentTab() == EditorTab::styleEditor)
        {
            // The editor still draws the old project's graph: it shows the restored one, with the
            // node that was selected, whose picture the pane previews again.
            onSelectStyleEditor (true, true, true);
            if (auto* editor = getGraphEditor(); editor != nullptr && ! selection.selectedNodeId.isNull())
            {
                // The id is tried first. The index is used only when the id finds nothing and the
                // index lies inside the graph: with 4 filters, 3 is taken and 4 or -1 is not.
                auto* filter = editor->findFilterByGlobalId (selection.selectedNodeId);
                // A complex filter (a look) came back with a new id, at its place in the graph.
                if (auto* graph = editor->getGraphManager(); filter == nullptr && graph != nullptr
                                                              && juce::isPositiveAndBelow (selection.selectedNodeIndex, graph->getNumFilters()))
                    filter = graph->getFilter (selection.selectedNodeIndex);
                // A filter can be in the graph without a node in the editor; selecting is limited
                // to those that have one.
                if (filter != nullptr && editor->findNodeForFilter (filter) != nullptr)
                    editor->selectFilter (filter);
            }
        }
    }

    void QuillContentComponent::showRestoredPinInPanePreview()
    {
        // The pane still previews a pin of the project undo replaced: the same pin of the restored
        // filter, else the active object's result.
        auto* preview = getPropertyPanePreviewViewport();
        auto* active = getActiveObject();
        auto* graph = active != nullptr ? active->getGraphManager() : nullptr;
        if (preview == nullptr || graph == nullptr)
            return;
        auto* shown = preview->getPreviewTarget();
        auto* owner = shown != nullptr ? shown->getOwner() : nullptr;
        // The previewed pin already belongs to the active object's graph, so there is nothing to
        // replace.
        if (owner != nullptr && owner->getGraphManager() == graph)
            return;
        // Pins are matched by position, as the restored filter has pins of its own. Without an
        // owner, or if the pin is not among the owner's outputs, the first pin is used.
        int index = 0;
        if (owner != nullptr)
            for (int i = 0; i < owner->getNumOutputPins(); ++i)
                if (owner->getOutputPin (i) == shown)
                    index = i;
        auto* restored = owner != nullptr ? graph->findFilterByGlobalId (owner->getGlobalId()) : nullptr;
        // If pin 2 was shown and the restored filter has just two outputs, 0 and 1, the position
        // does not exist any more; the result filter's first pin takes over, as it does when the
        // filter itself is gone.
        if (restored == nullptr || index >= restored->getNumOutputPins())
        {
            restored = graph->getResultFilter();
            index = 0;
        }
        if (restored != nullptr && restored->getNumOutputPins() > index)
            preview->showPreviewTarget (restored->getOutputPin (index));
    }

    // The counterpart of restoreContainerStates() in restoreProject(): what is collected here
    // before a step is given back to the page afterwards. Without a page the array is empty.
    juce::Array<PropertyContainerState> QuillContentComponent::getContainerStates()
    {
        juce::Array<PropertyContainerState> states;
        if (auto* page = getPropertyPage())
            page->collectContainerStates (states);
        return states;
    }

    // Records the selection in a form that survives the replacement of the project: global ids and
    // positions, no pointers. Parts that do not apply, such as the node outside the style editor,
    // keep the snapshot's defaults, and restoreProject() skips them.
    SelectionSnapshot QuillContentComponent::captureSelection()
    {
        SelectionSnapshot s;
        if (auto* active = getActiveObject())
            s.activeObjectId = active->getGlobalId();
        // The index is counted in the object the layer browser shows, which is the one whose
        // layers the selection refers to.
        if (auto* browser = getLayerBrowser(); browser != nullptr && browser->getSelectedLayer() != nullptr)
            if (auto* object = browser->getObject())
                s.activeLayerIndex = object->indexOfLayer (browser->getSelectedLayer());
        // Only the first selected node is recorded, so a selection of several nodes comes back as
        // one.
        if (auto* editor = getCurrentTab() == EditorTab::styleEditor ? getGraphEditor() : nullptr)
        {
            juce::Array<FilterNode*> selected;
            if (editor->getSelectedNodes (selected) && selected[0]->getFilter() != nullptr)
            {
                auto* filter = selected[0]->getFilter();
                s.selectedNodeId = filter->getGlobalId();
                // The position is kept beside the id for filters that return with a new id;
                // restoreProject() falls back on it.
                if (auto* graph = editor->getGraphManager())
                    for (int i = 0; i < graph->getNumFilters(); ++i)
                        if (graph->getFilter (i) == filter)
                            s.selectedNodeIndex = i;
            }
        }
        return s;
    }

    // Does nothing outside the simple layout, so callers can run it next to
    // refreshStandardPropertyPage() without asking which layout is in use. Without an active
    // object the page's containers are replaced by an empty list.
    void QuillContentComponent::refreshSimplePropertyPage()
    {
        if (layoutMode != LayoutMode::simple || simpleGUI == nullptr)
            return;
        // The page shows the active object's groups and its look's, never those of an object
        // that is gone (a photo opened over a look is a new project).
        if (auto* active = getActiveObject())
            fillPropertiesPage (active, PropertiesPageSlot::get(), true);
        else if (auto* page = PropertiesPageSlot::get())
            page->rebuildContainers ({});
        simpleGUI->onActiveObjectChanged();
    }

    // Brings everything that shows the project up to date. It relies on setProject() having
    // registered the new project and active object already, and leaves the tab alone only while
    // restoreProject() holds its flag.
    void QuillContentComponent::onProjectReplaced()
    {
        updateWindowTitle();
        refreshStandardPropertyPage();
        refreshSimplePropertyPage();
        if (layoutMode == LayoutMode::standard && getCurrentTab() != EditorTab::compositing && ! keepTabOnProjectReplaced)
            setCurrentEditorTab (EditorTab::compositing);
        if (auto* viewport = getViewport2D())
            viewport->setFitToWindow (true);   // the new project's canvas, whole
        CommandStateRefresher::refresh();      // its render area, objects and history
    }

    Object* QuillContentComponent::getActiveObject() const
    {
        auto* variation = project != nullptr ? project->getCurrentVariation() : nullptr;
        return variation != nullptr ? variation->getActiveObject() : nullptr;
    }

    // The one way to change the active object that also keeps the rest in step: the variation,
    // CurrentDocument, the command states, the page of the layout in use and the pane's preview.
    // Without a current variation the call has no effect.
    void QuillContentComponent::setActiveObject (Object* object)
    {
        if (auto* variation = project != nullptr ? project->getCurrentVariation() : nullptr)
        {
            variation->setActiveObject (object);
            // Read back from the variation instead of passing the argument on, so that both name
            // the same object whatever the variation made of the request.
            CurrentDocument::setActiveObject (variation->getActiveObject());
            CommandStateRefresher::refresh();
            // Each of the two refreshes returns at once when its layout is not the one in use, so
            // one of them at most does any work.
            refreshStandardPropertyPage();
            refreshSimplePropertyPage();
            refreshPropertyPanePreview();   // the pane's preview follows the active object
        }
    }

    LayerBrowser* QuillContentComponent::getLayerBrowser() const
    {
        // The mode is tested as well as the pointer, so the panels of a standard layout that
        // exists but is not in use are not handed out. Callers must expect null.
        return layoutMode == LayoutMode::standard && standardGUI != nullptr ? standardGUI->getLayerBrowser() : nullptr;
    }

    ObjectBrowser* QuillContentComponent::getObjectBrowser() const
    {
        return layoutMode == LayoutMode::standard && standardGUI != nullptr ? standardGUI->getObjectBrowser() : nullptr;
    }

    void QuillContentComponent::repaintObjectBrowser()
    {
        if (auto* browser = getObjectBrowser())
            browser->repaintList();
    }

    GenericFilter* QuillContentComponent::getSelectedLayerFilter()
    {
        auto* browser = getLayerBrowser();
        return browser != nullptr ? browser->getSelectedLayerFilter() : nullptr;
    }

    // Brings the object panel, the layer panel and the page in line with the active object, in
    // that order. It also rebuilds the object's layers, so layer pointers taken before the call
    // should not be used after it.
    void QuillContentComponent::refreshStandardPropertyPage()
    {
        auto* page = layoutMode == LayoutMode::standard && standardGUI != nullptr ? standardGUI->getPropertyPage() : nullptr;
        if (page == nullptr)
            return;
        auto* active = getActiveObject();
        auto* browser = getLayerBrowser();
        // The object panel lists the variation's objects as they are now.
        if (auto* objects = getObjectBrowser())
            objects->synchronise();
        if (active == nullptr)
        {
            if (browser != nullptr)
                browser->clear();
            page->showMessage ({});   // nothing of a project that is gone stays on the page
            return;
        }
        active->rebuildLayers();
        // The panel follows the active object and its new layers; the page then shows the object
        // as a whole until a layer is picked in the panel.
        if (browser != nullptr)
        {
            // A different object is set anew; for the same one the list is only rebuilt.
            if (browser->getObject() != active)
                browser->setObject (active);
            else
                browser->rebuild (false);
        }
        // Comes after rebuildLayers(), so that the page collects the holders of the present layers
        // and not of those just replaced.
        page->rebuildContainers (collectPropertyHolders (active, true));
    }

    // Creates a text object in the middle of the canvas, makes it active and starts a preview. It
    // returns null without a current variation or if the content does not load (a result other
    // than 0); in both cases the variation has not been touched.
    Object* QuillContentComponent::addTextObject()
    {
        auto* variation = project != nullptr ? project->getCurrentVariation() : nullptr;
        if (variation == nullptr)
            return nullptr;
        auto object = TextObject::create();
        if (object->loadContent() != 0)
            return nullptr;
        object->setName (TRANS ("New Text Object"));

        auto& canvas = project->getCanvasSetup();
        const int canvasWidth = (int) canvas.getScaledWidth(), canvasHeight = (int) canvas.getScaledHeight();
        auto* source = object->getImageSource();
        const int w = source != nullptr ? source->getSourceWidth() : 0;
        const int h = source != nullptr ? source->getSourceHeight() : 0;
        // Centres the source on the scaled canvas in whole pixels. With a canvas of 800 x 600 and
        // a source of 200 x 100, x is 400 - 100 = 300 and y is -(300 - 50) = -250: an object's y
        // is the negative of its canvas row, as paintCanvas() reads it too. Without a source both
        // sizes are 0 and the position is the canvas centre.
        object->setPosX ((float) (canvasWidth / 2 - w / 2));
        object->setPosY ((float) -(canvasHeight / 2 - h / 2));

        object->invalidateSource();
        object->rebuildLayers();
        variation->addObject (object.get());
        setActiveObject (object.get());
        renderPreview();
        return object.get();
    }

    // Returns the number of objects gone through, or 0 without a current variation.
    int QuillContentComponent::rebuildAllLayers()
    {
        auto* variation = project != nullptr ? project->getCurrentVariation() : nullptr;
        if (variation == nullptr)
            return 0;
        for (int i = 0; i < variation->getNumObjects(); ++i)
            variation->getObject (i)->rebuildLayers();
        return variation->getNumObjects();
    }

    juce::Rectangle<int> QuillContentComponent::getRenderArea() const
    {
        if (project == nullptr)
            return {};
        // A project without a render area gives an empty rectangle, the same as no project at all.
        // renderPreview() passes it on in that form.
        return project->getRenderArea().getRectangle().value_or (juce::Rectangle<int>());
    }

    std::unique_ptr<juce::XmlElement> QuillContentComponent::getCurrentCanvasXml() const
    {
        if (project == nullptr)
            return nullptr;
        // The canvas writes itself as a child of the element it is given, so a temporary parent is
        // needed. The child belongs to that parent and is deleted with it on return, hence the
        // copy.
        juce::XmlElement parent ("project");
        project->getCanvasSetup().saveToXml (parent);
        if (auto* canvas = parent.getChildByName ("canvas"))
            return std::make_unique<juce::XmlElement> (*canvas);
        return nullptr;
    }

    //==============================================================================
    BatchProcessingWidget* QuillContentComponent::getBatchWidget() const
    {
        // Null until the panel has made its widget. isBatchRunning() can thus ask at any time, and
        // no widget simply means that no batch is running.
        auto* panel = standardGUI != nullptr ? standardGUI->getBatchPanel() : nullptr;
        return panel != nullptr ? panel->getWidgetIfCreated() : nullptr;
    }

    bool QuillContentComponent::isBatchRunning() const
    {
        auto* widget = getBatchWidget();
        return widget != nullptr && widget->isProcessing();
    }

    // Tells whether a tab may be opened now. Compositing and the style editor are closed while a
    // batch runs, painting depends on the active object, and the remaining tabs are always open.
    bool QuillContentComponent::canSwitchToTab (EditorTab tab) const
    {
        if (tab == EditorTab::compositing || tab == EditorTab::styleEditor)
            return ! isBatchRunning();
        if (tab == EditorTab::freehandPainting)
        {
            auto* active = getActiveObject();
            // Painting needs bit 16 of the flags to be clear and a source filter that is a base
            // image source. Flags of 0x10003 are refused, while flags of 3 pass on to the source
            // test.
            return active != nullptr && (active->getFlags() & (1 << 16)) == 0
                    && dynamic_cast<BaseImageSourceFilter*> (active->getSourceFilter()) != nullptr;
        }
        return true;
    }

    // Called when the tab has already changed, so refusing a tab means setting the previous one
    // again. The method checks whether the change is allowed, closes what the old tab had open,
    // opens the new one, and only then records it in previousTab. Changes reported while the
    // layout is still being built are ignored.
    void QuillContentComponent::onCurrentTabChanged (EditorTab newTab)
    {
        if (standardGUI == nullptr || standardGUI->isBuilding())
            return;

        auto& tabs = standardGUI->getEditorTabs();
        const EditorTab previous = standardGUI->previousTab;
        // While a batch runs the tab goes back before anything else: suspending rendering would
        // stop the batch's render.
        if (isBatchRunning())
        {
            // If going back reports a change of its own, newTab then equals previousTab, and this
            // test keeps it from setting the tab once more.
            if (previous != EditorTab::none && previous != newTab)
                tabs.setCurrentTab (previous);
            return;
        }

        try
        {
            // Rendering stays suspended until the try block is left, whichever return is taken.
            // Work that needs rendering, such as the node previews, is therefore posted for later.
            RenderSuspendGuard guard (true, true);
            if (isPopupMenuRunning() || ! canSwitchToTab (newTab) || isBatchRunning())
            {
                if (previous != EditorTab::none && previous != newTab)
                    tabs.setCurrentTab (previous);
                return;
            }
            // The batch settings are saved on leaving the tab and loaded on entering it, so they
            // are written before another tab is set up.
            if (previous == EditorTab::batchProcessing && newTab != EditorTab::batchProcessing)
                if (auto* widget = getBatchWidget())
                    widget->saveSettings();
            writeTraceToLog ("currentTabChanged 1");
            standardGUI->restoreCompositingArea();
            if (previous == EditorTab::freehandPainting && newTab != EditorTab::freehandPainting)
                leavePainting();
            // Entering can fail, for instance when there is nothing that can be painted on. The
            // painting tab must not stay open without a session, so the previous one returns.
            if (newTab == EditorTab::freehandPainting && ! enterPainting())
            {
                if (previous != EditorTab::none && previous != newTab)
                    tabs.setCurrentTab (previous);
                return;
            }
            if (newTab == EditorTab::batchProcessing)
            {
                if (auto* panel = standardGUI->getBatchPanel())
                    panel->getWidget().loadSettings();
            }
            else if (newTab == EditorTab::styleEditor)
                onSelectStyleEditor (true, true, true);
            else if (newTab == EditorTab::compositing)
            {
                standardGUI->layOut (1 | 2, false);
                if (auto* active = getActiveObject())
                {
                    active->rebuildLayers();
                    const int mode = standardGUI->getLayoutMode();
                    // Sets one bit and clears the other, so just one of the two areas is marked as
                    // shown; the mode's other bits stay as they are. onSelectStyleEditor() does
                    // the opposite.
                    standardGUI->setLayoutMode ((mode | StandardGUI::modeCompositingShown) & ~StandardGUI::modeStyleEditorShown);
                    if (previous != EditorTab::freehandPainting)
                        renderPreview();
                    else
                        // After the painting tab the preview waits until the painting has settled;
                        // the content is looked up then, as it may have gone meanwhile. A final
                        // render started in between is what the user wants to see: the preview
                        // would cancel it.
                        FunctionScheduler::callAfterDelay ([] (void*)
                        {
                            auto* viewports = MainViewports::get();
                            if (auto* previews = PreviewRendering::get(); previews != nullptr && viewports != nullptr)
                            {
                                auto* viewport = viewports->getViewport2D();
                                // Without a viewer the status counts as reset, which is neither of
                                // the two final states.
                                const int status = viewport != nullptr ? viewport->getRenderStatus() : ViewportState::reset;
                                bool finalWanted = status == ViewportState::finalStarted || status == ViewportState::finalFinished;
                                // The viewer's status does not tell of a final render that is
                                // still waiting, so the queue is searched too. Only requests that
                                // report to this viewer count.
                                if (auto* manager = RenderManager::getInstance(); manager != nullptr && viewport != nullptr)
                                    for (const auto& r : manager->getQueuedRequests())
                                        finalWanted = finalWanted || (r.finalRender && r.callbacks == static_cast<IRenderCallbacks*> (viewport));
                                if (! finalWanted)
                                    previews->refreshPreview();
                            }
                        }, nullptr, 500);
                }
            }

            // The pen paints on the painting tab only.
            if (auto* tablet = TheTabletSupport::get())
            {
                // On every other tab the target is null, which takes the pen away from the
                // painting surface.
                auto* control = newTab == EditorTab::freehandPainting ? getBitmapEditorControl() : nullptr;
                tablet->setTarget (control != nullptr ? control->getEditor().getDrawingSurface (BitmapEditorControl::toolLayer) : nullptr);
            }

            // Written only when the change went through. The early returns and the exception path
            // leave it alone, so it names the last tab that was really opened.
            standardGUI->previousTab = newTab;
            writeTraceToLog ("currentTabChanged 34");
            if (toolbarController != nullptr)
                toolbarController->update();
            writeTraceToLog ("currentTabChanged 35");
        }
        catch (const std::exception& e)
        {
            // An exception halfway leaves the new tab only partly set up, so the user goes back to
            // the previous one instead of staying there.
            writeTraceToLog ("QuillMain 4503: " + juce::String (e.what()));
            if (previous != EditorTab::none)
                tabs.setCurrentTab (previous);
        }
    }

    // The native frame is refreshed only if the content is on a window and that window is without
    // focus. The repaint happens in any case.
    void QuillContentComponent::refreshMainWindowFrame()
    {
        if (auto* peer = getPeer(); peer != nullptr && ! peer->isFocused())
            platform::refreshWindowFrame (peer->getNativeHandle());
        repaint();
    }

    // Shows the active object's graph in the style editor, selects a starting node, and makes the
    // main viewer show the result. clearFirst drops the old nodes before the graph is set, which
    // is needed when they belong to a project that is gone; arrange lays the nodes out anew.
    void QuillContentComponent::onSelectStyleEditor (bool showEditor, bool clearFirst, bool arrange)
    {
        auto* editor = getGraphEditor();
        if (standardGUI == nullptr || editor == nullptr)
            return;
        auto* active = getActiveObject();
        writeTraceToLog ("onSelectStyleEditor 1");
        if (active == nullptr)
        {
            editor->setVisible (false);
            return;
        }
        // During a final render the editor keeps what it shows.
        if (quill::isFinalRenderRunning())
            return;
        if (clearFirst)
            editor->clearGraph();
        writeTraceToLog ("onSelectStyleEditor 4");
        editor->setGraph (active->getGraphManager(), active);
        if (arrange)
            editor->autoArrange (true);
        const int mode = standardGUI->getLayoutMode();
        standardGUI->setLayoutMode ((mode | StandardGUI::modeStyleEditorShown) & ~StandardGUI::modeCompositingShown);
        if (showEditor)
            editor->setVisible (true);
        auto* graph = active->getGraphManager();
        // Starts at the source, so that the page and the previews have something to show; if the
        // source has no node the result is tried. When neither has one the editor is hidden, even
        // if showEditor asked for it.
        if (auto* source = graph != nullptr ? graph->getSourceFilter() : nullptr; source != nullptr && editor->findNodeForFilter (source) != nullptr)
            editor->selectFilter (source);
        else if (auto* result = graph != nullptr ? graph->getResultFilter() : nullptr; result != nullptr && editor->findNodeForFilter (result) != nullptr)
            editor->selectFilter (result);
        else
            editor->setVisible (false);
        // The tab change holds rendering suspended: the previews are asked for once it is done.
        juce::Component::SafePointer<QuillContentComponent> self (this);
        // The message runs after the present call has returned, and the content may have been
        // deleted by then. The safe pointer is null in that case and nothing happens.
        juce::MessageManager::callAsync ([self] { if (self != nullptr) self->renderNodePreviews(); });
        writeTraceToLog ("onSelectStyleEditor 26");
        // The main viewer is given the result's first output, whichever node was selected above.
        if (auto* result = graph != nullptr ? graph->getResultFilter() : nullptr)
            if (auto* pin = result->getNumOutputPins() > 0 ? result->getOutputPin (0) : nullptr)
                if (auto* viewport = getViewport2D())
                    viewport->pinSelected (editor, pin);
    }

    void QuillContentComponent::renderNodePreviews()
    {
        auto* editor = getGraphEditor();
        auto* graph = editor != nullptr ? editor->getGraphManager() : nullptr;
        // The order of the tests matters: a graph that is not null also means that there is an
        // editor, so the last test can use it.
        if (layoutMode != LayoutMode::standard || getCurrentTab() != EditorTab::styleEditor || graph == nullptr || ! editor->isVisible())
            return;
        // The ends of the chains: every other node's picture is computed on the way.
        for (int i = 0; i < graph->getNumFilters(); ++i)
            if (auto* f = graph->getFilter (i); f != nullptr && f->getNumOutputPins() > 0)
            {
                // A filter counts as an end if nothing uses its output. With A feeding B, B
                // feeding C and a lone D, requests go out for C and D; A and B are computed for C.
                juce::ReferenceCountedArray<GenericFilter> consumers;
                f->getAllOutputFilters (consumers);
                if (consumers.isEmpty())
                    RenderManager::getInstance()->enqueuePinPreview (f->getOutputPin (0), nullptr, RenderManager::askDisplayPriority);
            }
    }

    void QuillContentComponent::refreshRenderDisplay()
    {
        // The graph editor's nodes take their new pictures; the other views refresh themselves.
        if (auto* editor = getGraphEditor(); editor != nullptr && layoutMode == LayoutMode::standard && getCurrentTab() == EditorTab::styleEditor && editor->isVisible())
        {
            editor->refreshAllPreviews();
            editor->repaint();
        }
    }

    GraphEditor* QuillContentComponent::getGraphEditor() const
    {
        // Does not test the layout mode, unlike getLayerBrowser(). Callers that must not touch the
        // editor in the simple layout test the mode themselves.
        return standardGUI != nullptr ? standardGUI->getGraphEditor() : nullptr;
    }

    //==============================================================================
    void QuillContentComponent::saveLayouts()
    {
        // A plug-in session lays the window out for the host's picture, often small: what it
        // wrote squashed the stand-alone program's panels on its next start. Its layout is not kept.
        if (layoutMode != LayoutMode::standard || standardGUI == nullptr || isPluginMode())
            return;
        const auto layouts = itemLayoutsOf (*standardGUI);
        // Entry for entry beside the layouts. Only the first two have a splitter; the third
        // standard layout and the pane's two are saved with null.
        Splitter* splitters[] = { standardGUI->getSplitter1(), standardGUI->getSplitter2(), nullptr, nullptr, nullptr };
        for (int l = 0; l < 3; ++l)
            for (int i = 0; i < 3; ++i)
                LayoutPersistence::saveItemLayout (layouts[(size_t) l], i, itemPrefixes[l], splitters[l]);
        LayoutPersistence::saveSplitterState (standardGUI->getSplitter1(), "splitter1");
        LayoutPersistence::saveSplitterState (standardGUI->getSplitter2(), "splitter2");
        for (int l = 3; l < 5; ++l)
            for (int i = 0; i < 3; ++i)
                LayoutPersistence::saveItemLayout (layouts[(size_t) l], i, itemPrefixes[l], nullptr);
        if (auto* pane = standardGUI->getPropertyPane())
            pane->saveLayout();
    }

    // Reads back what saveLayouts() wrote, with the same prefixes and items 0 to 2 of each layout.
    // There is no test for plug-in mode here: a plug-in session may read the stored layout, it
    // just does not write one.
    void QuillContentComponent::restoreLayoutCurrentState()
    {
        if (layoutMode != LayoutMode::standard || standardGUI == nullptr)
            return;
        const auto layouts = itemLayoutsOf (*standardGUI);
        for (int l = 0; l < 3; ++l)
            for (int i = 0; i < 3; ++i)
                LayoutPersistence::restoreItemLayout (layouts[(size_t) l], i, itemPrefixes[l], 0.0, true);
        // The pane's two: all three sizes first and laid out, then the positions (a size set
        // after a position would forget the positions before it).
        if (auto* pane = standardGUI->getPropertyPane())
        {
            for (int l = 3; l < 5; ++l)
                for (int i = 0; i < 3; ++i)
                    LayoutPersistence::restoreItemLayout (layouts[(size_t) l], i, itemPrefixes[l], 0.0, false);
            pane->layOutPanels();
            for (int l = 3; l < 5; ++l)
                for (int i = 0; i < 3; ++i)
                    LayoutPersistence::restoreItemPosition (layouts[(size_t) l], i, itemPrefixes[l]);
            pane->layOutPanels();
        }
        writeToLog ("restoreLayoutCurrentState finished");
    }

    // Restores positions only, for all five layouts, and leaves the sizes alone. The panels are
    // laid out afterwards so that the positions take effect, and the splitters' own states come
    // last, on top of the finished layout.
    void QuillContentComponent::restoreLayoutPositions()
    {
        if (layoutMode != LayoutMode::standard || standardGUI == nullptr)
            return;
        const auto layouts = itemLayoutsOf (*standardGUI);
        for (int l = 0; l < 5; ++l)
            for (int i = 0; i < 3; ++i)
                LayoutPersistence::restoreItemPosition (layouts[(size_t) l], i, itemPrefixes[l]);
        if (auto* pane = standardGUI->getPropertyPane())
            pane->layOutPanels();
        standardGUI->layOut (1, false);
        standardGUI->layOut (2, false);
        LayoutPersistence::restoreSplitterState (standardGUI->getSplitter1(), "splitter1");
        LayoutPersistence::restoreSplitterState (standardGUI->getSplitter2(), "splitter2");
    }

    // Sets the layout mode from the stored "layout" number and lays out both areas.
    void QuillContentComponent::restoreStoredLayout()
    {
        if (standardGUI == nullptr)
            return;
        const int stored = AppSettings::getInt ("layout", 0);
        // The three layout modes exclude each other, so all their bits are cleared before one is
        // set. The rest, such as which area is shown, is kept.
        const int others = standardGUI->getLayoutMode() & ~(StandardGUI::modeLegacy | StandardGUI::modeClassic | StandardGUI::modeAdvanced);
        // Without a stored value the number is 0, which gives the legacy layout. 4 and 8 both give
        // the classic one, and a number not listed leaves the mode unchanged.
        switch (stored)
        {
            case 0:  standardGUI->setLayoutMode (others | StandardGUI::modeLegacy); break;
            case 4:
            case 8:  standardGUI->setLayoutMode (others | StandardGUI::modeClassic); break;
            case 16: standardGUI->setLayoutMode (others | StandardGUI::modeAdvanced); break;
            default: break;
        }
        standardGUI->layOut (1 | 2, false);
    }

    // Lays the named areas out again in their present state; toggleCollapsed() passes true for the
    // second argument instead, to switch them.
    void QuillContentComponent::layoutChanged (int flags)
    {
        if (standardGUI != nullptr)
            standardGUI->layOut (flags, false);
    }

    void QuillContentComponent::toggleCollapsed (int flags)
    {
        if (standardGUI != nullptr)
            standardGUI->layOut (flags, true);
        repaint();
    }

    //==============================================================================
    int QuillContentComponent::getCurrentToolbarTab()
    {
        return tabIndex (getCurrentTab());
    }

    int QuillContentComponent::getToolbarContentSet()
    {
        // Depends on the layout mode alone, so the toolbar has to be updated whenever the mode
        // changes.
        return layoutMode == LayoutMode::standard ? 1 : 2;
    }

    bool QuillContentComponent::isToolbarCommandAllowed (int commandID)
    {
        // Return to the Simple Layout only after the painting editor was opened from there.
        if (commandID == CommandIds::returnToSimpleLayout)
            return getBitmapEditorControl() != nullptr && getBitmapEditorControl()->isEnteredFromSimpleLayout();
        return true;
    }

    //==============================================================================
    Viewport2D* QuillContentComponent::getViewport2D() const
    {
        return viewportFrame != nullptr ? viewportFrame->getViewport() : nullptr;
    }

    // Removes every request, whoever asked for it, as the condition accepts them all. Code that is
    // about to delete a project or a viewer calls this first.
    void QuillContentComponent::stopRenders()
    {
        if (auto* renderManager = RenderManager::getInstance())
            renderManager->removeRequestsMatching ([] (IRenderCallbacks*) { return true; }, true);
    }

    // Asks for a new preview of the whole current variation in the main viewer. Without a
    // variation, a viewer or a render manager, or with no objects, nothing is asked for and the
    // viewer keeps its picture.
    void QuillContentComponent::renderPreview()
    {
        auto* variation = project != nullptr ? project->getCurrentVariation() : nullptr;
        auto* viewport = getViewport2D();
        auto* renderManager = RenderManager::getInstance();
        if (variation == nullptr || viewport == nullptr || renderManager == nullptr || variation->getNumObjects() == 0)
            return;
        // A newer preview replaces the one still queued or running for the viewer.
        renderManager->cancelRequestsFor (viewport);
        renderManager->enqueueVariation (variation, viewport, nullptr, getRenderArea(), SceneRenderMode::allObjects, RenderManager::previewPriority);
    }

    // Acts on the main viewer only, and only when there is something on the canvas; a call for
    // another viewer is ignored.
    void QuillContentComponent::refitViewport (Viewport2D* viewport)
    {
        auto* variation = project != nullptr ? project->getCurrentVariation() : nullptr;
        if (viewport != nullptr && viewport == getViewport2D() && variation != nullptr && variation->getNumObjects() > 0)
            viewport->setFitToWindow (true);
    }

    // Knows the names "Render" and "Abort", spelled exactly like this. Other names, and calls
    // before a command manager exists, are ignored.
    void QuillContentComponent::invokeApplicationCommand (const juce::String& name)
    {
        auto* commands = AppCommandManager::get();
        if (commands == nullptr)
            return;
        if (name == "Render")
            commands->invokeDirectly (CommandIds::render, true);
        else if (name == "Abort")
            commands->invokeDirectly (CommandIds::abort, true);
    }

    //==============================================================================
    void QuillContentComponent::paint (juce::Graphics& g)
    {
        if (backgroundTexture.isValid())
            g.setTiledImageFill (backgroundTexture, 0, 0, 1.0f);
        else
            g.setColour (juce::Colours::lightgrey);
        g.fillAll();
    }

    // The toolbar takes its height from the top and the visible layout gets the rest; a hidden
    // toolbar takes no space. A hidden layout is not resized, so it needs new bounds when it is
    // shown again.
    void QuillContentComponent::resized()
    {
        auto area = getLocalBounds();
        if (toolbar.isVisible())
            toolbar.setBounds (area.removeFromTop (toolbarHeight));
        if (standardGUI != nullptr && standardGUI->isVisible())
            standardGUI->setBounds (area);
        if (simpleGUI != nullptr && simpleGUI->isVisible())
            simpleGUI->setBounds (area);
        if (auto* tablet = TheTabletSupport::get())
            tablet->updateInputArea();
    }

    void QuillContentComponent::moved()
    {
        // The tablet's input area follows the content's place as well as its size, so it is
        // updated here and in resized().
        if (auto* tablet = TheTabletSupport::get())
            tablet->updateInputArea();
    }

    bool QuillContentComponent::keyPressed (const juce::KeyPress& key)
    {
        // Escape aborts, but the key is not marked as handled: it still goes to the listeners
        // below.
        if (key == juce::KeyPress::escapeKey)
            if (auto* commands = AppCommandManager::get())
                commands->invokeDirectly (CommandIds::abort, false);

        bool handled = false;
        if (auto* hub = AppEnvironment::getInstance())
            hub->notifyKeyPressed (key, handled);
        // The zoom keys come last, so a listener that has taken the key keeps it from zooming.
        return handled || takeZoomKey (key);
    }

    // Zooms the viewer in the simple layout only, and returns whether the key was used. A viewer
    // that is not showing leaves the key to others.
    bool QuillContentComponent::takeZoomKey (const juce::KeyPress& key)
    {
        auto* viewport = getViewport2D();
        if (layoutMode != LayoutMode::simple || viewport == nullptr || ! viewport->isShowing())
            return false;
        // A text field types them; a read-only one passes them on, but they are still its.
        if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
            if (dynamic_cast<juce::TextEditor*> (focused) != nullptr || focused->findParentComponentOfClass<juce::TextEditor>() != nullptr)
                return false;
        return viewport->zoomForKey (key);
    }

    // Holding Ctrl switches the viewer from panning to its other mode, and letting go switches
    // back. The present mode is tested first, so pressing Shift or Alt alone changes nothing while
    // panning. On tabs other than Compositing the viewer is left alone.
    void QuillContentComponent::modifierKeysChanged (const juce::ModifierKeys& modifiers)
    {
        auto* viewport = getViewport2D();
        if (viewport == nullptr || (layoutMode == LayoutMode::standard && getCurrentTab() != EditorTab::compositing))
            return;
        if (modifiers.isCtrlDown() && viewport->isPanMode())
            viewport->setPanMode (false);
        else if (! modifiers.isCtrlDown() && ! viewport->isPanMode())
            viewport->setPanMode (true);
    }

    void QuillContentComponent::switchTabsForTabKey (bool withCtrl)
    {
        // Ctrl+Tab walks the side pane's tabs, Tab alone the first two editor tabs.
        if (standardGUI == nullptr)
            return;
        if (withCtrl)
        {
            if (auto* pane = standardGUI->getPropertyPane())
                pane->switchTab();
        }
        else
            setCurrentEditorTab (getCurrentTab() == EditorTab::compositing ? EditorTab::styleEditor : EditorTab::compositing);
    }

    // Tab is taken here by asking whether it is down at the moment, and returning true keeps the
    // event from going further. Other key changes go to the listeners, which report through the
    // reference whether they used them.
    bool QuillContentComponent::keyStateChanged (bool isKeyDown)
    {
        if (layoutMode == LayoutMode::standard && standardGUI != nullptr && juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::tabKey))
        {
            switchTabsForTabKey (juce::ModifierKeys::getCurrentModifiers().isCtrlDown());
            return true;
        }
        bool handled = false;
        if (auto* hub = AppEnvironment::getInstance())
            hub->notifyKeyStateChanged (isKeyDown, handled);
        return handled;
    }
}

namespace quill
{
    namespace
    {
        /** The built-in "Show / Hide" filter: switched off, a transparent picture of its input's size. */
        constexpr int transparentGroundType = 78;
    }

    //==============================================================================
    // The painting tab
    BitmapEditorControl* QuillContentComponent::getBitmapEditorControl() const
    {
        // Null until the standard layout exists, whatever the mode; callers test the result and
        // not the mode.
        return standardGUI != nullptr ? standardGUI->getPaintingEditor() : nullptr;
    }

    void QuillContentComponent::bitmapChanged (IBitmapEditorControl* control, int flags, RecallProps*)
    {
        // Only changes with one of the two lowest bits set count: 5 passes since 5 & 3 is 1, while
        // 4 is ignored. A null id means that no object is being edited, so there is nothing to
        // save or show.
        if ((flags & 3) == 0 || control == nullptr || control->getEditedObjectId().isNull())
            return;
        ProjectLevelUndo::getInstance()->autosaveIfDue();
        // The compositing area shows the painted result rather than the quick-start guide.
        if (standardGUI != nullptr && standardGUI->getViewportFrame().getMode() == ViewportFrame::guide)
            standardGUI->getViewportFrame().setMode (ViewportFrame::viewport);
    }

    double QuillContentComponent::getPreviewScale()
    {
        // Without a project the scale is 1.0, so callers can multiply or divide by it at any time.
        return project != nullptr ? (double) project->getCanvasSetup().getPreviewScale() : 1.0;
    }

    // Draws the part of the canvas background that lies behind the painted picture. The source
    // rectangle is in the picture's coordinates and is moved to the canvas, cut to the
    // background's bounds, and scaled into the destination.
    void QuillContentComponent::paintCanvas (juce::Component*, juce::Graphics& g, const juce::AffineTransform&,
                                             juce::Rectangle<int> destination, juce::Rectangle<int> source)
    {
        if (project == nullptr || source.isEmpty() || destination.isEmpty())
            return;
        const auto* background = project->getCanvasSetup().getBackgroundImage();
        if (background == nullptr)
            return;

        // The picture lies where the active object lies on the canvas.
        juce::Point<int> at;
        // The canvas row is the negative of the object's y, as in addTextObject(). Without an
        // active object the picture starts at the canvas's top left corner.
        if (auto* object = getActiveObject())
            at = { (int) object->getX(), (int) -object->getY() };

        const auto wanted = source + at;
        const auto shown = wanted.getIntersection (background->getBounds());
        if (shown.isEmpty())
            return;
        // The source cannot be empty here, so neither division is by zero.
        const double sx = destination.getWidth() / (double) source.getWidth();
        const double sy = destination.getHeight() / (double) source.getHeight();
        // Moves the destination by what was cut off. With a source of 100 x 100 at 0,0, a
        // destination of 200 x 200 at 10,10 and an object at x = -20, the wanted columns are -20
        // to 80 and the shown ones 0 to 80; at scale 2 the drawing starts at 10 + 20 * 2 = 50 and
        // is 160 wide.
        const auto into = juce::Rectangle<double> (destination.getX() + (shown.getX() - wanted.getX()) * sx,
                                                   destination.getY() + (shown.getY() - wanted.getY()) * sy,
                                                   shown.getWidth() * sx, shown.getHeight() * sy).toNearestInt();
        g.drawImage (background->getImage(), into.getX(), into.getY(), into.getWidth(), into.getHeight(),
                     shown.getX(), shown.getY(), shown.getWidth(), shown.getHeight());
    }

    // Opens a filter for painting, or with null lets enterPainting() choose one. From the simple
    // layout it first goes over to the standard layout, as the painting editor is part of that.
    void QuillContentComponent::openInPaintingEditor (GenericFilter* filter)
    {
        if (standardGUI == nullptr && layoutMode == LayoutMode::standard)
            return;
        const ScopedWaitCursor waitCursor;
        if (layoutMode != LayoutMode::standard)
        {
            showStandardLayout();
            switchToStandardLayoutMode (StandardGUI::modeAdvanced);
        }
        // Asked again, since the layout may only just have been built by the switch above.
        if (standardGUI == nullptr)
            return;

        // Tab changes carry no filter, so this member takes it through onCurrentTabChanged() to
        // enterPainting(). It is cleared below, and a later visit to the tab then chooses its own
        // target.
        requestedPaintingFilter = filter;
        // If the painting tab is already open there is no change of tab to start the session, so
        // it is started directly.
        if (getCurrentTab() != EditorTab::freehandPainting)
            setCurrentEditorTab (EditorTab::freehandPainting);
        else
            enterPainting();
        requestedPaintingFilter = nullptr;
    }

    void QuillContentComponent::stopPainting()
    {
        leavePainting();
    }

    void QuillContentComponent::leavePainting()
    {
        // Can be called more than once: the session is ended only while an object is being edited,
        // and hiding the palettes again does no harm.
        if (auto* control = getBitmapEditorControl())
        {
            if (! control->getEditedObjectId().isNull())
                control->endSession();
            control->hidePalettes();   // they belong to the painting tab
        }
    }

    // Finds or makes something to paint on and opens it in the editor. False means that nothing
    // could be opened, and onCurrentTabChanged() then goes back to the tab before.
    bool QuillContentComponent::enterPainting()
    {
        auto* control = getBitmapEditorControl();
        auto* active = getActiveObject();
        if (control == nullptr || active == nullptr)
            return false;

        // The counted pointer keeps the filter alive through the ending of the old session and the
        // changes to the graph below.
        GenericFilter::Ptr requested = requestedPaintingFilter;
        // The result filter opens its masks itself once the tab shows.
        if (requested != nullptr && requested->getKind() == GenericFilter::resultKind)
            return true;

        // Read before the session ends, because the editor may no longer name its object
        // afterwards. It is used below to return to the same painting.
        auto* previous = control->getEditedObject();
        if (! control->getEditedObjectId().isNull())
            control->endSession();

        // Needed although a tab change already holds rendering suspended, since
        // openInPaintingEditor() also calls this method directly. It is declared before the undo
        // step, so the step is closed first, while rendering is still suspended.
        const RenderSuspendGuard guard (true, true);
        // Choosing the target may add a painting layer: one undoable step, unless a change that
        // is open already takes it in.
        std::optional<ProjectStateSaver> step;
        if (ProjectStateSaver::getDepth() == 0)
            step.emplace (TRANS ("Bitmap Editor"), false);

        // The target is chosen in a fixed order: the requested filter, the painting edited last,
        // the first painting in the active object's graph, and at the end a new layer. A requested
        // filter that cannot be edited is not replaced by another; the method then returns false.
        IEditableInBitmapEditor* target = nullptr;
        bool addedLayer = false;
        if (requested != nullptr)
            target = dynamic_cast<IEditableInBitmapEditor*> (requested.get());
        else if (auto* again = dynamic_cast<BitmapEditorFilter*> (previous))
            target = again;

        auto* graph = dynamic_cast<GraphManager*> (active->getGraphManager());
        if (target == nullptr && requested == nullptr && graph != nullptr)
        {
            juce::ReferenceCountedArray<GenericFilter> filters;
            graph->getAllFilters (filters);
            for (auto* f : filters)
                if (auto* painter = dynamic_cast<BitmapEditorFilter*> (f))
                {
                    target = painter;
                    break;
                }

            // None yet: a new painting layer over the picture, as the layer browser would add it.
            // Like a paint layer of other editors it is transparent where nothing is painted, so
            // the layers beneath show through it as they change: it paints on a transparent
            // ground (the top layer's picture through a Show / Hide filter switched off, which
            // keeps that picture's size, and can be switched on to paint on an opaque copy). The
            // strokes clone from what the top layer shows, and the painting editor shows the
            // layers beneath under the painting.
            auto* source = active->getSourceFilter();
            auto* result = graph->getResultFilter();
            // Starts as the source's picture and is replaced by whatever feeds the result's first
            // input, the top layer, if something is connected there.
            OutputPin* paintedOn = source != nullptr ? source->getOutputPin (0) : nullptr;
            if (auto* top = result != nullptr && result->getNumInputPins() > 0 ? result->getInputPin (0) : nullptr)
                if (auto* shown = top->getConnectedOutputPin())
                    paintedOn = shown;
            GenericFilter::Ptr made, ground;
            // createFilter() returns 0 on success. The layer is made only when no painting was
            // found and there is both a picture to paint on and a result to connect to.
            if (target == nullptr && paintedOn != nullptr && result != nullptr
                && createFilter (BitmapEditorFilter::typeIndex, &made) == 0 && made != nullptr)
            {
                // Without the filter classes installed (never in the program) it paints on the
                // top layer's picture itself.
                if (createFilter (transparentGroundType, &ground) != 0)
                    ground = nullptr;
                if (auto* show = ground != nullptr ? ground->getPropertyByName ("Show") : nullptr; show != nullptr && show->asBoolProperty() != nullptr)
                    show->asBoolProperty()->setValue (false);
                if (ground != nullptr)
                    graph->addFilter (ground.get(), TRANS ("Transparent ground"));
                graph->addFilter (made.get(), TRANS ("Painting"));
                // With a ground, the picture goes through it into the painting's first input and
                // directly into the second. Without one, the picture goes straight into the first
                // input and the second stays open. The chain stops at the first connection that
                // fails, and the filters are then removed below.
                const bool fed = ground != nullptr ? graph->connectPins (paintedOn, ground->getInputPin (0)) == 0
                                                       && graph->connectPins (ground->getOutputPin (0), made->getInputPin (0)) == 0
                                                       && graph->connectPins (paintedOn, made->getInputPin (1)) == 0
                                                   : graph->connectPins (paintedOn, made->getInputPin (0)) == 0;
                if (fed && result->getInputPinForInsert (made->getOutputPin (0), 0, 0) != nullptr)   // layer 0 is the top one
                {
                    // The layers are rebuilt once the painting is connected to the result, so that
                    // the new one is among them.
                    active->rebuildLayers();
                    target = dynamic_cast<BitmapEditorFilter*> (made.get());
                    addedLayer = true;
                }
                else
                {
                    // Reached if a connection or the insertion failed. Both filters are taken out
                    // again, so no loose ones stay in the graph, and with addedLayer still false
                    // the undo step records no change.
                    graph->removeFilter (made.get());
                    if (ground != nullptr)
                        graph->removeFilter (ground.get());
                }
            }
        }

        // Opening a painting that exists changes nothing to undo.
        if (step.has_value() && ! addedLayer)
            step->setNoChange();
        // Any result other than 0 counts as a failure to open.
        if (target == nullptr || target->openInBitmapEditor (control) != 0)
            return false;
        // Brings back the palettes that leavePainting() hid, and only once a session is really
        // open.
        control->restorePalettes();
        return true;
    }
}
