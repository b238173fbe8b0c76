/*
 * Formats the slider's number for display and parses typed text back; text without a percent sign
 * is read whole.
 */
#include "app/preferences/PercentSlider.h"

namespace quill
{
    juce::String PercentSlider::getTextFromValue (double value)
    {
        return juce::String::formatted ("%.2f", value) + "%";
    }

    double PercentSlider::getValueFromText (const juce::String& text)
    {
        return text.upToFirstOccurrenceOf ("%", false, false).trim().getDoubleValue();
    }
}
