#pragma once

#include "foundation/ServiceSlot.h"
#include "foundation/XImage.h"
#include <functional>
#include <memory>

namespace quill
{
    class RenderContext;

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
