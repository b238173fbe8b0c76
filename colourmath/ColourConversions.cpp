/*
 * Converts colours between RGB, HSL and CMYK and mixes two colours by adding their inks, with two
 * small geometry helpers at the end. The HSL and RGB conversions work on doubles, and their byte
 * versions scale by 255, call them and truncate. The CMYK functions take and return bytes and
 * round by adding 0.5 before the cast. Nothing is stored between calls; results come back through
 * references or as return values.
 */
#include "colourmath/ColourConversions.h"
#include <algorithm>
#include <cmath>

namespace quill
{
    double hueToRgbChannel (double m1, double m2, double h) noexcept
    {
        // hslToRgb passes the hue shifted by a third either way, so values from -1/3 to 4/3 arrive
        // and one step brings them back into range.
        if (h < 0.0)
            h += 1.0;
        else if (h > 1.0)
            h -= 1.0;

        // The channel rises from m1 to m2 over the first sixth, stays at m2 up to 1/2, falls back
        // until 2/3 and then stays at m1. A hue of 1/12 gives the midpoint of m1 and m2.
        if (6.0 * h < 1.0)
            return m1 + (m2 - m1) * h * 6.0;
        if (2.0 * h < 1.0)
            return m2;
        if (3.0 * h < 2.0)
            return m1 + (m2 - m1) * (2.0 / 3.0 - h) * 6.0;
        return m1;
    }

    void hslToRgb (double h, double s, double l, double& r, double& g, double& b) noexcept
    {
        if (l == 0.0)
        {
            r = g = b = 0.0;
            return;
        }

        if (s == 0.0)
        {
            r = g = b = l;
            return;
        }

        // m2 is the largest channel and m1 the smallest, with the lightness as their mean: l 0.25
        // and s 0.5 give 0.375 and 0.125.
        const double m2 = l < 0.5 ? l * (1.0 + s) : l + s - l * s;
        const double m1 = 2.0 * l - m2;
        r = hueToRgbChannel (m1, m2, h + 1.0 / 3.0);
        g = hueToRgbChannel (m1, m2, h);
        b = hueToRgbChannel (m1, m2, h - 1.0 / 3.0);
    }

    void hslToRgbBytes (int h, int s, int l, int& r, int& g, int& b) noexcept
    {
        // Hue 255 would be the same angle as 0 but fall into the last branch of the channel
        // function for every channel; 254 keeps it on the red side.
        if (h >= 255)
            h = 254;

        double rd, gd, bd;
        hslToRgb (h / 255.0, s / 255.0, l / 255.0, rd, gd, bd);
        r = (int) (rd * 255.0);
        g = (int) (gd * 255.0);
        b = (int) (bd * 255.0);
    }

    void rgbToHsl (double r, double g, double b, double& h, double& s, double& l) noexcept
    {
        const double maxC = std::max ({ r, g, b });
        const double minC = std::min ({ r, g, b });
        l = (maxC + minC) * 0.5;
        h = 0.0;

        if (l <= 0.001)
        {
            l = 0.0;
            s = 0.0;
            return;
        }

        const double delta = maxC - minC;
        // Equal channels are a grey; leaving here with hue 0 also avoids dividing by a zero delta
        // below.
        if (delta <= 0.0)
        {
            s = 0.0;
            return;
        }

        // The second divisor keeps s within 1 for light colours: (1, 0.5, 0.5) has l 0.75 and s
        // 0.5 / 0.5 = 1.
        s = l <= 0.5 ? delta / (maxC + minC) : delta / (2.0 - maxC - minC);

        // Each distance from the largest channel is 0 for that channel and 1 for the smallest.
        const double rr = (maxC - r) / delta;
        const double gg = (maxC - g) / delta;
        const double bb = (maxC - b) / delta;

        // The hue is counted in sixths of the circle. Yellow (1, 1, 0) takes the red branch with
        // gg 0 and gives 1, magenta (1, 0, 1) gives 5. The exact comparisons hold because maxC and
        // minC are copies of one of the channels.
        double sixth;
        if (r == maxC)
            sixth = g == minC ? 5.0 + bb : 1.0 - gg;
        else if (g == maxC)
            sixth = b == minC ? 1.0 + rr : 3.0 - bb;
        else
            sixth = r == minC ? 3.0 + gg : 5.0 - rr;

        h = sixth / 6.0;
        if (h < 0.0)
            h += 1.0;
    }

