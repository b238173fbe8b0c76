/*
 * Frames a main viewport with a toolbar strip and, if asked for, with compare controls, a lazily
 * made before viewport and a full-screen mode. Viewports and the host report through the show, set
 * and update methods, which ignore a viewport that isOwn rejects, switch the visibility of
 * controls and then call resized to close the gaps. Clicks go the other way, from buttonClicked to
 * a viewport or its owner. compareMode (0 before, 1 split, 2 side by side, 3 after) decides which
 * viewports are children and how they are laid out, and buildBeforeImage feeds the before viewport
 * through a worker thread.
 */
#include "ui/viewports/DecoratedViewportFrame.h"
#include "ui/viewports/Viewport2D.h"
#include "ui/viewports/IViewportOwner.h"
#include "ui/viewports/ViewportGeometry.h"
#include "ui/viewports/ViewSynchronization.h"
#include "shell/widgets/ImageButtons.h"
#include "document/CanvasSetup.h"
#include "document/DocumentState.h"
#include "document/Project.h"
#include "foundation/InterfaceImages.h"
#include "graph/RenderExecutionThread.h"
#include "shell/services/AppEnvironment.h"
#include "shell/services/PluginConnection.h"
#include "core/AppFlags.h"

namespace quill
{
    // Without compare controls the toggles, both full-screen buttons and the builder thread stay
    // null, and the other methods test for that. The children are added in an order that matters,
    // since a later child lies in front of an earlier one.
    DecoratedViewportFrame::DecoratedViewportFrame (bool withCompareControls)
        : compareControls (withCompareControls)
    {
        lockPreviewButton  = makeButton ("Lock Preview", "Locks the preview to the current filter", "locked", true);
        areaRenderButton   = makeButton ("Use Area Render", "Use the Render Area in this view", "render_rect", true);
        renderButton       = makeButton ("Render", "Render", "render", false);
        zoomOutButton      = makeButton ("Zoom out", "Zoom out", "zoom_group_left", false);
        oneToOneButton     = makeButton ("1:1", "1:1", "zoom_group_middle", false);
        zoomInButton       = makeButton ("Zoom in", "Zoom in", "zoom_group_right", false);
        fitButton          = makeButton ("Fit to window", "Fit to window", "fit_to_window_cut", false);
        if (compareControls)
            fullScreenButton = makeButton ("Full screen", "Full Screen", "fullSrceen", true);

        if (compareControls)
        {
            // Added from last to first, so the first toggle ends up in front of the others. The
            // width of 36 is provisional; layOutCompareControls replaces a toggle once the width
            // of its label is known.
            for (int i : { 3, 2, 1, 0 })
                compareToggles[(size_t) i] = makeCompareToggle (i, 36);
            for (auto* text : { "Before", "Split", "Side-by-side", "After" })
            {
                auto* label = compareLabels.add (new juce::Label ({}, TRANS (text)));
                label->setJustificationType (juce::Justification::centred);
                // The label lies over its toggle and would swallow the click, so it takes the
                // click itself and the frame, as its mouse listener, handles it in mouseDown.
                label->setInterceptsMouseClicks (true, false);
                label->addMouseListener (this, false);
                addAndMakeVisible (label);
            }
        }

        renderTimeLabel.setColour (juce::Label::textColourId, juce::Colour (0xFF555555));
        // Added hidden; updateStatus shows it once the viewport has a valid render time.
        addChildComponent (renderTimeLabel);
        addAndMakeVisible (zoomLabel);

        {
            const auto frameImage = loadInterfaceImage ("preview_scale_long.png");
            auto frame = createImageButton3 (frameImage, frameImage, frameImage, nullptr, "Current Previewscale",
                                             TRANS ("Current Previewscale"), true, juce::DrawableButton::ImageStretched, 0.7f);
            frame->setInterceptsMouseClicks (false, false);   // a frame behind the label, not a control
            previewScaleFrame = frame.get();
            addAndMakeVisible (owned.add (frame.release()));
        }
        addAndMakeVisible (previewScaleLabel);
        forceOneToOneButton = makeButton ("Previewscale set to 1:1", "Set Preview Scale to 1:1", "actual_pixels_right", true);

        abortButton.setButtonText (TRANS ("Abort"));
        abortButton.addListener (this);
        addChildComponent (abortButton);
        renderProgressBar.setColour (juce::ProgressBar::foregroundColourId, juce::Colour (0xFF808080));
        addChildComponent (renderProgressBar);

        cancelButton    = makeButton ("Cancel", "Discard all changes and return to the host", "cancel_plugin", false);
        applyButton     = makeButton ("Apply", "Run the final render and return to the host", "save", false);
        applyExitButton = makeButton ("Apply & Exit", "Run the final render, return to the host and exit Quillmont", "apply_and_exit", false);
        // Hidden until showHostButtons, showHostImageLoading or showHostControls asks for them.
        for (auto* b : { cancelButton, applyButton, applyExitButton })
            b->setVisible (false);
        hostProgressBar.setColour (juce::ProgressBar::foregroundColourId, juce::Colour (0xFF808080));
        addChildComponent (hostProgressBar);

        if (compareControls)
        {
            quitFullScreenButton = makeButton ("Full screen", "Quit Full Screen", "full_screen_off", false);
            quitFullScreenButton->setVisible (false);
        }

        if (compareControls)
        {
            // The thread runs for the frame's whole life and sleeps while its queue is empty. The
            // destructor has to undo both this and the listener registration below.
            beforeImageBuilder = std::make_unique<BeforeImageBuilderThread>();
            beforeImageBuilder->startThread();
            AppEnvironment::getInstance()->addListener (this);
        }

        updateStatus (nullptr);
    }

