#include "graph/sources/SVGSourceFilter.h"
#include "foundation/FileFinder.h"
#include "foundation/FolderHelpers.h"
#include "foundation/FreeImageLoader.h"
#include "foundation/ImageFile.h"
#include "io/XmlReader.h"
#include "io/SafeFileWriter.h"
#include "core/Log.h"
#include <cmath>
#include <cstring>
#include <map>
#include <set>

namespace quill
{
    namespace
    {
        /** Deeper nesting than this is not a drawing anyone made by hand or tool, and the
            class library's readers recurse once per level. */
        constexpr int deepestNesting = 256;

        /** The deepest element nesting of an XML text and its number of elements, counted from
            its tags. */
        struct TagCount { int deepest = 0; juce::int64 elements = 0; };

        TagCount countTags (const char* text, size_t size)
        {
            TagCount count;
            int depth = 0;

            for (size_t i = 0; i + 1 < size; ++i)
            {
                if (text[i] == '<')
                {
                    const char next = text[i + 1];

                    if (next == '/')
                    {
                        --depth;
                    }
                    else if (next != '!' && next != '?')
                    {
                        count.deepest = juce::jmax (count.deepest, ++depth);
                        ++count.elements;
                    }
                }
                else if (text[i] == '/' && text[i + 1] == '>')
                {
                    --depth;
                }
            }

            return count;
        }

