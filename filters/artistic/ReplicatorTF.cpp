/*
 * Scatters copies of a source image, or of brush tips when there is no source, over the output at
 * seeded pseudo-random places, with maps steering density, colour and opacity. The work has two
 * stages: makeInstances scales the images and draws the positions for the whole output, then
 * paintInstances draws those that fall in one tile. The first stage's result is cached for all
 * tiles, and invalidateArea drops it. process must obtain it before rendering, because the frame's
 * margin follows from the image sizes. Size, angle and colour shift are looked up by an instance's
 * position, so neighbouring tiles agree on an instance they both draw.
 */
#include "filters/artistic/ReplicatorTF.h"
#include "filters/artistic/BrushTipSnapshot.h"
#include "filters/artistic/StrokeRenderFilters.h"
#include "filters/PropertyDeclarations.h"
#include "foundation/BrushCache.h"
#include "foundation/PseudoRandomTable.h"
#include "kernels/NeighbourhoodKernels.h"
#include "model/FilterProperty.h"
#include <cmath>

namespace quill
{
    namespace
    {
        // Reads a map pixel as a factor from 0 to 1. The modes follow the order of the entries in
        // the two map properties; any other mode gives 1, which leaves the map without effect.
        float mapValue (juce::Colour c, int mode) noexcept
        {
            if (mode == 0)
                return c.getBrightness();
            if (mode == 1)
                return c.getFloatAlpha();
            return 1.0f;
        }

        void desaturate (XImage& image)
        {
            for (int y = 0; y < image.getHeight(); ++y)
            {
                auto* line = image.getLine (y);
                for (int x = 0; x < image.getWidth(); ++x)
                {
                    const uint32_t p = line[x];
                    // Plain integer mean of the three channels, alpha untouched: 0xFF3060C0 gives
                    // (48 + 96 + 192) / 3 = 112, so 0xFF707070. A mean can't exceed the largest
                    // channel, so the shifts below stay within their bytes.
                    const uint32_t grey = (((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff)) / 3;
                    line[x] = (p & 0xff000000u) | (grey << 16) | (grey << 8) | grey;
                }
            }
        }
    }

    ReplicatorTF::ReplicatorTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        initialize();
    }

    // The order of these calls fixes the pin numbers used throughout: 0 source image, 1 density, 2
    // colour, 3 transparency. A new input inserted between them would shift the others.
    void ReplicatorTF::createPins()
    {
        // The source image makes the instances once for the whole output; the colour map is
        // asked for with its blur radius around the work area.
        addImageInput ("Source image", InputPull::byKernel);
        addImageInput ("Density map", InputPull::whenSupplied);
        addImageInput ("Color map", InputPull::byKernel);
        addImageInput ("Transparency map", InputPull::whenSupplied);
        addImageOutput ("Output");
    }

    void ReplicatorTF::declareProperties()
    {
        instancesPercent = declareInt ("Number of instances (%)", 100, 0, 1500);
        sizePercent = declareInt ("Size (%)", 100, 10, 200);
        sizeJitter = declareInt (std::make_unique<Property> (Property::intType, std::make_unique<FilterProperty<int>> (0, 100, 50, "Size jitter (%)", juce::String(), false, "Size Jitter (%)"), true),
                                 50, 0, 100);
        rotation = declareInt ("Rotation (degree)", 0, -180, 180);
        rotationJitter = declareInt ("Rotation jitter (%)", 0, 0, 100);
        hueJitter = declareInt ("Color jitter (Hue) (%)", 0, 0, 100);
        saturationJitter = declareInt ("Color jitter (Saturation) (%)", 0, 0, 100);
        lightnessJitter = declareInt ("Color jitter (Lightness) (%)", 0, 0, 100);
        samplingRadius = declareInt ("Sampling radius (%)", 2, 0, 100);
        // The entries' order is the mode number that mapValue expects, here and for the
        // transparency map.
        densityMode = declareEnum ("Density map", { "Use image intensity values", "Use alpha channel" });
        transparencyMode = declareEnum ("Transparency map", { "Use image intensity values", "Use alpha channel" });
        seedValue = declareInt ("Seed value", 0, 0, 100000);
        brushFamily = declareText (brushFamilyProperty ("Regular_Dots_01"), "Regular_Dots_01");
    }

