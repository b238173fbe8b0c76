/*
 * Answers seven role interfaces by forwarding to the main window's content, so callers reach its
 * parts through the role slots. Two conditions can hold an answer back: the program shutting down,
 * and the simple layout being shown. They are applied method by method, so a new forwarder must
 * choose which of them it needs. No state is kept here besides the content reference and the slot
 * installations.
 */
#include "app/mainwindow/ContentRoles.h"
#include "app/mainwindow/QuillContentComponent.h"
#include "app/mainwindow/QuillMainWindow.h"
#include "painting/BitmapEditorControl.h"
#include "core/AppFlags.h"

namespace quill
{
    // The content reference is declared ahead of the installations and therefore set first, so a
    // role finds it as soon as its slot is filled. Each cast picks the one base interface that the
    // slot takes.
    ContentRoles::ContentRoles (QuillContentComponent& c)
        : content (c),
          previewInstallation (static_cast<IPreviewRendering&> (*this)),
          activeObjectInstallation (static_cast<IActiveObjectStyle&> (*this)),
          editorsInstallation (static_cast<IEditors&> (*this)),
          editorComponentsInstallation (static_cast<IEditorComponents&> (*this)),
          layoutInstallation (static_cast<IWindowLayout&> (*this)),
          viewportsInstallation (static_cast<IMainViewports&> (*this)),
          fileTypesInstallation (static_cast<IImageFileTypes&> (*this))
    {
    }

    // The installations are members, so they end before the interface bases they refer to, in
    // reverse order of declaration.
    ContentRoles::~ContentRoles() = default;

    // The argument is evaluated before the layout is tested, so the content's getter runs in the
    // simple layout too and only its answer is withheld. The definition can stay in this source
    // file because nothing outside it uses the template.
    template <typename Part>
    Part* ContentRoles::standardOnly (Part* part) const
    {
        return content.isSimpleLayout() ? nullptr : part;
    }

    //==============================================================================
    // The viewport and the pane are torn down early in shut-down.
    void ContentRoles::refreshPreview()                          { if (! isShuttingDown()) content.refreshPreview(); }
    void ContentRoles::renderPreview()                           { if (! isShuttingDown()) content.renderPreview(); }
    void ContentRoles::refreshPropertyPanePreview()              { if (! isShuttingDown()) content.refreshPropertyPanePreview(); }
    // A request made during shut-down is dropped, not kept for later.
    void ContentRoles::showFilterInMainViewport (GenericFilter* f) { if (! isShuttingDown()) content.showFilterInMainViewport (f); }
    void ContentRoles::setMainViewportBusy (bool busy)           { if (! isShuttingDown()) content.setMainViewportBusy (busy); }
    void ContentRoles::showPinInPanePreview (OutputPin* pin)     { if (! isShuttingDown()) content.showPinInPanePreview (pin); }
    void ContentRoles::setPanePreviewLocked (bool locked)        { if (! isShuttingDown()) content.setPanePreviewLocked (locked); }

    // An empty result has two sources, shut-down or the content's own answer, and the caller
    // cannot tell them apart.
    std::optional<juce::Rectangle<int>> ContentRoles::getPreviewRenderArea()
    {
        return isShuttingDown() ? std::nullopt : content.getPreviewRenderArea();
    }

    //==============================================================================
    Object* ContentRoles::getActiveObject() const                { return content.getActiveObject(); }
    // This group passes straight through, in either layout and during shut-down as well.
    juce::Rectangle<int> ContentRoles::getRenderArea() const     { return content.getRenderArea(); }
    int ContentRoles::rebuildAllLayers()                         { return content.rebuildAllLayers(); }
    GenericFilter* ContentRoles::getSelectedLayerFilter()        { return content.getSelectedLayerFilter(); }

    //==============================================================================
    PropertyPage* ContentRoles::getPropertyPage() const          { return content.getPropertyPage(); }

    // The painting editor, like the viewport, is torn down early in shut-down; nobody may reach it then.
    IBitmapEditorControl* ContentRoles::getBitmapEditorControl() const
    {
        // Shut-down is tested first, so the content is not even asked then; standardOnly could not
        // prevent that, as its argument is evaluated before its own test.
        return isShuttingDown() ? nullptr : standardOnly (content.getBitmapEditorControl());
    }

    // Null here means either that the part does not exist or that the simple layout is shown. The
    // property page above is not wrapped and is answered in both layouts.
    GraphEditor* ContentRoles::getGraphEditor() const            { return standardOnly (content.getGraphEditor()); }
    ObjectBrowser* ContentRoles::getObjectBrowser() const        { return standardOnly (content.getObjectBrowser()); }
    LayerBrowser* ContentRoles::getLayerBrowser() const          { return standardOnly (content.getLayerBrowser()); }
    // These requests are not filtered by layout here; what the simple layout makes of them is left
    // to the content.
    void ContentRoles::showStyleEditorTab()                      { content.showStyleEditorTab(); }
    void ContentRoles::openInPaintingEditor (GenericFilter* f)   { content.openInPaintingEditor (f); }
    void ContentRoles::stopPainting()                            { content.stopPainting(); }
    void ContentRoles::repaintObjectBrowser()                    { content.repaintObjectBrowser(); }

    //==============================================================================
    bool ContentRoles::isSimpleLayout() const                    { return content.isSimpleLayout(); }
    juce::DocumentWindow* ContentRoles::getMainWindow() const    { return content.getMainWindow(); }

    Viewport2D* ContentRoles::getViewport2D() const
    {
        // Unlike the painting editor, the viewport is answered in both layouts, so shut-down is
        // the only test.
        return isShuttingDown() ? nullptr : content.getViewport2D();
    }

    // The frame is answered during shut-down too, so having it does not mean that getViewport2D
    // gives a viewport.
    DecoratedViewportFrame* ContentRoles::getViewportFrame() const       { return content.getViewportFrame(); }
    // Depends on the layout only, with no shut-down test.
    Viewport2D* ContentRoles::getPropertyPanePreviewViewport() const     { return standardOnly (content.getPropertyPanePreviewViewport()); }
    void ContentRoles::showPropertyPane()                                { content.showPropertyPane(); }
    void ContentRoles::refreshHelpText()                                 { content.refreshHelpText(); }
    void ContentRoles::refreshMainWindowFrame()                          { content.refreshMainWindowFrame(); }

    //==============================================================================
    juce::String ContentRoles::getImageFileFilters (int flags, bool withExtras, juce::StringArray* list, bool includeProjects)
    {
        return content.getImageFileFilters (flags, withExtras, list, includeProjects);
    }
}
