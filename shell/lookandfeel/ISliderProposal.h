#pragma once

namespace quill
{
    /** A slider that may carry a proposed part of its range, which the look and feel marks as a
        band on the track. The slider class implements it beside juce::Slider. */
    class ISliderProposal
    {
    public:
        virtual ~ISliderProposal() = default;

        /** True while the band is to be drawn (the slider decides, say only while the mouse is over it). */
        virtual bool isProposalShown() const = 0;

        /** The proposal's minimum and maximum, in slider values. */
        virtual double getProposalStart() const = 0;
        virtual double getProposalEnd() const = 0;
    };
}