    // The order matters: pending callbacks and the full-screen window go first, then the
    // registrations with longer-lived objects, then the worker thread, and only after that may the
    // viewports be deleted with the other members.
    DecoratedViewportFrame::~DecoratedViewportFrame()
    {
        cancelPendingUpdate();
        if (fullScreenWindow != nullptr)
        {
            // Ending the modal state may still deliver its callback later; that callback holds a
            // safe pointer and does nothing once the frame is gone.
            fullScreenWindow->exitModalState (0);
            fullScreenWindow.reset();
        }
        if (viewport != nullptr)
            viewport->setToolbar (nullptr);
        if (compareControls)
            if (auto* environment = AppEnvironment::getInstanceWithoutCreating())
                environment->removeListener (this);
        beforeImageBuilder.reset();   // stops and waits: its commands hold the viewports
        if (viewport != nullptr && beforeViewport != nullptr)
            viewport->removeSynchronizationListener (beforeViewport.get());
    }

    // Loads three pictures by naming rule: the stem "render" gives render.png, render_hover.png
    // and render_on.png. The owned array keeps the button alive, so the returned pointer must not
    // be deleted. The name is what findChild looks for, while only the tooltip is translated.
    juce::DrawableButton* DecoratedViewportFrame::makeButton (const char* name, const char* tooltip,
                                                               const juce::String& stem, bool toggle)
    {
        auto button = createImageButton3 (loadInterfaceImage (stem + ".png"), loadInterfaceImage (stem + "_hover.png"),
                                          loadInterfaceImage (stem + "_on.png"), this, name, TRANS (tooltip),
                                          toggle, juce::DrawableButton::ImageRaw, 0.7f);
        auto* raw = button.get();
        addAndMakeVisible (owned.add (button.release()));
        return raw;
    }

    // Makes the toggle for a mode, or replaces it when its width changes. The pictures are drawn
    // at a fixed width, so a new width needs a new button; the old one's state, bounds and place
    // among the children are carried over.
    juce::DrawableButton* DecoratedViewportFrame::makeCompareToggle (int index, int width)
    {
        static const char* const names[] { "Before", "Split", "Compare", "After" };
        auto segment = [&] (const juce::String& file)
        {
            // The segment image drawn unscaled: aligned left, centred or aligned right, with a faint
            // separator at the right edge of all but the last.
            const auto source = loadInterfaceImage (file);
            juce::Image image (juce::Image::ARGB, juce::jmax (1, width), 20, true);
            juce::Graphics g (image);
            // For a 40 pixel picture in a toggle 60 wide, x is 0 for the first, 10 for the two in
            // the middle and 20 for the last.
            const int x = index == 0 ? 0 : index == 3 ? width - source.getWidth() : (width - source.getWidth()) / 2;
            g.drawImageAt (source, x, (20 - source.getHeight()) / 2);
            if (index < 3)
            {
                g.setColour (juce::Colours::black.withAlpha (0.3f));
                g.drawLine ((float) width - 1, 4.0f, (float) width - 1, 17.0f, 0.5f);
            }
            return image;
        };

        auto* previous = compareToggles[(size_t) index];
        const bool wasOn = previous != nullptr && previous->getToggleState();
        auto button = createImageButton3 (segment ("split_buttons.png"), segment ("split_buttons_hover.png"),
                                          segment ("split_buttons_on.png"), this, names[index], {}, true,
                                          juce::DrawableButton::ImageRaw, 0.7f);
        // Set silently, because a notification would come back through buttonClicked and change
        // the mode.
        button->setToggleState (wasOn, juce::dontSendNotification);
        auto* raw = button.get();
        if (previous != nullptr)
        {
            raw->setBounds (previous->getBounds());
            // Inserted at the old toggle's index, so deleting the old one on the next line leaves
            // the new one at the same depth, still behind the labels.
            addAndMakeVisible (raw, getIndexOfChildComponent (previous));
            owned.removeObject (previous);
        }
        else
        {
            addAndMakeVisible (raw);
        }
        owned.add (button.release());
        // The old pointer in this slot now refers to a deleted button, so it must be overwritten
        // before anyone reads the array.
        compareToggles[(size_t) index] = raw;
        compareToggleWidths[(size_t) index] = width;
        return raw;
    }

    // Makes the toggles match compareMode, with one on and the rest off. It does nothing when
    // there are no toggles, and it sends no notification, so it can be called from a click
    // handler.
    void DecoratedViewportFrame::setCompareToggles()
    {
        for (int i = 0; i < 4; ++i)
            if (auto* toggle = compareToggles[(size_t) i])
                toggle->setToggleState (i == compareMode, juce::dontSendNotification);
    }

