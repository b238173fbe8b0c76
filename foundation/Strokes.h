#pragma once

#include "foundation/Stroke.h"

namespace quill
{
    class VectorField2D;

    /** The payload of strokes pins: a reference-counted list of strokes in drawing order, with
        the smear done after drawing and the size of the image the strokes were made for.

        The list has no lock: its operations run on the calling thread and change it in place,
        the drawing and copying ones only read it. Long operations take a render context (or null)
        and stop early when it is cancelled, keeping what they have done.
    */
    class Strokes : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<Strokes>;

        /** An empty list, no smear, made for 320 x 320. */
        Strokes();
        ~Strokes() override;

        //==============================================================================
        /** Appends a stroke, which the list owns from then on. */
        void addStroke (std::unique_ptr<Stroke> stroke);

        /** Deletes every stroke. */
        void clear();

        int size() const noexcept                           { return (int) strokes.size(); }
        Stroke& getStroke (int i) noexcept                  { return *strokes[(size_t) i]; }
        const Stroke& getStroke (int i) const noexcept      { return *strokes[(size_t) i]; }

        int getSmearLength() const noexcept                 { return smearLength; }
        void setSmearLength (int length) noexcept           { smearLength = length; }
        int getReferenceWidth() const noexcept              { return referenceWidth; }
        int getReferenceHeight() const noexcept             { return referenceHeight; }
        void setReferenceSize (int w, int h) noexcept       { referenceWidth = w; referenceHeight = h; }
        const juce::String& getName() const noexcept        { return name; }
        void setName (const juce::String& newName)          { name = newName; }

        //==============================================================================
        /** Stroke::setColours on every stroke. */
        void setColours (juce::Colour start, juce::Colour middle, juce::Colour end);
        /** Stroke::setWidths on every stroke. */
        void setWidths (float start, float middle, float end);
        /** Gives every stroke the draw type. */
        void setDrawType (int type);
        /** Stroke::makeBristles on every stroke. */
        void makeBristles (int count, float width);
        /** Stroke::simplify on every stroke. */
        void simplify (int distance);

        /** Multiplies x, y and z of every point (not of bristles or originals). */
        void scale (float factor);

        /** Stroke::fitBezier on every stroke, asking the context before each. */
        void smooth (double tolerance, RenderContext* context);

        /** A new list of deep copies of the strokes that touch the rectangle, with this list's
            smear and reference size (not its name). The context is asked at every tenth stroke. */
        Ptr getStrokesInRect (const juce::Rectangle<int>& rect, RenderContext* context) const;

        /** Replaces the strokes by strokes traced along the field from a grid of start points
            `spacing` apart on the mask's dark pixels: each follows the field in steps of half the
            spacing until it turns by a right angle, meets an earlier stroke or a white mask pixel,
            leaves the mask or the field, or gets farther than `maxLength` from its start.
            A spacing below 1 is taken as 1. */
        void traceVectorField (const XImage& mask, const VectorField2D& field, float spacing,
                               RenderContext* context, int maxLength);

        /** Appends the hatch strokes of one direction: parallel lines `spacing` apart at `angle`
            (radians, 0 = vertical) are walked in one-pixel steps across the whole picture, and
            wherever they cross dark pixels of the thresholded `image` (anything but opaque white)
            they become strokes of five points, each at most about `runLength` steps long (the
            length varies per line), swung sideways by waviness x spacing / 2 and smoothed.

            The image is the rendered area (the context's area, the whole image without one) of a
            picture of fullRect's size; stroke points are relative to the area's origin. The same
            seed, spacing, angle and image give the same strokes. Stops at the next test when the
            context is cancelled, keeping the strokes made so far. A run length below 1 is taken
            as 1 and a spacing below half a pixel as half a pixel. */
        void traceHatchLines (const XImage& image, const juce::Rectangle<int>& fullRect, float spacing,
                              float angle, float waviness, int runLength, int seed, RenderContext* context);

        /** The same for the lines firstLine .. firstLine + lineCount - 1 of the walk alone
            (numbered from 0 in walking order): each line's strokes depend on that line only, so
            the lists of consecutive ranges, joined in order, are the list of the whole walk. */
        void traceHatchLines (const XImage& image, const juce::Rectangle<int>& fullRect, float spacing,
                              float angle, float waviness, int runLength, int seed, RenderContext* context,
                              int firstLine, int lineCount);

        /** The number of lines traceHatchLines walks for these arguments. */
        static int countHatchLines (const XImage& image, const juce::Rectangle<int>& fullRect, float spacing,
                                    RenderContext* context);

        /** Moves every stroke of `other` to the end of this list, in their order. */
        void takeStrokesFrom (Strokes& other);

        /** Clears the target to transparent black and draws every stroke into it, the target
            standing for the context's area (the whole target without one); then the smear, which
            is the same for the same pixels whatever the tile, and the blur after it; then the
            mask's red level multiplies the drawn alpha. Nothing happens when the target's (or the
            mask's) size differs from the area's. */
        void renderInto (XImage& target, const XImage* mask, RenderContext* context) const;

    private:
        std::vector<std::unique_ptr<Stroke>> strokes;
        int smearLength = 0;
        int referenceWidth = 320, referenceHeight = 320;
        juce::String name;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Strokes)
    };

    /** Draws the strokes onto a graphics context through an offscreen image of the context's clip
        size, with the smear (a random walk, different every call) and its blur; the area is the
        context's, else the strokes' reference size, clipped to the offscreen image. Nothing is
        drawn when the render is cancelled while the strokes are drawn. Callers' drawing modes
        select nothing here, so there are none to pass. */
    void drawStrokes (const Strokes& strokes, juce::Graphics& g, RenderContext* context);
}
