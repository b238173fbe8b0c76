#include "filters/BuiltInFilters.h"
#include "filters/artistic/ArtisticFilters.h"
#include "filters/colour/ColourFilters.h"

namespace quill
{
    int installBuiltInFilters()
    {
        const int colour = registerColourFilterClasses();
        const int artistic = registerArtisticFilterClasses();
        return colour != 0 ? colour : artistic;
    }
}
