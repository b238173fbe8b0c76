#pragma once

namespace quill
{
    /** Installs every built-in filter class into the filter factory, so that createFilter makes
        them by type index. The application's start-up and the test programs call it once, after
        the engine's services; calling it again changes nothing. Answers the number of classes
        the factory refused (0). */
    int installBuiltInFilters();
}
