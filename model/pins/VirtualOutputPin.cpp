/*
 * Answers for an output pin inside a complex filter's graph, so that callers outside can treat the
 * whole graph as one filter. Calls for pictures, area and state go straight to the inner pin, with
 * a fallback when there is none. Cost and progress instead come from a walk over the inner filter
 * and the filters upstream of it. The pin and the filter list are looked up anew for each call, so
 * changes to the inner graph show at the next one.
 */
#include "model/pins/VirtualOutputPin.h"
#include "model/filter/GenericFilter.h"

namespace quill
{
    VirtualOutputPin::VirtualOutputPin (GenericFilter* o, GenericFilter* inner, int index, const juce::String& n)
        : OutputPin (o, n), innerFilter (inner), innerIndex (index)
    {
    }

    OutputPin* VirtualOutputPin::getInnerPin() const
    {
        return innerFilter != nullptr ? innerFilter->getOutputPin (innerIndex) : nullptr;
    }

    juce::ReferenceCountedArray<GenericFilter> VirtualOutputPin::getInnerChain() const
    {
        juce::ReferenceCountedArray<GenericFilter> chain;

        if (innerFilter != nullptr)
        {
            innerFilter->collectUpstreamFilters (chain);
            // The inner filter goes in front of the collected ones. The array holds counted
            // references, so the filters stay alive while a caller walks it.
            chain.insert (0, innerFilter);
        }

        return chain;
    }

    std::unique_ptr<XImage> VirtualOutputPin::getPreviewImage()
    {
        if (auto* inner = getInnerPin())
            return inner->getPreviewImage();

        return {};
    }

    bool VirtualOutputPin::hasArea()
    {
        auto* inner = getInnerPin();
        return inner != nullptr && inner->hasArea();
    }

    std::unique_ptr<XImage> VirtualOutputPin::getResult (const Area& rectangle)
    {
        // The bypass step has to come before the inner pin is asked, so that the result read below
        // already reflects it.
        if (auto* o = getOwner(); o != nullptr && o->getBypassMode() == 1 && innerIndex == 0)
        {
            RenderContext context (o, rectangle);
            o->processBypassed (&context);
        }

        if (auto* inner = getInnerPin())
            return inner->getResult (rectangle);

        return {};
    }

    void VirtualOutputPin::reset()
    {
        OutputPin::reset();
    }

    int VirtualOutputPin::getThumbnail (std::unique_ptr<XImage>& thumbnail, int size, int version)
    {
        if (auto* inner = getInnerPin())
            return inner->getThumbnail (thumbnail, size, version);

        // Without an inner pin the caller's thumbnail is left as it was passed in.
        return 0;
    }

    std::unique_ptr<XImage> VirtualOutputPin::renderNow()
    {
        if (auto* inner = getInnerPin())
            return inner->renderNow();

        return {};
    }

    Pin::Area VirtualOutputPin::getOutputArea()
    {
        if (auto* inner = getInnerPin())
            return inner->getOutputArea();

        return {};
    }

    bool VirtualOutputPin::isDirty() const noexcept
    {
        if (auto* inner = getInnerPin())
            return inner->isDirty();

        return OutputPin::isDirty();
    }

    OutputPin::Holding VirtualOutputPin::peekHolding()
    {
        if (auto* inner = getInnerPin())
            return inner->peekHolding();

        return Holding::nothing;
    }

    void VirtualOutputPin::prepareProgress (const Area& rectangle)
    {
        auto* o = getOwner();

        if (! rectangle.has_value() || o == nullptr || o->getKind() != GenericFilter::complexKind)
            return;

        // Prepares pin 0 of each filter, whatever innerIndex is, because getProgress and
        // getRenderCost read those same pins.
        for (auto* f : getInnerChain())
            if (auto* pin = f->getOutputPin (0))
                pin->prepareProgress (rectangle);
    }

    float VirtualOutputPin::estimateRenderCost (const Area& rectangle)
    {
        // An estimate that cannot be made counts as 1, whereas getRenderCost answers 0 without an
        // inner pin.
        if (! rectangle.has_value() || getInnerPin() == nullptr)
            return 1.0f;

        float sum = 0.0f;

        for (auto* f : getInnerChain())
            if (auto* pin = f->getOutputPin (0))
                sum += pin->estimateRenderCost (rectangle);

        return sum;
    }

    float VirtualOutputPin::getProgress()
    {
        if (getInnerPin() == nullptr)
            return 1.0f;

        float weighted = 0.0f, costs = 0.0f;

        for (auto* f : getInnerChain())
        {
            if (auto* pin = f->getOutputPin (0))
            {
                auto cost = pin->getRenderCost();
                // Progress is weighted by cost, so expensive filters dominate: costs 3 and 1 with
                // progress 0.5 and 1.0 give (1.5 + 1.0) / 4 = 0.625.
                weighted += cost * pin->getProgress();
                costs += cost;
            }
        }

        // With no cost anywhere the division below would be 0 / 0, so having nothing to do is
        // reported as finished.
        if (costs == 0.0f)
            return 1.0f;

        return juce::jlimit (0.0f, 1.0f, weighted / costs);
    }

    float VirtualOutputPin::getRenderCost()
    {
        if (getInnerPin() == nullptr)
            return 0.0f;

        float sum = 0.0f;

        for (auto* f : getInnerChain())
            if (auto* pin = f->getOutputPin (0))
                sum += pin->getRenderCost();

        return sum;
    }

    std::unique_ptr<XImage> VirtualOutputPin::getImage()
    {
        if (auto* inner = getInnerPin())
            return inner->getImage();

        return {};
    }

    XImage* VirtualOutputPin::getOwnedImage()
    {
        if (auto* inner = getInnerPin())
            return inner->getOwnedImage();

        return nullptr;
    }
}
