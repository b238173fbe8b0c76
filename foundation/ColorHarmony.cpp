#include "foundation/ColorHarmony.h"

namespace quill
{
    namespace
    {
        const char* const typeNames[] = { "none", "Triad", "Complementary", "Shades",
                                          "Analogous", "Monochromatic", "Compound" };
    }

    juce::String ColorHarmony::getTypeName (int type)
    {
        if (type < 0 || type >= numTypes)
            return {};

        return typeNames[type];
    }

    int ColorHarmony::getTypeFromName (const juce::String& name)
    {
        for (int i = 0; i < numTypes; ++i)
            if (name == typeNames[i])
                return i;

        return none;
    }
}
