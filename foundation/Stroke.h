#pragma once

#include "base/QuillJuce.h"
#include <array>
#include <memory>
#include <vector>

namespace quill
{
    class XImage;
    class RenderContext;

    /** One point of a stroke: a position in full-image coordinates (z only counts for the 3-D
        length and scaling), a colour and a width. */
    struct StrokePoint
    {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        juce::Colour colour { 0xFF000000u };
        float width = 3.0f;
        juce::uint32 spare = 0;     ///< copied with the point, read by nothing here

        StrokePoint() noexcept = default;
        StrokePoint (float px, float py, float pz = 0.0f) noexcept : x (px), y (py), z (pz) {}
        StrokePoint (float px, float py, float pz, juce::Colour c, float w) noexcept
            : x (px), y (py), z (pz), colour (c), width (w) {}
    };

    /** A polyline with colours and widths per point, optional bristle sub-strokes and a draw type,
        owned by its Strokes list.

        Smoothing (fitBezier) keeps the polyline it started from in the originals, so that a
        further smoothing starts from the same points; the colours, widths and bristles last given
        are applied again to the smoothed points.
    */
    class Stroke
    {
    public:
        /** How draw paints the stroke; other values draw nothing. */
        enum DrawType
        {
            ribbon      = 0,    ///< a filled band with a colour gradient along it
            sprayStamps = 1,    ///< stamps of a spray tip of random dots
            softStamps  = 5,    ///< stamps of a soft round tip
            polyline    = 6     ///< the stroked polyline
        };

        Stroke();
        ~Stroke();

        //==============================================================================
        /** Appends a point. */
        void addPoint (const StrokePoint& point);

        /** Inserts before the index; appends when the index is out of range. */
        void insertPoint (int index, const StrokePoint& point);

        int getNumPoints() const noexcept                            { return (int) points.size(); }
        StrokePoint& getPoint (int i) noexcept                       { return points[(size_t) i]; }
        const StrokePoint& getPoint (int i) const noexcept           { return points[(size_t) i]; }
        std::vector<StrokePoint>& getPoints() noexcept               { return points; }
        const std::vector<StrokePoint>& getPoints() const noexcept   { return points; }

        /** The points as they were before the last smoothing (empty until smoothed). */
        const std::vector<StrokePoint>& getOriginals() const noexcept { return originals; }

        int getNumBristles() const noexcept                          { return (int) bristles.size(); }
        const Stroke& getBristle (int i) const noexcept              { return *bristles[(size_t) i]; }

        //==============================================================================
        /** Stores the colours and blends them along the points: start to middle over the first
            half, middle to end over the second; the middle point gets the middle colour, the last
            the end colour. */
        void setColours (juce::Colour start, juce::Colour middle, juce::Colour end);

        /** Stores the widths and interpolates them from both ends towards the middle point. */
        void setWidths (float start, float middle, float end);

        /** Replaces the bristles by `count` sub-strokes scattered across the stroke's width, each
            of the given width (pseudo-random positions seeded by the stroke's points, so the same
            stroke always gets the same bristles). */
        void makeBristles (int count, float width);

        /** Deletes points closer than `distance` to the point kept before them; the first and the
            last point always stay. Strokes of fewer than three points are left alone. */
        void simplify (int distance);

        /** Replaces the points by a Bezier fit of the unsmoothed polyline (tolerance on squared
            distances), flattened into at most 1001 points, and applies the stored colours, widths
            and bristles again. A stroke of fewer than two points, or one whose fit gives no curve,
            keeps its points. */
        void fitBezier (double tolerance);

        /** The sum of the 3-D distances between consecutive points. */
        float getLength3D() const noexcept;

        /** Whether any segment (of a bristle, when it has bristles) touches the rectangle;
            false for null. */
        bool intersectsRect (const juce::Rectangle<int>* rect) const;

        /** A deep copy; the context is asked before every tenth element of each list, and a
            cancelled copy is returned as far as it got. */
        std::unique_ptr<Stroke> createCopy (RenderContext* context) const;

