#include "colourmath/ColourConversions.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <sstream>

using namespace quill;

namespace
{
    struct HslCase { int r, g, b, h, s, l; };

    // Byte-level goldens worked out by hand from the truncating rules.
    const HslCase hslCases[] = {
        { 255,   0,   0, 255, 255, 127 },   // pure red: hue 1.0, not 0
        {   0, 255,   0,  85, 255, 127 },
        {   0,   0, 255, 170, 255, 127 },
        { 255, 255,   0,  42, 255, 127 },
        { 255,   0, 255, 212, 255, 127 },
        {   0,   0,   0,   0,   0,   0 },
        { 255, 255, 255,   0,   0, 255 },
        { 128, 128, 128,   0,   0, 128 },
        {   0,   0,   1, 170, 255,   0 },   // lightness 0.00196 is above the 0.001 cut
        { 200, 100,  50,  14, 153, 125 },
    };

    std::string runPython (const std::string& script)
    {
        const char* python = "/usr/bin/python3";
        if (! juce::File (python).existsAsFile())
            return {};
        auto file = juce::File::createTempFile (".py");
        file.replaceWithText (script);
        std::string out;
        if (FILE* pipe = popen ((std::string (python) + " " + file.getFullPathName().toStdString()).c_str(), "r"))
        {
            char buffer[4096];
            size_t n;
            while ((n = fread (buffer, 1, sizeof (buffer), pipe)) > 0)
                out.append (buffer, n);
            pclose (pipe);
        }
        file.deleteFile();
        return out;
    }
}

TEST (ColourConversions, RgbToHslBytesTable)
{
    for (auto& c : hslCases)
    {
        int h, s, l;
        rgbToHslBytes (c.r, c.g, c.b, h, s, l);
        EXPECT_EQ (h, c.h) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ (s, c.s) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ (l, c.l) << c.r << "," << c.g << "," << c.b;
    }
}

TEST (ColourConversions, RgbToHslEdges)
{
    double h, s, l;
    rgbToHsl (1.0, 0.0, 0.0, h, s, l);
    EXPECT_EQ (h, 1.0);
    EXPECT_EQ (s, 1.0);
    EXPECT_EQ (l, 0.5);

    // Lightness at or below 0.001: everything zero, even with a hue.
    rgbToHsl (0.002, 0.0, 0.0, h, s, l);
    EXPECT_EQ (h, 0.0);
    EXPECT_EQ (s, 0.0);
    EXPECT_EQ (l, 0.0);

    // Greys keep their lightness, hue and saturation 0.
    rgbToHsl (0.3, 0.3, 0.3, h, s, l);
    EXPECT_EQ (h, 0.0);
    EXPECT_EQ (s, 0.0);
    EXPECT_DOUBLE_EQ (l, 0.3);
}

TEST (ColourConversions, HslToRgbBytesTable)
{
    struct Case { int h, s, l, r, g, b; };
    const Case cases[] = {
        {   0, 255, 127, 254,   0,   0 },
        {  85, 255, 127,   0, 254,   0 },
        { 170, 255, 127,   0,   0, 254 },
        {  42, 255, 127, 254, 251,   0 },
        {  10,   0, 100, 100, 100, 100 },   // no saturation: grey
        { 100, 255,   0,   0,   0,   0 },   // no lightness: black
        {   0,   0, 255, 255, 255, 255 },
        { 128, 128, 200, 172, 226, 227 },
    };
    for (auto& c : cases)
    {
        int r, g, b;
        hslToRgbBytes (c.h, c.s, c.l, r, g, b);
        EXPECT_EQ (r, c.r) << c.h << "," << c.s << "," << c.l;
        EXPECT_EQ (g, c.g) << c.h << "," << c.s << "," << c.l;
        EXPECT_EQ (b, c.b) << c.h << "," << c.s << "," << c.l;
    }

    // Hue 255 and above act as 254.
    for (int s : { 40, 255 })
        for (int l : { 60, 128, 220 })
            for (int hue : { 255, 300 })
            {
                int r1, g1, b1, r2, g2, b2;
                hslToRgbBytes (hue, s, l, r1, g1, b1);
                hslToRgbBytes (254, s, l, r2, g2, b2);
                EXPECT_EQ (r1, r2);
                EXPECT_EQ (g1, g2);
                EXPECT_EQ (b1, b2);
            }
}