    // Places the four toggles and their labels side by side from x = 0, then shifts the whole row
    // to the middle. Two passes are needed because the total width is known only after the first.
    void DecoratedViewportFrame::layOutCompareControls()
    {
        if (! compareControls || compareLabels.size() != 4)
            return;
        const int h = getHeight();
        const int s = compareLabels[0]->getFont().getStringWidth (" ... ");
        int x = 0;
        std::array<int, 4> starts {};
        for (int i = 0; i < 4; ++i)
        {
            // A label is at least as wide as " ... " plus 4. With a text 40 wide and dots 15 wide,
            // c is 44, the toggle is 48 wide and the next column starts 48 further right.
            const int c = juce::jmax (compareLabels[i]->getFont().getStringWidth (compareLabels[i]->getText()) + 4, s + 4);
            // The button is rebuilt only when its width differs, so an ordinary resize just moves
            // the existing ones.
            if (compareToggleWidths[(size_t) i] != c + 4)
                makeCompareToggle (i, c + 4);
            starts[(size_t) i] = x;
            // The toggle ends at h - 32, exactly where the toolbar strip begins. The label is
            // taller, but its centred text falls on nearly the same middle line.
            compareToggles[(size_t) i]->setBounds (x, h - 52, c + 4, 20);
            compareLabels[i]->setBounds (x + 2, h - 57, c, 32);
            x += c + 4;
        }
        // In a frame 800 wide, a row of 200 is moved right by 400 - 100 = 300.
        const int shift = getWidth() / 2 - x / 2;
        for (int i = 0; i < 4; ++i)
        {
            compareToggles[(size_t) i]->setTopLeftPosition (compareToggles[(size_t) i]->getX() + shift, compareToggles[(size_t) i]->getY());
            compareLabels[i]->setTopLeftPosition (compareLabels[i]->getX() + shift, compareLabels[i]->getY());
        }
        setCompareToggles();
    }

    // The index of a label is also its compare mode. The toggles are set again afterwards because
    // setCompareMode returns early when the mode is unchanged or there is no viewport.
    void DecoratedViewportFrame::mouseDown (const juce::MouseEvent& e)
    {
        for (int i = 0; i < compareLabels.size(); ++i)
            if (e.eventComponent == compareLabels[i])
            {
                setCompareMode (i);
                setCompareToggles();
                return;
            }
    }

    // Searches direct children only and returns the first match in child order, or null.
    juce::Component* DecoratedViewportFrame::findChild (const juce::String& name) const
    {
        for (auto* child : getChildren())
            if (child->getName() == name)
                return child;
        return nullptr;
    }

    // Takes ownership of the new viewport and deletes the previous one. Passing null just removes
    // the current viewport.
    void DecoratedViewportFrame::setViewport (std::unique_ptr<Viewport2D> newViewport)
    {
        if (viewport != nullptr && viewport != newViewport)
        {
            // The old viewport is unhooked before the assignment below deletes it, so that it
            // can't call a toolbar or listener it no longer belongs to.
            removeChildComponent (viewport.get());
            viewport->removeViewport2DListener (this);
            viewport->setToolbar (nullptr);
        }
        viewport = std::move (newViewport);
        if (viewport == nullptr)
            return;

        viewport->setToolbar (this);
        viewport->addViewport2DListener (this);
        addAndMakeVisible (*viewport, 0);   // below the toolbar's controls
        resized();
    }

    //==============================================================================
    float DecoratedViewportFrame::currentPreviewScale()
    {
        auto* project = CurrentDocument::getProject();
        return project != nullptr ? project->getCanvasSetup().getPreviewScale() : 1.0f;
    }

    // Copies the viewport's settings into the buttons without notification; otherwise showing a
    // state would set it again through buttonClicked. A main viewer has neither an area render
    // button nor a render button.
    void DecoratedViewportFrame::refreshButtons (Viewport2D* v)
    {
        if (! isOwn (v))
            return;
        areaRenderButton->setVisible (! v->isMainViewer());
        areaRenderButton->setToggleState (v->isUseAreaRender(), juce::dontSendNotification);
        renderButton->setVisible (! v->isMainViewer());
        lockPreviewButton->setToggleState (v->isLockPreview(), juce::dontSendNotification);
    }

    // Applies to a main viewer only; others keep their labels as they are.
    void DecoratedViewportFrame::updateStatus (Viewport2D* v)
    {
        if (! isOwn (v) || ! v->isMainViewer())
            return;
        renderTimeLabel.setText (ViewportGeometry::getRenderTimeText (v->getLastRenderDuration()), juce::dontSendNotification);
        renderTimeLabel.setVisible (v->isRenderTimeValid());
        const auto scaleText = juce::String::formatted (TRANS ("Preview scale: %2.2f"), (double) currentPreviewScale());
        // Compared before the text is set, since afterwards the old text is lost. An unchanged
        // scale thus costs no new layout.
        const bool scaleTextChanged = scaleText != previewScaleLabel.getText();
        previewScaleLabel.setText (scaleText, juce::dontSendNotification);
        if (scaleTextChanged)
            resized();   // the label's frame follows its text width
        forceOneToOneButton->setToggleState (CanvasSetup::isPreviewScaleForced1to1(), juce::dontSendNotification);
        zoomLabel.setText (juce::String::formatted (TRANS ("Zoom: %2.2f"), (double) v->getZoom()), juce::dontSendNotification);
    }

    void DecoratedViewportFrame::setZoomControlsVisible (bool visible)
    {
        for (auto* b : { zoomInButton, zoomOutButton, oneToOneButton, fitButton })
            b->setVisible (visible);
        if (fullScreenButton != nullptr)
            fullScreenButton->setVisible (visible);
    }

