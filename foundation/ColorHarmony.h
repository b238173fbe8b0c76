#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** The colours of a colour harmony. The colour tools compute them; a palette only keeps them.

        Types: 0 none, 1 Triad, 2 Complementary, 3 Shades, 4 Analogous, 5 Monochromatic, 6 Compound.
    */
    class ColorHarmony
    {
    public:
        enum Type
        {
            none = 0,
            triad,
            complementary,
            shades,
            analogous,
            monochromatic,
            compound,
            numTypes
        };

        ColorHarmony() = default;
        ColorHarmony (const ColorHarmony&) = default;
        ColorHarmony& operator= (const ColorHarmony&) = default;
        virtual ~ColorHarmony() = default;

        /** The name stored in files: "none", "Triad", "Complementary", "Shades", "Analogous",
            "Monochromatic", "Compound"; empty for a type outside the table. */
        static juce::String getTypeName (int type);

        /** The type whose name equals the text exactly (case-sensitive); 0 when none does. */
        static int getTypeFromName (const juce::String& name);

        juce::Array<juce::Colour> colours;   /**< The harmony's colours. */
        int type = none;                     /**< One of Type. */
        int parameter = 0;                   /**< The tool's parameter for this harmony. */
    };
}
