/*
 * Tints images and stamps, paints the frame mask, measures and samples colours, and turns images
 * by affine transforms. The tints and the mask write into the caller's image, while a transform
 * builds a new one. Orientation handling mirrors in place first, then goes through rotateImage to
 * transformImage, which sizes the result from the transformed corners and tries an exact pixel
 * move before falling back to resampled drawing. A null from transformImage means the identity
 * transform, and rotateImage turns that into a copy. Nothing is kept between calls.
 */
#include "kernels/ColouringKernels.h"
#include "kernels/GeometricKernels.h"
#include "colourmath/ColourConversions.h"
#include <cmath>
#include <cstring>

namespace quill
{
    namespace
    {
        constexpr float pi = 3.1415927f;

        /** A matrix entry as -1, 0 or 1 when it is one of them (within rounding), else 2. */
        int unitEntry (float v) noexcept
        {
            // The float cosine of a quarter turn comes out near 4e-8 instead of 0, so an exact
            // comparison would miss it.
            constexpr float tolerance = 1.0e-4f;
            if (std::abs (v) < tolerance)            return 0;
            if (std::abs (v - 1.0f) < tolerance)     return 1;
            if (std::abs (v + 1.0f) < tolerance)     return -1;
            return 2;
        }

        /** Moves pixels exactly when the transform is a quarter turn or mirror with whole-pixel
            placement: drawn through the resampler, the float rounding of the rotation leaves
            sub-pixel offsets that fade an edge row. False when the transform is not of that kind. */
        bool transformExactly (const XImage& image, const juce::AffineTransform& t, XImage& result)
        {
            const int a = unitEntry (t.mat00), b = unitEntry (t.mat01), c = unitEntry (t.mat10), d = unitEntry (t.mat11);
            if (a == 2 || b == 2 || c == 2 || d == 2)
                return false;
            // Only two patterns pass: both axes kept (a and d set) or both swapped (b and c set).
            // A shear such as 1, 1, 0, 1 also has unit entries but is refused here.
            if (! ((a != 0 && b == 0 && c == 0 && d != 0) || (a == 0 && b != 0 && c != 0 && d == 0)))
                return false;

            const float tx = std::round (t.mat02), ty = std::round (t.mat12);
            if (std::abs (t.mat02 - tx) > 1.0e-2f || std::abs (t.mat12 - ty) > 1.0e-2f)
                return false;

            // Pixel centres map to pixel centres: (x + 0.5) maps to s (x + 0.5) + t, whose pixel is
            // x + t for s = 1 and t - 1 - x for s = -1.
            const int itx = (int) tx, ity = (int) ty;
            // Mirroring a 4-pixel row has offset 4, so column 0 goes to 4 - 1 - 0 = 3 and column 3
            // to 0.
            const auto target = [] (int sign, int v, int offset) { return sign > 0 ? offset + v : offset - 1 - v; };

            for (int y = 0; y < image.getHeight(); ++y)
            {
                const auto* src = image.getLine (y);
                for (int x = 0; x < image.getWidth(); ++x)
                {
                    // One entry of each matrix row is zero, so each target coordinate depends on a
                    // single source coordinate. For a 4 x 2 image turned clockwise, b is -1, c is
                    // 1 and the x offset is 2: source (0, 0) lands at (1, 0) and source (3, 1) at
                    // (0, 3).
                    const int dx = a != 0 ? target (a, x, itx) : target (b, y, itx);
                    const int dy = d != 0 ? target (d, y, ity) : target (c, x, ity);
                    if (dx >= 0 && dy >= 0 && dx < result.getWidth() && dy < result.getHeight())
                        result.getLine (dy)[dx] = src[x];
                }
            }
            return true;
        }

