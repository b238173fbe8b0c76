#pragma once

#include "ui/editor/Tool.h"
#include "ui/editor/DisplayObject.h"
#include <memory>
#include <vector>

namespace quill
{
    class DrawingSurface;
    class ICanRecordMacro;
    class IMacroRecorder;
    class UserParameterProvider;
    class XImage;
    class Editor;

    /** A saved view: zoom, both scroll bars (visible start and size, range start and end) and the
        centring offsets. */
    struct ViewState
    {
        juce::uint8 valid = 0;   ///< 1 when filled
        float zoom = 0;
        float hStart = 0, hSize = 0, hRangeStart = 0, hRangeEnd = 0;
        float vStart = 0, vSize = 0, vRangeStart = 0, vRangeEnd = 0;
        float offsetX = 0, offsetY = 0;

        bool operator== (const ViewState&) const = default;
    };

    /** What an editor tells its owner. Every operation receives the editor first. */
    class EditorListener
    {
    public:
        virtual ~EditorListener() = default;

        /** A tool was installed on a surface. */
        virtual void toolChanged (Editor* editor, Tool* tool)  {}
        /** Zoom or scroll position changed. */
        virtual void viewChanged (Editor* editor)  {}
        /** A right click that no tool used (surface pixels). */
        virtual void contextMenuRequested (Editor* editor, juce::Point<float> position)  {}
        /** A left press on a surface, before the tool sees it. */
        virtual void mousePressed (Editor* editor, const PenMouseEvent& e)  {}
        /** Whether the editor may take this zoom. */
        virtual bool canZoomTo (Editor* editor, float zoom)  { return true; }
        /** A tool fetched the canvas image. */
        virtual void canvasImageAccessed (Editor* editor) = 0;
        /** An interactive display object was clicked. */
        virtual void displayObjectClicked (Editor* editor, DisplayObject* object)  {}
        /** A tool asks for the cloning source of a mode. */
        virtual void cloningSourceRequested (Editor* editor, int mode)  {}
        /** The tablet driver's context changed. */
        virtual void tabletContextChanged (Editor* editor)  {}
        /** The E key. */
        virtual void eraserToggleRequested (Editor* editor)  {}
        /** The original picture, or null. */
        virtual XImage* getOriginalImage (Editor* editor)  { return nullptr; }
    };

    /** The zoomable, scrollable picture editor: a stack of equal-size drawing surfaces (layers)
        holding display objects, one of which holds the current tool, over one view model (zoom,
        scroll bars, centring offsets and the transform from canvas to component pixels).

        The tool surface is the surface of layer 3, else the last surface. Message thread only.
    */
    class Editor : public juce::Component, private juce::ScrollBar::Listener
    {
    public:
        /** The layer id of the tool surface. */
        static constexpr int toolLayer = 3;

        Editor();
        ~Editor() override;

        //==============================================================================
        /** Adds and shows the surface (the editor owns it) on top of the others. */
        void addSurface (std::unique_ptr<DrawingSurface> surface);
        int getSurfaceCount() const noexcept  { return (int) surfaces.size(); }
        /** The surface at an index, or null. */
        DrawingSurface* getSurface (int index) const noexcept;
        /** The surface of a layer id, else the last surface, else null. */
        DrawingSurface* getDrawingSurface (int layerId) const noexcept;

        /** Appends the object to the surface of the layer. */
        void addDisplayObject (DisplayObject* object, int layerId);
        /** Removes the object from every surface (null does nothing). */
        void removeDisplayObject (DisplayObject* object);
        void clearDisplayObjects();
        /** The first object of that name, surfaces and objects in order, or null. */
        DisplayObject* findDisplayObject (const juce::String& name) const;

        /** The owner's scroll bars (not owned); the editor listens to both. */
        void setScrollBars (juce::ScrollBar* horizontal, juce::ScrollBar* vertical);
        juce::ScrollBar* getHorizontalScrollBar() const noexcept  { return horizontalScrollBar; }
        juce::ScrollBar* getVerticalScrollBar() const noexcept    { return verticalScrollBar; }

        //==============================================================================
        // The view. The five zooms first read the content bounds and ask canZoomTo; they answer
        // false, changing nothing, when refused or when there is no content to zoom.

        void setCanvasSize (int width, int height, bool repaintNow);
        int getCanvasWidth() const noexcept   { return canvasWidth; }
        int getCanvasHeight() const noexcept  { return canvasHeight; }
        /** Fits the content into the view (at most 1:1 when shrinkOnly and it fits). */
        bool fitToWindow (bool shrinkOnly);
        /** Fills the view with the content. */
        bool fillWindow();
        /** Zoom 1, centred where the content is smaller than the view. */
        bool zoomToActualSize();
        /** Zooms so that the canvas point under the surface point stays there. */
        bool zoomAroundPoint (float x, float y, double newZoom);
        /** Zooms so that the canvas point ends in the middle of the view. */
        bool zoomCentredOn (float canvasX, float canvasY, double newZoom);
        /** Sets the zoom and recentres; scroll bars and listeners' consent are not involved. */
        void setZoom (double newZoom);
        /** Recentres at the current zoom and scrolls back to the origin. */
        void updateView();
        double getZoom() const noexcept  { return zoom; }
        double getOffsetX() const noexcept  { return offsetX; }
        double getOffsetY() const noexcept  { return offsetY; }

