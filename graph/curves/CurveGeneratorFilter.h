#pragma once

#include "model/generators/GeneratorFilter.h"
#include "model/generators/CurveGeneratorShapes.h"

namespace quill
{
    /** The common base of the built-in curve generator filters: a generator whose output 0 is a
        curve (a CurveOutputPin the derived filter creates) and which owns the curve generator that
        produces it.

        Besides a derived filter's own generator it owns a bypass curve generator, the identity
        line (domain 0 to 1, range 0 to 1, not inverted), which serves only while the filter is
        bypassed. Derived filters supply createPins, declareProperties and process.
    */
    class CurveGeneratorFilter : public GeneratorFilter
    {
    public:
        CurveGeneratorFilter (const juce::String& name, const juce::String& description);
        ~CurveGeneratorFilter() override;

        /** Publishes on output 0 the curve that the generator input delivers, or, when there is
            none, the identity line; reports one finished unit. 0. */
        int processBypassed (RenderContext* context) override;

        /** The identity line used while bypassed (kept by the filter). */
        CurveGenerator* getBypassCurveGenerator() const noexcept   { return bypassCurve.get(); }

    private:
        std::unique_ptr<CurveGeneratorLinear> bypassCurve;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurveGeneratorFilter)
    };
}
