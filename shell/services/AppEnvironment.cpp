#include "shell/services/AppEnvironment.h"
#include "document/Object.h"
#include "graph/GraphManager.h"
#include "core/AppProperties.h"
#include "core/AppFlags.h"

namespace quill
{
    namespace
    {
        enum class Availability { always, standardLayout };

        /** The content's answer, or null while the content is missing, and for a standard-layout
            part while the simple layout is shown. */
        template <typename Part>
        Part* askContent (IAppContent* content, Part* (IAppContent::*getter)() const, Availability availability)
        {
            if (content == nullptr || (availability == Availability::standardLayout && content->isSimpleLayout()))
                return nullptr;

            return (content->*getter)();
        }
    }

    bool AppEnvironment::isSimpleLayout() const
    {
        return contentComponent != nullptr && contentComponent->isSimpleLayout();
    }

    bool AppEnvironment::isFloatWindowsOnDesktop() const
    {
        return AppSettings::getBool ("floatwindowsondesktop", true);
    }

    juce::Rectangle<int> AppEnvironment::getRenderArea() const
    {
        return contentComponent != nullptr ? contentComponent->getRenderArea() : juce::Rectangle<int>();
    }

    // The viewport and the painting editor are torn down early in shut-down; nobody may reach them then.
    Viewport2D* AppEnvironment::getViewport2D() const
    {
        return isShuttingDown() ? nullptr : askContent (contentComponent, &IAppContent::getViewport2D, Availability::always);
    }

    BitmapEditorControl* AppEnvironment::getBitmapEditorControl() const
    {
        return isShuttingDown() ? nullptr
                                : askContent (contentComponent, &IAppContent::getBitmapEditorControl, Availability::standardLayout);
    }

    Object* AppEnvironment::getActiveObject() const
    {
        return askContent (contentComponent, &IAppContent::getActiveObject, Availability::always);
    }

    DecoratedViewportFrame* AppEnvironment::getViewportFrame() const
    {
        return askContent (contentComponent, &IAppContent::getViewportFrame, Availability::always);
    }

    PropertyPage* AppEnvironment::getPropertyPage() const
    {
        return askContent (contentComponent, &IAppContent::getPropertyPage, Availability::always);
    }

    QuillMainWindow* AppEnvironment::getMainWindow() const
    {
        return askContent (contentComponent, &IAppContent::getMainWindow, Availability::always);
    }

    GraphEditor* AppEnvironment::getGraphEditor() const
    {
        return askContent (contentComponent, &IAppContent::getGraphEditor, Availability::standardLayout);
    }

    ObjectBrowser* AppEnvironment::getObjectBrowser() const
    {
        return askContent (contentComponent, &IAppContent::getObjectBrowser, Availability::standardLayout);
    }

    LayerBrowser* AppEnvironment::getLayerBrowser() const
    {
        return askContent (contentComponent, &IAppContent::getLayerBrowser, Availability::standardLayout);
    }

    PropertyPane* AppEnvironment::getPropertyPane() const
    {
        return askContent (contentComponent, &IAppContent::getPropertyPane, Availability::standardLayout);
    }

    Viewport2D* AppEnvironment::getPropertyPanePreviewViewport() const
    {
        return askContent (contentComponent, &IAppContent::getPropertyPanePreviewViewport, Availability::standardLayout);
    }

    //==============================================================================
    void AppEnvironment::refreshPreview()               { if (contentComponent != nullptr) contentComponent->refreshPreview(); }
    void AppEnvironment::renderPreview()                { if (contentComponent != nullptr) contentComponent->renderPreview(); }
    void AppEnvironment::refreshPropertyPanePreview()   { if (contentComponent != nullptr) contentComponent->refreshPropertyPanePreview(); }
    void AppEnvironment::showPropertyPane()             { if (contentComponent != nullptr) contentComponent->showPropertyPane(); }
    void AppEnvironment::showStyleEditorTab()           { if (contentComponent != nullptr) contentComponent->showStyleEditorTab(); }
    void AppEnvironment::openInPaintingEditor (GenericFilter* f) { if (contentComponent != nullptr) contentComponent->openInPaintingEditor (f); }
    void AppEnvironment::stopPainting()                 { if (contentComponent != nullptr) contentComponent->stopPainting(); }
    void AppEnvironment::refreshHelpText()              { if (contentComponent != nullptr) contentComponent->refreshHelpText(); }
    void AppEnvironment::refreshMainWindowFrame()       { if (contentComponent != nullptr) contentComponent->refreshMainWindowFrame(); }

    int AppEnvironment::rebuildAllLayers()
    {
        return contentComponent != nullptr ? contentComponent->rebuildAllLayers() : 0;
    }

    GenericFilter* AppEnvironment::getSelectedLayerFilter()
    {
        return contentComponent != nullptr ? contentComponent->getSelectedLayerFilter() : nullptr;
    }

    juce::String AppEnvironment::getImageFileFilters (int flags, bool withExtras, juce::StringArray* list, bool includeProjects)
    {
        return contentComponent != nullptr ? contentComponent->getImageFileFilters (flags, withExtras, list, includeProjects)
                                           : juce::String();
    }

    std::unique_ptr<XImage> getActiveObjectSourcePicture (int maxSide)
    {
        auto* object = AppEnvironment::getInstance()->getActiveObject();

        if (object != nullptr && ! object->isEmptyImagePlaceholder())
            if (auto* graph = object->getGraphManager())
                if (auto* source = graph->getSourceFilter())
                    if (auto* pin = source->getOutputPin (0))
                        if (auto area = pin->getOutputArea(); area.has_value() && ! area->isEmpty())
                            if (auto image = pin->getResult (*area))
                                return scaleImageToFit (image.get(), maxSide, maxSide);
        return nullptr;
    }
}
