#pragma once

#include "filters/BuiltInImageGenerator.h"
#include "foundation/PseudoRandomTable.h"

namespace quill
{
    /** Fine black cracks along the cell borders of a random partition of the picture: seed points
        spread by recursive space partitioning or on a jittered grid, their Voronoi edges roughened
        by midpoint displacement and drawn as strokes. The network is computed in the full-size
        picture's coordinates and drawn at the render's scale, in one piece. */
    class CraquelureGenerator : public BuiltInImageGenerator
    {
    public:
        CraquelureGenerator (const juce::String& name, const juce::String& description);

        void declareProperties() override;
        int process (RenderContext* context) override;
        float getRenderCost (const Area& area) override;
        int runKernelOnTestImage (XImage& image) override;

        /** The seed points of a full-size w x h picture: x then y coordinates, drawn from the
            table (the cracks then go on drawing from it). */
        struct Seeds { std::vector<float> xs, ys; };
        Seeds makeSeeds (int w, int h, PseudoRandomTable& table) const;

        /** The cracks of a full-size w x h picture as polylines (before scaling); empty when the
            render was cancelled. */
        std::vector<std::vector<juce::Point<float>>> makeCracks (int w, int h, RenderContext* context) const;

        /** The noise level used for a crack of this length: the property's, bounded to 0..16 and so
            that the points of a crack lie at least a pixel apart. */
        static int levelsForLength (int noiseLevel, float length);

    private:
        /** Steps 3 to 10 of the drawing: the network onto the image at scale f. */
        void draw (XImage& image, int w, int h, double f, double strokeWidth, bool simplify, RenderContext* context) const;
        EnumHandle distribution;
        IntHandle density, noiseLevel, noiseStrength;
        DoubleHandle strokeWidth;
        IntHandle seedValue;
    };
}
