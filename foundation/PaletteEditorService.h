#pragma once

#include "base/ServiceSlot.h"
#include "foundation/XPalette.h"
#include <functional>

namespace quill
{
    /** Installed by the application: the modal palette editor the palette filters open (the colour
        tools hold it). It edits a copy of the palette, the colour at `preselected` selected (-1:
        the first), and hands every change to the live-update callback; true when confirmed, the
        edited colours then copied into the palette. While none is installed no edit is confirmed.
        Message thread. */
    struct PaletteEditorService : ServiceSlot<PaletteEditorService, std::function<bool (XPalette& palette, int preselected,
                                                                                       std::function<void (const XPalette& edited)> liveUpdate)>> {};
}
