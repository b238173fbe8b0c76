#pragma once

#include "ui/editor/DisplayObject.h"
#include "ui/editor/SurfaceRepeaters.h"
#include "ui/editor/TabletContext.h"
#include "ui/editor/Tool.h"
#include <functional>
#include <memory>

namespace quill
{
    class DrawingSurface;
    class Editor;
    class ToolContextImpl;

    /** Hears every tool change of one surface. */
    class IDrawingSurfaceListener
    {
    public:
        virtual ~IDrawingSurfaceListener() = default;

        /** Sent after every tool change (tool may be null). */
        virtual void toolChanged (DrawingSurface* surface, Tool* tool) = 0;
    };

    /** One layer of an editor: an ordered list of display objects (the first painted first) and
        possibly the current tool. It turns the class library's mouse, wheel and key callbacks and
        the tablet driver's events into calls of its tool and into editor notifications, repeats
        held buttons and keys, runs the space-bar pan and builds the pen values tools read.
        Message thread only. */
    class DrawingSurface : public juce::Component, public ISizeQuery
    {
    public:
        DrawingSurface (Editor& owner, int layerId);
        ~DrawingSurface() override;

        int getLayerId() const noexcept  { return layerId; }
        Editor* getEditor() const noexcept  { return &editor; }

        //==============================================================================
        /** Appends the object (taking a reference) and becomes its surface. */
        void addDisplayObject (DisplayObject* object);
        /** Releases the object; an absent one is ignored. */
        void removeDisplayObject (DisplayObject* object);
        /** Releases all, last first. */
        void clearDisplayObjects();
        DisplayObject* findDisplayObject (const juce::String& name) const;
        int getNumDisplayObjects() const noexcept  { return displayObjects.size(); }
        DisplayObject* getDisplayObject (int index) const noexcept  { return displayObjects[index].get(); }
        /** The union of the objects' bounds (canvas pixels). */
        juce::Rectangle<float> getContentBounds() const;
        /** The first interactive object that a canvas point hits, or null. */
        DisplayObject* findObjectAt (juce::Point<float> canvasPoint) const;

        //==============================================================================
        /** Installs a tool (or none), deactivating the old one when asked. */
        void setTool (Tool::Ptr newTool, bool deactivateOld);
        /** Installs a fresh tool of the editor's factory (none without one). */
        void recreateTool();
        Tool* getTool() const noexcept  { return tool.get(); }
        ToolContextImpl& getToolContext() noexcept  { return *toolContext; }

        void addListener (IDrawingSurfaceListener* listener);
        void removeListener (IDrawingSurfaceListener* listener);

        void notifySettingsChanged (int code, IPropertySet* parameters);
        void notifyViewChanged();
        void notifyCloningSourceChanged();

        void setRepaintHint (float x, float y, float width, float height) noexcept;
        void clearRepaintHint() noexcept;
        const float* getRepaintHint() const noexcept  { return repaintHint; }

        void setPaintEnabled (bool enabled) noexcept  { paintEnabled = enabled; }
        bool isPaintEnabled() const noexcept          { return paintEnabled; }
        void setSurfaceVisible (bool shouldBeVisible) noexcept { visible = shouldBeVisible; }

        /** Asks for an area (surface pixels) to be repainted: every repaint request of the display
            objects and tools goes through here. */
        virtual void repaintArea (juce::Rectangle<int> area)  { repaint (area); }

        /** A surface point in canvas pixels. */
        juce::Point<float> toCanvas (juce::Point<float> surfacePoint) const;

        bool isPenDown() const noexcept  { return penDown; }
        bool isSpacePanActive() const noexcept  { return spacePanActive; }
        int getPressureHistorySize() const noexcept  { return pressureCount; }
        DragRepeaterTimer& getDragRepeater() noexcept  { return *dragRepeater; }
        KeyRepeaterTimer& getKeyRepeater() noexcept    { return *keyRepeater; }

        /** The clock of press times and of the repeaters (tests drive their own). */
        void setClock (std::function<juce::Time()> clock);
        juce::Time now() const;

        //==============================================================================
        void paint (juce::Graphics& g) override;
        void mouseMove (const juce::MouseEvent& e) override;
        void mouseEnter (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
        bool keyPressed (const juce::KeyPress& key) override;
        bool keyStateChanged (bool isKeyDown) override;

        //==============================================================================
        // ISizeQuery
        using juce::Component::getScreenBounds;
        void getScreenBounds (int& x, int& y, int& width, int& height) override;
        void handleTabletEvent (int type, const int* packet, int valueCount, TabletContext& context) override;
        juce::String describeEvent (int type) override;
        void contextChanged() override;
        void setPressureQuery (IPressureQuery* query) override  { pressureQuery = query; }

    private:
        friend class DragRepeaterTimer;
        friend class KeyRepeaterTimer;

        void pressPath (const PenMouseEvent& e);
        void dragDelivery (const PenMouseEvent& e);
        void releasePath (const PenMouseEvent& e);
        void updateHoverCursor (const PenMouseEvent& e);
        void pushPressureSample (float sample) noexcept;
        float meanPressure (int count) const noexcept;

        Editor& editor;
        juce::ReferenceCountedArray<DisplayObject> displayObjects;
        Tool::Ptr tool;
        std::unique_ptr<ToolContextImpl> toolContext;
        const int layerId;
        bool paintEnabled = true;
        bool visible = true;
        bool spacePanActive = false;
        std::unique_ptr<DragRepeaterTimer> dragRepeater;
        std::unique_ptr<KeyRepeaterTimer> keyRepeater;
        bool rightButtonDown = false;
        int deliveredDragCount = 0;
        juce::Array<IDrawingSurfaceListener*> listeners;
        juce::KeyPress lastKey;
        float repaintHint[4] = { 0, 0, 0, 0 };
        bool penDown = false;
        static constexpr int maxPressureSamples = 100;
        float pressureHistory[maxPressureSamples] = {};
        int pressureCount = 0;
        juce::Time mouseDownTime;
        IPressureQuery* pressureQuery = nullptr;
        std::function<juce::Time()> clock;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrawingSurface)
    };
}
