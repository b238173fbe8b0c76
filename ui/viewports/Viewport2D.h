#pragma once

#include "base/QuillJuce.h"
#include "graph/RenderCallbacks.h"
#include "ui/viewports/IGrapheditorCallbacks.h"
#include "ui/viewports/IRenderingControlListener.h"
#include "ui/viewports/IViewport2DListener.h"
#include "ui/viewports/IViewportSynchronizationListener.h"
#include "ui/viewports/Viewport2DListenerEventSource.h"
#include "ui/viewports/ViewportSynchronizationListenerEventSource.h"
#include "ui/viewports/ViewportState.h"
#include "ui/viewports/ViewportTooltip.h"
#include "shell/FilesDropListenerEventSource.h"
#include <optional>

namespace quill
{
    class XImage;
    class Object;
    class ProjectStateSaver;
    class IViewportOwner;
    class IViewportToolbar;
    class GenericFilter;
    class PluginConnection;

    /** Shows the rendered picture of the current variation, zoomed and scrolled over a
        checkerboard. Render jobs deliver their tiles into its preview image from render threads;
        the image and its backdrop are guarded by the viewport's lock, everything else on the
        component belongs to the message thread. */
    /** Hides a viewport's picture for its lifetime (the frame stays grey). */
    class DisableDisplayRenderResultOnViewport;