TEST (ColourConversions, HueChannelWrapsOnceAndFollowsTheFourSegments)
{
    const double m1 = 0.2, m2 = 0.8;
    EXPECT_DOUBLE_EQ (hueToRgbChannel (m1, m2, 0.1), m1 + (m2 - m1) * 0.6);
    EXPECT_DOUBLE_EQ (hueToRgbChannel (m1, m2, 0.3), m2);
    EXPECT_DOUBLE_EQ (hueToRgbChannel (m1, m2, 0.6), m1 + (m2 - m1) * (2.0 / 3.0 - 0.6) * 6.0);
    EXPECT_DOUBLE_EQ (hueToRgbChannel (m1, m2, 0.9), m1);
    EXPECT_DOUBLE_EQ (hueToRgbChannel (m1, m2, -0.7), hueToRgbChannel (m1, m2, 0.3));
    EXPECT_DOUBLE_EQ (hueToRgbChannel (m1, m2, 1.3), hueToRgbChannel (m1, m2, 0.3));
}

// Python's colorsys implements the same HLS model; hue agrees modulo 1.
TEST (ColourConversions, HslAgreesWithPythonColorsys)
{
    const std::string script =
        "import colorsys\n"
        "vals = [0, 1, 17, 64, 127, 128, 200, 254, 255]\n"
        "for r in vals:\n"
        "  for g in vals:\n"
        "    for b in vals:\n"
        "      h, l, s = colorsys.rgb_to_hls(r / 255.0, g / 255.0, b / 255.0)\n"
        "      print('%d %d %d %.17g %.17g %.17g' % (r, g, b, h, s, l))\n"
        "for h in range(0, 256, 15):\n"
        "  for s in (0, 30, 128, 255):\n"
        "    for l in (1, 60, 127, 128, 200, 255):\n"
        "      rr, gg, bb = colorsys.hls_to_rgb(h / 255.0, l / 255.0, s / 255.0)\n"
        "      print('X %d %d %d %.17g %.17g %.17g' % (h, s, l, rr, gg, bb))\n";
    const auto out = runPython (script);
    if (out.empty())
        GTEST_SKIP() << "python3 not available";

    std::istringstream lines (out);
    std::string line;
    int compared = 0;
    while (std::getline (lines, line))
    {
        std::istringstream in (line);
        if (line[0] == 'X')
        {
            std::string tag;
            int h, s, l;
            double pr, pg, pb;
            in >> tag >> h >> s >> l >> pr >> pg >> pb;
            double r, g, b;
            hslToRgb (h / 255.0, s / 255.0, l / 255.0, r, g, b);
            EXPECT_NEAR (r, pr, 1e-9) << line;
            EXPECT_NEAR (g, pg, 1e-9) << line;
            EXPECT_NEAR (b, pb, 1e-9) << line;
        }
        else
        {
            int r, g, b;
            double ph, ps, pl;
            in >> r >> g >> b >> ph >> ps >> pl;
            double h, s, l;
            rgbToHsl (r / 255.0, g / 255.0, b / 255.0, h, s, l);
            if (pl <= 0.001)
            {
                EXPECT_EQ (l, 0.0);
                continue;
            }
            EXPECT_NEAR (l, pl, 1e-12) << line;
            EXPECT_NEAR (s, ps, 1e-12) << line;
            EXPECT_NEAR (std::fmod (h, 1.0), ph, 1e-12) << line;
        }
        ++compared;
    }
    EXPECT_GT (compared, 700);
}

