/*
 * Turns mouse, wheel, keyboard and drop input into panning, zooming, object moves and render
 * areas. A drag is one gesture over three handlers: mouseDown chooses it and stores the start
 * values, mouseDrag applies it live, and mouseUp finishes it and settles the undo step. They share
 * interactionMode, the start offsets and moveUndoScope, so a new early return in one handler must
 * leave these fit for the next. View positions pass through the inverse of viewTransform before
 * they are compared with picture content.
 */
#include "ui/viewports/Viewport2D.h"
#include "model/PreviewRendering.h"
#include "shell/services/AppEnvironment.h"
#include "ui/viewports/IViewportOwner.h"
#include "core/AppFlags.h"
#include "graph/RenderExecutionThread.h"
#include "platform/WheelSteps.h"
#include "ui/viewports/ObjectMoveAction.h"
#include "document/DocumentState.h"
#include "document/Object2D.h"
#include "document/Project.h"
#include "document/ObjectVisitors.h"
#include "model/ProjectStateSaver.h"
#include "shell/ClipboardImages.h"
#include "styledb/IStyleFactoryProvider.h"

namespace quill
{
    //==============================================================================
    void Viewport2D::setInteractionMode (int mode)
    {
        // Mode 1 moves an object, 2 pans and 0 means no such drag. In mode 0 the hand cursor still
        // shows while panMode is on, since the next press would pan.
        interactionMode = mode;
        if (mode == 1)
            setMouseCursor (juce::MouseCursor::UpDownLeftRightResizeCursor);
        else if (mode == 2 || panMode)
            setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        else
            setMouseCursor (juce::MouseCursor::UpDownLeftRightResizeCursor);
    }

    // Maps a view position to canvas pixels: undo the view transform, clamp to the preview image,
    // then divide by the preview scale. With a 400 pixel wide image at scale 0.5, an image x of
    // 100 gives 200, and 500 is clamped to 400 and gives 800. The upper limit is the full size,
    // not size minus one, so an area can reach the far edge. A scale of zero or less leaves the
    // point in image pixels.
    juce::Point<float> Viewport2D::getCanvasPointAt (juce::Point<float> position) const
    {
        auto p = position;
        p.applyTransform (viewTransform.inverted());
        const auto size = getPreviewImageSize();
        p = { juce::jlimit (0.0f, (float) size.x, p.x), juce::jlimit (0.0f, (float) size.y, p.y) };

        auto* project = CurrentDocument::getProject();
        const auto scale = project != nullptr ? project->getCanvasSetup().getPreviewScale() : 1.0f;
        return scale > 0.0f ? p / scale : p;
    }

    void Viewport2D::mouseDown (const juce::MouseEvent& e)
    {
        // Remembered before any early return, because mouseUp must judge the gesture by the pan
        // mode it began with, even if panMode changes during the drag.
        state.panAtMouseDown = panMode;
        if (e.eventComponent != this)
            return;
        // Tested before the final-render check, so the context menu can open while a final render
        // runs.
        if (e.mods.isPopupMenu())
        {
            showContextMenu();
            return;
        }
        if (isFinalRenderRunning())
            return;

        // The middle button pans whatever the pan mode, as in other image editors; it moves no
        // object and records no step.
        if (e.mods.isMiddleButtonDown() && ! e.mods.isLeftButtonDown())
        {
            middleButtonPan = true;
            dragStartOffset = { offsetX, offsetY };
            setMouseCursor (juce::MouseCursor::DraggingHandCursor);
            return;
        }

        pressPending = true;
        dragStartOffset = { offsetX, offsetY };
        dragStartZoom = zoom;

        auto* project = CurrentDocument::getProject();
        if (project != nullptr)
        {
            // An armed area takes the next press as its first corner. Both corners start at the
            // same point, so a release without movement gives a size of zero, which mouseUp
            // discards.
            auto& area = project->getRenderArea();
            if (area.getMode() == RenderArea::armed)
            {
                area.setMode (RenderArea::drawing, 0, 0);
                area.cornerLT = area.cornerRB = getCanvasPointAt (e.position);
                return;
            }
            if (area.getMode() == RenderArea::drawing)
                return;
        }

        // The step opens before anything moves, so its snapshot holds the object where it was.
        // (It opens after the render-area test: drawing an area has a step of its own.)
        if (! panMode)
        {
            // A scope left from an earlier press is marked unchanged first, so that replacing it
            // records no step.
            if (moveUndoScope != nullptr)
                moveUndoScope->setNoChange();
            moveUndoScope = std::make_unique<ProjectStateSaver> ("Move Object", false);   // the preview keeps rendering during the drag
        }

        if (e.originalComponent == this && panMode)
        {
            wheelAnchorCount = 0;
            setInteractionMode (2);
            return;
        }

        if (! panMode && state.objectPicking && project != nullptr && project->getCurrentVariation() != nullptr)
        {
            auto* variation = project->getCurrentVariation();
            auto* found = findObjectAt (e.position);
            if (found != nullptr && allowObjectMove)
            {
                // The second argument of setSelectedObject is true when the hit object is not in
                // the variation's own list of objects.
                bool topLevel = false;
                for (int i = 0; i < variation->getNumObjects() && ! topLevel; ++i)
                    topLevel = variation->getObject (i) == found;
                setSelectedObject (found, ! topLevel);
                wheelAnchorCount = 0;
                setInteractionMode (1);
                return;
            }
            // Reached when nothing lies under the pointer, and also when an object does but moving
            // is not allowed. The mode then becomes 0, so the drag moves nothing.
            pressPending = false;
            clearSelectionMarker();
        }
        setInteractionMode (0);
    }

