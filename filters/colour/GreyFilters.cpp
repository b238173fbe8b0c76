/*
 * Turns pixels into grey, into a few flat colours or into remapped tones, with one filter for
 * each. Every process() hands processInPlace a lambda that runs a pixel kernel on the image, and
 * runKernelOnTestImage repeats the same kernels without a context. ThresholdTF can need a step
 * before that: with the automatic level on, it first reads its whole input tile by tile under a
 * lock and keeps the level for later calls. That level is tied to a generation counter, which
 * invalidateArea raises without taking the lock.
 */
#include "filters/colour/GreyFilters.h"
#include "graph/RenderOrderGenerator.h"
#include "kernels/ColourToneKernels.h"
#include "model/generators/CurveGenerator.h"
#include "model/pins/CurveOutputPin.h"

namespace quill
{
    namespace
    {
        // The order must match the names passed to declareEnum, since selected() is compared with
        // these values. It also indexes the cost table in getRenderCost.
        enum GreyMode { desaturateMode, bt709Mode, rmyMode, ntscMode, customMode };
        enum ThresholdType { twoColours, twoColoursAndGrey, threeColours };

        /** The un-premultiplied grey (R + G + B) / 3 of a visible pixel. */
        inline int visibleGrey (juce::uint32 p) noexcept
        {
            // Alpha must not be 0, because channel divides by it; findAutoThreshold skips such
            // pixels before calling.
            const juce::uint32 a = p >> 24;
            // Undoes the premultiplication: a stored 64 under alpha 128 gives 64 * 255 / 128 =
            // 127. The limit of 255 covers a stored channel that is larger than its alpha.
            auto channel = [a] (juce::uint32 c) { return a == 255 ? (int) c : juce::jmin (255, (int) (c * 255 / a)); };
            return (channel ((p >> 16) & 255) + channel ((p >> 8) & 255) + channel (p & 255)) / 3;
        }
    }

