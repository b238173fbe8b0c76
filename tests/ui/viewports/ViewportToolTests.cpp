/*
 * Sends made-up mouse, wheel, drop and menu events to Viewport2D and checks what they do to the
 * document, the undo history, the clipboard and the listeners. The main fixture shows a 200 x 100
 * preview at zoom 2 and paints it once, then converts preview pixels to component points through
 * the view transform. A gesture is a press, optional drags and a release that all name the same
 * starting point. Other tests put a viewport in a decorated frame, or use project-level undo, a
 * project file or a real clipboard.
 */
#include "shell/services/AppEnvironment.h"
#include "platform/ChildProcess.h"
#include "ui/viewports/Viewport2D.h"
#include "ui/viewports/IViewportToolbar.h"
#include "tests/ui/viewports/HostButtonsToolbar.h"
#include "tests/ui/viewports/RecordingOwner.h"
#include "tests/document/DocumentTestSupport.h"
#include "tests/kit/PrivateDisplay.h"
#include "tests/kit/TestImages.h"
#include "model/ProjectStateSaver.h"
#include "platform/WheelSteps.h"
#include "tests/kit/RecordingPreviews.h"

namespace quill::test
{
    namespace
    {
        // Builds an event whose originator is the viewport itself, so positions are in its own
        // coordinates. The static clock moves on 10 ms with each event, across tests too, so no
        // two events share a time. The button counts as pressed 5 ms before the event: the first
        // event has time 1010 and press time 1005.
        juce::MouseEvent mouseAt (Viewport2D& v, juce::Point<float> position, juce::Point<float> downAt,
                                  juce::ModifierKeys mods, bool dragged)
        {
            static int clock = 1000;
            clock += 10;
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                                     juce::MouseInputSource::defaultPressure, 0, 0, 0, 0, &v, &v,
                                     juce::Time (clock), downAt, juce::Time (clock - 5), 1, dragged);
        }

        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    }

    /** A main viewer over a 200 x 100 preview, shown at zoom 2 from its top-left corner. */
    class ViewportTools : public DocumentTest
    {
    protected:
        ViewportTools()
        {
            // Installed before the canvas is touched and held in an optional, so that the
            // destructor can end the installation at a chosen moment.
            undoInstallation.emplace (undo);
            canvas().setPreviewScale (1.0f);
            viewport.setSize (400, 300);
            viewport.setPreviewImage (makeFilledImage (200, 100, 0xff000000));
            viewport.setFitToWindow (false);
            viewport.setZoom (2.0f);
            // Paints with the final size and zoom, because screenOf reads the view transform
            // afterwards. The wheel test likewise paints again after a zoom before it reads the
            // transform.
            paintOnce();
        }

        ~ViewportTools() override
        {
            // Ends the installation in the destructor body, while the viewport, the undo manager
            // and the base fixture's document all still exist.
            undoInstallation.reset();
        }

        void paintOnce()
        {
            // The same size as the viewport. The picture is thrown away; the state that painting
            // leaves in the viewport is what counts.
            juce::Image canvasImage (juce::Image::ARGB, 400, 300, true);
            juce::Graphics g (canvasImage);
            viewport.paint (g);
        }

        /** The component point that shows a preview pixel. */
        juce::Point<float> screenOf (float x, float y) const
        {
            auto p = juce::Point<float> (x, y);
            p.applyTransform (viewport.getViewTransform());
            return p;
        }

        // Starts a gesture: position and press point are the same. The calls that follow must pass
        // this point again as their from.
        void press (juce::Point<float> at)                   { viewport.mouseDown (mouseAt (viewport, at, at, left, false)); }
        void drag (juce::Point<float> from, juce::Point<float> to)
        {
            viewport.mouseDrag (mouseAt (viewport, to, from, left, true));
        }
        void release (juce::Point<float> from, juce::Point<float> to)
        {
            // With equal points the release ends a click; with different ones the event is marked
            // as dragged.
            viewport.mouseUp (mouseAt (viewport, to, from, left, from != to));
        }

        juce::UndoManager undo;
        std::optional<InstalledProjectUndoManager::Scoped> undoInstallation;
        // Declared last and so destroyed first, before the undo manager above it.
        Viewport2D viewport { Viewport2D::mainViewerFlag | Viewport2D::pickObjectsFlag };
    };

    TEST_F (ViewportTools, AClickSelectsAndADragMovesInOneStep)
    {
        // Object y runs upwards while preview y runs downwards, so a 50 x 40 image at (10, -20)
        // covers x 10 to 60 and y 20 to 60 of the preview. The press at (30, 30) is inside it.
        auto image = makeImage (makeFilledImage (50, 40, 0xff808080), 10, -20, "picked");
        variation().addObject (image.get());

        const auto at = screenOf (30, 30);
        press (at);
        EXPECT_EQ (viewport.getSelectedObject(), image.get());
        EXPECT_EQ (viewport.getInteractionMode(), 1);
        release (at, at);
        EXPECT_FALSE (undo.canUndo());                        // a click records nothing

        // The end of a move refreshes the owner's previews and tells the program.
        RecordingPreviews previews;
        RecordingOwner owner;
        viewport.setOwner (&owner);
        struct Moves : IGlobalEventListener
        {
            void objectMoved (Object2D* o) override   { moved.add (o); }
            juce::Array<Object2D*> moved;
        } moves;
        AppEnvironment::getInstance()->addListener (&moves);

        press (at);
        const auto to = at + juce::Point<float> (10, 10);     // 10 pixels at zoom 2: 5 canvas units
        drag (at, to);
        release (at, to);
        // Listener and owner are locals, so both are detached before the first ASSERT, which could
        // leave the test early with the viewport or the environment still pointing at them.
        AppEnvironment::getInstance()->removeListener (&moves);
        viewport.setOwner (nullptr);
        EXPECT_EQ (previews.count ("refreshPreview"), 1);
        EXPECT_EQ (moves.moved, juce::Array<Object2D*> ({ image.get() }));
        // Five units to the right take x from 10 to 15; five units down take y from -20 to -25.
        EXPECT_FLOAT_EQ (image->getX(), 15.0f);
        EXPECT_FLOAT_EQ (image->getY(), -25.0f);
        ASSERT_TRUE (undo.canUndo());
        EXPECT_EQ (undo.getUndoDescription(), "Move Object");
        undo.undo();
        EXPECT_FLOAT_EQ (image->getX(), 10.0f);
        EXPECT_FLOAT_EQ (image->getY(), -20.0f);
        // A single undo emptied the history, so press, drag and release together recorded one
        // step.
        EXPECT_FALSE (undo.canUndo());
    }

    // The second case swaps the corners of the first, so the result must be sorted as well as
    // clamped. The corner at x = 250 is cut to the preview's 200, which leaves a width of 200 - 20
    // = 180 and a height of 80 - 10 = 70.
    TEST_F (ViewportTools, ARenderAreaDrawnEitherWayIsTheSameClampedRectangle)
    {
        struct Case { juce::Point<float> a, b; };
        const Case cases[] { { { 20, 10 }, { 250, 80 } }, { { 250, 80 }, { 20, 10 } } };
        for (const auto& c : cases)
        {
            viewport.areaRenderCommand();
            ASSERT_EQ (project->getRenderArea().getMode(), RenderArea::armed);
            press (screenOf (c.a.x, c.a.y));
            drag (screenOf (c.a.x, c.a.y), screenOf (c.b.x, c.b.y));
            release (screenOf (c.a.x, c.a.y), screenOf (c.b.x, c.b.y));
            ASSERT_EQ (project->getRenderArea().getMode(), RenderArea::set);
            EXPECT_EQ (project->getRenderArea().getRectangle(), juce::Rectangle<int> (20, 10, 180, 70));   // x clamped at 200
            EXPECT_TRUE (viewport.isUseAreaRender());

            // The same command arms the tool when there is no area and removes an area that is
            // set. The second case needs this removal to be able to arm again.
            viewport.areaRenderCommand();   // removes it
            EXPECT_EQ (project->getRenderArea().getMode(), RenderArea::none);
        }
    }

    TEST_F (ViewportTools, AClickWithoutDragMakesNoArea)
    {
        viewport.areaRenderCommand();
        const auto at = screenOf (40, 40);
        press (at);
        // A release at the press point takes the tool from armed back to none, not to an empty
        // area.
        release (at, at);
        EXPECT_EQ (project->getRenderArea().getMode(), RenderArea::none);
        EXPECT_FALSE (undo.canUndo());
        viewport.cropCanvasToRenderRectangle();                 // nothing to crop to
        EXPECT_NE (canvas().getWidth(), 0);
    }

    // The area from (20, 10) to (120, 70) becomes a 100 x 60 canvas whose corner is the new
    // origin. Every object moves by -20 in x and, since object y runs upwards, by +10 in y: (10,
    // -20) becomes (-10, -10) and (60, -5) becomes (40, 5). A positive y puts the object's top
    // above the canvas edge.
    TEST_F (ViewportTools, CropShiftsEveryObjectAndSetsTheCanvas)
    {
        auto a = makeImage (makeFilledImage (50, 40, 0xff808080), 10, -20);
        auto b = makeImage (makeFilledImage (50, 40, 0xff808080), 60, -5);
        variation().addObject (a.get());
        variation().addObject (b.get());

        viewport.areaRenderCommand();
        press (screenOf (20, 10));
        drag (screenOf (20, 10), screenOf (120, 70));
        release (screenOf (20, 10), screenOf (120, 70));
        viewport.cropCanvasToRenderRectangle();

        EXPECT_EQ (project->getRenderArea().getMode(), RenderArea::none);
        EXPECT_EQ (canvas().getWidth(), 100);
        EXPECT_EQ (canvas().getHeight(), 60);
        EXPECT_FLOAT_EQ (a->getX(), -10.0f);
        EXPECT_FLOAT_EQ (a->getY(), -10.0f);
        EXPECT_FLOAT_EQ (b->getX(), 40.0f);
        EXPECT_FLOAT_EQ (b->getY(), 5.0f);
    }
}