    void rgbToHslBytes (int r, int g, int b, int& h, int& s, int& l) noexcept
    {
        double hd, sd, ld;
        rgbToHsl (r / 255.0, g / 255.0, b / 255.0, hd, sd, ld);
        // Pure red has hue 1.0 and so becomes 255 here, which hslToRgbBytes takes as 254.
        h = (int) (hd * 255.0);
        s = (int) (sd * 255.0);
        l = (int) (ld * 255.0);
    }

    void rgbToCmyk (uint8_t r, uint8_t g, uint8_t b, uint8_t& c, uint8_t& m, uint8_t& y, uint8_t& k) noexcept
    {
        const double R = 1.0 - r / 255.0;
        const double G = 1.0 - g / 255.0;
        const double B = 1.0 - b / 255.0;
        const double K = std::min ({ R, G, B });

        k = (uint8_t) (int) (K * 255.0 + 0.5);

        // This happens for pure black alone, where the divisor 1 - K below would be zero.
        if (K >= 1.0)
        {
            c = m = y = 0;
            return;
        }

        // The share common to all three inks moves into black and the rest is scaled up: (128, 0,
        // 0) gives k 127, c 0, and 255 for m and y.
        c = (uint8_t) (int) ((R - K) / (1.0 - K) * 255.0 + 0.5);
        m = (uint8_t) (int) ((G - K) / (1.0 - K) * 255.0 + 0.5);
        y = (uint8_t) (int) ((B - K) / (1.0 - K) * 255.0 + 0.5);
    }

    void cmykToRgb (uint8_t c, uint8_t m, uint8_t y, uint8_t k, uint8_t& r, uint8_t& g, uint8_t& b) noexcept
    {
        const double x = k / 255.0;
        // Black covers its share first and the ink fills what is left: with k 127 an ink of 0
        // gives 128 and an ink of 255 gives 0.
        auto channel = [x] (uint8_t ink) { return (uint8_t) (int) ((1.0 - (ink / 255.0 * (1.0 - x) + x)) * 255.0 + 0.5); };
        r = channel (c);
        g = channel (m);
        b = channel (y);
    }

    juce::Colour cmykToColour (uint8_t c, uint8_t m, uint8_t y, uint8_t k) noexcept
    {
        uint8_t r, g, b;
        cmykToRgb (c, m, y, k, r, g, b);
        return juce::Colour (r, g, b, (uint8_t) 255);
    }

    juce::Colour mixColoursSubtractive (juce::Colour a, juce::Colour b) noexcept
    {
        uint8_t inkA[4], inkB[4];
        rgbToCmyk (a.getRed(), a.getGreen(), a.getBlue(), inkA[0], inkA[1], inkA[2], inkA[3]);
        rgbToCmyk (b.getRed(), b.getGreen(), b.getBlue(), inkB[0], inkB[1], inkB[2], inkB[3]);

        uint8_t sum[4];
        // The sum is formed as int, so 200 + 100 is capped at 255 instead of wrapping. Cyan and
        // yellow add up to full c and y, which is green.
        for (int i = 0; i < 4; ++i)
            sum[i] = (uint8_t) std::min (255, inkA[i] + inkB[i]);

        return cmykToColour (sum[0], sum[1], sum[2], sum[3]);
    }

    float degreesToRadians (float degrees) noexcept
    {
        return degrees / 180.0f * 3.1415927f;
    }

    float pointDistance (juce::Point<float> p, juce::Point<float> q) noexcept
    {
        const float dx = p.x - q.x;
        const float dy = p.y - q.y;
        return std::sqrt (dx * dx + dy * dy);
    }
}
