#pragma once

namespace quill
{
    /** Marks that a pop-up menu is running, from construction to destruction, so that other
        components skip their reactions meanwhile. Scopes do not nest: the first to end clears the
        mark. Message thread only. */
    class PopupMenuRunning
    {
    public:
        PopupMenuRunning() noexcept;
        ~PopupMenuRunning();

        PopupMenuRunning (const PopupMenuRunning&) = delete;
        PopupMenuRunning& operator= (const PopupMenuRunning&) = delete;
    };

    /** True while a PopupMenuRunning scope is open. */
    bool isPopupMenuRunning() noexcept;
}
