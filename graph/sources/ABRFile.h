#pragma once

#include "foundation/XImage.h"

namespace quill
{
    /** Hears how far the reading of a brush file has come. */
    class IABRProgressListener
    {
    public:
        virtual ~IABRProgressListener() = default;

        /** The stream position over the stream length (0..1), before each brush record. */
        virtual void abrReadProgress (double fraction) = 0;
    };

    /** The largest brush tip the reader accepts: each side, and width x height. */
    struct ABRLimits
    {
        static constexpr int maxSide = 8192;
        static constexpr juce::int64 maxPixels = (juce::int64) 8192 * 4096;
    };

    /*  Photoshop brush files (".abr"): the sampled tips of a file as opaque grey images (red =
        green = blue = the tip's byte, alpha 255), one per tip in file order. Computed brushes are
        skipped. Numbers are big-endian; versions 1, 2 and 6 (sub-versions 1 and 2) are read.

        Brush files come from users and the web, so nothing in them is trusted: every length is
        checked against what is left of the stream before anything is read or allocated, tips must
        have sizes within ABRLimits, and every tip's pixel data must cover its width x height. A file
        that breaks any of these rules is rejected as a whole (nothing is appended), with a log line.
        16-bit tips are read by their high bytes.
    */

    /** Reads the file's tips and appends them to the list. True when the file was read and gave at
        least one tip; false for a missing or unreadable file, an unknown version, a damaged file or
        one without sampled tips. When `error` is given it receives the reason of a false answer. */
    bool readABRFile (const juce::String& path, juce::OwnedArray<XImage>& brushes,
                      IABRProgressListener* listener, juce::String* error = nullptr);

    /** The same over a stream, which must know its length and allow repositioning. */
    bool readABRStream (juce::InputStream& stream, juce::OwnedArray<XImage>& brushes,
                        IABRProgressListener* listener, juce::String* error = nullptr);
}
