#pragma once

namespace quill
{
    /** Registers the artistic and stroke filter classes with the filter factory; answers the
        factory's result. */
    int registerArtisticFilterClasses();
}
