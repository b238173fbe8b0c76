#pragma once

#include "foundation/XImage.h"

namespace quill
{
    class IBitmapEditorControl;
    class IMacroRecorder;      // the recorded painting (model/macro)
    class ObjectWithProperties;
    class RecallProps;         // the painting editor's saved tool settings

    //==============================================================================
    /** One open undoable project change. Closing the outermost one (destroying it) records the
        project-level undo step; the document model makes them. */
    class IUndoScope
    {
    public:
        virtual ~IUndoScope() = default;
    };

    //==============================================================================
    /** The context of one painting-editor session: it may hold the undo scope of the session,
        which ends when the painting is committed. The painting editor keeps it as the session's
        edit target (a counted reference). */
    class BitmapEditorEditingContext : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<BitmapEditorEditingContext>;

        BitmapEditorEditingContext() = default;
        ~BitmapEditorEditingContext() override = default;

        /** Takes over the session's undo scope (the previous one, if any, is closed). */
        void setUndoStep (std::unique_ptr<IUndoScope> scope)  { undoStep = std::move (scope); }

        /** True while the context holds an undo scope. */
        bool hasUndoStep() const noexcept                     { return undoStep != nullptr; }

        /** Closes the held undo scope (ending its undo step) and forgets it. */
        void closeUndoStep()                                  { undoStep.reset(); }

    private:
        std::unique_ptr<IUndoScope> undoStep;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BitmapEditorEditingContext)
    };

    //==============================================================================
    /** Flags of a painting-editor change report. */
    namespace BitmapEditorChange
    {
        enum
        {
            pictureChanged = 1,   ///< the picture changed; previews are refreshed
            committed      = 2,   ///< the change is final
            withRecallProps = 4,  ///< the current tool settings accompany the report
            sessionEnds    = 8
        };
    }

    /** What the painting editor tells the object whose picture it paints. Only bitmapChanged must
        be implemented; the editor never calls editingCancelled or getEditState. */
    class BitmapEditorChangeListener
    {
    public:
        virtual ~BitmapEditorChangeListener() = default;

        /** The picture changed (flags of BitmapEditorChange); the listener takes the picture
            through the control's getCanvasImage. The tool settings come with flag 4, else null. */
        virtual void bitmapChanged (IBitmapEditorControl* control, int flags, RecallProps* recallProps) = 0;

        virtual void editingCancelled (IBitmapEditorControl* control)  { juce::ignoreUnused (control); }

        /** True when the control's session edits this listener's object. */
        virtual bool isEditedBy (IBitmapEditorControl* control)        { juce::ignoreUnused (control); return false; }

        virtual int getEditState (IBitmapEditorControl* control)       { juce::ignoreUnused (control); return 0; }
        virtual void pressNotified (IBitmapEditorControl* control)     { juce::ignoreUnused (control); }
        virtual void editorMoved (IBitmapEditorControl* control)       { juce::ignoreUnused (control); }
    };

    //==============================================================================
    /** The painting editor's control as the objects it paints for drive it. The painting editor
        implements it; the calls are made on the message thread. */
    class IBitmapEditorControl
    {
    public:
        virtual ~IBitmapEditorControl() = default;

        /** Starts a session for the object (its global id becomes the edited object id) with an
            edit target the control keeps a counted reference to (may be null). */
        virtual void beginSession (ObjectWithProperties* object, juce::ReferenceCountedObject* editTarget) = 0;

        /** Appends the listener unless it is present. */
        virtual void addChangeListener (BitmapEditorChangeListener* listener) = 0;
        virtual void removeChangeListener (BitmapEditorChangeListener* listener) = 0;

        /** Shows the picture (owned by the control when ownsImage); keepAsOriginal keeps a copy as
            the session's starting picture unless an original is given. True when the canvas size
            changed. */
        virtual bool setImage (XImage* image, bool ownsImage, bool keepAsOriginal, const XImage* originalSource) = 0;

        /** Shows the image faintly under a mask that is painted (the control owns it). */
        virtual void setAlphaMapBackground (std::unique_ptr<XImage> image) = 0;

        virtual void setMaskEditingMode() = 0;
        virtual void activatePaintTool() = 0;
        virtual void focusEditor() = 0;

        /** Restores tool settings kept with the painted object (null: none kept). */
        virtual void restoreToolSettings (RecallProps* settings, int what) = 0;

        virtual void resetView (bool keepView) = 0;

        /** The picture being painted (kept by the control), or null. */
        virtual XImage* getCanvasImage() = 0;

        /** The session's edit target, or null. */
        virtual juce::ReferenceCountedObject* getEditTarget() = 0;

        /** The global id of the object whose picture is painted; null when no session is open. */
        virtual juce::Uuid getEditedObjectId() = 0;
    };

    //==============================================================================
    /** An object that hands the painting editor the macro recorder of what is painted. */
    class ICanRecordMacro
    {
    public:
        virtual ~ICanRecordMacro() = default;
        /** The recorder for the control's session, or null. */
        virtual IMacroRecorder* getMacroRecorder (IBitmapEditorControl* control) = 0;
    };

    /** An object that gives the painting editor a title for what is painted. */
    class IConnectedFilterInfo
    {
    public:
        virtual ~IConnectedFilterInfo() = default;
        /** 0 with the title set, non-zero when there is none. */
        virtual int getEditTitle (juce::String& title) = 0;
    };

    /** An object that can open its picture (or one of its masks) in the painting editor again. */
    class IEditableInBitmapEditor
    {
    public:
        virtual ~IEditableInBitmapEditor() = default;
        /** Sets up the editing in the control; 0 on success. */
        virtual int openInBitmapEditor (IBitmapEditorControl* control) = 0;
    };

    /** An object whose property sliders may apply while they are dragged. */
    class ISupportsRealtimeSliders
    {
    public:
        virtual ~ISupportsRealtimeSliders() = default;
        /** True when the named property's slider applies while dragging. */
        virtual bool supportsRealtime (const juce::String& propertyName) = 0;
    };
}
