#pragma once

#include "filters/BuiltInImageGenerator.h"

namespace quill
{
    /** Delivers one of the textures embedded in the program ("texture_" + name + ".jpg", a blank
        in the name standing for an underscore), scaled to the render scale. It has no "Image size":
        the output is the texture's own size times the scale, stored whole at (0, 0) by the first
        tile, so the others come from the output pin's cache.

        The decoded texture is kept across renders and scale changes and dropped when the whole
        output is invalidated, after loading from XML, or when "Texture" names another one.
    */
    class BuiltInTextureSourceGenerator : public BuiltInImageGenerator
    {
    public:
        BuiltInTextureSourceGenerator (const juce::String& name, const juce::String& description);
        ~BuiltInTextureSourceGenerator() override;

        /** "Texture", bound to the texture picker of the property registry. */
        void declareProperties() override;

        /** Reads "Texture", and also files that stored it in a property called "Text". */
        int loadFromXml (const juce::XmlElement* element) override;

        /** Drops the decoded texture, then invalidates the whole output. */
        void invalidateAll() override;

        /** With the generator input connected: a copy of the area (none without one). Otherwise
            (0, 0, side x scale) of the texture; none without a texture or an open project. */
        Area getInputAreaForOutputArea (const Area& area, Pin* pin) override;

        /** The connected generator input's image; else the whole scaled texture, stored at
            (0, 0) whatever was asked. 1 without a texture or an open project. */
        int process (RenderContext* context) override;

        /** The connected generator input's image; else a transparent picture of the scaled
            texture's size (the frame's bypass would read a size property this class lacks).
            2 without a texture. */
        int processBypassed (RenderContext* context) override;

        /** No work; 10. */
        int runKernelOnTestImage (XImage& image) override;

        /** True when the texture "Texture" names is decoded (now or before). */
        bool loadTexture();

        /** How many times a texture was decoded since construction. */
        int getDecodeCount() const noexcept         { return decodeCount.load(); }

        /** The embedded resource name for a "Texture" value; empty when none is chosen. */
        static juce::String resourceNameFor (const juce::String& texture);

        static constexpr int typeIndex = 97;
        static constexpr int noTexture = 1;

    private:
        /** The output size at the render scale, at least 1 x 1; none without a texture. */
        Area scaledSize();

        TextHandle texture;
        std::unique_ptr<XImage> textureImage;
        juce::String textureName;          // the resource textureImage was decoded from
        juce::CriticalSection textureLock;
        std::atomic<int> decodeCount { 0 };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BuiltInTextureSourceGenerator)
    };
}
