#pragma once

#include "model/generators/CurveGenerator.h"
#include <vector>

namespace quill
{
    /** A periodic wave (sine, rectangle, triangle or bounce) with optional random variation of
        the amplitude and of the half-cycle lengths. The random tables are kept across set
        operations and rebuilt only when the frequency, the variation or a variance changes, so
        the same settings always give the same curve.
    */
    class CurveGeneratorWave : public CurveGenerator
    {
    public:
        /** The wave types, as the wave filter's enumeration lists them. */
        enum WaveType { sine = 0, rectangle = 1, triangle = 2, bounce = 3 };

        CurveGeneratorWave();
        double computeShape (double t) override;

        /** s = (a + 1) / 2 (the shape bias), phase offset = (1 - phase) / 2; the domain is left as
            it is. */
        void setWave (double a, double amplitudeVariance, double frequencyVariance, double phase,
                      double rangeStart, double rangeEnd, int waveType, int frequency, int variation, bool invert);

        /** The entries of the two random tables (for tests and previews of the variation). */
        const std::vector<double>& getAmplitudeTable() const noexcept { return amplitudeTable; }
        const std::vector<double>& getFrequencyTable() const noexcept { return frequencyTable; }

        /** The next double of the wave's generator: its next 32-bit value, read as unsigned,
            over 4294967295. */
        static double nextDouble (juce::Random& random) noexcept;

    private:
        void prepare();
        int tableIndex (int i) const noexcept;

        double s = 0.5, k = 0.0;
        double amplitudeVariance = 0.0, frequencyVariance = 0.0, phaseOffset = 0.5;
        int waveType = sine;
        double frequency = 1.0;
        int variation = 1;
        std::vector<double> amplitudeTable, frequencyTable;
        double tableFrequency = -1.0;
        int tableVariation = -1;
        double tableAmplitudeVariance = 0.0, tableFrequencyVariance = 0.0;
        juce::Random random { 0 };
    };
}
