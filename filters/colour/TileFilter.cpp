/*
 * Fills an output of the object's or the canvas's size by repeating the input in a grid or by
 * growing a texture from its patches. process pulls the whole input, may cut a random part from
 * it, rescales it and hands it to tile, which draws the complete result. process, the work count
 * and the test run take the output size from computeOutputSize, which can fail, so each checks its
 * answer first. validateProperties fits the feature size to the current input and shows the
 * settings that only the smart mode uses.
 */
#include "filters/colour/TileFilter.h"
#include "kernels/GeometricKernels.h"
#include "kernels/patches/PatchTiler.h"
#include <cmath>

namespace quill
{
    namespace
    {
        // Index of "Use part of the image" in the "Patch size" choices; it has to follow their
        // order in declareProperties.
        constexpr int partOfImage = 0;
        constexpr int smallestPatch = 8;
        // process passes the first and the test run the second. They matter to the smart mode
        // only, since the simple grid copies without blending.
        constexpr int normalPaintingBlend = 25, normalLayerBlend = 1;
    }

    TileTF::TileTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        initialize();
    }

    void TileTF::createPins()
    {
        addImageInput ("Input", InputPull::byKernel);
        addImageOutput ("Output");
    }

    void TileTF::declareProperties()
    {
        // The order of the choices here and in the next line must match the ImageSize and
        // TilingMode enums, because selected() is compared with them.
        imageSize = declareEnum ("Image size", { "Source image size", "Canvas size" });
        tilingMode = declareEnum ("Tiling mode", { "Simple", "Smart" });
        patchSize = declareEnum ("Patch size", { "Use part of the image", "Use whole image" });
        if (auto* e = patchSize.property()->asEnumProperty())
        {
            // Choice 1, "Use whole image", becomes both the value and the default, so a random
            // part is taken only when a stored setting selects it.
            auto value = e->getValue();
            value.setSelected (1);
            e->setValue (value);
            e->setDefault (value);
        }
        featureSizeLevel = declareInt ("Feature size", 35, 20, 100);
        randomness = declareFloat ("Randomness", 0.2f, 0.0f, 1.0f);
        randomSeed = declareInt ("Random seed", 0, 0, 1000000);
        resizePercent = declareInt ("Resize source image", 100, 10, 500);
        // Relies on the declaration order: patch size, feature size, randomness and random seed
        // have consecutive indices. A property declared between them would be hidden too; the
        // resize setting comes after them and stays visible.
        for (int i = patchSize.getIndex(); i <= randomSeed.getIndex(); ++i)
            setVisible (i, false);
    }

    bool TileTF::validateProperties()
    {
        setVisible (patchSize.getIndex(), false);   // set through stored settings only
        const bool smart = tilingMode.selected() == smartTiling;
        if (smart)
        {
            int Wi = 800, Hi = 600;
            if (const auto source = inputSourceArea (0))
            {
                Wi = source->getWidth();
                Hi = source->getHeight();
            }
            // The largest feature is half the shorter side, at most 256. A 300 x 200 input gives M
            // = 100 and a range of 50 to 100, so the declared default of 35 is raised to 50 below.
            const int M = juce::jmin (Hi / 2, Wi / 2, 256);
            if (auto* feature = featureSizeLevel.property()->asIntProperty())
            {
                const int minimum = (int) (M * 0.5);
                feature->setRange (minimum, M);
                if (feature->getValue() > M)
                    feature->setValue (M);
                if ((double) feature->getValue() < M * 0.5)
                    feature->setValue (minimum);
            }
        }
        for (int i : { featureSizeLevel.getIndex(), randomness.getIndex(), randomSeed.getIndex() })
            setVisible (i, smart);
        return true;
    }

    // The lower bound of 1 also keeps the division in getRenderCost defined.
    int TileTF::featureSize() const
    {
        // The range follows the input (see validateProperties), up to 256.
        return juce::jlimit (1, 256, featureSizeLevel.raw());
    }

    bool TileTF::usesRandomPart() const
    {
        return tilingMode.selected() == smartTiling && patchSize.selected() == partOfImage;
    }

    bool TileTF::computeOutputSize (int& width, int& height)
    {
        // Cleared first, so a failing call leaves 0 x 0 and an unknown "Image size" succeeds with
        // an empty output.
        width = height = 0;
        switch (imageSize.selected())
        {
            case sourceImageSize:
            {
                const auto object = objectArea();
                if (! object.has_value())
                    return false;
                width = object->getWidth();
                height = object->getHeight();
                return true;
            }
            case canvasSize:
                getTargetSize (width, height);
                width = juce::jmax (0, width);
                height = juce::jmax (0, height);
                return true;
            default:
                return true;
        }
    }

    int TileTF::patchSizeFor (int width, int height) const
    {
        // A feature size below 8 (a small output, or a small input's range) would make a patch of
        // nothing.
        const int E = juce::jmin (width, height, featureSize());
        // For a 500 x 300 output and a feature size of 100, E is 100 and the patch 96; with a
        // feature size of 5 the rounding gives 0 and the minimum of 8 applies.
        return juce::jmax (smallestPatch, E - E % 8);
    }

    juce::Rectangle<int> TileTF::randomPart (int W, int H) const
    {
        // A 1200 x 800 image gives a part of 256 x 200. A side shorter than 4 gives an empty part,
        // which the callers skip in favour of the whole image.
        const int o = juce::jmin (W / 4, 256), t = juce::jmin (H / 4, 256);
        // The table is built anew from the seed on each call, and x is drawn before y; swapping
        // the draws would move the part for existing seeds.
        PseudoRandomTable random (randomSeed.value(), 1.0);
        const int x0 = W - o < 1 ? 0 : random.nextInt (W - o);
        const int y0 = H - t < 1 ? 0 : random.nextInt (H - t);
        return { x0, y0, o, t };
    }

    GenericFilter::Area TileTF::getInputAreaForOutputArea (const Area&, Pin*)
    {
        const int mode = imageSize.selected();
        if (mode == canvasSize)
        {
            int n = 0, m = 0;
            computeOutputSize (n, m);
            return juce::Rectangle<int> (n, m);
        }
        if (mode == sourceImageSize && getGraphManager() != nullptr)
        {
            const auto object = objectArea();
            if (! object.has_value())
                return {};
            // Only the object's size is used, not its position, because process places its result
            // at the origin.
            return juce::Rectangle<int> (object->getWidth(), object->getHeight());
        }
        return juce::Rectangle<int> (320, 320);
    }

    int TileTF::getWorkPixelCount (const Area& area)
    {
        if (! area.has_value())
            return 0;

        // Where the size or the input's area is unknown the count is process's code for it.
        int n = 0, m = 0;
        if (! computeOutputSize (n, m))
            return nullArgument;

        if (tilingMode.selected() == smartTiling)
        {
            if (n <= 0 || m <= 0)
                return 0;
            // Counts patches that overlap by e pixels. For a 512 x 512 output and a feature size
            // of 100, q is 104, e is 8, f is 87 and the step 96; each side holds (87 + 512) / 96 =
            // 6 patches, so the count is 36 - 1 = 35.
            const int E = juce::jmin (n, m, featureSize());
            const int q = (E + 7) / 8 * 8;
            const int e = q >= 16 ? 8 : 0;
            const int f = q - 2 * e - 1, step = q - e;
            if (step <= 0)
                return 0;
            return ((f + n) / step) * ((f + m) / step) - 1;
        }

        if (! isInputConnected (0))
            return 0;
        // The copies of the unscaled input; its size is its area's (nothing is rendered for this).
        const auto source = inputSourceArea (0);
        if (! source.has_value())
            return nullArgument;
        if (source->isEmpty())
            return noImage;
        // Partly visible copies count as whole ones: a 1000 x 700 output with a 300 x 300 input
        // needs 4 x 3 = 12.
        return (int) std::ceil ((float) n / (float) source->getWidth()) * (int) std::ceil ((float) m / (float) source->getHeight());
    }

    float TileTF::getRenderCost (const Area& area)
    {
        // Smaller features cost more: a size of 100 gives a factor of about 627, a size of 50
        // twice that. featureSize, not the raw setting, is the divisor.
        const float factor = tilingMode.selected() == smartTiling ? 62748.0f / (float) featureSize() : 0.1f;
        return GenericFilter::getRenderCost (area) * factor;
    }

    void TileTF::tile (XImage& result, const XImage& image, int blendMode, RenderContext* context)
    {
        const int n = result.getWidth(), m = result.getHeight();
        if (tilingMode.selected() == smartTiling)
        {
            PatchTiler tiler;
            tiler.buildFromImage (image, 4);
            const int seed = randomSeed.value() + 1;
            // When no texture comes back, the result is left as it was and the tiler is still
            // released.
            if (auto texture = tiler.createTiledImage (n, m, patchSizeFor (n, m), 4, randomness.value(), 4, seed, context))
                blendImageInto (&result, texture.get(), 0, 0, blendMode, 100.0f, nullptr);
            tiler.release();
            return;
        }

        // Both sides must be at least 1, or the loops below would never advance. process ensures
        // this by its rescaling, the test run by skipping empty samples.
        const int u = image.getWidth(), v = image.getHeight();
        const auto columns = (juce::int64) std::ceil ((float) n / (float) u);
        for (int x = 0; x < n; x += u)
        {
            for (int y = 0; y < m; y += v)
            {
                // The cancel test is made only in columns whose x is a multiple of 10: with copies
                // 64 wide, at x = 0, 320, 640 and so on.
                if (x % 10 == 0 && RenderContext::isCancelled (context))
                    return;
                copyImageArea (&result, x, y, &image, 0, 0, u, v, nullptr);
            }
            RenderContext::reportProgress (context, columns);
        }
    }

    int TileTF::process (RenderContext* context)
    {
        if (! isInputConnected (0))
            return missingInput;
        const auto source = inputSourceArea (0);
        if (! source.has_value())
            return nullArgument;

        // Inside the callback a failure is passed on through work.stop, while the callback itself
        // returns 0.
        return processFrame (context, {}, [this, context, source] (FilterWork& work)
        {
            // The whole output at once, from the whole input.
            auto image = pullInput (0, juce::Rectangle<int> (source->getWidth(), source->getHeight()));
            if (image == nullptr)
            {
                work.stop (noImage);
                return 0;
            }

            int n = 0, m = 0;
            if (! computeOutputSize (n, m))
            {
                work.stop (nullArgument);
                return 0;
            }
            work.result = std::make_unique<XImage> (n, m, true);
            // The bounds start at the origin, in line with the area that getInputAreaForOutputArea
            // gives.
            work.resultArea = work.result->getBounds();

            if (usesRandomPart())
            {
                // The part is cut before rescaling, so its limit of 256 counts source pixels: at
                // 300 percent it becomes up to 768 wide.
                const auto part = randomPart (image->getWidth(), image->getHeight());
                if (! part.isEmpty())
                {
                    auto piece = std::make_unique<XImage> (part.getWidth(), part.getHeight(), true);
                    copyImageArea (piece.get(), 0, 0, image.get(), part.getX(), part.getY(), part.getWidth(), part.getHeight(), nullptr);
                    image = std::move (piece);
                }
            }

            // Single precision; never below one pixel.
            const float s = (float) resizePercent.value();
            // The fraction is dropped: 333 pixels at 50 percent become 166. A width of 5 at 10
            // percent would become 0 and is raised to 1.
            const int u = juce::jmax (1, (int) ((float) image->getWidth() * s / 100.0f));
            const int v = juce::jmax (1, (int) ((float) image->getHeight() * s / 100.0f));
            if (u != image->getWidth() || v != image->getHeight())
            {
                std::unique_ptr<XImage> scaled;
                if (const int code = resizeToSize (image.get(), u, v, scaled, nullptr); code != 0 || scaled == nullptr)
                {
                    // A resize that reports success but delivers no image still ends the work,
                    // with noImage.
                    work.stop (code != 0 ? code : noImage);
                    return 0;
                }
                image = std::move (scaled);
            }

            if (n > 0 && m > 0)
                tile (*work.result, *image, normalPaintingBlend, context);
            return 0;
        });
    }

    int TileTF::runKernelOnTestImage (XImage& image)
    {
        // One run; without an output size, the code process would answer.
        constexpr int runs = 1;
        int n = 0, m = 0;
        if (! computeOutputSize (n, m))
            return nullArgument;

        XImage result (n, m, true);
        const XImage* sample = &image;
        // Declared outside the branch because sample may point into it until tile has finished.
        std::unique_ptr<XImage> piece;
        if (usesRandomPart())
        {
            const auto part = randomPart (image.getWidth(), image.getHeight());
            if (! part.isEmpty())
            {
                piece = std::make_unique<XImage> (part.getWidth(), part.getHeight(), true);
                copyImageArea (piece.get(), 0, 0, &image, part.getX(), part.getY(), part.getWidth(), part.getHeight(), nullptr);
                sample = piece.get();
            }
        }
        // Unlike process, the test run does not rescale the sample, so an empty one has to be
        // excluded here.
        if (n > 0 && m > 0 && ! sample->getBounds().isEmpty())
            tile (result, *sample, normalLayerBlend, nullptr);
        return runs;
    }
}
