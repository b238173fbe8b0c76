/*
 * Publishes a filter's curve on a pin and gives consumers the curve itself or its values in a
 * table. Requests that need current data lock the pin and calculate a dirty owner before reading.
 */
#include "model/pins/CurveOutputPin.h"
#include "model/pins/InputPin.h"
#include "model/generators/CurveGenerator.h"
#include "foundation/RenderContext.h"

namespace quill
{
    CurveOutputPin::CurveOutputPin (GenericFilter* o, const juce::String& n)
        : PayloadOutputPin (o, n)
    {
    }

    CurveOutputPin::~CurveOutputPin()
    {
        picture = nullptr;   // the curve's own
    }

    CurveGenerator* CurveOutputPin::getData()
    {
        ScopedPinLock sl (lock);
        calculateWhenDirty();
        return curve;
    }

    CurveGenerator* CurveOutputPin::getCurve()
    {
        ScopedPinLock sl (lock);
        return curve;
    }

    void CurveOutputPin::setCurve (CurveGenerator* newCurve, RenderContext* context)
    {
        ScopedPinLock sl (lock);

        if (RenderContext::isCancelled (context))
            return;

        curve = newCurve;
        // A curve set directly has no upstream pin to lock.
        origin = nullptr;

        if (curve == nullptr)
            return;

        picture = curve->getPreviewImage();
        showPicture (false);
    }

    void CurveOutputPin::passCurveThrough (CurveOutputPin* upstream, RenderContext* context)
    {
        ScopedPinLock sl (lock);
        if (upstream == nullptr || upstream == this || RenderContext::isCancelled (context))
            return;

        setCurve (upstream->getData(), context);
        // Assigned last because setCurve clears it; the counted reference also keeps the upstream
        // pin alive.
        origin = upstream;
    }

    bool CurveOutputPin::sampleCurve (juce::uint8* table)
    {
        ScopedPinLock sl (lock);
        calculateWhenDirty();
        return fillFromCurve (curve, table);
    }

    bool CurveOutputPin::fillFromCurve (CurveGenerator* sampled, juce::uint8* table)
    {
        // sampleCurve already holds this lock, so it must be re-entrant; a downstream pin calling
        // in does not hold it yet.
        ScopedPinLock sl (lock);
        if (sampled == nullptr)
            return false;
        // The requested curve is handed along, not replaced by each pin's own. If A's curve passed
        // through B to C, sampling C locks C, B and A in that order, and A fills the table with
        // all three still locked.
        if (origin != nullptr)
            return origin->fillFromCurve (sampled, table);
        sampled->fillLookupTable (table);
        return true;
    }

    void CurveOutputPin::resultsForgotten()
    {
        picture = nullptr;
    }

    CurveOutputPin* getInputCurvePin (InputPin* input)
    {
        if (input == nullptr)
            return nullptr;

        if (auto source = input->getSource())
            return dynamic_cast<CurveOutputPin*> (source.get());

        return nullptr;
    }

    CurveGenerator* getInputCurve (InputPin* input)
    {
        auto* curvePin = getInputCurvePin (input);
        return curvePin != nullptr ? curvePin->getData() : nullptr;
    }

    // On false the table has not been written, so the caller must supply its own values.
    bool sampleInputCurve (InputPin* input, juce::uint8* table)
    {
        auto* curvePin = getInputCurvePin (input);
        return curvePin != nullptr && curvePin->sampleCurve (table);
    }
}
