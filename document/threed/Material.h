#pragma once

#include "foundation/XImage.h"
#include <memory>

namespace quill
{
    /** One material of a scene: a plain colour (kind 1) or a texture (kind 2), optionally with an
        alpha map. The images are shared with the mesh that loaded them, so either may go first. */
    class Material
    {
    public:
        enum Kind { plainColour = 1, textured = 2 };

        Material() = default;
        explicit Material (const juce::String& materialName) : name (materialName) {}

        juce::String name;
        int kind = plainColour;
        juce::Colour diffuse { (juce::uint8) 192, (juce::uint8) 192, (juce::uint8) 192 };
        std::shared_ptr<XImage> texture;
        std::shared_ptr<XImage> alphaMap;
        bool hasAlphaMap = false;
        bool hasTexture = false;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Material)
    };
}
