/*
 * Draws the pane and keeps the frame that marks the selected object. A paint first settles zoom
 * and offsets, then builds the image-to-screen transform and draws the backdrop, the picture and
 * the frames through it. The transform is kept in viewTransform, because the frames read it and
 * the next paint needs it to hold the point under the wheel. The selection methods store the
 * marker in image coordinates and ask for a repaint, which draws it.
 */
#include "ui/viewports/Viewport2D.h"
#include "ui/viewports/ViewportGeometry.h"
#include "document/DocumentState.h"
#include "document/Project.h"
#include "graph/result/ResultFilter.h"

namespace quill
{
    //==============================================================================
    void Viewport2D::applyFitAndCentring (int imageWidth, int imageHeight, juce::Rectangle<int> area)
    {
        // Runs again in each paint that shows a picture, so the fit follows a resized pane.
        // Fitting cancels a pending wheel anchor, which would otherwise shift the offsets set
        // below.
        if (fitToWindow)
        {
            wheelAnchorCount = 0;
            zoom = ViewportGeometry::getFitZoom (area, imageWidth, imageHeight, state.splitRole);
        }
        if ((fitToWindow || centreRequested) && state.splitRole >= 0 && state.splitRole <= 2)
        {
            const auto o = ViewportGeometry::getCentringOffsets (area, imageWidth, imageHeight);
            offsetX = o.x;
            offsetY = o.y;
        }
    }

