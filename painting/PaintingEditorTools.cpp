/*
 * Provides the colour picker and the rectangle fill of the painting editor, with the object that
 * shows the fill's preview and a colour swatch button. The picker works out the colour seen under
 * the mouse and hands it to the selected colour target. The fill leaves the canvas alone while
 * dragging: it builds a preview from canvas pixels, the display object draws that, and mouse-up
 * passes the pixels before and after to an undoable action that paints them. Mouse-down has to
 * come first, as it reads the settings and finds the picture or canvas that the later calls use.
 */
#include "painting/PaintingEditorTools.h"
#include "foundation/BlendModes.h"
#include "foundation/InterfaceImages.h"
#include "foundation/XImage.h"
#include "model/macro/IMacroRecorder.h"
#include "painting/BitmapEditorToolFactory.h"
#include "painting/PaintingActions.h"
#include "ui/editor/ToolContext.h"
#include <cmath>

namespace quill
{
    namespace
    {
        constexpr int suspendable = 4;   // stays alive under a temporary tool

        int nearest (float v) noexcept  { return (int) std::nearbyint (v); }   // halves to even

        /** The straight value of a premultiplied channel. */
        int straight (int c, int a) noexcept
        {
            // Opaque pixels need no division, and alpha 0 must not reach it. For example, 64 at
            // alpha 128 gives 64 * 255 / 128 = 127; the cap at 255 covers a channel larger than
            // its alpha.
            if (a == 255) return c;
            if (a == 0) return 0;
            return juce::jmin (255, c * 255 / a);
        }
    }

    //==============================================================================
    ColorPickerTool::ColorPickerTool()
    {
        name = "Color Picker";
        flags = suspendable;
    }

    void ColorPickerTool::canvasMouseDown (juce::Point<float> p)
    {
        // Cleared first, so that without a context, or when the object found is not an image,
        // pickAt has no picture and does nothing instead of sampling an earlier one.
        pictureObject = nullptr;
        if (auto* c = getContext())
        {
            pictureObject = dynamic_cast<ImageObject*> (c->findDisplayObject ("backgroundimage"));
            c->getUserParameters ("Color Picker", params);
        }
        pickAt (p);
    }

    void ColorPickerTool::settingsChanged (int, IPropertySet*)
    {
        // Reads the settings again so that a changed radius counts from the next pick on.
        if (auto* c = getContext())
            c->getUserParameters ("Color Picker", params);
    }

    void ColorPickerTool::pickAt (juce::Point<float> p)
    {
        auto* picture = pictureObject != nullptr ? pictureObject->getImage() : nullptr;
        // The far edges are excluded: on a picture 100 wide, 99.9 is column 99 and 100 is outside.
        // Together with the test for negatives this lets sampleColour cut the position down to a
        // valid pixel.
        if (picture == nullptr || p.x < 0 || p.y < 0 || p.x >= (float) picture->getWidth() || p.y >= (float) picture->getHeight())
            return;

        if (auto* c = getContext())
            if (auto* target = c->getSelectedColorTarget())
                target->setSelectedColor (sampleColour (p));
    }

    const XImage* ColorPickerTool::findUnderlay() const
    {
        auto* c = getContext();
        auto* underlay = c != nullptr ? dynamic_cast<ImageObject*> (c->findDisplayObject (underlayObjectName)) : nullptr;
        // A hidden underlay counts as none, since the sampled colour has to match what is visible.
        return underlay != nullptr && underlay->isVisible() ? underlay->getImage() : nullptr;
    }

