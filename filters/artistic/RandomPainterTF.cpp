/*
 * Repaints a picture with brush tips, layer over layer from large strokes to small ones, and
 * sharpens the result. The stroke centres are drawn from a seeded table for the whole picture, and
 * a tile picks those that can reach it; every stroke then takes its colour, direction and length
 * from the source around its centre. The tips and a window of the source are fetched once and
 * shared by the layers. Layer 0 has to run first because it clears the canvas. Finished centre
 * lists are kept in a cache behind a lock, so tiles of one picture need not build them again.
 */
#include "filters/artistic/RandomPainterTF.h"
#include "foundation/Premultiply.h"
#include "filters/artistic/StrokeRenderFilters.h"
#include "filters/PropertyDeclarations.h"
#include "kernels/GeometricKernels.h"
#include "kernels/NeighbourhoodKernels.h"
#include "colourmath/ColourConversions.h"
#include "model/FilterProperty.h"
#include "model/SparseImage.h"
#include <cmath>
#include <algorithm>
#include <array>
#include <map>
#include <tuple>

namespace quill
{
    namespace
    {
        // Alpha is left out. The largest result is 3 * 255 * 255 = 195075, for black against
        // white; paintLayer uses that number for transparent pixels.
        int squaredDistance (juce::Colour a, juce::Colour b) noexcept
        {
            const int dr = a.getRed() - b.getRed(), dg = a.getGreen() - b.getGreen(), db = a.getBlue() - b.getBlue();
            return dr * dr + dg * dg + db * db;
        }

        /** The source's pixels as straight colours, read from a window of them fetched once where
            it covers the point and from the source elsewhere. The pin's tiles answer premultiplied
            words where a picture (the calibration's) answers straight colours: both are read as
            straight colours here, so that half-transparent pixels paint alike everywhere. */
        struct SourceReader
        {
            const ImageInterface& source;
            // May be null, and then every read goes to the source. Its pixel (0, 0) lies at the
            // corner of windowArea, which is in source coordinates.
            const XImage* window;
            juce::Rectangle<int> windowArea;
            // Applies to reads from the source only; the window's words are converted in any case.
            bool sourceIsPremultiplied;

            juce::Colour getPixelAt (int x, int y) const
            {
                if (window != nullptr && windowArea.contains (x, y))
                    return juce::Colour (unpremultiplyARGB (window->getLine (y - windowArea.getY())[x - windowArea.getX()]));
                const auto c = source.getPixelAt (x, y);
                return sourceIsPremultiplied ? juce::Colour (unpremultiplyARGB (c.getARGB())) : c;
            }
        };

        // Only the picture's own pixels count: outside it the source answers transparent black,
        // which darkened and thinned every stroke sampled near the picture's edges.
        juce::Colour averageAround (const SourceReader& source, int px, int py, int r, int W, int H)
        {
            // A radius of 1 means the centre pixel alone.
            if (r < 2)
                return source.getPixelAt (px, py);
            // The centre pixel counts as part of the radius: 3 gives 2 pixels on each side, a
            // square of 5 x 5.
            const int half = r - 1;
            juce::int64 sum[4] = {};
            int n = 0;
            for (int y = juce::jmax (0, py - half); y <= juce::jmin (H - 1, py + half); ++y)
                for (int x = juce::jmax (0, px - half); x <= juce::jmin (W - 1, px + half); ++x)
                {
                    const auto c = source.getPixelAt (x, y);
                    sum[0] += c.getAlpha(); sum[1] += c.getRed(); sum[2] += c.getGreen(); sum[3] += c.getBlue();
                    ++n;
                }
            // A centre can lie outside the picture, far enough that no pixel of its square is
            // inside. The transparent result makes paintLayer skip the stroke.
            if (n == 0)
                return {};
            return juce::Colour ((juce::uint8) (sum[1] / n), (juce::uint8) (sum[2] / n), (juce::uint8) (sum[3] / n), (juce::uint8) (sum[0] / n));
        }
    }

