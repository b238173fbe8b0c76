/*
 * Checks the colour and tone kernels on small XImage pictures by comparing the resulting words
 * with literal values, worked formulas or a slower reference loop. rowLoopKernels() wraps kernels
 * of differing signatures as (image, context) calls, so that the first two tests can hold them to
 * shared rules for null images, areas, progress, cancelling and transparent pixels. Later tests
 * take kernels singly, often with a local Case table run through onPixel(). Pixels are 32-bit
 * words with alpha on top and colours premultiplied by it, so expected values for translucent
 * pixels include the rounding of un-premultiplying and premultiplying again. Random pictures come
 * from fixed seeds, and a kernel usually works on a copy, which keeps the source at hand for
 * comparison.
 */
#include "kernels/ColourToneKernels.h"
#include "colourmath/ColourConversions.h"
#include "tests/kit/KernelTestSupport.h"
#include "tests/kit/PixelDigest.h"
#include <cmath>
#include <functional>

using namespace quill;
using namespace quill::test;

namespace
{
    // Nothing is masked here, so each component must already lie in 0..255; a larger or negative
    // one would spill into its neighbours. For example, (200, 100, 50) gives 0xffc86432. At alpha
    // 255 the straight and premultiplied forms are the same, so the result serves both as an image
    // word and as a juce::Colour value.
    uint32_t opaque (int r, int g, int b) { return 0xff000000u | ((uint32_t) r << 16) | ((uint32_t) g << 8) | (uint32_t) b; }

    /** Runs a kernel on a one-pixel image of the word and returns the result. */
    uint32_t onPixel (uint32_t word, const std::function<int (XImage*)>& kernel)
    {
        XImage image (1, 1, false);
        image.setPixelWord (0, 0, word);
        // EXPECT and not ASSERT, because a fatal GoogleTest assertion needs a function that
        // returns void. An unexpected return code is therefore reported, and the pixel is still
        // read and handed back.
        EXPECT_EQ (kernel (&image), 0);
        return image.getPixelWord (0, 0);
    }

    // One kernel with its settings already bound, so that a loop can run it knowing nothing but
    // the image and the context.
    struct RowLoopKernel
    {
        // More than a label: the tests look for parts of this text ("range", "white", "three",
        // "with alpha", "alpha by") to choose which checks apply. Renaming an entry, or adding one
        // whose name happens to contain such a part, changes what is checked.
        const char* name;
        // True if a complete run must report one progress unit per pixel, false if it must report
        // none at all.
        bool reportsProgress;
        // Either pointer may be null: a null image has to give 2, and a null context means the
        // whole picture with no progress and no cancelling.
        std::function<int (XImage*, RenderContext*)> run;
    };

    // Shared by the kernel table and the GradientMap test. The lambdas can use it without a
    // capture because it has namespace scope.
    const auto gradientBlackToWhite = juce::ColourGradient (juce::Colours::black, 0.0f, 0.0f, juce::Colours::white, 100.0f, 0.0f, false);
    // Entry i holds 255 - i. The macros unroll 256 entries as 4 x 64, 8 x 8 and single ones,
    // passing sums such as 64 + 8 + 1 down as text. The brackets around i in Q are therefore
    // needed: that entry, number 73, must be 255 - (73) = 182, while without them it would read
    // 255 - 64 + 8 + 1 = 200.
    const uint8_t invertingCurve[256] = {
    #define Q(i) (uint8_t) (255 - (i))
    #define Q8(i) Q(i), Q(i + 1), Q(i + 2), Q(i + 3), Q(i + 4), Q(i + 5), Q(i + 6), Q(i + 7)
    #define Q64(i) Q8(i), Q8(i + 8), Q8(i + 16), Q8(i + 24), Q8(i + 32), Q8(i + 40), Q8(i + 48), Q8(i + 56)
        Q64(0), Q64(64), Q64(128), Q64(192)
    #undef Q64
    #undef Q8
    #undef Q
    };

    // Adding a row here enters a kernel into both convention tests, so its name and progress flag
    // have to match what those tests derive from them.
    std::vector<RowLoopKernel> rowLoopKernels()
    {
        // Static, so that the lambdas can reach it without a capture and it outlives the returned
        // vector. The same 5 x 5 mask serves all runs of the two mask kernels, on pictures of 23 x
        // 14 and of a single pixel, so its size differs from theirs. Comparing one run with
        // another relies on its pixels staying as they are.
        static const auto mask = makeRandomImage (5, 5, 3);
        return {
            { "brightness/contrast", true,  [] (XImage* i, RenderContext* c) { return adjustBrightnessContrast (i, 20, 50, c); } },
            { "hue/saturation",      true,  [] (XImage* i, RenderContext* c) { return adjustHueSaturationLightness (i, 30, 20, -10, false, c); } },
            { "gamma",               true,  [] (XImage* i, RenderContext* c) { return applyGamma (i, 1.8, c); } },
            { "invert",              false, [] (XImage* i, RenderContext* c) { return invertColours (i, c); } },
            { "invert with alpha",   false, [] (XImage* i, RenderContext* c) { return invertColoursAndAlpha (i, c); } },
            { "grey range",          false, [] (XImage* i, RenderContext* c) { return thresholdGreyRange (i, 60, 200, c); } },
            { "black and white",     false, [] (XImage* i, RenderContext* c) { return thresholdBlackWhite (i, 128, c); } },
            { "three colours",       false, [] (XImage* i, RenderContext* c) { return thresholdThreeColours (i, 80, 160, juce::Colours::red, juce::Colours::green, juce::Colours::blue, c); } },
            { "tone curve",          true,  [] (XImage* i, RenderContext* c) { return applyToneCurve (i, invertingCurve, c); } },
            { "chroma key",          true,  [] (XImage* i, RenderContext* c) { return applyChromaKey (i, juce::Colours::green, 60, false, false, c); } },
            { "luminance key",       true,  [] (XImage* i, RenderContext* c) { return applyLuminanceKey (i, 40, 180, c); } },
            { "alpha by luminance",  false, [] (XImage* i, RenderContext* c) { return multiplyAlphaByLuminance (i, mask.get(), 0, true, c); } },
            { "alpha by mask alpha", true,  [] (XImage* i, RenderContext* c) { return multiplyAlphaByMaskAlpha (i, mask.get(), 1, c); } },
            { "BT709",               true,  [] (XImage* i, RenderContext* c) { return grayscaleBT709 (i, c); } },
            { "RMY",                 true,  [] (XImage* i, RenderContext* c) { return grayscaleRMY (i, c); } },
            { "NTSC",                true,  [] (XImage* i, RenderContext* c) { return grayscaleNTSC (i, c); } },
            { "custom grey",         true,  [] (XImage* i, RenderContext* c) { return grayscaleCustom (i, 1, 2, 3, c); } },
            { "gradient map",        true,  [] (XImage* i, RenderContext* c) { return mapGreyToGradient (i, gradientBlackToWhite, c); } },
        };
    }
}

