#include "model/PropertyChangeContext.h"

#include "model/SceneObjectBase.h"
#include "model/PreviewRendering.h"

namespace quill
{
    //==============================================================================
    PropertyChangeContext::PropertyChangeContext() = default;

    PropertyChangeContext::PropertyChangeContext (HasProperties* source)
    {
        if (source != nullptr)
            sourceObject = dynamic_cast<SceneObjectBase*> (source->getObject());
    }

    PropertyChangeContext::~PropertyChangeContext() = default;

    void PropertyChangeContext::repaintObjectBrowser()
    {
        if (auto* e = getPropertyChangeEnvironment())
            e->repaintObjectBrowser();
    }

    void PropertyChangeContext::showFilterInViewport (GenericFilter* filter)
    {
        if (auto* e = getPropertyChangeEnvironment())
            e->showFilterInViewport (filter);
    }

    void PropertyChangeContext::refreshPreview()
    {
        if (auto* previews = PreviewRendering::get())
            previews->refreshPreview();
    }

    void PropertyChangeContext::setPreviewPin (OutputPin* pin)
    {
        if (auto* e = getPropertyChangeEnvironment())
            e->setPreviewPin (pin);
    }

    void PropertyChangeContext::setPreviewFlag (bool on)
    {
        if (auto* e = getPropertyChangeEnvironment())
            e->setPreviewFlag (on);
    }

    void PropertyChangeContext::countChange()
    {
        ++changeCount;
    }

    //==============================================================================
    std::unique_ptr<PropertyChangeContext> PropertyChangeContextFactoryImpl::createContext (HasProperties* source)
    {
        return std::make_unique<PropertyChangeContext> (source);
    }

    std::unique_ptr<PropertyChangeContext> PropertyChangeContextFactory2Impl::createContext (HasProperties* source)
    {
        return std::make_unique<PropertyChangeContext2> (source);
    }

    //==============================================================================
    std::optional<juce::Rectangle<int>> getRenderAreaForContext (PropertyChangeContext*)
    {
        if (auto* e = getPropertyChangeEnvironment())
            return e->getCurrentRenderArea();

        return std::nullopt;
    }

    void setViewportBusyForContext (PropertyChangeContext*, bool busy)
    {
        if (auto* e = getPropertyChangeEnvironment())
            e->setMainViewportBusy (busy);
    }
}
