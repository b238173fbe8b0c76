#include "brushes/ui/BrushFileSaving.h"
#include "brushes/library/BitmapBrushes.h"
#include "brushes/library/BrushPresets.h"
#include "foundation/MessageBoxes.h"

namespace quill
{
    namespace
    {
        // The write keeps the file that was there, so the user loses nothing on disk; what was
        // changed stays in memory and is written by the next save that succeeds.
        void warnNotSaved (const juce::String& what, const juce::StringArray& files)
        {
            showMessageBox (juce::MessageBoxIconType::WarningIcon, productName,
                            what + " " + files.joinIntoString (", ")
                                + ". The disk may be full or the folder may not be writable.",
                            TRANS ("OK"));
        }
    }

    bool savePaintPresetsOrWarn()
    {
        juce::StringArray notWritten;

        if (BrushPresetMgr::getInstance()->save (&notWritten))
            return true;

        warnNotSaved (TRANS ("The paint presets could not be saved to"), notWritten);
        return false;
    }

    bool saveBrushStatesOrWarn()
    {
        auto& states = BrushStateMgr::getInstance();

        if (states.save())
            return true;

        warnNotSaved (TRANS ("The brush settings could not be saved to"), { states.getFile().getFullPathName() });
        return false;
    }
}
