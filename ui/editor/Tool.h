#pragma once

#include "ui/editor/PenMouseEvent.h"
#include <typeinfo>

namespace quill
{
    class BITMAPEDITORUSERPARAMS;
    class Editor;
    class IPropertySet;
    class ToolContext;

    /** The component (a button) that stands for a tool class; a control compares it with its
        buttons to show which tool is active. */
    class ToolClassData : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<ToolClassData>;

        explicit ToolClassData (juce::Component* representedBy = nullptr) noexcept : component (representedBy) {}

        juce::Component* component = nullptr;
    };

    /** Turns the input of the tool surface into an effect. Receives the surface's mouse, key and
        tablet callbacks, converts positions to canvas pixels and reaches its editor only through
        its ToolContext. Shared by counted references. Message thread only. */
    class Tool : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<Tool>;

        /** Tool flags. */
        enum Flags
        {
            oneShot          = 0x01,  ///< replaced by a fresh tool after each left release
            temporaryCapable = 0x02,  ///< may be shown while another tool is suspended
            suspendable      = 0x04,  ///< stays alive under a temporary tool
            notCancellable   = 0x08,  ///< Escape and the cancel command leave it
            takesRightButton = 0x20,
            takesTablet      = 0x80
        };

        Tool() = default;
        explicit Tool (Editor* editorToUse) noexcept : editor (editorToUse) {}
        ~Tool() override;

        //==============================================================================
        /** Stores the pen values, converts to canvas pixels, calls canvasMouseDown. */
        virtual void mouseDown (const PenMouseEvent& e);
        /** Stores the pen values; a drag at least one whole pixel from the press calls canvasMouseDrag. */
        virtual void mouseDrag (const PenMouseEvent& e);
        /** Stores the pen values, converts, calls canvasMouseUp. */
        virtual void mouseUp (const PenMouseEvent& e);
        virtual void mouseMove (const PenMouseEvent& e)   {}
        virtual void mouseEnter (const PenMouseEvent& e)  {}
        virtual void mouseExit (const PenMouseEvent& e)   {}
        /** The tool was installed on a surface. */
        virtual void activate()                           {}
        /** The tool is being replaced. */
        virtual void deactivate()                         {}
        virtual void canvasMouseDrag (juce::Point<float> canvasPoint)  {}
        virtual void canvasMouseDown (juce::Point<float> canvasPoint)  {}
        virtual void canvasMouseUp (juce::Point<float> canvasPoint)    {}
        virtual void canvasMouseHeld (juce::Point<float> canvasPoint, const PenMouseEvent& e)  {}
        /** Sent while a button is held still: converts and calls canvasMouseHeld. */
        virtual void mouseHeld (const PenMouseEvent& e);
        /** The crosshair cursor. */
        virtual juce::MouseCursor getMouseCursor();
        /** A cursor that depends on the event's modifier keys; false when none. */
        virtual bool getModifierCursor (const PenMouseEvent& e, juce::MouseCursor& cursor)  { return false; }
        /** The owner changed tool settings (the painting editor sends (0, null)). */
        virtual void settingsChanged (int code, IPropertySet* parameters)  {}
        /** Zoom or scroll changed. */
        virtual void viewChanged()                                  {}
        virtual void rightMouseDown (const PenMouseEvent& e)        {}
        virtual void rightMouseDrag (const PenMouseEvent& e)        {}
        virtual void rightMouseUp (const PenMouseEvent& e)          {}
        virtual bool isModifierActive (const juce::ModifierKeys&)   { return false; }
        virtual bool showToolMenu()                                 { return false; }
        /** True consumes the key and starts its repetition. */
        virtual bool keyPressed (const juce::KeyPress& key)         { return false; }
        /** The repeated key went up. */
        virtual bool keyReleased (const juce::KeyPress& key)        { return false; }
        /** How many recent tablet pressure samples are averaged. */
        virtual int getPressureSmoothing()                          { return 1; }
        /** The least time in ms between accepted tablet packets. */
        virtual int getSamplingInterval()                           { return 0; }
        /** The tool surface finished a paint. */
        virtual void surfacePainted()                               {}
        /** The cloning source changed: drop cached data. */
        virtual void cloningSourceChanged()                         {}

        //==============================================================================
        Editor* getEditor() const noexcept              { return editor; }
        void setEditor (Editor* newEditor) noexcept     { editor = newEditor; }
        ToolContext* getContext() const noexcept        { return context; }
        void setContext (ToolContext* newContext) noexcept { context = newContext; }

        int getFlags() const noexcept                   { return flags; }
        bool hasFlag (int flag) const noexcept          { return (flags & flag) != 0; }
        void setFlags (int newFlags) noexcept           { flags = newFlags; }

        /** 1 between a left press and its release (set by the surface). */
        bool isPressed() const noexcept                 { return pressed != 0; }
        void setPressed (bool isNowPressed) noexcept    { pressed = isNowPressed ? 1 : 0; }

        ToolClassData* getClassData() const noexcept    { return classData.get(); }
        void setClassData (ToolClassData* data) noexcept { classData = data; }

        const juce::String& getName() const noexcept    { return name; }
        const juce::String& getInfoText() const noexcept { return infoText; }

        /** The pen values of the last press, drag or release. */
        const PenValues& getLastPenValues() const noexcept { return lastPen; }

        /** A surface point in canvas pixels (the inverse of the editor's view transform). */
        juce::Point<float> toCanvas (juce::Point<float> surfacePoint) const;

        /** Repaints a canvas box (corners x0, y0 and x1, y1) through the context: mapped to surface
            pixels, limited by the optional clip (surface pixels), grown by the margin, painted at
            once when `flush`. */
        void repaintCanvasArea (float x0, float y0, float x1, float y1, const juce::Rectangle<float>* clip,
                                int margin, bool flush);

    protected:
        void storePenValues (const PenMouseEvent& e) noexcept { lastPen = e.pen; }

        Editor* editor = nullptr;
        ToolContext* context = nullptr;
        juce::String infoText { "No information..." };
        int pressed = 0;
        int flags = 0;
        ToolClassData::Ptr classData;
        juce::String name;
        PenValues lastPen;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Tool)
    };

    //==============================================================================
    /** Makes the tools of one kind. */
    class ToolFactory
    {
    public:
        virtual ~ToolFactory() = default;

        /** A new tool (given the editor when one is given). */
        virtual Tool::Ptr createTool (Editor* editor) = 0;
        /** True exactly for tools this factory makes. */
        virtual bool isToolOf (const Tool* tool) const = 0;
        /** The class data of the tools it makes, or null. */
        virtual ToolClassData* getClassData() const  { return nullptr; }
    };

    /** The factory of one tool class T (default-constructible), tying every tool it makes to one
        ToolClassData. */
    template <typename T>
    class ToolCreator : public ToolFactory
    {
    public:
        explicit ToolCreator (ToolClassData* data) : classData (data) {}

        Tool::Ptr createTool (Editor* editorToUse) override
        {
            Tool::Ptr tool (new T());
            tool->setClassData (classData.get());
            if (editorToUse != nullptr)
                tool->setEditor (editorToUse);
            return tool;
        }

        bool isToolOf (const Tool* tool) const override
        {
            return tool != nullptr && typeid (*tool) == typeid (T);
        }

        ToolClassData* getClassData() const override  { return classData.get(); }

    private:
        ToolClassData::Ptr classData;
    };
}
