#pragma once

namespace quill
{
    /** Installs the generator filter classes (shapes, light, fills, noise, textures, curves) into
        the filter factory; answers the number of entries the factory refused (0). */
    int registerGeneratorFilterClasses();
}
