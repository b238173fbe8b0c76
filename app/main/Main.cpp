// The program's entry point: the class library runs the application object's start-up and
// shut-down around its message loop.

#include "app/startup/QuillProgramApplication.h"

START_JUCE_APPLICATION (quill::QuillProgramApplication)