    RandomPainterTF::RandomPainterTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        initialize();
    }

    void RandomPainterTF::declareProperties()
    {
        layerCount = declareInt ("Number of layers", 3, 1, 6);
        strokeCount = declareInt ("Number of strokes", 3000, 100, 50000);
        brushFamily = declareText (brushFamilyProperty ("Paint_Brush_01"), "Paint_Brush_01");
        minBrushSize = declareInt ("Min Brush Size", 30, 2, 300, {}, true);
        maxBrushSize = declareInt ("Max Brush Size", 100, 5, 300, {}, true);
        brushWidthPercent = declareInt ("Brush Width (% of original)", 100, 10, 500);
        samplingRadius = declareInt ("Sampling radius", 3, 1, 20, {}, true);
        colourTolerance = declareInt ("Color tolerance", 20, 1, 100);
        brushOpacity = declareInt ("Brush opacity", 80, 0, 100);
        strokeDirections = declareInt ("Stroke directions", 30, 1, 60);
        directionRotation = declareInt (std::make_unique<Property> (Property::intType, std::make_unique<FilterProperty<int>> (-90, 90, 0, "Direction rotation", juce::String(), false, "Direction Rotation"), true),
                                        0, -90, 90);
        sharpenAmount = declareInt ("Sharpen", 50, 0, 100);
        hueJitter = declareInt ("Hue jitter", 0, 0, 100);
        saturationJitter = declareInt ("Saturation jitter", 0, 0, 100);
        brightnessJitter = declareInt ("Brightness jitter", 0, 0, 100);
        monochromeMode = declareBool (std::make_unique<Property> (Property::boolType, std::make_unique<FilterProperty<bool>> (false, true, false, "Monochrome mode", juce::String(), false, "Monochrome Mode"), true),
                                      false);
        monochromeContrast = declareInt (std::make_unique<Property> (Property::intType, std::make_unique<FilterProperty<int>> (50, 300, 150, "Monochrome contrast", juce::String(), false, "Monochrome Contrast"), true),
                                         150, 50, 300);
        const juce::Colour black (0xFF000000u);
        monochromeColour = declareColour (std::make_unique<Property> (Property::colourType, std::make_unique<FilterProperty<juce::Colour>> (black, black, black, "Monochrome color", juce::String(), false, "Monochrome Color"), true),
                                          black);
        seedValue = declareInt ("Seed value", 0, 0, 100000);
    }

    // Sizes and the sampling radius follow the render scale, while counts and percentages do not,
    // so a preview has as many strokes as the full picture, only smaller ones.
    RandomPainterTF::Layer RandomPainterTF::layerSettings (int i)
    {
        const int sMin = juce::jmax (3, minBrushSize.scaled());
        // The maximum gives way when the two sizes are set the wrong way round: 200 and 100 give
        // 200 for both.
        const int sMax = juce::jmax (sMin, maxBrushSize.scaled());
        // Each layer is 1.5 times finer than the one before and has 1.5 times as many strokes.
        // With 3000 strokes and a scaled maximum of 100, layer 0 has 1500 strokes of at most 100
        // pixels and layer 2 (f = 2.25) has 3375 of at most 44.
        const double f = std::pow (1.5, i);
        Layer l;
        l.largest = juce::jmax (1, (int) (sMax / f));
        l.smallest = juce::jmax (1, (int) (sMin / f));
        l.strokes = (int) (strokeCount.value() * f * 0.5);
        l.opacity = (float) brushOpacity.value() / 100.0f;
        // A seed of its own for each layer, so that the layers do not share one list of centres.
        l.seed = seedValue.value() + 7 * i;
        l.samplingRadius = juce::jmax (1, samplingRadius.scaled());
        l.widthPercent = brushWidthPercent.value();
        // Compared with the sum of two squared colour distances, which is at most 390150: a
        // tolerance of 20 gives 40000, 100 gives 200000.
        l.tolerance = colourTolerance.value() * 2000;
        l.first = i == 0;
        l.directions = strokeDirections.value();
        l.rotation = directionRotation.value();
        l.hueJitter = (float) hueJitter.value() / 100.0f;
        l.saturationJitter = (float) saturationJitter.value() / 100.0f;
        l.brightnessJitter = (float) brightnessJitter.value() / 100.0f;
        l.monochrome = monochromeMode.value();
        l.contrast = (float) monochromeContrast.value() / 100.0f;
        l.monochromeColour = monochromeColour.value();
        return l;
    }

    float RandomPainterTF::getRenderCost (const Area& area)
    {
        // Layer 0 holds the largest strokes. At 100 pixels, 3000 strokes and 3 layers the factor
        // is 100 * 1 * 1.5 + 15 = 165.
        const auto l = layerSettings (0);
        const float n = (float) strokeCount.value();
        const float layers = (float) layerCount.value();
        return GenericFilter::getRenderCost (area) * ((float) juce::jmax (l.smallest, l.largest) * (n / 3000.0f) * (layers * 0.5f) + 15.0f);
    }

    juce::Colour RandomPainterTF::jitterColour (juce::Colour c, PseudoRandomTable table, float hue, float saturation, float brightness)
    {
        // An amount has to exceed 0.01 to count. With all three off, the colour comes back
        // exactly, without the rounding of a trip through HSL.
        if (! (hue > 0.01f || saturation > 0.01f || brightness > 0.01f))
            return c;
        // One number drives all three shifts, so hue, saturation and brightness move in the same
        // direction together.
        const double u = table.nextFloat();
        double h, s, l;
        rgbToHsl (c.getRed() / 255.0, c.getGreen() / 255.0, c.getBlue() / 255.0, h, s, l);
        if (hue > 0.01f)
        {
            // Hue is a fraction of a full turn, so the full amount shifts it by at most 0.2, or 72
            // degrees. Taking off the floor wraps it round: -0.1 becomes 0.9.
            h += (2.0 * u - 1.0) * hue * 0.2;
            h -= std::floor (h);
        }
        if (saturation > 0.01f)
            s = juce::jlimit (0.0, 1.0, s + (2.0 * u - 1.0) * saturation);
        if (brightness > 0.01f)
            l = juce::jlimit (0.0, 1.0, l + (2.0 * u - 1.0) * brightness);
        double r, g, b;
        hslToRgb (h, s, l, r, g, b);
        auto byte = [] (double v) { return (juce::uint8) juce::jlimit (0.0, 255.0, std::trunc (v * 255.0)); };
        return juce::Colour (byte (r), byte (g), byte (b), c.getAlpha());
    }

    juce::Colour RandomPainterTF::monochromeColourFor (juce::Colour colour, juce::Colour sample, float k)
    {
        // Brightness turns into transparency, so dark places get dense strokes and bright ones
        // none: brightness 0.5 with a contrast of 1.5 leaves 0.25, an alpha of 63. From 1 / k
        // upwards the stroke is invisible. The ink's own alpha is replaced.
        const float alpha = juce::jmax (0.0f, 1.0f - sample.getBrightness() * k);
        return colour.withAlpha ((juce::uint8) juce::jlimit (0, 255, (int) (alpha * 255.0f)));
    }

    std::shared_ptr<const RandomPainterTF::LayerCentres> RandomPainterTF::LayerCentres::make (int seed, int strokes, int W, int H)
    {
        auto made = std::make_shared<LayerCentres>();
        PseudoRandomTable table (seed, 1.0);
        made->centres.resize ((size_t) juce::jmax (0, strokes));
        // Rounded up, so that a last partial column has a cell, and at least 1, so that the clamps
        // in cellColumn and cellRow have a valid range.
        made->columns = juce::jmax (1, (W + cellSide - 1) / cellSide);
        made->rows = juce::jmax (1, (H + cellSide - 1) / cellSide);
        made->cells.resize ((size_t) made->columns * (size_t) made->rows);
        for (size_t k = 0; k < made->centres.size(); ++k)
        {
            // Four draws for every stroke, in this order. As separate declarations they are
            // evaluated left to right; as arguments of one call their order would be open, and the
            // picture could differ between compilers.
            const float r1 = table.nextFloat(), r2 = table.nextFloat(), r3 = table.nextFloat(), r4 = table.nextFloat();
            // With draws from 0 to 1 a centre lies between -5 and 105 percent of each side, for a
            // width of 1000 from -50 to 1050. Strokes centred just outside can still reach in over
            // the edges.
            const float cx = r3 - 0.05f + r4 / 10.0f, cy = r1 - 0.05f + r2 / 10.0f;
            const juce::Point<int> centre ((int) ((float) W * cx), (int) ((float) H * cy));
            made->centres[k] = centre;
            made->cells[(size_t) (made->cellRow (centre.y) * made->columns + made->cellColumn (centre.x))].push_back ((int) k);
        }
        return made;
    }

    int RandomPainterTF::LayerCentres::cellColumn (int x) const noexcept
    {
        // Points beyond the picture go to the border columns. Filing and searching both come
        // through here, so a centre at -50 and a rectangle starting at -80 meet in column 0.
        return juce::jlimit (0, columns - 1, x < 0 ? -1 : x / cellSide);
    }

    int RandomPainterTF::LayerCentres::cellRow (int y) const noexcept
    {
        return juce::jlimit (0, rows - 1, y < 0 ? -1 : y / cellSide);
    }

    std::vector<int> RandomPainterTF::LayerCentres::within (juce::Rectangle<int> r) const
    {
        std::vector<int> found;
        // Must come first: with no width or height, the last row or column computed below would
        // lie before the first.
        if (r.isEmpty())
            return found;
        // Bottom and right are exclusive, hence the - 1. The cells are only a coarse choice, and
        // border cells also hold centres from outside the picture, so each centre is tested
        // against the rectangle itself.
        for (int cy = cellRow (r.getY()); cy <= cellRow (r.getBottom() - 1); ++cy)
            for (int cx = cellColumn (r.getX()); cx <= cellColumn (r.getRight() - 1); ++cx)
                for (const int k : cells[(size_t) (cy * columns + cx)])
                    if (r.contains (centres[(size_t) k]))
                        found.push_back (k);
        // The cells yield strokes cell by cell, but they must be painted in the order of their
        // index. Otherwise overlapping strokes would stack differently in neighbouring tiles and
        // show a seam.
        std::sort (found.begin(), found.end());
        return found;
    }

    std::shared_ptr<const RandomPainterTF::LayerCentres> RandomPainterTF::centresFor (const Layer& layer, int W, int H)
    {
        // Exactly the values the list is made from: a change of brush, colour or opacity finds the
        // same centres again.
        const std::array<int, 4> key { layer.seed, layer.strokes, W, H };
        // Held while a list is being made, so a second thread that wants the same one waits and
        // finds it instead of making it twice.
        const std::lock_guard<std::mutex> guard (centresLock);
        for (auto& entry : centresCache)
            if (entry.first == key)
                return entry.second;
        auto made = LayerCentres::make (layer.seed, layer.strokes, W, H);
        // Enough for the six layers of two sizes (a preview and the full picture).
        if (centresCache.size() >= 12)
            centresCache.erase (centresCache.begin());
        // New lists go to the end, so the one dropped from the front is the oldest. A render that
        // still uses it keeps it alive through its own shared pointer.
        centresCache.emplace_back (key, made);
        return made;
    }

    int RandomPainterTF::sourceReach (const Layer& layer)
    {
        // For strokes of 100 at 100 percent width and a sampling radius of 3 this gives 51 + 100 +
        // 3 + 2 = 156. The first term repeats the reach in paintLayer, so the two should change
        // together. Pixels beyond the window are still read correctly, one by one from the source.
        const int b = juce::jmax (1, layer.largest);
        // The centres lie within the stroke's reach of the rectangle; from a centre the colour
        // is averaged within the sampling radius and the direction and length looked for within b.
        return juce::jmax (b / 2 + 1, b * layer.widthPercent / 200 + 1) + b + layer.samplingRadius + 2;
    }

    // Paints the strokes of one layer that can touch rect; the canvas's (0, 0) is the corner of
    // rect. The window and the centres are optional: without them the source is read directly and
    // the list is made here, outside the cache.
    void RandomPainterTF::paintLayer (const ImageInterface& whole, XImage& canvas, juce::Rectangle<int> rect,
                                      const Layer& layer, const BrushTips& tips, RenderContext* context,
                                      const XImage* window, juce::Rectangle<int> windowArea, const LayerCentres* centres)
    {
        // A picture answers straight colours; a pin's tiles (every other source) premultiplied words.
        const SourceReader source { whole, window, window != nullptr ? windowArea : juce::Rectangle<int>(),
                                    dynamic_cast<const XImage*> (&whole) == nullptr };
        const int W = whole.getWidth(), H = whole.getHeight();
        // The divisions by b below need it to be at least 1.
        const int a = layer.smallest, b = juce::jmax (1, layer.largest);
        if (layer.first)
            fillImage (canvas, juce::Colour (0x00FFFFFFu), nullptr);

        // How far a stroke can extend from its centre, by half its length or half its width,
        // whichever is more: 100 pixels at 300 percent give 151. Too small a value would cut
        // strokes off at tile borders.
        const int e = juce::jmax (b / 2 + 1, b * layer.widthPercent / 200 + 1);
        const auto centresArea = rect.expanded (e);

        PseudoRandomTable table (layer.seed, 1.0);
        std::shared_ptr<const LayerCentres> made;
        if (centres == nullptr)
        {
            made = LayerCentres::make (layer.seed, layer.strokes, W, H);
            centres = made.get();
        }

        // The sampling step along a stroke, a fifth of its length but at least 5 pixels: b = 100
        // reads 5 points for each direction, b = 12 reads 3.
        const int g = juce::jmax (5, b / 5);
        const int tipCount = (int) tips.size();
        // Strokes share their tip sizes: each is resampled once per layer and tile.
        std::map<std::tuple<int, int, int>, std::unique_ptr<CoverageStamp>> sizedTips;
        for (const int k : centres->within (centresArea))
        {
            if (RenderContext::isCancelled (context))
                return;
            // Neither result is used; the calls matter only for the state they leave in the table.
            // They take the stroke's index, not a count of the strokes painted so far.
            table.intAt (k, k);
            table.nextFloat();
            const int px = centres->centres[(size_t) k].x, py = centres->centres[(size_t) k].y;
            if (tipCount == 0)
                continue;

            const auto c = averageAround (source, px, py, layer.samplingRadius, W, H);
            if (c.getAlpha() == 0)
                continue;

            // The direction along which the colour stays most alike.
            float best = 0.0f;
            // Negative means that no direction has been tried yet, so the first one is taken.
            // Later ones must be strictly better, so a tie keeps the earlier angle and a flat area
            // keeps angle 0.
            juce::int64 bestTotal = -1;
            for (int j = 0; j < layer.directions; ++j)
            {
                // Half a turn is enough, as a line looks the same from both ends. With 30
                // directions the step is about 6 degrees.
                const float phi = (float) j * 3.14f / (float) layer.directions;
                const float x0 = (float) px - std::cos (phi) * (float) b / 2.0f, y0 = (float) py - std::sin (phi) * (float) b / 2.0f;
                const float x1 = (float) px + std::cos (phi) * (float) b / 2.0f, y1 = (float) py + std::sin (phi) * (float) b / 2.0f;
                juce::int64 total = 0;
                for (int q = 0; q < b; q += g)
                {
                    const float t = (float) q / (float) b;
                    const auto p = source.getPixelAt ((int) (x0 + (x1 - x0) * t), (int) (y0 + (y1 - y0) * t));
                    // A transparent pixel counts as the greatest possible difference, which turns
                    // strokes along the border of the picture instead of across it.
                    total += p.getAlpha() == 0 ? 195075 : squaredDistance (p, c);
                }
                if (bestTotal < 0 || total < bestTotal)
                {
                    bestTotal = total;
                    best = phi;
                }
            }
            // A rotation of 90 takes off 1.57, a quarter turn, so the strokes run across the
            // direction found.
            const float theta = best - (float) layer.rotation / 90.0f * 3.14f * 0.5f;

            // The length: as far as the colour stays within the tolerance on both sides.
            const float lx0 = (float) px - std::cos (theta) * (float) b, ly0 = (float) py - std::sin (theta) * (float) b;
            const float lx1 = (float) px + std::cos (theta) * (float) b, ly1 = (float) py + std::sin (theta) * (float) b;
            // The layer's smallest length is the floor; the loop can only raise it.
            int L = a;
            // The line is 2 * b long, so step m looks 2 * m pixels away on each side and stands
            // for a length of 2 * m. For b = 100 the steps 0, 20 and 40 look 0, 40 and 80 pixels
            // out. A pair outside the tolerance does not end the loop: a matching pair farther out
            // still lengthens the stroke.
            for (int m = 0; m < b / 2; m += g)
            {
                const float t0 = 0.5f - (float) m / (float) b, t1 = 0.5f + (float) m / (float) b;
                const auto p0 = source.getPixelAt ((int) (lx0 + (lx1 - lx0) * t0), (int) (ly0 + (ly1 - ly0) * t0));
                const auto p1 = source.getPixelAt ((int) (lx0 + (lx1 - lx0) * t1), (int) (ly0 + (ly1 - ly0) * t1));
                if (squaredDistance (p0, c) + squaredDistance (p1, c) < layer.tolerance && L < 2 * m)
                    L = 2 * m;
            }
            L = juce::jmax (1, L);

            table.intAt (k, k);
            // Chosen by the stroke's index, so the tip does not depend on which strokes this tile
            // skipped. The limit covers a product that reaches tipCount.
            const int index = juce::jlimit (0, tipCount - 1, (int) (table.floatAt (k, k) * (float) tipCount));
            const auto& tip = *tips[(size_t) index];
            if (tip.getWidth() <= 0 || tip.getHeight() <= 0)
                continue;
            // Keeps the tip's proportions before the width percentage: a tip of 50 x 100 at length
            // 80 becomes 40 wide, at 150 percent 60. Widths below 3 become 2, so a thin tip never
            // shrinks to nothing.
            int w = ((tip.getWidth() * L) / tip.getHeight()) * layer.widthPercent / 100;
            if (w < 3)
                w = 2;
            // The colour is not part of the key, because it is applied at drawing time. A failed
            // resampling leaves a null entry, so the next stroke of that size tries again.
            auto& sized = sizedTips[{ index, w, L }];
            if (sized == nullptr)
            {
                auto copy = tip.createCopy (w, L, juce::Graphics::mediumResamplingQuality, nullptr);
                if (copy == nullptr)
                    continue;
                sized = std::make_unique<CoverageStamp> (*copy);
            }

            // jitterColour gets the table by value, so its draw comes from a copy and the
            // mirroring below is the same with and without jitter.
            auto colour = jitterColour (c, table, layer.hueJitter, layer.saturationJitter, layer.brightnessJitter);
            // Runs on the jittered colour, so jitter still varies a monochrome picture, through
            // the strokes' alpha.
            if (layer.monochrome)
                colour = monochromeColourFor (layer.monochromeColour, colour, layer.contrast);
            const bool mirrored = table.nextBool(), flipped = table.nextBool();

            // Placed in global coordinates, so every tile draws the stroke alike.
            const auto transform = juce::AffineTransform::rotation (theta - 1.57f, (float) w * 0.5f, (float) L * 0.5f)
                                       .translated ((float) (px - w / 2), (float) (py - L / 2));
            // The tip's length runs along its height, hence the 1.57 taken off theta: a vertical
            // stroke is drawn unturned. The position of rect brings the global placement onto this
            // canvas.
            drawCoverageStampTransformed (canvas, *sized, StampColours (colour, layer.opacity), mirrored, flipped, transform,
                                          rect.getPosition(), canvas.getBounds());
        }
    }

    int RandomPainterTF::process (RenderContext* context)
    {
        // The strokes read the whole source picture, wherever they start.
        auto* input = getInputPin (0);
        auto source = input != nullptr ? SparseImage::createForSource (input->getSource().get()) : nullptr;
        // An input with nothing behind it ends the render here when an area was asked for, before
        // any frame is set up.
        if (input != nullptr && RenderContext::getArea (context).has_value() && source == nullptr)
            return nullArgument;

        FrameSteps steps;
        // One pixel more than asked for: the sharpening reads its neighbours, so tiles join.
        steps.margin = 1;
        steps.reportPixelsAsProgress = true;
        steps.noInputText = "Cannot activate RandomPainterTF.";
        return processFrame (context, steps, [&] (FilterWork& work)
        {
            auto& canvas = *work.result;
            const auto rect = work.required;
            const auto first = layerSettings (0);
            // One set of tips serves all layers, asked for at layer 0's largest size, which no
            // later layer exceeds.
            auto tips = tipSnapshot.get (brushFamily.value(), first.largest, first.largest, true, context);
            if (tips == nullptr)
            {
                work.stop();
                return 0;
            }
            if (RenderContext::isCancelled (context))
                return 0;

            const int layers = layerCount.value();

            // The source around the rectangle fetched once (the first layer reaches furthest): the
            // strokes read it pixel by pixel.
            const auto sourceArea = input->getSource()->getOutputArea().value_or (juce::Rectangle<int>());
            // Clipped to the source, since there is nothing to fetch outside it. When nothing is
            // left or the pull gives null, the strokes read from the source itself.
            const auto windowArea = rect.expanded (sourceReach (first)).getIntersection (sourceArea);
            auto window = windowArea.isEmpty() ? nullptr : pullInput (0, windowArea);
            if (RenderContext::isCancelled (context))
                return 0;

            for (int i = 0; i < layers; ++i)
            {
                if (RenderContext::isCancelled (context))
                    return 0;
                const auto layer = layerSettings (i);
                // Made for the size of the whole source, not of the tile, so all tiles agree on
                // the centres. This pointer keeps the list alive while paintLayer uses it, even if
                // another render drops it from the cache.
                const auto centres = centresFor (layer, source->getWidth(), source->getHeight());
                paintLayer (*source, canvas, rect, layer, *tips, work.context, window.get(), windowArea, centres.get());
            }
            if (RenderContext::isCancelled (context))
                return 0;
            // Once, after the last layer, so that the finished painting is sharpened and not each
            // coat. An amount of 0 skips the step.
            if (const int sharpen = sharpenAmount.value(); sharpen > 0)
                sharpen3x3 (&canvas, (float) sharpen, nullptr);
            return 0;
        });
    }

    int RandomPainterTF::runKernelOnTestImage (XImage& image)
    {
        // One run, whatever happens.
        constexpr int runs = 1;
        // The strokes go onto a copy because layer 0 clears its canvas, while the image must stay
        // intact as the source they read. The copy is dropped at the end.
        auto copy = XImage::copy (&image, nullptr);
        if (copy == nullptr)
            return runs;
        const auto first = layerSettings (0);
        auto tips = tipSnapshot.get (brushFamily.value(), first.largest, first.largest, true, nullptr);
        const int layers = layerCount.value();
        // Without tips no layer is painted, but the sharpening still runs on the plain copy.
        for (int i = 0; i < layers && tips != nullptr; ++i)
        {
            auto l = layerSettings (i);
            // The test run paints in the source's colours whatever "Monochrome mode" says.
            l.monochrome = false;
            // No window and no centres are given, so each layer reads the image directly and makes
            // its own list.
            paintLayer (image, *copy, image.getBounds(), l, *tips, nullptr);
        }
        if (const int sharpen = sharpenAmount.value(); sharpen > 0)
            sharpen3x3 (copy.get(), (float) sharpen, nullptr);
        return runs;
    }
}
