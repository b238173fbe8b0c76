#pragma once

#include "foundation/XImage.h"
#include <atomic>

namespace quill
{
    class RenderContext;

    /** A one-dimensional transfer function: the payload of curve pins.

        A shape on [0, 1] (computeShape, given by each member of the family) is mapped from a
        domain interval of x onto a range interval of y, optionally turned upside down. Consumers
        never evaluate a curve per pixel: they sample it once into a 256-entry byte table
        (fillLookupTable). The generator keeps a 320 x 320 preview picture of itself, which curve
        pins show; every set operation of a member redraws it.

        Generators are owned by the filter that created them; pins and consumers hold plain
        pointers. They are not locked: the owner sets and publishes one during its own evaluation.
        Evaluating writes the segment (the piece of the curve the last x fell into), so concurrent
        readers share only that field, which is atomic.
    */
    class CurveGenerator
    {
    public:
        /** The segment of x below the domain and above it. */
        static constexpr int belowDomainSegment = -2147483647;
        static constexpr int aboveDomainSegment = 2147483646;

        /** Domain and range 0 to 1, not inverted, a cleared preview of preview size. Members draw
            the preview at the end of their own constructors. */
        CurveGenerator();
        virtual ~CurveGenerator();

        /** The shape at t in [0, 1], normally in [0, 1]; sets the segment. */
        virtual double computeShape (double t) = 0;

        //==============================================================================
        /** The mapped value at x: the range end that lies on the curve's side outside the domain,
            else the (inverted) shape mapped onto the range. */
        double getValue (double x);

        /** Fills 256 bytes: entry i is getValue (i / 255) x 255 + 0.5, truncated, clamped to 0..255. */
        void fillLookupTable (juce::uint8* table);

        /** Redraws the preview: white, the area under the curve filled in the curve colour (one
            polygon per segment), and a dashed grid of tenths over it. A cancelled context stops
            the drawing where it is. */
        void drawPreview (RenderContext* context);

        /** Stores the domain, range and invert flag and redraws the preview. */
        void setParameters (double domainStart, double domainEnd, double rangeStart, double rangeEnd, bool invert);

        //==============================================================================
        double getDomainStart() const noexcept  { return domainStart; }
        double getDomainEnd() const noexcept    { return domainEnd; }
        double getRangeStart() const noexcept   { return rangeStart; }
        double getRangeEnd() const noexcept     { return rangeEnd; }
        bool isInverted() const noexcept        { return invert; }

        /** The fill colour of the preview. */
        juce::Colour getCurveColour() const noexcept { return curveColour; }

        /** The colour of the preview's grid. */
        juce::Colour getGridColour() const noexcept  { return gridColour; }

        /** The side of the square preview. */
        int getPreviewSize() const noexcept          { return previewSize; }

        /** The preview picture, kept by the generator; curve pins refer to it. */
        XImage* getPreviewImage() const noexcept     { return previewImage.get(); }

        /** The segment written by the last evaluation. */
        int getSegment() const noexcept              { return segment.load (std::memory_order_relaxed); }

        //==============================================================================
        /** The bias function shared by several shapes: 0 for b = 0, 1 for b = 1, else
            c / ((1 - c) k + 1), with k = 1 / b - 2 prepared by the caller. */
        static double bias (double b, double k, double c) noexcept;

        /** The factor k of the bias function for b; 0 when b is 0 (never used then). */
        static double biasFactor (double b) noexcept;

        /** Hermite smoothing (3 - 2c) c^2. */
        static double smoothStep (double c) noexcept { return (3.0 - 2.0 * c) * c * c; }

    protected:
        void setSegment (int s) noexcept { segment.store (s, std::memory_order_relaxed); }

        /** Stores the range and invert flag only (members whose set operations keep the domain). */
        void setRangeAndInvert (double newRangeStart, double newRangeEnd, bool newInvert) noexcept;

        void setDomain (double newDomainStart, double newDomainEnd) noexcept;
        void setInvert (bool newInvert) noexcept { invert = newInvert; }

    private:
        /** Appends the dashes (1 on, 1 off) of a line 1 pixel thick. */
        static void addDashes (juce::Path& path, juce::Line<float> line);

        double domainStart = 0.0, domainEnd = 1.0;
        double rangeStart = 0.0, rangeEnd = 1.0;
        bool invert = false;
        juce::Colour curveColour, gridColour;
        int previewSize = 320;
        std::unique_ptr<XImage> previewImage;
        std::atomic<int> segment { 0 };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurveGenerator)
    };
}
