/*
 * Makes one square plasma texture and cuts the requested tiles out of it. For each request,
 * process gathers the settings and palette, gets the texture from obtainTexture, and samples its
 * area into a new image. The cached texture, its settings and its palette belong together and are
 * read and replaced under textureLock.
 */
#include "filters/generators/PlasmaCloudGenerator.h"
#include "kernels/WatercolourKernels.h"
#include "foundation/Vector2D.h"

namespace quill
{
    PlasmaCloudGenerator::PlasmaCloudGenerator (const juce::String& name, const juce::String& description)
        : BuiltInImageGenerator (name, description)
    {
        setCostFactor (32.0f);
        initialize();
    }

    void PlasmaCloudGenerator::declareProperties()
    {
        declareImageSize();
        roughness = declareInt ("Roughness", 0, 0, 100);
        auto colours = declared::namedPalette ("Default Palette", { 0xff0000ffu, 0xffff0000u, 0xff008000u, 0xffffff00u });
        paletteColours = declarePalette ("Palette Colors", colours.get());
        resize = declareBool ("Resize", false);
        seedValue = declareInt ("Seed value", 0, 0, 100000);
    }

    std::shared_ptr<const XImage> PlasmaCloudGenerator::obtainTexture (const Settings& settings, const XPalette* palette,
                                                                        RenderContext* context)
    {
        const XPalette none;
        const auto& wanted = palette != nullptr ? *palette : none;

        // The lock is held while the texture is made, so a second tile with the same settings
        // waits and then finds it ready. Sampling happens outside the lock on the returned shared
        // pointer, which keeps a texture alive even after another replaces it.
        const juce::ScopedLock sl (textureLock);
        if (plasmaTexture != nullptr && textureSettings == settings && texturePalette == wanted)
            return plasmaTexture;

        // An empty palette counts as none: the kernel draws its colours from the seed.
        std::shared_ptr<const XImage> made = generatePlasmaCloud (settings.width, settings.height, palette,
                                                                  settings.roughness, settings.seed, context);
        if (RenderContext::isCancelled (context))
            return nullptr;   // the settings stay as they were, so the next call makes it again

        ++texturesMade;
        plasmaTexture = made;
        textureSettings = settings;
        texturePalette = wanted;
        return plasmaTexture;
    }

    int PlasmaCloudGenerator::process (RenderContext* context)
    {
        if (RenderContext::isCancelled (context))
            return 0;
        auto* out = getOutputPin (0);
        // This test comes before the pass-through, so a pin without an output area answers
        // noOutputSize even when an input is connected.
        if (out == nullptr || ! out->getOutputArea().has_value())
            return noOutputSize;
        if (passThrough (context))
            return 0;

        const auto picture = computeOutputSize();
        if (! picture.has_value() || picture->isEmpty())
            return noOutputSize;

        Settings settings;
        settings.sizeMode = imageSize.selected();
        settings.roughness = roughness.value();
        settings.resize = resize.value();
        settings.seed = seedValue.value();
        settings.width = picture->getWidth();
        settings.height = picture->getHeight();

        const auto palette = paletteColours.value();
        const auto texture = obtainTexture (settings, palette.get(), context);
        if (texture == nullptr)
            return 0;

        const auto area = RenderContext::getArea (context).value_or (*picture);
        if (area.isEmpty())
            return emptyRequest;

        // Without "Resize" the texture keeps its own scale, anchored at the top-left corner.
        const int s = (int) nextPowerOfTwoAbove ((uint32_t) juce::jmax (settings.width, settings.height));
        const int spanX = settings.resize ? settings.width : s, spanY = settings.resize ? settings.height : s;

        XImage image (area.getWidth(), area.getHeight(), true);
        // The offset is relative to the picture: a tile at (138, 20) in a picture at (10, 20)
        // samples from (128, 0).
        sampleTextureInto (&image, *texture, area.getPosition() - picture->getPosition(), spanX, spanY, context);
        // Checked again before storing, so a partly sampled image is not published.
        if (RenderContext::isCancelled (context))
            return 0;

        RenderContext::reportProgress (context, (juce::int64) area.getWidth() * area.getHeight());
        storeResult (image, area);
        return 0;
    }

    int PlasmaCloudGenerator::runKernelOnTestImage (XImage&)
    {
        const auto palette = paletteColours.value();
        // Calls the kernel directly at a fixed size, since obtainTexture would answer repeated
        // passes from its cache.
        for (int i = 0; i < 10; ++i)
            generatePlasmaCloud (1024, 1024, palette.get(), roughness.value(), seedValue.raw(), nullptr);
        return 10;
    }
}
