#pragma once

#include "model/macro/StrokeState.h"

namespace quill
{
    /** A brush painter tool as the angle helpers turn it. */
    class IBrushPainterTool
    {
    public:
        virtual ~IBrushPainterTool() = default;
        /** The brush angle in radians. */
        virtual float getAngle() const = 0;
        /** Stores the angle (radians), tells the tool context the new base angle and turns the brush. */
        virtual void setAngle (float radians) = 0;
    };

    /** A painter tool that a recorded stroke drives directly, sample by sample. */
    class IRecordedStroke
    {
    public:
        virtual ~IRecordedStroke() = default;
        /** A recorded stroke begins at the point with the state. */
        virtual void beginRecordedStroke (juce::Point<float> point, const StrokeState& state) = 0;
        /** It goes on to the point with the state. */
        virtual void continueRecordedStroke (juce::Point<float> point, const StrokeState& state) = 0;
    };
}