namespace quill::test
{
    // Each of the three calls must end in one dialog, whatever its flag, and must leave the
    // toolbar's host buttons alone.
    TEST_F (ViewportTools, WithoutAHostEachHostActionOnlyExplains)
    {
        HostButtons buttons;
        viewport.setToolbar (&buttons);
        viewport.cancelForHost();
        viewport.renderForHost (false);
        viewport.restartRenderForHost (true);
        ASSERT_EQ (dialogs.getCalls().size(), 3u);
        for (const auto& call : dialogs.getCalls())
        {
            EXPECT_EQ (call.title, "Quillmont plug-in");
            EXPECT_TRUE (call.message.startsWith ("The host is not connected."));
        }
        EXPECT_TRUE (buttons.calls.isEmpty());
        // The toolbar is a local and the viewport a fixture member that outlives it, so the
        // pointer is taken back.
        viewport.setToolbar (nullptr);
    }

    // One viewport goes through the states in turn, so each check also shows that the previous
    // answer was given up.
    TEST_F (ViewportTools, OnlyAFinishedWholeCanvasRenderIsAResult)
    {
        // Matches the size passed to renderStarted at preview scale 1, so the render covers the
        // whole canvas.
        canvas().setSize (200, 100);
        viewport.renderStarted (200, 100, 0, nullptr);
        EXPECT_FALSE (viewport.isPreviewAFinishedResult());          // still pending
        viewport.renderFinished (true, nullptr);
        EXPECT_FALSE (viewport.isPreviewAFinishedResult());          // cancelled
        viewport.renderStarted (200, 100, 0, nullptr);
        viewport.renderFinished (false, nullptr);
        EXPECT_TRUE (viewport.isPreviewAFinishedResult());
        viewport.renderReset();
        EXPECT_FALSE (viewport.isPreviewAFinishedResult());          // the warning image
        // Size and normal finish are the same as in the accepted render, so the scale alone turns
        // the answer to false.
        canvas().setPreviewScale (0.5f);
        viewport.renderStarted (200, 100, 0, nullptr);
        viewport.renderFinished (false, nullptr);
        EXPECT_FALSE (viewport.isPreviewAFinishedResult());          // not full scale
    }
}

