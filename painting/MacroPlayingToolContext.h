#pragma once

#include "ui/editor/BitmapEditorUserParams.h"
#include "ui/editor/IMacroRecorder.h"
#include "ui/editor/ToolContext.h"

namespace quill
{
    /** The context of tools that run without an editor, during a replay: they paint into the
        target image, read the replay's parameters, record nothing and perform their actions at
        once without undo history. */
    class MacroPlayingToolContext : public OffscreenToolContext
    {
    public:
        explicit MacroPlayingToolContext (XImage& target) : image (target) {}

        /** The stroke's settings, written into the parameters every tool reads. */
        void setToolParameters (int brushType, float brushSize, float transparency, float roundness,
                                juce::Colour colour, const juce::String& scannedBrushName, const juce::String& familyName);

        BITMAPEDITORUSERPARAMS& getParameters() noexcept   { return parameters; }

        IMacroRecorder* getMacroRecorder() override                           { return &recorder; }
        /** Copies the replay's parameters into the tool's set, whatever the group. */
        void getUserParameters (const juce::String&, BITMAPEDITORUSERPARAMS& p) override  { p.assignFrom (parameters); }
        XImage* getCanvasImage() override                                     { return &image; }

    private:
        XImage& image;
        BITMAPEDITORUSERPARAMS parameters;
        MacroRecorderDummy recorder;

        JUCE_DECLARE_NON_COPYABLE (MacroPlayingToolContext)
    };
}