    void Viewport2D::mouseDrag (const juce::MouseEvent& e)
    {
        if (e.eventComponent != this || isFinalRenderRunning())
            return;

        // Drags are measured from the press and added to the stored start values, so rounding does
        // not build up over many events. The offset is kept in unzoomed units: at zoom 2, a drag
        // of 50 pixels changes it by 25.
        const auto distance = e.getOffsetFromDragStart().toFloat();
        if (middleButtonPan || (e.mods.isLeftButtonDown() && interactionMode == 2 && panMode))
        {
            offsetX = dragStartOffset.x + distance.x / zoom;
            offsetY = dragStartOffset.y + distance.y / zoom;
            fitToWindow = false;
            repaint();
            fireOffsetChanged (this, (int) offsetX, (int) offsetY, fitToWindow);
            return;
        }
        if (! e.mods.isLeftButtonDown())
            return;

        if (interactionMode == 1 && selectedObject != nullptr)
        {
            // One move per repaint: the flag is cleared after a move, and further drag events are
            // dropped until it is set again. This keeps a fast mouse from invalidating the source
            // more often than the result can be shown.
            if (! paintedSinceMove)
                return;
            pressPending = false;
            // Object y grows upwards while view y grows downwards, hence the minus sign. At zoom
            // 2, an object starting at (10, 10) and dragged 40 right and 20 down goes to (30, 0).
            // The marker below takes y negated for the same reason.
            const juce::Point<float> target { objectStart.x + distance.x / zoom, objectStart.y - distance.y / zoom };
            if (target != juce::Point<float> (selectedObject->getX(), selectedObject->getY()))
            {
                selectedObject->setPosX (target.x);
                selectedObject->setPosY (target.y);
                selectedObject->invalidateSource();
                paintedSinceMove = false;
                if (selectionMarker)
                {
                    markerMoved = true;
                    selectionMarker->setPosition (target.x, -target.y);
                }
            }
            repaint();
            if (auto* o = owner.load())
                o->renderNewPreview();
            return;
        }

        auto* project = CurrentDocument::getProject();
        if (interactionMode == 0 && project != nullptr && project->getRenderArea().getMode() == RenderArea::drawing)
        {
            // Only the second corner follows the mouse. It may lie left of or above the first,
            // which is why mouseUp compares absolute sizes.
            project->getRenderArea().cornerRB = getCanvasPointAt (e.position);
            repaint();
        }
    }

