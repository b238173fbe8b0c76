#pragma once

#include "graph/curves/CurveGeneratorFilter.h"
#include "model/pins/CurveOutputPin.h"

namespace quill::test
{
    /** A curve generator filter whose curve pin carries its own `curve`, a curve generator of the
        test's kind (set it up after construction). */
    template <typename Curve>
    class CurveTestFilter : public CurveGeneratorFilter
    {
    public:
        explicit CurveTestFilter (const juce::String& name = "Curve") : CurveGeneratorFilter (name, "test curve")
        {
            initialize();
        }

        void createPins() override
        {
            CurveOutputPin::Ptr out (new CurveOutputPin (this, "Curve"));
            out->setType (PinType::curve, 8);
            addOutputPin (out.get());
        }

        void declareProperties() override {}

        int process (RenderContext* context) override
        {
            if (auto* out = curvePin())
                out->setCurve (&curve, context);

            return 0;
        }

        CurveOutputPin* curvePin() { return dynamic_cast<CurveOutputPin*> (getOutputPin (0)); }

        Curve curve;
    };
}
