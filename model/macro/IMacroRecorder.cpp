/*
 * Makes recorders through the installed factory and replays one onto an image with recording
 * switched off for that call.
 */
#include "model/macro/IMacroRecorder.h"

namespace quill
{
    std::unique_ptr<IMacroRecorder> IMacroRecorder::create()
    {
        auto* factory = Factory::get();
        return factory != nullptr && *factory ? (*factory)() : nullptr;
    }

    int replayMacro (IMacroRecorder& recorder, XImage& image, juce::Rectangle<int> area, int width, int height,
                     bool noClear, RenderContext* context)
    {
        if (! recorder.hasItemsInRect ({}))
            return 0;

        // The destructor lowers the mark once play has returned, and also when it throws, so that
        // recording can resume.
        struct PlayingMark
        {
            explicit PlayingMark (IMacroRecorder& r) : recorder (r)  { recorder.setPlaying (true); }
            ~PlayingMark()                                            { recorder.setPlaying (false); }
            IMacroRecorder& recorder;
        } mark (recorder);

        return recorder.play (image, area, width, height, noClear, context);
    }
}
