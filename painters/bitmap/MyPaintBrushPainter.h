#pragma once

#include "painters/mypaint/MyPaintSurfaceImpl.h"
#include "foundation/XPalette.h"
#include "model/macro/StrokeState.h"
#include "painting/MousePathFilter.h"
#include "ui/editor/BitmapEditorUserParams.h"
#include "ui/editor/CursorObject.h"
#include "ui/editor/Tool.h"

namespace quill
{
    class IMacroRecorder;

    /** The painting editor's tool for MyPaint brushes (brush type 1): per pointer sample it sets
        the brush's size, opacity and colour (the brush colour or a cloned one) from the "Paint
        Tools" values and the pen, and moves the libmypaint brush over a MyPaintSurfaceImpl on the
        canvas, optionally along a smoothed path. A pointer that leaves the canvas by more than
        half the brush size paints nothing; back again, the brush restarts there. One undo step
        "Brush stroke" per stroke. Message thread.
    */
    class PainterWithMyPaintBrushTool : public Tool, public IRepaintListener
    {
    public:
        PainterWithMyPaintBrushTool();
        ~PainterWithMyPaintBrushTool() override;

        //==============================================================================
        void mouseMove (const PenMouseEvent& e) override;
        void mouseEnter (const PenMouseEvent& e) override;
        void mouseExit (const PenMouseEvent& e) override;
        void activate() override;
        void deactivate() override;
        void canvasMouseDown (juce::Point<float> p) override;
        void canvasMouseDrag (juce::Point<float> p) override;
        void canvasMouseUp (juce::Point<float> p) override;
        void settingsChanged (int code, IPropertySet* parameters) override;
        bool keyPressed (const juce::KeyPress& key) override;
        int getPressureSmoothing() override;
        int getSamplingInterval() override;

        // IRepaintListener
        void dabPainted (float x, float y, float w, float h) override;
        void dabBegins (float x, float y, float w, float h) override;
        void clearRepaintArea() override;
        void refreshRepaint() override;

        //==============================================================================
        /** Limited to ["minSize", "maxSize"]; the brush radius follows. Notifying goes through
            the context (which stores the size in the settings). */
        void setBrushSize (float size, bool notify);
        /** Limited to 0..1; the brush's opacity follows. */
        void setOpacity (float value, bool notify);

        /** The pressure mapping of the tablet settings: p limited to the input range and mapped
            to 0..1 there; equal limits give 0 (the output minimum). */
        static float pressureFraction (float p, float inMin, float inMax) noexcept;

        BITMAPEDITORUSERPARAMS& getParameters() noexcept       { return params; }
        IMyPaintBrush* getBrush() const noexcept               { return brush.get(); }
        MyPaintSurfaceImpl& getSurface() noexcept              { return surface; }
        bool isPainting() const noexcept                       { return (strokeFlags & 1) != 0; }
        int getStrokeToCount() const noexcept                  { return strokeToCount; }
        juce::Rectangle<int> getDirtyRectangle() const noexcept { return dirty; }

        /** The brush steps of the stroke so far: each position and time step (tests). */
        struct Step { juce::Point<float> position; double dt; };
        const std::vector<Step>& getSteps() const noexcept      { return steps; }

        /** Pointer times come from this clock instead of the system's (tests, benchmarks). */
        void setClock (std::function<juce::Time()> c)            { clock = std::move (c); }

    private:
        void reload();
        void setUpCloning (bool on);
        void colourAt (juce::Point<float> p);
        void applyPressure();
        void brushStep (juce::Point<float> p, double dt, juce::Rectangle<float>& box);
        void recordSegment (double dt, juce::Point<float> p);
        void refreshCursor (bool force);
        void moveCursor (juce::Point<float> canvasPoint);
        juce::Time now() const                                   { return clock ? clock() : juce::Time::getCurrentTime(); }

        BITMAPEDITORUSERPARAMS params;
        float dabMinX = 0, dabMinY = 0, dabMaxX = 0, dabMaxY = 0;
        juce::Point<float> lastPoint, startPoint;
        juce::Time lastTime;
        int sampleCount = 0, dabCount = 0, strokeFlags = 0;

        MyPaintSurfaceImpl surface;
        IMacroRecorder* recorder = nullptr;
        juce::ReferenceCountedObjectPtr<CircleCursor> cursor;
        XImage* canvas = nullptr;
        XImage* cloneSource = nullptr;
        bool cloning = false;
        std::unique_ptr<XImage> undoCopy;
        juce::Rectangle<int> dirty, canvasRect;
        int strokeToCount = 0;
        juce::String category, brushName;
        std::unique_ptr<IMyPaintBrush> brush;
        StrokeState sample;
        float scatter = 1.0f;
        float baseRadius = 1.0f;
        float opacitySetting = 1.0f;
        MousePathFilter smoothing;
        float polygon[8] {};
        juce::Rectangle<float> repaintRect;
        XPalette::Ptr palette;
        juce::Colour currentColour;

        std::vector<Step> steps;
        std::function<juce::Time()> clock;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PainterWithMyPaintBrushTool)
    };
}