namespace quill::test
{
    TEST_F (ViewportTools, WheelZoomSnapsKeepsThePointAndShowsTheTooltip)
    {
        // A full step of a tenth would lead from 0.95 to 1.05, past 1, so this start value makes
        // the first notch snap.
        viewport.setZoom (0.95f);
        paintOnce();
        const juce::Point<float> mouse { 150, 120 };
        // The preview point under the mouse before the zoom, found through the inverse view
        // transform. After the zoom and a repaint the same mouse position must give the same
        // point, within 0.01 pixel.
        auto underMouse = mouse;
        underMouse.applyTransform (viewport.getViewTransform().inverted());

        juce::MouseWheelDetails notch {};
        notch.deltaY = platform::wheelIncrementPerNotch;   // one notch away from the user
        // Sends one notch at the fixed mouse position with no button or key held.
        auto wheel = [&] { viewport.mouseWheelMove (mouseAt (viewport, mouse, mouse, {}, false), notch); };

        wheel();
        EXPECT_FLOAT_EQ (viewport.getZoom(), 1.0f);         // snapped on 1.0
        EXPECT_TRUE (viewport.getZoomTooltip().isVisible());
        EXPECT_EQ (viewport.getZoomTooltip().getText(), "Zoom: 100.00%");
        paintOnce();
        auto now = mouse;
        now.applyTransform (viewport.getViewTransform().inverted());
        EXPECT_NEAR (now.x, underMouse.x, 0.01f);
        EXPECT_NEAR (now.y, underMouse.y, 0.01f);

        wheel();
        wheel();
        EXPECT_FLOAT_EQ (viewport.getZoom(), 1.0f);         // the two events after a snap are ignored
        // The hold reads 3 right after a snap: two notches are swallowed and the third zooms
        // again, from 1.0 to 1.1.
        wheel();
        EXPECT_NEAR (viewport.getZoom(), 1.1f, 1e-6f);      // up to 1 the step is a tenth per notch
    }
}

