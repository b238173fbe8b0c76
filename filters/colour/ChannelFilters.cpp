/*
 * Takes pictures apart into red, green and blue, puts them together again, and changes their alpha
 * by a second image, a key colour or a brightness range. Pixels hold colours already multiplied by
 * alpha, so the two channel filters divide it out, move the plain values about and multiply the
 * new alpha back in, using the small helpers at the top. Their loops poll for cancelling and
 * report progress row by row. The three alpha filters read their settings and leave the pixels to
 * kernels.
 */
#include "filters/colour/ChannelFilters.h"
#include "kernels/ColourToneKernels.h"

namespace quill
{
    namespace
    {
        // Divides alpha out, rounding down: 64 at alpha 128 gives 64 * 255 / 128 = 127. Alpha 0 is
        // caught before the division, and the cap at 255 covers a colour byte larger than its
        // alpha, which would otherwise spill into the next channel.
        inline juce::uint32 unpremultiply (juce::uint32 c, juce::uint32 a) noexcept
        {
            return a == 255 ? c : (a == 0 ? 0 : juce::jmin<juce::uint32> (255, c * 255 / a));
        }

        // The shift divides by 256: 200 at alpha 128 gives (25600 + 127) >> 8 = 100. Opaque pixels
        // skip it, so 255 stays 255. For channels up to 255 the result can't exceed alpha, as
        // premultiplied pixels require.
        inline juce::uint32 premultiply (juce::uint32 c, juce::uint32 a) noexcept
        {
            return a == 255 ? c : (a == 0 ? 0 : (c * a + 127) >> 8);
        }

        // Takes plain colour values and multiplies alpha in itself. Each argument must be within
        // 0..255, or its upper bits would run into the neighbouring byte.
        inline juce::uint32 pixel (juce::uint32 a, juce::uint32 r, juce::uint32 g, juce::uint32 b) noexcept
        {
            return (a << 24) | (premultiply (r, a) << 16) | (premultiply (g, a) << 8) | premultiply (b, a);
        }

        /** Cancel checks every 10 rows and 10 pixels, as the channel filters make them. */
        inline bool cancelledAt (RenderContext* context, int x, int y) noexcept
        {
            // The position is tested first, so the call is made for about one pixel in a hundred.
            return (y % 10 == 0 && x % 10 == 0) && RenderContext::isCancelled (context);
        }
    }