    juce::Colour ColorPickerTool::sampleColour (juce::Point<float> p) const
    {
        const auto* picture = pictureObject != nullptr ? pictureObject->getImage() : nullptr;
        if (picture == nullptr)
            return {};

        // What the editor shows: the picture's premultiplied pixel over the underlay's, where the
        // underlay reaches and the picture lets it through.
        const auto* underlay = findUnderlay();
        auto shown = [picture, underlay] (int x, int y)
        {
            const auto w = picture->getPixelWord (x, y);
            // The share of the underlay that shows is 255 minus the pixel's alpha; an opaque pixel
            // is returned unchanged.
            const auto through = 255u - (w >> 24);
            if (through == 0 || underlay == nullptr || ! underlay->getBounds().contains (x, y))
                return w;
            const auto u = underlay->getPixelWord (x, y);
            juce::uint32 out = 0;
            // Adds the scaled underlay to each of the four channels, alpha too, with 127 added to
            // round. Over opaque white, a pixel of alpha 128 and red 64 lets 127 through: alpha
            // becomes 255, red 191, green and blue 127. The cap keeps a sum from spilling into the
            // next channel.
            for (int shift = 0; shift < 32; shift += 8)
                out |= juce::jmin (255u, ((w >> shift) & 0xff) + (((u >> shift) & 0xff) * through + 127) / 255) << shift;
            return out;
        };

        const int r = params.getInt ("radius", 0);
        auto single = [&shown] (int x, int y)
        {
            const auto w = shown (x, y);
            const int a = (int) (w >> 24);
            return juce::Colour ((juce::uint8) straight ((int) ((w >> 16) & 0xff), a), (juce::uint8) straight ((int) ((w >> 8) & 0xff), a),
                                 (juce::uint8) straight ((int) (w & 0xff), a), (juce::uint8) a);
        };

        // Radius 0, the default, takes the one pixel under the mouse, by truncation and not by
        // rounding.
        if (r <= 0)
            return single ((int) p.x, (int) p.y);

        // The square is 2r wide and excludes its right and bottom edge: radius 2 at (10.5, 7.5)
        // rounds to (10, 8) and covers columns 8 to 11 and rows 6 to 9, 16 pixels. Near a border
        // it is clipped, so fewer pixels count.
        const auto square = juce::Rectangle<int> (nearest (p.x) - r, nearest (p.y) - r, 2 * r, 2 * r)
                                .getIntersection (picture->getBounds());
        // Rounding can move a small square off the picture: on one 100 wide, radius 1 still covers
        // column 99 at x 99.9, but the fallback keeps every pick answered.
        if (square.isEmpty())
            return single ((int) p.x, (int) p.y);

        float sums[4] = {};
        for (int y = square.getY(); y < square.getBottom(); ++y)
            for (int x = square.getX(); x < square.getRight(); ++x)
            {
                const auto w = shown (x, y);
                const int a = (int) (w >> 24);
                sums[0] += (float) straight ((int) ((w >> 16) & 0xff), a) / 255.0f;
                sums[1] += (float) straight ((int) ((w >> 8) & 0xff), a) / 255.0f;
                sums[2] += (float) straight ((int) (w & 0xff), a) / 255.0f;
                sums[3] += (float) a / 255.0f;
            }

        // Divides by the clipped size, not by the full square, so a pick at a border is not
        // darkened by pixels that do not exist.
        const float n = (float) (square.getWidth() * square.getHeight());
        // Two opaque pixels with red 255 and two with red 0 average 0.5, which is 127.5 and rounds
        // to the even 128. Alpha skips this step, as the colour takes it as a fraction.
        auto channel = [&] (int i) { return (juce::uint8) nearest (sums[i] / n * 255.0f); };
        return juce::Colour (channel (0), channel (1), channel (2), sums[3] / n);
    }

    juce::MouseCursor ColorPickerTool::getMouseCursor()
    {
        // One cursor for every picker, made on first use and kept until exit.
        static const juce::MouseCursor cursor = []
        {
            const auto image = loadInterfaceImage ("icon Color Picker N.png");
            // If the icon cannot be loaded a crosshair stands in; the hot spot at (1, 14) is
            // counted in pixels of the icon.
            return image.isValid() ? juce::MouseCursor (image, 1, 14) : juce::MouseCursor (juce::MouseCursor::CrosshairCursor);
        }();
        return cursor;
    }

