#include "filters/artistic/ArtisticFilters.h"
#include "filters/artistic/PencilSketchTransFilter.h"
#include "filters/artistic/StrokeDirectionsTF.h"
#include "graph/catalogue/FilterFactory.h"

namespace quill
{
    namespace
    {
        const FilterClassRegistration artisticFilterClasses[] =
        {
            {  8, "PencilSketchTransFilter", &constructBuiltInFilter<PencilSketchTransFilter> },
            { 30, "StrokeDirectionsTF", &constructBuiltInFilter<StrokeDirectionsTF> },
        };
    }

    int registerArtisticFilterClasses()
    {
        return registerFilterClasses (artisticFilterClasses, (int) std::size (artisticFilterClasses));
    }
}