    void Viewport2D::paint (juce::Graphics& g)
    {
        {
            // Render callbacks replace the images and write tiles under this same lock, so holding
            // it while drawing keeps the picture whole and alive until the last draw call.
            const juce::ScopedLock sl (lock);

            // A crop of one side is enough to make the shown full-size picture stale.
            if (fullSizeShown && previewImage != nullptr
                && (previewImage->getWidth() != fullSizeWidth || previewImage->getHeight() != fullSizeHeight))
            {
                // With 1000 x 800 recorded and an image that is now 1000 x 600, the old zoom and
                // offsets no longer suit it, so the view returns to fitting.
                fullSizeShown = false;
                offsetX = offsetY = 0;
                fitToWindow = true;
                wheelAnchorCount = 0;
            }

            g.setColour (juce::Colour (0xFFD3D3D3));
            g.fillRect (0, 0, getWidth() - 2, getHeight() - 2);

            if (previewImage != nullptr && displayRenderResults)
            {
                const auto area = getContentArea();
                juce::Graphics::ScopedSaveState save (g);
                g.reduceClipRegion (area);

                applyFitAndCentring (previewImage->getWidth(), previewImage->getHeight(), area);
                // Must be read before viewTransform is replaced below: the old transform tells
                // which image point lay under the wheel.
                const auto previous = viewTransform;
                auto t = ViewportGeometry::getViewTransform (area, zoom, { offsetX, offsetY }, state.splitRole);
                if (wheelAnchorCount > 0)
                {
                    // The corrected offsets are stored, so the view stays put once the count has
                    // run down to zero. The transform is then rebuilt, since t was made from the
                    // uncorrected ones.
                    const auto o = ViewportGeometry::keepPointUnder (wheelAnchor.toFloat(), previous, area, zoom,
                                                                     { offsetX, offsetY }, state.splitRole);
                    offsetX = o.x;
                    offsetY = o.y;
                    t = ViewportGeometry::getViewTransform (area, zoom, o, state.splitRole);
                    --wheelAnchorCount;
                }
                viewTransform = t;

                if (resamplingChoice == 2)
                    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);

                // Drawn before the picture so that it shows through transparent pixels. It may be
                // null, as after renderReset, and an image of a single pixel is skipped.
                if (backdropImage != nullptr && backdropImage->getWidth() * backdropImage->getHeight() > 1)
                    g.drawImageTransformed (backdropImage->getImage(), t);
                g.drawImageTransformed (previewImage->getImage(), t);

                if (viewerRole == 1)
                    drawRenderAreaFrame (g);
                drawSelectionMarker (g);
            }
        }
        // Called after the lock is released, so the toolbar work does not hold up a render thread
        // that delivers a tile.
        refreshToolbarStatus();
        paintedSinceMove = true;
    }

    void Viewport2D::strokeDashedFrame (juce::Graphics& g, juce::Rectangle<float> r, const juce::AffineTransform& t)
    {
        // The one-pixel inset is in image units, but the strokes are made after the transform, so
        // the lines stay 3 and 1 units wide at any zoom. Black dashes over a wider white line
        // remain visible on dark and bright pictures alike.
        juce::Path outline;
        outline.addRectangle (r.getX() + 1, r.getY() + 1, r.getWidth() - 2, r.getHeight() - 2);
        outline.applyTransform (t);

        g.setColour (juce::Colour (0xFFFFFFFF));
        g.strokePath (outline, juce::PathStrokeType (3.0f));

        juce::Path dashed;
        const float dashes[] { 3.0f, 3.0f };
        juce::PathStrokeType (1.0f).createDashedStroke (dashed, outline, dashes, 2);
        g.setColour (juce::Colour (0xFF000000));
        g.fillPath (dashed);
    }

    void Viewport2D::drawRenderAreaFrame (juce::Graphics& g)
    {
        auto* project = CurrentDocument::getProject();
        if (project == nullptr)
            return;
        if (auto area = project->getRenderArea().getScaledRectangle (project->getCanvasSetup(), false))
            strokeDashedFrame (g, area->toFloat(), viewTransform);
    }

    void Viewport2D::drawSelectionMarker (juce::Graphics& g)
    {
        // A newly selected object outside a group has a marker but shows no frame until
        // markerMoved is set.
        if (selectionMarker && (markerMoved || markerInGroup))
            strokeDashedFrame (g, *selectionMarker, viewTransform);
    }

    std::optional<juce::Rectangle<float>> Viewport2D::getMarkerFor (Object* object)
    {
        if (object == nullptr || ! object->isVisible() || object->getGraphManager() == nullptr
            || object->getSourceFilter() == nullptr || object->getResultFilter() == nullptr)
            return std::nullopt;

        // Object y grows upwards and image y downwards, hence the sign: an object at (30, -20)
        // gets its marker at (30, 20). Without an output area the size stays 0 x 0.
        juce::Rectangle<float> marker (object->getX(), -object->getY(), 0, 0);
        if (auto* pin = object->getResultFilter()->getOutputPin (0))
            if (auto area = pin->getOutputArea())
                marker.setSize ((float) area->getWidth(), (float) area->getHeight());
        return marker;
    }

    void Viewport2D::setSelectedObject (Object* object, bool inGroup)
    {
        selectedObject = object;
        // Deselecting returns early, so the document's active object is left as it was.
        if (object == nullptr)
        {
            if (selectionMarker)
            {
                selectionMarker.reset();
                repaint();
            }
            return;
        }

        if (auto marker = getMarkerFor (object))
        {
            selectionMarker = marker;
            markerInGroup = inGroup;
            markerMoved = false;
            repaint();
        }
        objectStart = { object->getX(), object->getY() };
        CurrentDocument::setActiveObject (object);
    }

    void Viewport2D::updateSelectionMarker()
    {
        // Follows the document's active object, not selectedObject, and only refreshes a marker
        // that exists. The group and moved flags keep their values, so a visible frame stays
        // visible.
        auto* active = CurrentDocument::getActiveObject();
        if (! selectionMarker || active == nullptr)
            return;

        if (auto marker = getMarkerFor (active))
        {
            selectionMarker = marker;
        }
        else
        {
            selectedObject = nullptr;
            selectionMarker.reset();
        }
        repaint();
    }

    void Viewport2D::clearSelectionMarker()
    {
        selectedObject = nullptr;
        if (selectionMarker)
        {
            selectionMarker.reset();
            repaint();
        }
    }
}