        /** The text with every exponent of more than two digits cut to 99: the class library's
            number reader adds exponent digits up in an int, which overflows on a long run (and no
            drawing needs more than two). A colour or a reference after "#" is no number: "#0e0080"
            stays as it is. */
        juce::String withShortExponents (const juce::String& text)
        {
            if (! text.containsAnyOf ("eE"))
                return text;

            // Worked on as UTF-8 bytes into one growing buffer: every character the rule looks at
            // is ASCII, and appending to a juce::String measures it again each time.
            const std::string in = text.toStdString();
            std::string out;
            out.reserve (in.size());
            const auto isDigit = [] (char c) { return c >= '0' && c <= '9'; };
            const auto isNameChar = [&isDigit] (char c) { return isDigit (c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_'; };
            const size_t n = in.size();
            for (size_t i = 0; i < n; ++i)
            {
                const char c = in[i];
                out += c;
                if (c == '#')
                {
                    size_t end = i + 1;
                    while (end < n && isNameChar (in[end]))
                        ++end;
                    out.append (in, i + 1, end - (i + 1));
                    i = end - 1;
                    continue;
                }
                const bool afterNumber = i > 0 && (isDigit (in[i - 1]) || in[i - 1] == '.');
                if ((c != 'e' && c != 'E') || ! afterNumber)
                    continue;
                size_t j = i + 1;
                if (j < n && (in[j] == '+' || in[j] == '-'))
                    out += in[j++];
                size_t digits = 0;
                while (j + digits < n && isDigit (in[j + digits]))
                    ++digits;
                if (digits > 2)
                    out += "99";
                else
                    out.append (in, j, digits);
                i = j + digits - 1;
            }
            return juce::String::fromUTF8 (out.data(), (int) out.size());
        }

        /** Path data as the class library's SVG reader can take it: its horizontal and vertical
            line commands step one character further when no number follows, which past the end
            of the text reads outside it. Trailing separators are cut, and a last command without
            its number (which draws nothing) is dropped. Exponents are cut first (above). */
        void makePathDataSafe (juce::XmlElement& root)
        {
            // Every attribute and text first: all of them may be read as numbers.
            {
                juce::Array<juce::XmlElement*> all;
                all.add (&root);
                while (! all.isEmpty())
                {
                    auto* e = all.removeAndReturn (all.size() - 1);
                    if (e->isTextElement())
                    {
                        e->setText (withShortExponents (e->getText()));
                        continue;
                    }
                    // A name stays as its references after "#" give it.
                    for (int a = 0; a < e->getNumAttributes(); ++a)
                        if (e->getAttributeName (a) != "id")
                            e->setAttribute (e->getAttributeName (a), withShortExponents (e->getAttributeValue (a)));
                    for (auto* child : e->getChildIterator())
                        all.add (child);
                }
            }

            const auto isSeparator = [] (juce::juce_wchar c) { return c == ',' || juce::CharacterFunctions::isWhitespace (c); };

            juce::Array<juce::XmlElement*> pending { &root };

            while (! pending.isEmpty())
            {
                auto* e = pending.removeAndReturn (pending.size() - 1);

                if (e->hasAttribute ("d"))
                {
                    auto data = e->getStringAttribute ("d");

                    for (;;)
                    {
                        int end = data.length();
                        while (end > 0 && isSeparator (data[end - 1]))
                            --end;

                        const bool bareLineCommand = end > 0 && juce::String ("HhVv").containsChar (data[end - 1]);
                        data = data.substring (0, bareLineCommand ? end - 1 : end);

                        if (! bareLineCommand)
                            break;
                    }

                    e->setAttribute ("d", data);
                }

                for (auto* child : e->getChildIterator())
                    pending.add (child);
            }
        }

        //==============================================================================
        // The class library turns every dashed stroke into one sub-path per dash while it reads
        // the drawing, so a tiny dash along a long path asks for gigabytes. The work is bounded
        // before the drawing is read: a shape whose dashes would exceed the bound is drawn with
        // a plain stroke.

        /** The most dash segments one shape, and one drawing, may ask for. */
        constexpr double mostDashesPerShape = 100000.0, mostDashesPerDrawing = 400000.0;

        juce::Array<double> numbersIn (const juce::String& text)
        {
            juce::Array<double> values;
            auto t = text.getCharPointer();
            while (! t.isEmpty())
            {
                while (! t.isEmpty() && (t.isWhitespace() || *t == ','))
                    ++t;
                if (t.isEmpty())
                    break;
                auto start = t;
                const double v = juce::CharacterFunctions::readDoubleValue (t);
                if (t == start)
                    ++t;   // not a number: skip the character
                else if (std::isfinite (v))
                    values.add (v);
            }
            return values;
        }

        /** The numbers of a dash list as the class library reads them: each may carry a unit
            (taken as pixels, which no unit but a percentage makes larger), and the list ends at
            the first thing that is not a number. */
        juce::Array<double> dashNumbersIn (const juce::String& text)
        {
            juce::Array<double> values;
            auto t = text.getCharPointer();
            for (;;)
            {
                while (! t.isEmpty() && (t.isWhitespace() || *t == ','))
                    ++t;
                if (t.isEmpty())
                    break;
                auto start = t;
                const double v = juce::CharacterFunctions::readDoubleValue (t);
                if (t == start)
                    break;
                // It reads each number as a float and takes one a float cannot hold as 0 (a
                // zero dash, which it makes 0.001 long), not as a long dash.
                const auto f = (float) v;
                values.add (std::isfinite (f) ? (double) f : 0.0);
                while (! t.isEmpty() && (t.isLetter() || *t == '%'))
                    ++t;
                if (! t.isEmpty() && ! t.isWhitespace() && *t != ',')
                    break;
            }
            return values;
        }

        /** The dash array's period as the class library takes it (zeros become 0.001 in arrays
            of more than one); 0 when the shape is not dashed. */
        double dashPeriod (const juce::String& dashList, int& entries)
        {
            entries = 0;
            if (dashList.isEmpty() || dashList.equalsIgnoreCase ("none") || dashList.equalsIgnoreCase ("null"))
                return 0;
            const auto values = dashNumbersIn (dashList);
            entries = values.size();

            // Where this reading stops early the class library may read on (its units and
            // separators are its own): every dash it can make is at least 0.001 long, so two
            // of them are the shortest period it can use.
            const bool moreText = dashList.trim().length() > juce::String (values.isEmpty() ? 0.0 : values[0]).length();
            if (values.isEmpty() || (values.size() == 1 && values[0] <= 0))
            {
                entries = moreText ? 2 : 0;
                return moreText ? 0.002 : 0;
            }
            double period = 0;
            for (auto v : values)
                period += v > 0 ? v : 0.001;
            return period;
        }

        juce::String styleValue (const juce::XmlElement& e, const char* name)
        {
            if (e.hasAttribute (name))
                return e.getStringAttribute (name);
            const auto style = e.getStringAttribute ("style");
            const int at = style.indexOfIgnoreCase (name);
            if (at < 0)
                return {};
            auto rest = style.substring (at + (int) std::strlen (name)).trimStart();
            if (! rest.startsWithChar (':'))
                return {};
            return rest.substring (1).upToFirstOccurrenceOf (";", false, false).trim();
        }

        double distance (juce::Point<float> a, juce::Point<float> b)   { return (double) a.getDistanceFrom (b); }

        /** At least the length of the shape's outline: control polygons for curves, which are
            never shorter than the curves, so that nothing is flattened to measure. */
        double outlineLengthBound (const juce::XmlElement& e)
        {
            const auto tag = e.getTagNameWithoutNamespace().toLowerCase();
            auto number = [&e] (const char* name) { return std::abs (e.getStringAttribute (name).getDoubleValue()); };

            if (tag == "path")
            {
                const auto path = juce::Drawable::parseSVGPath (e.getStringAttribute ("d"));
                double length = 0;
                juce::Point<float> current, start;
                for (juce::Path::Iterator i (path); i.next();)
                {
                    using It = juce::Path::Iterator;
                    const juce::Point<float> p1 (i.x1, i.y1), p2 (i.x2, i.y2), p3 (i.x3, i.y3);
                    switch (i.elementType)
                    {
                        case It::startNewSubPath: current = start = p1; break;
                        case It::lineTo:          length += distance (current, p1); current = p1; break;
                        case It::quadraticTo:     length += distance (current, p1) + distance (p1, p2); current = p2; break;
                        case It::cubicTo:         length += distance (current, p1) + distance (p1, p2) + distance (p2, p3); current = p3; break;
                        case It::closePath:       length += distance (current, start); current = start; break;
                        default: break;
                    }
                }
                return length;
            }
            if (tag == "line")
                return std::hypot (number ("x2") - number ("x1"), number ("y2") - number ("y1"));
            if (tag == "rect")
                return 2.0 * (number ("width") + number ("height"));
            if (tag == "circle")
                return juce::MathConstants<double>::twoPi * number ("r");
            if (tag == "ellipse")
                return juce::MathConstants<double>::twoPi * juce::jmax (number ("rx"), number ("ry"));
            if (tag == "polyline" || tag == "polygon")
            {
                const auto v = numbersIn (e.getStringAttribute ("points"));
                double length = 0;
                for (int k = 2; k + 1 < v.size(); k += 2)
                    length += std::hypot (v[k] - v[k - 2], v[k + 1] - v[k - 1]);
                if (tag == "polygon" && v.size() >= 4)
                    length += std::hypot (v[0] - v[v.size() - 2 - (v.size() % 2)], v[1] - v[v.size() - 1 - (v.size() % 2)]);
                return length;
            }
            return 0;
        }

        /** The outlines of a whole subtree (what a "use" element draws again). */
        double subtreeLengthBound (const juce::XmlElement& e, int depth = 0)
        {
            double length = outlineLengthBound (e);
            if (depth < deepestNesting)
                for (auto* child : e.getChildIterator())
                    if (! child->isTextElement())
                        length += subtreeLengthBound (*child, depth + 1);
            return length;
        }

        /** Plain strokes where the dashes would cost more than the bounds allow; style sheets'
            dash arrays (which cannot be measured here) are taken out. The number of shapes
            changed. */
        int boundDashes (juce::XmlElement& root)
        {
            int plain = 0;
            double total = 0;

            std::map<juce::String, const juce::XmlElement*> byId;
            {
                juce::Array<const juce::XmlElement*> all;
                all.add (&root);
                while (! all.isEmpty())
                {
                    auto* e = all.removeAndReturn (all.size() - 1);
                    if (e->hasAttribute ("id"))
                        byId.emplace (e->getStringAttribute ("id"), e);
                    for (auto* child : e->getChildIterator())
                        if (! child->isTextElement())
                            all.add (child);
                }
            }

            auto lengthOf = [&byId] (const juce::XmlElement& e)
            {
                if (! e.getTagNameWithoutNamespace().equalsIgnoreCase ("use"))
                    return outlineLengthBound (e);
                auto ref = e.getStringAttribute ("xlink:href", e.getStringAttribute ("href")).trim();
                const auto found = byId.find (ref.startsWithChar ('#') ? ref.substring (1) : ref);
                return found != byId.end() ? subtreeLengthBound (*found->second) : 0.0;
            };

            struct Pending { juce::XmlElement* e; juce::String inheritedDash; };
            juce::Array<Pending> pending;
            pending.add (Pending { &root, {} });

            while (! pending.isEmpty())
            {
                const auto item = pending.removeAndReturn (pending.size() - 1);
                auto* e = item.e;

                if (e->getTagNameWithoutNamespace().equalsIgnoreCase ("style"))
                {
                    for (auto* text : e->getChildIterator())
                        if (text->isTextElement() && text->getText().containsIgnoreCase ("stroke-dasharray"))
                        {
                            text->setText (text->getText().replace ("stroke-dasharray", "x-dasharray-dropped", true));
                            ++plain;
                        }
                    continue;
                }

                auto dash = styleValue (*e, "stroke-dasharray");
                if (dash.isEmpty())
                    dash = item.inheritedDash;

                int entries = 0;
                if (const double period = dashPeriod (dash, entries); period > 0)
                {
                    const double length = lengthOf (*e);
                    const double dashes = (length / period + 1.0) * (double) juce::jmax (1, entries);
                    // Coordinates past a float's range give an outline of no length at all (NaN):
                    // the class library's dash walk then never reaches the path's end.
                    const bool unmeasured = std::isnan (length);
                    if (unmeasured || (length > 0 && (! std::isfinite (dashes) || dashes > mostDashesPerShape || total + dashes > mostDashesPerDrawing)))
                    {
                        e->setAttribute ("stroke-dasharray", "none");
                        ++plain;
                    }
                    else if (length > 0)
                    {
                        total += dashes;
                    }
                }

                for (auto* child : e->getChildIterator())
                    if (! child->isTextElement())
                        pending.add ({ child, dash });
            }

            return plain;
        }

        //==============================================================================
        // The class library decodes a drawing's embedded pictures with its own image readers,
        // which crash on damaged data (a PNG signature alone is enough), and opens any file an
        // image links to. Each embedded picture is decoded first by the program's checked image
        // loader and handed on as a PNG written from its pixels; a picture that does not decode,
        // and every link to a file, is left out of the drawing.

        /** The bytes of a "data:" address in base64; false when it is not one. */
        bool decodeDataAddress (const juce::String& address, juce::MemoryBlock& bytes)
        {
            const int comma = address.indexOfChar (',');
            if (comma < 0 || ! address.substring (0, comma).trim().endsWithIgnoreCase (";base64"))
                return false;
            const auto text = address.substring (comma + 1).removeCharacters ("\t\n\r ");
            if ((juce::int64) text.length() / 4 * 3 > SVGSourceFilter::largestFileSize)
                return false;
            juce::MemoryOutputStream out (bytes, false);
            return juce::Base64::convertFromBase64 (out, text) && out.getDataSize() > 0;
        }

        /** The embedded picture as a PNG address of the pixels the image loader read from it;
            empty when the loader refuses it. */
        juce::String checkedImageAddress (const juce::MemoryBlock& bytes)
        {
            juce::TemporaryFile temporary (".img");
            if (! SafeFileWriter::writeFile (temporary.getFile(), bytes))
                return {};

            std::unique_ptr<XImage> picture;
            try
            {
                picture = FreeImageLoader::load (temporary.getFile().getFullPathName());
            }
            catch (const std::exception& e)
            {
                writeToLog (juce::String ("SVG drawing: ") + e.what());
            }
            if (picture == nullptr || ! picture->hasData())
                return {};

            juce::MemoryOutputStream png;
            if (! juce::PNGImageFormat().writeImageToStream (picture->getImage(), png))
                return {};
            return "data:image/png;base64," + juce::Base64::toBase64 (png.getData(), png.getDataSize());
        }

        /** Replaces every embedded picture by the checked one and takes out the rest; the number
            of pictures left out. */
        int checkEmbeddedImages (juce::XmlElement& root)
        {
            int left = 0;
            juce::Array<juce::XmlElement*> pending { &root };

            while (! pending.isEmpty())
            {
                auto* e = pending.removeAndReturn (pending.size() - 1);
                juce::Array<juce::XmlElement*> dropped;

                for (auto* child : e->getChildIterator())
                {
                    if (child->isTextElement())
                        continue;
                    if (! child->getTagNameWithoutNamespace().equalsIgnoreCase ("image"))
                    {
                        pending.add (child);
                        continue;
                    }

                    juce::String address;
                    for (int a = 0; a < child->getNumAttributes(); ++a)
                        if (const auto name = child->getAttributeName (a); name == "href" || name.endsWith (":href"))
                            address = child->getAttributeValue (a).trim();

                    juce::MemoryBlock bytes;
                    const auto checked = address.startsWithIgnoreCase ("data:") && decodeDataAddress (address, bytes)
                                             ? checkedImageAddress (bytes) : juce::String();
                    if (checked.isEmpty())
                    {
                        dropped.add (child);
                        continue;
                    }
                    for (int a = child->getNumAttributes(); --a >= 0;)
                        if (const auto name = child->getAttributeName (a); name == "href" || name.endsWith (":href"))
                            child->removeAttribute (name);
                    child->setAttribute ("xlink:href", checked);
                }

                for (auto* child : dropped)
                    e->removeChildElement (child, true);
                left += dropped.size();
            }

            return left;
        }

        //==============================================================================
        // The class library fits a group's bounds to its children again each time it adds one,
        // going over every child added before: a group of n shapes costs n * n / 2 steps, and
        // 100 000 shapes in one group took minutes. Before the drawing is read, the children of a
        // large group are put into plain groups of at most largestGroup each, nested again while
        // there are more, so that every step stays short. A group without attributes draws its
        // children as they were (none of their inherited values comes from it), but for rounding
        // at an edge here and there: the class library gives each group a transform that is the
        // identity only up to rounding.

        /** The element's children, in order, taken out of it (from the front, so each is found at
            once). */
        juce::Array<juce::XmlElement*> takeChildren (juce::XmlElement& e)
        {
            juce::Array<juce::XmlElement*> children;
            for (auto* child = e.getFirstChildElement(); child != nullptr; child = child->getNextElement())
                children.add (child);
            while (auto* first = e.getFirstChildElement())
                e.removeChildElement (first, false);
            return children;
        }

        /** Gives the element these children, in order (prepended from the back: appending walks
            the whole list each time). */
        void giveChildren (juce::XmlElement& e, const juce::Array<juce::XmlElement*>& children)
        {
            for (int i = children.size(); --i >= 0;)
                e.prependChildElement (children.getUnchecked (i));
        }

        /** Whether the class library's look-up of a clipping path for the element (which, without
            an attribute of its own, goes on through the parents) could end at it in a way not
            followed here: its style list names one, or a style sheet may give one to its class. */
        bool clipUnclear (const juce::XmlElement& e, bool sheetClips)
        {
            return ! e.hasAttribute ("clip-path")
                && (e.getStringAttribute ("style").containsIgnoreCase ("clip-path") || (sheetClips && e.hasAttribute ("class")));
        }

        /** Splits every group the class library reads as one drawing of its children (the drawing
            itself, "g", "a" and inner "svg" elements) that has more than largestGroup children.
            The class library looks a clipping path up through the parents, so in a clipped group
            the new groups say "none" and each child names the group's clipping path itself: it is
            clipped as it was, and no new group clips again. A group whose clipping path is not
            plain to see here is left whole. */
        void splitLargeGroups (juce::XmlElement& root)
        {
            constexpr int largest = SVGSourceFilter::largestGroup;
            bool sheetClips = false;
            {
                juce::Array<const juce::XmlElement*> all { &root };
                while (! all.isEmpty() && ! sheetClips)
                {
                    auto* e = all.removeAndReturn (all.size() - 1);
                    if (e->getTagNameWithoutNamespace().equalsIgnoreCase ("style") && e->getAllSubText().containsIgnoreCase ("clip-path"))
                        sheetClips = true;
                    for (auto* child : e->getChildIterator())
                        if (! child->isTextElement())
                            all.add (child);
                }
            }

            // Each element with the clipping path its children find through it.
            struct Pending { juce::XmlElement* e; juce::String clip; bool unclear; };
            juce::Array<Pending> pending;
            pending.add ({ &root, {}, false });

            while (! pending.isEmpty())
            {
                const auto item = pending.removeAndReturn (pending.size() - 1);
                auto& e = *item.e;
                const bool own = e.hasAttribute ("clip-path");
                const auto clip = own ? e.getStringAttribute ("clip-path") : item.clip;
                const bool unclear = ! own && (item.unclear || clipUnclear (e, sheetClips));
                const auto tag = e.getTagNameWithoutNamespace();
                const bool group = tag == "g" || tag == "a" || tag == "svg";

                bool splittable = group && ! unclear && e.getNumChildElements() > largest;
                if (splittable && clip.isNotEmpty())
                    for (auto* child = e.getFirstChildElement(); splittable && child != nullptr; child = child->getNextElement())
                        splittable = child->isTextElement() || ! clipUnclear (*child, sheetClips);

                if (splittable)
                {
                    auto children = takeChildren (e);
                    if (clip.isNotEmpty())
                        for (auto* child : children)
                            if (! child->isTextElement() && ! child->hasAttribute ("clip-path"))
                                child->setAttribute ("clip-path", clip);

                    while (children.size() > largest)
                    {
                        juce::Array<juce::XmlElement*> groups;
                        for (int start = 0; start < children.size(); start += largest)
                        {
                            auto* g = new juce::XmlElement ("g");
                            if (clip.isNotEmpty())
                                g->setAttribute ("clip-path", "none");
                            juce::Array<juce::XmlElement*> run;
                            run.addArray (children, start, juce::jmin (largest, children.size() - start));
                            giveChildren (*g, run);
                            groups.add (g);
                        }
                        children.swapWith (groups);
                    }
                    giveChildren (e, children);
                }

                for (auto* child : e.getChildIterator())
                    if (! child->isTextElement())
                        pending.add ({ child, clip, unclear });
            }
        }

        //==============================================================================
        // The class library finds a referenced definition (a gradient, a clipping path, a shape
        // that a "use" draws again) by walking the document from its start, once for every
        // reference: definitions kept at the end, as some tools write them, make n references
        // cost n times the whole document. The drawing's own "defs" elements draw nothing, so
        // they are moved to its start, unless they hold a style sheet (which the class library
        // applies from where it stands) or a name that an element before them has too (the
        // first one found would change).

        void addNamesIn (const juce::XmlElement& e, std::set<juce::String>& names)
        {
            juce::Array<const juce::XmlElement*> pending { &e };
            while (! pending.isEmpty())
            {
                auto* next = pending.removeAndReturn (pending.size() - 1);
                if (next->hasAttribute ("id"))
                    names.insert (next->getStringAttribute ("id"));
                for (auto* child : next->getChildIterator())
                    if (! child->isTextElement())
                        pending.add (child);
            }
        }

        bool holdsStyleSheet (const juce::XmlElement& defs)
        {
            for (auto* child : defs.getChildIterator())
                if (child->getTagNameWithoutNamespace().equalsIgnoreCase ("style"))
                    return true;
            return false;
        }

        void bringDefinitionsForward (juce::XmlElement& root)
        {
            std::set<juce::String> before;
            juce::Array<juce::XmlElement*> definitions, rest;
            bool moves = false;

            for (auto* child = root.getFirstChildElement(); child != nullptr; child = child->getNextElement())
            {
                std::set<juce::String> names;
                if (! child->isTextElement())
                    addNamesIn (*child, names);

                bool movable = ! child->isTextElement() && child->getTagNameWithoutNamespace() == "defs" && ! holdsStyleSheet (*child);
                for (auto i = names.begin(); movable && i != names.end(); ++i)
                    movable = before.count (*i) == 0;

                (movable ? definitions : rest).add (child);
                moves = moves || (movable && ! rest.isEmpty());
                before.insert (names.begin(), names.end());
            }

            if (! moves)
                return;

            takeChildren (root);
            definitions.addArray (rest);
            giveChildren (root, definitions);
        }

        bool onMessageThread()
        {
            return juce::MessageManager::existsAndIsCurrentThread();
        }

        constexpr int margin = 5;
    }

    //==============================================================================
    SVGSourceFilter::SVGSourceFilter (const juce::String& name, const juce::String& description)
        : BaseImageSourceFilter (name, description)
    {
        initialize();
        setTypeIndex (typeIndex);
    }

    SVGSourceFilter::~SVGSourceFilter()
    {
        const juce::ScopedLock sl (drawingLock);
        drawing.reset();
    }

    juce::String SVGSourceFilter::getFileWildcard()
    {
        return makeFileFilterString ("SVG Files(*.svg)", "*.svg");
    }

    void SVGSourceFilter::propertyChanged (int index, PropertyChangeContext* context)
    {
        if (index == imagePathIndex)
        {
            const juce::ScopedLock sl (drawingLock);
            drawing.reset();
        }

        BaseImageSourceFilter::propertyChanged (index, context);
    }

    bool SVGSourceFilter::hasDrawing()
    {
        const juce::ScopedLock sl (drawingLock);
        return drawing != nullptr;
    }

    juce::Rectangle<float> SVGSourceFilter::getDrawingBounds()
    {
        const juce::ScopedLock sl (drawingLock);
        return drawing != nullptr ? drawing->getDrawableBounds() : juce::Rectangle<float>();
    }

    //==============================================================================
    std::unique_ptr<juce::Drawable> SVGSourceFilter::parseDrawing (const void* data, size_t size)
    {
        juce::String refusal;
        return parseDrawing (data, size, refusal);
    }

    std::unique_ptr<juce::Drawable> SVGSourceFilter::parseDrawing (const void* data, size_t size, juce::String& refusal)
    {
        if (data == nullptr || size == 0 || (juce::int64) size > largestFileSize)
            return nullptr;

        const auto tags = countTags (static_cast<const char*> (data), size);

        if (tags.deepest > deepestNesting)
            return nullptr;

        if (tags.elements > mostElements)
        {
            // Each element becomes an object of the class library's of about a kilobyte, and
            // takes some microseconds to read: past this a drawing is refused at once, and said so.
            writeToLog ("SVG source: " + juce::String (tags.elements) + " elements, more than a drawing may have");
            refusal = "it has more than " + juce::String (mostElements) + " elements, more than a drawing may have";
            return nullptr;
        }

        std::unique_ptr<juce::Drawable> parsed;

        try
        {
            // SVG text only (raster pictures come through the image source, with its size
            // checks), read through the checked XML reader: the class library's own parser
            // loops for ever or reads past the text on some malformed input.
            juce::String error;
            auto svg = parseXmlChecked (data, size, error);

            if (svg == nullptr || ! svg->getTagName().equalsIgnoreCase ("svg"))
                return nullptr;

            makePathDataSafe (*svg);

            if (const int plain = boundDashes (*svg); plain > 0)
                writeToLog ("SVG drawing: " + juce::String (plain) + " dashed stroke(s) would take more work than a drawing may ask; drawn plain");

            if (const int left = checkEmbeddedImages (*svg); left > 0)
                writeToLog ("SVG drawing: " + juce::String (left) + " image(s) that are not a readable embedded picture left out");

            bringDefinitionsForward (*svg);
            splitLargeGroups (*svg);
            parsed = juce::Drawable::createFromSVG (*svg);
        }
        catch (const std::exception& e)
        {
            writeToLog (juce::String ("SVG source: ") + e.what());
            return nullptr;
        }

        if (parsed == nullptr)
            return nullptr;

        const auto b = parsed->getDrawableBounds();

        if (! std::isfinite (b.getX()) || ! std::isfinite (b.getY()) || ! std::isfinite (b.getWidth())
             || ! std::isfinite (b.getHeight()) || b.getWidth() < 0 || b.getHeight() < 0)
            return nullptr;

        return parsed;
    }

    bool SVGSourceFilter::loadDrawing (const juce::String& path, bool mayAsk)
    {
        if (hasDrawing())
            return true;

        // The search (which may ask the user) and the reading run without the drawing's lock, so
        // that no tile worker waits on a question.
        juce::File file;

        if (juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile())
        {
            file = juce::File (path);
        }
        else if (auto* finder = FileFinder::getInstance())
        {
            // A render never asks the user: its flag stays set whatever the search gives.
            bool quiet = true;
            bool* flag = mayAsk ? &dontAsk : &quiet;
            const auto name = juce::File::createFileWithoutCheckingPath (path).getFileName();
            const auto found = name.isNotEmpty() ? finder->findFile (name, flag, "SVG image does not exist.") : FoundFile();

            if (! found.isFoundOnDisk())
            {
                if (mayAsk)
                    dontAsk = false;

                return false;
            }

            file = found.getFile();

            // The new place is recorded without the file reaction, which would start the very
            // preparation that is loading now.
            setImageFile (file.getFullPathName(), {}, {}, transientFlagsMask, nullptr);
        }

        auto parsed = readDrawingFile (file);

        if (parsed == nullptr)
            return false;

        const juce::ScopedLock sl (drawingLock);

        if (drawing == nullptr)
            drawing = std::move (parsed);

        return true;
    }

    std::unique_ptr<juce::Drawable> SVGSourceFilter::readDrawingFile (const juce::File& file)
    {
        // A device or a pipe is never read: it may never end, or block the reader.
        if (! isRegularFile (file))
        {
            setLastImageFileProblem (file.exists() ? "it is not a regular file" : "it does not exist");
            return nullptr;
        }

        if (file.getSize() > largestFileSize)
        {
            writeToLog ("SVG source: larger than a drawing may be: " + file.getFullPathName());
            setLastImageFileProblem ("it is larger than a drawing may be (" + juce::String (largestFileSize >> 20) + " MB)");
            return nullptr;
        }

        juce::MemoryBlock content;

        if (! file.loadFileAsData (content))
        {
            setLastImageFileProblem ("the file cannot be read");
            return nullptr;
        }

        juce::String refusal;
        auto parsed = parseDrawing (content.getData(), content.getSize(), refusal);

        if (parsed == nullptr)
        {
            writeToLog ("SVG source: not a drawing: " + file.getFullPathName());
            setLastImageFileProblem (refusal.isNotEmpty() ? refusal : juce::String ("it is not an SVG drawing or it is damaged"));
        }

        return parsed;
    }

    bool SVGSourceFilter::hasArea (const juce::Drawable& drawing)
    {
        const auto b = drawing.getDrawableBounds();
        return b.getWidth() * b.getHeight() >= 1.0f;
    }

    bool SVGSourceFilter::givesPicture (const juce::File& file)
    {
        const auto drawing = readDrawingFile (file);

        if (drawing == nullptr)
            return false;

        if (! hasArea (*drawing))
        {
            writeToLog ("SVG source: the drawing has nothing to draw: " + file.getFullPathName());
            setLastImageFileProblem ("it draws nothing (a picture in it that is damaged or linked from another file is left out)");
            return false;
        }

        return true;
    }

    //==============================================================================
    juce::Point<int> SVGSourceFilter::naturalSize (juce::Rectangle<float> bounds, int limit)
    {
        const auto roundEven = [] (double v) { return (juce::int64) std::nearbyint (v); };
        const double side = limit > 0 ? juce::jmin (limit, largestNaturalSide) : largestNaturalSide;
        double w = juce::jmax (1.0, (double) bounds.getWidth()), h = juce::jmax (1.0, (double) bounds.getHeight());

        // Limited before any pixel is made: the longer side fits.
        if (const double longer = juce::jmax (w, h); longer > side)
        {
            w *= side / longer;
            h *= side / longer;
        }

        return { (int) juce::jmax ((juce::int64) 1, roundEven (w)), (int) juce::jmax ((juce::int64) 1, roundEven (h)) };
    }

    int SVGSourceFilter::loadImage (const juce::String& path, std::unique_ptr<XImage>& image, bool findIfMissing, bool)
    {
        if (! loadDrawing (path, findIfMissing && onMessageThread()))
            return ResultCode::doesNotExist;

        // A change of the file may have dropped the drawing since.
        const auto bounds = getDrawingBounds();
        if (! hasDrawing())
            return ResultCode::doesNotExist;

        auto* services = ImageSourceServices::get();
        const auto size = naturalSize (bounds, services != nullptr ? services->getMaximumImageSide() : 0);

        auto prepared = std::make_unique<XImage> (size.x, size.y, true);

        if (! prepared->hasData())
            return ResultCode::noPixelMemory;

        image = std::move (prepared);
        setSourceSize (size.x, size.y);
        return 0;
    }

    juce::AffineTransform SVGSourceFilter::placement (juce::Rectangle<float> b, int width, int height)
    {
        const float w = juce::jmax (b.getWidth(), 1.0e-3f), h = juce::jmax (b.getHeight(), 1.0e-3f);
        const float W = (float) width, H = (float) height;

        float s = juce::jmin ((W - 2.0f * margin) / w, (H - 2.0f * margin) / h);

        // A picture too small for the margin shows the drawing without it.
        if (! (s > 0.0f))
            s = juce::jmin (W / w, H / h);

        return juce::AffineTransform::translation (-b.getX() - w * 0.5f, -b.getY() - h * 0.5f)
                   .scaled (s, s)
                   .translated (W * 0.5f, H * 0.5f);
    }

    int SVGSourceFilter::drawSourceImage (XImage& image)
    {
        const juce::ScopedLock sl (drawingLock);
        return drawing != nullptr ? drawInto (*drawing, image) : ResultCode::failed;
    }

    int SVGSourceFilter::drawInto (juce::Drawable& drawable, XImage& image)
    {
        const auto b = drawable.getDrawableBounds();

        if (! hasArea (drawable) || image.getWidth() <= 0 || image.getHeight() <= 0)
            return ResultCode::failed;

        juce::Graphics g (image.getImage());
        drawable.draw (g, 1.0f, placement (b, image.getWidth(), image.getHeight()));
        return 0;
    }
}