#include "ui/viewports/DecoratedViewportFrame.h"
#include "core/AppProperties.h"

namespace quill::test
{
    TEST_F (ViewportTools, ChangePreviewScaleFollowsTheToggleAndIsStored)
    {
        ASSERT_NE (createAppProperties(), nullptr);   // the private settings of this test process
        DecoratedViewportFrame frame (true);
        auto owned = std::make_unique<Viewport2D> (7);
        // Taken before the pointer moves into the frame; the frame owns the viewport from then on,
        // and the reference stays valid as long as it keeps it.
        auto& v = *owned;
        frame.setViewport (std::move (owned));
        frame.setSize (600, 432);
        // Far larger than the 600 x 432 frame, so a scale chosen to fit must come out below 1.
        canvas().setSize (2000, 1000);
        canvas().setPreviewScale (0.25f);

        auto* toggle = dynamic_cast<juce::Button*> (frame.findChild ("Previewscale set to 1:1"));
        ASSERT_NE (toggle, nullptr);
        // Changes the button without notifying anyone, so the effects below come from the explicit
        // changePreviewScale call.
        toggle->setToggleState (true, juce::dontSendNotification);
        v.changePreviewScale();
        EXPECT_EQ (canvas().getPreviewScale(), 1.0f);
        EXPECT_TRUE (CanvasSetup::isPreviewScaleForced1to1());
        // The default is the opposite of the expected value, here and in the check after switching
        // off, so a setting that was not stored fails the test.
        EXPECT_TRUE (AppSettings::getBool ("previewscaleforcedto1_1", false));

        toggle->setToggleState (false, juce::dontSendNotification);
        v.changePreviewScale();
        EXPECT_FALSE (CanvasSetup::isPreviewScaleForced1to1());
        // Just the bound is checked, since the exact scale depends on the room the frame's layout
        // leaves.
        EXPECT_LT (canvas().getPreviewScale(), 1.0f);
        EXPECT_FALSE (AppSettings::getBool ("previewscaleforcedto1_1", true));
        destroyAppProperties();
    }
}

namespace quill::test
{
    // The before picture shows the objects' unstyled sources and follows document changes.
    TEST_F (ViewportTools, TheBeforePictureFollowsTheDocument)
    {
        canvas().setSize (200, 100);
        DecoratedViewportFrame frame (true);
        auto owned = std::make_unique<Viewport2D> (7);
        owned->setPreviewImage (makeFilledImage (200, 100, 0xff000000));
        frame.setViewport (std::move (owned));
        frame.setSize (600, 432);

        frame.setCompareMode (1);
        auto* before = frame.getBeforeViewport();
        ASSERT_NE (before, nullptr);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return before->getPreviewImageSize() != juce::Point<int>(); }, 5000));
        // The background colour at a point that the object added below will cover; it is also the
        // reference for the point that stays uncovered.
        const auto empty = before->copyPreviewImage()->getPixelWord (30, 30);

        auto image = makeImage (makeFilledImage (50, 40, 0xff0000ffu), 10, -20);
        variation().addObject (image.get());
        // Tells the frame that the document changed. The before picture is rebuilt later, so the
        // test polls a fresh copy, allowing for none being there, until the pixel differs from the
        // background.
        frame.sourcePropertyChanged ({});
        ASSERT_TRUE (runMessageLoopUntil ([&] { auto p = before->copyPreviewImage(); return p != nullptr && p->getPixelWord (30, 30) != empty; }, 5000));
        // The object at (10, -20) covers preview rows 20 to 60, so (30, 30) must show its source
        // colour unchanged.
        EXPECT_EQ (before->copyPreviewImage()->getPixelWord (30, 30), 0xff0000ffu);
        EXPECT_EQ (before->copyPreviewImage()->getPixelWord (5, 5), empty);   // outside the object
    }
}