    void Viewport2D::mouseUp (const juce::MouseEvent& e)
    {
        if (e.eventComponent != this)
            return;
        if (middleButtonPan)
        {
            middleButtonPan = false;
            setInteractionMode (interactionMode);   // the mode's own cursor again
            state.panAtMouseDown = false;
            return;
        }

        const auto distance = e.getOffsetFromDragStart();
        // The offset is in whole pixels, so a click means no displacement at all on either axis. A
        // drag released exactly where it began counts as one too.
        const bool aClick = std::abs (distance.x) < 1 && std::abs (distance.y) < 1;
        if (aClick && moveUndoScope != nullptr)
        {
            moveUndoScope->setNoChange();   // a click records no step
            moveUndoScope.reset();
        }

        if (e.mods.isLeftButtonDown() || e.mouseWasDraggedSinceMouseDown() || ! e.mods.isPopupMenu())
        {
            // A final render may have started during the drag. The gesture is then dropped and its
            // scope closes without recording a step.
            if (isFinalRenderRunning())
            {
                if (moveUndoScope != nullptr)
                    moveUndoScope->setNoChange();
                moveUndoScope.reset();
                state.panAtMouseDown = false;
                return;
            }

            if (interactionMode != 0)
            {
                // Saved first, because setInteractionMode overwrites the member and the branches
                // below still need to know which drag has ended.
                const auto mode = interactionMode;
                setInteractionMode (0);
                markerMoved = false;
                if (state.panAtMouseDown && moveUndoScope != nullptr)
                    moveUndoScope->setNoChange();
                else if (mode == 1 && selectedObject != nullptr && ! aClick)
                {
                    // The drag moved the object live. Where undo keeps snapshots the open scope
                    // records the move; where it keeps actions this one joins the scope's step.
                    const juce::Point<float> end { selectedObject->getX(), selectedObject->getY() };
                    if (end != objectStart)
                        ProjectStateSaver::perform (new ObjectMoveAction (selectedObject.get(), objectStart, end));
                    else if (moveUndoScope != nullptr)
                        moveUndoScope->setNoChange();

                    // The end of a move: a fresh preview, the synchronised viewports, and for the
                    // main viewer (or while picking objects) the program-wide notice.
                    if (owner.load() != nullptr)
                        if (auto* previews = PreviewRendering::get())
                            previews->refreshPreview();
                    fireObjectMoved (this, selectedObject.get());
                    // The cast gives null for an object that is not an Object2D, and the notice
                    // then carries null.
                    if (isMainViewer() || state.objectPicking)
                        if (auto* hub = AppEnvironment::getInstanceWithoutCreating())
                            hub->notifyObjectMoved (dynamic_cast<Object2D*> (selectedObject.get()));
                }
                if (mode == 1)
                    clearSelectionMarker();
                repaint();
            }
            else if (auto* project = CurrentDocument::getProject();
                     project != nullptr && project->getRenderArea().getMode() == RenderArea::drawing)
            {
                auto& area = project->getRenderArea();
                const auto size = (area.cornerRB - area.cornerLT);
                setMouseCursor (juce::MouseCursor::NormalCursor);

                // A click without a drag makes no area: nothing to render or crop to.
                if (std::abs (size.x) < 1.0f || std::abs (size.y) < 1.0f)
                {
                    area.setMode (RenderArea::none, 0, 0);
                    repaint();
                }
                else
                {
                    // The mode returns to none before the saver is created, so the undo snapshot
                    // shows the project without an area. It then passes through drawing again
                    // before it is set with the preview image size.
                    area.setMode (RenderArea::none, 0, 0);
                    ProjectStateSaver saver ("Draw render area");
                    area.setMode (RenderArea::drawing, 0, 0);
                    const auto image = getPreviewImageSize();
                    area.setMode (RenderArea::set, image.x, image.y);
                    // From here on isPreviewAFinishedResult refuses the preview, since it may show
                    // just the area instead of the whole canvas.
                    useAreaRender = true;
                    fireRenderAreaPainted (this);
                    repaint();
                }
            }
        }
        moveUndoScope.reset();   // closes the step unless it was marked unchanged
        state.panAtMouseDown = false;
    }

    // Takes a distance in view pixels and converts it to offset units, so the picture moves
    // equally far on screen at any zoom: 80 pixels at zoom 4 add 20 to the offset. The guard
    // avoids dividing by zero.
    void Viewport2D::panBy (juce::Point<float> distance)
    {
        if (zoom <= 0.0f)
            return;
        offsetX += distance.x / zoom;
        offsetY += distance.y / zoom;
        fitToWindow = false;
        repaint();
        fireOffsetChanged (this, (int) offsetX, (int) offsetY, fitToWindow);
    }