    // Returns the strip from progress display to normal controls, chosen by the viewer's role.
    // Role 1 gets the render button unless it is the main viewer; role 2 gets the lock button and,
    // unless main, the area button. It changes nothing while the host's image is loading, since
    // that display has priority.
    void DecoratedViewportFrame::showRenderFinished (Viewport2D* v)
    {
        if (! isOwn (v) || hostProgressBar.isVisible())
            return;
        // Back to zero, so that showRenderProgress recognises the next render as a new one and
        // starts it at 0.01.
        renderProgressValue = 0.0;
        renderProgressShown = 0.0;

        const bool main = v->isMainViewer();
        if (v->getViewerRole() == 1)
        {
            lockPreviewButton->setVisible (false);
            areaRenderButton->setVisible (false);
            renderButton->setVisible (! main);
        }
        else if (v->getViewerRole() == 2)
        {
            lockPreviewButton->setVisible (true);
            areaRenderButton->setVisible (! main);
            renderButton->setVisible (false);
        }
        setZoomControlsVisible (true);
        zoomLabel.setVisible (false);
        abortButton.setVisible (false);
        renderProgressBar.setVisible (false);

        const bool scaleControls = main && v->getViewerRole() == 1;
        previewScaleLabel.setVisible (scaleControls);
        previewScaleFrame->setVisible (scaleControls);
        forceOneToOneButton->setVisible (scaleControls);
        // Called after the visibility changes, because resized gives places in the button row to
        // visible controls only.
        resized();
    }

    // The counterpart of showRenderFinished: hides the normal controls to make room for the bar
    // and the abort button. It touches the components directly, so it belongs on the message
    // thread.
    void DecoratedViewportFrame::showRenderProgress (Viewport2D* v)
    {
        if (! isOwn (v) || hostProgressBar.isVisible())
            return;
        lockPreviewButton->setVisible (false);
        areaRenderButton->setVisible (false);
        renderButton->setVisible (false);
        setZoomControlsVisible (false);
        zoomLabel.setVisible (false);
        previewScaleLabel.setVisible (false);
        previewScaleFrame->setVisible (false);
        forceOneToOneButton->setVisible (false);
        abortButton.setVisible (true);

        // A render that has reported nothing yet starts at 1 percent; progress already stored by
        // setProgress is kept.
        if (renderProgressValue.load() == 0.0)
            renderProgressValue = 0.01;
        // Called directly instead of being posted, so the bar has its current text and colour
        // before it becomes visible.
        handleAsyncUpdate();
        renderProgressBar.setVisible (true);
        resized();
    }

    // The two apply buttons share one flag. Passing relayout as false leaves the positions alone,
    // which suits a caller that lays out the frame itself.
    void DecoratedViewportFrame::showHostButtons (Viewport2D* v, bool showApply, bool showCancel, bool relayout)
    {
        if (! isOwn (v))
            return;
        cancelButton->setVisible (showCancel);
        applyButton->setVisible (showApply);
        applyExitButton->setVisible (showApply);
        if (relayout)
            resized();
        repaint();
    }

    // Clears away controls that belong to rendering and zooming. It does no layout; both callers
    // adjust the host's own controls first and then call resized.
    void DecoratedViewportFrame::setHostControlsOnly()
    {
        for (auto* c : std::initializer_list<juce::Component*> { lockPreviewButton, areaRenderButton, renderButton,
                                                                 &zoomLabel, &abortButton, &renderProgressBar, forceOneToOneButton })
            c->setVisible (false);
        setZoomControlsVisible (false);
    }

    // While the image is loading the user can only cancel. The visible bar also makes
    // showRenderFinished and showRenderProgress return early, until showHostControls hides it.
    void DecoratedViewportFrame::showHostImageLoading (Viewport2D* v)
    {
        if (! isOwn (v))
            return;
        hostProgress = 0.1;
        setHostControlsOnly();
        cancelButton->setVisible (true);
        applyButton->setVisible (false);
        applyExitButton->setVisible (false);
        hostProgressBar.setVisible (true);
        resized();
    }

    void DecoratedViewportFrame::showHostControls (Viewport2D* v)
    {
        if (! isOwn (v))
            return;
        setHostControlsOnly();
        for (auto* b : { cancelButton, applyButton, applyExitButton })
            b->setVisible (true);
        hostProgressBar.setVisible (false);
        resized();
        // Put back to the starting value, ready for the next image.
        hostProgress = 0.1;
    }

    void DecoratedViewportFrame::setHostImageLoadingProgress (Viewport2D* v, double fraction)
    {
        if (! isOwn (v))
            return;
        // The fraction runs from 0 to 1: 0.25 is shown as "25.00 %".
        hostProgress = fraction;
        hostProgressBar.setTextToDisplay (TRANS ("Please wait while loading the image...") + " ... "
                                          + juce::String::formatted ("%.2f", fraction * 100.0) + " %");
    }

    void DecoratedViewportFrame::setProgress (Viewport2D* v, double fraction)
    {
        if (! isOwn (v))
            return;
        // Zero is stored as 0.01, because zero stands for "no render under way" in
        // showRenderProgress.
        renderProgressValue = fraction == 0.0 ? 0.01 : fraction;
        // Several calls before the message loop gets round to it merge into one update, which
        // reads the latest value.
        triggerAsyncUpdate();   // the text and colour change on the message thread
    }

