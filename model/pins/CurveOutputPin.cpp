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

        if (curve == nullptr)
            return;

        picture = curve->getPreviewImage();
        showPicture (false);
    }

    void CurveOutputPin::resultsForgotten()
    {
        picture = nullptr;
    }

    CurveGenerator* getInputCurve (InputPin* input)
    {
        if (input == nullptr)
            return nullptr;

        if (auto source = input->getSource())
            if (auto* curvePin = dynamic_cast<CurveOutputPin*> (source.get()))
                return curvePin->getData();

        return nullptr;
    }
}