TEST (ColourConversions, CmykTable)
{
    struct Case { uint8_t r, g, b, c, m, y, k; };
    const Case cases[] = {
        {   0,   0,   0,   0,   0,   0, 255 },
        { 255, 255, 255,   0,   0,   0,   0 },
        { 255,   0,   0,   0, 255, 255,   0 },
        { 128, 128, 128,   0,   0,   0, 127 },   // K = 0.498 x 255 + 0.5 = 127.5 -> 127
        { 200, 100,  50,   0, 128, 191,  55 },
    };
    for (auto& c : cases)
    {
        uint8_t cc, m, y, k;
        rgbToCmyk (c.r, c.g, c.b, cc, m, y, k);
        EXPECT_EQ ((int) cc, c.c) << (int) c.r << "," << (int) c.g << "," << (int) c.b;
        EXPECT_EQ ((int) m, c.m);
        EXPECT_EQ ((int) y, c.y);
        EXPECT_EQ ((int) k, c.k);
    }

    uint8_t r, g, b;
    cmykToRgb (0, 0, 0, 0, r, g, b);
    EXPECT_EQ ((int) r, 255);
    cmykToRgb (0, 0, 0, 255, r, g, b);
    EXPECT_EQ ((int) r + g + b, 0);
    cmykToRgb (255, 0, 128, 0, r, g, b);
    EXPECT_EQ ((int) r, 0);
    EXPECT_EQ ((int) g, 255);
    EXPECT_EQ ((int) b, 127);

    // Round trips within one level everywhere on a coarse grid.
    for (int rr = 0; rr < 256; rr += 17)
        for (int gg = 0; gg < 256; gg += 17)
            for (int bb = 0; bb < 256; bb += 17)
            {
                uint8_t c, m, y, k;
                rgbToCmyk ((uint8_t) rr, (uint8_t) gg, (uint8_t) bb, c, m, y, k);
                cmykToRgb (c, m, y, k, r, g, b);
                EXPECT_NEAR (r, rr, 1);
                EXPECT_NEAR (g, gg, 1);
                EXPECT_NEAR (b, bb, 1);
            }

    const auto colour = cmykToColour (0, 0, 0, 0);
    EXPECT_EQ (colour.getARGB(), 0xffffffffu);
}

TEST (ColourConversions, SubtractiveMix)
{
    const juce::Colour black (0xff000000u), white (0x00ffffffu);
    const juce::Colour colour (0x0ac86432u);   // (200, 100, 50), alpha 10: ignored

    EXPECT_EQ (mixColoursSubtractive (black, colour).getARGB(), 0xff000000u);
    EXPECT_EQ (mixColoursSubtractive (colour, black).getARGB(), 0xff000000u);

    uint8_t c, m, y, k, r, g, b;
    rgbToCmyk (200, 100, 50, c, m, y, k);
    cmykToRgb (c, m, y, k, r, g, b);
    const auto mixed = mixColoursSubtractive (white, colour);
    EXPECT_EQ (mixed.getARGB(), juce::Colour (r, g, b, (uint8_t) 255).getARGB());

    // Cyan and yellow inks add up to green; sums cap at 255.
    const juce::Colour cyan (0xff00ffffu), yellow (0xffffff00u);
    EXPECT_EQ (mixColoursSubtractive (cyan, yellow).getARGB(), 0xff00ff00u);
    EXPECT_EQ (mixColoursSubtractive (cyan, cyan).getARGB(), 0xff00ffffu);
}

TEST (ColourConversions, GeometryHelpers)
{
    EXPECT_FLOAT_EQ (degreesToRadians (180.0f), 3.1415927f);
    EXPECT_FLOAT_EQ (degreesToRadians (-90.0f), -1.57079635f);
    EXPECT_FLOAT_EQ (pointDistance ({ 1.0f, 2.0f }, { 4.0f, 6.0f }), 5.0f);
    EXPECT_EQ (pointDistance ({ 3.0f, 3.0f }, { 3.0f, 3.0f }), 0.0f);
}
