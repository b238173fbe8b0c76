#pragma once

#include "ui/editor/BitmapEditorUserParams.h"
#include "ui/editor/IMacroRecorder.h"
#include "ui/editor/ToolContext.h"

namespace quill
{
    /** The context of tools that run without an editor, during a replay: they paint into the
        target image, read the replay's parameters, record nothing and perform their actions at
        once without undo history. */
    class MacroPlayingToolContext : public ToolContext
    {
    public:
        explicit MacroPlayingToolContext (XImage& target) : image (target) {}

        /** The stroke's settings, written into the parameters every tool reads. */
        void setToolParameters (int brushType, float brushSize, float transparency, float roundness,
                                juce::Colour colour, const juce::String& scannedBrushName, const juce::String& familyName);

        BITMAPEDITORUSERPARAMS& getParameters() noexcept   { return parameters; }

        void repaintArea (float, float, float, float, const float*) override  {}
        void repaintSurface() override                                        {}
        void repaintLayer (int) override                                      {}
        IMacroRecorder* getMacroRecorder() override                           { return &recorder; }
        /** Copies the replay's parameters into the tool's set, whatever the group. */
        void getUserParameters (const juce::String&, BITMAPEDITORUSERPARAMS& p) override  { p.assignFrom (parameters); }
        XImage* getCanvasImage() override                                     { return &image; }
        void repaintAll() override                                            {}
        void beginNewTransaction (const juce::String&) override               {}
        /** Performs the action at once and deletes it. */
        bool perform (juce::UndoableAction* action) override;
        void removeDisplayObject (DisplayObject*) override                    {}
        void addDisplayObject (DisplayObject*) override                       {}
        juce::AffineTransform getViewTransform() override                     { return {}; }
        void performPendingRepaints() override                                {}
        DisplayObject* findDisplayObject (const juce::String&) override       { return nullptr; }
        IHasSelectedColor* getSelectedColorTarget() override                  { return nullptr; }
        CloningSourceLocation* getCloningSourceLocation() override            { return nullptr; }
        XImage* getCloningSourceData (int) override                           { return nullptr; }
        juce::Point<float> globalToEditor (juce::Point<int>) override         { return {}; }
        void setBrushSizeInFinalImage (float, int) override                   {}
        void requestCloningSource (int) override                              {}
        void setBaseAngle (float, int) override                               {}
        void setTransparency (float, int) override                            {}
        XImage* getOriginalImage() override                                   { return nullptr; }

    private:
        XImage& image;
        BITMAPEDITORUSERPARAMS parameters;
        MacroRecorderDummy recorder;

        JUCE_DECLARE_NON_COPYABLE (MacroPlayingToolContext)
    };
}
