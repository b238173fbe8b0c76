/*
 * Builds a noise curve by summing octaves of interpolated hash values and then squeezing its
 * overshoots back into [0, 1]. setNoise derives the octave constants, scans the curve for runs
 * that leave the interval, and redraws the preview last. Evaluation takes the raw sum and passes
 * it through the stored regions. The scan uses that same evaluation, so the region list is both
 * its output and part of its input.
 */
#include "model/generators/CurveGeneratorNoise.h"
#include <cmath>

namespace quill
{
    namespace
    {
        /** The most octaves: the lattice period base frequency x 2^octaves must stay within 32 bits
            (the largest base frequency is 300 < 2^9). */
        constexpr int maximumOctaves = 22;
    }

    CurveGeneratorNoise::CurveGeneratorNoise()
    {
        // findSoftLimitRegions stops adding at this same count, so the list does not reallocate.
        regions.reserve ((size_t) sampleCount);
        setNoise (0.2, 0.5, 0.0, 1.0, 160, 0.4, 1, true);
    }

    double CurveGeneratorNoise::latticeValue (juce::uint32 n, juce::uint32 offset) noexcept
    {
        // Index 0 is pinned to 0, so every octave vanishes at t = 0 and the curve starts at 0.5. A
        // periodic curve wraps to this index at t = 1 and ends there too.
        if (n == 0)
            return 0.0;

        // The hash relies on unsigned arithmetic wrapping at 32 bits. The mask keeps 31 bits, and
        // dividing by 2^30 gives 0 up to just under 2.
        juce::uint32 h = n + offset;
        h = h ^ (h << 13);
        auto bits = (h * (h * h * 15731u + 789221u) - 771171059u) & 0x7fffffffu;
        return 1.0 - (double) bits / 1073741824.0;
    }

    double CurveGeneratorNoise::computeRawShape (double t) const noexcept
    {
        // Positions left of the lattice's start are not part of the curve.
        if (! (t > 0.0))
            t = 0.0;

        double sum = 0.0;
        auto amplitude = firstAmplitude;
        juce::uint32 m = 2;
        const auto F = (juce::uint32) baseFrequency;

        for (int o = 1; o <= octaveCount; ++o)
        {
            // The number of lattice cells in this octave: base frequency 141 gives 282, then 564.
            // At most it is 300 x 2^22, about 1.26 billion, so even the sum of almost 3Q below
            // fits in 32 bits.
            const juce::uint32 Q = F * m;
            auto pos = t * (double) F * (double) m;
            auto whole = (juce::uint32) std::trunc (pos);
            auto i0 = whole % Q;
            auto f = pos - (double) whole;

            // The neighbours are i0 - 1, i0 + 1 and i0 + 2. For i0 = 0 the left one wraps to the
            // largest unsigned value, which is still a valid hash input.
            juce::uint32 i1 = i0 + 1, i2 = i1 + 1, im = i2 - 3;

            if (periodic)
            {
                i1 %= Q;
                i2 %= Q;
                // 2Q is added because i2 may already have wrapped to 0: with Q = 2 and i2 = 0,
                // adding Q alone would go below zero.
                im = (i2 + 2 * Q - 3) % Q;
            }

            auto a = latticeValue (im, hashOffset), b = latticeValue (i0, hashOffset);
            auto c = latticeValue (i1, hashOffset), d = latticeValue (i2, hashOffset);
            // Coefficients of a cubic that equals b at f = 0 and c at f = 1; a and d only bend it
            // in between, which can push it past both.
            auto P3 = (d - c) - (a - b);
            auto Q3 = (a - b) - P3;
            auto R3 = c - a;
            auto octave = ((P3 * f + Q3) * f + R3) * f + b;

            auto contribution = octave * amplitude;

            // A weight of 0 means there is no fractional octave, so the last one counts in full.
            if (o == octaveCount && lastOctaveWeight != 0.0)
                contribution *= lastOctaveWeight;

            sum += contribution;
            amplitude *= roughness;
            m *= 2;
        }

        return sum + 0.5;
    }

