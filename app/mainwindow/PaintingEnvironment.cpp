#include "app/mainwindow/PaintingEnvironment.h"
#include "document/Object.h"
#include "model/sources/SourceFilter.h"
#include "painting/BitmapEditorControl.h"
#include "shell/services/AppEnvironment.h"

namespace quill
{
    IBitmapEditorControl* PaintingEnvironment::getBitmapEditorControl()
    {
        auto* hub = AppEnvironment::getInstance();
        return hub != nullptr ? hub->getBitmapEditorControl() : nullptr;
    }

    void PaintingEnvironment::openInPaintingEditor (GenericFilter* filter)
    {
        if (auto* hub = AppEnvironment::getInstance())
            hub->openInPaintingEditor (filter);
    }

    void PaintingEnvironment::refreshPreview()
    {
        if (auto* hub = AppEnvironment::getInstance())
            hub->refreshPreview();
    }

    void PaintingEnvironment::refreshPropertyPanePreview()
    {
        if (auto* hub = AppEnvironment::getInstance())
            hub->refreshPropertyPanePreview();
    }

    void PaintingEnvironment::rebuildAllLayers()
    {
        if (auto* hub = AppEnvironment::getInstance())
            hub->rebuildAllLayers();
    }

    std::optional<juce::String> PaintingEnvironment::getActiveObjectName()
    {
        auto* hub = AppEnvironment::getInstance();
        if (auto* object = hub != nullptr ? hub->getActiveObject() : nullptr)
            return object->getName();
        return std::nullopt;
    }

    std::optional<juce::Point<int>> PaintingEnvironment::getActiveSourceImageSize()
    {
        auto* hub = AppEnvironment::getInstance();
        auto* object = hub != nullptr ? hub->getActiveObject() : nullptr;
        auto* source = object != nullptr ? object->getSourceFilter() : nullptr;
        if (auto* pin = source != nullptr ? source->getOutputPin (0) : nullptr)
            if (auto area = pin->getOutputArea())
                return juce::Point<int> (area->getWidth(), area->getHeight());
        return std::nullopt;
    }
}
