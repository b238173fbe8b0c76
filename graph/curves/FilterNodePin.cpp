/*
 * Builds and tears down a pin's drawing record, dropping the thumbnail before the pin.
 */
#include "graph/curves/FilterNodePin.h"

namespace quill
{
    FilterNodePin::FilterNodePin (Pin* p)
        : pin (p), name (p != nullptr ? p->getName() : juce::String())
    {
    }

    FilterNodePin::~FilterNodePin()
    {
        thumbnail.reset();
        pin = nullptr;
    }
}
