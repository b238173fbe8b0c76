/*
 * Installs a style filter into the graph, made either by a factory or from a complexFilter XML
 * element. Both routes obtain a filter, stop on an error code or a null result, and pass it to
 * setStyleFilter, whose code they return unless a later step replaces it.
 */
#include "graph/GraphManager.h"
#include "graph/editing/ComplexFilterUnpacking.h"
#include "graph/editing/IStyleFactory.h"
#include "graph/xml/ComplexFilterXml.h"
#include "foundation/XmlHelpers.h"

namespace quill
{
    int GraphManager::applyStyleFromFactory (IStyleFactory* factory, GenericFilter::Ptr* created, const juce::var& argument)
    {
        if (factory == nullptr)
            return GraphErrorCode::nullArgument;

        // Set before create, which may need the render target to make the filter.
        factory->setRenderTargetContext (getRenderTargetContext());

        GenericFilter::Ptr filter;
        FilterInfo information;

        if (auto code = factory->create (filter, &information, argument))
            return code;

        if (filter == nullptr)
            return ResultCode::failed;

        auto code = setStyleFilter (filter.get());

        // Dissolving works on a style already installed in the graph, so it runs only after
        // setStyleFilter returned 0.
        if (code == 0 && factory->needsPostProcessing())
        {
            if (auto* style = dynamic_cast<ComplexFilter*> (filter.get()))
                code = dissolveComplexFilter (style);
            else
                code = GraphErrorCode::incompatible;   // only a style can be dissolved
        }

        // Filled even when installing or dissolving failed, but left untouched by the early
        // returns above; callers must go by the returned code.
        if (created != nullptr)
            *created = filter;

        return code;
    }

    int GraphManager::loadStyleFromXml (const juce::XmlElement* element, const juce::Rectangle<int>* canvas)
    {
        if (element == nullptr || ! tagNameIs (element, "complexFilter"))
            return ResultCode::failed;

        GenericFilter::Ptr style;

        if (auto code = createComplexFilterFromXml (element, -1, &style, nullptr))
            return code;

        if (style == nullptr)
            return ResultCode::failed;

        auto code = setStyleFilter (style.get());

        if (canvas != nullptr)
            style->adaptToCanvasSize (canvas->getWidth(), canvas->getHeight());

        return code;
    }
}
