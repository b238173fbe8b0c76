#pragma once

#include "app/mainwindow/FileCommandServices.h"

namespace quill
{
    class Object;

    /** Writes a rendered result to an image file with the object's saved-image information (the
        variation's first object when none is given), colour converted as the options ask while
        colour management is on. True when written. */
    bool saveResultImage (juce::Component* mainComponent, Object* object, const juce::String& path,
                          SaveOptions& options, XImage* image, bool extraChoice);

    /** The same through the PSD exporter (false when none is installed). */
    bool saveResultAsPsd (juce::Component* mainComponent, Object* object, const juce::String& path,
                          SaveOptions& options, XImage* image, bool extraChoice);

    /** Converts the image in place to the target profile; true with nothing to do (no profile,
        colour management off), false when the conversion was cancelled. */
    bool convertImageWithProgress (XImage* image, CMM::ICCProfileImpl* target, const juce::String& label,
                                   juce::Component* parent);
}
