/*
 * Builds the property group of one layer and the blend mode enumeration it starts with. The
 * position of an entry in the group is its meaning, so the names table, the offsets and the order
 * of creation must stay in step.
 */
#include "model/result/LayerProperties.h"
#include "foundation/BlendModes.h"

namespace quill
{
    juce::String LayerProperty::getName (int offset)
    {
        static const char* const names[] = { "Blending Mode", "Opacity (%)", "Visible", "Locked",
                                             "Name", "Use custom name", "Alpha map", "Use alpha map" };

        // An offset outside 0 to 7 gives an empty string instead of reading past the table.
        return juce::isPositiveAndBelow (offset, perLayer) ? juce::String (names[offset]) : juce::String();
    }

    void addBlendModeItems (EnumProperty& enumeration)
    {
        // The item keeps the untranslated name and only its description is translated, so the
        // names stay the same in every language.
        for (auto& name : BlendModes::getChoiceNames())
            enumeration.addItem (name, TRANS (name), -1);
    }

    EnumProperty makeBlendModeEnumeration()
    {
        EnumProperty modes;
        addBlendModeItems (modes);
        modes.setSelected (0);
        return modes;
    }

    std::vector<std::unique_ptr<Property>> createLayerPropertyGroup()
    {
        using namespace LayerProperty;

        auto modes = makeBlendModeEnumeration();
        std::vector<std::unique_ptr<Property>> group;

        // Takes over the raw pointer: the new Property owns the value.
        auto add = [&group] (int typeId, FilterPropertyCommon* value, bool listed)
        {
            group.push_back (std::make_unique<Property> (typeId, std::unique_ptr<FilterPropertyCommon> (value), listed));
        };

        // The entries must be added in offset order, since layer i finds its property at i x 8 +
        // offset: the opacity of layer 2 is entry 17. An entry inserted in between would shift all
        // that follow.
        add (Property::enumType,   new FilterProperty<EnumProperty> (modes, modes, modes, getName (blendingMode)), true);
        add (Property::intType,    new FilterProperty<int> (0, 100, 100, getName (opacity)), true);
        add (Property::boolType,   new FilterProperty<bool> (false, true, true, getName (visible),
                                                             TRANS ("Determines the visibility of the layer")), true);
        add (Property::boolType,   new FilterProperty<bool> (false, true, false, getName (locked),
                                                             TRANS ("If the layer is locked it is protected against changes")), false);
        add (Property::stringType, new FilterProperty<juce::String> (juce::String(), getName (name), TRANS ("Layer name")), true);
        add (Property::boolType,   new FilterProperty<bool> (true, true, true, getName (useCustomName),
                                                             TRANS ("Use custom name")), true);
        add (Property::objectType, new FilterProperty<PropertyObjectPtr> ({}, {}, {}, getName (alphaMap), TRANS ("Mask")), true);
        add (Property::boolType,   new FilterProperty<bool> (false, true, true, getName (useAlphaMap), TRANS ("Use Mask")), true);

        return group;
    }
}
