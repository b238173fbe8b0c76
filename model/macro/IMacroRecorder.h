#pragma once

#include "base/ServiceSlot.h"
#include "foundation/XImage.h"
#include "model/macro/MacroItem.h"
#include <functional>
#include <memory>

namespace quill
{
    class CloningSourceLocation;
    class Macro;
    class RenderContext;
    struct StrokeState;

    /** A recorded painting: the painting tools append their strokes to it while a session is
        open, and it replays them onto a picture at any size. Masks and retouched sources own one
        each; the painting editor supplies the implementation and installs its factory, so that
        until it does nothing is recorded (create answers null).

        Saved form: an element "macro" appended to the owner's element; inside an undo snapshot
        its binary data lies in a side file of the snapshot instead. */
    class IMacroRecorder
    {
    public:
        virtual ~IMacroRecorder() = default;

        /** A new, empty recorder from the installed factory; null when none is installed. */
        static std::unique_ptr<IMacroRecorder> create();

        /** What create asks. */
        struct Factory : ServiceSlot<Factory, std::function<std::unique_ptr<IMacroRecorder>()>> {};

        //==============================================================================
        // What the painting tools and the editor's undoable actions call. The record operations
        // answer the new item's number, -1 while the recording is being replayed.

        /** A stroke starts: the brush (type 1 MyPaint, 2 scanned bitmap, 4 family), the tool that
            paints it, the size of the picture painted on, the cloning location (shared, may be
            null) and the names of the brushes in use (copied, may be null). */
        virtual int recordStrokeBegin (int brushType, const juce::String& toolName, const juce::String& category,
                                       const juce::String& brushName, juce::Colour colour, float brushSize,
                                       float transparency, float roundness, float imageWidth, float imageHeight,
                                       int keyState, CloningSourceLocation* cloningSource,
                                       const juce::StringArray* activeBrushes) = 0;
        /** A sample of the stroke, seconds after the previous one; the state is copied (null: none). */
        virtual int recordStrokeSegment (float time, float x, float y, const StrokeState* state) = 0;
        virtual int recordStrokeEnd (float x, float y) = 0;
        virtual int recordInvertImage() = 0;
        /** The items from the last stroke start on; null when there is none. */
        virtual std::unique_ptr<MacroList> getItemsOfLastStroke() = 0;
        /** Appends the items again (redo). */
        virtual void addItems (const MacroList& items) = 0;
        /** Removes those of the items that are recorded here (undo). */
        virtual void removeItems (const MacroList& items) = 0;
        /** The stroke goes on from the point without drawing up to it. */
        virtual void recordStartSubsegment (float x, float y) = 0;
        /** The items from the last session marker on (all without a marker); null without a recording. */
        virtual std::unique_ptr<MacroList> getItemsOfLastSession() = 0;
        virtual std::unique_ptr<MacroList> getAllItems() = 0;
        /** The recording itself, or null. */
        virtual Macro* getMacro() = 0;
        /** A painting session on the owner begins: marks where its steps start. */
        virtual void beginSession() = 0;

        //==============================================================================
        /** True when the recording holds strokes touching the area (an empty area: any strokes). */
        virtual bool hasItemsInRect (juce::Rectangle<int> area) = 0;

        /** A number that changes whenever the recorded strokes change, so that an owner can tell
            whether a replay it keeps is still the recording's. */
        virtual juce::int64 getVersion() const = 0;

        /** Set while the recording is being replayed, so that the replay records nothing. */
        virtual bool isPlaying() const = 0;
        virtual void setPlaying (bool isNowPlaying) = 0;

        /** Replays the recording onto the image, the strokes scaled from the recorded canvas to
            width x height. The image holds the area of that picture (its origin is subtracted
            from every replayed position); an empty area: the image is the whole picture. Unless
            noClear is set the image is cleared first when the recorded canvas mode asks for it.
            0, or an error code (18 when the context cancelled). */
        virtual int play (XImage& image, juce::Rectangle<int> area, int width, int height, bool noClear,
                          RenderContext* context) = 0;

        /** Appends the element "macro" to the parent; 0 or an error code. Inside an undo snapshot
            the owner names the snapshot's side file for the binary data (else none is given and
            the data goes into the element). */
        virtual int saveToXml (juce::XmlElement& parent, const juce::File& binaryFile) = 0;

        /** Reads the parent's "macro" child (none: an empty recording), its binary data from the
            side file when one is given; 0 or an error code, after which the recording is empty. */
        virtual int loadFromXml (const juce::XmlElement& parent, const juce::File& binaryFile) = 0;
    };

    /** Replays the recorder onto the image (the area of the width x height picture it holds, as
        for play) with the playing mark set for the duration; 0 without strokes to replay. */
    int replayMacro (IMacroRecorder& recorder, XImage& image, juce::Rectangle<int> area, int width, int height,
                     bool noClear, RenderContext* context);
}
