#pragma once

#include "model/pins/PayloadOutputPin.h"
#include "foundation/XPalette.h"

namespace quill
{
    class InputPin;

    /** The output pin of a palette (kind 3, format 9, set by its creator): a counted reference to
        the palette its filter published, shown as a 320 x 320 swatch of colour bars.
    */
    class PaletteOutputPin : public PayloadOutputPin
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<PaletteOutputPin>;

        static constexpr int swatchSize = 320;

        PaletteOutputPin (GenericFilter* owner, const juce::String& name);
        ~PaletteOutputPin() override;

        /** Under the pin lock: calculates the owner when dirty, then answers the palette (the
            pin's), or null. */
        XPalette* getData();

        /** Publishes a palette: dropped while rendering is stopped; otherwise the pin holds it (a
            null palette only lets go of the old one), rebuilds its swatch and shows it. */
        void setPalette (XPalette* palette);

        /** The palette last published, without calculating. */
        XPalette* getPalette();

        /** Redraws the swatch: white, colour i of n (in index order) from x = i x 320 / n, 320 / n + 1
            wide, and a black frame. Called under the pin lock. */
        void buildPreview();

    protected:
        void resultsForgotten() override;

    private:
        XPalette::Ptr palette;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PaletteOutputPin)
    };

    /** The palette at the source of an input pin, or null (see getInputCurve). */
    XPalette* getInputPalette (InputPin* input);
}
