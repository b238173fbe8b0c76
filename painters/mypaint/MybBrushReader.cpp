/*
 * Finds MyPaint brush files and turns them into libmypaint brushes. loadMybBrushFile looks the
 * file up, readMybBrush checks its bytes, and readMybBrushText picks the format: JSON is checked
 * and rewritten before the library parses it, while the older text form is parsed here line by
 * line and applied setting by setting. A file that is found but cannot be read yields a brush with
 * default settings, and a missing file yields null. Every path that returns a brush ends by
 * recording its unscaled random offset. ScopedMyPaintServices offers the loader and a surface
 * maker to the rest of the program.
 */
#include "painters/mypaint/MybBrushReader.h"
#include "brushes/library/BrushCatalog.h"
#include "painters/mypaint/MyPaintSurfaceImpl.h"
#include "core/Log.h"
#include "foundation/FileFinder.h"
#include "foundation/FolderHelpers.h"
#include "io/XmlReader.h"
#include <cmath>

namespace quill
{
    namespace
    {
        constexpr int maxEntries = 10;                 // values, inputs and points a line holds
        // Reading stops at this size, 1048576 bytes, so a longer file is cut rather than refused.
        constexpr juce::int64 maxFileBytes = 1 << 20;  // brush files are a few kilobytes

        /** The names of older files, and how their base values convert. */
        struct LegacyName { const char* legacy; const char* name; float factor; };
        // Searched only when the library does not know a name. The factor applies to the base
        // value alone: "color_hue 90" becomes change_color_h 16, since 90 * 64 / 360 is 16, while
        // curve points are taken over unchanged.
        constexpr LegacyName legacyNames[] = {
            { "speed_slowness",   "speed1_slowness",    1.0f },
            { "color_hue",        "change_color_h",     64.0f / 360.0f },
            { "color_value",      "change_color_v",     128.0f / 256.0f },
            { "color_saturation", "change_color_hsv_s", 128.0f / 256.0f },
            { "change_color_s",   "change_color_hsv_s", 1.0f },
            { "stroke_treshold",  "stroke_threshold",   1.0f },
        };

        float number (const juce::String& text)
        {
            // Text that is empty, or that reads as an infinite or undefined value, counts as 0, so
            // nothing but finite numbers reaches the curves and base values.
            const auto t = text.trim();
            if (t.isEmpty())
                return 0.0f;
            const double v = t.getDoubleValue();
            return std::isfinite (v) ? (float) v : 0.0f;
        }

        struct Input
        {
            // A curve arrives either as bracketed pairs, kept in points, or as a flat list, kept
            // in values. parseLine fills only one of the two, and applyInput prefers points.
            juce::String name;
            float points[maxEntries][2] {};
            int numPoints = 0;
            float values[maxEntries] {};
            int numValues = 0;
        };

        /** One line of the text form, cut at the record's limits. */
        struct Line
        {
            juce::String name;
            float base[maxEntries] {};
            int numBase = 0;
            Input inputs[maxEntries];
            int numInputs = 0;
        };