    void ReplicatorTF::invalidateArea (const Area& area, Pin* pin)
    {
        // Positions cover the whole output and instances reach past any changed part: every
        // change is a change of the whole output.
        cache.invalidate();
        // A pin that is not an input, or an input with no source, leaves the given area as it is.
        Area whole = area;
        if (auto* input = dynamic_cast<InputPin*> (pin))
            if (auto source = input->getSource())
                whole = source->getOutputArea();
        BuiltInFilter::invalidateArea (whole, pin);
    }

    ReplicatorTF::Area ReplicatorTF::getInputAreaForOutputArea (const Area& area, Pin*)
    {
        // The colour map, when there is one, sets the output to its whole area; else whichever
        // input changed brings its area (the maps steer an output of their own size).
        if (isInputConnected (2))
            if (auto colours = inputSourceArea (2); colours.has_value())
                return colours;
        return area;
    }

    // The cost grows linearly with the instance percentage: at 100 % the factor is 100 x 10 / 500
    // + 5.25 = 7.25 with a colour map and 100 / 500 + 0.25 = 0.45 without.
    float ReplicatorTF::getRenderCost (const Area& area)
    {
        const float n = (float) instancesPercent.value();
        const auto colours = inputSourceArea (2);
        const bool colourMap = isInputConnected (2) && colours.has_value() && ! colours->isEmpty();
        return GenericFilter::getRenderCost (area) * (colourMap ? n * 10.0f / 500.0f + 5.25f : n / 500.0f + 0.25f);
    }

    // At 100 % the instances' areas add up to five times the output: 1000 x 1000 pixels with a 50
    // x 50 image give 1,000,000 x 5 / 2500 = 2000. The product is taken in 64 bits because a large
    // output passes the int range.
    int ReplicatorTF::instanceCount (int outWidth, int outHeight, int w0, int h0, int percent)
    {
        const float area = (float) juce::jmax (1, w0) * (float) juce::jmax (1, h0);
        const float count = (float) ((juce::int64) outHeight * outWidth) * 5.0f * (float) percent / area / 100.0f;
        if (! std::isfinite (count) || count <= 0.0f)
            return 0;
        // The limit is compared as a float, before the cast, since casting a float beyond the int
        // range is undefined.
        return count >= (float) maximumInstances ? maximumInstances : (int) count;
    }

    std::shared_ptr<const ReplicatorTF::Instances> ReplicatorTF::obtainInstances (RenderContext* context)
    {
        return cache.get ([this, context] { return buildInstances (context); });
    }

    // Pulls the source's whole area whatever tile is being rendered, since each instance shows the
    // complete image. A connected source that yields no image ends the build with null; an
    // unconnected or empty one passes null on, and makeInstances turns to brush tips.
    std::shared_ptr<const ReplicatorTF::Instances> ReplicatorTF::buildInstances (RenderContext* context)
    {
        const auto whole = getOutputPin (0)->getOutputArea();
        if (! whole.has_value() || whole->isEmpty())
            return nullptr;
        std::unique_ptr<XImage> image;
        const auto sourceArea = inputSourceArea (0);
        if (isInputConnected (0) && sourceArea.has_value() && ! sourceArea->isEmpty())
        {
            image = pullInput (0, *sourceArea);
            if (image == nullptr)
                return nullptr;
        }
        auto made = makeInstances (whole->getWidth(), whole->getHeight(), image.get(), context);
        if (made != nullptr)
            ++builds;
        return made;
    }

