#pragma once

#include "model/pins/PayloadOutputPin.h"

namespace quill
{
    class CurveGenerator;
    class InputPin;
    class RenderContext;

    /** The output pin of a curve (kind 2, format 8, set by its creator). The curve belongs to the
        filter that publishes it; the pin only refers to it and shows the curve's own preview
        picture, which it never deletes.
    */
    class CurveOutputPin : public PayloadOutputPin
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<CurveOutputPin>;

        CurveOutputPin (GenericFilter* owner, const juce::String& name);

        /** Touches neither the curve nor its picture. */
        ~CurveOutputPin() override;

        /** Under the pin lock: calculates the owner when dirty, then answers the curve (the pin's
            filter keeps it; readers use it only during the computation that asked), or null. */
        CurveGenerator* getData();

        /** The curve filter's way to publish its curve: nothing when the context is cancelled;
            otherwise the curve becomes the payload and, when it has a picture, the pin's area is the
            picture's and nothing is left to compute. */
        void setCurve (CurveGenerator* curve, RenderContext* context);

        /** The curve last published, without calculating. */
        CurveGenerator* getCurve();

        /** A curve filter passing on the curve of an upstream curve pin: the upstream's curve
            (calculated first) becomes the payload, and sampling locks the upstream pin too. */
        void passCurveThrough (CurveOutputPin* upstream, RenderContext* context);

        /** Calculates the owner when dirty and fills the 256-entry table from the curve while
            this pin and every pin the curve was passed through from are locked, so the filter
            that owns the curve cannot reconfigure it meanwhile. False without a curve. */
        bool sampleCurve (juce::uint8* table);

    protected:
        /** A reset forgets the picture; the curve keeps it for its filter. */
        void resultsForgotten() override;

    private:
        bool fillFromCurve (CurveGenerator* sampled, juce::uint8* table);

        CurveGenerator* curve = nullptr;
        Ptr origin;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurveOutputPin)
    };

    /** The curve at the source of an input pin: null when unconnected or when the source is not a
        curve pin, else the source's getData (which calculates a dirty source first). */
    CurveGenerator* getInputCurve (InputPin* input);

    /** The curve pin at the source of an input pin, or null. */
    CurveOutputPin* getInputCurvePin (InputPin* input);

    /** Samples the curve at the source of an input pin into 256 entries (CurveOutputPin::sampleCurve);
        false when there is none. Consumers sample this way rather than evaluating getInputCurve's
        curve unlocked. */
    bool sampleInputCurve (InputPin* input, juce::uint8* table);
}