        bool parseLine (const juce::String& text, Line& line)
        {
            // A line is a setting with its values, then one section per input after each bar.
            // "opaque 0.8 | pressure 0 0 1 1" gives the name opaque, base[0] 0.8 and one input,
            // pressure, with four values.
            juce::StringArray pieces;
            pieces.addTokens (text, "|", {});
            if (pieces.isEmpty())
                return false;

            const auto head = pieces[0].trim();
            const int space = head.indexOfChar (' ');
            // A name without a value after it, or an empty head, makes the line invalid, and the
            // caller skips it.
            if (space <= 0)
                return false;
            line.name = head.substring (0, space);
            juce::StringArray values;
            values.addTokens (head.substring (space + 1), " ", {});
            values.removeEmptyStrings();
            // Values beyond the tenth are dropped without failing the line; the same holds for
            // points and flat values of an input.
            for (const auto& v : values)
                if (line.numBase < maxEntries)
                    line.base[line.numBase++] = number (v);

            for (int i = 1; i < pieces.size() && line.numInputs < maxEntries; ++i)
            {
                // "| " then the input name and a space; a name not followed by one ends the line.
                auto section = pieces[i];
                if (section.startsWithChar (' '))
                    section = section.substring (1);
                const int gap = section.indexOfChar (' ');
                // Ends the inputs, not the line: those read before this section stay, and the
                // function still returns true.
                if (gap <= 0)
                    break;
                auto& input = line.inputs[line.numInputs++];
                input.name = section.substring (0, gap);
                const auto rest = section.substring (gap + 1).trim();

                if (rest.containsChar ('('))
                {
                    auto p = rest;
                    while (input.numPoints < maxEntries)
                    {
                        const int open = p.indexOfChar ('('), close = p.indexOfChar (')');
                        // Covers a missing opening bracket and, as close is then -1, a missing
                        // closing one. A closing bracket that comes before the next opening one
                        // also ends the list.
                        if (open < 0 || close < open)
                            break;
                        juce::StringArray xy;
                        xy.addTokens (p.substring (open + 1, close), " ", {});
                        xy.removeEmptyStrings();
                        // A pair with fewer than two numbers is filled up with 0, because a
                        // StringArray returns an empty string for an index past its end.
                        input.points[input.numPoints][0] = number (xy[0]);
                        input.points[input.numPoints][1] = number (xy[1]);
                        ++input.numPoints;
                        // Goes on behind the closing bracket, so commas or blanks between pairs
                        // are skipped: "(0 0), (1 0.5)" yields two points.
                        p = p.substring (close + 1);
                    }
                }
                else
                {
                    juce::StringArray numbers;
                    numbers.addTokens (rest, " ", {});
                    numbers.removeEmptyStrings();
                    for (const auto& v : numbers)
                        if (input.numValues < maxEntries)
                            input.values[input.numValues++] = number (v);
                }
            }
            return true;
        }

        /** Applies one input of a line; false when libmypaint could not take the curve (it
            aborts the program on one point or on x values that fall). */
        void applyInput (MyPaintBrush* brush, int setting, const Input& input)
        {
            const int id = (int) mypaint_brush_input_from_cname (input.name.toRawUTF8());
            // An input the library does not know is ignored; the setting's base value and its
            // other inputs still apply.
            if (id < 0)
                return;
            float xs[maxEntries], ys[maxEntries];
            int n = 0;
            if (input.numPoints > 0)
            {
                n = input.numPoints;
                for (int i = 0; i < n; ++i) { xs[i] = input.points[i][0]; ys[i] = input.points[i][1]; }
            }
            else
            {
                // The flat list is read as x y x y, so 0 0 1 0.5 gives the points (0, 0) and (1,
                // 0.5). An odd number at the end is left out.
                n = input.numValues / 2;
                for (int i = 0; i < n; ++i) { xs[i] = input.values[2 * i]; ys[i] = input.values[2 * i + 1]; }
            }
            // Only a single point is refused. With none, the calls below give the input an empty
            // curve, which means it has no influence on the setting.
            if (n == 1)
                return;
            for (int i = 1; i < n; ++i)
                if (! (xs[i] >= xs[i - 1]))
                    return;

            // The count has to be set first and the points in rising order: the library checks
            // each index against the count and each x against the one before it.
            mypaint_brush_set_mapping_n (brush, (MyPaintBrushSetting) setting, (MyPaintBrushInput) id, n);
            for (int i = 0; i < n; ++i)
                mypaint_brush_set_mapping_point (brush, (MyPaintBrushSetting) setting, (MyPaintBrushInput) id, i, xs[i], ys[i]);
        }

        void applyLine (MyPaintBrushImpl& target, const Line& line)
        {
            auto* brush = target.getHandle();
            float factor = 1.0f;
            // Current names win over the older ones, so a name the library knows is never
            // rescaled.
            int setting = MyPaintBrushImpl::settingId (line.name.toRawUTF8());
            if (setting < 0)
                for (auto& legacy : legacyNames)
                    if (line.name == legacy.legacy)
                    {
                        setting = MyPaintBrushImpl::settingId (legacy.name);
                        factor = legacy.factor;
                        break;
                    }

            if (setting >= 0)
            {
                // Written past MyPaintBrushImpl::setBaseValue, so the brush object does not notice
                // a new random offset. That is why the reader calls captureScatterBase after the
                // last line.
                mypaint_brush_set_base_value (brush, (MyPaintBrushSetting) setting, line.base[0] * factor);
                for (int i = 0; i < line.numInputs; ++i)
                    applyInput (brush, setting, line.inputs[i]);
                return;
            }

            // An older line with red, green and blue from 0 to 255, which the library stores as
            // three separate settings. The conversion works in place: "color 255 0 0" goes in as
            // 1, 0, 0 and comes out with saturation 1 and value 1. Any other unknown name is
            // ignored.
            if (line.name == "color")
            {
                float h = line.base[0] / 255.0f, s = line.base[1] / 255.0f, v = line.base[2] / 255.0f;
                rgbToHsvFloat (h, s, v);
                mypaint_brush_set_base_value (brush, MYPAINT_BRUSH_SETTING_COLOR_H, h);
                mypaint_brush_set_base_value (brush, MYPAINT_BRUSH_SETTING_COLOR_S, s);
                mypaint_brush_set_base_value (brush, MYPAINT_BRUSH_SETTING_COLOR_V, v);
            }
        }

