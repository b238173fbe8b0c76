#pragma once

#include "model/macro/IMacroRecorder.h"
#include "model/macro/RecallProps.h"
#include "painting/Macro.h"
#include <atomic>

namespace quill
{
    /** The recorder of a painted object: the painting tools record into its macro, the editor's
        actions take and give back item lists, the owner stores it in its element and replays it.

        Saved form: a child "macro" of the owner's element with "drawingid" (the recorder's id)
        and "binary": 0 with the stream as the class library's base-64 text ("<bytes>.<text>"),
        1 inside an undo snapshot, the stream then lying in the side file the owner names.

        Drawing ids stay unique among the live recorders: an id read that another recorder holds
        (a pasted or duplicated painted object) is not taken over.

        Message thread, except hasItemsInRect, getVersion and play, which render threads call
        while the painting tools record: a replay walks a snapshot of the items, taken under the
        recorder's lock, so recording never waits for a replay to end. */
    class MacroRecorderImpl : public IMacroRecorder
    {
    public:
        MacroRecorderImpl();
        ~MacroRecorderImpl() override;

        int recordStrokeBegin (int brushType, const juce::String& toolName, const juce::String& category,
                               const juce::String& brushName, juce::Colour colour, float brushSize,
                               float transparency, float roundness, float imageWidth, float imageHeight,
                               int keyState, CloningSourceLocation* cloningSource,
                               const juce::StringArray* activeBrushes) override;
        int recordStrokeSegment (float time, float x, float y, const StrokeState* state) override;
        int recordStrokeEnd (float x, float y) override;
        int recordInvertImage() override;
        std::unique_ptr<MacroList> getItemsOfLastStroke() override;
        void addItems (const MacroList& items) override;
        void removeItems (const MacroList& items) override;
        void recordStartSubsegment (float x, float y) override;
        std::unique_ptr<MacroList> getItemsOfLastSession() override;
        std::unique_ptr<MacroList> getAllItems() override;
        Macro* getMacro() override                          { return macro.get(); }
        void beginSession() override;

        bool hasItemsInRect (juce::Rectangle<int> area) override;
        juce::int64 getVersion() const override             { return version.load(); }
        bool isPlaying() const override                     { return replaying.load(); }
        void setPlaying (bool isNowPlaying) override        { replaying = isNowPlaying; }
        int play (XImage& image, juce::Rectangle<int> area, int width, int height, bool noClear,
                  RenderContext* context) override;
        int saveToXml (juce::XmlElement& parent, const juce::File& binaryFile) override;
        int loadFromXml (const juce::XmlElement& parent, const juce::File& binaryFile) override;

        const juce::Uuid& getDrawingId() const noexcept     { return drawingId; }
        int getItemCounter() const noexcept                 { return itemCounter; }

        /** A snapshot of the macro taken under the recorder's lock (what a replay walks while
            recording goes on); null without a macro. Any thread. */
        Macro::Ptr createSnapshot();

        /** The stream of the macro as saved (with the leading canvas item). */
        juce::MemoryBlock writeStream();

    private:
        Macro& getOrCreateMacro();
        int numberAndAppend (MacroItem* item);
        void changed() noexcept                             { ++version; }
        void takeDrawingId (const juce::Uuid& id);

        Macro::Ptr macro;
        juce::CriticalSection lock;   // the item list against the snapshots of replays
        std::atomic<bool> replaying { false };
        int itemCounter = 0;
        juce::Uuid drawingId;
        std::atomic<juce::int64> version { 0 };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacroRecorderImpl)
    };

    /** Registers the macro item classes, installs the recorder factory (IMacroRecorder::Factory)
        and that of the recalled tool settings (RecallProps::Factory), and installs the painting
        filter's class (type 22) into the filter factory, for the lifetime of the object: what
        start-up holds. */
    class PaintingServices
    {
    public:
        PaintingServices();
        ~PaintingServices();
    private:
        IMacroRecorder::Factory::Scoped factory;
        RecallProps::Factory::Scoped recallFactory;
        JUCE_DECLARE_NON_COPYABLE (PaintingServices)
    };
}