        // Size of one axis in whole pixels with the fraction dropped, so 10.9 gives 10. A size
        // that is not finite gives 0, which transformImage treats as an empty result.
        int truncatedExtent (float lo, float hi) noexcept
        {
            const float size = std::abs (hi - lo);
            if (! std::isfinite (size))
                return 0;
            // 2147483520 is the largest float below 2^31. Converting anything larger to int is
            // undefined, so the size saturates from there on.
            return size >= 2147483520.0f ? std::numeric_limits<int>::max() : (int) size;
        }
    }

    //==============================================================================
    void colorizeImage (XImage* image, juce::Colour colour, int mode, RenderContext* context)
    {
        if (image == nullptr)
            return;

        const uint32_t ca = colour.getAlpha(), cr = colour.getRed(), cg = colour.getGreen(), cb = colour.getBlue();
        const int w = image->getWidth();

        for (int y = 0; y < image->getHeight(); ++y)
        {
            auto* line = image->getLine (y);

            for (int x = 0; x < w; ++x)
            {
                // The two remainders are tested first, so the context is asked only at every tenth
                // column of every tenth row.
                if (y % 10 == 0 && x % 10 == 0 && RenderContext::isCancelled (context))
                    return;

                const auto straight = unpremultiplyARGB (line[x]);

                if (mode == 1)
                {
                    // The product is shifted, not divided by 255: colour alpha 255 with source red
                    // 255 gives 65025 >> 8 = 254.
                    line[x] = packPremultiplied ((ca * ((straight >> 16) & 0xff)) >> 8, cr, cg, cb);
                }
                else
                {
                    // With k = 100, c = 128 gives (12800 + 32512) >> 8 = 177. The result stays
                    // within 0..255 for byte inputs, so no clamp is needed before packing.
                    const auto mix = [] (uint32_t c, uint32_t k) { return (c * k + (255 - c) * 256) >> 8; };
                    line[x] = packPremultiplied (ca, mix ((straight >> 16) & 0xff, cr), mix ((straight >> 8) & 0xff, cg),
                                                 mix (straight & 0xff, cb));
                }
            }
        }
    }

    void colorizeStamp (XImage* destination, juce::Colour colour, const XImage* source, int mode)
    {
        if (destination == nullptr || source == nullptr)
            return;

        const int w = juce::jmin (destination->getWidth(), source->getWidth());
        const int h = juce::jmin (destination->getHeight(), source->getHeight());
        const uint32_t ca = colour.getAlpha();

        if (mode == 1)
        {
            // The output word depends on nothing but the source's red byte, so the
            // premultiplication is done once for each of its 256 values. The stored byte is used
            // as it is, unlike in colorizeImage, which un-premultiplies first.
            uint32_t table[256];
            for (uint32_t i = 0; i < 256; ++i)
                table[i] = packPremultiplied ((ca * i) >> 8, colour.getRed(), colour.getGreen(), colour.getBlue());

            for (int y = 0; y < h; ++y)
            {
                const auto* src = source->getLine (y);
                auto* dst = destination->getLine (y);
                for (int x = 0; x < w; ++x)
                    dst[x] = table[(src[x] >> 16) & 0xff];
            }
            return;
        }

        // Hue and saturation are the same for the whole stamp, so the colour is converted once and
        // only the lightness changes per pixel.
        int hue, saturation, lightness;
        rgbToHslBytes (colour.getRed(), colour.getGreen(), colour.getBlue(), hue, saturation, lightness);

        for (int y = 0; y < h; ++y)
        {
            const auto* src = source->getLine (y);
            auto* dst = destination->getLine (y);

            for (int x = 0; x < w; ++x)
            {
                const uint32_t p = src[x];
                // Stored bytes are averaged without un-premultiplying, so a translucent source
                // pixel counts as darker. A grey of 100 with lightness 60 gives 80.
                const int grey = (int) ((p & 0xff) + ((p >> 8) & 0xff) + ((p >> 16) & 0xff)) / 3;
                int r, g, b;
                hslToRgbBytes (hue, saturation, (grey + lightness) / 2, r, g, b);
                // The clamp has to come before the unsigned cast, which would turn a negative
                // component into a huge value.
                dst[x] = packPremultiplied ((ca * (p >> 24)) >> 8, (uint32_t) juce::jlimit (0, 255, r),
                                            (uint32_t) juce::jlimit (0, 255, g), (uint32_t) juce::jlimit (0, 255, b));
            }
        }
    }

