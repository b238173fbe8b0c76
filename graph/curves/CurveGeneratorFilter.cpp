/*
 * Keeps a curve available downstream while a curve generator filter is bypassed, using either the
 * upstream curve or a line prepared once in the constructor.
 */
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
        auto* output = dynamic_cast<CurveOutputPin*> (getOutputPin (0));
        auto* feeding = getGeneratorInput();
        auto* upstream = feeding != nullptr ? getInputCurvePin (feeding) : nullptr;

        if (output != nullptr)
        {
            // A connected pin without data counts as no input, so the output still gets a curve.
            if (upstream != nullptr && upstream->getData() != nullptr)
                output->passCurveThrough (upstream, context);
            else
                output->setCurve (bypassCurve.get(), context);
        }

        // Runs even when output 0 is not a curve pin and nothing was published.
        RenderContext::reportProgress (context, 1);
        return ok;
    }
}