namespace quill::test
{
    TEST_F (ViewportTools, ASmallCanvasIsShownOneToOneAndCentred)
    {
        // 100 x 80 fits the 390 x 290 content area at 1:1, so both the zoom of 0.3 and the fit
        // mode are given up.
        canvas().setSize (100, 80);
        viewport.setZoom (0.3f);
        viewport.fitOneToOneIfSmaller();
        EXPECT_FLOAT_EQ (viewport.getZoom(), 1.0f);
        EXPECT_FALSE (viewport.isFitToWindow());

        canvas().setPreviewScale (0.5f);
        viewport.centreCanvas();   // content area 390 x 290, canvas 50 x 40 at the preview scale
        // Half of the room left on each axis: (390 - 50) / 2 = 170 and (290 - 40) / 2 = 125.
        EXPECT_EQ (viewport.getOffset(), juce::Point<float> (170.0f, 125.0f));

        // 1000 wide, or 500 at the preview scale of 0.5, exceeds the 390 available either way,
        // although the height would fit.
        canvas().setSize (1000, 80);
        viewport.fitOneToOneIfSmaller();   // too wide: nothing but the centring request changes
        EXPECT_FLOAT_EQ (viewport.getZoom(), 1.0f);
    }
}

#include "tests/document/UndoTestSupport.h"

namespace quill::test
{
    // With the project-level undo the move is one snapshot step opened at the press.
    class ViewportUndo : public UndoTest {};

    // The gesture is the fixture's move test again, built by hand because this fixture has no
    // viewport of its own. The click comes first to show that a snapshot opened at the press is
    // dropped when nothing moved.
    TEST_F (ViewportUndo, AMoveIsOneStepAndAClickNone)
    {
        canvas().setPreviewScale (1.0f);
        auto image = makeImage (makeFilledImage (50, 40, 0xff808080), 10, -20, "picked");
        variation().addObject (image.get());

        Viewport2D viewport (Viewport2D::mainViewerFlag | Viewport2D::pickObjectsFlag);
        viewport.setSize (400, 300);
        viewport.setPreviewImage (makeFilledImage (200, 100, 0xff000000));
        viewport.setFitToWindow (false);
        viewport.setZoom (2.0f);
        {
            // Painted once before the view transform is read, at the same size as the viewport.
            juce::Image target (juce::Image::ARGB, 400, 300, true);
            juce::Graphics g (target);
            viewport.paint (g);
        }
        auto at = juce::Point<float> (30, 30);
        at.applyTransform (viewport.getViewTransform());
        const auto to = at + juce::Point<float> (10, 10);

        viewport.mouseDown (mouseAt (viewport, at, at, left, false));
        viewport.mouseUp (mouseAt (viewport, at, at, left, false));
        EXPECT_FALSE (undo().canUndo());

        viewport.mouseDown (mouseAt (viewport, at, at, left, false));
        viewport.mouseDrag (mouseAt (viewport, to, at, left, true));
        viewport.mouseUp (mouseAt (viewport, to, at, left, true));
        EXPECT_FLOAT_EQ (image->getX(), 15.0f);
        ASSERT_TRUE (undo().canUndo());
        EXPECT_EQ (undo().getUndoDescription(), "Move Object");

        ASSERT_TRUE (undo().undoLastStep (true));
        // The step is undone by restoring a snapshot, so the test asks for the current project
        // again and gathers its objects rather than reading the old image pointer.
        auto* restored = CurrentDocument::getProject();
        ASSERT_NE (restored, nullptr);
        juce::Array<Object*> objects;
        restored->getCurrentVariation()->gatherAllObjects (objects);
        ASSERT_EQ (objects.size(), 1);
        EXPECT_FLOAT_EQ (objects[0]->getX(), 10.0f);
        EXPECT_FLOAT_EQ (objects[0]->getY(), -20.0f);
        // Nothing is left to undo, so the whole move was a single step.
        EXPECT_FALSE (undo().canUndo());
    }
}

#include "shell/ClipboardImages.h"