    //==============================================================================
    GrayscaleTF::GrayscaleTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        setFailingAlgorithm ("Grayscale");
        // Called from this body, when the handles are already constructed and virtual calls reach
        // GrayscaleTF's overrides; from the base constructor they would not.
        initialize();
    }

    void GrayscaleTF::declareProperties()
    {
        mode = declareEnum ("Grayscale mode", { "Desaturate", "BT709", "RMY", "NTSC brightness", "Custom" });
        red = declareInt ("Red", 100, 0, 100);
        green = declareInt ("Green", 100, 0, 100);
        blue = declareInt ("Blue", 100, 0, 100);
        validateProperties();
    }

    bool GrayscaleTF::validateProperties()
    {
        const bool custom = mode.selected() == customMode;
        for (auto* weight : { &red, &green, &blue })
            setVisible (weight->getIndex(), custom);
        return true;
    }

    float GrayscaleTF::getRenderCost (const Area& area)
    {
        // One factor per GreyMode, in enum order, so a new mode needs an entry here and a higher
        // bound in the check below. An invalid selection gets 0.3, the factor of "Desaturate",
        // which is also the mode runMode falls back to.
        static constexpr float constants[] = { 0.3f, 1.6f, 1.6f, 1.0f, 1.0f };
        const int m = mode.selected();
        return GenericFilter::getRenderCost (area) * (juce::isPositiveAndBelow (m, 5) ? constants[m] : 0.3f);
    }

    int GrayscaleTF::runMode (XImage& image, RenderContext* context) const
    {
        switch (mode.selected())
        {
            case bt709Mode: return grayscaleBT709 (&image, context);
            case rmyMode:   return grayscaleRMY (&image, context);
            case ntscMode:  return grayscaleNTSC (&image, context);
            case customMode:
                return grayscaleCustom (&image, red.value(), green.value(), blue.value(), context);
            default:        // "Desaturate", also for an enumeration without a valid selection
                // This kernel is given no context and its outcome is not read, so the mode reports
                // 0.
                desaturate (image);
                return 0;
        }
    }

    int GrayscaleTF::process (RenderContext* context)
    {
        return processInPlace (context, [this] (XImage& image, RenderContext* c) { return runMode (image, c); });
    }

    int GrayscaleTF::runKernelOnTestImage (XImage& image)
    {
        for (int i = 0; i < 10; ++i)
            runMode (image, nullptr);
        return 10;
    }

    //==============================================================================
    ThresholdTF::ThresholdTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        setFailingAlgorithm ("Threshold");
        setCostConstant (1.4f);
        initialize();
    }

    void ThresholdTF::declareProperties()
    {
        thresholdType = declareEnum ("Threshold type", { "Two color", "Two color and grayscale", "Three color" }, "Threshold type");
        automaticLevel = declareBool ("Auto threshold", false);
        level = declareInt (std::make_unique<Property> (Property::intType,
                                                        std::make_unique<FilterProperty<int>> (0, 255, 85, "threshold value", juce::String(), false, "Threshold value"),
                                                        true),
                            85, 0, 255);
        low = declareInt ("Low value", 85, 0, 255, "Forces everything below low value to the selected color / black");
        high = declareInt ("High value", 171, 0, 255, "Forces everything above high value to the selected color / white");
        lowColour = declareColour ("Low color", juce::Colour (0xff000000), "Specifies the low color");
        middleColour = declareColour ("Middle color", juce::Colour (0xff808080), "Specifies the middle color");
        highColour = declareColour ("High color", juce::Colour (0xffffffff), "Specifies the hight color");
        validateProperties();
    }

    bool ThresholdTF::validateProperties()
    {
        // An invalid selection counts as two colours, as it does in process(), so the controls on
        // show belong to the kernel that runs.
        int type = thresholdType.selected();
        if (type < 0)
            type = twoColours;

        setVisible (thresholdType.getIndex(), true);
        setVisible (automaticLevel.getIndex(), type == twoColours);
        setVisible (level.getIndex(), type == twoColours && ! automaticLevel.value());
        setVisible (low.getIndex(), type != twoColours);
        setVisible (high.getIndex(), type != twoColours);
        for (auto* colour : { &lowColour, &middleColour, &highColour })
            setVisible (colour->getIndex(), type == threeColours);
        return true;
    }

    void ThresholdTF::invalidateArea (const Area& area, Pin* pin)
    {
        // Any invalidation may change the input's tones: the level is measured again.
        ++statisticsGeneration;
        // The counter goes up before the base call, so a render set off by that call already finds
        // the old level outdated.
        BuiltInFilter::invalidateArea (area, pin);
    }

    // Measures on the first successful call of a generation and answers later ones from the stored
    // level. The parameter level hides the member of the same name: writes here reach the caller's
    // variable, not the property.
    bool ThresholdTF::findAutoThreshold (RenderContext* context, int& level, int& code)
    {
        const juce::ScopedLock sl (statisticsLock);   // other tiles of the render wait here

        // Read once, before any pixel. If invalidateArea raises the counter during the scan, the
        // level is stored under the older number and the next call measures again.
        const int generation = statisticsGeneration.load();
        if (statisticsValid && measuredGeneration == generation)
        {
            level = autoThreshold;
            return true;
        }

        // Cleared before the scan, so leaving early for a missing image or a cancelled render does
        // not keep a level that looks current.
        statisticsValid = false;
        auto* out = getOutputPin (0);
        const auto whole = out != nullptr ? out->getOutputArea() : Area();
        if (! whole.has_value() || whole->isEmpty())
        {
            code = noImage;
            return false;
        }

        RenderTileList tiles;
        RenderOrderGenerator::getInstance()->createRenderOrder (whole->getWidth(), whole->getHeight(), tiles);

        // The range starts inverted, so the first visible pixel sets both ends.
        int lowest = 255, highest = 0;
        for (auto tile : tiles.getTiles())
        {
            if (tile.isEmpty())
                continue;

            // Tiles are laid out from (0, 0), so the output's position is added: with the output
            // at (50, 20), the tile at (0, 0) is pulled from (50, 20).
            auto image = pullInput (0, tile + whole->getPosition());
            if (image == nullptr)
            {
                code = noImage;
                return false;
            }

            for (int y = 0; y < image->getHeight(); ++y)
            {
                // Checked once per row. Code 0 makes process() return 0 for a cancelled render,
                // while an input without an image is reported as noImage.
                if (RenderContext::isCancelled (context))
                {
                    code = 0;
                    return false;
                }

                const auto* row = image->getLine (y);
                for (int x = 0; x < image->getWidth(); ++x)
                    if ((row[x] >> 24) != 0)
                    {
                        const int g = visibleGrey (row[x]);
                        lowest = juce::jmin (lowest, g);
                        highest = juce::jmax (highest, g);
                    }
            }
        }

        // The midpoint of the two extremes, not an average over the pixels: greys from 40 to 200
        // give 120, however many pixels have each value.
        autoThreshold = (lowest + highest) / 2;   // nothing visible: (255 + 0) / 2 = 127
        statisticsValid = true;
        measuredGeneration = generation;
        ++statisticsRuns;
        level = autoThreshold;
        return true;
    }

    int ThresholdTF::process (RenderContext* context)
    {
        if (getInputPin (0) == nullptr)
            return missingInput;

        // The properties are read once here and copied into the lambda, so the kernel works with
        // the values found at the start of the call.
        const int lowest = low.value();
        const int highest = high.value();
        const auto lowInk = lowColour.value(), middleInk = middleColour.value(), highInk = highColour.value();
        const int type = thresholdType.selected();

        // Holds the manual level unless the automatic one applies. If measuring fails, its code is
        // returned before processInPlace starts.
        int split = level.value();
        if ((type == twoColours || type < 0) && automaticLevel.value())
        {
            int code = 0;
            if (! findAutoThreshold (context, split, code))
                return code;
        }

        ProcessOptions options;
        options.reportPixelsAsProgress = true;
        return processInPlace (context, [=] (XImage& image, RenderContext* c)
        {
            if (type == twoColoursAndGrey)
                return thresholdGreyRange (&image, lowest, highest, c);
            if (type == threeColours)
                return thresholdThreeColours (&image, lowest, highest, lowInk, middleInk, highInk, c);
            if (RenderContext::isCancelled (c))
                return 0;
            return thresholdBlackWhite (&image, split, c);   // "Two color", also without a valid selection
        }, options);
    }

    int ThresholdTF::runKernelOnTestImage (XImage& image)
    {
        const int type = thresholdType.selected();
        // The automatic level plays no part here: the two-colour kernel gets the level property
        // even with "Auto threshold" on.
        const int lowest = low.raw(), highest = high.raw(), split = level.raw();
        for (int i = 0; i < 10; ++i)
        {
            if (type == twoColoursAndGrey)
                thresholdGreyRange (&image, lowest, highest, nullptr);
            else if (type == threeColours)
                thresholdThreeColours (&image, lowest, highest, lowColour.value(), middleColour.value(), highColour.value(), nullptr);
            else
                thresholdBlackWhite (&image, split, nullptr);
        }
        return 10;
    }

    //==============================================================================
    ToneMappingTF::ToneMappingTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        setFailingAlgorithm ("ToneMappingTF");
        setCostConstant (6.2f);
        initialize();
    }

    void ToneMappingTF::createPins()
    {
        // The order of creation fixes the indices used below: the image is input 0 and the curve
        // is input 1.
        addImageInput ("Image");

        InputPin::Ptr curve (new InputPin (this, "Curve"));
        curve->setType (PinType::curve, 8);
        addInputPin (curve.get());
        addImageOutput ("Output");
    }

    bool ToneMappingTF::sampleCurve (juce::uint8 table[256])
    {
        // Under the curve pin's lock: the curve filter may reconfigure its curve for the next render.
        return sampleInputCurve (getInputPin (1), table);
    }

    int ToneMappingTF::process (RenderContext* context)
    {
        if (! isInputConnected (0))
            return missingInput;

       #if JUCE_DEBUG
        juce::PerformanceCounter counter ("ToneMappingTF", 1);
        counter.start();
       #endif

        // Filled once per call, so the whole area goes through the same curve. Without a curve its
        // contents must not be read, which haveCurve ensures.
        juce::uint8 table[256];
        const bool haveCurve = sampleCurve (table);

        // The lambda refers to table and haveCurve in this stack frame, so it has to finish before
        // process() returns.
        const int result = processInPlace (context, [&] (XImage& image, RenderContext* c)
        {
            return haveCurve ? applyToneCurve (&image, table, c) : 0;   // without a curve the image passes unchanged
        });

       #if JUCE_DEBUG
        counter.stop();
       #endif
        return result;
    }

    int ToneMappingTF::runKernelOnTestImage (XImage& image)
    {
        juce::uint8 table[256];
        // Without a curve there is no table to apply, so the kernel is not run at all.
        if (! sampleCurve (table))
            return 1;
        for (int i = 0; i < 10; ++i)
            applyToneCurve (&image, table, nullptr);
        return 10;
    }
}
