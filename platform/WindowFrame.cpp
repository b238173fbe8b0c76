/*
 * Ignores the handle it is given, so a null one also gets 1.
 */
#include "platform/WindowFrame.h"

namespace quill::platform
{
    int refreshWindowFrame (void*)
    {
        return 1;
    }
}