namespace quill::test
{
    TEST_F (ViewportTools, CopyPutsThePreviewOnTheClipboardOnlyWithAnArea)
    {
        InMemoryClipboard clipboard;
        // Declared after the clipboard it installs, so the installation ends before that clipboard
        // is destroyed.
        ClipboardPlatform::Scoped installed (clipboard);

        viewport.contextMenuItemChosen (2);   // no area: the menu offers nothing
        EXPECT_EQ (clipboard.image.getSize(), 0u);

        viewport.areaRenderCommand();
        press (screenOf (20, 10));
        drag (screenOf (20, 10), screenOf (120, 70));
        release (screenOf (20, 10), screenOf (120, 70));
        // The same menu item as above, which now copies because an area is set.
        viewport.contextMenuItemChosen (2);
        ASSERT_GT (clipboard.image.getSize(), 0u);
        juce::MemoryInputStream in (clipboard.image, false);
        const auto back = juce::PNGImageFormat().decodeImage (in);
        // The area is 100 x 60, yet the picture on the clipboard has the full 200 x 100 of the
        // preview: the area enables the copy but does not crop it.
        EXPECT_EQ (back.getWidth(), 200);
        EXPECT_EQ (back.getHeight(), 100);
    }
}

#include "tests/ui/viewports/RecordingOwner.h"
#include "styledb/IStyleFactoryProvider.h"
#include "core/AppFlags.h"

namespace quill::test
{
    namespace
    {
        // Keeps one string for each call, the paths joined by semicolons and followed by the
        // position, so one comparison checks call count, path order and point.
        struct DropRecorder : IFilesDropListener
        {
            void filesDropped (const juce::StringArray& paths, juce::Point<int> position) override
            {
                calls.add (paths.joinIntoString (";") + " @" + position.toString());
            }
            juce::StringArray calls;
        };

        /** A style cell being dragged. */
        struct StyleCell : juce::Component, IStyleFactoryProvider
        {
            // No factory is needed: the drop test checks which provider the owner receives, not
            // what the provider makes.
            std::unique_ptr<StyleDBStyleFactory> getStyleFactory() override  { return nullptr; }
        };
    }

    TEST_F (ViewportTools, DroppedFilesGoToTheListenersOfTheMainViewerOnly)
    {
        DropRecorder recorder;
        viewport.addFilesDropListener (&recorder);
        viewport.addFilesDropListener (&recorder);   // once only
        ASSERT_TRUE (viewport.isInterestedInFileDrag ({ "/tmp/a.jpg" }));
        // The listener was added twice but must be called once, with both paths in a single call.
        viewport.filesDropped ({ "/tmp/a.jpg", "/tmp/b.prj" }, 12, 34);
        EXPECT_EQ (recorder.calls, juce::StringArray ({ "/tmp/a.jpg;/tmp/b.prj @12, 34" }));

        AppFlags::pluginMode = true;                  // the host owns the picture
        EXPECT_FALSE (viewport.isInterestedInFileDrag ({ "/tmp/a.jpg" }));
        // Called although interest was just denied: the drop itself must check the mode too, not
        // rely on the question asked before it.
        viewport.filesDropped ({ "/tmp/c.jpg" }, 1, 1);
        // The flag is global to the process, so it is put back before anything else runs.
        AppFlags::pluginMode = false;
        EXPECT_EQ (recorder.calls.size(), 1);

        Viewport2D pane (0);
        pane.addFilesDropListener (&recorder);
        pane.filesDropped ({ "/tmp/d.jpg" }, 1, 1);
        EXPECT_EQ (recorder.calls.size(), 1);
    }

    // Interest depends on the kind of the dragged item: a wrong place or a source without a style
    // still counts as interesting. The drop decides the rest, and reaches the owner only with an
    // object under the point and a source that provides styles.
    TEST_F (ViewportTools, AStyleDroppedOnAnObjectGoesToTheOwnerForThatObject)
    {
        auto image = makeImage (makeFilledImage (50, 40, 0xff808080), 10, -20, "target");
        variation().addObject (image.get());
        RecordingOwner owner;
        viewport.setOwner (&owner);
        StyleCell cell;
        juce::Component plain;

        using Details = juce::DragAndDropTarget::SourceDetails;
        // The object covers x 10 to 60 and y 20 to 60 of the preview, so (30, 30) hits it and
        // (150, 80) misses. Drag positions are whole component pixels, hence the rounding.
        const auto onObject = screenOf (30, 30).roundToInt(), beside = screenOf (150, 80).roundToInt();
        struct Case { const char* kind; juce::Component* source; juce::Point<int> at; bool interested, applied; };
        const Case cases[] {
            { "Style from StyleDB",  &cell,  onObject, true,  true },
            { "Preset from StyleDB", &cell,  onObject, true,  true },
            { "Preset from StyleDB", &cell,  beside,   true,  false },   // nothing under the point
            { "Style from StyleDB",  &plain, onObject, true,  false },   // the source offers no style
            { "Brush preset",        &cell,  onObject, false, false },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.kind);
            // One owner serves all cases, so earlier drops are removed before counting.
            owner.drops.clear();
            const Details details (juce::var (c.kind), c.source, c.at);
            EXPECT_EQ (viewport.isInterestedInDragSource (details), c.interested);
            viewport.itemDropped (details);
            ASSERT_EQ (owner.drops.size(), c.applied ? 1u : 0u);
            if (c.applied)
            {
                EXPECT_EQ (owner.drops[0].first, image.get());
                // The cell has two bases; the cast selects its provider part, whose address need
                // not be that of the component.
                EXPECT_EQ (owner.drops[0].second, static_cast<IStyleFactoryProvider*> (&cell));
            }
        }

