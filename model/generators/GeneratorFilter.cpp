/*
 * Gives generators their shared handling of an optional outside input and of the output size. Most
 * decisions start from isGeneratorInputConnected: a connected input makes the work count 0 and
 * supplies the image for a bypassed filter. Otherwise computeOutputSize chooses a size from the
 * first property, and processBypassed stores an empty image of that size. The input pin is a plain
 * pointer set from outside, and the code here only reads it.
 */
#include "model/generators/GeneratorFilter.h"
#include "model/Property.h"
#include "model/FilterProperty.h"
#include "model/EnumProperty.h"

namespace quill
{
    GeneratorFilter::GeneratorFilter (const juce::String& name, const juce::String& description)
        : GenericFilter (name, description)
    {
        setKind (generatorKind);
    }

    GeneratorFilter::~GeneratorFilter() = default;

    // The pin must outlive its use here, or be replaced by null first.
    void GeneratorFilter::setGeneratorInput (InputPin* pin)
    {
        generatorInput = pin;
    }

    // A pin that is set but has no output pin attached counts as not connected.
    bool GeneratorFilter::isGeneratorInputConnected()
    {
        return generatorInput != nullptr && generatorInput->getConnectedOutputPin() != nullptr;
    }

    int GeneratorFilter::getWorkPixelCount (const Area& area)
    {
        if (isGeneratorInputConnected())
            return 0;

        return GenericFilter::getWorkPixelCount (area);
    }

    bool GeneratorFilter::isImageGenerator()
    {
        return false;
    }

    int GeneratorFilter::process (RenderContext*)
    {
        return ok;
    }

    GenericFilter::Area GeneratorFilter::getFetchArea (RenderContext* context)
    {
        // The test is whether an area is set, not whether it has any extent: an empty rectangle is
        // still returned as the request.
        if (auto requested = RenderContext::getArea (context))
            return requested;

        if (auto* output = getOutputPin (0))
            if (auto whole = output->getOutputArea())
                return whole;

        // Only the pointer is tested, because a caller may get here with an input that is set but
        // unconnected; a null source then leads to the empty answer.
        if (generatorInput != nullptr)
            if (auto source = generatorInput->getSource())
                return source->getOutputArea();

        return {};
    }

    // The property lock is held only while the index is read, so computeOutputSize looks up the
    // graph and the target without it. The -1 for a missing or different first property ends in
    // the 320 x 320 default.
    int GeneratorFilter::getSizeMode()
    {
        const juce::ScopedLock sl (getPropertyLock());

        if (auto* first = getProperty (0))
            if (auto* choice = first->asEnumProperty())
                return choice->getValue().getSelectedIndex();

        return -1;
    }

    GenericFilter::Area GeneratorFilter::computeOutputSize()
    {
        switch (getSizeMode())
        {
            case sourceImageSize:
            {
                auto* graph = getGraphManager();
                auto* source = graph != nullptr ? graph->getSourceFilter() : nullptr;
                auto* sourceOutput = source != nullptr ? source->getOutputPin (0) : nullptr;
                auto sourceArea = sourceOutput != nullptr ? sourceOutput->getOutputArea() : Area();

                if (! sourceArea.has_value())
                    return {};

                // Drops the position: a source area of 800 x 600 at (40, 30) gives (0, 0, 800,
                // 600).
                return juce::Rectangle<int> (sourceArea->getWidth(), sourceArea->getHeight());
            }

            case canvasSize:
            {
                int width = 0, height = 0;
                // A target size of 0 is passed on as a set area, so callers that need pixels must
                // test the extent themselves, as processBypassed does.
                getTargetSize (width, height);
                return juce::Rectangle<int> (width, height);
            }

            default:
                return juce::Rectangle<int> (320, 320);
        }
    }

    int GeneratorFilter::processBypassed (RenderContext* context)
    {
        auto* output = dynamic_cast<ImageOutputPin*> (getOutputPin (0));

        if (isGeneratorInputConnected())
        {
            // The same area is used for the request and for storing, so the image keeps its place
            // in the output. Without an image nothing is stored, and the answer is still ok.
            auto fetch = getFetchArea (context);
            auto image = generatorInput->getResult (fetch);

            if (output != nullptr && image != nullptr)
                output->storeImage (image.get(), fetch);

            return ok;
        }

        const auto size = computeOutputSize();
        if (! size.has_value())
            return missingInput;

        const int width = size->getWidth(), height = size->getHeight();

        // A size of nothing has no image to show.
        if (width <= 0 || height <= 0)
            return missingInput;

        XImage blank (width, height, true);

        if (output != nullptr)
            output->storeImage (&blank, juce::Rectangle<int> (width, height));

        return ok;
    }
}