    int drawFrame (XImage* image, std::optional<juce::Point<int>> canvasSize, int frameWidth, bool rounded,
                   int cornerSize, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        // The area supplies the canvas position and the progress count, while the extent bounds
        // the pixels that are written.
        const auto area = RenderContext::getArea (context).value_or (image->getBounds());
        const auto extent = getKernelExtent (*image, context);
        const juce::Rectangle<int> region (extent.columns, extent.rows);
        const auto canvas = canvasSize.value_or (juce::Point<int> (image->getWidth(), image->getHeight()));

        for (int y = 0; y < region.getHeight(); ++y)
            std::fill (image->getLine (y), image->getLine (y) + region.getWidth(), 0xffffffffu);

        // The subtraction runs in 64 bits because doubling a large frame width could overflow an
        // int. A canvas of 100 with frame 10 leaves 80; with frame 50 it leaves 0, and the region
        // stays all white.
        const float innerW = (float) ((int64_t) canvas.x - 2 * (int64_t) frameWidth);
        const float innerH = (float) ((int64_t) canvas.y - 2 * (int64_t) frameWidth);

        if (innerW > 0.0f && innerH > 0.0f && ! region.isEmpty())
        {
            // Canvas coordinates become region coordinates by subtracting the area's origin: frame
            // 10 in an area starting at x = 64 puts the left edge at -54. Neighbouring areas
            // therefore draw parts of the same rectangle.
            const juce::Rectangle<float> inner ((float) ((int64_t) frameWidth - area.getX()),
                                                (float) ((int64_t) frameWidth - area.getY()), innerW, innerH);
            if (rounded)
            {
                // A path running on past the right edge of the image it is drawn into loses a
                // little coverage in the image's last column, which would show as seams between
                // tiles: draw into a white scratch one column wider and keep the region.
                juce::Image scratch (juce::Image::ARGB, region.getWidth() + 1, region.getHeight(), false);
                {
                    // The scratch is created uncleared, so the white fill must come first. The
                    // enclosing block ends the drawing context before the pixels are read back.
                    juce::Graphics g (scratch);
                    g.fillAll (juce::Colours::white);
                    g.setColour (juce::Colours::black);
                    g.fillRoundedRectangle (inner, (float) cornerSize);
                }

                const juce::Image::BitmapData bits (scratch, juce::Image::BitmapData::readOnly);
                // Copies the region's width only, which leaves out the scratch's extra column.
                // Both sides hold 4-byte ARGB pixels.
                for (int y = 0; y < region.getHeight(); ++y)
                    std::memcpy (image->getLine (y), bits.getLinePointer (y), (size_t) region.getWidth() * 4);
            }
            else
            {
                // The rectangle may reach past the region, and the clip keeps pixels outside it
                // untouched.
                juce::Graphics g (image->getImage());
                g.reduceClipRegion (region);
                g.setColour (juce::Colours::black);
                g.fillRect (inner);
            }
        }

        RenderContext::reportProgress (context, (juce::int64) area.getWidth() * area.getHeight());
        return KernelResult::ok;
    }

