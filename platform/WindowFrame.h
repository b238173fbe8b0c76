#pragma once

#include "base/QuillJuce.h"

namespace quill::platform
{
    /** Has the system work out and draw a window's frame again, keeping its position, size and
        stacking order (SetWindowPos with SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER |
        SWP_FRAMECHANGED | SWP_NOOWNERZORDER). The X window manager draws the frames here and
        redraws them itself, so this changes nothing and answers 1, as a successful call does. */
    int refreshWindowFrame (void* nativeWindowHandle);
}
