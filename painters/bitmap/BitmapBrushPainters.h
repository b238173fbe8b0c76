#pragma once

#include "brushes/engine/BrushPainterInterfaces.h"
#include "painters/bitmap/BitmapStrokeData.h"
#include "foundation/SeededRandom.h"
#include "foundation/XImage.h"
#include "foundation/XPalette.h"
#include "painting/DragModifierHandler.h"
#include "ui/editor/BitmapEditorUserParams.h"
#include "ui/editor/CursorObject.h"
#include "ui/editor/Tool.h"
#include <optional>

namespace quill
{
    class IMacroRecorder;

    /** The bounds of the pixels whose alpha is above 0; empty for an image without any. */
    juce::Rectangle<int> getVisibleBounds (const XImage& image);

    /** A cloning source's pixel nearest the point, clamped to the source's own bounds (a source of
        another size than the canvas, or a point beside it, never reads outside its pixels);
        transparent black without a source. */
    juce::Colour getClampedSourceColour (const XImage* source, juce::Point<float> p);

    /** The palette of the "palette" setting (palette XML or a list of colours), or null when it
        holds fewer than two colours. */
    XPalette::Ptr parsePaintPalette (const juce::String& text);

    /** The stroke of a bitmap brush: the pointer path turned into a row of dabs of a tip, each
        scaled, coloured (brush colour or cloned), rotated, jittered and scattered, blended into
        the canvas, recorded for the macro; one undo step "Brush stroke" per stroke. The single
        and the family tool differ only in where their tips come from. Message thread, or the
        thread that replays a macro. */
    class BitmapBrushPainterTool : public Tool, public IBrushPainterTool, public IRecordedStroke
    {
    public:
        ~BitmapBrushPainterTool() override;

        //==============================================================================
        void mouseDown (const PenMouseEvent& e) override;
        void mouseDrag (const PenMouseEvent& e) override;
        void mouseMove (const PenMouseEvent& e) override;
        void mouseEnter (const PenMouseEvent& e) override;
        void mouseExit (const PenMouseEvent& e) override;
        void activate() override;
        void deactivate() override;
        void canvasMouseDown (juce::Point<float> p) override;
        void canvasMouseDrag (juce::Point<float> p) override;
        void canvasMouseUp (juce::Point<float> p) override;
        void settingsChanged (int code, IPropertySet* source) override;
        void rightMouseDown (const PenMouseEvent& e) override;
        void rightMouseUp (const PenMouseEvent& e) override;
        bool isModifierActive (const juce::ModifierKeys& m) override  { return m.isShiftDown(); }
        bool showToolMenu() override;
        bool keyPressed (const juce::KeyPress& key) override;
        int getPressureSmoothing() override;
        int getSamplingInterval() override;
        void cloningSourceChanged() override  { data.cloneSource = nullptr; }

        //==============================================================================
        // IBrushPainterTool
        float getAngle() const override          { return data.baseAngle; }
        void setAngle (float radians) override   { setBaseAngle (radians); }

        void setBaseAngle (float angle);
        float getBaseAngle() const noexcept      { return data.baseAngle; }
        virtual void setBrushSize (float size);
        float getBrushSize() const;
        int getAngleType() const;

        // IRecordedStroke
        void beginRecordedStroke (juce::Point<float> point, const StrokeState& state) override;
        void continueRecordedStroke (juce::Point<float> point, const StrokeState& state) override;

        //==============================================================================
        /** The angle menu's choices (1001 reset, 1002 next stop, 1003 the stop to the left). */
        void applyAngleCommand (int id);

        /** The size step of the D (down, -1) and F (up, +1) keys from a size. */
        static float nextSizeStep (float size, int direction) noexcept;

        /** Every stroke start draws from this seed instead of the time (tests, benchmarks). */
        void setRandomSeed (std::optional<juce::int64> seed)  { fixedSeed = seed; }

        /** The tool's own copy of the "Paint Tools" values. */
        BITMAPEDITORUSERPARAMS& getParameters() noexcept    { return params; }

        int getDabCount() const noexcept              { return data.dabCount; }
        bool isPainting() const noexcept              { return (painting & 1) != 0; }
        juce::Rectangle<int> getStrokeBounds() const noexcept { return data.strokeBounds; }

        /** The hue of a colour jittered by j with the random value r: hue + (2r - 1) x 0.2 x j,
            wrapped into [0, 1]. */
        static float jitterHue (float hue, float j, float r) noexcept;

        /** The pressure mapping: p limited to the input range, mapped onto the outputs; equal
            input limits give the output minimum. */
        static float mapPressure (float p, float inMin, float inMax, float outMin, float outMax) noexcept;

        /** The stroke direction of angle type 1 for a segment, as the tool computes it. */
        static float strokeDirection (juce::Point<float> from, juce::Point<float> to) noexcept;

    protected:
        BitmapBrushPainterTool (int brushType, const juce::String& toolName);

        using Tip = BitmapStrokeData::Tip;

