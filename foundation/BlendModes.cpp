/*
 * Blends one image onto another in place, one 32-bit premultiplied ARGB pixel after another, for a
 * given mode and opacity. Both public entry points go through blendWith, which checks the
 * arguments, clips the source to the destination and picks a rule object for the mode. runBlock
 * then walks the rows and blendPixel gives each new pixel, either from the rule or from a stored
 * table for pairs of opaque pixels. The rules share premultiplication tables built on first use.
 * Normal also has a vector path over whole rows, and Dissolve has a loop of its own. A cancelled
 * run keeps the pixels already written.
 */
#include "foundation/BlendModes.h"
#include "foundation/XImage.h"
#include "foundation/Premultiply.h"
#include "foundation/RenderContext.h"
#include "foundation/VectorDispatch.h"
#include "colourmath/ColourConversions.h"
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace quill
{
    namespace BlendModes
    {
        namespace
        {
            // Entry i belongs to mode i + 1, so the order here must follow the mode numbers.
            const char* const layerLabels[] = {
                "Normal", "Dissolve", "Darken", "Multiply", "Color Burn", "Linear Burn", "Lighten", "Screen",
                "Color Dodge", "Linear Dodge", "Overlay", "Soft Light", "Hard Light", "Vivid Light",
                "Linear Light", "PinLight", "Difference", "Exclusion", "Hue", "Saturation", "Color",
                "Luminosity", "Xor"
            };

            // The same order as layerLabels, with the spaces taken out. A mode added to one list
            // needs its entry at the same place in the other.
            const char* const choiceNames[] = {
                "Normal", "Dissolve", "Darken", "Multiply", "ColorBurn", "LinearBurn", "Lighten", "Screen",
                "ColorDodge", "LinearDodge", "Overlay", "SoftLight", "HardLight", "VividLight",
                "LinearLight", "PinLight", "Difference", "Exclusion", "Hue", "Saturation", "Color",
                "Luminosity", "Xor"
            };

            // Catches a missing or surplus entry in either list, but not two entries that have
            // changed places.
            static_assert (std::size (layerLabels) == lastLayerMode && std::size (choiceNames) == lastLayerMode);
        }

        // The mode is tested before it is used as an index, and a number that is not a layer mode
        // gives an empty string.
        juce::String getLayerLabel (int mode)   { return isLayerMode (mode) ? juce::String (layerLabels[mode - 1]) : juce::String(); }
        juce::String getChoiceName (int mode)   { return isLayerMode (mode) ? juce::String (choiceNames[mode - 1]) : juce::String(); }
        juce::StringArray getLayerLabels()      { return juce::StringArray (layerLabels, lastLayerMode); }
        juce::StringArray getChoiceNames()      { return juce::StringArray (choiceNames, lastLayerMode); }
    }

    namespace
    {
        using uint32 = juce::uint32;

        //==============================================================================
        // Premultiplication as two 256 x 256 tables, indexed [alpha * 256 + channel].
        struct AlphaTables
        {
            // Fills both tables for every pair of alpha and channel. Each alpha has its 256
            // entries in one run, so a rule can take a pointer to the row once and index it by
            // channel.
            AlphaTables()
            {
                for (uint32 a = 0; a < 256; ++a)
                    for (uint32 c = 0; c < 256; ++c)
                    {
                        unpremultiplied[a * 256 + c] = unpremultiplyChannel (c, a);
                        premultiplied[a * 256 + c] = premultiplyChannel (c, a);
                    }
            }

            std::array<uint8_t, 65536> unpremultiplied, premultiplied;
        };

        // The tables are built on the first call, and C++ makes that initialisation happen once
        // even when threads race for it. blendWith fetches the reference once per blend, so the
        // pixel loops do not repeat the check.
        const AlphaTables& alphaTables()
        {
            static const AlphaTables tables;
            return tables;
        }

        // Division by 255 and 255 x 255, rounded to the nearest integer (n >= 0). Exact rounding is
        // what keeps an opaque pixel opaque and an untouched pixel untouched, layer after layer.
        inline int div255 (int n) noexcept    { return (int) (((uint32) n + 127u) / 255u); }
        // The largest operand used here is 255 x 255 x 255 = 16581375, which fits an int and gives
        // 255.
        inline int div65025 (int n) noexcept  { return (int) (((uint32) n + 32512u) / 65025u); }

        inline int clampByte (int v) noexcept { return v < 0 ? 0 : (v > 255 ? 255 : v); }

        /** A pixel's alpha and its un-premultiplied red, green and blue. */
        struct Straight
        {
            int a;
            int c[3];
        };

        // Splits a word into alpha (top byte), red, green and blue, and looks up the three colours
        // in the table row of that alpha.
        inline Straight unpack (uint32 word, const AlphaTables& t) noexcept
        {
            const int a = (int) (word >> 24);
            const uint8_t* row = t.unpremultiplied.data() + a * 256;
            return { a, { row[(word >> 16) & 0xff], row[(word >> 8) & 0xff], row[word & 0xff] } };
        }

        // Nothing is masked here, so each argument must lie in 0..255; a 256 would spill into the
        // neighbouring channel. The rules cap or bound their results before they call this.
        inline uint32 pack (int a, int r, int g, int b) noexcept
        {
            return ((uint32) a << 24) | ((uint32) r << 16) | ((uint32) g << 8) | (uint32) b;
        }

        //==============================================================================
        // Blend functions B (Cd, Cs) per channel; results are clamped to 0..255 where they are used.
        struct Darken       { static int f (int d, int s) noexcept { return std::min (d, s); } };
        struct Lighten      { static int f (int d, int s) noexcept { return std::max (d, s); } };
        // The shift divides by 256, not 255, so white times white gives 65025 >> 8 = 254.
        struct Multiply     { static int f (int d, int s) noexcept { return (d * s) >> 8; } };
        // The test for s == 0 keeps the division defined. Small s can go far below zero (d = 0, s
        // = 1 gives -64770), which the caller's clamp turns into 0.
        struct ColorBurn    { static int f (int d, int s) noexcept { return s == 0 ? 0 : 255 - (255 - d) * 255 / s; } };
        struct LinearBurn   { static int f (int d, int s) noexcept { return d + s - 256; } };
        // Shares the division by 256 with Multiply: black on black gives 255 - 254 = 1.
        // ExactScreen below gives 0 for the same pair.
        struct Screen       { static int f (int d, int s) noexcept { return 255 - (((255 - d) * (255 - s)) >> 8); } };
        // s == 255 would divide by zero, so it is answered directly. Other values may pass 255: d
        // = 200, s = 200 gives 51000 / 55 = 927, clamped later.
        struct ColorDodge   { static int f (int d, int s) noexcept { return s == 255 ? 255 : d * 255 / (255 - s); } };
        struct LinearDodge  { static int f (int d, int s) noexcept { return d + s; } };
        // The destination picks the branch: dark values are multiplied and light ones screened.
        // With s = 100, d = 128 gives 100 and d = 129 gives 255 - 152 = 103.
        struct Overlay      { static int f (int d, int s) noexcept { return d <= 128 ? (2 * d * s) >> 8 : 255 - ((2 * (255 - d) * (255 - s)) >> 8); } };
        // s = 128 leaves the destination as it is, since (256 * d) >> 8 is d; s = 0 halves it.
        struct SoftLight    { static int f (int d, int s) noexcept { return s <= 128 ? ((s + 128) * d) >> 8 : 255 - (((382 - s) * (255 - d)) >> 8); } };
        // Overlay's two formulas, but chosen by the source instead of the destination.
        struct HardLight    { static int f (int d, int s) noexcept { return s <= 128 ? (2 * d * s) >> 8 : 255 - ((2 * (255 - d) * (255 - s)) >> 8); } };
        // Neither divisor can be zero: 511 - 2 * s runs from 255 at s = 128 down to 1 at s = 255,
        // and s == 0 is answered before the division by 2 * s.
        struct VividLight   { static int f (int d, int s) noexcept { return s >= 128 ? 256 * d / (511 - 2 * s) : (s == 0 ? 0 : 255 - 256 * (255 - d) / (2 * s)); } };
        // Ranges from -255 to 510 before the clamp.
        struct LinearLight  { static int f (int d, int s) noexcept { return d + 2 * s - 255; } };
        // At s = 128 the limit 2 * s is 256, above any destination byte, so the destination stays
        // unchanged.
        struct PinLight     { static int f (int d, int s) noexcept { return s <= 128 ? std::min (d, 2 * s) : std::max (d, 2 * s - 255); } };
        struct Difference   { static int f (int d, int s) noexcept { return std::abs (d - s); } };
        // The shift of a negative product rounds toward minus infinity (arithmetic shift).
        struct Exclusion    { static int f (int d, int s) noexcept { return 128 - (((d - 128) * (s - 128) * 2) >> 8); } };
        struct Xor          { static int f (int d, int s) noexcept { return d ^ s; } };
        // Divides by 255, so black on black stays 0 and white on anything stays 255.
        struct ExactScreen  { static int f (int d, int s) noexcept { return 255 - (255 - d) * (255 - s) / 255; } };

        /** Applies a per-channel blend function to the three channels. */
        template <class Channel>
        struct PerChannel
        {
            // The channel functions may return values outside a byte; this clamp brings them back
            // before a rule weights them.
            static void blend (const int* d, const int* s, int* out) noexcept
            {
                for (int i = 0; i < 3; ++i)
                    out[i] = clampByte (Channel::f (d[i], s[i]));
            }
        };

        // The HSL modes mix hue, saturation and lightness bytes and convert back once a pixel.
        enum class HslMix { hue, saturation, colour, luminosity };

        // The mix is a template argument, so each mode gets its own instance and the switch is
        // decided at compile time.
        template <HslMix kind>
        struct HslBlend
        {
            // Starts from the destination's hue, saturation and lightness and replaces the parts
            // that the mode takes from the source. Each output channel depends on all three input
            // channels, which is why rules using this blend cannot use the opaque pair tables.
            static void blend (const int* d, const int* s, int* out) noexcept
            {
                int hd, sd, ld, hs, ss, ls;
                rgbToHslBytes (d[0], d[1], d[2], hd, sd, ld);
                rgbToHslBytes (s[0], s[1], s[2], hs, ss, ls);

                int h = hd, sat = sd, l = ld;
                switch (kind)
                {
                    // A source without saturation is grey and has no hue of its own, so the result
                    // becomes grey too; otherwise the hue value standing in for it would tint the
                    // destination.
                    case HslMix::hue:        h = hs; sat = ss == 0 ? 0 : sd; break;
                    case HslMix::saturation: sat = ss; break;
                    case HslMix::colour:     h = hs; sat = ss; break;
                    case HslMix::luminosity: l = ls; break;
                }

                hslToRgbBytes (h, sat, l, out[0], out[1], out[2]);
                // Keeps the converted channels within the byte range that the rules' arithmetic
                // and pack rely on.
                for (int i = 0; i < 3; ++i)
                    out[i] = clampByte (out[i]);
            }
        };

        //==============================================================================
        // Compositing rules: how the blended colour is mixed with the destination. Each is a
        // function object taking (destination word, source word) and giving the new destination word.

        /** Coverage x = (o / 100) * as in single precision, X = x truncated. */
        struct Coverage
        {
            float factor;   // o / 100

            // Gives both forms of the coverage and tells whether there is anything to blend. At 50
            // percent an opaque source gives x = 127.5 and X = 127. A very faint source can give X
            // = 0 with x still above zero, and is then blended, not skipped.
            bool get (int as, float& x, int& X) const noexcept
            {
                x = factor * (float) as;
                X = (int) x;
                return x > 0.0f;     // nothing of the source reaches this pixel otherwise
            }
        };

        // The rounding form. The blend function's result counts as far as the destination is
        // opaque and the plain source colour for the rest; that mix is then laid over the
        // destination by the coverage. The output is premultiplied.
        template <class Blend>
        struct ShiftRule
        {
            Coverage coverage;
            const AlphaTables& t;

            uint32 operator() (uint32 d, uint32 s) const noexcept
            {
                float x;
                int X;
                // Returns the destination word itself, so an uncovered pixel keeps its exact bytes
                // instead of being rounded through the tables.
                if (! coverage.get ((int) (s >> 24), x, X))
                    return d;

                const auto dst = unpack (d, t);
                const auto src = unpack (s, t);
                int b[3];
                Blend::blend (dst.c, src.c, b);

                const int ad = dst.a;
                // Source-over alpha. An opaque destination gives 255 - X + X = 255 and stays
                // opaque; a transparent one gives X.
                const int A = div255 ((255 - X) * ad) + X;
                int out[3];
                for (int i = 0; i < 3; ++i)
                {
                    // Over a transparent destination (ad = 0) this is the source colour alone, as
                    // there is nothing to blend with.
                    const int mix = div255 ((255 - ad) * src.c[i] + ad * b[i]);
                    // Both terms are already weighted by alpha. Multiply at 50 percent with opaque
                    // channels d = 200 and s = 100: b = 78, mix = 78, then 9945 / 255 = 39 plus
                    // 6528000 / 65025 rounded to 100, so C = 139.
                    const int C = div255 ((int) ((float) mix * x)) + div65025 ((255 - X) * ad * dst.c[i]);
                    // A premultiplied channel may not exceed its alpha. The sum can, because x
                    // keeps the fraction that X drops: white on opaque white at x = 127.9 gives
                    // 128 + 128 = 256, cut to A = 255.
                    out[i] = std::min (C, A);
                }
                return pack (A, out[0], out[1], out[2]);
            }
        };

        /** The dividing form. Its colour is coverage-weighted already, i.e. premultiplied, and is
            stored as such (premultiplying it by A once more would darken every non-opaque result). */
        template <class Blend>
        struct DivideRule
        {
            Coverage coverage;
            const AlphaTables& t;

            // Follows the steps of ShiftRule, but its integer divisions truncate where that rule
            // rounds. The two therefore differ by small amounts and are not interchangeable for a
            // mode.
            uint32 operator() (uint32 d, uint32 s) const noexcept
            {
                float x;
                int X;
                if (! coverage.get ((int) (s >> 24), x, X))
                    return d;

                const auto dst = unpack (d, t);
                const auto src = unpack (s, t);
                int b[3];
                Blend::blend (dst.c, src.c, b);

                const int ad = dst.a;
                const int A = (255 - X) * ad / 255 + X;
                int out[3];
                for (int i = 0; i < 3; ++i)
                {
                    const int mix = (ad * b[i] + (255 - ad) * src.c[i]) / 255;
                    // Both terms are summed at a scale of 255 and divided once at the end. Darken
                    // at 50 percent with opaque channels d = 200 and s = 100: mix = 100, then
                    // (12750 + 25600) / 255 = 150.
                    const int C = ((int) ((float) mix * x) + (255 - X) * ad * dst.c[i] / 255) / 255;
                    out[i] = std::min (C, A);
                }
                return pack (A, out[0], out[1], out[2]);
            }
        };

        /** The single-precision form of the painting Multiply; stored premultiplied as computed. */
        struct FloatRule
        {
            Coverage coverage;
            const AlphaTables& t;

            // Blends and composites in one go, without a separate blend function. The casts to int
            // between the steps drop fractions on purpose of the result: removing one would change
            // the output bytes.
            uint32 operator() (uint32 d, uint32 s) const noexcept
            {
                float x;
                int X;
                if (! coverage.get ((int) (s >> 24), x, X))
                    return d;

                const auto dst = unpack (d, t);
                const auto src = unpack (s, t);
                const float ad = (float) dst.a;
                const float keep = (float) (255 - X);
                const int A = (int) (keep * ad / 255.0f + (float) X);
                int out[3];
                for (int i = 0; i < 3; ++i)
                {
                    // The product is divided by 255, so a white source leaves the destination
                    // channel as it is; 200 and 100 give 78.43, cut to 78.
                    const float m = (float) (int) ((float) dst.c[i] * (float) src.c[i] / 255.0f);
                    const float mix = (float) (int) ((m * ad + (255.0f - ad) * (float) src.c[i]) / 255.0f);
                    const int C = (int) (((float) (int) (mix * x) + keep * ad * (float) dst.c[i] / 255.0f) / 255.0f);
                    out[i] = std::min (C, A);
                }
                return pack (A, out[0], out[1], out[2]);
            }
        };

        /** Source over on premultiplied values. */
        struct NormalRule
        {
            int strength;   // floor (o * 255 / 100)
            const AlphaTables& t;

            // Scales the source by the strength, then adds what the source leaves visible of the
            // destination. normalRow repeats these steps in vector form, so a change here has to
            // be made there too.
            uint32 operator() (uint32 d, uint32 s) const noexcept
            {
                const int as = (int) (s >> 24);
                if (as == 0)
                    return d;

                // The source's effective alpha. Opacity 50 gives strength 127, and with as = 128
                // that makes 16256 / 255, rounded to 64.
                const int e = div255 (strength * as);
                const uint8_t* unpremultiplied = t.unpremultiplied.data() + as * 256;
                const uint8_t* premultiplied = t.premultiplied.data() + e * 256;
                // The colour is taken back to its straight value and premultiplied again by e, so
                // that it matches the reduced alpha.
                const int c[3] = { premultiplied[unpremultiplied[(s >> 16) & 0xff]],
                                   premultiplied[unpremultiplied[(s >> 8) & 0xff]],
                                   premultiplied[unpremultiplied[s & 0xff]] };

                const int ad = (int) (d >> 24);
                // A transparent destination may still hold colour bytes; this return keeps them
                // out of the result.
                if (ad == 0)
                    return pack (e, c[0], c[1], c[2]);

                const int keep = 255 - e;
                // The alpha needs no cap: the kept part is at most 255 - e, so the sum is at most
                // 255.
                return pack (e + div255 (ad * keep),
                             c[0] + div255 ((int) ((d >> 16) & 0xff) * keep),
                             c[1] + div255 ((int) ((d >> 8) & 0xff) * keep),
                             c[2] + div255 ((int) (d & 0xff) * keep));
            }
        };

        using Lanes = uint32 __attribute__ ((vector_size (32)));
        using SignedLanes = int32_t __attribute__ ((vector_size (32)));
        using FloatLanes = float __attribute__ ((vector_size (32)));

        /** div255 on eight lanes, in place: (n + 127) x 32897 >> 23 is (n + 127) / 255 for
            0 <= n <= 65025. */
        [[gnu::always_inline]] inline void div255Lanes (Lanes& n) noexcept
        {
            // The product peaks at 65152 x 32897 = 2143305344, so it fits a 32-bit lane.
            n = ((n + 127) * 32897u) >> 23;
        }

        using Bytes16 = uint8_t __attribute__ ((vector_size (16)));
        using Words16 = uint16_t __attribute__ ((vector_size (32)));
        using Words4 = uint32 __attribute__ ((vector_size (16)));
        using SignedWords4 = int32_t __attribute__ ((vector_size (16)));
        using PixelMasks = int64_t __attribute__ ((vector_size (32)));

        /** div255 on 16-bit lanes: with m = n + 127, (m + 1 + (m >> 8)) >> 8 is m / 255 for
            0 <= n <= 65025, and no step leaves 16 bits. */
        [[gnu::always_inline]] inline void div255Words (Words16& n) noexcept
        {
            // For the largest n, 65025, m is 65152 and the sum is 65152 + 1 + 254 = 65407, still
            // below 65536; shifted by 8 it gives 255.
            const Words16 m = n + 127;
            n = (m + 1 + (m >> 8)) >> 8;
        }

        /** The Normal rule on four pixels whose source pixels are all opaque: the source's
            alpha, and so the strength e, is the same for all, and every step fits 16-bit lanes. */
        [[gnu::always_inline]] inline void normalOverOpaqueSource (uint32* d, const uint32* s, uint16_t e) noexcept
        {
            // memcpy loads and stores the pixels without asking for 16-byte alignment, which a
            // block starting at any column could not promise.
            Bytes16 sourceBytes, destBytes;
            std::memcpy (&sourceBytes, s, sizeof (sourceBytes));
            std::memcpy (&destBytes, d, sizeof (destBytes));
            const Words16 source = __builtin_convertvector (sourceBytes, Words16);
            const Words16 dest = __builtin_convertvector (destBytes, Words16);

            const auto keep = (uint16_t) (255 - e);
            // Full strength has to bypass the shift, which would turn 255 into (65025 + 127) >> 8
            // = 254. An opaque source needs no un-premultiplying first.
            Words16 c = e == 255 ? source : (Words16) ((source * e + 127) >> 8);
            const Words16 alphaLane = { 0, 0, 0, 0xffff, 0, 0, 0, 0xffff, 0, 0, 0, 0xffff, 0, 0, 0, 0xffff };
            // The alpha lanes get e itself, because the colour formula falls short of it: 255 at e
            // = 128 would give 127. Alpha is the fourth byte of each pixel in memory on a
            // little-endian machine.
            c = (c & ~alphaLane) | (e & alphaLane);

            // At most 255 x 255 = 65025, which fits the lane and is the upper limit of
            // div255Words.
            Words16 kept = dest * keep;
            div255Words (kept);

            // A transparent destination pixel takes the source colour as it is: a mask over the
            // pixel's four lanes (one 64-bit lane of the widened bytes).
            Words4 destWords;
            std::memcpy (&destWords, d, sizeof (destWords));
            // The comparison gives -1 or 0 per pixel, and widening it as a signed value to 64 bits
            // spreads that over the pixel's four 16-bit lanes.
            const auto clearDest = (Words16) __builtin_convertvector ((SignedWords4) ((destWords >> 24) == 0), PixelMasks);
            const Words16 result = (c & clearDest) | ((c + kept) & ~clearDest);
            // Narrowing loses nothing: each lane of c is at most e and each lane of kept at most
            // 255 - e, so a sum is at most 255.
            const Bytes16 bytes = __builtin_convertvector (result, Bytes16);
            std::memcpy (d, &bytes, sizeof (bytes));
        }

        /** The Normal rule on a row, eight pixels at a time with the rule's own integer steps:
            un-premultiplying divides in single precision, which is exact for these operands (a
            quotient below 2^15 that is not whole lies at least 1/a from the next integer, more
            than half a unit in its last place). Opaque source pixels take 16-bit lanes. */
        QUILL_VECTOR_LOOP
        void normalRow (uint32* d, const uint32* s, int n, int strength, const AlphaTables& t) noexcept
        {
            // The e shared by the pixels of an opaque group, worked out once per row instead of
            // per group.
            const int opaqueStrength = div255 (strength * 255);
            int i = 0;
            // Handles full groups of eight only; i carries on into the loop at the end for the
            // remaining pixels.
            for (; i + 8 <= n; i += 8)
            {
                Lanes source, dest;
                std::memcpy (&source, s + i, sizeof (source));
                std::memcpy (&dest, d + i, sizeof (dest));

                const Lanes as = source >> 24, ad = dest >> 24;
                auto e = (Lanes) (strength * (SignedLanes) as);
                div255Lanes (e);
                const Lanes keep = 255 - e;
                // Lane masks, all ones where true, that stand in for the branches of the scalar
                // rule.
                const SignedLanes opaqueSource = (SignedLanes) (as == 255), fullStrength = (SignedLanes) (e == 255);

                uint64_t pairs[4];
                std::memcpy (pairs, s + i, sizeof (pairs));
                // The AND of four 64-bit words, each holding two pixels, keeps both alpha bytes at
                // 0xff only if all eight source alphas are 255. One pixel below that sends the
                // whole group down the general path.
                if (((pairs[0] & pairs[1] & pairs[2] & pairs[3]) & 0xff000000ff000000ull) == 0xff000000ff000000ull)
                {
                    normalOverOpaqueSource (d + i, s + i, (uint16_t) opaqueStrength);
                    normalOverOpaqueSource (d + i + 4, s + i + 4, (uint16_t) opaqueStrength);
                    continue;
                }

                // Transparent lanes keep the destination; dividing them by 1 keeps every quotient finite.
                const FloatLanes sourceAlpha = __builtin_convertvector ((SignedLanes) (as == 0 ? 1 : as), FloatLanes);

                Lanes keptAlpha = ad * keep;
                div255Lanes (keptAlpha);
                // Two answers are built side by side: spread for a transparent destination and
                // over for the rest. Both start with their alpha, and the loop adds the colours.
                Lanes spread = e << 24, over = (e + keptAlpha) << 24;
                // The shifts 0, 8 and 16 pick blue, green and red.
                for (int shift = 0; shift <= 16; shift += 8)
                {
                    const Lanes sc = (source >> shift) & 255;
                    const auto quotient = __builtin_convertvector (__builtin_convertvector ((SignedLanes) (sc * 255), FloatLanes) / sourceAlpha, SignedLanes);
                    // A channel above its own alpha would give more than 255 (200 at alpha 100
                    // gives 510), hence the cap. Opaque lanes take the channel as it is.
                    const Lanes straight = opaqueSource ? sc : (Lanes) (quotient > 255 ? 255 : quotient);
                    // As in the opaque path, full strength skips the shift, which would lower 255
                    // to 254.
                    const Lanes c = fullStrength ? straight : ((straight * e + 127) >> 8);
                    spread |= c << shift;
                    Lanes kept = ((dest >> shift) & 255) * keep;
                    div255Lanes (kept);
                    // c + kept is at most e + (255 - e) = 255, so no carry reaches the next
                    // channel and OR is enough to join them.
                    over |= (c + kept) << shift;
                }

                // The test for a transparent source comes second so that it overrides the other:
                // such a pixel keeps its destination word even when both are transparent.
                Lanes result = ad == 0 ? spread : over;
                result = as == 0 ? dest : result;
                std::memcpy (d + i, &result, sizeof (result));
            }

            // The last n % 8 pixels go through the scalar rule. Both forms must agree to the byte,
            // or a pixel's result would depend on its distance from the end of the row.
            const NormalRule rule { strength, t };
            for (; i < n; ++i)
                d[i] = rule (d[i], s[i]);
        }

        /** Lowers the destination's alpha by up to half the source's strength. */
        struct EraseRule
        {
            int strength;   // floor (o * 255 / 100)
            const AlphaTables& t;

            // Of the source only the alpha counts; its colour is not read.
            uint32 operator() (uint32 d, uint32 s) const noexcept
            {
                const int as = (int) (s >> 24);
                const int ad = (int) (d >> 24);
                // Without source or destination alpha there is nothing to erase, and the word is
                // returned untouched.
                if (as == 0 || ad == 0)
                    return d;

                const int k = div255 (strength * as);
                // Half the strength, rounded down: a full erase has k = 255 and h = 127. An opaque
                // pixel then goes to 128, and a second pass takes it to 64.
                const int h = (int) ((float) k * 0.5f);
                // Even when no alpha is taken away the colour goes through the two tables, so a
                // faint erase still rounds the colour of a translucent pixel.
                const int na = std::min (255, div255 ((255 - h) * ad));
                // The colour is made straight with the old alpha and premultiplied with the new
                // one, so it fades together with the alpha.
                const uint8_t* unpremultiplied = t.unpremultiplied.data() + ad * 256;
                const uint8_t* premultiplied = t.premultiplied.data() + na * 256;
                return pack (na,
                             premultiplied[unpremultiplied[(d >> 16) & 0xff]],
                             premultiplied[unpremultiplied[(d >> 8) & 0xff]],
                             premultiplied[unpremultiplied[d & 0xff]]);
            }
        };

        //==============================================================================
        enum class CancelCheck { none, perRow, everyTenthPixel };

        /** The destination rectangle where a source block of w x h at (x, y) meets the destination. */
        juce::Rectangle<int> clipBlock (const XImage& dest, int x, int y, int w, int h) noexcept
        {
            // The sums are made in 64 bits because x + w can pass the int range when a block is
            // placed far out. A block 30 wide at x = -10 over a destination 100 wide gives columns
            // 0 to 19.
            const juce::int64 left = juce::jmax<juce::int64> (0, x);
            const juce::int64 top = juce::jmax<juce::int64> (0, y);
            const juce::int64 right = juce::jmin<juce::int64> (dest.getWidth(), (juce::int64) x + w);
            const juce::int64 bottom = juce::jmin<juce::int64> (dest.getHeight(), (juce::int64) y + h);

            // Blocks that miss the destination or have no area give an empty rectangle, which
            // callers test for, instead of a negative size.
            if (right <= left || bottom <= top)
                return {};

            return { (int) left, (int) top, (int) (right - left), (int) (bottom - top) };
        }

        /** Whether a rule works channel by channel: for two opaque pixels each channel of its
            answer then depends on that channel of the two alone. */
        template <class Rule> constexpr bool worksChannelByChannel = false;
        // The HSL blends do not match these patterns and keep the default of false, as do the
        // Normal and erase rules; those run the rule for every pixel.
        template <class C> constexpr bool worksChannelByChannel<ShiftRule<PerChannel<C>>> = true;
        template <class C> constexpr bool worksChannelByChannel<DivideRule<PerChannel<C>>> = true;
        template <> constexpr bool worksChannelByChannel<FloatRule> = true;

        /** What a channel-by-channel rule gives two opaque pixels: [destination x 256 + source]. */
        using OpaquePairs = std::array<uint8_t, 65536>;

        /** The opaque pairs of a mode at an opacity, made once from the rule itself (so they are its
            own bytes) and kept; null for a rule that does not keep two opaque pixels opaque, once
            the store is full, and for a block too small to repay the making. */
        template <class Rule>
        const OpaquePairs* opaquePairsOf (int mode, float opacity, const Rule& rule, juce::Rectangle<int> block)
        {
            if constexpr (! worksChannelByChannel<Rule>)
            {
                return nullptr;
            }
            else
            {
                // Making a table takes 65536 calls of the rule, so blocks below 4096 pixels (64 x
                // 64) go without.
                if ((juce::int64) block.getWidth() * block.getHeight() < 4096)
                    return nullptr;

                // These statics belong to one instance of the template, so each rule type has its
                // own lock and store. The mode is still part of the key because two modes can
                // share a rule type, as blendXor and blendOverlapXor do.
                struct Kept { int mode; float opacity; std::unique_ptr<OpaquePairs> pairs; };
                static std::mutex lock;
                static std::vector<Kept> kept;
                // A limit per rule type: 64 tables of 65536 bytes, or 4 MiB.
                constexpr size_t most = 64;

                // Held while a table is made as well, so two threads asking for the same one do
                // not both build it; the second waits and finds it.
                const std::lock_guard<std::mutex> held (lock);
                // The pointer stays valid after the lock is released: entries are not removed
                // here, and when the vector grows it moves the owning pointers, not the tables.
                for (const auto& k : kept)
                    if (k.mode == mode && k.opacity == opacity)
                        return k.pairs.get();
                if (kept.size() >= most)
                    return nullptr;

                auto pairs = std::make_unique<OpaquePairs>();
                for (uint32 d = 0; d < 256; ++d)
                    for (uint32 s = 0; s < 256; ++s)
                    {
                        // Multiplying by 0x010101 puts the same byte in the three colour channels.
                        // As the rule treats them alike and apart, the lowest byte of the answer
                        // serves for all of them.
                        const uint32 out = rule (0xff000000u | (d * 0x010101u), 0xff000000u | (s * 0x010101u));
                        if ((out >> 24) != 255)
                            return nullptr;
                        (*pairs)[d * 256 + s] = (uint8_t) (out & 0xff);
                    }
                kept.push_back ({ mode, opacity, std::move (pairs) });
                return kept.back().pairs.get();
            }
        }

        /** The rule's answer, from the opaque pairs when both pixels are opaque. */
        template <class Rule>
        inline uint32 blendPixel (uint32 d, uint32 s, const Rule& rule, const OpaquePairs* pairs) noexcept
        {
            // The AND of the two words has a top byte of 255 only when both alphas are 255.
            if (pairs != nullptr && ((d & s) >> 24) == 255)
            {
                const auto& p = *pairs;
                // Each index is destination * 256 + source, formed by shifting the destination
                // channel straight into bits 8 to 15. The result's alpha is set to 255, which
                // opaquePairsOf checked while making the table.
                return 0xff000000u | ((uint32) p[((d >> 8) & 0xff00) | ((s >> 16) & 0xff)] << 16)
                                   | ((uint32) p[(d & 0xff00) | ((s >> 8) & 0xff)] << 8)
                                   |  (uint32) p[((d << 8) & 0xff00) | (s & 0xff)];
            }
            return rule (d, s);
        }

        // `block` is in destination coordinates and must already be clipped; x and y are where the
        // source's top left corner lies in the destination. `pairs` may be null, in which case the
        // rule does all the work.
        template <class Rule>
        void runBlock (XImage& dest, const XImage& src, juce::Rectangle<int> block, int x, int y,
                       const Rule& rule, RenderContext* context, CancelCheck check, const OpaquePairs* pairs)
        {
            const int n = block.getWidth();

            for (int row = block.getY(); row < block.getBottom(); ++row)
            {
                // Stopping here leaves the rows above blended and the rest as they were; nothing
                // is rolled back.
                if (check == CancelCheck::perRow && RenderContext::isCancelled (context))
                    return;

                uint32* d = dest.getLine (row) + block.getX();
                // Subtracting the offset turns destination coordinates into source ones: with x =
                // -10 and a block starting at column 0, reading begins at source column 10.
                const uint32* s = src.getLine (row - y) + (block.getX() - x);

                if (check == CancelCheck::everyTenthPixel)
                {
                    for (int i = 0; i < n; ++i)
                    {
                        // The count restarts with each row, so the first pixel of every row is
                        // checked too.
                        if (i % 10 == 0 && RenderContext::isCancelled (context))
                            return;
                        d[i] = blendPixel (d[i], s[i], rule, pairs);
                    }
                }
                else
                {
                    for (int i = 0; i < n; ++i)
                        d[i] = blendPixel (d[i], s[i], rule, pairs);
                }
            }
        }

        /** One draw per destination pixel, in row order, from a copy of the shared generator; a
            pixel whose draw falls under the opacity takes the source pixel (where it has one). */
        void dissolve (XImage& dest, const XImage& src, int x, int y, float opacity, RenderContext* context)
        {
            // Calls made while the shared generator stands at the same state therefore draw the
            // same pattern.
            juce::Random random (juce::Random::getSystemRandom());   // a copy: the shared one does not advance
            const auto covered = clipBlock (dest, x, y, src.getWidth(), src.getHeight());
            constexpr float scale = 1.0f / 4294967296.0f;

            // Goes over the whole destination, not just the covered part, so that a pixel's draw
            // depends on its place in the destination and not on where the source lies.
            for (int row = 0; row < dest.getHeight(); ++row)
            {
                if (RenderContext::isCancelled (context))
                    return;

                uint32* d = dest.getLine (row);
                const bool rowCovered = row >= covered.getY() && row < covered.getBottom();
                // Outside the covered rows there is no source line to ask for; the null pointer is
                // not read because rowCovered is tested first.
                const uint32* s = rowCovered ? src.getLine (row - y) : nullptr;

                for (int col = 0; col < dest.getWidth(); ++col)
                {
                    // Drawn before any test, since skipping a draw would shift the numbers of all
                    // later pixels. The cast to unsigned maps negative values to the upper half,
                    // and the scale brings the range to 0..1.
                    const float r = (float) (uint32) random.nextInt() * scale;
                    // The comparison is strict, so opacity 0 takes no pixel even when the draw is
                    // 0.
                    if (opacity > r * 100.0f && rowCovered && col >= covered.getX() && col < covered.getRight())
                    {
                        // The source word replaces the destination as a whole, with its own alpha;
                        // opacity decides how many pixels change, not how strongly. Transparent
                        // source pixels leave the destination alone.
                        const uint32 word = s[col - x];
                        if ((word >> 24) != 0)
                            d[col] = word;
                    }
                }
            }
        }
    }

    //==============================================================================
    namespace
    {
        // Does the work for both entry points; vectorNormal affects the two Normal modes only. The
        // result is unknownModeResult for an invalid mode and 0 otherwise, so 0 also covers null
        // or empty images, a failed copy and a cancelled run.
        int blendWith (XImage* dest, const XImage* src, int x, int y, int mode, float opacity,
                       RenderContext* context, int width, int height, bool vectorNormal)
        {
            if (dest == nullptr || src == nullptr)
                return 0;
            if (! BlendModes::isValidMode (mode))
                return BlendModes::unknownModeResult;
            if (! dest->hasData() || ! src->hasData())
                return 0;

            // Written as a negated comparison because any comparison with NaN is false; a plain
            // opacity < 0 would let it through. The limits keep strength and coverage within
            // 0..255, which the integer steps of the rules depend on.
            if (! (opacity >= 0.0f))
                opacity = 0.0f;     // also NaN
            else if (opacity > 100.0f)
                opacity = 100.0f;

            // A source that is the destination itself, shifted, would read pixels already blended.
            std::unique_ptr<XImage> sourceCopy;
            // With no offset each pixel is read before it is overwritten, so only a shifted
            // self-blend needs the copy.
            if (src == dest && (x != 0 || y != 0))
            {
                sourceCopy = XImage::copy (src, nullptr);
                if (sourceCopy == nullptr)
                    return 0;
                // From here on src points into sourceCopy, which therefore has to live until the
                // function ends.
                src = sourceCopy.get();
            }

            const auto& t = alphaTables();
            const Coverage coverage { opacity / 100.0f };
            // Truncated: opacity 100 gives 255 and 50 gives 127.
            const int strength = (int) (opacity * 255.0f / 100.0f);

            // The overlap modes use the given part of the source; the others always the whole source.
            const int blockW = width < 0 ? src->getWidth() : juce::jmin (width, src->getWidth());
            // A negative height means the full source height, and a larger one is cut to it, so no
            // row past the source is read. The width is treated the same way.
            const int blockH = height < 0 ? src->getHeight() : juce::jmin (height, src->getHeight());
            const auto overlap = clipBlock (*dest, x, y, blockW, blockH);
            const auto whole = clipBlock (*dest, x, y, src->getWidth(), src->getHeight());

            // Being generic, this gets its own copy of runBlock for each rule type, with the
            // rule's call open to inlining. The table is looked up only after the overlap is known
            // not to be empty.
            auto overlapRun = [&] (const auto& rule, CancelCheck check)
            {
                if (! overlap.isEmpty())
                    runBlock (*dest, *src, overlap, x, y, rule, context, check, opaquePairsOf (mode, opacity, rule, overlap));
            };

            // Outside the source every destination pixel is left as it is, so the modes that composite
            // through a destination-sized view of the source only need to visit where the two meet.
            auto wholeRun = [&] (const auto& rule)
            {
                // These modes ignore the width and height arguments and check for cancelling once
                // per row.
                if (! whole.isEmpty())
                    runBlock (*dest, *src, whole, x, y, rule, context, CancelCheck::perRow, opaquePairsOf (mode, opacity, rule, whole));
            };

            switch (mode)
            {
                case blendNormal:
                case blendPaintNormal:
                    // Neither form of Normal checks for cancelling, so both run to the end once
                    // started.
                    if (vectorNormal && ! overlap.isEmpty())
                    {
                        for (int row = overlap.getY(); row < overlap.getBottom(); ++row)
                            normalRow (dest->getLine (row) + overlap.getX(), src->getLine (row - y) + (overlap.getX() - x),
                                       overlap.getWidth(), strength, t);
                    }
                    else
                    {
                        overlapRun (NormalRule { strength, t }, CancelCheck::none);
                    }
                    break;
                // Takes the full source and ignores width and height, like the modes run by
                // wholeRun.
                case blendDissolve:          dissolve (*dest, *src, x, y, opacity, context); break;
                case blendDarken:            wholeRun (ShiftRule<PerChannel<Darken>> { coverage, t }); break;
                case blendMultiply:          overlapRun (ShiftRule<PerChannel<Multiply>> { coverage, t }, CancelCheck::perRow); break;
                case blendColorBurn:         wholeRun (ShiftRule<PerChannel<ColorBurn>> { coverage, t }); break;
                case blendLinearBurn:        wholeRun (ShiftRule<PerChannel<LinearBurn>> { coverage, t }); break;
                case blendLighten:           wholeRun (ShiftRule<PerChannel<Lighten>> { coverage, t }); break;
                case blendScreen:            wholeRun (ShiftRule<PerChannel<Screen>> { coverage, t }); break;
                case blendColorDodge:        wholeRun (ShiftRule<PerChannel<ColorDodge>> { coverage, t }); break;
                case blendLinearDodge:       wholeRun (ShiftRule<PerChannel<LinearDodge>> { coverage, t }); break;
                case blendOverlay:           wholeRun (ShiftRule<PerChannel<Overlay>> { coverage, t }); break;
                case blendSoftLight:         wholeRun (ShiftRule<PerChannel<SoftLight>> { coverage, t }); break;
                case blendHardLight:         wholeRun (ShiftRule<PerChannel<HardLight>> { coverage, t }); break;
                case blendVividLight:        wholeRun (ShiftRule<PerChannel<VividLight>> { coverage, t }); break;
                case blendLinearLight:       overlapRun (ShiftRule<PerChannel<LinearLight>> { coverage, t }, CancelCheck::everyTenthPixel); break;
                case blendPinLight:          wholeRun (ShiftRule<PerChannel<PinLight>> { coverage, t }); break;
                case blendDifference:        wholeRun (ShiftRule<PerChannel<Difference>> { coverage, t }); break;
                case blendExclusion:         wholeRun (ShiftRule<PerChannel<Exclusion>> { coverage, t }); break;
                // Hue and Color use the dividing rule while Saturation and Luminosity use the
                // rounding one; the choice affects the exact bytes of the result.
                case blendHue:               wholeRun (DivideRule<HslBlend<HslMix::hue>> { coverage, t }); break;
                case blendSaturation:        wholeRun (ShiftRule<HslBlend<HslMix::saturation>> { coverage, t }); break;
                case blendColor:             wholeRun (DivideRule<HslBlend<HslMix::colour>> { coverage, t }); break;
                case blendLuminosity:        wholeRun (ShiftRule<HslBlend<HslMix::luminosity>> { coverage, t }); break;
                case blendXor:               wholeRun (ShiftRule<PerChannel<Xor>> { coverage, t }); break;
                case blendPaintMultiply:     overlapRun (FloatRule { coverage, t }, CancelCheck::perRow); break;
                // The same blend as blendXor, but limited to the given part of the source and
                // without cancel checks.
                case blendOverlapXor:        overlapRun (ShiftRule<PerChannel<Xor>> { coverage, t }, CancelCheck::none); break;
                case blendErase:             overlapRun (EraseRule { strength, t }, CancelCheck::none); break;
                case blendPaintDarken:       overlapRun (DivideRule<PerChannel<Darken>> { coverage, t }, CancelCheck::none); break;
                case blendPaintLighten:      overlapRun (DivideRule<PerChannel<Lighten>> { coverage, t }, CancelCheck::none); break;
                case blendPaintScreen:       overlapRun (DivideRule<PerChannel<ExactScreen>> { coverage, t }, CancelCheck::none); break;
                case blendOverlapOverlay:    overlapRun (ShiftRule<PerChannel<Overlay>> { coverage, t }, CancelCheck::perRow); break;
                // Reached by a mode that passes isValidMode but has no case here: it asserts in
                // debug builds, and the destination stays unchanged.
                default:                     jassertfalse; break;
            }

            return 0;
        }
    }

    int blendImages (XImage* dest, const XImage* src, int x, int y, int mode, float opacity,
                     RenderContext* context, int width, int height)
    {
        return blendWith (dest, src, x, y, mode, opacity, context, width, height, true);
    }

    // Runs the two Normal modes through NormalRule one pixel at a time, which gives a reference to
    // compare normalRow with. Other modes take the same path as in blendImages.
    int blendImagesPixelByPixel (XImage* dest, const XImage* src, int x, int y, int mode, float opacity,
                                 RenderContext* context, int width, int height)
    {
        return blendWith (dest, src, x, y, mode, opacity, context, width, height, false);
    }
}
