#pragma once

#include "base/QuillJuce.h"
#include "ui/viewports/IViewportToolbar.h"
#include "ui/viewports/IViewport2DListener.h"
#include "shell/services/IGlobalEventListener.h"
#include <atomic>
#include <optional>
#include <array>
#include "ui/viewports/ViewSynchronization.h"
#include "ui/viewports/FullScreenViewportFrame.h"
#include "ui/viewports/BeforeImageBuilderThread.h"

namespace quill
{
    class Viewport2D;

    /** Holds a Viewport2D above a 32-pixel toolbar strip: zoom buttons, the preview-pane toggles,
        render time and preview scale, the progress bar with Abort while rendering, and the plug-in
        host buttons. Its viewport drives it through IViewportToolbar. */
    class DecoratedViewportFrame : public juce::Component,
                                   public juce::Button::Listener,
                                   public IViewportToolbar,
                                   public IViewport2DListener,
                                   public IGlobalEventListener,
                                   private juce::AsyncUpdater
    {
    public:
        explicit DecoratedViewportFrame (bool withCompareControls);
        ~DecoratedViewportFrame() override;

        /** The main viewport, or null. */
        Viewport2D* getViewport() const noexcept            { return viewport.get(); }

        /** Replaces the main viewport (owned); the frame becomes its toolbar and listener. */
        void setViewport (std::unique_ptr<Viewport2D> newViewport);

        /** 0 Before, 1 Split, 2 Side-by-side, 3 After. */
        int getCompareMode() const noexcept                 { return compareMode; }

        /** Shows the mode, carrying the view over from the current one; nothing when it is shown. */
        void setCompareMode (int mode);

        /** Moves the frame into a window over the monitor of its main window, or back. */
        void toggleFullScreen();
        bool isInFullScreen() const noexcept                { return inFullScreen; }
        /** The full-screen window while it is shown. */
        juce::Component* getFullScreenWindow() const noexcept;

        /** Queues a composition of the before picture (bit 0: also when it has one already; bit 1:
            copy the main viewport's view afterwards). Message thread. */
        void buildBeforeImage (int mode);

        /** The builder thread of the before picture (compare frames only), or null. */
        BeforeImageBuilderThread* getBeforeImageBuilder() const noexcept { return beforeImageBuilder.get(); }

        /** The before viewport, made the first time a mode other than After is shown; or null. */
        Viewport2D* getBeforeViewport() const noexcept      { return beforeViewport.get(); }

        /** The progress bar's text and colour as last set on the message thread. */
        juce::String getProgressText() const                { return progressText; }
        juce::Colour getProgressColour() const noexcept     { return progressColour; }

        /** The child of that component name (buttons by name, labels by their names). */
        juce::Component* findChild (const juce::String& name) const;

        // IViewportToolbar
        void refreshButtons (Viewport2D* v) override;
        void updateStatus (Viewport2D* v) override;
        void showRenderFinished (Viewport2D* v) override;
        void showRenderProgress (Viewport2D* v) override;
        void showHostButtons (Viewport2D* v, bool showApply, bool showCancel, bool relayout) override;
        void showHostImageLoading (Viewport2D* v) override;
        void showHostControls (Viewport2D* v) override;
        void setHostImageLoadingProgress (Viewport2D* v, double fraction) override;
        void setProgress (Viewport2D* v, double fraction) override;
        bool isPreviewScaleForcedOneToOne (Viewport2D* v) override;
        void updateZoomLabels (Viewport2D* v) override;
        double getProgress (Viewport2D* v) override;

        // IViewport2DListener
        void activeChanged (Viewport2D* v, bool active) override;

        // IGlobalEventListener: document changes rebuild the before picture.
        void objectLoaded (const GlobalEvent&) override             { postBeforeImageBuild (1); }
        void objectMoved (Object2D*) override                       { postBeforeImageBuild (1); }
        void objectRemoved (const GlobalEvent&) override            { postBeforeImageBuild (3); }
        void sourcePropertyChanged (const GlobalEvent&) override    { postBeforeImageBuild (3); }
        void undone (const GlobalEvent&) override                   { postBeforeImageBuild (3); }
        void redone (const GlobalEvent&) override                   { postBeforeImageBuild (3); }
        void objectResized (const GlobalEvent&) override            { postBeforeImageBuild (3); }
        void canvasChanged (CanvasSetup*) override                  { if (! objectResizeInProgress) postBeforeImageBuild (3); }
        void objectResizeBegin (Object2D*) override                 { objectResizeInProgress = true; }
        void objectResizeEnd (Object2D*) override                   { objectResizeInProgress = false; }

        void buttonClicked (juce::Button* button) override;
        void resized() override;
        void paint (juce::Graphics& g) override;
        void paintOverChildren (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent& e) override;

        /** The progress bar text for a value (over 1 shows 100.00%), the preview scale, whether
            the render is being cancelled and whether it is the full-size render for the host
            (plug-in mode, the session returning with the result); with its colour. */
        static std::pair<juce::String, juce::Colour> makeProgressText (double value, float previewScale, bool cancelling,
                                                                       bool forHost = false);

    private:
        bool isOwn (Viewport2D* v) const noexcept           { return v != nullptr && v == viewport.get(); }
        void handleAsyncUpdate() override;
        void setZoomControlsVisible (bool visible);
        void setHostControlsOnly();
        juce::DrawableButton* makeButton (const char* name, const char* tooltip, const juce::String& stem, bool toggle);
        static float currentPreviewScale();
        static bool isRenderingForHost();

        const bool compareControls;
        int compareMode = 3;
        std::unique_ptr<Viewport2D> viewport, beforeViewport;
        juce::CriticalSection modeLock;
        void leaveFullScreen();
        bool inFullScreen = false;
        int indexInParent = -1;
        juce::Rectangle<int> boundsBeforeFullScreen;
        juce::Component::SafePointer<juce::Component> parentBeforeFullScreen;
        std::optional<ViewSynchronization> beforeState, afterState;
        std::unique_ptr<FullScreenViewportFrame> fullScreenWindow;
        std::unique_ptr<BeforeImageBuilderThread> beforeImageBuilder;
        Viewport2D* getTargetViewport() const noexcept      { return compareMode == 0 && beforeViewport != nullptr ? beforeViewport.get() : viewport.get(); }
        void ensureBeforeViewport();
        void layOutViewports();
        void postBeforeImageBuild (int mode);
        bool objectResizeInProgress = false;
        void layOutCompareControls();
        void setCompareToggles();
        juce::DrawableButton* makeCompareToggle (int index, int width);

        // Before, Split, Side-by-side ("Compare"), After, in mode order.
        std::array<juce::DrawableButton*, 4> compareToggles {};
        std::array<int, 4> compareToggleWidths { -1, -1, -1, -1 };
        juce::OwnedArray<juce::Label> compareLabels;

        juce::OwnedArray<juce::Component> owned;
        juce::DrawableButton *lockPreviewButton, *areaRenderButton, *renderButton, *zoomOutButton, *oneToOneButton,
                             *zoomInButton, *fitButton, *fullScreenButton = nullptr, *previewScaleFrame,
                             *forceOneToOneButton, *cancelButton, *applyButton, *applyExitButton,
                             *quitFullScreenButton = nullptr;
        juce::Label renderTimeLabel { "lastRenderingTime" }, zoomLabel { "zoomfactor" }, previewScaleLabel { "previewscale" };
        juce::TextButton abortButton { "Abort" };

        // Render threads write the atomic value; the bar reads its message-thread copy.
        std::atomic<double> renderProgressValue { 0.0 };
        double renderProgressShown = 0.0, hostProgress = 0.0;
        juce::ProgressBar renderProgressBar { renderProgressShown }, hostProgressBar { hostProgress };
        juce::String progressText;
        juce::Colour progressColour { 0xFF808080 };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DecoratedViewportFrame)
    };
}
