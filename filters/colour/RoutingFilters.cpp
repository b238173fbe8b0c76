/*
 * Chooses which image reaches the output instead of computing new pixels. SwitchTF and PriorityTF
 * pull an input for the requested area and store that image as their own result, while ShowHideTF
 * works on its input in place and clears it when hidden. Both selectors answer area queries with
 * the whole area of a source, whatever area they are asked about, so a change to a selection rule
 * has to be made in the query and in process.
 */
#include "filters/colour/RoutingFilters.h"

namespace quill
{
    SwitchTF::SwitchTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        setCostConstant (0.2f);
        initialize();
    }

    void SwitchTF::createPins()
    {
        // Labels count from 1 but pins from 0, so "Input 3" is pin 2; the methods below subtract 1
        // from the setting for this reason.
        for (int i = 1; i <= 5; ++i)
            addImageInput ("Input " + juce::String (i));
        addImageOutput ("Output");
    }

    void SwitchTF::declareProperties()
    {
        usedInput = declareInt ("Used Input", 1, 1, 5);
    }

    GenericFilter::Area SwitchTF::getInputAreaForOutputArea (const Area&, Pin*)
    {
        // Out of range (a file may hold any number) the switch shows nothing.
        const int n = usedInput.raw();
        if (n < 1 || n > getNumInputPins())
            return {};

        auto* input = getInputPin (n - 1);
        auto source = input != nullptr ? input->getSource() : nullptr;
        return source != nullptr ? source->getOutputArea() : Area();
    }

    int SwitchTF::process (RenderContext* context)
    {
        if (getInputPin (0) == nullptr)
            return missingInput;

        // Out of range (a file may hold any number) the switch shows nothing.
        const int n = usedInput.raw();
        if (n < 1 || n > getNumInputPins())
            return noImage;

        const auto area = RenderContext::getArea (context);
        auto image = area.has_value() ? pullInput (n - 1, *area) : nullptr;
        if (image == nullptr)
            return noImage;

        // One factor is widened first, because the product of two ints can overflow: 50000 x 50000
        // is 2.5 billion.
        RenderContext::reportProgress (context, (juce::int64) image->getWidth() * image->getHeight());
        // A non-null image implies that the area was present, so it can be dereferenced here.
        storeResult (image, *area);
        return 0;
    }

    //==============================================================================
    PriorityTF::PriorityTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        initialize();
    }

    void PriorityTF::createPins()
    {
        addImageInput ("Main Input");
        addImageInput ("Secondary Input");
        addImageOutput ("Output");
    }

    GenericFilter::Area PriorityTF::getInputAreaForOutputArea (const Area&, Pin*)
    {
        // A main source without an area yields to the secondary one; a present but empty area
        // still counts as an answer.
        for (int input = 0; input < 2; ++input)
            if (auto* pin = getInputPin (input))
                if (auto source = pin->getSource())
                    if (auto area = source->getOutputArea())
                        return area;
        return {};
    }

    int PriorityTF::process (RenderContext* context)
    {
        if (getInputPin (0) == nullptr)
            return missingInput;

        const auto area = RenderContext::getArea (context);
        if (! area.has_value())
            return missingInput;

        // The secondary input is pulled only when the main one is unconnected or returned no
        // image.
        auto image = isInputConnected (0) ? pullInput (0, *area) : nullptr;
        if (image == nullptr && isInputConnected (1))
            image = pullInput (1, *area);
        if (image == nullptr)
            return missingInput;

        storeResult (image, *area);
        return 0;
    }

    //==============================================================================
    ShowHideTF::ShowHideTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        setCostConstant (0.1f);
        initialize();
    }

    void ShowHideTF::declareProperties()
    {
        show = declareBool ("Show", true);
    }

    int ShowHideTF::getWorkPixelCount (const Area& area)
    {
        // One unit of work whatever the area's size, matching the single unit that process
        // reports.
        return area.has_value() ? 1 : 0;
    }

    int ShowHideTF::process (RenderContext* context)
    {
        const bool shown = show.value();
        return processInPlace (context, [shown] (XImage& image, RenderContext* c)
        {
            // The fill gets no context, so the progress comes from the one call below.
            if (! shown)
                fillImage (image, juce::Colours::transparentBlack, nullptr);
            RenderContext::reportProgress (c, 1);
            return 0;
        });
    }

    int ShowHideTF::runKernelOnTestImage (XImage& image)
    {
        for (int i = 0; i < 10; ++i)
            if (! show.value())
                fillImage (image, juce::Colours::transparentBlack, nullptr);
        return 10;
    }
}
