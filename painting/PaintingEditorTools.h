#pragma once

#include "colour/widgets/IColorizable.h"
#include "ui/editor/BitmapEditorUserParams.h"
#include "ui/editor/DisplayObject.h"
#include "ui/editor/ImageObject.h"
#include "ui/editor/Tool.h"

namespace quill
{
    class XImage;

    /** Takes the colour of the picture under the pen (the mean of a square of "radius" pixels
        around it, from the group "Color Picker") and makes it the selected colour. Where the
        picture is transparent over a shown underlay (the layers beneath a painting layer), it
        takes what the editor shows there: the picture over the underlay. Never changes either. */
    class ColorPickerTool : public Tool
    {
    public:
        ColorPickerTool();

        void canvasMouseDown (juce::Point<float> p) override;
        void canvasMouseDrag (juce::Point<float> p) override  { pickAt (p); }
        void mouseUp (const PenMouseEvent&) override           {}
        void settingsChanged (int, IPropertySet*) override;
        juce::MouseCursor getMouseCursor() override;

        /** Hands the colour at p to the selected-colour target; nothing outside the picture. */
        void pickAt (juce::Point<float> p);

        /** The straight colour at p (radius 0) or the mean of the square around it. */
        juce::Colour sampleColour (juce::Point<float> p) const;

        /** The picture sampled, found at the last press. */
        ImageObject* getPictureObject() const noexcept  { return pictureObject; }

        /** The name of the display object drawn under the picture, whose colours show through
            the picture's transparent pixels. */
        static constexpr const char* underlayObjectName = "underlay";

    private:
        /** The shown underlay's picture, looked up at each pick (sessions replace it), or null. */
        const XImage* findUnderlay() const;

        BITMAPEDITORUSERPARAMS params;
        ImageObject* pictureObject = nullptr;
    };

    class RectangleFillTool;

    /** The preview of a rectangle fill being dragged. */
    class TemporaryFillRectangle : public DisplayObject
    {
    public:
        explicit TemporaryFillRectangle (RectangleFillTool& t) : tool (t) {}
        void paint (juce::Graphics& g, const juce::AffineTransform& viewTransform, const float* hint) override;
        juce::Rectangle<float> getBounds() const override;
    private:
        RectangleFillTool& tool;
    };

    /** Drags out a rectangle and fills it with the brush colour at the tool's opacity: a live
        preview while dragging, one undo step ("Rectangle fill") at release. The gesture is
        recorded as a stroke (begin, a segment per drag, end only for a fill made), so that a
        replay paints the same block. */
    class RectangleFillTool : public Tool
    {
    public:
        RectangleFillTool();
        ~RectangleFillTool() override;

        void canvasMouseDown (juce::Point<float> p) override;
        void canvasMouseDrag (juce::Point<float> p) override;
        void canvasMouseUp (juce::Point<float> p) override;
        void deactivate() override;

        juce::Rectangle<int> getRect() const noexcept          { return rect; }
        juce::Rectangle<int> getClippedRect() const noexcept   { return clippedRect; }
        const XImage* getPreview() const noexcept              { return preview.get(); }

    private:
        juce::Colour brushColour() const;
        float transparency() const;

        BITMAPEDITORUSERPARAMS params, fillParams;
        XImage* canvas = nullptr;
        juce::Rectangle<int> rect, canvasBounds, clippedRect;
        juce::Point<float> dragStart;
        bool dragging = false;
        DisplayObject::Ptr previewObject;
        std::unique_ptr<XImage> preview;
    };

    /** The toolbar's swatch of the painting colour, over a checkerboard, at the tool's opacity. */
    class SelectedColorButton : public juce::Component, public IColorizable
    {
    public:
        SelectedColorButton() = default;

        juce::Colour getColour() const override        { return colour; }
        void setColour (juce::Colour c) override       { colour = c; repaint(); }
        void setOpacity (float o)                      { opacity = o; repaint(); }
        float getOpacity() const noexcept              { return opacity; }
        void paint (juce::Graphics& g) override;

    private:
        juce::Colour colour { 0xffffffffu };
        bool showCheckerboard = true;
        float opacity = 1.0f;
    };

    /** Adds the rectangle fill's row ("Rectangle Fill") to the replay tool registry. */
    void registerPaintingEditorTools();
}