        //==============================================================================
        /** Loads or prepares the tips for the current parameters; false when none is usable. */
        virtual void prepareTips (bool atStrokeStart) = 0;
        /** Drops the loaded tips so that the next preparation loads them again. */
        virtual void releaseTips() {}
        /** The tool's choice of tip for the next dab step. */
        virtual void chooseTip() {}
        /** What the size factor measures against. */
        virtual float sizeBase() const = 0;
        /** Whether the jittered size stays at least 1. */
        virtual bool limitsJitteredSize() const  { return true; }
        /** The tip names recorded with a stroke start (null: none). */
        virtual const juce::StringArray* activeBrushNames() const  { return nullptr; }
        virtual juce::String recordedBrushName() const = 0;
        /** Prepares replay of a stroke; false when nothing can be replayed. */
        virtual bool prepareReplay (const StrokeState& state) = 0;
        /** The tip a replayed sample paints with, or null. */
        virtual Tip* replayTip (const StrokeState& state) = 0;
        virtual float angleWithoutSource() const  { return 0.0f; }
        virtual float typeZeroAngle() const;

        Tip* currentTip() const;

        /** Colours and scales the current tip into its dab; false when the step must be skipped. */
        bool colourAndScale (juce::Colour colour, bool withScale);
        bool colourAndScaleTip (Tip& tip, juce::Colour colour, int width, int height);
        /** The rotated dab of the current tip (or none when no turn is needed). */
        bool rotateDab (float angle);
        void rebuildCursor();

        BITMAPEDITORUSERPARAMS params;
        BitmapStrokeData data;   // the tips, the dab and the stroke under way
        bool sizeKeyHeld = false;

        float random() noexcept;

    private:
        void readCommonParameters();
        void takePalette();
        juce::Colour dabColour (juce::Point<float> p);
        juce::Colour jitterColour (juce::Colour c);
        juce::Colour sourceColourAt (juce::Point<float> p) const;
        float dabAngle (juce::Point<float> p);
        float jitterAngle (float a);
        void computeSize();
        float extentAt (float angle) const;
        float opacity (bool click);
        bool stampDab (juce::Point<float> p, float o, juce::Rectangle<float>& repaint);
        void fillSample (float a, juce::Colour colour, float o);
        void clickDab (juce::Point<float> p, float angle);
        void finishStroke (juce::Point<float> p);
        XImage* cloningSource();
        const XImage* stampImage() const;
        void repaintBox (juce::Rectangle<float> r);
        int penFlags() const noexcept  { return getLastPenValues().inputKind; }

        const int brushType;
        const juce::String toolName;
        juce::Point<float> lastPoint;
        juce::Time eventTime;
        int painting = 0, eventCount = 0;
        SeededRandom generator { 1 };
        std::optional<juce::int64> fixedSeed;
    };

    /** Brush type 2: one scanned tip ("bitmapBrushName"), found by the file finder. */
    class SingleBrushPainterTool : public BitmapBrushPainterTool
    {
    public:
        SingleBrushPainterTool();

    protected:
        void prepareTips (bool atStrokeStart) override;
        float sizeBase() const override;
        juce::String recordedBrushName() const override  { return data.brushName; }
        bool prepareReplay (const StrokeState& state) override;
        Tip* replayTip (const StrokeState& state) override;

    private:
        bool loadTip (const juce::String& name, bool inBrushesFolder);
        std::unique_ptr<XImage> tipImage;
        juce::String replayName;
    };

    /** Brush type 4: a brush family, a member drawn at random for every dab step. */
    class MultiBrushPainterTool : public BitmapBrushPainterTool
    {
    public:
        MultiBrushPainterTool();

        void setBrushSize (float size) override;
        bool keyPressed (const juce::KeyPress& key) override;
        bool keyReleased (const juce::KeyPress& key) override;

        const juce::String& getFamilyName() const noexcept   { return familyName; }
        int getMemberCount() const noexcept                  { return (int) data.tips.size(); }
        /** How many times the family was loaded (each load asks the brush cache twice). */
        int getLoadCount() const noexcept                    { return loadCount; }

        /** The most members a family paints with; more are cut with a log line. */
        static constexpr int maxMembers = 100;

    protected:
        void prepareTips (bool atStrokeStart) override;
        void chooseTip() override;
        void releaseTips() override  { release(); }
        float sizeBase() const override;
        bool limitsJitteredSize() const override  { return false; }
        const juce::StringArray* activeBrushNames() const override  { return &activeMembers; }
        juce::String recordedBrushName() const override  { return familyName; }
        bool prepareReplay (const StrokeState& state) override;
        Tip* replayTip (const StrokeState& state) override;
        float angleWithoutSource() const override  { return data.baseAngle; }

    private:
        void loadFamily (const juce::StringArray* recordedMembers);
        void release()  { data.tips.clear(); replayTips.clear(); loaded = false; }

        juce::String familyName { "Paint_Brush_01" };
        juce::StringArray activeMembers;
        std::vector<Tip> replayTips;   // members at their own size, resampled for replay
        bool loaded = false;
        int loadCount = 0;
        float randomDraw = 0.0f;
        friend class BitmapBrushPainterTool;
    };

    /** The painting editor's paint tool for a brush type (1 MyPaint, 2 single, 4 family),
        installed in the editor's slot, the replay rows "Single Brush Painter" and "Multi Brush
        Painter", and the MyPaint brushes and surfaces the replays and the MyPaint tool use. */
    class ScopedBrushPainterTools
    {
    public:
        ScopedBrushPainterTools();
        ~ScopedBrushPainterTools();
    private:
        struct Impl;
        std::unique_ptr<Impl> impl;
    };
}