    double DecoratedViewportFrame::getProgress (Viewport2D* v)
    {
        return isOwn (v) ? renderProgressValue.load() : 0.0;
    }

    bool DecoratedViewportFrame::isPreviewScaleForcedOneToOne (Viewport2D* v)
    {
        return isOwn (v) && forceOneToOneButton->getToggleState();
    }

    void DecoratedViewportFrame::updateZoomLabels (Viewport2D* v)
    {
        if (! isOwn (v))
            return;
        zoomLabel.setText (juce::String::formatted (TRANS ("Zoom: %2.2f"), (double) v->getZoom()), juce::dontSendNotification);
        previewScaleLabel.setText (juce::String::formatted (TRANS ("Preview scale: %2.2f"), (double) currentPreviewScale()),
                                   juce::dontSendNotification);
    }

    // Cancelling comes first and hides the percentage; next, any scale other than 1 counts as a
    // preview, and what remains is a full-size render. A value of 0.425 at scale 0.5 gives
    // "Rendering Preview ... 42.50%" in grey, and 1.2 at scale 1 is capped to "100.00%" in orange.
    // The plug-in prefix appears on full-size renders only.
    std::pair<juce::String, juce::Colour> DecoratedViewportFrame::makeProgressText (double value, float previewScale, bool cancelling,
                                                                                    bool forHost)
    {
        if (cancelling)
            return { TRANS ("Aborting") + " ... ", juce::Colour (0xFFFF8C00) };

        const auto percent = juce::String::formatted ("%.2f", juce::jmin (value * 100.0, 100.0)) + "%";
        if (previewScale != 1.0f)
            return { TRANS ("Rendering Preview ... ") + percent, juce::Colour (0xFF808080) };
        return { (forHost ? "Plug-in Mode: " : "") + TRANS ("Rendering Full Size Image ... ") + percent, juce::Colour (0xFFFFA500) };
    }

    bool DecoratedViewportFrame::isRenderingForHost()
    {
        // The full-size render that goes back to the host once the user chose Apply.
        auto* host = isPluginMode() ? PluginConnection::getInstance() : nullptr;
        return host != nullptr && host->getState() == PluginSessionState::applyRequested;
    }

    // Runs on the message thread, either posted by setProgress or called from showRenderProgress.
    // It reads the shared value once, so the number shown and the text agree even if a render
    // thread stores a new one meanwhile.
    void DecoratedViewportFrame::handleAsyncUpdate()
    {
        renderProgressShown = renderProgressValue.load();
        auto [text, colour] = makeProgressText (renderProgressShown, currentPreviewScale(), isRenderCancelled(), isRenderingForHost());
        progressText = text;
        progressColour = colour;
        renderProgressBar.setTextToDisplay (text);
        renderProgressBar.setColour (juce::ProgressBar::foregroundColourId, colour);
    }

    // Greys out the host buttons while the viewport is inactive, without changing which of them
    // are visible.
    void DecoratedViewportFrame::activeChanged (Viewport2D* v, bool active)
    {
        if (! isOwn (v))
            return;
        for (auto* b : { cancelButton, applyButton, applyExitButton })
            b->setEnabled (active);
    }

    //==============================================================================
    void DecoratedViewportFrame::buttonClicked (juce::Button* button)
    {
        // Compare toggles are handled before the target viewport is looked up, so they are
        // answered even when there is no target.
        for (int i = 0; i < 4; ++i)
            if (button == compareToggles[(size_t) i])
            {
                setCompareMode (i);
                setCompareToggles();   // a click on the active toggle leaves it on
                return;
            }

        auto* target = getTargetViewport();
        if (target == nullptr)
            return;
        // Two viewports are in play: v is the main one and owns the render settings and host
        // actions, while t is the one that zooming applies to.
        auto& v = *viewport;
        auto& t = *target;

        // The button has already flipped its state when the click arrives, so the new state is
        // passed on. Both ways out of full screen call captureViewStates first, because
        // leaveFullScreen begins by destroying the window.
        if (button == lockPreviewButton)          v.setLockPreview (button->getToggleState());
        else if (button == areaRenderButton)      { v.setUseAreaRender (button->getToggleState()); v.startPreviewRender(); }
        else if (button == oneToOneButton)        t.zoomOneToOne();
        else if (button == zoomInButton)          t.zoomIn();
        else if (button == zoomOutButton)         t.zoomOut();
        else if (button == fitButton)             t.setFitToWindow (true);
        else if (button == forceOneToOneButton)   t.changePreviewScale();
        else if (button == renderButton || button == &abortButton)
        {
            // Render and abort go to the owner as named commands; without an owner the click has
            // no effect.
            if (auto* o = v.getViewportOwner())
                o->invokeApplicationCommand (button == renderButton ? "Render" : "Abort");
            return;
        }
        else if (button == cancelButton)          { v.cancelForHost(); return; }
        else if (button == applyButton)           { v.renderForHost (false); return; }
        else if (button == applyExitButton)       { v.restartRenderForHost (false); return; }
        else if (button == fullScreenButton)      { if (inFullScreen && fullScreenWindow != nullptr) fullScreenWindow->captureViewStates(); toggleFullScreen(); return; }
        else if (button == quitFullScreenButton)  { if (fullScreenWindow != nullptr) { fullScreenWindow->captureViewStates(); fullScreenWindow->exitModalState (0); } return; }
        // Reached by the lock, area and zoom buttons; the branches above that return need no
        // repaint of the target.
        t.repaint();
    }

