#pragma once

#include "model/Property.h"
#include <vector>

namespace quill
{
    /** The group of eight properties each layer of a result filter owns: layer i holds the
        entries i x 8 + offset of the result filter's property list. */
    namespace LayerProperty
    {
        enum Offset
        {
            blendingMode  = 0,   ///< enumeration of the 23 layer modes; mode = selected position + 1
            opacity       = 1,   ///< int percent, 0..100
            visible       = 2,
            locked        = 3,   ///< not listed: the layer browser toggles it
            name          = 4,   ///< the custom layer name
            useCustomName = 5,
            alphaMap      = 6,   ///< counted AlphaMap or null
            useAlphaMap   = 7
        };

        /** Properties per layer written by this program. */
        constexpr int perLayer = 8;

        /** The property names, by offset. */
        juce::String getName (int offset);
    }

    /** Appends the 23 layer blend modes (Normal ... Xor, modes 1 to 23 in order), each named by
        its choice name, described by its translation, with the value -1. */
    void addBlendModeItems (EnumProperty& enumeration);

    /** The enumeration of the layer modes with Normal selected. */
    EnumProperty makeBlendModeEnumeration();

    /** A new group of the eight layer properties with their initial values: Normal, 100 %,
        visible, unlocked, no name, custom name used, no alpha map, alpha map used. */
    std::vector<std::unique_ptr<Property>> createLayerPropertyGroup();
}
