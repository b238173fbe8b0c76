#pragma once

namespace quill
{
    /** Installs the compositing-guide source (type 81) into the filter factory; the number of
        classes refused (0). Any number of calls. */
    int registerGuideFilterClasses();
}
