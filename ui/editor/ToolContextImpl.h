/*
 * Declares the context through which a tool on a live surface reaches that surface and its editor.
 * It holds a reference to the surface and keeps no copy of settings, images or view, so answers
 * reflect the editor's state at the time of the call. The three paint tool setters share one
 * private helper.
 */
#pragma once

#include "ui/editor/ToolContext.h"

namespace quill
{
    class DrawingSurface;

    /** The tool context of a live drawing surface. */
    class ToolContextImpl : public ToolContext
    {
    public:
        /* Stores only a reference, so the surface must outlive this context. */
        explicit ToolContextImpl (DrawingSurface& owner) noexcept : surface (owner) {}

        void repaintArea (float x, float y, float width, float height, const float* hint) override;
        void repaintSurface() override;
        void repaintLayer (int layerId) override;
        IMacroRecorder* getMacroRecorder() override;
        void getUserParameters (const juce::String& groupName, BITMAPEDITORUSERPARAMS& parameters) override;
        XImage* getCanvasImage() override;
        void repaintAll() override;
        void beginNewTransaction (const juce::String& name) override;
        /* Takes ownership of the action whether or not it succeeds. */
        bool perform (juce::UndoableAction* action) override;
        void removeDisplayObject (DisplayObject* object) override;
        void addDisplayObject (DisplayObject* object) override;
        juce::AffineTransform getViewTransform() override;
        void performPendingRepaints() override;
        DisplayObject* findDisplayObject (const juce::String& name) override;
        IHasSelectedColor* getSelectedColorTarget() override;
        CloningSourceLocation* getCloningSourceLocation() override;
        /* Unlike getCloningSourceLocation, this notifies the editor on each call, before it looks
           for the data. */
        XImage* getCloningSourceData (int mode) override;
        juce::Point<float> globalToEditor (juce::Point<int> screenPoint) override;
        void setBrushSizeInFinalImage (float value, int flags) override;
        void requestCloningSource (int mode) override;
        void setBaseAngle (float value, int flags) override;
        void setTransparency (float value, int flags) override;
        XImage* getOriginalImage() override;

        /** The group the tool-context setters write to. */
        static constexpr const char* paintToolsGroup = "Paint Tools";

    private:
        /* Sends one named value to the paint tools group; does nothing when the editor has no
           provider. */
        void sendPaintToolValue (const char* name, float value, int flags);

        DrawingSurface& surface;
        juce::ComponentPeer* peer = nullptr;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToolContextImpl)
    };
}