    //==============================================================================
    void TemporaryFillRectangle::paint (juce::Graphics& g, const juce::AffineTransform& viewTransform, const float*)
    {
        // The pixels and the rectangle are read from the tool at each paint, so this object stores
        // no picture and shows nothing until a drag has covered some canvas.
        const auto* preview = tool.getPreview();
        if (preview == nullptr)
            return;

        const auto r = tool.getClippedRect().toFloat();
        // Both corners are transformed and then rounded together, and the preview is stretched to
        // that area, so it follows the zoom of the view.
        auto topLeft = r.getTopLeft().transformedBy (viewTransform);
        auto bottomRight = r.getBottomRight().transformedBy (viewTransform);
        const auto area = juce::Rectangle<float> (topLeft, bottomRight).toNearestInt();
        g.drawImageWithin (preview->getImage(), area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                           juce::RectanglePlacement::stretchToFit);
    }

    juce::Rectangle<float> TemporaryFillRectangle::getBounds() const
    {
        // The unclipped rectangle of the drag, which may reach beyond the canvas, unlike the area
        // that paint fills.
        return tool.getRect().toFloat();
    }

    //==============================================================================
    RectangleFillTool::RectangleFillTool()
        : previewObject (new TemporaryFillRectangle (*this))
    {
        name = "Rectangle Fill";
        flags = suspendable;
    }

    RectangleFillTool::~RectangleFillTool() = default;

    juce::Colour RectangleFillTool::brushColour() const
    {
        const auto fallback = juce::Colours::black;
        // The presence of the key decides, not its value: a colour set for this tool wins even if
        // it equals the fallback, and black is used only when neither group has one.
        return fillParams.containsKey ("brushcolor") ? fillParams.getColour ("brushcolor", fallback)
                                                     : params.getColour ("brushcolor", fallback);
    }

    float RectangleFillTool::transparency() const
    {
        return fillParams.containsKey ("transparency") ? fillParams.getFloat ("transparency", 0.0f)
                                                       : params.getFloat ("transparency", 0.0f);
    }

    void RectangleFillTool::canvasMouseDown (juce::Point<float> p)
    {
        auto* c = getContext();
        if (c == nullptr)
            return;

        // Settings are read once per press, so the recorded stroke begin and the drag use the same
        // values unless the groups are changed elsewhere.
        c->getUserParameters ("Paint Tools", params);
        c->getUserParameters ("Rectangle Fill", fillParams);   // its keys win over the first group's
        canvas = c->getCanvasImage();
        canvasBounds = canvas != nullptr ? canvas->getBounds() : juce::Rectangle<int>();
        clippedRect = {};
        dragging = true;
        dragStart = p;
        rect = {};
        c->addDisplayObject (previewObject.get());

        if (auto* recorder = c->getMacroRecorder())
            recorder->recordStrokeBegin (2, name, {}, {}, brushColour(), 0.0f, transparency(), 0.0f,
                                         (float) canvasBounds.getWidth(), (float) canvasBounds.getHeight(), 0, nullptr, nullptr);
        // Dropped before the first drag call, so that no pixels of an earlier fill can be shown.
        // That call also records the starting point as the stroke's first segment.
        preview.reset();
        canvasMouseDrag (p);
    }

    void RectangleFillTool::canvasMouseDrag (juce::Point<float> p)
    {
        auto* c = getContext();
        if (c == nullptr)
            return;

        // Recorded before the checks below, so the macro gets the point even when the rectangle is
        // still empty or lies off the canvas.
        if (auto* recorder = c->getMacroRecorder())
            recorder->recordStrokeSegment (0.0f, p.x, p.y, nullptr);

        if (! dragging || canvas == nullptr)
            return;

        const auto oldRect = rect;
        // Sorting the ends lets the drag run in any direction: from (10.4, 20) to (4.5, 30.6)
        // gives left 4, right 10, top 20, bottom 31, a block 6 wide and 11 high.
        const int left = nearest (juce::jmin (p.x, dragStart.x)), right = nearest (juce::jmax (p.x, dragStart.x));
        const int top = nearest (juce::jmin (p.y, dragStart.y)), bottom = nearest (juce::jmax (p.y, dragStart.y));
        rect = { left, top, right - left, bottom - top };

        clippedRect = rect.getIntersection (canvasBounds);
        if (clippedRect.getWidth() < 1 || clippedRect.getHeight() < 1)
        {
            clippedRect = {};
            return;
        }

        // A preview of the same size is reused even if the rectangle moved, because its pixels are
        // all replaced next.
        if (preview != nullptr && (preview->getWidth() != clippedRect.getWidth() || preview->getHeight() != clippedRect.getHeight()))
            preview.reset();
        if (preview == nullptr)
            preview = std::make_unique<XImage> (clippedRect.getWidth(), clippedRect.getHeight(), false);
        // Starts from fresh canvas pixels on each move; blending onto the last preview would make
        // a translucent fill denser with every mouse event.
        copyImageArea (preview.get(), 0, 0, canvas, clippedRect.getX(), clippedRect.getY(),
                       clippedRect.getWidth(), clippedRect.getHeight(), nullptr);

        XImage colourBlock (clippedRect.getWidth(), clippedRect.getHeight(), false);
        fillImage (colourBlock, brushColour(), nullptr);
        // The setting is a fraction and the blend takes a percentage, so 0.25 is passed as 25.
        blendImages (preview.get(), &colourBlock, 0, 0, 25, transparency() * 100.0f);

        // The old rectangle is included so that a shrinking drag also wipes the part it no longer
        // covers. An empty old one adds nothing to the union.
        const auto both = oldRect.getUnion (rect).toFloat();
        repaintCanvasArea (both.getX(), both.getY(), both.getRight(), both.getBottom(), nullptr, 4, true);
    }

