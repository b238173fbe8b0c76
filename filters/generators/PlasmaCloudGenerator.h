#pragma once

#include "filters/BuiltInImageGenerator.h"
#include "foundation/XPalette.h"

namespace quill
{
    /** A coloured plasma cloud: a square midpoint-displacement texture whose corners take the
        first four palette colours, made once per setting and output size, then shown at its own
        scale from the output's top-left corner or, with "Resize", stretched over the output.
        Tiles sample a counted snapshot of the texture, so they never wait on each other. */
    class PlasmaCloudGenerator : public BuiltInImageGenerator
    {
    public:
        PlasmaCloudGenerator (const juce::String& name, const juce::String& description);

        void declareProperties() override;
        int process (RenderContext* context) override;
        int runKernelOnTestImage (XImage& image) override;

        /** How many textures were made so far. */
        int getTextureCount() const noexcept     { return texturesMade.load(); }

    private:
        struct Settings
        {
            int sizeMode = 0, roughness = 0, seed = 0, width = 0, height = 0;
            bool resize = false;
            bool operator== (const Settings&) const = default;
        };

        /** The texture of these settings, kept or made; null when the render was cancelled. */
        std::shared_ptr<const XImage> obtainTexture (const Settings& settings, const XPalette* palette, RenderContext* context);

        juce::CriticalSection textureLock;
        std::shared_ptr<const XImage> plasmaTexture;
        Settings textureSettings;
        XPalette texturePalette;
        std::atomic<int> texturesMade { 0 };
        IntHandle roughness;
        PaletteHandle paletteColours;
        BoolHandle resize;
        IntHandle seedValue;
    };
}
