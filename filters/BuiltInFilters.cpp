#include "filters/BuiltInFilters.h"
#include "filters/colour/ColourFilters.h"

namespace quill
{
    int installBuiltInFilters()
    {
        return registerColourFilterClasses();
    }
}
