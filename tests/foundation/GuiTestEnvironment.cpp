#include "platform/QuillJuce.h"

// JUCE installs its X error handlers (and turns on Xlib's thread support) only for a standalone
// application; without them the first harmless X error of a window on the bare virtual display ends
// the process. A test program is no application object, but it must behave like one towards X, so
// it says it is one before anything touches the display. The factory is never called.
namespace
{
    juce::JUCEApplicationBase* noApplicationObject() { return nullptr; }

    const bool markedStandalone = []
    {
        if (juce::JUCEApplicationBase::createInstance == nullptr)
            juce::JUCEApplicationBase::createInstance = &noApplicationObject;
        return true;
    }();
}
