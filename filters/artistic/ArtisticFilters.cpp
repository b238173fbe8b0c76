#include "filters/artistic/ArtisticFilters.h"
#include "filters/artistic/StrokeDirectionsTF.h"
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

        const FilterClassRegistration artisticFilterClasses[] =
        {
            { 30, "StrokeDirectionsTF", &construct<StrokeDirectionsTF> },
        };
    }

    int registerArtisticFilterClasses()
    {
        return registerFilterClasses (artisticFilterClasses, (int) std::size (artisticFilterClasses));
    }
}