        /** Canvas to component (and surface) pixels. */
        const juce::AffineTransform& getViewTransform() const noexcept  { return viewTransform; }
        /** Scale by the zoom, minus the scroll starts, plus the offsets unless asked without. */
        void computeViewTransform (bool withoutOffsets, juce::AffineTransform& out) const;

        /** The union of the surfaces' content bounds (canvas pixels). */
        juce::Rectangle<float> getContentBounds() const;

        void getViewState (ViewState& state) const;
        void setViewState (const ViewState& state, bool notify);

        //==============================================================================
        /** Takes the factory (null: no tool); a suspended tool the factory makes comes back. */
        void setToolFactory (std::unique_ptr<ToolFactory> factory);
        ToolFactory* getToolFactory() const noexcept  { return toolFactory.get(); }
        /** Installs a tool, keeping a suspendable current tool for later when asked and possible. */
        void setTemporaryTool (Tool::Ptr tool, bool suspendCurrent);
        /** Reinstalls the suspended tool; answers it, or null. */
        Tool::Ptr restorePreviousTool();
        /** Replaces a cancellable current tool by a fresh one from the factory. */
        void cancelCurrentTool();
        /** The tool of the tool surface, or null. */
        Tool* getCurrentTool() const;
        /** The tool suspended under a temporary one, or null. */
        Tool* getPreviousTool() const noexcept  { return previousTool.get(); }

        //==============================================================================
        void addListener (EditorListener* listener);
        void removeListener (EditorListener* listener);

        void setUndoManager (juce::UndoManager* manager) noexcept                 { undoManager = manager; }
        juce::UndoManager* getUndoManager() const noexcept                        { return undoManager; }
        void setUserParameterProvider (UserParameterProvider* provider) noexcept  { userParameterProvider = provider; }
        UserParameterProvider* getUserParameterProvider() const noexcept          { return userParameterProvider; }
        void setMacroSource (ICanRecordMacro* source) noexcept                    { macroSource = source; }
        void setCentreCanvas (bool shouldCentre) noexcept                         { centreCanvas = shouldCentre; }
        void setBackgroundColour (juce::Colour colour)                            { backgroundColour = colour; repaint(); }

        /** The macro source's recorder, else the program-wide recorder that records nothing. */
        IMacroRecorder* getMacroRecorder();

        /** Enables or disables painting of every surface. */
        void setPaintEnabled (bool enabled);
        /** Repaints every surface whole. */
        void repaintSurfaces();

        //==============================================================================
        void notifyToolChanged (Tool* tool);
        void notifyViewChanged();
        void notifyContextMenu (juce::Point<float> position);
        void notifyMousePressed (const PenMouseEvent& e);
        void notifyCanvasImageAccessed();
        void notifyDisplayObjectClicked (DisplayObject* object);
        void notifyCloningSourceRequested (int mode);
        void notifyTabletContextChanged();
        void notifyEraserToggle();
        /** Tells the tool of every surface. */
        void notifyCloningSourceChanged();
        /** True without listeners or when every listener agrees (stops at the first refusal). */
        bool canZoomTo (float newZoom);
        /** The first original image a listener gives, or null. */
        XImage* getOriginalImage();

        //==============================================================================
        void paint (juce::Graphics& g) override;
        void resized() override;

    private:
        void scrollBarMoved (juce::ScrollBar* bar, double newRangeStart) override;
        void updateCentring (int cw, int ch);
        void setBar (juce::ScrollBar* bar, double rangeStart, double rangeEnd, double start, double size);
        double hStart() const noexcept;
        double vStart() const noexcept;
        /** Offsets that centre content of w x h at the zoom where it is smaller than the view. */
        void centreOffsets (double contentW, double contentH);
        /** Fits or fills (painting disabled, bars set, tail). */
        bool zoomToScale (double z, double w, double h);
        /** One axis of zoomAroundPoint. */
        void zoomAxis (juce::ScrollBar* bar, double anchor, double canvasCoord, double contentSize,
                       double viewSize, double z, double& offset);
        /** Editor repaint, the tool's viewChanged, the listeners' viewChanged. */
        void announceViewChange();
        /** The end of every view change. */
        void finishViewChange();

        std::vector<std::unique_ptr<DrawingSurface>> surfaces;
        juce::ScrollBar* horizontalScrollBar = nullptr;
        juce::ScrollBar* verticalScrollBar = nullptr;
        double zoom = 1.0;
        double offsetX = 0, offsetY = 0;
        juce::AffineTransform viewTransform;
        std::unique_ptr<ToolFactory> toolFactory;
        UserParameterProvider* userParameterProvider = nullptr;
        juce::Array<EditorListener*> listeners;
        juce::UndoManager* undoManager = nullptr;
        Tool::Ptr previousTool;
        juce::Colour backgroundColour { 0x00FFFFFF };
        ICanRecordMacro* macroSource = nullptr;
        bool centreCanvas = false;
        int canvasWidth = 0, canvasHeight = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
    };
}
