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

    protected:
        /** A reset forgets the picture; the curve keeps it for its filter. */
        void resultsForgotten() override;

    private:
        CurveGenerator* curve = nullptr;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurveOutputPin)
    };

    /** The curve at the source of an input pin: null when unconnected or when the source is not a
        curve pin, else the source's getData (which calculates a dirty source first). */
    CurveGenerator* getInputCurve (InputPin* input);
}
