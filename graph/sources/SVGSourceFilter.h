#pragma once

#include "graph/sources/BaseImageSourceFilter.h"

namespace quill
{
    /** The source of an SVG object: built-in type 82, an image source whose file is an SVG
        drawing. Loading prepares an empty picture of the drawing's natural size; after the image
        source has sized it for the render, the drawing is drawn into it, centred with a margin,
        so that it stays sharp at any size.

        The drawing is read from the file on first use and kept until the file property changes.
        It is used under its own lock: tile workers and the message thread may prepare at once.
    */
    class SVGSourceFilter : public BaseImageSourceFilter
    {
    public:
        static constexpr int typeIndex = 82;

        /** The longest natural side prepared when the preferences set no limit: a drawing's
            units are the file's to choose, and a hostile file could ask for any size. */
        static constexpr int largestNaturalSide = 16384;

        /** The largest SVG file read, in bytes. */
        static constexpr juce::int64 largestFileSize = (juce::int64) 64 << 20;

        /** The most children a group of a drawing is read with: the children of a larger group
            are read in nested plain groups of at most this many, which draw the same but for
            rounding at an edge here and there (the class library goes over a group's children
            each time it adds one). */
        static constexpr int largestGroup = 256;

        /** The most elements a drawing may have (about half a gigabyte of the class library's
            drawing objects, read in some seconds); a drawing with more is refused. */
        static constexpr int mostElements = 500000;

        SVGSourceFilter (const juce::String& name, const juce::String& description);
        ~SVGSourceFilter() override;

        /** "SVG Files(*.svg)|*.svg". */
        juce::String getFileWildcard() override;

        /** A change of the file drops the drawing; then the image source's reaction. */
        void propertyChanged (int index, PropertyChangeContext* context) override;

        /** A transparent picture of the drawing's natural size (rounded, within the size limit),
            which also becomes the source size; 5 when there is no drawing. */
        int loadImage (const juce::String& path, std::unique_ptr<XImage>& image, bool findIfMissing, bool probeOnly) override;

        /** Draws the drawing centred into the sized picture. */
        void finishImage (XImage& image) override  { drawSourceImage (image); }

        /** 0, or 1 for a drawing of no area (the picture stays transparent) or no drawing. */
        int drawSourceImage (XImage& image);

        /** Draws a drawing centred into the picture (see placement); 1 for a drawing of no area. */
        static int drawInto (juce::Drawable& drawing, XImage& image);

        /** Reads the drawing unless one is held. A missing file is searched for by its name
            (asking the user only when `mayAsk` and the don't-ask flag allow it; a search that
            finds nothing clears the flag when `mayAsk`); a found file is recorded as the image
            file. True when a drawing is held afterwards. */
        bool loadDrawing (const juce::String& path, bool mayAsk);

        /** True while a drawing is held. */
        bool hasDrawing();

        /** The drawing's bounds, empty without one. */
        juce::Rectangle<float> getDrawingBounds();

        bool getDontAskFlag() const noexcept  { return dontAsk; }

        /** The drawing of an SVG file's contents; null when they are not SVG text in UTF-8, are
            larger than largestFileSize, nest deeper than any drawing does, have more than
            mostElements elements or have no finite bounds. Embedded pictures are read by the
            image loader first; one it refuses, and every picture linked from a file, is left out
            of the drawing. A group of more than largestGroup children is read in nested groups. */
        static std::unique_ptr<juce::Drawable> parseDrawing (const void* data, size_t size);

        /** The drawing of an SVG file (a regular file within largestFileSize), as the source reads
            it; null when there is none. */
        static std::unique_ptr<juce::Drawable> readDrawingFile (const juce::File& file);

        /** Whether a drawing has something to draw: bounds of at least one unit of area (a file
            whose only picture was left out has none). */
        static bool hasArea (const juce::Drawable& drawing);

        /** Whether the file holds a drawing that gives a picture: read as the source reads it,
            with something to draw. */
        static bool givesPicture (const juce::File& file);

        /** The picture's size for a drawing's bounds: rounded (halves to even), each at least 1,
            scaled down so that the longer side fits the limit (0: largestNaturalSide). */
        static juce::Point<int> naturalSize (juce::Rectangle<float> bounds, int limit);

        /** The drawing's transform into a picture of the size: centred, with at least 5 pixels
            free on each side of the tighter direction (fewer for pictures of 10 pixels or less,
            whose scale stays positive). */
        static juce::AffineTransform placement (juce::Rectangle<float> bounds, int width, int height);

    private:
        /** As parseDrawing; a drawing refused for its size gives the reason in `refusal`. */
        static std::unique_ptr<juce::Drawable> parseDrawing (const void* data, size_t size, juce::String& refusal);

        juce::CriticalSection drawingLock;
        std::unique_ptr<juce::Drawable> drawing;
        bool dontAsk = true;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SVGSourceFilter)
    };
}
