/*
 * Turns a position t into a wave value in two stages: prepare derives the bias factor and the
 * random tables from the settings, and computeShape reads them for each t. The wave is cut into
 * half cycles, whose boundaries and extreme values the tables can shift. setWave stores new
 * settings and prepares them before it redraws the preview. computeShape also records the current
 * segment, so a call changes the generator's state.
 */
#include "model/generators/CurveGeneratorWave.h"
#include <cmath>

namespace quill
{
    namespace
    {
        /** The longest table kept: far beyond any frequency the wave filter offers, short enough
            that a corrupt setting cannot exhaust memory. */
        constexpr double maximumTableLength = 1 << 20;
    }

    CurveGeneratorWave::CurveGeneratorWave()
    {
        prepare();
        drawPreview (nullptr);
    }

    // Without the unsigned cast, half of the values would be negative. The divisor is the largest
    // 32-bit value, so both 0 and 1 can occur.
    double CurveGeneratorWave::nextDouble (juce::Random& r) noexcept
    {
        return (double) (juce::uint32) r.nextInt() / 4294967295.0;
    }

    void CurveGeneratorWave::prepare()
    {
        // An s of 0 has no finite factor; k then keeps its old value, and computeShape handles
        // that case without it.
        if (s != 0.0)
            k = 1.0 / s - 2.0;

        // Frequency 1 gives 9 entries. At t = 1 and phase offset 1, p is 6.5, so d = 6 and e = 7,
        // and a shift by one half cycle reads entry 8, the last. The limits apply before the cast
        // to int and leave at least one entry.
        auto length = (int) juce::jlimit (1.0, maximumTableLength, std::trunc (frequency * 2.0 + 2.0) + 5.0);
        bool reallocated = false;

        if (frequency != tableFrequency)
        {
            amplitudeTable.assign ((size_t) length, 0.0);
            frequencyTable.assign ((size_t) length, 0.0);
            tableVariation = -1;
            tableFrequency = frequency;
            reallocated = true;
        }

        if (reallocated || variation != tableVariation
              || amplitudeVariance != tableAmplitudeVariance || frequencyVariance != tableFrequencyVariance)
        {
            // Seeding before each refill makes the tables depend on the settings alone, not on how
            // often they were rebuilt.
            random.setSeed (variation);

            // Each pass draws the amplitude first and then the frequency; changing that order
            // would change existing curves. A changed variance only rescales the same random
            // numbers.
            for (size_t i = 0; i < amplitudeTable.size(); ++i)
            {
                amplitudeTable[i] = nextDouble (random) * amplitudeVariance * 0.5;
                frequencyTable[i] = (nextDouble (random) - 0.5) * frequencyVariance;
            }

            tableVariation = variation;
            tableAmplitudeVariance = amplitudeVariance;
            tableFrequencyVariance = frequencyVariance;
        }
    }

    int CurveGeneratorWave::tableIndex (int i) const noexcept
    {
        // The tables cover t in [0, 1] with a phase offset in [0, 1]; anything else reads the
        // nearest entry.
        return juce::jlimit (0, (int) amplitudeTable.size() - 1, i);
    }

    double CurveGeneratorWave::computeShape (double t)
    {
        // The start value keeps d - 1 from going below 0. With phase offset 0.5, bounce starts at
        // p = 2, on a minimum, and the others at p = 3.5, halfway through a falling half cycle.
        auto c0 = waveType == bounce ? 1.0 : 2.5;
        auto p = (t * frequency + phaseOffset) * 2.0 + c0;
        auto d = (int) std::trunc (p);
        auto e = d + 1;
        auto f = p - (double) d;

        // Boundary i lies at i + frequencyTable[i]. A point before its shifted lower boundary
        // belongs to the previous half cycle, and one past the upper boundary to the next. With f
        // = 0.1 and a lower shift of 0.3, f becomes 1.1 in the previous one; if that one starts
        // unshifted, the result is 1.1 / 1.3, about 0.85.
        if (frequencyVariance != 0.0)
        {
            if (frequencyTable[(size_t) tableIndex (d)] > f)
            {
                e = d;
                d = d - 1;
                f = f + 1.0;
            }
            else if (f > frequencyTable[(size_t) tableIndex (e)] + 1.0)
            {
                d = e;
                e = e + 1;
                f = f - 1.0;
            }

            auto fd = frequencyTable[(size_t) tableIndex (d)];
            auto fe = frequencyTable[(size_t) tableIndex (e)];
            auto span = fe - fd + 1.0;
            // A variance of 1 allows shifts of 0.5 and -0.5, which shrink the half cycle to
            // nothing.
            f = span != 0.0 ? (f - fd) / span : 0.0;
        }

        // Taken before the swap, so neighbouring half cycles keep different numbers: d = 3 gives
        // 6, or 7 in the part where rectangle and triangle have f above 0.5.
        auto segment = 2 * d;

        // Odd half cycles run backwards. After the swap d is the even boundary, where v is 0, and
        // e the odd one, where v is 1.
        if ((d & 1) != 0)
        {
            f = 1.0 - f;
            std::swap (d, e);
        }

        // The bias maps 0.5 to s and keeps both ends: s = 0.25 gives k = 2 and 0.5 / 2 = 0.25.
        if (s == 0.0)
            f = 0.0;
        else if (s == 1.0)
            f = 1.0;
        else
            f = f / ((1.0 - f) * k + 1.0);

        double v = 0.0;

        switch (waveType)
        {
            case rectangle:
                v = f <= 0.5 ? 0.0 : 1.0;
                if (f > 0.5)
                    ++segment;
                break;

            case triangle:
                v = f;
                if (f > 0.5)
                    ++segment;
                break;

            case bounce:
            {
                // Uses the upper half of the smoothstep curve, which leaves 0 at a slope and
                // arrives at 1 flat; mirrored, this gives pointed minima and round maxima.
                auto q = f / 2.0 + 0.5;
                v = std::abs ((3.0 - 2.0 * q) * q * q - 0.5) * 2.0;
                break;
            }

            case sine:
            default:
                v = (3.0 - 2.0 * f) * f * f;
                break;
        }

        setSegment (segment);

        if (amplitudeVariance == 0.0)
            return v;

        // v = 0 becomes ad and v = 1 becomes 1 - ae. Adjacent half cycles share the entry at their
        // common boundary, so they meet there at the same value.
        auto ad = amplitudeTable[(size_t) tableIndex (d)];
        auto ae = amplitudeTable[(size_t) tableIndex (e)];
        return (1.0 - ad - ae) * v + ad;
    }

    void CurveGeneratorWave::setWave (double a, double newAmplitudeVariance, double newFrequencyVariance, double phase,
                                      double rangeStart, double rangeEnd, int newWaveType, int newFrequency,
                                      int newVariation, bool invert)
    {
        s = (a + 1.0) / 2.0;
        amplitudeVariance = newAmplitudeVariance;
        frequencyVariance = newFrequencyVariance;
        // Phase 1 gives offset 0, phase 0 gives 0.5 and phase -1 gives 1, a whole cycle further
        // on.
        phaseOffset = (1.0 - phase) / 2.0;
        waveType = newWaveType;
        frequency = (double) newFrequency;
        variation = newVariation;
        prepare();
        setRangeAndInvert (rangeStart, rangeEnd, invert);
        drawPreview (nullptr);
    }
}
