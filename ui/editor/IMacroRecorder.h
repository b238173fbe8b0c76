/*
 * Implements the recorder interface with empty bodies and fixed results, so tools can call a
 * recorder without first testing for one. It holds no state, so one shared instance can serve many
 * callers and nothing passes between them.
 */
#pragma once

#include "model/macro/IMacroRecorder.h"
#include "model/result/BitmapEditorInterfaces.h"

namespace quill
{
    /** The recorder that records nothing: what tools get where no owner records. */
    class MacroRecorderDummy : public IMacroRecorder
    {
    public:
        /** The program-wide instance, made on first use. */
        static MacroRecorderDummy& getInstance();

        /* The recording calls return -1 whatever their arguments, so a caller must not use the
           result as the position of a recorded item. */
        int recordStrokeBegin (int, const juce::String&, const juce::String&, const juce::String&, juce::Colour,
                               float, float, float, float, float, int, CloningSourceLocation*,
                               const juce::StringArray*) override               { return -1; }
        int recordStrokeSegment (float, float, float, const StrokeState*) override { return -1; }
        int recordStrokeEnd (float, float) override                             { return -1; }
        int recordInvertImage() override                                        { return -1; }
        /* The item getters return an empty pointer, not an empty list, so test the result before
           using it. */
        std::unique_ptr<MacroList> getItemsOfLastStroke() override              { return {}; }
        void addItems (const MacroList&) override                               {}
        void removeItems (const MacroList&) override                            {}
        void recordStartSubsegment (float, float) override                      {}
        std::unique_ptr<MacroList> getItemsOfLastSession() override             { return {}; }
        std::unique_ptr<MacroList> getAllItems() override                       { return {}; }
        Macro* getMacro() override                                              { return nullptr; }
        void beginSession() override                                            {}

        bool hasItemsInRect (juce::Rectangle<int>) override                    { return false; }
        /* Stays at 0, so comparing versions never shows a change. */
        juce::int64 getVersion() const override                                 { return 0; }
        /* Remains false even after setPlaying (true), because that call stores nothing. */
        bool isPlaying() const override                                         { return false; }
        void setPlaying (bool) override                                         {}
        /* Returns 0 and leaves the image untouched. */
        int play (XImage&, juce::Rectangle<int>, int, int, bool, RenderContext*) override { return 0; }
        /* Neither writes to the XML element nor touches the file; loading likewise ignores its
           input. */
        int saveToXml (juce::XmlElement&, const juce::File&) override           { return 0; }
        int loadFromXml (const juce::XmlElement&, const juce::File&) override   { return 0; }
    };
}
