/*
 * Turns a picture into a flat, palette-limited painting, grows a plasma cloud by subdividing a
 * square, and stretches a texture over an image. The painting is composed in a separate working
 * image which later steps refine in place, and it replaces the caller's pixels only at the very
 * end. The cloud comes back as a new square image, while the texture is written straight into the
 * target. Cancelling is not an error: the integer results are still ok, so a caller who must know
 * whether the work was finished has to ask the context.
 */
#include "kernels/WatercolourKernels.h"
#include "kernels/ColouringKernels.h"
#include "kernels/ColourToneKernels.h"
#include "kernels/EdgeKernels.h"
#include "kernels/GeometricKernels.h"
#include "kernels/ImageRowTable.h"
#include "kernels/NeighbourhoodKernels.h"
#include "foundation/Vector2D.h"

namespace quill
{
    // The result lies between 1 and 1024: a larger power of two, or a 0 from the helper, becomes
    // 1024. Negative sizes count as 0.
    int plasmaSide (int width, int height) noexcept
    {
        const auto side = nextPowerOfTwoAbove ((uint32_t) juce::jmax (0, width, height));
        return side == 0 || side > 1024 ? 1024 : (int) side;
    }

    // How many pixels away a source pixel can still influence a result, added up over the steps of
    // paintSimpleWatercolour, so the two must change together. The darkening radius counts twice
    // because it goes to thickenDark and, plus one, to the box blur; the last pixel is the Sobel
    // neighbour. Radius 3 with blurred edges and darkening radius 2 gives 3 + 1 + 2 * 2 + 2 = 10.
    int simpleWatercolourReach (int simplificationRadius, bool blurEdges, bool edgeDarkening, int darkeningRadius) noexcept
    {
        const int majority = juce::jmax (0, simplificationRadius) + (blurEdges ? 1 : 0);
        return majority + (edgeDarkening ? 2 * juce::jmax (0, darkeningRadius) + 2 : 0);
    }

    namespace
    {
        /** The nearest colour to the stored bytes of a word; the first wins ties. */
        inline uint32_t nearestStored (uint32_t word, const juce::Array<juce::Colour>& colours) noexcept
        {
            const int r = (int) ((word >> 16) & 255), g = (int) ((word >> 8) & 255), b = (int) (word & 255);
            // One more than the largest possible squared distance, so the first colour is always
            // accepted. The list must not be empty, as entry 0 is read at the end regardless.
            int best = 0, bestDistance = 3 * 255 * 255 + 1;
            for (int i = 0; i < colours.size(); ++i)
            {
                const auto c = colours.getReference (i);
                const int dr = r - c.getRed(), dg = g - c.getGreen(), db = b - c.getBlue();
                // Mid grey 128 is 3 * 128 * 128 = 49152 from black and 3 * 127 * 127 = 48387 from
                // white, so it becomes white.
                const int d = dr * dr + dg * dg + db * db;
                if (d < bestDistance)
                {
                    bestDistance = d;
                    best = i;
                }
            }
            return colours.getReference (best).getARGB();
        }

        /** A row pass over the extent with a cancel check at every tenth column; false when cancelled. */
        template <typename Fn>
        bool passOverRows (KernelExtent extent, RenderContext* context, Fn&& fn)
        {
            for (int y = 0; y < extent.rows; ++y)
            {
                for (int x = 0; x < extent.columns; ++x)
                {
                    if (x % 10 == 0 && RenderContext::isCancelled (context))
                        return false;
                    fn (x, y);
                }
                RenderContext::reportProgress (context, extent.columns);
            }
            return true;
        }
    }

