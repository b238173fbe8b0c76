#pragma once

#include "filters/BuiltInImageGenerator.h"

namespace quill
{
    /** The grey procedural textures of seeded lattice noise: clouds, wood rings, marble veins and
        a woven textile. Every pixel is a function of its position in the picture, so each tile is
        computed on its own and the tiles equal one whole render. */
    class NoiseTextureGenerator : public BuiltInImageGenerator
    {
    public:
        using BuiltInImageGenerator::BuiltInImageGenerator;

        int process (RenderContext* context) override;
        int runKernelOnTestImage (XImage& image) override;

    protected:
        /** The class's kernel on an image placed by the context on a W x H picture. With
            testRun, the test run's fixed arguments where it has them. */
        virtual int drawTexture (XImage& image, int width, int height, bool testRun, RenderContext* context) const = 0;

        /** "Seed value", the last property of every class (declared by it). */
        IntHandle seedValue;
    };

    class CloudTextureGenerator : public NoiseTextureGenerator
    {
    public:
        CloudTextureGenerator (const juce::String& name, const juce::String& description);
        void declareProperties() override;
    protected:
        int drawTexture (XImage&, int, int, bool, RenderContext*) const override;

    private:
        DoubleHandle coverage, density;
    };

    class WoodTextureGenerator : public NoiseTextureGenerator
    {
    public:
        WoodTextureGenerator (const juce::String& name, const juce::String& description);
        void declareProperties() override;
    protected:
        int drawTexture (XImage&, int, int, bool, RenderContext*) const override;

    private:
        IntHandle rings;
    };

    class MarbleTextureGenerator : public NoiseTextureGenerator
    {
    public:
        MarbleTextureGenerator (const juce::String& name, const juce::String& description);
        void declareProperties() override;
    protected:
        int drawTexture (XImage&, int, int, bool, RenderContext*) const override;

    private:
        FloatHandle xPeriod, yPeriod;
    };

    class TextileTextureGenerator : public NoiseTextureGenerator
    {
    public:
        TextileTextureGenerator (const juce::String& name, const juce::String& description);
        void declareProperties() override;
    protected:
        int drawTexture (XImage&, int, int, bool, RenderContext*) const override;
    };
}
