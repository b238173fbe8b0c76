/*
 * One atomic flag holds the state for the whole process: the constructor sets it, the destructor
 * clears it, and isPopupMenuRunning reads it.
 */
#include "shell/dialogs/PopupMenuRunning.h"
#include <atomic>

namespace quill
{
    namespace
    {
        std::atomic<bool> popupMenuRunning { false };
    }

    PopupMenuRunning::PopupMenuRunning() noexcept   { popupMenuRunning = true; }
    PopupMenuRunning::~PopupMenuRunning()           { popupMenuRunning = false; }

    bool isPopupMenuRunning() noexcept              { return popupMenuRunning.load(); }
}
