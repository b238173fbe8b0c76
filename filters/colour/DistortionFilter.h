#pragma once

#include "filters/BuiltInFilter.h"

namespace quill
{
    /** Moves every pixel by a seeded noise field ("Distortion", "Roughness", "Interpolate", "Seed
        value", "Effect strength"). Moved positions may lie anywhere, so the input is read through
        a sparse image over its whole area and the requested rectangle is pulled only as the
        buffer drawn into. */
    class NoiseDistortionTF : public BuiltInFilter
    {
    public:
        NoiseDistortionTF (const juce::String& name, const juce::String& description);
        void declareProperties() override;
        int process (RenderContext* context) override;
        /** Twice the area's pixels: the buffer and the source reads. */
        int getWorkPixelCount (const Area& area) override;
        float getRenderCost (const Area& area) override;
        int runKernelOnTestImage (XImage& image) override;

    private:
        IntHandle distortion, roughness;
        BoolHandle interpolate;
        IntHandle seedValue, strength;
    };
}
