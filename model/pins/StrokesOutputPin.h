#pragma once

#include "model/pins/PayloadOutputPin.h"
#include "foundation/Strokes.h"

namespace quill
{
    class InputPin;

    /** The output pin of strokes (kind 5, format 10, set by its creator): a counted reference to
        the strokes its filter published, shown as a drawing of them on white at their reference
        size.
    */
    class StrokesOutputPin : public PayloadOutputPin
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<StrokesOutputPin>;

        StrokesOutputPin (GenericFilter* owner, const juce::String& name);
        ~StrokesOutputPin() override;

        /** Under the pin lock: calculates the owner when dirty, then answers the strokes (the
            pin's), or null. */
        Strokes* getData();

        /** Under the pin lock: calculates when dirty, then answers a new list of copies of the
            strokes that touch the rectangle; null without strokes. */
        Strokes::Ptr getStrokes (juce::Rectangle<int> rectangle, RenderContext* context);

        /** Publishes strokes: dropped while rendering is stopped; otherwise the pin holds them (null
            only lets go of the old ones), redraws its picture and shows it. */
        void setStrokes (Strokes* strokes);

        /** The strokes last published, without calculating. */
        Strokes* getCurrentStrokes();

        /** Redraws the picture: at the strokes' reference size, white, the strokes drawn in and a
            black frame; none without strokes. Called under the pin lock. */
        void buildPreview();

    protected:
        /** A reset drops the picture and the strokes. */
        void resultsForgotten() override;

    private:
        Strokes::Ptr strokes;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StrokesOutputPin)
    };

    /** The strokes at the source of an input pin, or null (see getInputCurve). */
    Strokes* getInputStrokes (InputPin* input);
}