    void RectangleFillTool::canvasMouseUp (juce::Point<float> p)
    {
        // Also ends the call when deactivate has already cancelled the drag.
        if (! dragging)
            return;
        dragging = false;

        auto* c = getContext();
        if (c == nullptr)
            return;
        c->removeDisplayObject (previewObject.get());

        if (clippedRect.isEmpty() || canvas == nullptr || preview == nullptr)
            return;

        // The stroke's end is recorded before the action is made, so that the action holds the
        // whole stroke and an undo takes it out of the painting's macro.
        auto* recorder = c->getMacroRecorder();
        if (recorder != nullptr)
            recorder->recordStrokeEnd (p.x, p.y);

        c->beginNewTransaction (TRANS ("Rectangle fill"));
        // The canvas still holds its old pixels here, since the drag changed only the preview.
        auto before = std::make_unique<XImage> (clippedRect.getWidth(), clippedRect.getHeight(), false);
        copyImageArea (before.get(), 0, 0, canvas, clippedRect.getX(), clippedRect.getY(),
                       clippedRect.getWidth(), clippedRect.getHeight(), nullptr);
        // The flag false says the fill is not on the canvas yet, so the action's first perform
        // paints it. It gets its own copy of the preview, which the tool replaces on the next
        // press.
        c->perform (new PaintAtPointAction (std::move (before), XImage::copy (preview.get(), nullptr), *canvas,
                                            clippedRect.getX(), clippedRect.getY(), clippedRect.getWidth(),
                                            clippedRect.getHeight(), false, recorder));
        c->repaintSurface();
    }

    void RectangleFillTool::deactivate()
    {
        if (auto* c = getContext())
        {
            c->removeDisplayObject (previewObject.get());
            if (pressed == 1)
                c->repaintSurface();
        }
        // Cancels a drag in progress, so a later mouse-up paints nothing.
        dragging = false;
    }

    //==============================================================================
    void SelectedColorButton::paint (juce::Graphics& g)
    {
        const auto area = getLocalBounds().reduced (2).toFloat();
        // The checkerboard goes underneath, so it shows through when the opacity is below full.
        if (showCheckerboard)
            g.fillCheckerBoard (area, 10.0f, 10.0f, juce::Colour (0xffd3d3d3), juce::Colours::white);

        juce::Graphics::ScopedSaveState state (g);
        // The opacity replaces the colour's own alpha and is not multiplied with it.
        g.setColour (colour.withAlpha (opacity));
        g.fillRoundedRectangle (area, 4.0f);
    }

    //==============================================================================
    void registerPaintingEditorTools()
    {
        // The key is the same text as the tool's name and its settings group. The colour picker is
        // not registered here.
        BitmapEditorToolFactory::getInstance().registerTool ("Rectangle Fill", std::make_shared<ToolCreator<RectangleFillTool>> (nullptr));
    }
}
