#pragma once

#include "model/generators/CurveGenerator.h"
#include <vector>

namespace quill
{
    /** One-dimensional fractal noise: octaves of cubic-interpolated lattice noise from an integer
        hash, summed with falling amplitudes around 0.5. Runs of the curve that overshoot 1 or
        undershoot 0 are compressed softly into the knees above 0.95 and below 0.05 (the regions
        are found once per set operation by scanning the curve). There is no random state: the
        same parameters give the same curve; a periodic curve ends where it starts.
    */
    class CurveGeneratorNoise : public CurveGenerator
    {
    public:
        static constexpr int sampleCount = 1000;
        static constexpr int largestScale = 300;
        static constexpr double upperKnee = 0.95;
        static constexpr double lowerKnee = 0.05;

        /** One run of the curve that is compressed into a knee: [start, end] in t; a positive
            factor for an overshoot, a negative one for an undershoot. */
        struct SoftLimitRegion
        {
            double start = 0.0, end = 0.0, factor = 0.0;

            /** The run's extreme minus its knee, of which the factor is 0.05 over. */
            double span = 0.0;
        };

        /** setNoise (0.2, 0.5, 0, 1, 160, 0.4, 1, true). */
        CurveGeneratorNoise();

        double computeShape (double t) override;

        /** Roughness is the amplitude ratio from one octave to the next; the scale (clamped to
            1..largestScale, so that the lattice period stays positive) sets the base frequency
            largestScale + 1 - scale; the detail in tenths sets the number of octaves; the
            variation picks the hash. Finds the soft-limit regions, then redraws the preview. */
        void setNoise (double roughness, double amplitude, double rangeStart, double rangeEnd,
                       int scale, double detail, int variation, bool periodic);

        int getBaseFrequency() const noexcept       { return baseFrequency; }
        int getOctaveCount() const noexcept         { return octaveCount; }
        double getLastOctaveWeight() const noexcept { return lastOctaveWeight; }

        /** The soft-limit regions found by the last set operation, in t order. */
        const std::vector<SoftLimitRegion>& getSoftLimitRegions() const noexcept { return regions; }

        /** The lattice value at index n for a hash offset, in (-1, 1]; 0 at n = 0. */
        static double latticeValue (juce::uint32 n, juce::uint32 hashOffset) noexcept;

        /** The shape before the soft limit is applied. */
        double computeRawShape (double t) const noexcept;

    private:
        void findSoftLimitRegions();
        double applySoftLimit (double t, double v) const noexcept;

        double roughness = 0.2, firstAmplitude = 0.25;
        int scale = 160;
        double detail = 0.4;
        int variation = 1;
        juce::uint32 hashOffset = 100000;
        int baseFrequency = 141, octaveCount = 5;
        double lastOctaveWeight = 0.0;
        bool periodic = true;
        std::vector<SoftLimitRegion> regions;
    };
}
