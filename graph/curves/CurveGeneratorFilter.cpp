#include "graph/curves/CurveGeneratorFilter.h"
#include "model/pins/CurveOutputPin.h"

namespace quill
{
    CurveGeneratorFilter::CurveGeneratorFilter (const juce::String& name, const juce::String& description)
        : GeneratorFilter (name, description),
          bypassCurve (std::make_unique<CurveGeneratorLinear>())
    {
        bypassCurve->setParameters (0.0, 1.0, 0.0, 1.0, false);
    }

    CurveGeneratorFilter::~CurveGeneratorFilter() = default;

    int CurveGeneratorFilter::processBypassed (RenderContext* context)
    {
        CurveGenerator* curve = nullptr;

        if (auto* feeding = getGeneratorInput())
            curve = getInputCurve (feeding);

        if (curve == nullptr)
            curve = bypassCurve.get();

        if (auto* output = dynamic_cast<CurveOutputPin*> (getOutputPin (0)))
            output->setCurve (curve, context);

        RenderContext::reportProgress (context, 1);
        return ok;
    }
}
