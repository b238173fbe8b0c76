#include "filters/artistic/ArtisticFilters.h"
#include "filters/artistic/StrokeDirectionsTF.h"
#include "filters/artistic/CutoutTF.h"
#include "filters/artistic/SimpleWatercolorTF.h"
#include "graph/catalogue/FilterFactory.h"

namespace quill
{
    namespace
    {
        const FilterClassRegistration artisticFilterClasses[] =
        {
            { 30, "StrokeDirectionsTF", &constructBuiltInFilter<StrokeDirectionsTF> },
            // Watercolour and paper cut
            { 20, "SimpleWatercolorTF", &constructBuiltInFilter<SimpleWatercolorTF> },
            { 99, "CutoutTF",           &constructBuiltInFilter<CutoutTF> },
        };
    }

    int registerArtisticFilterClasses()
    {
        return registerFilterClasses (artisticFilterClasses, (int) std::size (artisticFilterClasses));
    }
}