    void regionMeanAndContrast (const ImageInterface& image, int x0, int y0, int x1, int y1,
                                juce::Colour& meanColour, int& contrast)
    {
        // Both outputs are set before the empty check, so the early return leaves them defined.
        meanColour = juce::Colour (0x00000000u);
        contrast = 0;
        if (x1 < x0 || y1 < y0)
            return;

        int64_t sa = 0, sr = 0, sg = 0, sb = 0;
        int largest = 0, smallest = 255;

        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y)
            {
                const auto c = image.getPixelAt (x, y);
                sa += c.getAlpha(); sr += c.getRed(); sg += c.getGreen(); sb += c.getBlue();

                const int grey = ((int) c.getBlue() + (int) c.getGreen() + (int) c.getRed()) / 3;
                largest = juce::jmax (largest, grey);
                smallest = juce::jmin (smallest, grey);

                // A zeroed smallest stays 0, but largest can grow again from later pixels, so the
                // contrast depends on the visiting order, down each column in turn. Greys 200,
                // then a translucent pixel, then 50 give 50 - 0 = 50.
                const int opaque = c.getAlpha() / 255;   // 0 for any pixel not fully opaque
                largest *= opaque;
                smallest *= opaque;
            }

        // Widening before the subtraction avoids int overflow, and the empty check above
        // guarantees a count of at least 1 for the divisions.
        const int64_t count = ((int64_t) x1 - x0 + 1) * ((int64_t) y1 - y0 + 1);
        meanColour = juce::Colour ((juce::uint8) (sr / count), (juce::uint8) (sg / count),
                                   (juce::uint8) (sb / count), (juce::uint8) (sa / count));
        contrast = largest - smallest;
    }

    juce::Colour plasmaMidColour (juce::Colour a, juce::Colour b, float roughnessPercent, bool white, float random) noexcept
    {
        if (white)
            return juce::Colours::white;

        const auto mid = [&] (int v) -> juce::uint8
        {
            if (roughnessPercent > 0.0f && v != 0)
            {
                // With v = 200, random 0.75 and roughness 50 this is (150 - 100) x 0.5 + 200 =
                // 225; random 0.5 would leave 200 unchanged.
                const float jittered = ((float) v * random - (float) (v >> 1)) * roughnessPercent / 100.0f + (float) v;
                // An infinite roughness or random value can make this infinite or NaN, and the
                // plain mean is then kept because such a value must not reach the int conversion.
                v = std::isfinite (jittered) ? (int) juce::jlimit (0.0f, 255.0f, jittered) : v;
            }
            return (juce::uint8) v;
        };

        return juce::Colour (mid (((int) a.getRed() + (int) b.getRed()) >> 1),
                             mid (((int) a.getGreen() + (int) b.getGreen()) >> 1),
                             mid (((int) a.getBlue() + (int) b.getBlue()) >> 1),
                             (juce::uint8) 255);
    }

    juce::Colour sampleBilinear (const ImageInterface& image, double x, double y)
    {
        const int w = image.getWidth(), h = image.getHeight();
        // Non-finite coordinates are refused here because the comparisons in clampTrunc would let
        // NaN through to an int cast.
        if (w <= 0 || h <= 0 || ! std::isfinite (x) || ! std::isfinite (y))
            return juce::Colour (0x00000000u);

        // Limits are compared as doubles, so a huge coordinate is clamped before it is cast. In a
        // 10-pixel row, x = 9.5 gives 9 for both columns, and the fraction then has no effect.
        const auto clampTrunc = [] (double v, int offset, int last)
        {
            const double t = std::trunc (v) + offset;
            return t <= 0.0 ? 0 : (t >= last ? last : (int) t);
        };

        const int x0 = clampTrunc (x, 0, w - 1), x1 = clampTrunc (x, 1, w - 1);
        const int y0 = clampTrunc (y, 0, h - 1), y1 = clampTrunc (y, 1, h - 1);
        const double fx = x - std::floor (x), fy = y - std::floor (y);

        const auto c00 = image.getPixelAt (x0, y0), c10 = image.getPixelAt (x1, y0);
        const auto c01 = image.getPixelAt (x0, y1), c11 = image.getPixelAt (x1, y1);

        // Each blend truncates, and the two row blends are cut to int before the vertical one: 10
        // and 20 at 0.25 give 12, not 12.5. Rounding here would change sampled colours.
        const auto lerp = [] (int p, int q, double f) { return (int) (p * (1.0 - f) + q * f); };
        const auto channel = [&] (auto get)
        {
            return (juce::uint8) lerp (lerp (get (c00), get (c10), fx), lerp (get (c01), get (c11), fx), fy);
        };

        return juce::Colour (channel ([] (juce::Colour c) { return (int) c.getRed(); }),
                             channel ([] (juce::Colour c) { return (int) c.getGreen(); }),
                             channel ([] (juce::Colour c) { return (int) c.getBlue(); }),
                             channel ([] (juce::Colour c) { return (int) c.getAlpha(); }));
    }

    std::unique_ptr<XImage> transformImage (const XImage& image, const juce::AffineTransform& transform)
    {
        if (transform.isIdentity())
            return nullptr;

        const float w = (float) image.getWidth(), h = (float) image.getHeight();
        float xs[4] = { 0.0f, w, 0.0f, w }, ys[4] = { 0.0f, 0.0f, h, h };
        for (int i = 0; i < 4; ++i)
            transform.transformPoint (xs[i], ys[i]);

        // The extremes of the four corners bound the whole image, since an affine map keeps
        // straight edges straight. A 40 x 30 image turned a quarter clockwise spans x -30..0 and y
        // 0..40, so the result is 30 x 40 and is shifted right by 30.
        const float minX = *std::min_element (xs, xs + 4), maxX = *std::max_element (xs, xs + 4);
        const float minY = *std::min_element (ys, ys + 4), maxY = *std::max_element (ys, ys + 4);

        auto result = std::make_unique<XImage> (truncatedExtent (minX, maxX), truncatedExtent (minY, maxY), true);
        const auto placed = transform.translated (-minX, -minY);

        // An empty result is returned as an image, not as null, because null tells the caller that
        // the transform was the identity.
        if (! result->hasData() || result->getWidth() == 0 || result->getHeight() == 0)
            return result;

        if (! transformExactly (image, placed, *result))
        {
            juce::Graphics g (result->getImage());
            g.drawImageTransformed (image.getImage(), placed);
        }
        return result;
    }

    std::unique_ptr<XImage> rotateImage (const XImage& image, float angleRadians)
    {
        // Turning about the origin is enough, because transformImage shifts the rotated bounds
        // back to (0, 0).
        auto rotated = transformImage (image, juce::AffineTransform::rotation (angleRadians));
        if (rotated == nullptr)   // no turn at all: still a new image
            rotated = image.createCopy (-1, -1, juce::Graphics::mediumResamplingQuality, nullptr);
        return rotated;
    }

    int applyExifOrientation (std::unique_ptr<XImage>& image, int orientation)
    {
        // Checked before the null test, so an empty holder with an orientation that needs no
        // change still gives ok.
        if (orientation < 2 || orientation > 8)
            return KernelResult::ok;
        if (image == nullptr)
            return KernelResult::nullInput;

        int result = KernelResult::ok;

        // The mirror must precede the turn: swapping the two would exchange the outcomes of 5 and
        // 7. Its result code is kept and returned even though the turn still follows.
        if (orientation == 2 || orientation == 5 || orientation == 7)
            result = mirrorHorizontal (image.get(), nullptr);
        else if (orientation == 4)
            return flipVertical (image.get(), nullptr);

        float angle = 0.0f;
        switch (orientation)
        {
            case 3:  angle = pi; break;
            case 5:  angle = 3.0f * pi / 2.0f; break;
            case 6:  angle = pi / 2.0f; break;
            case 7:  angle = pi / 2.0f; break;
            case 8:  angle = 3.0f * pi / 2.0f; break;
            default: break;
        }

        // Orientation 2 leaves the angle at 0 and keeps the mirrored image. Otherwise the
        // assignment destroys the old image, so raw pointers taken from the holder earlier become
        // invalid.
        if (angle != 0.0f)
            if (auto rotated = rotateImage (*image, angle))
                image = std::move (rotated);

        return result;
    }
}
