#include "filters/colour/ColourFilters.h"
#include "filters/colour/ToneFilters.h"
#include "graph/catalogue/FilterFactory.h"

namespace quill
{
    namespace
    {
        template <typename FilterClass>
        GenericFilter* construct (const juce::String& name, const juce::String& description)
        {
            return new FilterClass (name, description);
        }

        const FilterClassRegistration colourFilterClasses[] =
        {
            {  2, "InvertTransFilter",                 &construct<InvertTransFilter> },
            { 10, "BrightnessContrastTransFilter",     &construct<BrightnessContrastTransFilter> },
            { 11, "HueSaturationLightnessTransFilter", &construct<HueSaturationLightnessTransFilter> },
            { 56, "AverageColorTF",                    &construct<AverageColorTF> },
            { 60, "GammaTF",                           &construct<GammaTF> },
            { 61, "EqualizeTF",                        &construct<EqualizeTF> },
            { 88, "SetAverageLuminosityTF",            &construct<SetAverageLuminosityTF> },
        };
    }

    int registerColourFilterClasses()
    {
        return registerFilterClasses (colourFilterClasses, (int) std::size (colourFilterClasses));
    }
}
