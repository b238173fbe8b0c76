#pragma once

#include <juce_core/juce_core.h>

namespace quill
{
    /** Saves the paint presets (the category file and every new or changed preset); when a file
        cannot be written, a warning names it. Whether everything was written. */
    bool savePaintPresetsOrWarn();

    /** Saves the brush families' state file; when it cannot be written, a warning names it.
        Whether it was written. */
    bool saveBrushStatesOrWarn();
}
