#include "filters/colour/GreyFilters.h"
#include "graph/RenderOrderGenerator.h"
#include "kernels/ColourToneKernels.h"
#include "model/generators/CurveGenerator.h"
#include "model/pins/CurveOutputPin.h"

namespace quill
{
    namespace
    {
        enum GreyMode { desaturateMode, bt709Mode, rmyMode, ntscMode, customMode };
        enum ThresholdType { twoColours, twoColoursAndGrey, threeColours };
        enum ThresholdIndex { thresholdTypeIndex, autoIndex, levelIndex, lowIndex, highIndex, lowColourIndex, middleColourIndex, highColourIndex };

        /** The un-premultiplied grey (R + G + B) / 3 of a visible pixel. */
        inline int visibleGrey (juce::uint32 p) noexcept
        {
            const juce::uint32 a = p >> 24;
            auto channel = [a] (juce::uint32 c) { return a == 255 ? (int) c : juce::jmin (255, (int) (c * 255 / a)); };
            return (channel ((p >> 16) & 255) + channel ((p >> 8) & 255) + channel (p & 255)) / 3;
        }
    }

    //==============================================================================
    GrayscaleTF::GrayscaleTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description, 55)
    {
        setFailingAlgorithm ("Grayscale");
        initialize();
    }

    void GrayscaleTF::declareProperties()
    {
        declareEnum ("Grayscale mode", { "Desaturate", "BT709", "RMY", "NTSC brightness", "Custom" });
        declareInt ("Red", 100, 0, 100);
        declareInt ("Green", 100, 0, 100);
        declareInt ("Blue", 100, 0, 100);
        validateProperties();
    }

    bool GrayscaleTF::validateProperties()
    {
        const bool custom = enumIndex (0) == customMode;
        for (int i = 1; i <= 3; ++i)
            setVisible (i, custom);
        return true;
    }

    float GrayscaleTF::getRenderCost (const Area& area)
    {
        static constexpr float constants[] = { 0.3f, 1.6f, 1.6f, 1.0f, 1.0f };
        const int mode = enumIndex (0);
        return GenericFilter::getRenderCost (area) * (juce::isPositiveAndBelow (mode, 5) ? constants[mode] : 0.3f);
    }

    int GrayscaleTF::runMode (XImage& image, RenderContext* context) const
    {
        switch (enumIndex (0))
        {
            case bt709Mode: return grayscaleBT709 (&image, context);
            case rmyMode:   return grayscaleRMY (&image, context);
            case ntscMode:  return grayscaleNTSC (&image, context);
            case customMode:
                return grayscaleCustom (&image, juce::jlimit (0, 100, intValue (1)), juce::jlimit (0, 100, intValue (2)),
                                        juce::jlimit (0, 100, intValue (3)), context);
            default:        // "Desaturate", also for an enumeration without a valid selection
                desaturate (image);
                return 0;
        }
    }

    int GrayscaleTF::process (RenderContext* context)
    {
        return processInPlace (context, [this] (XImage& image, RenderContext* c) { return runMode (image, c); });
    }

    int GrayscaleTF::runOnTestImage (XImage& image)
    {
        for (int i = 0; i < 10; ++i)
            runMode (image, nullptr);
        return 10;
    }

    //==============================================================================
    ThresholdTF::ThresholdTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description, 37)
    {
        setFailingAlgorithm ("Threshold");
        setCostConstant (1.4f);
        initialize();
    }

    void ThresholdTF::declareProperties()
    {
        declareEnum ("Threshold type", { "Two color", "Two color and grayscale", "Three color" }, "Threshold type");
        declareBool ("Auto threshold", false);
        addProperty (new Property (Property::intType, new FilterProperty<int> (0, 255, 85, "threshold value", {}, false, "Threshold value"), true));
        declareInt ("Low value", 85, 0, 255, "Forces everything below low value to the selected color / black");
        declareInt ("High value", 171, 0, 255, "Forces everything above high value to the selected color / white");
        declareColour ("Low color", juce::Colour (0xff000000), "Specifies the low color");
        declareColour ("Middle color", juce::Colour (0xff808080), "Specifies the middle color");
        declareColour ("High color", juce::Colour (0xffffffff), "Specifies the hight color");
        validateProperties();
    }

    bool ThresholdTF::validateProperties()
    {
        int type = enumIndex (thresholdTypeIndex);
        if (type < 0)
            type = twoColours;

        setVisible (thresholdTypeIndex, true);
        setVisible (autoIndex, type == twoColours);
        setVisible (levelIndex, type == twoColours && ! boolValue (autoIndex));
        setVisible (lowIndex, type != twoColours);
        setVisible (highIndex, type != twoColours);
        for (int i = lowColourIndex; i <= highColourIndex; ++i)
            setVisible (i, type == threeColours);
        return true;
    }

    void ThresholdTF::invalidateArea (const Area& area, Pin* pin)
    {
        // Any invalidation may change the input's tones: the level is measured again.
        ++statisticsGeneration;
        BuiltInFilter::invalidateArea (area, pin);
    }

    bool ThresholdTF::findAutoThreshold (RenderContext* context, int& level, int& code)
    {
        const juce::ScopedLock sl (statisticsLock);   // other tiles of the render wait here

        const int generation = statisticsGeneration.load();
        if (statisticsValid && measuredGeneration == generation)
        {
            level = autoThreshold;
            return true;
        }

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

        int lowest = 255, highest = 0;
        for (auto tile : tiles.getTiles())
        {
            if (tile.isEmpty())
                continue;

            auto image = pullInput (0, tile + whole->getPosition());
            if (image == nullptr)
            {
                code = noImage;
                return false;
            }

            for (int y = 0; y < image->getHeight(); ++y)
            {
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

        const int low = juce::jlimit (0, 255, intValue (lowIndex));
        const int high = juce::jlimit (0, 255, intValue (highIndex));
        const auto lowColour = colourValue (lowColourIndex), middleColour = colourValue (middleColourIndex),
                   highColour = colourValue (highColourIndex);
        const int type = enumIndex (thresholdTypeIndex);

        int level = juce::jlimit (0, 255, intValue (levelIndex));
        if ((type == twoColours || type < 0) && boolValue (autoIndex))
        {
            int code = 0;
            if (! findAutoThreshold (context, level, code))
                return code;
        }

        ProcessOptions options;
        options.reportPixelsAsProgress = true;
        return processInPlace (context, [=] (XImage& image, RenderContext* c)
        {
            if (type == twoColoursAndGrey)
                return thresholdGreyRange (&image, low, high, c);
            if (type == threeColours)
                return thresholdThreeColours (&image, low, high, lowColour, middleColour, highColour, c);
            if (RenderContext::isCancelled (c))
                return 0;
            return thresholdBlackWhite (&image, level, c);   // "Two color", also without a valid selection
        }, options);
    }

    int ThresholdTF::runOnTestImage (XImage& image)
    {
        const int type = enumIndex (thresholdTypeIndex);
        const int low = intValue (lowIndex), high = intValue (highIndex), level = intValue (levelIndex);
        for (int i = 0; i < 10; ++i)
        {
            if (type == twoColoursAndGrey)
                thresholdGreyRange (&image, low, high, nullptr);
            else if (type == threeColours)
                thresholdThreeColours (&image, low, high, colourValue (lowColourIndex), colourValue (middleColourIndex),
                                       colourValue (highColourIndex), nullptr);
            else
                thresholdBlackWhite (&image, level, nullptr);
        }
        return 10;
    }

    //==============================================================================
    ToneMappingTF::ToneMappingTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description, 43)
    {
        setFailingAlgorithm ("ToneMappingTF");
        setCostConstant (6.2f);
        initialize();
    }

    void ToneMappingTF::createPins()
    {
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

        juce::uint8 table[256];
        const bool haveCurve = sampleCurve (table);

        const int result = processInPlace (context, [&] (XImage& image, RenderContext* c)
        {
            return haveCurve ? applyToneCurve (&image, table, c) : 0;   // without a curve the image passes unchanged
        });

       #if JUCE_DEBUG
        counter.stop();
       #endif
        return result;
    }

    int ToneMappingTF::runOnTestImage (XImage& image)
    {
        juce::uint8 table[256];
        if (! sampleCurve (table))
            return 1;
        for (int i = 0; i < 10; ++i)
            applyToneCurve (&image, table, nullptr);
        return 10;
    }
}