    // Builds everything that does not depend on the tile: scaled images, positions in output
    // coordinates and the cell index over them. The result is null when no image could be made or
    // the render was cancelled.
    std::shared_ptr<ReplicatorTF::Instances> ReplicatorTF::makeInstances (int outWidth, int outHeight, const XImage* image, RenderContext* context)
    {
        auto made = std::make_shared<Instances>();
        made->outWidth = outWidth;
        made->outHeight = outHeight;
        const int size = sizePercent.value();

        if (image != nullptr)
        {
            const int w = juce::jmax (1, size * image->getWidth() / 100), h = juce::jmax (1, size * image->getHeight() / 100);
            auto scaled = image->createCopy (w, h, juce::Graphics::mediumResamplingQuality, nullptr);
            if (scaled == nullptr)
                return nullptr;
            // With a colour map the instance is later recoloured from the map, so its own hue is
            // removed once here and not for each instance.
            if (isInputConnected (2))
                desaturate (*scaled);
            made->images.push_back (std::move (scaled));
        }
        else
        {
            // A brush tip has no size of its own to scale, so 100 % means a tenth of the output in
            // each direction: 2000 x 1000 gives 200 x 100. The minimum of 1 keeps small outputs
            // from asking for an empty image.
            const int w = juce::jmax (1, size * made->outWidth / 1000), h = juce::jmax (1, size * made->outHeight / 1000);
            const auto family = brushFamily.value();
            if (BrushTipSnapshot::isPlainFamilyName (family))
                loadBrushTipImages (family, w, h, made->images, false, context);
            // Catches both a family name that is not plain and a family that loaded nothing.
            if (made->images.empty())
                loadBrushTipImages ("Chalk_01", w, h, made->images, false, context);
            made->brushTips = true;
        }
        if (made->images.empty() || RenderContext::isCancelled (context))
            return nullptr;
        // One stamp per image in the same order: paintInstances uses the same index for both
        // lists.
        if (made->brushTips)
            for (auto& image : made->images)
                made->coverage.push_back (std::make_unique<CoverageStamp> (*image));

        // The first image stands for all of them in the count, also when a family has several
        // tips.
        const int count = instanceCount (made->outWidth, made->outHeight, made->images[0]->getWidth(), made->images[0]->getHeight(),
                                         instancesPercent.value());
        // Positions depend on the order of draws: two per instance, y before x. Another draw in
        // the loop, or the two swapped, would move the instances for an existing seed.
        PseudoRandomTable table (seedValue.value(), 1.0);
        made->columns = (made->outWidth + Instances::cellSide - 1) / Instances::cellSide;
        made->rows = (made->outHeight + Instances::cellSide - 1) / Instances::cellSide;
        made->cells.resize ((size_t) made->columns * (size_t) made->rows);
        made->positions.reserve ((size_t) count);
        for (int i = 0; i < count; ++i)
        {
            const float y = table.nextFloat() * (float) made->outHeight;
            const float x = table.nextFloat() * (float) made->outWidth;
            made->positions.push_back ({ x, y });
            // The clamp puts a position on the right or bottom border, where a rounded product can
            // land, into the last cell instead of past the end.
            const int cx = juce::jlimit (0, made->columns - 1, (int) x / Instances::cellSide);
            const int cy = juce::jlimit (0, made->rows - 1, (int) y / Instances::cellSide);
            made->cells[(size_t) (cy * made->columns + cx)].push_back (i);
        }
        return made;
    }

    // How far from a tile's edge an instance's centre may lie and still matter. Half the longest
    // side times 1.5 covers the half diagonal at any angle (at most 1.42 times), as size jitter
    // only shrinks. The sampling radius adds its share: a 100 x 60 image gives 50, then 75, and
    // with a radius of 2 % 75 + 1 = 76.
    int ReplicatorTF::marginOf (const Instances& instances)
    {
        int N = 0;
        for (auto& image : instances.images)
            N = juce::jmax (N, juce::jmax (image->getWidth(), image->getHeight()) / 2);
        const int q = (int) ((float) N * 1.5f);
        return q + q * samplingRadius.value() / 100;
    }