        // Booleans and numbers written as strings do not count, although a var would convert them
        // to a number.
        bool isNumber (const juce::var& v)  { return (v.isInt() || v.isInt64() || v.isDouble()) && std::isfinite ((double) v); }

        /** libmypaint reads the JSON form without checking its shape: a "settings" that is not an
            object, a setting without a number "base_value" or an "inputs" object, crash it, and a
            curve of one point, of more than 64, or whose x values fall abort it. Only a brush of
            the expected shape reaches it, and as our own rewriting of the text, so that it reads
            exactly what was checked. Empty when the text does not have that shape. */
        /** True when brackets nest no deeper than a brush file's few levels (the parser recurses). */
        bool isShallow (const juce::String& text)
        {
            int depth = 0;
            bool inString = false, escaped = false;
            for (auto c : text)
            {
                // Brackets inside a string are text and do not count. A backslash hides the next
                // character, so an escaped quote does not end the string.
                if (inString)
                {
                    if (escaped)            escaped = false;
                    else if (c == '\\')    escaped = true;
                    else if (c == '"')      inString = false;
                    continue;
                }
                if (c == '"')                    inString = true;
                else if (c == '{' || c == '[')   { if (++depth > 16) return false; }
                else if (c == '}' || c == ']')   --depth;
            }
            // Says nothing about whether the brackets match; malformed text is left for the parser
            // to reject.
            return true;
        }

        juce::String checkedJson (const juce::String& text)
        {
            // This has to come before the parse, because the depth of the text decides how deep
            // the parser recurses.
            if (! isShallow (text))
                return {};
            const auto json = juce::JSON::parse (text);
            auto* root = json.getDynamicObject();
            auto* settings = json.getProperty ("settings", {}).getDynamicObject();
            // A value without the expected property reads as an empty var, which is neither an
            // object nor a number, so missing and mistyped parts end in the same refusal.
            if (root == nullptr || settings == nullptr || ! isNumber (json.getProperty ("version", {})))
                return {};
            for (auto& setting : settings->getProperties())
            {
                if (setting.value.getDynamicObject() == nullptr || ! isNumber (setting.value.getProperty ("base_value", {})))
                    return {};
                auto* inputs = setting.value.getProperty ("inputs", {}).getDynamicObject();
                // A setting must have its "inputs" object even when no input acts on it; an empty
                // object is enough.
                if (inputs == nullptr)
                    return {};
                for (auto& input : inputs->getProperties())
                {
                    auto* points = input.value.getArray();
                    // An empty list is accepted and means no curve. The limit of 64 is the
                    // library's, higher than the ten points kept for the text form.
                    if (points == nullptr || points->size() == 1 || points->size() > 64)
                        return {};
                    // Lower than any finite number, so the first point always passes the order
                    // check.
                    double previous = -std::numeric_limits<double>::infinity();
                    for (auto& p : *points)
                    {
                        auto* xy = p.getArray();
                        if (xy == nullptr || xy->size() != 2 || ! isNumber ((*xy)[0]) || ! isNumber ((*xy)[1]))
                            return {};
                        const double x = (*xy)[0];
                        if (x < previous)
                            return {};
                        previous = x;
                    }
                }
            }
            // Written from the parsed tree, not copied from the input, so what the parser and the
            // library might read differently cannot slip through. The true puts it all on one
            // line.
            return juce::JSON::toString (json, true);
        }
    }

