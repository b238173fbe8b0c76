#include "model/generators/ImageGeneratorFilter.h"
#include "model/Property.h"

namespace quill
{
    ImageGeneratorFilter::ImageGeneratorFilter (const juce::String& name, const juce::String& description)
        : GeneratorFilter (name, description)
    {
    }

    ImageGeneratorFilter::~ImageGeneratorFilter() = default;

    bool ImageGeneratorFilter::isImageGenerator()
    {
        return true;
    }

    void ImageGeneratorFilter::declareImageSize()
    {
        EnumProperty choices;
        choices.addItem ("Source image size", juce::translate ("Source image size"), 0);
        choices.addItem ("Canvas size", juce::translate ("Canvas size"), 1);
        choices.setSelected (sourceImageSize);

        addProperty (std::make_unique<Property> (Property::enumType,
                                                 std::make_unique<FilterProperty<EnumProperty>> (choices, choices, choices, "Image size"),
                                                 true));
    }

    GenericFilter::Area ImageGeneratorFilter::getInputAreaForOutputArea (const Area& area, Pin*)
    {
        auto* graph = getGraphManager();

        if (graph == nullptr)
            return {};

        if (isGeneratorInputConnected())
        {
            if (area.has_value())
                return juce::Rectangle<int> (area->getWidth(), area->getHeight());

            auto* output = getOutputPin (0);
            auto own = output != nullptr ? output->getOutputArea() : Area();

            if (! own.has_value())
                return {};

            return juce::Rectangle<int> (own->getWidth(), own->getHeight());
        }

        int mode = -1;

        {
            const juce::ScopedLock sl (getPropertyLock());

            if (auto* first = getProperty (0))
                if (auto* choice = first->asEnumProperty())
                    mode = choice->getValue().getSelectedIndex();
        }

        if (mode == sourceImageSize)
        {
            auto* source = graph->getSourceFilter();
            auto* output = source != nullptr ? source->getOutputPin (0) : nullptr;
            auto sourceArea = output != nullptr ? output->getOutputArea() : Area();

            if (! sourceArea.has_value())
                return {};

            return juce::Rectangle<int> (sourceArea->getWidth(), sourceArea->getHeight());
        }

        if (mode == canvasSize)
        {
            int width = 0, height = 0;
            getTargetSize (width, height);
            return juce::Rectangle<int> (width, height);
        }

        return juce::Rectangle<int> (320, 320);
    }
}