    //==============================================================================
    ExtractRGBTF::ExtractRGBTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        setCostConstant (4.0f);
        initialize();
    }

    void ExtractRGBTF::createPins()
    {
        addImageInput ("Input");
        // The outputs are numbered in this order, and process stores its results by the same
        // numbers.
        for (auto* name : { "Red", "Green", "Blue" })
            addImageOutput (name);
    }

    void ExtractRGBTF::declareProperties()
    {
        colourOutput = declareBool ("Color output", true);
    }

    // The three images must be at least as large as the input, whose size drives the loops. After
    // false they are only partly written and have to be thrown away.
    bool ExtractRGBTF::extract (const XImage& input, XImage& red, XImage& green, XImage& blue, bool colour, RenderContext* context)
    {
        const int w = input.getWidth(), h = input.getHeight();
        RenderProgressTally progress (context);
        for (int y = 0; y < h; ++y)
        {
            const auto* s = input.getLine (y);
            auto* r = red.getLine (y);
            auto* g = green.getLine (y);
            auto* b = blue.getLine (y);

            for (int x = 0; x < w; ++x)
            {
                if (cancelledAt (context, x, y))
                    return false;

                const auto p = s[x], a = p >> 24;
                // Alpha is divided out first because pixel() multiplies it in again; without this,
                // half-transparent colours would come out too dark.
                const auto R = unpremultiply ((p >> 16) & 255, a), G = unpremultiply ((p >> 8) & 255, a), B = unpremultiply (p & 255, a);
                // In colour, a channel stays in its own place and the others are 0. Otherwise its
                // value goes into all three, which makes a grey. Both forms keep the source's
                // alpha.
                r[x] = colour ? pixel (a, R, 0, 0) : pixel (a, R, R, R);
                g[x] = colour ? pixel (a, 0, G, 0) : pixel (a, G, G, G);
                b[x] = colour ? pixel (a, 0, 0, B) : pixel (a, B, B, B);
            }
            progress.add (w);
        }
        return true;
    }

    int ExtractRGBTF::process (RenderContext* context)
    {
        const bool colour = colourOutput.value();
        FrameSteps steps;
        steps.stopWhenCancelledOnEntry = true;
        return processFrame (context, steps, [this, colour, context] (FilterWork& work)
        {
            // Three outputs: stored here, none when cancelled.
            work.stop();
            const auto& input = *work.result;
            const int w = input.getWidth(), h = input.getHeight();
            // extract writes every pixel of these unless it is cancelled, and in that case none of
            // them is stored.
            XImage red (w, h, false), green (w, h, false), blue (w, h, false);
            if (! extract (input, red, green, blue, colour, context) || RenderContext::isCancelled (context))
                return 0;

            // The array follows the order of the output pins. A pin that is absent or not an image
            // output is passed over.
            const XImage* results[] = { &red, &green, &blue };
            for (int i = 0; i < 3; ++i)
                if (auto* out = dynamic_cast<ImageOutputPin*> (getOutputPin (i)))
                    out->storeImage (results[i], work.area);
            return 0;
        });
    }

    int ExtractRGBTF::runKernelOnTestImage (XImage& image)
    {
        const bool colour = colourOutput.value();
        for (int i = 0; i < 10; ++i)
        {
            XImage r (image.getWidth(), image.getHeight(), false), g (image.getWidth(), image.getHeight(), false),
                   b (image.getWidth(), image.getHeight(), false);
            extract (image, r, g, b, colour, nullptr);
        }
        return 10;
    }

    //==============================================================================
    AssembleRGBTF::AssembleRGBTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        setCostConstant (3.6f);
        initialize();
    }

    // The order of the pins gives them their parts: process takes input 0 as red, 1 as green and 2
    // as blue.
    void AssembleRGBTF::createPins()
    {
        // A missing channel is a missing input, not a missing image.
        for (auto* name : { "Red", "Green", "Blue" })
            addImageInput (name, InputPull::optional);
        addImageOutput ("Output");
    }

    bool AssembleRGBTF::assemble (const XImage& red, const XImage& green, const XImage& blue, XImage& out, RenderContext* context)
    {
        // The channel images come from pins over the same area; a shorter one (clipped at its
        // source's edge) is read only where it has pixels.
        const int w = out.getWidth(), h = out.getHeight();
        // Outside an image this answers 0, a fully transparent black, which also counts as 0 in
        // the mean of the alphas.
        auto at = [] (const XImage& image, int x, int y) -> juce::uint32
        {
            return x < image.getWidth() && y < image.getHeight() ? image.getLine (y)[x] : 0u;
        };

        RenderProgressTally progress (context);
        for (int y = 0; y < h; ++y)
        {
            auto* o = out.getLine (y);
            for (int x = 0; x < w; ++x)
            {
                if (cancelledAt (context, x, y))
                    return false;

                // Each image gives only the byte of its own channel, so the coloured and the grey
                // outputs of ExtractRGBTF both fit.
                const auto r = at (red, x, y), g = at (green, x, y), b = at (blue, x, y);
                // The mean of the three alphas, rounded down: 255, 255 and 0 give 170. Three
                // opaque pixels give exactly 255.
                const auto alpha = (juce::uint32) (((double) (r >> 24) + (double) (g >> 24) + (double) (b >> 24)) / 3.0);
                // Each channel is divided by the alpha of the image it came from; pixel() then
                // multiplies in the common one.
                o[x] = pixel (alpha, unpremultiply ((r >> 16) & 255, r >> 24), unpremultiply ((g >> 8) & 255, g >> 24),
                              unpremultiply (b & 255, b >> 24));
            }
            progress.add (w);
        }
        return true;
    }

    int AssembleRGBTF::process (RenderContext* context)
    {
        FrameSteps steps;
        steps.stopWhenCancelledOnEntry = true;
        steps.stopWhenCancelledAfterPull = true;
        return processFrame (context, steps, [context] (FilterWork& work)
        {
            const auto* red = work.result.get();
            const auto* green = work.image (1);
            const auto* blue = work.image (2);
            // The pins are optional, so a channel that isn't there arrives as null. All three are
            // needed, and one missing is enough to stop.
            if (red == nullptr || green == nullptr || blue == nullptr)
            {
                work.stop (missingInput);
                return 0;
            }

            // A separate image is needed, as red is still being read from work.result.
            auto out = std::make_unique<XImage> (work.area.getWidth(), work.area.getHeight(), true);
            if (! assemble (*red, *green, *blue, *out, context))
                work.stop();
            // The red pointer refers to the old result, so the exchange has to wait until assemble
            // has finished.
            work.result = std::move (out);
            return 0;
        });
    }

    int AssembleRGBTF::runKernelOnTestImage (XImage& image)
    {
        for (int i = 0; i < 10; ++i)
        {
            XImage out (image.getWidth(), image.getHeight(), true);
            assemble (image, image, image, out, nullptr);
        }
        return 10;
    }

    //==============================================================================
    SetAlphaTF::SetAlphaTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        setFailingAlgorithm ("Alpha");
        setCostConstant (2.4f);
        initialize();
    }

    void SetAlphaTF::createPins()
    {
        addImageInput ("Source Image");
        // Optional, so that process still runs without it and can put a white image in its place.
        addImageInput ("Alpha Image", InputPull::optional);
        addImageOutput ("Output");
    }

    void SetAlphaTF::declareProperties()
    {
        method = declareEnum ("Method", { "Use image intensity values", "Use alpha channel" });
        invert = declareBool ("Invert", false);
    }

    int SetAlphaTF::process (RenderContext* context)
    {
        if (! isInputConnected (0))
            return missingInput;

        // Follows the order of the names: 1 is "Use alpha channel". Any other number, also one for
        // no valid selection, takes the intensity path.
        const int by = method.selected();
        const int inverted = invert.value() ? 1 : 0;

        FrameSteps steps;
        steps.reportPixelsAsProgress = true;
        return processFrame (context, steps, [&] (FilterWork& work)
        {
            auto& image = *work.result;
            // Ownership of the second image passes to this pointer, so a newly made one can take
            // its place and be freed the same way.
            auto alpha = work.takeImage (1);
            if (alpha == nullptr)
            {
                // No alpha image: an opaque white one of the source's size.
                alpha = std::make_unique<XImage> (image.getWidth(), image.getHeight(), false);
                // White has full brightness and full alpha, so the one image serves both methods.
                fillImage (*alpha, juce::Colours::white, nullptr);
            }
            if (RenderContext::isCancelled (work.context))
                return 0;
            return by == 1 ? multiplyAlphaByMaskAlpha (&image, alpha.get(), inverted, work.context)
                           : multiplyAlphaByLuminance (&image, alpha.get(), inverted, true, work.context);
        });
    }

    int SetAlphaTF::runKernelOnTestImage (XImage& image)
    {
        const int inverted = invert.value() ? 1 : 0;
        // The mask is a copy because the kernel changes the image itself; each run then multiplies
        // by the same mask. Only the intensity method is run here.
        auto alpha = XImage::copy (&image, nullptr);
        for (int i = 0; i < 10; ++i)
            multiplyAlphaByLuminance (&image, alpha.get(), inverted, true, nullptr);
        return 10;
    }

    //==============================================================================
    ChromaKeyTF::ChromaKeyTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        setFailingAlgorithm ("ChromaKeyTF");
        setCostConstant (8.6f);
        initialize();
    }

    void ChromaKeyTF::declareProperties()
    {
        keyColour = declareColour ("Key color", juce::Colour (0xffd3d3d3), "Specifies the key color");
        tolerance = declareInt ("Tolerance range", 15, 0, 100, "Specifies the tolerance range");
        invert = declareBool ("Invert", false, "Specifies whether invert the alpha or not");
        // Built in full, unlike the properties above, because it carries the text "Return mask"
        // besides its name.
        returnAlpha = declareBool (std::make_unique<Property> (Property::boolType,
                                                               std::make_unique<FilterProperty<bool>> (false, true, false, "Return alpha",
                                                                                                       "Returns alpha map instead of the image", false, "Return mask"),
                                                               true),
                                   false);
    }

    int ChromaKeyTF::process (RenderContext* context)
    {
        // The settings are read once and copied into the lambda, so all pixels of a run are keyed
        // with the same values.
        const auto key = keyColour.value();
        const int range = tolerance.value();
        const bool inverted = invert.value(), returnMask = returnAlpha.value();
        return processInPlace (context, [=] (XImage& image, RenderContext* c)
                               { return applyChromaKey (&image, key, range, inverted, returnMask, c); });
    }

    int ChromaKeyTF::runKernelOnTestImage (XImage& image)
    {
        // Key, range and flags are fixed, so the filter's own settings play no part in this run.
        for (int i = 0; i < 10; ++i)
            applyChromaKey (&image, juce::Colours::white, 100, false, false, nullptr);
        return 10;
    }

    //==============================================================================
    LuminanceKeyTF::LuminanceKeyTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        setFailingAlgorithm ("LuminanceKey");
        initialize();
    }

    void LuminanceKeyTF::declareProperties()
    {
        // The two defaults together take in every brightness from 0 to 255.
        rangeMinimum = declareInt ("Range Minimum", 0, 0, 255, "Specifies the lower end of the brightness range");
        rangeMaximum = declareInt ("Range Maximum", 255, 0, 255, "Specifies the higher end of the brightness range");
    }

    int LuminanceKeyTF::process (RenderContext* context)
    {
        // Both ends are read before the work begins and copied into the lambda, as in ChromaKeyTF.
        const int minimum = rangeMinimum.value(), maximum = rangeMaximum.value();
        return processInPlace (context, [=] (XImage& image, RenderContext* c) { return applyLuminanceKey (&image, minimum, maximum, c); });
    }

    int LuminanceKeyTF::runKernelOnTestImage (XImage& image)
    {
        const int minimum = rangeMinimum.raw(), maximum = rangeMaximum.raw();
        // The runs share one image, so each after the first works on what the one before left
        // behind.
        for (int i = 0; i < 10; ++i)
            applyLuminanceKey (&image, minimum, maximum, nullptr);
        return 10;
    }
}