    // Lays out the viewports and then the strip. The button row is filled from the right edge
    // leftwards, and the progress bars take what is left. Widths depend on which controls are
    // visible and on the label text, so a change to either needs another call.
    void DecoratedViewportFrame::resized()
    {
        const int w = getWidth(), h = getHeight();
        layOutViewports();

        const int y0 = h - 29;
        const bool main = viewport != nullptr && viewport->isMainViewer();
        const int role = viewport != nullptr ? viewport->getViewerRole() : 1;

        // The left group hangs on b. For a main viewer of role 1 in a frame 800 wide, b is 611 and
        // the area button sits at 566; a visible cancel button moves both 96 to the left.
        int b = main ? (role == 1 ? w - 189 : w - 109) : w - 210;
        if (cancelButton->isVisible())
            b -= 96;
        areaRenderButton->setBounds (b - 45, y0, 32, 32);
        lockPreviewButton->setBounds (b, y0, 32, 32);

        // The left edge of the last control placed. At width 800 with the full-screen button shown
        // it starts at 758, and the four zoom controls follow at 726, 694, 662 and 630.
        int f = w - 10;
        if (fullScreenButton != nullptr && fullScreenButton->isVisible())
        {
            f = w - 42;
            fullScreenButton->setBounds (f, y0, 32, 32);
        }
        const std::pair<juce::Component*, int> row[] { { zoomInButton, 32 }, { oneToOneButton, 32 }, { fitButton, 32 },
                                                       { zoomOutButton, 32 }, { cancelButton, 37 }, { applyButton, 32 },
                                                       { applyExitButton, 32 } };
        // A hidden control is skipped without using up its step, so the visible ones close ranks.
        for (auto [control, step] : row)
            if (control->isVisible())
            {
                f -= step;
                control->setBounds (f, y0, 32, 32);
            }

        // With the row empty and w = 800, f is 790: the abort button covers 700 to 790 and the
        // render bar 10 to 695, leaving a gap of 5.
        abortButton.setBounds (f - 90, h - 30, 90, 25);
        renderProgressBar.setBounds (10, h - 30, f - 105, 25);
        hostProgressBar.setBounds (10, h - 30, f - 26, 25);

        if (role == 1)
        {
            renderButton->setBounds (b - 35, y0, 32, 32);
            // The scale group follows the text width. For u = 100 the frame covers 10 to 118 with
            // the label 2 inside it on both sides, the 1:1 button starts at 118 and the render
            // time at 155.
            const int u = previewScaleLabel.getFont().getStringWidth (previewScaleLabel.getText());
            previewScaleFrame->setBounds (10, y0, u + 8, 32);
            previewScaleLabel.setBounds (12, h - 32, u + 4, 32);
            forceOneToOneButton->setBounds (u + 18, y0, 32, 32);
            renderTimeLabel.setBounds (u + 55, h - 32, 300, 32);
        }

        // Comes after the viewports and may replace toggles, so no toggle pointer should be kept
        // across a call to resized.
        layOutCompareControls();

        if (quitFullScreenButton != nullptr && quitFullScreenButton->isVisible())
            quitFullScreenButton->setBounds (w - 42, 10, 32, 32);
    }

    void DecoratedViewportFrame::paint (juce::Graphics& g)
    {
        g.setColour (juce::Colour (0xFFC0C0C0));
        // The strip is 32 high, the same height that layOutViewports keeps free.
        g.fillRect (0, getHeight() - 32, getWidth() - 1, 32);
    }

    // Draws the dividing line of the two-viewport modes here and not in paint, where the viewports
    // would cover it. It stops 2 pixels above the toggles.
    void DecoratedViewportFrame::paintOverChildren (juce::Graphics& g)
    {
        if ((compareMode == 1 || compareMode == 2) && beforeViewport != nullptr && compareToggles[0] != nullptr)
        {
            g.setColour (juce::Colour (0xFF808080));
            g.drawVerticalLine (beforeViewport->getRight(), 2.0f, (float) compareToggles[0]->getY() - 2.0f);
        }
    }

    juce::Component* DecoratedViewportFrame::getFullScreenWindow() const noexcept
    {
        return fullScreenWindow.get();
    }