        Viewport2D pane (0);
        EXPECT_FALSE (pane.isInterestedInDragSource (Details (juce::var ("Style from StyleDB"), &cell, onObject)));
        viewport.setOwner (nullptr);
    }

    TEST_F (ViewportTools, TheMarkerFollowsTheActiveObjectAfterARenderOrGoes)
    {
        auto image = makeImage (makeFilledImage (50, 40, 0xff808080), 10, -20, "picked");
        variation().addObject (image.get());
        press (screenOf (30, 30));
        ASSERT_TRUE (viewport.getSelectionMarker().has_value());
        // The marker is in preview direction, with y downwards: object y -20 appears as top edge
        // 20.
        EXPECT_EQ (*viewport.getSelectionMarker(), juce::Rectangle<float> (10, 20, 50, 40));

        // Moved behind the viewport's back, so the marker follows only once updateSelectionMarker
        // recomputes it; y and size stay.
        image->setPosX (30);   // moved elsewhere (an undo, a property) while the render ran
        viewport.updateSelectionMarker();
        EXPECT_EQ (*viewport.getSelectionMarker(), juce::Rectangle<float> (30, 20, 50, 40));

        // A hidden object loses the selection as well as the marker.
        image->setVisible (false);
        viewport.updateSelectionMarker();
        EXPECT_FALSE (viewport.getSelectionMarker().has_value());
        EXPECT_EQ (viewport.getSelectedObject(), nullptr);
        // Ends the gesture begun by the press above; the checks in between ran with the button
        // down.
        release (screenOf (30, 30), screenOf (30, 30));
    }

    TEST_F (ViewportTools, AWheelOverTheTooltipZoomsDespiteTheSnapHold)
    {
        // Notes each wheel zoom as point and increment, so the test sees where a follower would
        // zoom as well as how often.
        struct Follower : IViewportSynchronizationListener
        {
            void wheelZoomed (Viewport2D*, juce::Point<int> p, double increment) override { calls.add (p.toString() + " " + juce::String (increment)); }
            juce::StringArray calls;
        } follower;
        viewport.addSynchronizationListener (&follower);

        viewport.setZoom (0.95f);
        juce::MouseWheelDetails notch {};
        notch.deltaY = platform::wheelIncrementPerNotch;
        const juce::Point<float> mouse { 150, 120 };
        // From 0.95 this notch snaps to 1.0, which starts the hold and brings up the tooltip.
        viewport.mouseWheelMove (mouseAt (viewport, mouse, mouse, {}, false), notch);
        ASSERT_FLOAT_EQ (viewport.getZoom(), 1.0f);
        ASSERT_EQ (viewport.getWheelSnapHold(), 3);
        ASSERT_TRUE (viewport.getZoomTooltip().isVisible());

        // The tooltip now sits above the mouse; a notch over it is not held back.
        const auto overTooltip = viewport.getZoomTooltip().getBounds().getCentre().toFloat();
        viewport.mouseWheelMove (mouseAt (viewport, overTooltip, overTooltip, {}, false), notch);
        // Under the hold the zoom would still be 1.0 after this notch, as in the snap test, so 1.1
        // shows that the hold was skipped.
        EXPECT_NEAR (viewport.getZoom(), 1.1f, 1e-6f);
        EXPECT_EQ (follower.calls.size(), 2);
        // The report carries the point over the tooltip, not the earlier mouse point, and an
        // increment of 1 for one notch.
        EXPECT_EQ (follower.calls[1], overTooltip.roundToInt().toString() + " 1");
        viewport.removeSynchronizationListener (&follower);
    }
}

