#pragma once

namespace quill
{
    /** Installs the colour, tone and spatial filter classes into the filter factory; answers the
        number of entries the factory refused (0). */
    int registerColourFilterClasses();
}