    // Lays down the nearest underpaint colours, mixes in the nearest main colours, simplifies by
    // majority, then optionally darkens edges and lifts the tones. Both colour passes read the
    // untouched image, which therefore must not be written before the final copy.
    int paintSimpleWatercolour (XImage* image, const XPalette* mainPalette, const XPalette* underpaintPalette,
                                const XPalette* turbulencePalette, int simplificationRadius, bool edgeDarkening,
                                int darkeningRadius, int darkeningLevel, int extraBrightness, int extraSaturation,
                                bool blurEdges, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;
        for (auto* p : { mainPalette, underpaintPalette, turbulencePalette })
            if (p == nullptr || p->getColours().isEmpty())
                return KernelResult::nullInput;

        XImage working (image->getWidth(), image->getHeight(), false);
        fillImage (working, juce::Colours::white, nullptr);
        const auto underpaint = underpaintPalette->getColours();
        const auto main = mainPalette->getColours();
        const auto extent = getKernelExtent (*image, context);

        if (! passOverRows (extent, context, [&] (int x, int y)
            {
                // The palette colour's own alpha is replaced by 255, so the working picture stays
                // opaque whatever the palettes hold.
                working.getLine (y)[x] = 0xff000000u | (nearestStored (image->getLine (y)[x], underpaint) & 0xffffffu);
            }))
            return KernelResult::ok;

        // Every column is mixed, so the picture's right edge looks like the rest.
        if (! passOverRows (extent, context, [&] (int x, int y)
            {
                const uint32_t m = nearestStored (image->getLine (y)[x], main);
                auto& w = working.getLine (y)[x];
                uint32_t mixed = 0xff000000u;
                // Each channel is averaged on its own because a sum can reach 510 and would carry
                // into the next byte. The half is dropped: 200 and 101 give 150.
                for (int shift = 0; shift < 24; shift += 8)
                    mixed |= ((((m >> shift) & 255) + ((w >> shift) & 255)) >> 1) << shift;
                w = mixed;
            }))
            return KernelResult::ok;

        if (RenderContext::isCancelled (context))
            return KernelResult::ok;
        applyMajority (&working, simplificationRadius, blurEdges, context);
        if (RenderContext::isCancelled (context))
            return KernelResult::ok;

        if (edgeDarkening)
        {
            // Edges are found on the simplified picture and built up in a table and image of their
            // own, so the blur softens only the lines and not the painting beneath.
            auto table = ImageRowTable::build (working, 0);
            if (table == nullptr)
                return KernelResult::failed;
            table->sobelEdges (51, false, context);
            table->thickenDark (darkeningRadius, context);
            if (RenderContext::isCancelled (context))
                return KernelResult::ok;
            XImage edges (working.getWidth(), working.getHeight(), false);
            table->writeToImage (edges);
            boxBlur (&edges, darkeningRadius + 1, context);
            if (RenderContext::isCancelled (context))
                return KernelResult::ok;
            blendImageInto (&working, &edges, 0, 0, 12, (float) darkeningLevel, context);
            if (RenderContext::isCancelled (context))
                return KernelResult::ok;
        }

        // A negative extra alone skips this step, but is passed on when the other is positive:
        // brightness 0 with saturation -20 changes nothing, brightness 10 with saturation -20
        // applies both.
        if (extraBrightness > 0 || extraSaturation > 0)
        {
            // The caller's area may be smaller than the working picture; the sub-context widens it
            // to the full bounds.
            auto whole = context != nullptr ? context->createSubContext (working.getBounds()) : RenderContext (nullptr, working.getBounds());
            adjustHueSaturationLightness (&working, 0, extraSaturation, extraBrightness, false, &whole);
        }

        // The copy gets no context, so once begun it has no cancel to heed, and the caller's image
        // is either fully replaced or left as it was.
        if (! RenderContext::isCancelled (context))
            copyPixels (image, &working, nullptr);
        return KernelResult::ok;
    }