namespace quill::test
{
    // The area drawn with the mouse at preview scale 0.5 survives a project file.
    TEST_F (ViewportTools, ADrawnRenderAreaIsKeptThroughAProjectFile)
    {
        canvas().setSize (400, 200);
        // Half of 400 x 200 is the 200 x 100 preview of the fixture, so the mouse draws on an
        // image at half the canvas size.
        canvas().setPreviewScale (0.5f);
        viewport.areaRenderCommand();
        press (screenOf (20, 10));
        drag (screenOf (20, 10), screenOf (120, 60));
        release (screenOf (20, 10), screenOf (120, 60));
        const auto& drawn = project->getRenderArea();
        ASSERT_EQ (drawn.getMode(), RenderArea::set);
        // Drawn from (20, 10) to (120, 60) in preview pixels and kept in canvas units, twice as
        // large: origin (40, 20), size 200 x 100.
        ASSERT_EQ (drawn.getRectangle(), juce::Rectangle<int> (40, 20, 200, 100));

        const auto file = makeTempFolder ("vport_prj").getChildFile ("area.prj");
        ASSERT_EQ (project->saveToFile (file.getFullPathName()), 0);

        // A second project, so that every value read below has come through the file.
        Project loaded;
        ASSERT_EQ (loaded.loadFromFile (file.getFullPathName(), false, true), 0);
        const auto& back = loaded.getRenderArea();
        EXPECT_EQ (back.getMode(), RenderArea::set);
        EXPECT_EQ (back.cornerLT, drawn.cornerLT);
        EXPECT_EQ (back.cornerRB, drawn.cornerRB);
        EXPECT_EQ (back.getRectangle(), drawn.getRectangle());
        // The size of the preview it was drawn on is stored too, and is not the canvas size.
        // Scaled by 0.5, the rectangle below is again the one the mouse drew.
        EXPECT_EQ (back.getCreationImageSize(), juce::Point<int> (200, 100));
        EXPECT_EQ (back.getScaledRectangle (loaded.getCanvasSetup(), false), juce::Rectangle<int> (20, 10, 100, 50));
    }

    // The real X11 clipboard, read back by another program.
    TEST_F (ViewportTools, CopyReachesTheX11Clipboard)
    {
        // "command -v" prints a path only if the shell finds the program, so empty output means
        // that xclip is missing and the test is skipped.
        quill::platform::ChildProcess which;
        if (! which.start (juce::StringArray { "sh", "-c", "command -v xclip" }) || which.readAllProcessOutput().trim().isEmpty())
            GTEST_SKIP() << "xclip is not installed (scripts/bootstrap installs it)";
        // Other test programs copy to the shared display's clipboard at any time.
        const PrivateDisplay display;
        if (! display.isRunning())
            GTEST_SKIP() << "no Xvfb";

        viewport.setPreviewImage (makeFilledImage (200, 100, 0xff2050a0u));
        viewport.areaRenderCommand();
        press (screenOf (20, 10));
        drag (screenOf (20, 10), screenOf (120, 70));
        release (screenOf (20, 10), screenOf (120, 70));
        viewport.contextMenuItemChosen (2);

        // Read back by another program, a bounded number of times: on a busy machine one read
        // came back as something other than the picture (the selection's owner answers on its
        // own time), and a later one is the copy or the copy was not made.
        juce::MemoryBlock png;
        juce::Image back;
        // Stops at the first picture that decodes, or after 20 reads, with at most 19 pauses of
        // 100 ms between them.
        for (int attempt = 0; attempt < 20 && ! back.isValid(); ++attempt)
        {
            if (attempt > 0)
                juce::Thread::sleep (100);
            quill::platform::ChildProcess xclip;
            ASSERT_TRUE (xclip.start (juce::StringArray { "xclip", "-selection", "clipboard", "-o", "-t", "image/png" }));
            // Drops the bytes of the previous attempt, which would otherwise stand before the new
            // ones and spoil the decoding.
            png.reset();
            char buffer[8192];
            // Reads until the output ends before waiting for the exit: a child whose pipe is full
            // blocks on writing and would not finish.
            for (int n; (n = xclip.readProcessOutput (buffer, sizeof (buffer))) > 0;)
                png.append (buffer, (size_t) n);
            ASSERT_TRUE (xclip.waitForProcessToFinish (5000));
            if (png.getSize() > 0)
                back = juce::ImageFileFormat::loadFrom (png.getData(), png.getSize());
        }
        ASSERT_GT (png.getSize(), 0u);
        // On failure the message shows the start of what was received, which helps to tell a text
        // reply from a damaged picture.
        ASSERT_TRUE (back.isValid()) << png.toString().substring (0, 200);
        EXPECT_EQ (back.getWidth(), 200);
        EXPECT_EQ (back.getHeight(), 100);
        // The colour is opaque and PNG is lossless, so the exact word must come back.
        EXPECT_EQ (back.getPixelAt (100, 50).getARGB(), 0xff2050a0u);
    }
}