    // Entering moves this whole frame into a window of its own and is finished when the method
    // returns. Leaving only ends the modal state; the real work happens in leaveFullScreen, called
    // from the modal callback.
    void DecoratedViewportFrame::toggleFullScreen()
    {
        if (inFullScreen)
        {
            if (fullScreenWindow != nullptr)
                fullScreenWindow->exitModalState (0);
            return;
        }
        if (viewport == nullptr)
            return;

        inFullScreen = true;
        AppEnvironment::getInstance()->notifyFullScreenBegin();

        // The views are captured before the frame is moved, while the viewports still have their
        // normal size. Refitting is switched off as well, so the resize to the monitor doesn't
        // replace the view.
        afterState.emplace (*viewport, ViewSynchronization::Kind::pointAtReference, true);
        if (beforeViewport != nullptr)
        {
            beforeViewport->setRefitOnResize (false);
            beforeState.emplace (*beforeViewport, ViewSynchronization::Kind::pointAtReference, true);
        }
        viewport->setRefitOnResize (false);

        // The monitor that holds the centre of the main window.
        auto* topLevel = getTopLevelComponent();
        // Worked out while the frame still has its parent. A frame without one is its own top
        // level, so its own screen bounds are used.
        const auto centre = (topLevel != nullptr && topLevel != this ? topLevel->getScreenBounds() : getScreenBounds()).getCentre();
        const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (centre);

        parentBeforeFullScreen = getParentComponent();
        boundsBeforeFullScreen = getBounds();
        // The index has to be read before the frame is removed; it lets leaveFullScreen put the
        // frame back at the same depth among its siblings.
        indexInParent = parentBeforeFullScreen != nullptr ? parentBeforeFullScreen->getIndexOfChildComponent (this) : -1;
        if (parentBeforeFullScreen != nullptr)
            parentBeforeFullScreen->removeChildComponent (this);
        if (quitFullScreenButton != nullptr)
            quitFullScreenButton->setVisible (true);

        fullScreenWindow = std::make_unique<FullScreenViewportFrame> (*this, &beforeState, &afterState);
        fullScreenWindow->setAlwaysOnTop (true);
        // If no display is found, the window keeps the bounds it was made with.
        if (display != nullptr)
            fullScreenWindow->setBounds (display->totalArea);
        fullScreenWindow->addToDesktop (0);
        fullScreenWindow->setVisible (true);

        // An asynchronous modal state: the message loop keeps running for the renders meanwhile.
        fullScreenWindow->enterModalState (true, juce::ModalCallbackFunction::create (
            [safe = juce::Component::SafePointer<DecoratedViewportFrame> (this)] (int)
            {
                // The frame may be destroyed before the callback runs, as its destructor also ends
                // the modal state.
                if (safe != nullptr)
                    safe->leaveFullScreen();
            }), false);
    }

    // Undoes toggleFullScreen: the window goes first, then the frame returns to its parent, and
    // the views are restored once the sizes are normal again.
    void DecoratedViewportFrame::leaveFullScreen()
    {
        fullScreenWindow.reset();
        if (quitFullScreenButton != nullptr)
            quitFullScreenButton->setVisible (false);
        if (parentBeforeFullScreen != nullptr)
        {
            // Without a saved parent the frame is left unattached, as it was before.
            parentBeforeFullScreen->addAndMakeVisible (this, indexInParent);
            setBounds (boundsBeforeFullScreen);   // until the parent lays it out again
            parentBeforeFullScreen->resized();
        }
        inFullScreen = false;
        if (fullScreenButton != nullptr)
            fullScreenButton->setToggleState (false, juce::dontSendNotification);
        AppEnvironment::getInstance()->notifyFullScreenEnd();

        // Refitting comes back on after the parent's layout and before the saved views are
        // applied, so returning to the small size doesn't trigger a refit.
        for (auto* v : { viewport.get(), beforeViewport.get() })
            if (v != nullptr)
                v->setRefitOnResize (true);
        // The before viewport may first have been made during full screen, so its saved state is
        // tested separately.
        if (beforeViewport != nullptr && beforeState)
            beforeState->applyTo (*beforeViewport);
        if (viewport != nullptr && afterState)
            afterState->applyTo (*viewport);
        beforeState.reset();
        afterState.reset();
        resized();
    }

    // Mode 0 shows the before viewport alone, modes 1 and 2 give both viewports half the width,
    // and mode 3 shows the main one alone. If there is no before viewport yet, the main one fills
    // the area whatever the mode. An odd width such as 801 gives two halves of 400.
    void DecoratedViewportFrame::layOutViewports()
    {
        const int w = getWidth(), h = getHeight() - 32;
        if (compareMode == 0 && beforeViewport != nullptr)
            beforeViewport->setBounds (0, 0, w, h);
        else if ((compareMode == 1 || compareMode == 2) && beforeViewport != nullptr)
        {
            beforeViewport->setBounds (0, 0, w / 2, h);
            if (viewport != nullptr)
                viewport->setBounds (w / 2, 0, w / 2, h);
        }
        else if (viewport != nullptr)
            viewport->setBounds (0, 0, w, h);
    }

    // Made on first need and then kept, so its picture and view survive a change to mode 3, which
    // only removes it from the children. Index 0 puts it behind the toolbar's controls.
    void DecoratedViewportFrame::ensureBeforeViewport()
    {
        if (beforeViewport == nullptr)
        {
            beforeViewport = std::make_unique<Viewport2D> (Viewport2D::startInPanMode | Viewport2D::pickObjectsFlag);
            beforeViewport->setToolbar (this);
            beforeViewport->setDisplayRenderResults (true);
        }
        if (beforeViewport->getParentComponent() != this)
            addAndMakeVisible (*beforeViewport, 0);
    }

