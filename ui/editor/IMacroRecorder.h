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

        bool hasItemsInRect (juce::Rectangle<int>) override                    { return false; }
        juce::int64 getVersion() const override                                 { return 0; }
        bool isPlaying() const override                                         { return false; }
        void setPlaying (bool) override                                         {}
        int play (XImage&, juce::Rectangle<int>, int, int, bool, RenderContext*) override { return 0; }
        int saveToXml (juce::XmlElement&, const juce::File&) override           { return 0; }
        int loadFromXml (const juce::XmlElement&, const juce::File&) override   { return 0; }
    };
}
