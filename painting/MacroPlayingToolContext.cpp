/*
 * Writes a stroke's settings into the parameter set that replayed tools copy from, overwriting the
 * same eight keys on each call.
 */
#include "painting/MacroPlayingToolContext.h"

namespace quill
{
    void MacroPlayingToolContext::setToolParameters (int brushType, float brushSize, float transparency, float roundness,
                                                     juce::Colour colour, const juce::String& scannedBrushName,
                                                     const juce::String& familyName)
    {
        parameters.setInt ("brushType", brushType);
        parameters.setFloat ("brushSize", brushSize);
        parameters.setColour ("brushcolor", colour);
        parameters.setFloat ("transparency", transparency);
        // The same name goes under two keys, here and in the next line, so both must change
        // together.
        parameters.setString ("brushName", scannedBrushName);
        parameters.setString ("bitmapBrushName", scannedBrushName);
        parameters.setString ("brushFamilyName", familyName);
        parameters.setFloat ("roundness", roundness);
    }
}
