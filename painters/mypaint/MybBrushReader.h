#pragma once

#include "painters/mypaint/MyPaintBrushImpl.h"
#include "foundation/FoundFile.h"
#include <memory>

namespace quill
{
    /** Reads a MyPaint brush file into a new brush (never null). The text form is one setting a
        line: "name base [base...] | input (x y) (x y) | input v v v v"; "#" lines are comments,
        the "version" line is skipped, the legacy names of older files are understood, and a
        "color r g b" line (0..255) sets the brush colour. A text starting with "{" is the JSON
        form of newer files, read by libmypaint. What cannot be read leaves the settings as they
        are: unknown names, mappings libmypaint would refuse (one point, falling x), numbers that
        do not parse (0) and whatever lies beyond 10 values, inputs or points of a line. */
    std::unique_ptr<MyPaintBrushImpl> readMybBrush (juce::InputStream& stream);

    /** The same over a text. */
    std::unique_ptr<MyPaintBrushImpl> readMybBrushText (const juce::String& text);

    /** Where the brush of that name is: the installed MyPaint set's folder of the category first,
        then the Brushes folder and the embedded resources (through the file finder), then the
        set's other folders. The file's name is name + ".myb". */
    FoundFile findMybBrush (const juce::String& category, const juce::String& name);

    /** The brush of that name (see findMybBrush), or null when there is none. */
    std::unique_ptr<MyPaintBrushImpl> loadMybBrushFile (const juce::String& category, const juce::String& name);

    /** MyPaint brushes and surfaces for the painting code (the macro player, the tool) through
        MyPaintServicesSlot, for the scope's life. */
    class ScopedMyPaintServices
    {
    public:
        ScopedMyPaintServices();
        ~ScopedMyPaintServices();
    private:
        MyPaintServicesSlot::Scoped scope;
    };
}
