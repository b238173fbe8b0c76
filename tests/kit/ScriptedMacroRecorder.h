#pragma once

// Stand-ins for the painting editor's recorder and tool settings, for the owners of recordings
// (masks, retouched sources): a recording is a number of strokes, its saved form that number.

#include "model/macro/IMacroRecorder.h"
#include "model/macro/RecallProps.h"
#include <atomic>
#include <functional>
#include <mutex>

namespace quill::test
{
    /** A recording of a number of strokes. Saved as the attribute "strokes" of its "macro"
        element, or, when a side file is named, as that file's text. Safe to replay on several
        threads while another records. */
    struct ScriptedMacroRecorder : IMacroRecorder
    {
        int recordStrokeBegin (int, const juce::String&, const juce::String&, const juce::String&, juce::Colour,
                               float, float, float, float, float, int, CloningSourceLocation*,
                               const juce::StringArray*) override   { record(); return strokes.load() - 1; }
        int recordStrokeSegment (float, float, float, const StrokeState*) override { return -1; }
        int recordStrokeEnd (float, float) override             { return -1; }
        int recordInvertImage() override                        { return -1; }
        std::unique_ptr<MacroList> getItemsOfLastStroke() override  { return {}; }
        void addItems (const MacroList&) override               {}
        void removeItems (const MacroList&) override            {}
        void recordStartSubsegment (float, float) override      {}
        std::unique_ptr<MacroList> getItemsOfLastSession() override { return {}; }
        std::unique_ptr<MacroList> getAllItems() override       { return {}; }
        Macro* getMacro() override                              { return nullptr; }
        void beginSession() override                            {}

        bool hasItemsInRect (juce::Rectangle<int>) override   { return strokes.load() > 0; }
        juce::int64 getVersion() const override               { return version.load(); }
        bool isPlaying() const override                       { return playing.load(); }
        void setPlaying (bool p) override                     { playing = p; }

        /** Logs "[area at ]WxH[ playing][ noclear]" into playLog and lets `paint` draw. */
        int play (XImage& image, juce::Rectangle<int> area, int w, int h, bool noClear, RenderContext*) override
        {
            const std::lock_guard<std::mutex> sl (playLock);
            playLog->add ((area.isEmpty() ? juce::String() : area.toString() + " at ")
                        + juce::String (w) + "x" + juce::String (h)
                        + (playing.load() ? " playing" : "") + (noClear ? " noclear" : ""));
            if (paint)
                paint (image, w, h);
            return 0;
        }

        int saveToXml (juce::XmlElement& parent, const juce::File& file) override
        {
            auto* macro = parent.createNewChildElement ("macro");
            if (file != juce::File())
                file.replaceWithText (juce::String (strokes.load()));
            else
                macro->setAttribute ("strokes", strokes.load());
            return 0;
        }

        /** failWith, when set, fails every read with that code. */
        int loadFromXml (const juce::XmlElement& parent, const juce::File& file) override
        {
            strokes = 0;
            ++version;
            if (failWith != 0)
                return failWith;
            if (auto* macro = parent.getChildByName ("macro"))
                strokes = file != juce::File() ? file.loadFileAsString().getIntValue() : macro->getIntAttribute ("strokes");
            return 0;
        }

        /** The painting tools append a stroke. */
        void record()                                          { ++strokes; ++version; }

        std::atomic<int> strokes { 0 };
        std::atomic<juce::int64> version { 0 };
        std::atomic<bool> playing { false };
        int failWith = 0;
        std::function<void (XImage&, int, int)> paint;
        std::mutex playLock;
        juce::StringArray played;
        juce::StringArray* playLog = &played;   // may be pointed at a log that several recorders share
    };

    /** Tool settings naming a tool; a read without one fails with 16. */
    struct ScriptedRecallProps : RecallProps
    {
        int saveToXml (juce::XmlElement& e) override          { e.setAttribute ("tool", tool); return 0; }
        int loadFromXml (const juce::XmlElement& e) override
        {
            tool = e.getStringAttribute ("tool");
            return tool.isEmpty() ? 16 : 0;
        }
        juce::String tool;
    };
}
