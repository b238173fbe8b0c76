/*
 * Chooses the output rectangle of image generators and declares the property that controls it. A
 * connected generator input takes precedence over that property; without one the choice is left to
 * the inherited computeOutputSize.
 */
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

    // Must be the first property added, because getSizeMode looks at property 0 only. The items
    // stand in the order of SizeMode, since the selected index is compared with those values.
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
        // The graph is required even when the input is connected and the size could be found
        // without it.
        auto* graph = getGraphManager();

        if (graph == nullptr)
            return {};

        if (isGeneratorInputConnected())
        {
            // Only the extent counts: a 64 x 64 area at (100, 50) gives (0, 0, 64, 64).
            if (area.has_value())
                return juce::Rectangle<int> (area->getWidth(), area->getHeight());

            auto* output = getOutputPin (0);
            auto own = output != nullptr ? output->getOutputArea() : Area();

            if (! own.has_value())
                return {};

            return juce::Rectangle<int> (own->getWidth(), own->getHeight());
        }

        return computeOutputSize();
    }
}