    //==============================================================================
    std::unique_ptr<XImage> generatePlasmaCloud (int width, int height, const XPalette* palette, int roughness,
                                                 int seed, RenderContext* context)
    {
        const int side = plasmaSide (width, height);
        // The square has to start at 0, the mark by which the loop recognises corners without a
        // colour.
        auto image = std::make_unique<XImage> (side, side, true);
        PseudoRandomTable table (seed, 1.0);

        juce::Array<juce::Colour> corners;
        if (palette != nullptr)
            corners = palette->getColours();
        const int n = corners.size();
        if (n == 0)
            for (int i = 0; i < 4; ++i)
                corners.add (randomColourFromSeed (seed));
        else
            for (int i = 0; i < 4 - n; ++i)
                corners.add (corners[i % n]);
        for (auto& c : corners)
            c = c.withAlpha ((juce::uint8) 255);   // the subdivision treats 0 as "not yet set"

        const float rough = (float) roughness;
        auto word = [&] (int x, int y) -> uint32_t& { return image->getLine (y)[x]; };
        auto colourAt = [&] (int x, int y) { return juce::Colour (word (x, y)); };
        auto set = [&] (int x, int y, juce::Colour c) { word (x, y) = c.getARGB(); };
        auto r = [&] (int x, int y) { return table.floatAt (x, y); };

        struct Rect { int x, y, w, h; };
        std::vector<Rect> stack { { 0, 0, side, side } };
        bool cancelled = false;

        while (! stack.empty())
        {
            if (RenderContext::isCancelled (context))
            {
                cancelled = true;
                break;
            }
            const auto q = stack.back();
            stack.pop_back();
            const int right = q.x + q.w - 1, bottom = q.y + q.h - 1;

            if (word (q.x, q.y) == 0)      set (q.x, q.y, corners[0]);
            if (word (right, q.y) == 0)    set (right, q.y, corners[1]);
            if (word (right, bottom) == 0) set (right, bottom, corners[2]);
            if (word (q.x, bottom) == 0)   set (q.x, bottom, corners[3]);
            // Copied before any midpoint is written: in a rectangle two pixels wide mx equals
            // right, so the writes below land on corners that later mixes still need.
            const auto tl = colourAt (q.x, q.y), tr = colourAt (right, q.y);
            const auto br = colourAt (right, bottom), bl = colourAt (q.x, bottom);

            // Rounds up, and both halves keep the middle column or row: 0..7 splits at 4 into 0..4
            // and 4..7, so neighbours share their border pixels.
            const int mx = (q.x + right + 1) / 2, my = (q.y + bottom + 1) / 2;
            set (mx, q.y, plasmaMidColour (tl, tr, 0.0f, false, r (mx, q.y)));
            set (mx, bottom, plasmaMidColour (bl, br, 0.0f, false, r (mx, bottom)));
            set (q.x, my, plasmaMidColour (tl, bl, 0.0f, false, r (q.x, my)));
            set (right, my, plasmaMidColour (tr, br, 0.0f, false, r (right, my)));

            const float centreRandom = r (mx, my);
            const auto a = plasmaMidColour (tr, bl, 0.0f, false, centreRandom);
            const auto b = plasmaMidColour (tl, br, 0.0f, false, centreRandom);
            // Roughness enters only here; the edge midpoints are mixed with 0.
            set (mx, my, plasmaMidColour (b, a, rough, false, centreRandom));

            // A quarter is pushed only while it has pixels between its corners in some direction,
            // which ends the loop. The last one pushed, top left, is handled first.
            if (mx - q.x > 1 || bottom - my > 1)  stack.push_back ({ q.x, my, mx - q.x + 1, bottom - my + 1 });
            if (right - mx > 1 || bottom - my > 1) stack.push_back ({ mx, my, right - mx + 1, bottom - my + 1 });
            if (right - mx > 1 || my - q.y > 1)    stack.push_back ({ mx, q.y, right - mx + 1, my - q.y + 1 });
            if (mx - q.x > 1 || my - q.y > 1)      stack.push_back ({ q.x, q.y, mx - q.x + 1, my - q.y + 1 });
        }

        if (! cancelled)
        {
            // The whole square, whatever area the caller's context covers.
            auto whole = context != nullptr ? context->createSubContext (image->getBounds()) : RenderContext (nullptr, image->getBounds());
            boxBlur (image.get(), 1, &whole);
        }
        return image;
    }

    //==============================================================================
    int sampleTextureInto (XImage* image, const XImage& texture, juce::Point<int> origin, int width, int height,
                           RenderContext* context)
    {
        if (image == nullptr || texture.getWidth() <= 0 || texture.getHeight() <= 0 || width < 1 || height < 1)
            return KernelResult::nullInput;

        const float tw = (float) texture.getWidth(), th = (float) texture.getHeight();
        for (int j = 0; j < image->getHeight(); ++j)
        {
            if (j % 10 == 0 && RenderContext::isCancelled (context))
                return KernelResult::ok;

            const float v = (float) (origin.y + j) / (float) height;
            auto* line = image->getLine (j);
            for (int i = 0; i < image->getWidth(); ++i)
            {
                // With a texture 256 wide stretched over width 512, origin.x 10 and i 20 give 30 /
                // 512, which is texture column 15.
                const float u = (float) (origin.x + i) / (float) width;
                line[i] = premultiplyARGB (sampleBilinear (texture, tw * u, th * v).getARGB());
            }
        }
        return KernelResult::ok;
    }
}
