#include "filters/BuiltInFilters.h"
#include "filters/artistic/ArtisticFilters.h"
#include "filters/colour/ColourFilters.h"
#include "filters/generators/GeneratorFilters.h"
#include "filters/guides/GuideFilterClasses.h"

namespace quill
{
    int installBuiltInFilters()
    {
        // The number of classes the factory refused, over all groups.
        return registerColourFilterClasses() + registerArtisticFilterClasses() + registerGeneratorFilterClasses()
             + registerGuideFilterClasses();
    }
}