    // Three coordinate systems meet here. Positions and local are relative to the output; drawn, D
    // and T count from local's corner, as work does; C starts at colourOrigin, given relative to
    // the output. The instances are shared between tiles and must not be altered.
    void ReplicatorTF::paintInstances (const Instances& instances, XImage& work, juce::Rectangle<int> local, juce::Rectangle<int> drawn,
                                       const XImage* D, const XImage* C, juce::Point<int> colourOrigin, const XImage* T,
                                       RenderContext* context)
    {
        const int Wout = instances.outWidth, Hout = instances.outHeight;
        const int densityBy = densityMode.selected(), transparencyBy = transparencyMode.selected();
        const float sizeJitterPercent = (float) sizeJitter.value();
        const float rotationJitterPercent = (float) rotationJitter.value();
        const float rotationDegrees = (float) rotation.value();
        const float hueJitterPercent = (float) hueJitter.value();
        const float saturationJitterPercent = (float) saturationJitter.value();
        const float lightnessJitterPercent = (float) lightnessJitter.value();
        PseudoRandomTable positional (seedValue.value(), 1.0);
        const int count = (int) instances.images.size();

        // Candidates from the cells V covers (positions are relative to the output), in stored order.
        std::vector<int> candidates;
        // Cells only narrow the search: those on the border also hold centres outside local, which
        // the contains test below removes.
        const int c0 = juce::jmax (0, local.getX() / Instances::cellSide), c1 = juce::jmin (instances.columns - 1, (local.getRight() - 1) / Instances::cellSide);
        const int r0 = juce::jmax (0, local.getY() / Instances::cellSide), r1 = juce::jmin (instances.rows - 1, (local.getBottom() - 1) / Instances::cellSide);
        for (int cy = r0; cy <= r1; ++cy)
            for (int cx = c0; cx <= c1; ++cx)
            {
                const auto& cell = instances.cells[(size_t) (cy * instances.columns + cx)];
                candidates.insert (candidates.end(), cell.begin(), cell.end());
            }
        // Gathering went cell by cell; sorting restores the stored order. Without it overlapping
        // instances would stack differently in tiles that cover different cells.
        std::sort (candidates.begin(), candidates.end());

        for (int index : candidates)
        {
            if (RenderContext::isCancelled (context))
                return;
            const auto pos = instances.positions[(size_t) index];
            const int px = (int) pos.x, py = (int) pos.y;
            // Also keeps lx and ly inside the density and transparency maps read below.
            if (! local.contains (px, py))
                continue;
            const int lx = px - local.getX(), ly = py - local.getY();

            // The position in thousandths of the output is the key to the random values, not a
            // running draw, which would depend on the instances a tile happens to visit. At x =
            // 250 of 1000 the keys are 250, 125 and 83.
            const int kx = (int) (pos.x / (float) Wout * 100.0f * 10.0f), ky = (int) (pos.y / (float) Hout * 100.0f * 10.0f);
            const float rr1 = positional.floatAt (kx, ky), rr2 = positional.floatAt (kx / 2, ky / 2), rr3 = positional.floatAt (kx / 3, ky / 3);

            // A map value of 0.3 keeps the instances whose rr1 is 0.3 or less. As rr1 also sets
            // image and size below, the survivors in dark places are the larger ones, from the
            // front of the image list.
            if (D != nullptr && mapValue (D->getPixelAt (lx, ly), densityBy) < rr1)
                continue;

            const int chosen = juce::jlimit (0, count - 1, (int) (rr1 * (float) count));
            const auto& image = *instances.images[(size_t) chosen];
            // Size jitter only shrinks, by at most 80 %: jitter 50 with rr1 = 0.5 gives 1 - 0.5 x
            // 0.4 = 0.8.
            const float f = 1.0f - rr1 * (sizeJitterPercent * 0.8f / 100.0f);
            // Jitter turns either way around the set rotation, up to half a turn at 100 %: rr2 =
            // 0.75 adds 0.25 x 2 pi, a quarter turn.
            const float angle = (rr2 - 0.5f) * 3.1415927f * 2.0f * (rotationJitterPercent / 100.0f) + rotationDegrees * 3.1415927f / 180.0f;

            // The image's centre goes to the origin first, so that rotation and scaling happen
            // around it; only then is it moved to its place.
            const auto transform = juce::AffineTransform::translation (-(float) (image.getWidth() / 2), -(float) (image.getHeight() / 2))
                                       .rotated (angle).scaled (f, f).translated ((float) px, (float) py);
            const float opacity = T != nullptr ? mapValue (T->getPixelAt (lx, ly), transparencyBy) : 1.0f;
            auto colourAt = [&] (juce::Colour c)
            {
                float h = c.getHue(), s = c.getSaturation(), b = c.getBrightness();
                // One shift from -0.5 to 0.5 drives all three parts, so they move together: rr3 =
                // 0.9 with a hue jitter of 50 % adds 0.4 x 0.5 = 0.2. Hue wraps around, while
                // saturation and brightness stop at their ends.
                const float j = rr3 - 0.5f;
                if (hueJitterPercent != 0.0f)
                    h = wrapHue (h + j * hueJitterPercent / 100.0f);
                if (saturationJitterPercent != 0.0f)
                    s = juce::jlimit (0.0f, 1.0f, s + j * saturationJitterPercent / 100.0f);
                if (lightnessJitterPercent != 0.0f)
                    b = juce::jlimit (0.0f, 1.0f, b + j * lightnessJitterPercent / 100.0f);
                return juce::Colour::fromHSV (h, s, b, c.getFloatAlpha());
            };
            auto colourMapAt = [&]
            {
                return C->getPixelAt (px - colourOrigin.x, py - colourOrigin.y);
            };
            // Colour jitter acts on the map's colour alone: without a colour map tips are white
            // and a source image keeps its own colours.
            if (instances.brushTips)
            {
                // Brush tips are coverage: stamped in their colour straight from it.
                const auto colour = C != nullptr ? colourAt (colourMapAt()) : juce::Colour (0xFFFFFFFFu);
                drawCoverageStampTransformed (work, *instances.coverage[(size_t) chosen], StampColours (colour, opacity), false, false,
                                              transform, local.getPosition(), drawn);
                continue;
            }

            // Recolouring and opacity work on a private image, because the one in instances serves
            // other instances and tiles too.
            std::unique_ptr<XImage> instance;
            if (C != nullptr)
                createColoredMask (instance, colourAt (colourMapAt()), &image, 0);
            else
                instance = XImage::copy (&image, nullptr);
            if (instance == nullptr)
                continue;

            if (T != nullptr)
                multiplyImageAlpha (*instance, opacity);
            drawStampTransformed (work, *instance, transform, local.getPosition(), drawn);
        }

    }