    //==============================================================================
    std::unique_ptr<MyPaintBrushImpl> readMybBrushText (const juce::String& text)
    {
        auto brush = std::make_unique<MyPaintBrushImpl>();

        // The JSON form starts with a brace after any blanks; everything else, including empty
        // text, is read as lines and so gives at least a default brush.
        if (text.trimStart().startsWithChar ('{'))
        {
            const auto checked = checkedJson (text);
            if (checked.isEmpty() || ! mypaint_brush_from_string (brush->getHandle(), checked.toRawUTF8()))
            {
                writeToLog ("readMybBrush: a MyPaint brush file in JSON form could not be read");
                // The library may have applied some settings before it gave up, so a fresh brush
                // replaces the half-filled one.
                brush = std::make_unique<MyPaintBrushImpl>();
            }
            brush->captureScatterBase();
            return brush;
        }

        juce::StringArray lines;
        lines.addLines (text);
        for (const auto& l : lines)
        {
            // Comment lines and the version line hold no setting.
            if (l.startsWithChar ('#') || l.startsWith ("version"))
                continue;
            // A new record for each line: its zeros and counts must not carry over from the line
            // before.
            Line line;
            if (parseLine (l, line) && line.name.isNotEmpty())
                applyLine (*brush, line);
        }
        // Must follow the last applyLine, as setScatterFactor would otherwise scale the default
        // offset instead of the file's.
        brush->captureScatterBase();
        return brush;
    }

    std::unique_ptr<MyPaintBrushImpl> readMybBrush (juce::InputStream& stream)
    {
        juce::MemoryBlock bytes;
        stream.readIntoMemoryBlock (bytes, maxFileBytes);
        // The class library's text functions run past the end of bytes that are not UTF-8.
        if (! isValidUtf8 (bytes.getData(), bytes.getSize()))
        {
            writeToLog ("readMybBrush: a MyPaint brush file that is not UTF-8 text could not be read");
            auto brush = std::make_unique<MyPaintBrushImpl>();
            brush->captureScatterBase();
            return brush;
        }
        return readMybBrushText (juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize()));
    }

    //==============================================================================
    FoundFile findMybBrush (const juce::String& category, const juce::String& name)
    {
        const auto fileName = getSafeFileName (name + ".myb");
        FoundFile found (fileName);
        // A name that has no usable characters would leave only the extension, so the search ends
        // here, with a result that holds the file name but no file.
        if (getSafeFileName (name).isEmpty() || fileName.isEmpty())
            return found;

        auto* catalog = BrushCatalog::getInstanceWithoutCreating();
        const auto set = catalog != nullptr ? catalog->getMyPaintBrushSetFolder() : BrushCatalog::getDefaultMyPaintBrushSetFolder();

        // Names repeat between the set's folders: the brush's own category comes first.
        if (const auto safeCategory = getSafeFileName (category); safeCategory.isNotEmpty())
            if (auto f = findFileInFolder (set.getChildFile (safeCategory).getFullPathName(), fileName); f != juce::File())
            {
                found.setFileOnDisk (f);
                return found;
            }

        juce::StringArray folders;
        if (set.isDirectory())
            for (const auto& entry : juce::RangedDirectoryIterator (set, false, "*", juce::File::findDirectories))
                folders.add (entry.getFile().getFullPathName());
        // Directory order differs between systems. Sorting gives the finder the folders in a fixed
        // order, which matters when several of them hold a brush of the same name.
        folders.sortNatural();

        bool dontAsk = true;
        const auto brushes = catalog != nullptr ? catalog->getBrushesFolder() : getBrushesFolder();
        // Without a finder the result stays as it was made above, without a file.
        if (auto* finder = FileFinder::getInstance())
            found = finder->find (fileName, brushes.getFullPathName(), &folders, false, &dontAsk, "MyPaint brush");
        return found;
    }

    std::unique_ptr<MyPaintBrushImpl> loadMybBrushFile (const juce::String& category, const juce::String& name)
    {
        const auto found = findMybBrush (category, name);
        // Null tells the caller that there is no such brush or that its file could not be opened.
        // Unreadable content is different: it comes back as a default brush.
        if (found.isMissing())
            return nullptr;
        auto stream = found.createInputStream();
        if (stream == nullptr)
            return nullptr;
        return readMybBrush (*stream);
    }

    //==============================================================================
    ScopedMyPaintServices::ScopedMyPaintServices()
        : scope (MyPaintServices {
              [] (const juce::String& category, const juce::String& name) -> std::unique_ptr<IMyPaintBrush>
              { return loadMybBrushFile (category, name); },
              [] () -> std::unique_ptr<IMyPaintSurface> { return std::make_unique<MyPaintSurfaceImpl>(); } })
    {
    }

    ScopedMyPaintServices::~ScopedMyPaintServices() = default;
}
