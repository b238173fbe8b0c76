#pragma once

#include "model/pins/OutputPin.h"

namespace quill
{
    /** The output of a complex filter: it stands for output pin number `innerIndex` of a filter
        inside the complex filter's graph (for a style, the graph's result filter) and forwards to
        it, looking the inner pin up each time. Work, cost and progress are summed over the inner
        filter and every filter upstream of it (each filter's first output pin). */
    class VirtualOutputPin : public OutputPin
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<VirtualOutputPin>;

        VirtualOutputPin (GenericFilter* owner, GenericFilter* innerFilter, int innerIndex, const juce::String& name);

        std::unique_ptr<XImage> getPreviewImage() override;
        bool hasArea() override;

        /** Runs the owner's bypass step first when the owner is bypassed and this is inner pin 0. */
        std::unique_ptr<XImage> getResult (const Area& rectangle) override;

        void reset() override;
        int getThumbnail (std::unique_ptr<XImage>& thumbnail, int size, int version) override;
        std::unique_ptr<XImage> renderNow() override;
        Area getOutputArea() override;
        /** The inner pin's: this pin computes nothing itself, so its own flag never clears. */
        bool isDirty() const noexcept override;
        Holding peekHolding() override;
        void prepareProgress (const Area& rectangle) override;
        float estimateRenderCost (const Area& rectangle) override;
        float getProgress() override;
        float getRenderCost() override;
        std::unique_ptr<XImage> getImage() override;
        XImage* getOwnedImage() override;

        /** The inner pin, or null when the inner filter has no output pin at the index. */
        OutputPin* getInnerPin() const;

        GenericFilter* getInnerFilter() const noexcept { return innerFilter; }
        int getInnerIndex() const noexcept             { return innerIndex; }

    private:
        /** The inner filter and every filter upstream of it. */
        juce::ReferenceCountedArray<GenericFilter> getInnerChain() const;

        GenericFilter* innerFilter;
        int innerIndex;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VirtualOutputPin)
    };
}