    class Viewport2D : public juce::Component,
                       public IGrapheditorCallbacks,
                       public juce::FileDragAndDropTarget,
                       public IRenderCallbacks,
                       public juce::DragAndDropTarget,
                       public Viewport2DListenerEventSource,
                       public IRenderingControlListener,
                       public FilesDropListenerEventSource,
                       public IViewport2DListener,
                       public ViewportSynchronizationListenerEventSource,
                       public IViewportSynchronizationListener
    {
    public:
        enum Flags
        {
            mainViewerFlag   = 1,   // main compositing viewer: takes results of any target
            startInPanMode   = 2,
            pickObjectsFlag  = 4
        };

        explicit Viewport2D (int flags);
        ~Viewport2D() override;

        //==============================================================================
        /** Viewer role 1 (main compositing viewer) or 2 (property-pane preview). */
        void setViewerRole (int role);
        int getViewerRole() const noexcept                  { return viewerRole; }
        bool isMainViewer() const noexcept                  { return mainViewer; }

        void setOwner (IViewportOwner* newOwner) noexcept   { owner.store (newOwner); }
        IViewportOwner* getViewportOwner() const noexcept   { return owner.load(); }
        void setToolbar (IViewportToolbar* toolbar) noexcept { state.toolbar = toolbar; }
        IViewportToolbar* getToolbar() const noexcept        { return state.toolbar; }
        void setBusy (bool isBusy) noexcept                 { busy = isBusy; }
        bool isBusy() const noexcept                        { return busy; }

        /** Whether the viewport is shown in the standard layout (the shell sets it on every
            layout switch; false in the simple layout). */
        void setStandardLayout (bool on) noexcept           { standardLayout = on; }
        bool isStandardLayout() const noexcept              { return standardLayout; }

        /** Pan mode forced on and kept (property-pane viewer). */
        void setPanLocked (bool locked);
        bool isPanMode() const noexcept                     { return panMode; }
        void setPanMode (bool on);

        //==============================================================================
        void setZoom (float newZoom);
        float getZoom() const noexcept                      { return zoom; }
        void zoomOneToOne();
        void zoomIn();
        void zoomOut();

        /** Steps the zoom for a zoom key: plus (with or without Shift), "=" and the number pad's
            plus zoom in, minus and the number pad's minus zoom out; keys with Ctrl, Alt or Command
            are none. True when the key was a zoom key and no final render runs. The main window
            hands them here wherever its focus is (except a text field). */
        bool zoomForKey (const juce::KeyPress& key);
        void setFitToWindow (bool fit);
        void setZoomToFit() noexcept                        { fitToWindow = true; }
        bool isFitToWindow() const noexcept                 { return fitToWindow; }
        juce::Point<float> getOffset() const noexcept       { return { offsetX, offsetY }; }
        void setOffset (juce::Point<float> o) noexcept      { offsetX = o.x; offsetY = o.y; }
        void setCentreRequested (bool on) noexcept          { centreRequested = on; }

        /** A canvas smaller than the content area both ways is shown 1:1 and centred. */
        void fitOneToOneIfSmaller();

        /** Offsets that centre the canvas at its preview scale in the content area. */
        void centreCanvas();

        /** Wheel zoom by `increment` notches keeping the image point under `point` in place. */
        void wheelZoom (juce::Point<int> point, double increment);

        struct ViewState
        {
            float zoom = 1.0f, offsetX = 0, offsetY = 0;
            bool fitToWindow = true, centreRequested = false;
        };
        ViewState getViewState() const noexcept;
        void setViewState (const ViewState& v) noexcept;

        juce::Rectangle<int> getContentArea() const noexcept;
        int getSplitRole() const noexcept                   { return state.splitRole; }
        void setSplitRole (int role)                        { state.splitRole = role; }

        /** The split role and, when given, the view's zoom and offsets (fit and centring off). */
        void setSplitRoleAndView (int role, std::optional<ViewState> view);

        /** Image pixels to component pixels as last painted. */
        juce::AffineTransform getViewTransform() const noexcept { return viewTransform; }

        //==============================================================================
        /** A copy of the preview image, or null; taken under the lock. */
        std::unique_ptr<XImage> copyPreviewImage() const;
        juce::Point<int> getPreviewImageSize() const;
        /** Replaces the preview (ownership passes). */
        void setPreviewImage (std::unique_ptr<XImage> image);
        /** Shows the image in place of the render (ownership passes; the one before goes). */
        void setOverrideImage (std::unique_ptr<XImage> image)  { setPreviewImage (std::move (image)); }
        void clearPreview();

        int getRenderStatus() const noexcept                { return state.renderStatus.load(); }
        bool hasPendingRenders() const noexcept             { return state.pendingRenders.load() > 0; }
        bool isRenderTimeValid() const noexcept             { return state.renderDone.load(); }
        juce::int64 getLastRenderDuration() const noexcept  { return state.lastRenderDuration.load(); }
        void setAcceptRenderResults (bool accept) noexcept  { state.acceptRenderResults = accept; }
        void setRefitOnResize (bool on) noexcept            { state.refitOnResize = on; }
        void setReactToFinalRender (bool on) noexcept       { reactToFinalRender = on; }
        /** While false the viewport neither switches to nor shows the full-size result of a final
            render (a batch renders through the queue meanwhile). */
        void setFollowsFinalRender (bool on) noexcept       { reactToFinalRender = on; }
        void setAllowObjectMove (bool on) noexcept          { allowObjectMove = on; }
        void setDisplayRenderResults (bool on) noexcept     { displayRenderResults = on; }
        bool isDisplayingRenderResults() const noexcept     { return displayRenderResults; }
        void setResamplingChoice (int choice) noexcept      { resamplingChoice = choice; }
        int getResamplingChoice() const noexcept            { return resamplingChoice; }
        void setShowZoomTooltip (bool on) noexcept          { state.showZoomTooltip = on; }
        const ViewportTooltip& getZoomTooltip() const noexcept { return tooltip; }
        int getWheelSnapHold() const noexcept               { return wheelSnapHold; }

        void setLockPreview (bool on) noexcept              { lockPreview = on; }
        /** Renders the pin from now on, whether the preview is locked or busy (a caller that
            knows which result matters, as the painting editor showing the composite); nothing
            for a null pin or in the main viewer. Without `renderNow` the pin is only taken: the
            next preview render shows it. */
        void showPreviewTarget (OutputPin* pin, bool renderNow = true);
        bool isLockPreview() const noexcept                 { return lockPreview; }
        void setUseAreaRender (bool on) noexcept            { useAreaRender = on; }
        bool isUseAreaRender() const noexcept               { return useAreaRender; }

        void refreshToolbarButtons();
        void refreshToolbarStatus();
        void refreshZoomLabels();

        //==============================================================================
        /** The pin whose output the preview viewer shows, or null. */
        Pin* getPreviewTarget() const;

        /** A node was selected in the graph editor (preview viewers only). */
        void pinSelected (GraphEditor* editor, OutputPin* pin) override;

        /** A filter is being deleted: a preview target among its outputs is released. */
        void filterRemoving (GraphEditor* editor, GenericFilter* filter) override;

        /** The rendering controls' Abort: the owner runs the command "Abort". */
        void abortRequested() override;

        /** Renders the preview target again. */
        void startPreviewRender();

        /** Host actions (plug-in mode). Without a host connection each shows the "Quillmont plug-in"
            box and changes nothing. */
        void cancelForHost();
        void renderForHost (bool forceFinal);
        void restartRenderForHost (bool forceFinal);

        /** Whether the preview may go back to the host as the result: it must be the finished,
            uncancelled render of the whole canvas at full scale with nothing pending. */
        bool isPreviewAFinishedResult() const;

        /** The frame's "Set Preview Scale to 1:1" toggle: preview at full scale, or fitted again. */
        void changePreviewScale();

        void onFinalRenderStarted();
        void onFinalRenderFinished();
        bool isFullSizeShown() const noexcept               { return fullSizeShown; }

        //==============================================================================
        // IRenderCallbacks (render threads)
        void tileRendered (const XImage* tileImage, juce::Rectangle<int> tileRect, OutputPin* targetPin) override;
        void progressChanged (double progress, OutputPin* targetPin, const juce::String& message) override;
        void renderStarted (int width, int height, int reserved, OutputPin* targetPin) override;
        void renderReset() override;
        void renderFinished (bool cancelled, OutputPin* targetPin) override;
        int getRenderMode() override;
        void renderQueued() override {}
        void setRenderItem (IRenderItem*) override {}
        void clearRenderItem (IRenderItem*) override {}
        juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> getOwner() override { return {}; }

        // IViewport2DListener: follows the render area of the main viewer.
        void renderAreaPainted (Viewport2D* viewport) override;
        void renderAreaChanged (Viewport2D* viewport) override;

        // IViewportSynchronizationListener: repeats the other viewport's view changes.
        void wheelZoomed (Viewport2D* source, juce::Point<int> mousePoint, double increment) override;
        void fitToWindowChosen (Viewport2D* source) override;
        void zoomedToActualPixels (Viewport2D* source) override;
        void offsetChanged (Viewport2D* source, int x, int y, bool fit) override;
        void zoomChanged (Viewport2D* source, double newZoom) override;
        void pointerEntered (Viewport2D* source) override;

        //==============================================================================
        /** The command "Use render area": arms drawing without an area, removes a set one. */
        void areaRenderCommand();
        /** Render area off, fit to window. */
        void clearRenderAreaAndFit();
        /** Moves every 2-D object by the set area's origin and makes the canvas its size, in one step. */
        void cropCanvasToRenderRectangle();
        /** The full-resolution canvas point under a component position, clamped to the image. */
        juce::Point<float> getCanvasPointAt (juce::Point<float> position) const;
        int getInteractionMode() const noexcept             { return interactionMode; }
        /** The object picked for moving, or null. */
        Object* getSelectedObject() const noexcept          { return selectedObject.get(); }
        void clearSelectionMarker();

        /** Picks the object for moving: its marker (when it shows a styled picture), the active
            object. Null clears the marker. */
        void setSelectedObject (Object* object, bool inGroup);

        /** After a render: the marker follows the active object's position and result size, or goes
            when the active object no longer shows a styled picture. */
        void updateSelectionMarker();

        /** The marked canvas rectangle, when there is a marker. */
        std::optional<juce::Rectangle<float>> getSelectionMarker() const { return selectionMarker; }

        /** The context menu's item: 1 crops the canvas to the render area, 2 copies the preview
            to the clipboard. Both need a render area. */
        void contextMenuItemChosen (int item);

        //==============================================================================
        void paint (juce::Graphics& g) override;
        void resized() override;
        void mouseEnter (const juce::MouseEvent& e) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
        /** The arrow keys scroll the view by a tenth of its size. */
        bool keyPressed (const juce::KeyPress& key) override;

        /** Shifts the picture by a distance in component pixels (fit to window off); the
            synchronised viewports follow. */
        void panBy (juce::Point<float> distance);

        //==============================================================================
        /** Files may be dropped unless the program runs as a plug-in. */
        bool isInterestedInFileDrag (const juce::StringArray& files) override;
        /** The main viewer hands dropped files to its files-drop listeners (they open them). */
        void filesDropped (const juce::StringArray& files, int x, int y) override;

        /** The main viewer takes styles and presets dragged from the style database. */
        bool isInterestedInDragSource (const SourceDetails& details) override;
        /** A style dropped on an object: the owner applies it to that object. */
        void itemDropped (const SourceDetails& details) override;

        /** The object under a component position, or null. */
        Object* findObjectAt (juce::Point<float> position) const;

    private:
        /** Whether a report of this target is for another pin than the preview viewer's. */
        bool isForeignTarget (OutputPin* targetPin) const;
        void zoomStep (bool in);
        void postRepaintOfContent();
        /** Runs fn with this viewport on the message thread, unless the viewport has gone by then. */
        template <typename Fn> void postToMessageThread (Fn&& fn)
        {
            juce::MessageManager::callAsync ([safe = selfReference, fn = std::forward<Fn> (fn)]() mutable
            {
                if (auto* viewport = safe.get())
                    fn (*viewport);
            });
        }
        void applyFitAndCentring (int imageWidth, int imageHeight, juce::Rectangle<int> area);
        void drawRenderAreaFrame (juce::Graphics& g);
        void drawSelectionMarker (juce::Graphics& g);
        static void strokeDashedFrame (juce::Graphics& g, juce::Rectangle<float> r, const juce::AffineTransform& t);
        void setInteractionMode (int mode);
        void showContextMenu();
        bool checkHostConnected();
        /** The common part of the two return actions: ask to return, then the preview or a final render. */
        void returnToHost (bool forceFinal, bool exitAfterwards, bool reportFailure);
        void sendPreviewToHost (PluginConnection& host);
        void postHostButtons (bool apply, bool cancel);
        /** The host session's steps at the end of a render (render thread); false when the rest of
            the finish is to be skipped. */
        bool finishHostSession (bool cancelled);

        const bool mainViewer;
        int viewerRole = 1;
        std::atomic<IViewportOwner*> owner { nullptr };
        bool busy = false, panLocked = false, panMode = false, standardLayout = true;
        float zoom = 1.0f, offsetX = 0, offsetY = 0;
        bool fitToWindow = true, centreRequested = false;
        int wheelAnchorCount = 0;
        juce::Point<int> wheelAnchor;
        int wheelSnapHold = 0;
        bool fullSizeShown = false, finalRenderRunning = false;
        int fullSizeWidth = 0, fullSizeHeight = 0;
        std::atomic<bool> lockPreview { false }, useAreaRender { false };
        bool reactToFinalRender = true;
        juce::AffineTransform viewTransform;
        int resamplingChoice = 1;
        bool allowObjectMove = true;
        bool displayRenderResults = true;

        int interactionMode = 0;       // 0 none, 1 moving an object, 2 panning
        juce::Point<float> dragStartOffset, objectStart;
        float dragStartZoom = 1.0f;
        bool pressPending = false, paintedSinceMove = true;
        bool middleButtonPan = false;   // a middle-button drag pans in every mode
        juce::ReferenceCountedObjectPtr<Object> selectedObject;
        std::optional<juce::Rectangle<float>> selectionMarker;   // canvas rectangle of the picked object
        std::unique_ptr<ProjectStateSaver> moveUndoScope;         // open from the press to the release
        bool markerMoved = false, markerInGroup = false;
        static std::optional<juce::Rectangle<float>> getMarkerFor (Object* object);

        mutable juce::CriticalSection lock;
        std::unique_ptr<XImage> previewImage;    // lock
        std::unique_ptr<XImage> backdropImage;   // lock

        ViewportState state;
        ViewportTooltip tooltip;
        juce::WeakReference<Viewport2D> selfReference;

        JUCE_DECLARE_WEAK_REFERENCEABLE (Viewport2D)
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Viewport2D)
    };

    class DisableDisplayRenderResultOnViewport
    {
    public:
        explicit DisableDisplayRenderResultOnViewport (Viewport2D& v) : viewport (v)   { viewport.setDisplayRenderResults (false); }
        ~DisableDisplayRenderResultOnViewport()                                         { viewport.setDisplayRenderResults (true); }

    private:
        Viewport2D& viewport;
        JUCE_DECLARE_NON_COPYABLE (DisableDisplayRenderResultOnViewport)
    };
}