        /** Draws the stroke by its draw type into a target that stands for the context's area
            (the whole target without one); nothing when the sizes differ. */
        void draw (XImage& target, RenderContext* context) const;

        /** Draws into an image whose pixel (0, 0) lies at `origin` in full-image coordinates,
            through a Graphics already made on it. */
        void drawInto (juce::Graphics& g, XImage& target, juce::Point<int> origin) const;

        /** A corner of the ribbon's outline beside point `index` (left or right of the line to
            the point before it; point 0 uses the line to point 1), less `origin`: the exact
            coordinates the ribbon draw type fills. Needs at least two points. */
        juce::Point<float> getRibbonCorner (int index, bool left, juce::Point<int> origin) const;

        /** The ribbon's colour gradient from the first point to the last, less `origin`, with
            every point's colour along it. Needs at least two points. */
        juce::ColourGradient getRibbonGradient (juce::Point<int> origin) const;

        //==============================================================================
        int getDrawType() const noexcept                    { return drawType; }
        void setDrawType (int type) noexcept                { drawType = type; }
        float getStepFactor() const noexcept                { return stepFactor; }
        void setStepFactor (float f) noexcept               { stepFactor = f; }
        float getMinStep() const noexcept                   { return minStep; }
        void setMinStep (float s) noexcept                  { minStep = s; }
        float getAlphaVariance() const noexcept             { return alphaVariance; }
        void setAlphaVariance (float v) noexcept            { alphaVariance = v; }
        int getEndCapStyle() const noexcept                 { return endCapStyle; }
        void setEndCapStyle (int style) noexcept            { endCapStyle = style; }
        int getBristleCount() const noexcept                { return bristleCount; }
        float getBristleWidth() const noexcept              { return bristleWidth; }
        double getSmoothingTolerance() const noexcept       { return smoothingTolerance; }
        const juce::Path& getPath() const noexcept          { return path; }
        bool isSmoothed() const noexcept                    { return smoothed; }
        bool areColoursSet() const noexcept                 { return coloursSet; }
        bool areWidthsSet() const noexcept                  { return widthsSet; }
        bool areBristlesSet() const noexcept                { return bristlesSet; }
        /** Start, middle and end colour as last given, and a fourth no draw type uses. */
        const std::array<juce::Colour, 4>& getColours() const noexcept { return colours; }
        /** Start, middle and end width as last given. */
        const std::array<float, 3>& getWidths() const noexcept         { return widths; }

        /** Stamps are never placed closer than this, whatever the widths and bristles say. */
        static constexpr float smallestStampStep = 0.05f;

        /** Stamps and tips larger than this many pixels on a side are not drawn. */
        static constexpr int largestStampSide = 4096;

    private:
        void applyStoredAttributes();
        void drawRibbon (juce::Graphics& g, juce::Point<int> origin) const;
        void drawStamps (juce::Graphics& g, XImage& target, juce::Point<int> origin, bool spray) const;
        void drawPolyline (juce::Graphics& g, juce::Point<int> origin) const;
        std::unique_ptr<XImage> makeSprayTip (int side) const;
        static std::unique_ptr<XImage> makeSoftTip (int side);

        std::vector<StrokePoint> originals;
        std::vector<StrokePoint> points;
        std::vector<std::unique_ptr<Stroke>> bristles;
        bool smoothed = false, coloursSet = false, widthsSet = false, bristlesSet = false;
        juce::Path path;
        std::array<juce::Colour, 4> colours { juce::Colour (0xFF000000u), juce::Colour (0xFF000000u),
                                              juce::Colour (0xFF000000u), juce::Colour (0xFF000000u) };
        std::array<float, 3> widths { 1.0f, 1.0f, 1.0f };
        int bristleCount = 0;
        float bristleWidth = 1.0f;
        float unusedA = 0.1f, unusedB = 0.1f;
        float alphaVariance = 1.0f;
        int drawType = ribbon;
        float stepFactor = 0.05f;
        float minStep = 0.4f;
        int dashCount = 0;
        std::vector<float> dashLengths;
        int endCapStyle = 2;
        double smoothingTolerance = 0.0;
        juce::uint32 lastValue = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Stroke)
    };
}
