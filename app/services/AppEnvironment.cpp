/*
 * Answers questions about the main window's parts by passing them on to the current content
 * component. Nothing is cached here, so the answers follow a change of content or layout. Without
 * content the pointer queries give null. The editor, browser and property pane queries go through
 * standardContent and so give null in the simple layout as well. Callers must check each pointer
 * at each use.
 */
#include "app/services/AppEnvironment.h"
#include "app/core/AppFlags.h"

namespace quill
{
    AppEnvironment* AppEnvironment::getInstance()
    {
        // Created on the first call and shared by all callers after that.
        static AppEnvironment hub;
        return &hub;
    }

    IAppContent* AppEnvironment::standardContent() const
    {
        // The common gate for parts that are only handed out in the standard layout.
        return contentComponent != nullptr && ! contentComponent->isSimpleLayout() ? contentComponent : nullptr;
    }

    bool AppEnvironment::isSimpleLayout() const
    {
        // False also when there is no content, so false alone does not prove that the standard
        // layout is showing.
        return contentComponent != nullptr && contentComponent->isSimpleLayout();
    }

    Object* AppEnvironment::getActiveObject() const
    {
        return contentComponent != nullptr ? contentComponent->getActiveObject() : nullptr;
    }

    Viewport2D* AppEnvironment::getViewport2D() const
    {
        // Withheld during shutdown even while the content still exists. The viewport frame below
        // has no such check, so a non-null frame does not imply a non-null viewport.
        return contentComponent != nullptr && ! isShuttingDown() ? contentComponent->getViewport2D() : nullptr;
    }

    DecoratedViewportFrame* AppEnvironment::getViewportFrame() const
    {
        return contentComponent != nullptr ? contentComponent->getViewportFrame() : nullptr;
    }

    PropertyPage* AppEnvironment::getPropertyPage() const
    {
        return contentComponent != nullptr ? contentComponent->getPropertyPage() : nullptr;
    }

    BitmapEditorControl* AppEnvironment::getBitmapEditorControl() const
    {
        auto* content = standardContent();
        // Needs both conditions: the standard layout and a program that is not shutting down.
        return content != nullptr && ! isShuttingDown() ? content->getBitmapEditorControl() : nullptr;
    }

    GraphEditor* AppEnvironment::getGraphEditor() const
    {
        auto* content = standardContent();
        return content != nullptr ? content->getGraphEditor() : nullptr;
    }

    ObjectBrowser* AppEnvironment::getObjectBrowser() const
    {
        auto* content = standardContent();
        return content != nullptr ? content->getObjectBrowser() : nullptr;
    }

    LayerBrowser* AppEnvironment::getLayerBrowser() const
    {
        auto* content = standardContent();
        return content != nullptr ? content->getLayerBrowser() : nullptr;
    }

    PropertyPane* AppEnvironment::getPropertyPane() const
    {
        auto* content = standardContent();
        return content != nullptr ? content->getPropertyPane() : nullptr;
    }

    Viewport2D* AppEnvironment::getPropertyPanePreviewViewport() const
    {
        auto* content = standardContent();
        return content != nullptr ? content->getPropertyPanePreviewViewport() : nullptr;
    }

    juce::Rectangle<int> AppEnvironment::getRenderArea() const
    {
        // Without content the rectangle is empty, so callers test isEmpty rather than a pointer.
        return contentComponent != nullptr ? contentComponent->getRenderArea() : juce::Rectangle<int>();
    }

    QuillMainWindow* AppEnvironment::getMainWindow() const
    {
        return contentComponent != nullptr ? contentComponent->getMainWindow() : nullptr;
    }
}