    // Returns true when the key was used. Shift is accepted only with the '+' code; with '=',
    // minus or the number pad keys it makes the test fail, and the key is left for others.
    bool Viewport2D::zoomForKey (const juce::KeyPress& key)
    {
        if (isFinalRenderRunning())
            return false;
        // The keys of the window's zoom commands; plus may come with Shift.
        const int code = key.getKeyCode();
        const auto mods = key.getModifiers();
        if (mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
            return false;
        const bool plainOrShift = ! mods.isShiftDown() || code == '+';
        if (plainOrShift && (code == '+' || code == '=' || code == juce::KeyPress::numberPadAdd))
        {
            zoomIn();
            return true;
        }
        if (! mods.isShiftDown() && (code == '-' || code == juce::KeyPress::numberPadSubtract))
        {
            zoomOut();
            return true;
        }
        return false;
    }

    bool Viewport2D::keyPressed (const juce::KeyPress& key)
    {
        if (isFinalRenderRunning())
            return false;
        // The main view steps its zoom on the zoom keys wherever it is shown: the simple layout
        // has no zoom commands.
        if (viewerRole == 1 && zoomForKey (key))
            return true;
        const int code = key.getKeyCode();
        const auto mods = key.getModifiers();
        // Plain arrows only: with Ctrl or another modifier the key belongs to the window.
        if (mods.isAnyModifierKeyDown())
            return false;
        const auto area = getContentArea().toFloat();
        // A step is a tenth of the content area, but at least one pixel: an area 800 wide pans by
        // 80, and one 5 wide by 1 instead of 0.5.
        const float stepX = juce::jmax (1.0f, area.getWidth() / 10.0f), stepY = juce::jmax (1.0f, area.getHeight() / 10.0f);
        // An arrow shows more of the picture on its side, so the picture moves the other way.
        if (code == juce::KeyPress::leftKey)        panBy ({ stepX, 0.0f });
        else if (code == juce::KeyPress::rightKey)  panBy ({ -stepX, 0.0f });
        else if (code == juce::KeyPress::upKey)     panBy ({ 0.0f, stepY });
        else if (code == juce::KeyPress::downKey)   panBy ({ 0.0f, -stepY });
        else
            return false;
        return true;
    }

    void Viewport2D::showContextMenu()
    {
        auto* project = CurrentDocument::getProject();
        if (project == nullptr || project->getRenderArea().getMode() != RenderArea::set)
            return;   // without an area the menu offers nothing

        juce::PopupMenu menu;
        menu.addItem (1, TRANS ("Crop canvas to render rect"));
        menu.addItem (2, TRANS ("Copy"));
        // The menu returns at once and the choice arrives later, when the viewport may already be
        // deleted, so the callback holds a reference it can test instead of a bare this.
        menu.showMenuAsync ({}, [safe = selfReference] (int item)
        {
            if (auto* v = safe.get())
                v->contextMenuItemChosen (item);
        });
    }

    void Viewport2D::contextMenuItemChosen (int item)
    {
        // Project and area are checked again, because either may have changed while the menu was
        // open. A dismissed menu reports 0, which matches neither item.
        auto* project = CurrentDocument::getProject();
        if (project == nullptr || project->getRenderArea().getMode() != RenderArea::set)
            return;
        if (item == 1)
            cropCanvasToRenderRectangle();
        else if (item == 2)
            if (auto image = copyPreviewImage())
                copyImageToClipboard (image.get());
    }

    // Works as a toggle: without an area it arms one for the next press, and with a finished area
    // it removes it. While an area is armed or being drawn the command does nothing.
    void Viewport2D::areaRenderCommand()
    {
        auto* project = CurrentDocument::getProject();
        if (project == nullptr)
            return;
        auto& area = project->getRenderArea();
        if (area.getMode() == RenderArea::none)
        {
            area.setMode (RenderArea::armed, 0, 0);
            setMouseCursor (juce::MouseCursor::CrosshairCursor);
            useAreaRender = false;
        }
        else if (area.getMode() == RenderArea::set)
        {
            // Created while the area is still set, so that undo can bring it back.
            ProjectStateSaver saver ("Remove render area");
            area.setMode (RenderArea::none, 0, 0);
            repaint();
            fireRenderAreaChanged (this);
        }
    }

    // Drops the area in whatever mode it is and records no undo step of its own, unlike the
    // removal in areaRenderCommand.
    void Viewport2D::clearRenderAreaAndFit()
    {
        if (auto* project = CurrentDocument::getProject())
            project->getRenderArea().setMode (RenderArea::none, 0, 0);
        fitToWindow = true;
        repaint();
    }

    void Viewport2D::cropCanvasToRenderRectangle()
    {
        auto* project = CurrentDocument::getProject();
        if (project == nullptr)
            return;
        auto& area = project->getRenderArea();
        // Read before the mode is reset, since the rest of the method still needs the rectangle
        // after the area is gone.
        const auto rectangle = area.getRectangle();
        if (! rectangle || rectangle->getWidth() < 1 || rectangle->getHeight() < 1)
            return;   // a canvas needs at least one pixel each way

        // Cleared ahead of the saver, so removing the area is not part of the crop step.
        area.setMode (RenderArea::none, 0, 0);
        refreshToolbarButtons();
        fitToWindow = true;

        ProjectStateSaver saver ("Crop Canvas Size to Render Rectangle");
        auto& canvas = project->getCanvasSetup();
        const auto s = canvas.getPreviewScale();
        if (auto* variation = project->getCurrentVariation())
        {
            juce::Array<Object2D*> objects;
            variation->gatherObjects2D (objects, ObjectKind::everything);
            for (auto* object : objects)
            {
                // Objects shift against the crop origin so that they keep their place in the
                // picture. The rectangle is in canvas pixels and positions are in preview pixels,
                // hence the factor; y is added because object y grows upwards. For a rectangle at
                // (100, 50) and scale 0.5, an object at (200, -80) goes to (150, -55).
                object->setPosX (object->getX() - (float) rectangle->getX() * s);
                object->setPosY (object->getY() + (float) rectangle->getY() * s);
                object->invalidateSource();
            }
        }
        canvas.setSize (rectangle->getWidth(), rectangle->getHeight());
    }

    void Viewport2D::mouseEnter (const juce::MouseEvent& e)
    {
        juce::Component::mouseEnter (e);
        firePointerEntered (this);
    }

    void Viewport2D::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
    {
        // Covers both ways the wheel can reach the tooltip: an event addressed to it, and one
        // addressed to the viewport with the pointer inside its bounds. The position is converted
        // to viewport coordinates, as the zoom is centred there.
        if (e.eventComponent == &tooltip
            || (e.eventComponent == this && tooltip.isVisible() && tooltip.getBounds().contains (e.getPosition())))
        {
            // Over the tooltip the wheel keeps zooming: no snap hold.
            const auto increment = (double) platform::wheelNotchesY (wheel);
            const auto point = e.getEventRelativeTo (this).getPosition();
            wheelZoom (point, increment);
            fireWheelZoomed (this, point, increment);
            return;
        }
        if (e.eventComponent != this)
            return;

        // The hold counts wheel events, not time. With a value of 3 the next two events are
        // swallowed and the third zooms again.
        --wheelSnapHold;
        if (wheelSnapHold > 0 || e.originalComponent != this)
            return;

        const auto increment = (double) platform::wheelNotchesY (wheel);
        const auto point = e.getPosition();
        wheelZoom (point, increment);
        fireWheelZoomed (this, point, increment);
    }

    //==============================================================================
    Object* Viewport2D::findObjectAt (juce::Point<float> position) const
    {
        auto* project = CurrentDocument::getProject();
        auto* variation = project != nullptr ? project->getCurrentVariation() : nullptr;
        if (variation == nullptr)
            return nullptr;
        // The hit test works in preview image pixels, so unlike getCanvasPointAt it neither clamps
        // nor divides by the preview scale. The cast cuts off fractions towards zero.
        position.applyTransform (viewTransform.inverted());
        return variation->findObjectAt ((int) position.x, (int) position.y);
    }

    bool Viewport2D::isInterestedInFileDrag (const juce::StringArray&)
    {
        return ! isPluginMode();
    }

    void Viewport2D::filesDropped (const juce::StringArray& files, int x, int y)
    {
        // Narrower than isInterestedInFileDrag, which does not ask for the main viewer.
        if (mainViewer && ! isPluginMode())
            notifyFilesDropped (files, { x, y });
    }

    bool Viewport2D::isInterestedInDragSource (const SourceDetails& details)
    {
        // The description text identifies the kind of drag, so it must match what the drag source
        // supplies exactly.
        const auto kind = details.description.toString();
        return mainViewer && (kind == "Style from StyleDB" || kind == "Preset from StyleDB");
    }

    void Viewport2D::itemDropped (const SourceDetails& details)
    {
        if (! isInterestedInDragSource (details))
            return;
        // The source component can disappear before the drop, or be of another type; the cast
        // gives null in both cases and the drop is ignored. A drop where no object lies changes
        // nothing either.
        auto* provider = dynamic_cast<IStyleFactoryProvider*> (details.sourceComponent.get());
        auto* o = owner.load();
        if (provider == nullptr || o == nullptr)
            return;
        if (auto* object = findObjectAt (details.localPosition.toFloat()))
            o->applyDroppedStyle (object, provider);
    }
}