    // Switches the arrangement while keeping the same part of the picture in view. The steps
    // depend on their order: the view is read at the old sizes, the children and bounds change,
    // and then the view is worked out for the new sizes.
    void DecoratedViewportFrame::setCompareMode (int mode)
    {
        const juce::ScopedLock sl (modeLock);
        // Asking for the current mode is ignored, so in the switch below the old mode differs from
        // the new one.
        if (mode == compareMode || mode < 0 || mode > 3 || viewport == nullptr)
            return;

        using Kind = ViewSynchronization::Kind;
        auto& main = *viewport;
        const int old = compareMode;

        // 1. The strategy captures from its source before anything moves.
        std::optional<ViewSynchronization> strategy;
        // May be null, as the before viewport is made further down; the lambda then leaves the
        // strategy empty.
        Viewport2D* before = beforeViewport.get();
        auto from = [&] (Viewport2D* source, Kind kind, bool splitLine)
        {
            if (source != nullptr)
                strategy.emplace (*source, kind, splitLine);
        };
        // The source is a viewport that was showing in the old mode, so leaving mode 0 reads the
        // before viewport. Between modes 0 and 3 the viewport has the full width both times and
        // the state is simply copied. The last argument is true only when leaving the split mode.
        switch (mode)
        {
            case 0:  if (old == 1) from (&main, Kind::pointAtCentre, true);
                     else if (old == 2) from (before, Kind::pointAtCentre, false);
                     else from (&main, Kind::copyState, false);
                     break;
            case 1:  from (old == 0 ? before : &main, Kind::pointOnSplit, false); break;
            case 2:  if (old == 0) from (before, Kind::pointAtCentre, false);
                     else if (old == 1) from (&main, Kind::pointAtCentre, true);
                     else from (&main, Kind::pointAtCentre, false);
                     break;
            default: if (old == 0) from (before, Kind::copyState, false);
                     else if (old == 1) from (&main, Kind::pointAtCentre, true);
                     else from (&main, Kind::pointAtCentre, false);
                     break;
        }

        // 2, 3. The new arrangement.
        compareMode = mode;
        setCompareToggles();
        if (mode == 0)
        {
            // The before viewport is attached before the main one is taken out. The main one stays
            // alive and owned, just no longer a child.
            ensureBeforeViewport();
            removeChildComponent (&main);
        }
        else if (mode == 1 || mode == 2)
        {
            if (main.getParentComponent() != this)
                addAndMakeVisible (main, 0);
            ensureBeforeViewport();
            // Registered in both directions, so that a change of view in either half can reach the
            // other.
            main.addSynchronizationListener (beforeViewport.get());
            beforeViewport->addSynchronizationListener (&main);
        }
        else
        {
            if (beforeViewport != nullptr)
            {
                main.removeSynchronizationListener (beforeViewport.get());
                removeChildComponent (beforeViewport.get());
            }
            if (main.getParentComponent() != this)
                addAndMakeVisible (main, 0);
        }

        // 4, 5. Lay out without refits, then give each shown viewport its role and view.
        for (auto* v : { viewport.get(), beforeViewport.get() })
            if (v != nullptr)
                v->setRefitOnResize (false);
        layOutViewports();

        auto give = [&] (Viewport2D* v, int role)
        {
            if (v == nullptr)
                return;
            // Evaluated after the layout, since the view is computed for v at its new size.
            // Without a strategy the role is set alone.
            if (strategy)
                v->setSplitRoleAndView (role, strategy->synchronize (*v, role));
            else
                v->setSplitRoleAndView (role, std::nullopt);
        };
        // Roles 1 and 2 mark the main and before halves of the split; in the other modes a
        // viewport gets role 0.
        switch (mode)
        {
            case 0:  give (beforeViewport.get(), 0); break;
            case 1:  give (&main, 1); give (beforeViewport.get(), 2); break;
            case 2:  give (&main, 0); give (beforeViewport.get(), 0); break;
            default: give (&main, 0); break;
        }

        for (auto* v : { viewport.get(), beforeViewport.get() })
            if (v != nullptr)
                v->setRefitOnResize (true);
        repaint();

        // Posted, so the new arrangement is in place before the document is copied. Mode 0 here is
        // a build flag, not a compare mode: it builds only if the before viewport has no picture
        // yet.
        if (mode != 3)
            juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<DecoratedViewportFrame> (this)]
            {
                if (safe != nullptr)
                    safe->buildBeforeImage (0);
            });
    }

    // Does nothing until a compare mode has created the before viewport. After that, the build
    // runs from the message loop, provided the frame still exists.
    void DecoratedViewportFrame::postBeforeImageBuild (int mode)
    {
        if (beforeViewport == nullptr)
            return;
        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<DecoratedViewportFrame> (this), mode]
        {
            if (safe != nullptr)
                safe->buildBeforeImage (mode);
        });
    }

    // Runs on the message thread, because making the command copies pictures and settings from the
    // live document. The blending then happens on the builder thread.
    void DecoratedViewportFrame::buildBeforeImage (int mode)
    {
        auto* project = CurrentDocument::getProject();
        if (beforeViewport == nullptr || beforeImageBuilder == nullptr || viewport == nullptr || project == nullptr
            || project->getCurrentVariation() == nullptr)
            return;
        // An existing picture is kept unless the rebuild flag is set: mode 2 alone does nothing
        // then, while 1 and 3 build a new one.
        if ((mode & BuildBeforeImageCommand::rebuild) == 0 && beforeViewport->getPreviewImageSize() != juce::Point<int>())
            return;
        beforeImageBuilder->addCommand (std::make_unique<BuildBeforeImageCommand> (
            project->getCanvasSetup(), *project->getCurrentVariation(), *beforeViewport, *viewport, mode));
    }
}
