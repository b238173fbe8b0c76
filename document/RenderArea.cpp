/*
 * Keeps the rectangle that limits rendering, from the drawn corners through saving and loading to
 * the scaled copy that renderers ask for. The atomic mode decides whether the rectangle counts,
 * and the queries and shiftBy test it before they take the lock that guards the integer values.
 * The functions at the end apply the same operations to the current project and cope with there
 * being none.
 */
#include "document/RenderArea.h"
#include "document/CanvasSetup.h"
#include "document/DocumentState.h"
#include "document/Project.h"
#include "graph/RenderExecutionThread.h"
#include "model/PropertyText.h"
#include "foundation/XmlHelpers.h"
#include <cmath>

namespace quill
{
    void RenderArea::setMode (int newMode, int imageWidth, int imageHeight)
    {
        // Only the step from drawing to set computes the rectangle; entering set from another mode
        // brings back the one already stored.
        if (mode.load() == drawing && newMode == set)
        {
            const juce::ScopedLock sl (lock);
            // Minimum and maximum allow a drag in any direction. Edges are truncated before
            // subtracting: corners (300.7, 50.2) and (100.9, 200.8) give x 100, y 50, width 300 -
            // 100 = 200 and height 200 - 50 = 150. The origin must be assigned first, as the size
            // uses it.
            x = (int) std::min (cornerLT.x, cornerRB.x);
            y = (int) std::min (cornerLT.y, cornerRB.y);
            width = (int) std::max (cornerLT.x, cornerRB.x) - x;
            height = (int) std::max (cornerLT.y, cornerRB.y) - y;
            creationWidth = imageWidth;
            creationHeight = imageHeight;
        }

        // Stored last, so a thread that sees the change to set finds the rectangle finished.
        mode.store (newMode);
    }

    void RenderArea::writeXml (juce::XmlElement& parent) const
    {
        auto* e = parent.createNewChildElement ("renderArea");
        auto put = [e] (const char* name, float v) { e->setAttribute (name, PropertyText::formatDouble (v)); };

        put ("rectLT_x", cornerLT.x); put ("rectLT_y", cornerLT.y);
        put ("rectRT_x", cornerRT.x); put ("rectRT_y", cornerRT.y);
        put ("rectRB_x", cornerRB.x); put ("rectRB_y", cornerRB.y);
        put ("rectLB_x", cornerLB.x); put ("rectLB_y", cornerLB.y);
        e->setAttribute ("rectangularMode", mode.load());

        const juce::ScopedLock sl (lock);
        e->setAttribute ("renderRectangle_x", x);
        e->setAttribute ("renderRectangle_y", y);
        e->setAttribute ("renderRectangle_w", width);
        e->setAttribute ("renderRectangle_h", height);
        e->setAttribute ("creationTimeImageWidth", creationWidth);
        e->setAttribute ("creationTimeImageHeight", creationHeight);
    }

    int RenderArea::readXml (const juce::XmlElement& parent)
    {
        auto* e = getChildByNameIgnoringCase (&parent, "renderArea");

        // Returns before any member is touched; Project::loadFromXml ignores the code, so its
        // earlier area then stays.
        if (e == nullptr)
            return ResultCode::doesNotExist;

        auto get = [e] (const char* name)
        {
            const auto text = getAttributeIgnoringCase (e, name);
            // A missing or empty corner value reads as 0.
            return text.isEmpty() ? 0.0f : (float) PropertyText::parseDouble (text);
        };

        cornerLT = { get ("rectLT_x"), get ("rectLT_y") };
        cornerRT = { get ("rectRT_x"), get ("rectRT_y") };
        cornerRB = { get ("rectRB_x"), get ("rectRB_y") };
        cornerLB = { get ("rectLB_x"), get ("rectLB_y") };
        mode.store (getIntAttributeIgnoringCase (e, "rectangularMode", 0));

        const juce::ScopedLock sl (lock);
        x = getIntAttributeIgnoringCase (e, "renderRectangle_x", 0);
        y = getIntAttributeIgnoringCase (e, "renderRectangle_y", 0);
        width = getIntAttributeIgnoringCase (e, "renderRectangle_w", 0);
        height = getIntAttributeIgnoringCase (e, "renderRectangle_h", 0);
        // Missing creation sizes keep their present values, -1 in a new record, while missing
        // rectangle values become 0.
        creationWidth = getIntAttributeIgnoringCase (e, "creationTimeImageWidth", creationWidth);
        creationHeight = getIntAttributeIgnoringCase (e, "creationTimeImageHeight", creationHeight);
        return 0;
    }

    std::optional<juce::Rectangle<int>> RenderArea::getScaledRectangle (CanvasSetup& canvas, bool finalRenderAtFullSize) const
    {
        if (mode.load() != set)
            return std::nullopt;

        float s = canvas.getPreviewScale();

        // The flag alone does not give full size: a final render must also be running, otherwise
        // the preview scale applies.
        if (finalRenderAtFullSize)
            if (auto* thread = RenderExecutionThread::getInstanceWithoutCreating(); thread != nullptr && thread->isFinalRenderRunning())
                s = 1.0f;

        const juce::ScopedLock sl (lock);
        // Each value is rounded on its own: at scale 0.5, 5 becomes 2 (from 2.5) and 7 becomes 4
        // (from 3.5). With x 5 and width 5, the scaled right edge is therefore 2 + 2 = 4, not 10 *
        // 0.5 = 5.
        auto r = [s] (int v) { return (int) std::nearbyint ((float) v * s); };
        return juce::Rectangle<int> (r (x), r (y), r (width), r (height));
    }

    std::optional<juce::Rectangle<int>> RenderArea::getRectangle() const
    {
        if (mode.load() != set)
            return std::nullopt;

        const juce::ScopedLock sl (lock);
        return juce::Rectangle<int> (x, y, width, height);
    }

    void RenderArea::shiftBy (float dx, float dy)
    {
        if (mode.load() != set)
            return;

        const juce::ScopedLock sl (lock);
        // The cast drops the fraction towards zero: x = 10 with dx = 2.5 gives 7. The size is
        // unchanged.
        x = (int) ((float) x - dx);
        y = (int) ((float) y - dy);
    }

    std::optional<juce::Rectangle<int>> getCurrentRenderArea()
    {
        auto* project = CurrentDocument::getProject();
        return project != nullptr ? project->getRenderArea().getScaledRectangle (project->getCanvasSetup(), true) : std::nullopt;
    }

    juce::Rectangle<int> getCurrentRenderRectangle()
    {
        // A caller that must tell an unset area from an empty rectangle needs getCurrentRenderArea
        // instead.
        return getCurrentRenderArea().value_or (juce::Rectangle<int>());
    }

    void moveRenderArea (juce::Point<float> offset)
    {
        // The offset is applied to the unscaled rectangle, so it has to be in full-resolution
        // canvas units.
        if (auto* project = CurrentDocument::getProject())
            project->getRenderArea().shiftBy (offset.x, offset.y);
    }
}