    double CurveGeneratorNoise::applySoftLimit (double t, double v) const noexcept
    {
        // Regions are in ascending order and do not overlap, so the first one ending at or after t
        // is the only candidate. For an extreme of 1.2 the span is 0.25: 1.2 becomes 1, 1.0
        // becomes 0.96, and 0.95 stays put, so the curve joins on without a jump.
        for (auto& r : regions)
        {
            if (r.end >= t)
            {
                // knee + 0.05 (v - knee) / span is knee + (v - knee) x factor, written so that
                // the run's extreme lands on exactly 1 or exactly 0.
                if (r.start <= t)
                    v = r.factor > 0.0 ? upperKnee + 0.05 * ((v - upperKnee) / r.span)
                                       : lowerKnee - 0.05 * ((v - lowerKnee) / r.span);
                break;
            }
        }

        return v;
    }

    double CurveGeneratorNoise::computeShape (double t)
    {
        setSegment (1);
        return applySoftLimit (t, computeRawShape (t));
    }

    void CurveGeneratorNoise::findSoftLimitRegions()
    {
        // Must come before sampling, since computeShape would apply the old regions. Regions added
        // during the scan end before the samples still ahead, so those are read uncompressed.
        regions.clear();

        const double step = 1.0 / sampleCount;
        auto sample = [this, step] (int i) { return computeShape ((double) i * step); };

        int i = 0;

        while (i <= sampleCount)
        {
            auto v = sample (i);
            bool over = v > 1.0, under = v < 0.0;

            if (! over && ! under)
            {
                ++i;
                continue;
            }

            // A run is noticed when it passes 1 or 0 but reaches back to the knee: samples 0.9,
            // 0.97, 1.1, 1.02, 0.94 give a region from 0.97 to 1.02 with span 0.15.
            auto inRun = [over] (double value) { return over ? value > upperKnee : value < lowerKnee; };
            auto extreme = v;
            int j = i + 1;

            for (; j <= sampleCount; ++j)
            {
                auto vj = sample (j);

                if (! inRun (vj))
                    break;

                extreme = over ? std::max (extreme, vj) : std::min (extreme, vj);
            }

            // Picks up the samples between the knee and the limit that the forward scan had
            // already stepped over.
            int b = i - 1;

            while (b >= 0 && inRun (sample (b)))
                --b;

            if (regions.size() < (size_t) sampleCount)
            {
                SoftLimitRegion r;
                r.start = (double) (b + 1) * step;
                r.end = (double) (j - 1) * step;
                // Never zero: the extreme lies beyond 1 or 0, so the span exceeds 0.05 in size and
                // its sign tells the knee.
                r.span = extreme - (over ? upperKnee : lowerKnee);
                r.factor = 0.05 / r.span;
                regions.push_back (r);
            }

            // The sample that ended the run is looked at again: a curve that drops from above 1
            // straight below 0 between two samples starts its next run there.
            i = j;
        }
    }

    void CurveGeneratorNoise::setNoise (double newRoughness, double amplitude, double rangeStart, double rangeEnd,
                                        int newScale, double newDetail, int newVariation, bool newPeriodic)
    {
        // Passes the current invert flag back in, so this operation leaves it unchanged.
        setRangeAndInvert (rangeStart, rangeEnd, isInverted());
        roughness = newRoughness;
        // Lattice values swing both ways around the centre, so half the amplitude goes to each
        // side.
        firstAmplitude = amplitude / 2.0;
        periodic = newPeriodic;
        variation = newVariation;
        // Widened first so that a large variation cannot overflow a signed int; the cast then
        // wraps.
        hashOffset = (juce::uint32) ((juce::int64) newVariation * 100000);

        // A scale above the largest would give a base frequency of 0 or less, and with it a lattice
        // period of 0 to take the modulo of.
        scale = juce::jlimit (1, largestScale, newScale);
        baseFrequency = (largestScale + 1) - scale;

        detail = newDetail;
        auto octaves = std::isfinite (detail) ? detail * 10.0 : 0.0;
        auto whole = std::trunc (octaves);
        // Limited before the cast, as a huge double does not fit an int. Detail 0.4 gives 5 full
        // octaves; 0.45 gives 6, the last at half weight.
        octaveCount = (int) juce::jlimit (-1.0, (double) maximumOctaves, whole) + 1;
        lastOctaveWeight = octaves - whole;

        if (lastOctaveWeight > 0.0)
            ++octaveCount;

        if (octaveCount > maximumOctaves)
        {
            octaveCount = maximumOctaves;
            lastOctaveWeight = 0.0;
        }

        // The preview evaluates through the regions, so they have to be found first.
        findSoftLimitRegions();
        drawPreview (nullptr);
    }
}