//==============================================================================
TEST (ColourToneKernels, RowLoopKernelsShareTheConventions)
{
    const auto source = makeRandomImage (23, 14, 8, 2);

    for (const auto& k : rowLoopKernels())
    {
        SCOPED_TRACE (k.name);

        // Null image.
        EXPECT_EQ (k.run (nullptr, nullptr), 2);

        // A null context and an area larger than the image both process the whole image, alike.
        auto whole = copyOf (*source);
        // This result is the reference for the rest of the loop body: the large area must
        // reproduce it entirely, the small area inside its corner. ASSERT ends the test here
        // because comparisons with a failed run would mean nothing.
        ASSERT_EQ (k.run (whole.get(), nullptr), 0);
        auto large = copyOf (*source);
        CountingTarget target;
        RenderContext largeArea (&target, juce::Rectangle<int> (-5, -5, 100, 100));
        ASSERT_EQ (k.run (large.get(), &largeArea), 0);
        EXPECT_TRUE (imagesEqual (*whole, *large));
        EXPECT_EQ (target.units, k.reportsProgress ? 23 * 14 : 0);

        // An area smaller than the image: its size from the top-left corner, the rest untouched
        // (the thresholds desaturate the whole image first).
        auto part = copyOf (*source);
        RenderContext smallArea (nullptr, juce::Rectangle<int> (7, 7, 9, 5));
        ASSERT_EQ (k.run (part.get(), &smallArea), 0);
        // The thresholds turn the picture grey before they look at the area, so pixels outside it
        // differ from the source as well. For them the outside is left unchecked, while the inside
        // is still compared with the full run.
        const bool desaturatesAll = juce::String (k.name).contains ("range") || juce::String (k.name).contains ("white")
                                 || juce::String (k.name).contains ("three");
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 23; ++x)
            {
                // The rectangle's own position does not count for these kernels. With (7, 7, 9,
                // 5), pixel (8, 4) is inside and (9, 4) is not. equalizeImage, extractChannel and
                // makeOpaque read their rectangles as absolute coordinates instead, as their tests
                // show, so the two rules must not be mixed up.
                const bool inside = x < 9 && y < 5;
                // The EXPECT macros contain an if/else of their own, built so that the else below
                // still belongs to this if even without braces.
                if (inside)
                    EXPECT_EQ (part->getPixelWord (x, y), whole->getPixelWord (x, y)) << x << ", " << y;
                else if (! desaturatesAll)
                    EXPECT_EQ (part->getPixelWord (x, y), source->getPixelWord (x, y)) << x << ", " << y;
            }

        // Cancelled before the first pixel: nothing changes.
        auto cancelledImage = copyOf (*source);
        RenderContext cancelled;
        // Set before the run, so the very first question is answered with yes. Cancelling is not
        // an error: the kernel still returns 0. For the thresholds this also means that the
        // request has to be noticed before the desaturation of the whole picture, or the
        // comparison with the source would fail.
        cancelled.setCancelled();
        EXPECT_EQ (k.run (cancelledImage.get(), &cancelled), 0);
        EXPECT_TRUE (imagesEqual (*cancelledImage, *source));

        // Every pixel stays a valid premultiplied word.
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 23; ++x)
            {
                // In a premultiplied word no colour byte may exceed the alpha byte: 0x80402010 is
                // valid, 0x40802010 is not.
                const auto p = whole->getPixelWord (x, y);
                const auto a = p >> 24;
                EXPECT_TRUE (((p >> 16) & 0xff) <= a && ((p >> 8) & 0xff) <= a && (p & 0xff) <= a) << juce::String::toHexString ((int) p);
            }
    }
}

TEST (ColourToneKernels, TransparentPixelsStayZeroAndOpaqueOnesAreWrittenStraight)
{
    for (const auto& k : rowLoopKernels())
    {
        const juce::String name (k.name);
        if (name.contains ("with alpha") || name.contains ("three") || name.contains ("alpha by"))
            continue;   // these set their own alpha
        // An all-zero word has no colour to work on and must come back as zero, even from kernels
        // that would brighten or invert it. The skipped kernels follow other rules; inverting with
        // alpha, for instance, turns 0 into 0xffffffff, as the Invert test shows.
        EXPECT_EQ (onPixel (0u, [&] (XImage* i) { return k.run (i, nullptr); }), 0u) << k.name;
    }

    // Opaque pixels are not passed through the premultiplication rounding.
    EXPECT_EQ (onPixel (opaque (201, 7, 99), [] (XImage* i) { return invertColours (i, nullptr); }), opaque (54, 248, 156));
    // A translucent pixel is worked on in straight values. With alpha 128, 0x40 becomes 64 x 255 /
    // 128 = 127.5, cut to 127, and 0x20 and 0x10 become 63 and 31. Inverting gives 128, 192 and
    // 224, which are then premultiplied by the old alpha.
    EXPECT_EQ (onPixel (0x80402010u, [] (XImage* i) { return invertColours (i, nullptr); }),
               premultiplyARGB (0x80000000u | (255 - 127) << 16 | (255 - 63) << 8 | (255 - 31)));
}

TEST (ColourToneKernels, CancelStopsAtTheKernelsCadence)
{
    // questionsForFirstRow is the number of times the kernel asks whether to stop while it handles
    // row 0: once if it asks per row, three times if it asks at columns 0, 10 and 20 of 25. It has
    // to change together with the kernel's cadence or the picture's width.
    struct Case { const char* name; std::function<int (XImage*, RenderContext*)> run; int questionsForFirstRow; };
    const Case cases[] = {
        { "per row (hue)",             [] (XImage* i, RenderContext* c) { return adjustHueSaturationLightness (i, 10, 0, 0, false, c); }, 1 },
        { "tenth pixel (gamma)",       [] (XImage* i, RenderContext* c) { return applyGamma (i, 2.0, c); }, 3 },
        { "tenth row and pixel (inv)", [] (XImage* i, RenderContext* c) { return invertColours (i, c); }, 3 },
    };

    for (const auto& c : cases)
    {
        // 25 columns: checks at columns 0, 10 and 20 for the pixel cadences. A cancel answered at
        // the first check of the second row leaves that row and all after it untouched.
        const auto source = makeRandomImage (25, 12, 6, 1);
        auto image = copyOf (*source);
        CountingTarget target (c.questionsForFirstRow);
        RenderContext context (&target);
        // Progress goes out in batches far larger than these rows, so no report asks a question
        // of its own in between.
        target.cancelFrom = c.questionsForFirstRow;
        EXPECT_EQ (c.run (image.get(), &context), 0) << c.name;

        const bool tenthRows = juce::String (c.name).contains ("row and pixel");
        // A kernel that asks in every tenth row puts no question in rows 1 to 9, so these are
        // still processed, and the yes first reaches it at row 10. The picture needs more than ten
        // rows for this; with 12, rows 10 and 11 are there to be found untouched.
        const int firstUntouchedRow = tenthRows ? 10 : 1;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 25; ++x)
            {
                if (y >= firstUntouchedRow)
                    EXPECT_EQ (image->getPixelWord (x, y), source->getPixelWord (x, y)) << c.name << " at " << x << ", " << y;
                else if (y == 0)
                    EXPECT_NE (image->getPixelWord (x, y), source->getPixelWord (x, y)) << c.name << " at " << x << ", " << y;
            }
    }
}

