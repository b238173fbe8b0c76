#pragma once

#include "ui/viewports/Viewport2D.h"

namespace quill
{
    /** Carries a view from one arrangement of a frame's viewports to another: captured from the
        source viewport before anything moves, then turned into the view state of each target for
        its new split role. */
    class ViewSynchronization
    {
    public:
        enum class Kind
        {
            copyState,      // the source's view state as it is
            pointAtCentre,  // the captured image point at the target's centre
            pointOnSplit,   // the captured image point on the split line of the target's half
            pointAtReference // the captured image point at the target's reference position (window size changes)
        };

        /** Captures from the source: its view state, and the image point under its centre or, with
            `fromSplitLine`, under its reference position for its split role. */
        ViewSynchronization (const Viewport2D& source, Kind kind, bool fromSplitLine);

        /** The view state for the target in its new split role. */
        Viewport2D::ViewState synchronize (const Viewport2D& target, int role) const;

        /** Gives the target its current split role with the synchronised view. */
        void applyTo (Viewport2D& target) const;

        /** The component point a split role refers to: centre, middle of the left or right edge. */
        static juce::Point<float> getReferencePosition (int role, int width, int height) noexcept;

        /** The state that shows image point p at component point x of the target at zoom z. */
        static Viewport2D::ViewState place (const Viewport2D& target, int role, juce::Point<float> p,
                                            float z, juce::Point<float> x);

    private:
        Kind kind;
        Viewport2D::ViewState captured;
        juce::Point<float> imagePoint;
    };
}
