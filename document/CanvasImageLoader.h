#pragma once

#include "base/ServiceSlot.h"
#include "foundation/XImage.h"
#include <functional>

namespace quill
{
    /** Loads a canvas background picture that may be a PSD file: (path, out image, PSD import
        mode, force alpha) -> 0 or a code. The PSD import installs it; without it the canvas
        loads image files only. */
    struct CanvasImageLoader : ServiceSlot<CanvasImageLoader, std::function<int (const juce::String&, std::unique_ptr<XImage>&, int, bool)>> {};
}
