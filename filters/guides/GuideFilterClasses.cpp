/*
 * Ties type index 81 and a class name to a function that makes a new CompGuideSourceFilter, and
 * hands that table to the filter factory; the count comes from the array, so rows can be added
 * freely.
 */
#include "filters/guides/GuideFilterClasses.h"
#include "filters/guides/CompGuideSourceFilter.h"
#include "graph/catalogue/FilterFactory.h"

namespace quill
{
    namespace
    {
        GenericFilter* constructGuideSource (const juce::String& name, const juce::String& description)
        {
            return new CompGuideSourceFilter (name, description);
        }

        const FilterClassRegistration guideClasses[] =
        {
            { CompGuideSourceFilter::typeIndex, "CompGuideSourceFilter", constructGuideSource },
        };
    }

    int registerGuideFilterClasses()
    {
        return registerFilterClasses (guideClasses, (int) std::size (guideClasses));
    }
}