    int ReplicatorTF::process (RenderContext* context)
    {
        // The instances (and so the margin) come first: they are made once for the whole output.
        const auto area = RenderContext::getArea (context);
        const auto whole = getOutputPin (0)->getOutputArea();
        if (getInputPin (0) != nullptr && (! area.has_value() || ! whole.has_value()))
            return noImage;

        std::shared_ptr<const Instances> instances;
        if (getInputPin (0) != nullptr)
        {
            // Cancellation is tested before null, since a cancelled build also returns null and
            // would otherwise be reported as a missing image.
            instances = obtainInstances (context);
            if (RenderContext::isCancelled (context))
                return 0;
            if (instances == nullptr)
                return noImage;
        }

        const int sr = samplingRadius.value();
        FrameSteps steps;
        // The extra pixel is taken off again inside the kernel, where m is marginOf's value.
        steps.margin = instances != nullptr ? marginOf (*instances) + 1 : 0;
        steps.reportPixelsAsProgress = true;
        return processFrame (context, steps, [&] (FilterWork& work)
        {
            const auto V = work.required;
            const int m = steps.margin - 1;
            work.result = std::make_unique<XImage> (V.getWidth(), V.getHeight(), true);

            // The colour map with its blur radius around it: an instance has one colour in every tile.
            const int blur = sr * m / 100;
            const auto colourArea = getRequiredArea (V, blur);
            std::unique_ptr<XImage> C;
            const auto colours = inputSourceArea (2);
            if (isInputConnected (2) && colours.has_value() && ! colours->isEmpty())
            {
                C = pullInput (2, colourArea);
                if (C == nullptr)
                {
                    // A connected map that fails to arrive stops the render; an unconnected or
                    // empty one just leaves C null.
                    work.stop (noImage);
                    return 0;
                }
            }
            // Blurring the map once lets each instance take its averaged colour from a single
            // pixel.
            if (C != nullptr && sr != 0 && blur > 0)
                boxBlur (C.get(), blur, nullptr);
            if (RenderContext::isCancelled (context))
                return 0;

            // Only the asked area is kept: the rest of the work area is not drawn.
            paintInstances (*instances, *work.result, V - whole->getPosition(), work.area - V.getPosition(), work.image (1), C.get(),
                            colourArea.getPosition() - whole->getPosition(), work.image (3), context);
            return 0;
        });
    }

    int ReplicatorTF::runKernelOnTestImage (XImage& image)
    {
        // The test run places instances over the test image itself, its 50 x 50 copy being the
        // source image when one is connected, and every connected map is the test image.
        auto small = image.createCopy (50, 50, juce::Graphics::mediumResamplingQuality, nullptr);
        if (small == nullptr)
            return 10;
        for (int run = 0; run < 10; ++run)
        {
            // Calls makeInstances directly, past the cache, so each run builds its instances anew
            // and the cached ones stay untouched.
            auto instances = makeInstances (image.getWidth(), image.getHeight(), isInputConnected (0) ? small.get() : nullptr, nullptr);
            if (instances == nullptr)
                continue;
            const int sr = samplingRadius.value();
            const int blur = sr * marginOf (*instances) / 100;
            std::unique_ptr<XImage> C;
            if (isInputConnected (2))
            {
                C = XImage::copy (&image, nullptr);
                if (C != nullptr && blur > 0)
                    boxBlur (C.get(), blur, nullptr);
            }
            XImage work (image.getWidth(), image.getHeight(), true);
            // Image, output and maps share one origin here, so both rectangles are the image's
            // bounds and the colour origin is zero.
            paintInstances (*instances, work, image.getBounds(), image.getBounds(), isInputConnected (1) ? &image : nullptr, C.get(),
                            {}, isInputConnected (3) ? &image : nullptr, nullptr);
        }
        return 10;
    }
}