//==============================================================================
TEST (BrightnessContrast, FollowsItsFormula)
{
    // The offset B is brightness percent of 255, cut toward zero, and the contrast factor is 1 +
    // contrast / 100, applied around 128: trunc ((B + in - 128) x factor) + 128, then clamped to
    // 0..255. Contrast -100 makes the factor 0, so 17, like any other input, lands on 128.
    struct Case { int brightness, contrast, in, out; };
    const Case cases[] = {
        {    0,   0, 200, 200 },
        {  100,   0,   0, 255 },      // +255 before clamping
        {  100,   0, 255, 255 },
        {    0, 100, 100,  72 },      // (100 - 128) x 2 + 128
        {    0, 100, 200, 255 },
        {  -50,   0, 200,  73 },      // B = -127 (-127.5 truncated)
        {   10, -50,  60, 107 },      // trunc ((25 + 60 - 128) x 0.5) + 128 = -21 + 128
        {    0, -100, 17, 128 },
        {    0,  500,  50,   0 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (onPixel (opaque (c.in, c.in, c.in), [&] (XImage* i) { return adjustBrightnessContrast (i, c.brightness, c.contrast, nullptr); }),
                   opaque (c.out, c.out, c.out)) << c.brightness << " " << c.contrast << " " << c.in;

        // The same cases go through the form that changes a juce::Colour in place, which keeps the
        // two versions of the formula in step.
        juce::Colour colour (opaque (c.in, c.in, c.in));
        adjustColourBrightnessContrast (colour, c.brightness, c.contrast);
        EXPECT_EQ (colour.getARGB(), opaque (c.out, c.out, c.out));
    }

    // The single-colour form treats the colour's components as premultiplied by its alpha.
    juce::Colour translucent (0x80402010u);
    adjustColourBrightnessContrast (translucent, 0, 0);
    EXPECT_EQ (translucent.getARGB(), premultiplyARGB (unpremultiplyARGB (0x80402010u)));
    // With alpha 0 the result is zero even at full brightness: the colour bytes of an invisible
    // colour are dropped, not carried along.
    juce::Colour clear (0x00ffffffu);
    adjustColourBrightnessContrast (clear, 100, 0);
    EXPECT_EQ (clear.getARGB(), 0u);
}

// The vector kernel gives the bytes of the formula applied pixel by pixel: every alpha, rows shorter
// and longer than a vector, regions clipped by the render area, and settings whose products need
// double precision as well as ones that single precision reproduces.
TEST (BrightnessContrast, SameBytesAsPixelByPixel)
{
    // The fill word counts only for alpha mode -1; the random pictures ignore it.
    struct Picture { int w, h, alphaMode; uint32_t fill; };   // alpha mode -1: filled with one word
    const Picture pictures[] = {
        { 23, 14, 0, 0 }, { 41, 9, 1, 0 }, { 17, 33, 2, 0 }, { 1, 37, 0, 0 }, { 37, 1, 2, 0 },
        { 8, 8, -1, 0x00000000u }, { 13, 5, -1, 0x80402010u }, { 16, 4, -1, 0xff7f3f1fu },
    };
    const std::pair<int, int> settings[] = { { 20, 30 }, { 0, 0 }, { 100, 0 }, { -50, 0 }, { 10, -50 }, { 0, 500 }, { -100, -100 }, { 37, 13 }, { -3, 77 } };
    // Without an area the kernels get a null context. The second area is wider than the one-column
    // picture and taller than the one-row picture, so it also has to be clipped there; the third
    // covers every picture completely.
    const std::optional<juce::Rectangle<int>> areas[] = { std::nullopt, juce::Rectangle<int> (3, 2, 11, 3), juce::Rectangle<int> (-4, -4, 90, 90) };

    uint32_t seed = 100;
    for (auto& p : pictures)
        for (auto [brightness, contrast] : settings)
            for (auto& area : areas)
            {
                // The seed advances only for random pictures, so 5 of the 8 pictures, with 9
                // settings and 3 areas, use 135 seeds in a fixed order. A failure can be repeated
                // exactly, but inserting a picture, setting or area gives the later combinations
                // other pixels.
                auto source = p.alphaMode < 0 ? makeFilledImage (p.w, p.h, p.fill) : makeRandomImage (p.w, p.h, ++seed, p.alphaMode);
                auto fast = copyOf (*source), literal = copyOf (*source);
                RenderContext fastContext (nullptr, area), literalContext (nullptr, area);
                ASSERT_EQ (adjustBrightnessContrast (fast.get(), brightness, contrast, area ? &fastContext : nullptr), 0);
                ASSERT_EQ (adjustBrightnessContrastPixelByPixel (literal.get(), brightness, contrast, area ? &literalContext : nullptr), 0);

                for (int y = 0; y < p.h; ++y)
                    for (int x = 0; x < p.w; ++x)
                        ASSERT_EQ (fast->getPixelWord (x, y), literal->getPixelWord (x, y))
                            << p.w << "x" << p.h << " at " << x << ", " << y << " settings " << brightness << ", " << contrast
                            << " from " << std::hex << source->getPixelWord (x, y);
            }
}

TEST (HueSaturationLightness, FollowsItsFormula)
{
    // The hue wraps around: red lies at 0, and -60 moves it by -1/3 of a turn to 2/3, which is
    // blue. Saturation and lightness are added as fractions of 1 and the bytes are cut, not
    // rounded, so a lightness of 0.5 gives 127.5 and is stored as 127.
    struct Case { uint32_t in; int hue, saturation, lightness; bool colorize; uint32_t out; };
    const Case cases[] = {
        { opaque (255, 0, 0),       0,   0,   0, true,  opaque (0, 254, 255) },     // colorize with shift 0: hue 0.5 (green 0.99999)
        { opaque (128, 128, 128),   0,   0,   0, true,  opaque (128, 128, 128) },   // no saturation: grey stays
        { opaque (255, 0, 0),      60,   0,   0, false, opaque (0, 255, 0) },       // shift / 180 of a turn
        { opaque (255, 0, 0),     -60,   0,   0, false, opaque (0, 0, 255) },
        { opaque (255, 0, 0),       0,-100,   0, false, opaque (127, 127, 127) },   // l 0.5, s 0
        { opaque (255, 255, 255),   0,   0, -50, false, opaque (127, 127, 127) },
        { opaque (0, 0, 0),         0,   0,  50, false, opaque (127, 127, 127) },
        { opaque (10, 20, 30),      0,   0, 300, false, opaque (255, 255, 255) },   // lightness clamped to 1
        { opaque (10, 20, 30),      0,   0,-300, false, opaque (0, 0, 0) },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (onPixel (c.in, [&] (XImage* i) { return adjustHueSaturationLightness (i, c.hue, c.saturation, c.lightness, c.colorize, nullptr); }),
                   c.out) << juce::String::toHexString ((int) c.in) << " " << c.hue << " " << c.saturation << " " << c.lightness;

        juce::Colour colour (c.in);
        adjustColourHueSaturationLightness (colour, c.hue, c.saturation, c.lightness, c.colorize);
        EXPECT_EQ (colour.getARGB(), c.out);
    }
}

TEST (Gamma, ClampsAndUsesItsTable)
{
    const auto source = makeRandomImage (16, 16, 21, 2);
    // Works on a fresh copy for each gamma, so that no result builds on an earlier one.
    const auto run = [&] (double gamma)
    {
        auto image = copyOf (*source);
        EXPECT_EQ (applyGamma (image.get(), gamma, nullptr), 0);
        return image;
    };

    // Values below 0.1, negative ones included, act as 0.1 and values above 10 as 10. NaN needs a
    // rule of its own, since each ordered comparison with it is false; it counts as 1, the neutral
    // gamma.
    EXPECT_TRUE (imagesEqual (*run (0.05), *run (0.1)));
    EXPECT_TRUE (imagesEqual (*run (-4.0), *run (0.1)));
    EXPECT_TRUE (imagesEqual (*run (40.0), *run (10.0)));
    EXPECT_TRUE (imagesEqual (*run (std::nan ("")), *run (1.0)));
    EXPECT_TRUE (imagesEqual (*run (1.0), *run (1.0)));

    // Gamma 1 leaves the un-premultiplied values: opaque pixels unchanged.
    const auto opaqueImage = makeRandomImage (8, 8, 4, 1);
    auto same = copyOf (*opaqueImage);
    applyGamma (same.get(), 1.0, nullptr);
    EXPECT_TRUE (imagesEqual (*same, *opaqueImage));

    // The exponent is 1 / gamma. For gamma 2, 255 x sqrt (64 / 255) = 127.7, cut to 127, while 0
    // and 255 stay fixed.
    EXPECT_EQ (onPixel (opaque (64, 255, 0), [] (XImage* i) { return applyGamma (i, 2.0, nullptr); }), opaque (127, 255, 0));
    // Gamma 0.5 squares the fraction: 128 becomes 64.25 and so 64, 1 becomes 0.004 and so 0, and
    // 254 becomes 253.004 and so 253.
    EXPECT_EQ (onPixel (opaque (128, 1, 254), [] (XImage* i) { return applyGamma (i, 0.5, nullptr); }),
               opaque ((int) (255 * std::pow (128 / 255.0, 2.0)), 0, (int) (255 * std::pow (254 / 255.0, 2.0))));
}

TEST (Invert, TwiceRestoresOpaquePixelsAndTheAlphaFormFollowsItsRule)
{
    // Opaque on purpose: 255 - (255 - c) is exactly c, whereas a translucent pixel passes through
    // the rounding on both runs and need not return to its old word.
    const auto source = makeRandomImage (12, 12, 41, 1);
    auto image = copyOf (*source);
    invertColours (image.get(), nullptr);
    invertColours (image.get(), nullptr);
    EXPECT_TRUE (imagesEqual (*image, *source));

    // The colour loop's own form, on rows long enough for the vector loop, with every kind of alpha.
    for (const int width : { 5, 67, 300 })
    {
        const auto mixed = makeRandomImage (width, 4, (uint32_t) width, 2);
        auto mine = copyOf (*mixed), literal = copyOf (*mixed);
        invertColours (mine.get(), nullptr);
        // The reference states the rule for one pixel and leaves everything else to the general
        // loop. The lambda changes the three components through references; the alpha comes last
        // and is not used.
        forEachPixelColour (literal.get(), nullptr, CancelCadence::perRow, false,
                            [] (int& r, int& g, int& b, int) { r = 255 - r; g = 255 - g; b = 255 - b; });
        EXPECT_TRUE (imagesEqual (*mine, *literal)) << width;
    }

    // The new alpha is 255 - a, and the inverted colours are premultiplied by that new value, not
    // the old one. For 0x40201000 it is 191, and red becomes (128 x 191 + 127) >> 8 = 95. An
    // opaque pixel gets alpha 0, which clears its colour bytes too.
    struct Case { uint32_t in, out; };
    const Case cases[] = {
        { 0x00000000u, 0xffffffffu },
        { 0xff123456u, 0x00000000u },
        // a = 0x40: un-premultiplied 0x20 -> 127, 0x10 -> 63, 0 -> 0; ((255 - c) x 191 + 127) >> 8
        { 0x40201000u, 0xbf000000u | (((128u * 191 + 127) >> 8) << 16) | (((192u * 191 + 127) >> 8) << 8) | ((255u * 191 + 127) >> 8) },
    };
    for (const auto& c : cases)
        EXPECT_EQ (onPixel (c.in, [] (XImage* i) { return invertColoursAndAlpha (i, nullptr); }), c.out);
}

TEST (ExtractChannel, KeepsOneChannelOrOneInk)
{
    const uint32_t in = opaque (200, 100, 50);
    uint8_t c, m, y, k;
    // The expected inks come from the same conversion functions, so these cases check which ink is
    // kept and that the others are zero, not the arithmetic of the conversion. Kind 0 and the
    // unknown kind 42 both leave the pixel as it was.
    rgbToCmyk (200, 100, 50, c, m, y, k);

    struct Case { int kind; uint32_t out; };
    const Case cases[] = {
        { 0, in },
        { 1, opaque (200, 0, 0) },
        { 2, opaque (0, 100, 0) },
        { 3, opaque (0, 0, 50) },
        { 4, cmykToColour (c, 0, 0, 0).getARGB() },
        { 5, cmykToColour (0, m, 0, 0).getARGB() },
        { 6, cmykToColour (0, 0, y, 0).getARGB() },
        { 7, cmykToColour (0, 0, 0, k).getARGB() },
        { 42, in },
    };
    for (const auto& cs : cases)
        EXPECT_EQ (onPixel (in, [&] (XImage* i) { return extractChannel (i, cs.kind, std::nullopt); }), cs.out) << cs.kind;

    // Alpha is kept by the colour kinds; the inks make the pixel opaque.
    EXPECT_EQ (onPixel (0x80402010u, [] (XImage* i) { return extractChannel (i, 1, std::nullopt); }),
               premultiplyARGB (0x80000000u | (127u << 16)));
    EXPECT_EQ (onPixel (0x80402010u, [] (XImage* i) { return extractChannel (i, 7, std::nullopt); }) >> 24, 0xffu);

    // The rectangle is absolute and clipped to the image.
    const auto source = makeRandomImage (10, 10, 5, 1);
    auto image = copyOf (*source);
    // Columns 8 to 17 are cut to 8 and 9, and rows -3 to 1 to 0 and 1, which gives the condition
    // in the loop below. Masking the source word with 0xff00ff00 is a valid expectation because
    // the picture is opaque, so no rounding comes in.
    EXPECT_EQ (extractChannel (image.get(), 2, juce::Rectangle<int> (8, -3, 10, 5)), 0);
    for (int yy = 0; yy < 10; ++yy)
        for (int xx = 0; xx < 10; ++xx)
            EXPECT_EQ (image->getPixelWord (xx, yy), (xx >= 8 && yy < 2) ? (source->getPixelWord (xx, yy) & 0xff00ff00u)
                                                                          : source->getPixelWord (xx, yy));
    // A rectangle that misses the picture altogether leaves nothing to do and counts as success;
    // the code 2 is kept for the missing image.
    EXPECT_EQ (extractChannel (image.get(), 1, juce::Rectangle<int> (50, 50, 10, 10)), 0);
    EXPECT_EQ (extractChannel (nullptr, 1, std::nullopt), 2);
}

//==============================================================================
TEST (Equalize, TableFollowsTheUsedBins)
{
    // Used bins are numbered upwards from 0 and multiplied by a step; how many pixels a bin holds
    // does not matter, so counts 3 and 9 give the same table as 1 and 1. Plain, the step is 255 /
    // number of used bins: three bins give 0, 85 and 170. Stretched, it is 255 / (highest - lowest
    // used bin): 50 and 200 give 1.7, cut to 1. A single used bin spans nothing and must still
    // yield 0.
    struct Case { std::vector<std::pair<int, int>> bins; bool stretch; std::vector<std::pair<int, int>> expected; };
    const Case cases[] = {
        { { { 50, 3 }, { 200, 9 } }, false, { { 50, 0 }, { 200, 127 } } },                 // step 127.5
        { { { 50, 3 }, { 200, 9 } }, true,  { { 50, 0 }, { 200, 1 } } },                   // step 255 / 150
        { { { 0, 1 }, { 1, 1 }, { 255, 1 } }, false, { { 0, 0 }, { 1, 85 }, { 255, 170 } } },
        { { { 0, 1 }, { 1, 1 }, { 255, 1 } }, true,  { { 0, 0 }, { 1, 1 }, { 255, 2 } } },
        { { { 77, 5 } }, false, { { 77, 0 } } },
        { { { 77, 5 } }, true,  { { 77, 0 } } },
        { {}, true, {} },
    };

    for (const auto& c : cases)
    {
        int histogram[256] = {};
        for (auto [bin, count] : c.bins)
            histogram[bin] = count;
        int table[256];
        buildEqualizationTable (histogram, c.stretch, table);
        // Only the listed bins are compared; nothing is asked of the rest of the table. The case
        // without bins checks no entry, just that building the table copes with an empty
        // histogram.
        for (auto [bin, value] : c.expected)
            EXPECT_EQ (table[bin], value) << "bin " << bin << (c.stretch ? " stretched" : "");
    }
}

TEST (Equalize, UniformImageMapsToBrightnessZero)
{
    for (bool stretch : { false, true })
    {
        // One colour fills one bin, which maps to 0 with or without stretching, so the picture
        // turns black and stays opaque.
        auto image = makeFilledImage (6, 4, opaque (40, 120, 200));
        ASSERT_EQ (equalizeImage (image.get(), stretch, nullptr), 0);
        EXPECT_TRUE (imagesEqual (*image, *makeFilledImage (6, 4, 0xff000000u)));
    }
}

TEST (Equalize, SpreadsTwoLevelsAndMapsOnlyTheArea)
{
    // Two used levels, the blue row being the darker one. The step is 255 / 2, so the blue row
    // maps to 0 and the orange row to 127.5, cut to 127.
    XImage image (4, 2, false);
    for (int x = 0; x < 4; ++x)
    {
        image.setPixelWord (x, 0, opaque (0, 0, 50));
        image.setPixelWord (x, 1, opaque (200, 100, 0));
    }

    auto whole = copyOf (image);
    ASSERT_EQ (equalizeImage (whole.get(), false, nullptr), 0);
    EXPECT_EQ (whole->getPixelWord (0, 0), 0xff000000u);
    EXPECT_EQ (whole->getPixelWord (0, 1), (juce::Colour (opaque (200, 100, 0)).withBrightness (127 / 255.0f).getARGB()));

    // The mapping covers the area's rectangle in absolute coordinates; the histogram the whole image.
    auto part = copyOf (image);
    CountingTarget target;
    // Clipped to the picture, the area is columns 2 and 3 of row 1. It contains one level only: a
    // histogram taken from the area would map it to 0 and paint it black, so agreement with the
    // whole run shows that the counts come from the full picture.
    RenderContext context (&target, juce::Rectangle<int> (2, 1, 10, 10));
    ASSERT_EQ (equalizeImage (part.get(), false, &context), 0);
    for (int x = 0; x < 4; ++x)
    {
        EXPECT_EQ (part->getPixelWord (x, 0), image.getPixelWord (x, 0));
        EXPECT_EQ (part->getPixelWord (x, 1), x >= 2 ? whole->getPixelWord (x, 1) : image.getPixelWord (x, 1));
    }
    EXPECT_EQ (target.units, 2);   // one row of two pixels after clipping

    // A picture without pixels is valid input and succeeds; only a null pointer is refused.
    XImage empty (0, 0, true);
    EXPECT_EQ (equalizeImage (&empty, true, nullptr), 0);
    EXPECT_EQ (equalizeImage (nullptr, true, nullptr), 2);
}

//==============================================================================
TEST (Desaturate, MatchesTheClassLibrary)
{
    const auto source = makeRandomImage (31, 9, 17, 2);
    auto ours = copyOf (*source);
    desaturate (*ours);

    auto theirs = copyOf (*source);
    // A juce::Image is a handle to shared pixel data, so desaturating through it changes the
    // pixels of the XImage itself.
    theirs->getImage().desaturate();
    EXPECT_TRUE (imagesEqual (*ours, *theirs));

    // Opaque rows take the vector loop whole; a row of mixed alphas, its tail and a single
    // pixel between transparent and opaque anywhere in an opaque row go through the second pass.
    struct Case { int width, alphaMode; };
    for (const auto [width, alphaMode] : { Case { 1, 1 }, Case { 7, 1 }, Case { 64, 1 }, Case { 67, 1 }, Case { 67, 2 }, Case { 300, 2 } })
    {
        const auto picture = makeRandomImage (width, 5, (uint32_t) (width * 3 + alphaMode), alphaMode);
        // The column grows with the width and stays inside the row, since 5 / 7 is below 1: it is
        // 0, 5, 45 and 47 for widths 1, 7, 64 and 67. One translucent pixel is enough to make row
        // 2 no longer purely opaque while its neighbours remain so.
        if (alphaMode == 1)
            picture->setPixelWord ((width * 5) / 7, 2, premultipliedFrom (0x80c04020u));
        auto mine = copyOf (*picture), reference = copyOf (*picture);
        desaturate (*mine);
        reference->getImage().desaturate();
        EXPECT_TRUE (imagesEqual (*mine, *reference)) << width << " pixels, alphas " << alphaMode;
    }
}

TEST (Thresholds, MapTheGreyLevels)
{
    // Opaque greys 0, 59, 60, 128, 200, 201, 255, and one transparent pixel.
    const int greys[] = { 0, 59, 60, 128, 200, 201, 255 };
    // The eighth pixel is never written and serves as the transparent one.
    XImage image (8, 1, true);
    for (int i = 0; i < 7; ++i)
        image.setPixelWord (i, 0, opaque (greys[i], greys[i], greys[i]));

    auto range = copyOf (image);
    thresholdGreyRange (range.get(), 60, 200, nullptr);
    // Both limits belong to the range: 60 and 200 keep their grey, 59 drops to 0 and 201 rises to
    // 255.
    const int rangeOut[] = { 0, 0, 60, 128, 200, 255, 255 };
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (range->getPixelWord (i, 0), opaque (rangeOut[i], rangeOut[i], rangeOut[i])) << i;

    auto blackWhite = copyOf (image);
    thresholdBlackWhite (blackWhite.get(), 128, nullptr);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (blackWhite->getPixelWord (i, 0), greys[i] >= 128 ? 0xffffffffu : 0xff000000u) << i;
    EXPECT_EQ (blackWhite->getPixelWord (7, 0), 0u);

    // A transparent middle colour makes the mid-tones 0; the others take their colours' alpha.
    auto three = copyOf (image);
    thresholdThreeColours (three.get(), 60, 200, juce::Colour (0x80ff0000u), juce::Colours::transparentWhite, juce::Colours::blue, nullptr);
    const uint32_t low = premultiplyARGB (0x80ff0000u), high = 0xff0000ffu;
    // The limits 60 and 200 belong to the mid-tones, so the low colour ends at 59 and the high one
    // begins at 201. The expected words are premultiplied; transparent white therefore appears as
    // 0 and not as 0x00ffffff.
    const uint32_t threeOut[] = { low, low, 0, 0, 0, high, high };
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (three->getPixelWord (i, 0), threeOut[i]) << i;

    // Colour pixels are measured by their desaturated grey.
    EXPECT_EQ (onPixel (opaque (90, 0, 0), [] (XImage* i) { return thresholdGreyRange (i, 0, 255, nullptr); }), opaque (30, 30, 30));

    // The pixel loop's own form, on rows long enough for the vector loop, with every kind of alpha.
    const auto literal = [] (XImage& picture, auto&& level)
    {
        desaturate (picture);
        forEachPixelWord (&picture, nullptr, CancelCadence::perRow, false, [&] (uint32_t& word, int, int)
        {
            const uint32_t a = word >> 24;
            const auto v = (uint32_t) level ((int) unpremultiplyChannel ((word >> 16) & 0xff, a));
            word = packPremultiplied (a, v, v, v);
        });
    };
    for (const int width : { 5, 67, 300 })
    {
        const auto mixed = makeRandomImage (width, 4, (uint32_t) width + 7, 2);
        auto mine = copyOf (*mixed), theirs = copyOf (*mixed);
        thresholdGreyRange (mine.get(), 60, 200, nullptr);
        literal (*theirs, [] (int t) { return t < 60 ? 0 : (t > 200 ? 255 : t); });
        EXPECT_TRUE (imagesEqual (*mine, *theirs)) << "range, " << width;

        mine = copyOf (*mixed);
        theirs = copyOf (*mixed);
        thresholdBlackWhite (mine.get(), 128, nullptr);
        literal (*theirs, [] (int t) { return t >= 128 ? 255 : 0; });
        EXPECT_TRUE (imagesEqual (*mine, *theirs)) << "black and white, " << width;
    }
}

TEST (ToneCurve, ReplacesTheLightness)
{
    uint8_t identity[256], zero[256] = {};
    for (int i = 0; i < 256; ++i)
        identity[i] = (uint8_t) i;

    for (uint32_t in : { opaque (200, 100, 50), opaque (0, 0, 0), opaque (255, 255, 255), opaque (10, 200, 30) })
    {
        int r = (int) (in >> 16) & 0xff, g = (int) (in >> 8) & 0xff, b = (int) in & 0xff, h, s, l;
        rgbToHslBytes (r, g, b, h, s, l);

        int er, eg, eb;
        hslToRgbBytes (h, s, l, er, eg, eb);
        // Even the identity curve is not expected to return the input word. The colour travels
        // through hue, saturation and lightness bytes and back, which can lose a step, so the
        // expected word takes the same trip.
        EXPECT_EQ (onPixel (in, [&] (XImage* i) { return applyToneCurve (i, identity, nullptr); }), opaque (er, eg, eb));
        hslToRgbBytes (h, s, 255 - l, er, eg, eb);
        EXPECT_EQ (onPixel (in, [&] (XImage* i) { return applyToneCurve (i, invertingCurve, nullptr); }), opaque (er, eg, eb));
        // Lightness 0 is black whatever the hue and saturation.
        EXPECT_EQ (onPixel (in, [&] (XImage* i) { return applyToneCurve (i, zero, nullptr); }), 0xff000000u);
    }

    XImage image (1, 1, true);
    // A missing curve is refused with the same code as a missing image.
    EXPECT_EQ (applyToneCurve (&image, nullptr, nullptr), 2);
}

TEST (ChromaKey, ToleranceInvertAndMask)
{
    const auto key = juce::Colour (opaque (10, 200, 30));
    const uint32_t equal = opaque (10, 200, 30), near = opaque (12, 200, 30), far = opaque (200, 10, 30);
    // The distance is the root of the summed squared differences over 196608, which is 3 x 256 x
    // 256, so it stays below 1. Against the key, far differs by 190 in red and in green: sqrt
    // (72200 / 196608) = 0.606.
    const double dNear = std::sqrt (4 / 196608.0), dFar = std::sqrt ((190.0 * 190 * 2) / 196608.0);

    // Tolerance is a percentage of that distance, and 0 still keys an exact match. Without mask,
    // keyed pixels become 0 and the others keep their word; invert swaps the two. With mask the
    // result is an opaque grey: the pixel's alpha if it is not keyed, otherwise trunc (d x 256),
    // which for far is 155. Multiplying by 0x010101 copies that byte into all three channels.
    struct Case { uint32_t in; int tolerance; bool invert, mask; uint32_t out; };
    const Case cases[] = {
        { equal, 0, false, false, 0u },
        { near,  0, false, false, near },
        { far,   0, false, false, far },
        { equal, 0, true,  false, equal },          // invert keys every other pixel
        { near,  0, true,  false, 0u },
        { far,  61, false, false, 0u },             // d = 0.606: inside 61 %
        { far,  61, true,  false, far },
        { far,  60, false, false, far },
        { near,  0, false, true,  0xffffffffu },    // not keyed: grey of its alpha
        { equal, 0, false, true,  0xff000000u },    // keyed: grey trunc (d x 256) = 0
        { far,  80, false, true,  0xff000000u | (uint32_t) (int) (dFar * 256) * 0x010101u },
        { 0x80000000u | 0x00050a0fu, 0, false, true, 0xff808080u },
    };
    (void) dNear;

    for (const auto& c : cases)
        EXPECT_EQ (onPixel (c.in, [&] (XImage* i) { return applyChromaKey (i, key, c.tolerance, c.invert, c.mask, nullptr); }), c.out)
            << juce::String::toHexString ((int) c.in) << " tolerance " << c.tolerance << " invert " << c.invert << " mask " << c.mask;
}

TEST (LuminanceKey, ClearsPixelsOutsideTheRange)
{
    // Both limits are kept, and the mean is cut to a whole number before it is compared: (200 +
    // 201 + 201) / 3 = 200.67 counts as 200 and still passes.
    struct Case { uint32_t in; int minimum, maximum; bool kept; };
    const Case cases[] = {
        { opaque (30, 30, 30), 30, 200, true },
        { opaque (29, 30, 30), 30, 200, false },    // (29 + 30 + 30) / 3 = 29
        { opaque (200, 201, 201), 30, 200, true },
        { opaque (201, 201, 201), 30, 200, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (onPixel (c.in, [&] (XImage* i) { return applyLuminanceKey (i, c.minimum, c.maximum, nullptr); }), c.kept ? c.in : 0u);
}

TEST (AlphaMultiplication, ByLuminanceAndByMaskAlpha)
{
    const auto image = makeFilledImage (4, 4, opaque (200, 100, 50));

    // Shared by both tables; grey matters only to the luminance form. Mode 1 uses 255 minus the
    // mask's level, so 128 becomes 127. The picture is opaque, so the level turns directly into
    // the resulting alpha, while the straight colour 200, 100, 50 is kept and premultiplied anew.
    struct Case { uint32_t maskWord; int mode; bool grey; uint32_t expectedAlpha; };
    const Case luminanceCases[] = {
        { 0xffffffffu, 0, false, 255 },
        { 0xff000000u, 0, false, 0 },
        { 0xff000000u, 1, false, 255 },
        { opaque (128, 0, 0), 0, false, 128 },
        { opaque (128, 0, 0), 0, true, 42 },        // grey (128 / 3) = 42
        { opaque (128, 0, 0), 1, false, 127 },
    };
    for (const auto& c : luminanceCases)
    {
        auto target = copyOf (*image);
        const auto mask = makeFilledImage (1, 1, c.maskWord);   // rescaled to 4 x 4
        ASSERT_EQ (multiplyAlphaByLuminance (target.get(), mask.get(), c.mode, c.grey, nullptr), 0);
        EXPECT_EQ (target->getPixelWord (2, 2), packPremultiplied (c.expectedAlpha, 200, 100, 50))
            << juce::String::toHexString ((int) c.maskWord) << " mode " << c.mode;
    }

    const Case alphaCases[] = {
        { 0xffffffffu, 0, false, 255 },
        { 0x80000000u, 0, false, 128 },
        { 0x80000000u, 1, false, 127 },
        { 0x00000000u, 0, false, 0 },
    };
    for (const auto& c : alphaCases)
        for (int maskSize : { 4, 2 })
        {
            auto target = copyOf (*image);
            const auto mask = makeFilledImage (maskSize, maskSize, c.maskWord);
            ASSERT_EQ (multiplyAlphaByMaskAlpha (target.get(), mask.get(), c.mode, nullptr), 0);
            EXPECT_EQ (target->getPixelWord (1, 1), packPremultiplied (c.expectedAlpha, 200, 100, 50));
        }

    auto target = copyOf (*image);
    EXPECT_EQ (multiplyAlphaByLuminance (target.get(), nullptr, 0, false, nullptr), 2);
    EXPECT_EQ (multiplyAlphaByMaskAlpha (target.get(), nullptr, 0, nullptr), 2);
}

// The banded form passes over rows opaque in both pictures; a row with one translucent pixel in
// either, or an inverted mask, is still multiplied word by word as the plain form does.
TEST (AlphaMultiplication, TheBandedFormGivesThePlainFormsWordsRowByRow)
{
    // Rows 0 and 5 stay opaque in both pictures and may be passed over in mode 0. Several odd
    // pixels sit in the first or last column, so that a row check which misses an end would be
    // noticed. In mode 1 an opaque mask means alpha 0, so there no row may be passed over on
    // account of being opaque.
    const int w = 70, h = 6;
    auto image = makeFilledImage (w, h, opaque (200, 100, 50));
    auto mask = makeFilledImage (w, h, 0xffffffffu);
    image->setPixelWord (w - 1, 1, packPremultiplied (128, 200, 100, 50));    // translucent in the picture
    mask->setPixelWord (w - 1, 2, 0x80000000u);                                 // and in the mask
    mask->setPixelWord (0, 3, 0x00000000u);
    image->setPixelWord (3, 4, packPremultiplied (7, 200, 100, 50));           // both, apart
    mask->setPixelWord (5, 4, 0x40000000u);
    for (int mode : { 0, 1 })
    {
        auto plain = copyOf (*image), banded = copyOf (*image);
        ASSERT_EQ (multiplyAlphaByMaskAlpha (plain.get(), mask.get(), mode, nullptr), 0);
        ASSERT_EQ (multiplyAlphaByMaskAlphaInBands (banded.get(), mask.get(), mode, nullptr), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ (banded->getPixelWord (x, y), plain->getPixelWord (x, y)) << x << ", " << y << " mode " << mode;
    }
    EXPECT_EQ (multiplyAlphaByMaskAlphaInBands (image.get(), nullptr, 0, nullptr), 2);

    // Without a mask picture, an opaque one is meant: the translucent pixels' words are
    // recomputed all the same (unpremultiplied and premultiplied again), the opaque rows left.
    auto opaqueMask = makeFilledImage (w, h, 0xffffffffu);
    auto withMask = copyOf (*image), without = copyOf (*image);
    ASSERT_EQ (multiplyAlphaByMaskAlphaInBands (withMask.get(), opaqueMask.get(), 0, nullptr), 0);
    ASSERT_EQ (multiplyAlphaByOpaqueMaskInBands (without.get(), nullptr), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ (without->getPixelWord (x, y), withMask->getPixelWord (x, y)) << x << ", " << y;
    EXPECT_EQ (multiplyAlphaByOpaqueMaskInBands (nullptr, nullptr), 2);

    EXPECT_TRUE (isOpaqueInBands (*opaqueMask));
    EXPECT_FALSE (isOpaqueInBands (*image));
    // The one translucent pixel is the very last, at alpha 0xfe, a single step below opaque. The
    // answer must therefore take in the last band to its end and compare the alpha exactly.
    auto lastTranslucent = makeFilledImage (w, 300, 0xffffffffu);   // several bands
    lastTranslucent->setPixelWord (w - 1, 299, 0xfe000000u);
    EXPECT_FALSE (isOpaqueInBands (*lastTranslucent));
}

TEST (Grayscale, ModesUseTheirWeights)
{
    // The grey is cut to a whole number. White must still come out as 255, so the weights may not
    // lose anything in their sum. Custom weights are divided by their sum, and 0, 0, 0 falls back
    // to equal ones: (200 + 10 + 30) / 3 = 80. With -1, 2, 0 it is the result that is clamped:
    // -200 + 20 = -180 becomes 0, whereas raising the weight -1 to 0 would have given 10.
    struct Case { const char* name; std::function<int (XImage*)> run; int r, g, b, grey; };
    const Case cases[] = {
        { "BT709 red",   [] (XImage* i) { return grayscaleBT709 (i, nullptr); }, 255, 0, 0, 54 },
        { "BT709 white", [] (XImage* i) { return grayscaleBT709 (i, nullptr); }, 255, 255, 255, 255 },
        { "RMY green",   [] (XImage* i) { return grayscaleRMY (i, nullptr); }, 0, 255, 0, 106 },
        { "NTSC white",  [] (XImage* i) { return grayscaleNTSC (i, nullptr); }, 255, 255, 255, 255 },
        { "NTSC blue",   [] (XImage* i) { return grayscaleNTSC (i, nullptr); }, 0, 0, 255, 27 },
        { "custom red",  [] (XImage* i) { return grayscaleCustom (i, 1, 0, 0, nullptr); }, 200, 10, 30, 200 },
        { "custom 0,0,0 is equal weights", [] (XImage* i) { return grayscaleCustom (i, 0, 0, 0, nullptr); }, 200, 10, 30, 80 },
        { "custom 1,1,1", [] (XImage* i) { return grayscaleCustom (i, 1, 1, 1, nullptr); }, 200, 10, 30, 80 },
        { "custom negative is clamped", [] (XImage* i) { return grayscaleCustom (i, -1, 2, 0, nullptr); }, 200, 10, 30, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (onPixel (opaque (c.r, c.g, c.b), c.run), opaque (c.grey, c.grey, c.grey)) << c.name;
}

TEST (GradientMap, TakesTheTableColourAtTheGreyLevel)
{
    juce::HeapBlock<juce::PixelARGB> table;
    // The table's length is chosen by the gradient, so the test scales the grey by it instead of
    // assuming 256 entries. Grey 255 gives 255 x entries / 256, which is below entries, so the
    // index stays in the table.
    const int entries = gradientBlackToWhite.createLookupTable (juce::AffineTransform(), table);

    for (int grey : { 0, 77, 128, 255 })
    {
        const int index = (int) ((float) grey * (float) entries / 256.0f);
        // Table entries are premultiplied pixels, while the kernel is expected to take the
        // straight colour and apply the alpha of the picture's pixel, here 255.
        const auto expected = unpremultiplyARGB (table[index].getInARGBMaskOrder()) | 0xff000000u;
        EXPECT_EQ (onPixel (opaque (grey, grey, grey), [] (XImage* i) { return mapGreyToGradient (i, gradientBlackToWhite, nullptr); }),
                   expected) << grey;
    }

    // The pixel keeps its own alpha.
    const auto result = onPixel (0x80808080u, [] (XImage* i) { return mapGreyToGradient (i, gradientBlackToWhite, nullptr); });
    EXPECT_EQ (result >> 24, 0x80u);

    // With a single stop every grey level gets that colour. A gradient without stops offers
    // nothing to look up and is refused with 2.
    juce::ColourGradient single;
    single.addColour (0.0, juce::Colours::red);
    EXPECT_EQ (onPixel (opaque (1, 2, 3), [&] (XImage* i) { return mapGreyToGradient (i, single, nullptr); }), 0xffff0000u);

    juce::ColourGradient none;
    XImage image (1, 1, true);
    EXPECT_EQ (mapGreyToGradient (&image, none, nullptr), 2);
}

//==============================================================================
TEST (AverageColour, SumsVisiblePixelsAndLeavesTheImageAlone)
{
    XImage image (3, 1, true);
    image.setPixelWord (0, 0, opaque (10, 20, 30));
    image.setPixelWord (1, 0, 0x80402010u);   // un-premultiplied 127, 63, 31
    auto original = copyOf (image);

    // Starting values other than zero show that the function adds to what it is given, so several
    // pictures can be summed up. A caller has to clear the sums and the count first and divide at
    // the end.
    double sums[3] = { 1.0, 1.0, 1.0 };
    int count = 5;
    ASSERT_EQ (accumulateAverageColour (&image, sums, count, nullptr), 0);
    // The third pixel is transparent and is not counted, hence 5 + 2. The translucent one counts
    // as fully as the opaque one, with its straight colour 127, 63, 31 and not weighted by its
    // alpha.
    EXPECT_EQ (count, 7);
    EXPECT_DOUBLE_EQ (sums[0], 1.0 + 10 + 127);
    EXPECT_DOUBLE_EQ (sums[1], 1.0 + 20 + 63);
    EXPECT_DOUBLE_EQ (sums[2], 1.0 + 30 + 31);
    EXPECT_TRUE (imagesEqual (image, *original));
}

TEST (AverageColour, TheFillKeepsEveryPixelsAlphaAndPremultipliesTheColourByIt)
{
    // At alpha 1, 200 gives (200 + 127) / 256 = 1, while 100 and 50 fall to 0. An opaque pixel has
    // to take the colour as it is, because the same formula would turn 200 into 51127 / 256 = 199.
    struct Case { juce::uint32 before, after; };
    const Case cases[] = {
        { opaque (1, 2, 3),  opaque (200, 100, 50) },
        { 0x00ffffffu,       0x00000000u },   // invisible colour bytes are cleared
        { 0x80102030u,       0x80643219u },   // (c x 128 + 127) / 256
        { 0x01ffffffu,       0x01010000u },
    };
    XImage image ((int) std::size (cases), 1, true);
    for (int i = 0; i < (int) std::size (cases); ++i)
        image.setPixelWord (i, 0, cases[i].before);

    ASSERT_EQ (fillWithColourKeepingAlpha (&image, 200, 100, 50, nullptr), 0);
    for (int i = 0; i < (int) std::size (cases); ++i)
        EXPECT_EQ (image.getPixelWord (i, 0), cases[i].after) << i;
}

namespace
{
    /** The lightness byte of the picture's average colour (0 without visible pixels). */
    int averageLightness (XImage& image)
    {
        double sums[3] = {};
        int count = 0;
        accumulateAverageColour (&image, sums, count, nullptr);
        // Without this the division below would be by zero for a fully transparent picture.
        if (count == 0)
            return 0;
        int h, s, l;
        // The averages are cut to whole numbers before the conversion. The test by passes compares
        // bytes and uses this measure to decide when to stop, so a different rounding here could
        // end the steps one earlier or later than in setAverageLuminosity.
        rgbToHslBytes ((int) (sums[0] / count), (int) (sums[1] / count), (int) (sums[2] / count), h, s, l);
        return l;
    }
}

TEST (AverageLuminosity, MovesTowardTheTargetAndStopsAtIt)
{
    const auto measure = averageLightness;

    const auto source = makeRandomImage (16, 16, 71, 1);
    const int start = measure (*source);

    auto same = copyOf (*source);
    ASSERT_EQ (setAverageLuminosity (same.get(), start, nullptr), 0);
    EXPECT_TRUE (imagesEqual (*same, *source));

    auto darker = copyOf (*source);
    // The steps end at the first one that reaches or passes the target, so the result may
    // overshoot it. The second bound limits how far. The source's own lightness must leave room
    // for 30 levels in both directions.
    ASSERT_EQ (setAverageLuminosity (darker.get(), start - 30, nullptr), 0);
    EXPECT_LE (measure (*darker), start - 30);
    EXPECT_GT (measure (*darker), start - 60);

    auto lighter = copyOf (*source);
    ASSERT_EQ (setAverageLuminosity (lighter.get(), start + 30, nullptr), 0);
    EXPECT_GE (measure (*lighter), start + 30);

    // No visible pixels: measured as black, and no gamma can lift it; the loop ends.
    XImage clear (4, 4, true);
    EXPECT_EQ (setAverageLuminosity (&clear, 200, nullptr), 0);
    EXPECT_TRUE (imagesEqual (clear, XImage (4, 4, true)));
    EXPECT_EQ (setAverageLuminosity (nullptr, 10, nullptr), 2);
}

TEST (AverageLuminosity, GivesTheBytesOfGammaStepsOverTheWholePicture)
{
    // The steps as passes over the pixels: a gamma step over the picture, then its measure.
    const auto measure = averageLightness;
    // Each step works on the result of the previous one, so the gammas build up: 0.90 followed by
    // 0.89 acts roughly like 0.80. Darkening runs from 0.90 down to 0.10 in 81 steps, lightening
    // from 1.1 up to 10.0 in 90, and the loop ends early once the target is met.
    const auto byPasses = [&] (XImage& image, int target)
    {
        int luminosity = measure (image);
        const bool darken = target < luminosity;
        // After ruling out darkening, this can only mean equality: a picture already at its target
        // gets no step at all, not even one that would just round its bytes.
        if (! darken && target <= luminosity)
            return;
        for (int i = 0; i < (darken ? 81 : 90); ++i)
        {
            applyGamma (&image, darken ? (90 - i) / 100.0 : (11 + i) / 10.0, nullptr);
            luminosity = measure (image);
            if (darken ? target >= luminosity : luminosity >= target)
                break;
        }
    };

    // Opaque and partly transparent pictures (the alpha mode), lifted, darkened, to the limits;
    // the two large ones are counted and written in bands on three threads, their upper half
    // darkened so that every band counts for the measure.
    const struct { int width, height, alphaMode, target; } cases[] = {
        { 37, 23, 1, 200 }, { 37, 23, 1, 20 }, { 64, 9, 2, 180 }, { 64, 9, 2, 40 },
        { 5, 70, 2, 255 }, { 5, 70, 1, 0 }, { 1, 1, 2, 128 }, { 48, 48, 0, 150 },
        { 700, 401, 2, 170 }, { 700, 401, 1, 60 },
    };
    // Holds until the end of the test, so it needs a name; a temporary would be gone after its own
    // statement.
    const ScopedSideBySideThreads threads (3);
    uint32_t seed = 300;
    for (const auto& c : cases)
    {
        const auto source = makeRandomImage (c.width, c.height, ++seed, c.alphaMode);
        // Only the two 700 x 401 pictures, with 280700 pixels, exceed this limit.
        if (c.width * c.height > 100000)
            for (int y = 0; y < c.height / 2; ++y)
                for (int x = 0; x < c.width; ++x)
                {
                    const auto word = source->getPixelWord (x, y);
                    // Quarters the colour bytes and keeps the alpha. Shifting the whole word moves
                    // low bits of one channel into the top of the next, and the mask 0x3f per byte
                    // removes them: 0xff804020 becomes 0xff201008. The colours only get smaller,
                    // so the word remains validly premultiplied.
                    source->setPixelWord (x, y, (word & 0xff000000u) | ((word >> 2) & 0x003f3f3fu));
                }
        auto expected = copyOf (*source);
        byPasses (*expected, c.target);
        auto actual = copyOf (*source);
        ASSERT_EQ (setAverageLuminosity (actual.get(), c.target, nullptr), 0);
        EXPECT_TRUE (imagesEqual (*actual, *expected)) << c.width << " x " << c.height << ", alpha mode "
                                                       << c.alphaMode << ", target " << c.target;
    }
}

TEST (MakeOpaque, SetsAlphaAndKeepsTheColourBytes)
{
    const auto source = makeRandomImage (6, 6, 2, 2);
    auto image = copyOf (*source);
    // The rectangle is absolute: columns -2 to 2 are cut to 0 to 2, and rows 1 and 2 are covered.
    ASSERT_EQ (makeOpaque (image.get(), juce::Rectangle<int> (-2, 1, 5, 2)), 0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
        {
            const bool inside = x < 3 && y >= 1 && y < 3;
            // Only the alpha bits are set. The colour bytes are not un-premultiplied, so
            // 0x80402010 becomes 0xff402010 and the pixel keeps its darkened, premultiplied
            // colour.
            EXPECT_EQ (image->getPixelWord (x, y), inside ? (source->getPixelWord (x, y) | 0xff000000u) : source->getPixelWord (x, y));
        }

    auto all = copyOf (*source);
    makeOpaque (all.get(), std::nullopt);
    EXPECT_EQ (all->getPixelWord (5, 5), source->getPixelWord (5, 5) | 0xff000000u);
    EXPECT_EQ (makeOpaque (nullptr, std::nullopt), 2);
}
