#pragma once

// Macros built by hand for the painting tests, and the registration of the item classes.

#include "painting/Macro.h"
#include "painting/MacroRecorderImpl.h"
#include <gtest/gtest.h>

namespace quill::test
{
    /** The item classes registered once for the test program. */
    inline void registerMacroItems()  { registerMacroItemFactories(); }

    inline StrokeState makeFullState (bool eraser)
    {
        StrokeState s;
        s.set (4.0f, 6.0f, 0.5f, 0.125f, 9, 2, 12);
        s.setPenState (0.75f, 0.25f, -0.25f);
        s.setColour (juce::Colour (0x80112233u));
        s.eraser = eraser;
        s.scatter = 1.5f;
        return s;
    }

    /** The painting of the checked-in stream: a cloning stroke start with brushes "a|b", two
        samples with full states, an end, a sub-segment start, an invert and a session marker on
        a red canvas. */
    inline void recordGoldenPainting (MacroRecorderImpl& recorder)
    {
        const juce::StringArray brushes { "a", "b" };
        CloningSourceLocation::Ptr location (new CloningSourceLocation (5.0f, -7.0f, 2));
        recorder.recordStrokeBegin (1, "tool", "cat", "brush", juce::Colour (0xFF00FF00u), 10.5f, 0.75f, 0.25f,
                                    1000.0f, 500.0f, 3, location.get(), &brushes);
        const auto erasing = makeFullState (true), painting = makeFullState (false);
        recorder.recordStrokeSegment (0.0f, 10.0f, 20.0f, &erasing);
        recorder.recordStrokeSegment (0.5f, 11.0f, 21.0f, &painting);
        recorder.recordStrokeEnd (12.0f, 22.0f);
        recorder.recordStartSubsegment (13.0f, 23.0f);
        recorder.recordInvertImage();
        recorder.beginSession();
        recorder.getMacro()->setCanvasMode (1, juce::Colours::red);
    }

    /** The stream bytes of one item (type name and data), to compare items field by field. */
    inline juce::MemoryBlock itemBytes (const MacroItem& item)
    {
        juce::MemoryOutputStream out;
        out.writeString (item.getTypeName());
        item.writeToStream (out, {});
        return out.getMemoryBlock();
    }

    inline juce::MemoryBlock fileBytes (const juce::File& f)
    {
        juce::MemoryBlock b;
        f.loadFileAsData (b);
        return b;
    }
}
