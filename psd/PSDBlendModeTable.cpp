/*
 * Searches one fixed list of pairs from the top in both directions, so the earliest match wins. A
 * key that is read and written back can therefore change: "dkCl" is read as blendDarken, which is
 * written as "dark".
 */
#include "psd/PSDBlendModeTable.h"
#include "foundation/BlendModes.h"

namespace quill
{
    namespace
    {
        // For a mode with several keys, the one to be written must stand first: "lite" comes
        // before "lgCl" and "hMix".
        constexpr PSDBlendModeTable::Entry entries[] = {
            { blendNormal, "norm" },      { blendDarken, "dark" },       { blendLighten, "lite" },
            { blendHue, "hue" },          { blendSaturation, "sat" },    { blendColorBurn, "idiv" },
            { blendLuminosity, "lum" },   { blendMultiply, "mul" },      { blendScreen, "scrn" },
            { blendDissolve, "diss" },    { blendOverlay, "over" },      { blendHardLight, "hLit" },
            { blendSoftLight, "sLit" },   { blendDifference, "diff" },   { blendLinearBurn, "lbrn" },
            { blendDarken, "dkCl" },      { blendScreen, "scrn" },       { blendColorDodge, "div" },
            { blendLinearDodge, "lddg" }, { blendLighten, "lgCl" },      { blendVividLight, "vLit" },
            { blendLinearLight, "lLit" }, { blendPinLight, "pLit" },     { blendExclusion, "smud" },
            { blendColor, "colr" },       { blendLighten, "hMix" },
        };
    }

    int PSDBlendModeTable::getNumEntries() noexcept               { return (int) std::size (entries); }
    // The index is not checked; it must lie between 0 and getNumEntries() - 1.
    const PSDBlendModeTable::Entry& PSDBlendModeTable::getEntry (int index) noexcept { return entries[index]; }

    int PSDBlendModeTable::getModeForKey (const juce::String& key)
    {
        // Case counts, and blanks after a three-letter key do not matter.
        for (const auto& e : entries)
            if (key.startsWith (e.key))
                return e.mode;

        return blendNormal;
    }

    juce::String PSDBlendModeTable::getKeyForMode (int mode)
    {
        // Padding turns "hue" into "hue ", since the table holds some keys without their blank.
        for (const auto& e : entries)
            if (e.mode == mode)
                return juce::String (e.key).paddedRight (' ', 4);

        return "norm";
    }
}
