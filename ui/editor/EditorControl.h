#pragma once

#include "ui/editor/Editor.h"
#include "shell/widgets/IScrollableComponent.h"
#include <memory>

namespace quill
{
    class IQueryCanvasInfo;

    /** The component an application window places around an Editor: two scroll bars, the pan,
        zoom and fit-to-window image buttons and six commands (undo, redo, zoom tool, pan tool, fit
        to window, cancel the current tool) that the program's command manager routes to it.
        Subclasses add surfaces, display objects, tools and the layout of editor and bars.
        Message thread only. */
    class EditorControl : public juce::Component,
                          public EditorListener,
                          public juce::ApplicationCommandTarget,
                          public IScrollableComponent
    {
    public:
        /** The control's commands. */
        enum CommandIds
        {
            undoCommand = 8393,
            redoCommand = 8394,
            zoomToolCommand = 8395,
            panToolCommand = 8396,
            fitToWindowCommand = 8397,
            cancelToolCommand = 8398
        };

        EditorControl();
        ~EditorControl() override;

        Editor& getEditor() noexcept  { return editor; }
        juce::DrawableButton& getPanButton() noexcept   { return *panButton; }
        juce::DrawableButton& getZoomButton() noexcept  { return *zoomButton; }
        juce::DrawableButton& getFitButton() noexcept   { return *fitButton; }

        /** Runs one of the control's own commands here, whatever has the focus, and lets the
            command manager refresh the buttons' states. */
        bool invokeCommand (juce::CommandID commandId);

        /** The owner's canvas painter (not owned). */
        virtual void setCanvasInfo (IQueryCanvasInfo* info)  { canvasInfo = info; }
        IQueryCanvasInfo* getCanvasInfo() const noexcept  { return canvasInfo; }

        //==============================================================================
        double getZoom() const noexcept  { return editor.getZoom(); }
        void fitToWindow (bool shrinkOnly)  { editor.fitToWindow (shrinkOnly); }
        void setBackgroundColour (juce::Colour colour)  { editor.setBackgroundColour (colour); }
        void getViewState (ViewState& state) const  { editor.getViewState (state); }
        void setViewState (const ViewState& state, bool notify)  { editor.setViewState (state, notify); }
        /** Adds the listener to both scroll bars. */
        void addScrollBarListener (juce::ScrollBar::Listener* listener);
        /** Adds the object to the last surface. */
        void addDisplayObjectOnTop (DisplayObject* object);

        //==============================================================================
        /** Places the three buttons along the bottom-left corner. */
        void resized() override;
        /** On the zoom button: fit to the window, with Ctrl 1:1. */
        void mouseDoubleClick (const juce::MouseEvent& e) override;

        // EditorListener
        void toolChanged (Editor* editor, Tool* tool) override;
        void viewChanged (Editor* editor) override;
        bool canZoomTo (Editor* editor, float zoom) override  { return true; }
        void canvasImageAccessed (Editor* editor) override  {}

        // ApplicationCommandTarget
        juce::ApplicationCommandTarget* getNextCommandTarget() override;
        void getAllCommands (juce::Array<juce::CommandID>& commands) override;
        void getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& result) override;
        bool perform (const InvocationInfo& info) override;

        // IScrollableComponent
        juce::ScrollBar* getVerticalScrollBar() override    { return &verticalScrollBar; }
        juce::ScrollBar* getHorizontalScrollBar() override  { return &horizontalScrollBar; }

    protected:
        /** True when the current tool's class data stands for the button. */
        bool currentToolBelongsTo (const juce::Button& button) const;

        juce::ScrollBar verticalScrollBar { true };
        juce::ScrollBar horizontalScrollBar { false };
        Editor editor;
        std::unique_ptr<juce::DrawableButton> panButton, zoomButton, fitButton;
        IQueryCanvasInfo* canvasInfo = nullptr;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorControl)
    };
}
