#pragma once

#include "model/filter/GenericFilter.h"
#include "model/filter/IRenderTargetContext.h"

namespace quill
{
    /** The factory of a style database item: it makes the filter that installs the item (a
        built-in filter, a preset's filter, a style as a complex filter). The style database
        implements it; the graph sets the render target context before it asks for a filter. */
    class IStyleFactory
    {
    public:
        virtual ~IStyleFactory() = default;

        /** Makes the filter (a new reference for the caller) and, when a record is given, fills
            the style information. 0 or an error code. */
        virtual int create (GenericFilter::Ptr& filter, FilterInfo* styleInformation, const juce::var& argument = {}) = 0;

        /** True when the made filter is a style to dissolve into the graph it is installed in. */
        virtual bool needsPostProcessing() = 0;

        /** The identity of the item the factory installs (null when it installs no stored item):
            what an object records as its applied style. */
        virtual juce::Uuid getItemIdentity() const  { return {}; }

        /** The render target the filter is made for (not owned), or null. */
        void setRenderTargetContext (IRenderTargetContext* context) noexcept  { renderTargetContext = context; }
        IRenderTargetContext* getRenderTargetContext() const noexcept         { return renderTargetContext; }

    private:
        IRenderTargetContext* renderTargetContext = nullptr;
    };
}
