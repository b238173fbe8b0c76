#include "filters/BuiltInFilters.h"
#include "filters/colour/ColourFilters.h"
#include "filters/generators/GeneratorFilters.h"

namespace quill
{
    int installBuiltInFilters()
    {
        return registerColourFilterClasses() + registerGeneratorFilterClasses();
    }
}
