/*
 * Re-expresses a viewport's view for another size or split role. The constructor records the
 * source's view state and the image point under a reference position; synchronize() then picks, by
 * kind, where that point belongs in the target, and place() solves for the offsets. Capture has to
 * come before the source is laid out again, because it reads the source's current size and last
 * painted transform.
 */
#include "ui/viewports/ViewSynchronization.h"
#include "ui/viewports/ViewportGeometry.h"

namespace quill
{
    ViewSynchronization::ViewSynchronization (const Viewport2D& source, Kind k, bool fromSplitLine)
        : kind (k), captured (source.getViewState())
    {
        const auto at = fromSplitLine ? getReferencePosition (source.getSplitRole(), source.getWidth(), source.getHeight())
                                      : getReferencePosition (0, source.getWidth(), source.getHeight());
        imagePoint = at;
        imagePoint.applyTransform (source.getViewTransform().inverted());
    }

    void ViewSynchronization::applyTo (Viewport2D& target) const
    {
        const auto role = target.getSplitRole();
        // setSplitRoleAndView() takes only zoom and offsets, so the target ends with fit-to-window
        // off even for copyState.
        target.setSplitRoleAndView (role, synchronize (target, role));
    }

    juce::Point<float> ViewSynchronization::getReferencePosition (int role, int width, int height) noexcept
    {
        const auto w = (float) width, h = (float) height;
        return role == 1 ? juce::Point<float> (0, h / 2) : role == 2 ? juce::Point<float> (w, h / 2)
                                                                       : juce::Point<float> (w / 2, h / 2);
    }

    Viewport2D::ViewState ViewSynchronization::place (const Viewport2D& target, int role, juce::Point<float> p,
                                                      float z, juce::Point<float> x)
    {
        const auto c = ViewportGeometry::getContentArea (role, target.getWidth(), target.getHeight());
        const auto a = getReferencePosition (role, c.getWidth(), c.getHeight());
        Viewport2D::ViewState v;
        v.zoom = z;
        // The offset is in image pixels, hence the division by z, which must not be zero. With a
        // content area 800 wide at x 0 and role 0, a.x is 400: showing p.x 100 at x.x 400 gives
        // 300 at any zoom, and x.x 450 at zoom 2 gives 325.
        v.offsetX = (x.x - a.x) / z + (float) c.getWidth() / 2 - p.x - (float) c.getX();
        v.offsetY = (x.y - a.y) / z + (float) c.getHeight() / 2 - p.y - (float) c.getY();
        v.fitToWindow = v.centreRequested = false;
        return v;
    }

    Viewport2D::ViewState ViewSynchronization::synchronize (const Viewport2D& target, int role) const
    {
        const auto w = (float) target.getWidth(), h = (float) target.getHeight();
        switch (kind)
        {
            case Kind::copyState:
                return captured;
            case Kind::pointAtCentre:
                return place (target, role, imagePoint, captured.zoom, { w / 2, h / 2 });
            case Kind::pointAtReference:
                return place (target, role, imagePoint, captured.zoom, getReferencePosition (role, target.getWidth(), target.getHeight()));
            case Kind::pointOnSplit:
                // Role 0 has no split line, so such a target gets its own current view back.
                if (role == 1 || role == 2)
                    return place (target, role, imagePoint, captured.zoom, { role == 1 ? 0.0f : w, h / 2 });
                return target.getViewState();
        }
        return captured;
    }
}
