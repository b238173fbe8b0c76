/*
 * Lets a painting tool run without an editor. The tool asks its context for a canvas, parameters,
 * a recorder and an undo manager, and Rig answers from its own public fields, which a test fills
 * in beforehand and inspects afterwards. Macro calls end up in the recorder's lists and counters,
 * while undoable actions go through a real juce::UndoManager.
 */
#pragma once

#include "foundation/XImage.h"
#include "tests/kit/ScriptedMacroRecorder.h"
#include "ui/editor/BitmapEditorUserParams.h"
#include "ui/editor/ToolContext.h"

namespace quill
{
    /** Keeps what the tools record. */
    struct RecordingRecorder : test::ScriptedMacroRecorder
    {
        /* The active list stays empty both when the tool passes null and when it passes an empty
           list. */
        struct Begin { int type; juce::String tool, brush; juce::StringArray active; };
        std::vector<Begin> begins;
        std::vector<std::pair<juce::Point<float>, StrokeState>> samples;
        int subsegments = 0, ends = 0;

        int recordStrokeBegin (int type, const juce::String& tool, const juce::String&, const juce::String& brush, juce::Colour,
                               float, float, float, float, float, int, CloningSourceLocation*, const juce::StringArray* active) override
        {
            begins.push_back ({ type, tool, brush, active != nullptr ? *active : juce::StringArray() });
            return 0;
        }
        int recordStrokeSegment (float, float x, float y, const StrokeState* s) override
        {
            /* A null state is stored as a default StrokeState, so samples gains one entry per
               segment call. */
            samples.push_back ({ { x, y }, s != nullptr ? *s : StrokeState() });
            return 0;
        }
        void recordStartSubsegment (float, float) override  { ++subsegments; }
        int recordStrokeEnd (float, float) override         { ++ends; return 0; }
    };

    /** A painting editor in miniature: a canvas, the "Paint Tools" values, an undo manager. */
    struct Rig : OffscreenToolContext
    {
        explicit Rig (int w = 512, int h = 512) : canvas (w, h, true)
        {
            fillImage (canvas, juce::Colours::white, nullptr);
        }

        IMacroRecorder* getMacroRecorder() override                           { return &recorder; }
        void getUserParameters (const juce::String&, BITMAPEDITORUSERPARAMS& p) override { p.assignFrom (values); }
        XImage* getCanvasImage() override                                     { return &canvas; }
        void beginNewTransaction (const juce::String& n) override             { undo.beginNewTransaction (n); transactions.add (n); }
        /* Counts attempts, so the number rises even if the action then fails. The undo manager
           owns the action from here on. */
        bool perform (juce::UndoableAction* a) override                       { ++performed; return undo.perform (a); }
        XImage* getCloningSourceData (int) override                           { return source.get(); }
        /* One size goes under two keys, so both read the same afterwards. */
        void setBrushSizeInFinalImage (float v, int) override                 { values.setFloat ("brushSizeInFinalImageSys", v); values.setFloat ("brushSize", v); }
        void setBaseAngle (float v, int) override                             { values.setFloat ("baseAngle", v); }
        void setTransparency (float v, int) override                          { values.setFloat ("transparency", v); }

        XImage canvas;
        /* Null until a test assigns it, and getCloningSourceData then returns null too. */
        std::unique_ptr<XImage> source;
        BITMAPEDITORUSERPARAMS values;
        RecordingRecorder recorder;
        juce::UndoManager undo { 1 << 30, 100 };
        juce::StringArray transactions;
        int performed = 0;
    };

    /** A tool with the pen values a test gives. */
    template <typename T>
    struct Testable : T
    {
        /* Replaces the whole of lastPen, so fields set by an earlier call return to their
           defaults. The this-> is needed because the base class depends on T. */
        void pen (int kind, float pressure = 0.5f)  { PenValues v; v.inputKind = kind; v.pressure = pressure; this->lastPen = v; }
        using T::random;
    };

}
