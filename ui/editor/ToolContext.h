#pragma once

#include "ui/editor/BitmapEditorUserParams.h"

namespace quill
{
    class CloningSourceLocation;
    class DisplayObject;
    class Editor;
    class IMacroRecorder;
    class XImage;

    /** The component that takes the colour a colour picker picked. */
    class IHasSelectedColor
    {
    public:
        virtual ~IHasSelectedColor() = default;

        /** Takes the picked colour. */
        virtual void setSelectedColor (juce::Colour colour) = 0;
    };

    /** The editor's owner, which holds the tool settings of each group ("Paint Tools", ...). */
    class UserParameterProvider
    {
    public:
        virtual ~UserParameterProvider() = default;

        /** Fills the set with the current values of the named group. */
        virtual void getUserParameters (Editor* editor, const juce::String& groupName, BITMAPEDITORUSERPARAMS& parameters) = 0;

        /** Takes values a tool sends back for the named group. */
        virtual void setUserParameters (Editor* editor, const juce::String& groupName, const BITMAPEDITORUSERPARAMS& parameters, int flags) = 0;
    };

    /** Everything a tool reaches of its editor: a live surface's context, or a replaying one. */
    class ToolContext
    {
    public:
        virtual ~ToolContext() = default;

        /** Repaints the surface area (surface pixels, truncated to integers); display objects see the
            four-float hint (x, y, width, height) while they paint it. */
        virtual void repaintArea (float x, float y, float width, float height, const float* hint) = 0;
        /** Repaints the whole surface. */
        virtual void repaintSurface() = 0;
        /** Repaints the whole surface of a layer. */
        virtual void repaintLayer (int layerId) = 0;
        /** The recorder tools record their strokes into. */
        virtual IMacroRecorder* getMacroRecorder() = 0;
        /** Fills the set with the named group's current values. */
        virtual void getUserParameters (const juce::String& groupName, BITMAPEDITORUSERPARAMS& parameters) = 0;
        /** The image of the display object "backgroundimage", or null. */
        virtual XImage* getCanvasImage() = 0;
        /** Repaints every surface. */
        virtual void repaintAll() = 0;
        /** Starts a new undo transaction of that name. */
        virtual void beginNewTransaction (const juce::String& name) = 0;
        /** Performs the action through the editor's undo manager (which takes it); false when it
            did not run. */
        virtual bool perform (juce::UndoableAction* action) = 0;
        /** Removes a display object from the tool's surface. */
        virtual void removeDisplayObject (DisplayObject* object) = 0;
        /** Adds a display object to the tool's surface. */
        virtual void addDisplayObject (DisplayObject* object) = 0;
        /** Canvas to surface pixels. */
        virtual juce::AffineTransform getViewTransform() = 0;
        /** Paints every pending area of the window now. */
        virtual void performPendingRepaints() = 0;
        /** The first display object of that name, or null. */
        virtual DisplayObject* findDisplayObject (const juce::String& name) = 0;
        /** The editor's parent as a colour target, or null. */
        virtual IHasSelectedColor* getSelectedColorTarget() = 0;
        /** The location held by the display object "cloningsource", or null. */
        virtual CloningSourceLocation* getCloningSourceLocation() = 0;
        /** Asks the owner for the cloning source of the mode, then answers its data, or null. */
        virtual XImage* getCloningSourceData (int mode) = 0;
        /** A screen point relative to the editor component. */
        virtual juce::Point<float> globalToEditor (juce::Point<int> screenPoint) = 0;
        /** Sends "brushSizeInFinalImageSys" to the group "Paint Tools". */
        virtual void setBrushSizeInFinalImage (float value, int flags) = 0;
        /** Asks the owner for the cloning source of the mode. */
        virtual void requestCloningSource (int mode) = 0;
        /** Sends "baseAngle" to the group "Paint Tools". */
        virtual void setBaseAngle (float value, int flags) = 0;
        /** Sends "transparency" to the group "Paint Tools". */
        virtual void setTransparency (float value, int flags) = 0;
        /** The editor's original image, or null. */
        virtual XImage* getOriginalImage() = 0;
    };

    /** A tool context without a window (replays, offscreen painting): repaints, display objects and
        the owner's settings go nowhere, lookups answer null, and an action runs at once and is
        deleted. Subclasses give the canvas, the settings and the recorder they have. */
    class OffscreenToolContext : public ToolContext
    {
    public:
        void repaintArea (float, float, float, float, const float*) override  {}
        void repaintSurface() override                                        {}
        void repaintLayer (int) override                                      {}
        IMacroRecorder* getMacroRecorder() override                           { return nullptr; }
        void getUserParameters (const juce::String&, BITMAPEDITORUSERPARAMS&) override {}
        XImage* getCanvasImage() override                                     { return nullptr; }
        void repaintAll() override                                            {}
        void beginNewTransaction (const juce::String&) override               {}
        bool perform (juce::UndoableAction* action) override
        {
            const bool done = action != nullptr && action->perform();
            delete action;
            return done;
        }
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
    };
}
