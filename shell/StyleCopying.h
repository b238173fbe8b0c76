#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class Object;

    /** Gives the target a copy of the source object's style: the source's graph, written and read
        back, with the target's own source filter (its file, picture, crop and settings) in place of
        the copied one. 0; 1 when the source has no graph; a graph result code when the copy can't
        be read. */
    int copyStyleFromObject (Object* target, Object* source);

    /** Appends the objects of the list whose graph holds more than 2 filters. */
    void gatherStyledObjects (const juce::Array<Object*>& objects, juce::Array<Object*>& out);
}
