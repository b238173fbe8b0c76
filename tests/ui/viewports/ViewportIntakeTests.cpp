/*
 * Plays the part of the renderer against Viewport2D: it starts a render, delivers tiles and
 * progress, then finishes or resets, and checks the resulting preview pixels, status numbers and
 * target pin. The fixture makes its project the current document and sets the preview scale to 1
 * before a test builds its viewport. Tests read a copy of the preview and probe single pixels
 * whose colour tells which tile wrote them. Effects on the toolbar and the owner are observed
 * through recording classes, whose counters are atomic because calls may come from other threads.
 */
#include "ui/viewports/Viewport2D.h"
#include "tests/ui/viewports/RecordingOwner.h"
#include "ui/viewports/IViewportToolbar.h"
#include "document/DocumentState.h"
#include "document/Project.h"
#include "document/CanvasSetup.h"
#include "tests/kit/RenderExecutionTestSupport.h"
#include "tests/kit/TypedPinTestSupport.h"
#include <thread>

namespace quill::test
{
    namespace
    {
        /** A toolbar that records calls and keeps the progress value atomic, as frames must. */
        class RecordingToolbar : public IViewportToolbar
        {
        public:
            void refreshButtons (Viewport2D*) override                      { ++refreshes; }
            void updateStatus (Viewport2D*) override                        {}
            void showRenderFinished (Viewport2D*) override                  { ++finishedShown; }
            void showRenderProgress (Viewport2D*) override                  { ++progressShown; }
            void showHostButtons (Viewport2D*, bool, bool, bool) override   {}
            void showHostImageLoading (Viewport2D*) override                {}
            void showHostControls (Viewport2D*) override                    {}
            void setHostImageLoadingProgress (Viewport2D*, double) override {}
            // A reported 0 is stored as 0.01, so a stored 0.0 means that no progress has arrived
            // yet. ProgressIsIgnoredUntilResultsAreAccepted depends on that difference.
            void setProgress (Viewport2D*, double f) override               { progress = f == 0.0 ? 0.01 : f; }
            bool isPreviewScaleForcedOneToOne (Viewport2D*) override        { return false; }
            void updateZoomLabels (Viewport2D*) override                    {}
            double getProgress (Viewport2D*) override                       { return progress; }

            std::atomic<double> progress { 0.0 };
            std::atomic<int> refreshes { 0 }, finishedShown { 0 }, progressShown { 0 };
        };

        using Owner = RecordingOwner;

        // Makes a w x h tile of one raw colour word. Rows are filled through their own getLine
        // pointer, so nothing here assumes that one row follows another in memory.
        std::unique_ptr<XImage> solidTile (int w, int h, juce::uint32 argb)
        {
            auto tile = std::make_unique<XImage> (w, h, false);
            for (int y = 0; y < h; ++y)
                std::fill_n (tile->getLine (y), w, argb);
            return tile;
        }
    }

    class ViewportIntake : public RenderTest
    {
    protected:
        ViewportIntake()
        {
            CurrentDocument::setProject (&project);
            project.getCanvasSetup().setPreviewScale (1.0f);
        }

        ~ViewportIntake() override
        {
            // The destructor body runs before the members go, so the global document pointer is
            // cleared while the project still exists. Viewports are locals of the test bodies and
            // are gone by then.
            CurrentDocument::setProject (nullptr);
        }

        Project project;
    };

    // Four render threads deliver the quarters of a picture at once; every pixel must land.
    TEST_F (ViewportIntake, TilesFromFourThreadsFillThePreview)
    {
        Viewport2D viewport (Viewport2D::mainViewerFlag);
        RecordingToolbar toolbar;
        viewport.setToolbar (&toolbar);
        // Needed for the toolbar checks below: progress reports are dropped until results are
        // accepted.
        viewport.setAcceptRenderResults (true);
        viewport.renderStarted (64, 64, 0, nullptr);
        EXPECT_EQ (viewport.getRenderStatus(), 1);
        EXPECT_TRUE (viewport.hasPendingRenders());

        std::vector<std::thread> threads;
        // q % 2 picks the column and q / 2 the row of a 32 x 32 quarter, which each thread sends
        // as four 32 x 8 strips. For q = 3 the origin is (32, 32) and the last strip starts at y =
        // 56. The strips never overlap, so the expected picture does not depend on how the threads
        // interleave.
        for (int q = 0; q < 4; ++q)
            threads.emplace_back ([&viewport, q]
            {
                for (int row = 0; row < 4; ++row)
                {
                    auto tile = solidTile (32, 8, 0xFF000000u | (juce::uint32) (q + 1));
                    viewport.tileRendered (tile.get(), { (q % 2) * 32, (q / 2) * 32 + row * 8, 32, 8 }, nullptr);
                    viewport.progressChanged (0.25 * (row + 1), nullptr, {});
                }
            });
        // The finish may be reported only after the last tile, and the threads hold the viewport
        // by reference, so all of them are joined first.
        for (auto& t : threads)
            t.join();
        viewport.renderFinished (false, nullptr);

        auto image = viewport.copyPreviewImage();
        ASSERT_NE (image, nullptr);
        // Row offset 29 lies in the fourth strip (rows 24 to 31), so each probe shows that the
        // last tile of its thread arrived. For q = 2 the probe is (5, 61), expected to hold
        // 0xFF000003.
        for (int q = 0; q < 4; ++q)
            EXPECT_EQ (image->getPixelWord ((q % 2) * 32 + 5, (q / 2) * 32 + 29), 0xFF000000u | (juce::uint32) (q + 1)) << q;
        EXPECT_EQ (viewport.getRenderStatus(), 3);
        EXPECT_FALSE (viewport.hasPendingRenders());
        EXPECT_TRUE (viewport.isRenderTimeValid());

        // The toolbar changes were posted, not made on the render threads.
        EXPECT_EQ (toolbar.progressShown.load(), 0);
        // The finish must be shown exactly once, while the number of progress calls is left open
        // because sixteen reports came in from four threads.
        EXPECT_TRUE (waitUntil ([&] { return toolbar.finishedShown.load() == 1 && toolbar.progressShown.load() >= 1; }, 5000));
    }

    // The corners are written while the area is in drawing mode; the change to set then passes the
    // 40 x 40 size they refer to.
    TEST_F (ViewportIntake, ASetRenderAreaClearsOnlyItsInside)
    {
        auto& area = project.getRenderArea();
        area.setMode (RenderArea::drawing, 0, 0);
        area.cornerLT = { 10, 10 };
        area.cornerRB = { 30, 30 };
        area.setMode (RenderArea::set, 40, 40);

        Viewport2D viewport (Viewport2D::mainViewerFlag);
        viewport.renderStarted (40, 40, 0, nullptr);
        // Fills the whole preview first, so that a kept pixel (0xFF102030) can be told from a
        // cleared one (0).
        auto opaque = solidTile (40, 40, 0xFF102030u);
        viewport.tileRendered (opaque.get(), { 0, 0, 40, 40 }, nullptr);

        // The tile reports a 40 x 40 rectangle but holds only its top-left 20 x 20: the rest of
        // the rectangle shows what was cleared, which is only the part inside the area.
        auto small = solidTile (20, 20, 0xFFFFFFFFu);
        viewport.tileRendered (small.get(), { 0, 0, 40, 40 }, nullptr);
        auto image = viewport.copyPreviewImage();
        ASSERT_NE (image, nullptr);
        EXPECT_EQ (image->getPixelWord (15, 15), 0xFFFFFFFFu);   // the tile itself, inside and out
        EXPECT_EQ (image->getPixelWord (5, 5), 0xFFFFFFFFu);
        EXPECT_EQ (image->getPixelWord (25, 25), 0u);            // inside the area, beyond the tile
        EXPECT_EQ (image->getPixelWord (35, 35), 0xFF102030u);   // outside the area: kept
        // x = 25 is within the area's columns but y = 5 is above its rows: a pixel must be inside
        // on both axes to be cleared.
        EXPECT_EQ (image->getPixelWord (25, 5), 0xFF102030u);
    }

    // A reset replaces the 100 x 100 preview by a 320 x 320 image. The tile covers 300 to 363 on
    // both axes, so just 300 to 319 can be written: (319, 319) is the last pixel hit and (299,
    // 299) the nearest one that must stay untouched.
    TEST_F (ViewportIntake, AfterAResetTilesLandInTheWarningImageWhereTheyOverlapIt)
    {
        Viewport2D viewport (Viewport2D::mainViewerFlag);
        viewport.renderStarted (100, 100, 0, nullptr);
        viewport.renderReset();
        EXPECT_EQ (viewport.getRenderStatus(), 0);
        EXPECT_FALSE (viewport.isRenderTimeValid());
        EXPECT_EQ (viewport.getPreviewImageSize(), juce::Point<int> (320, 320));

        auto tile = solidTile (64, 64, 0xFF00FF00u);
        viewport.tileRendered (tile.get(), { 300, 300, 64, 64 }, nullptr);
        auto image = viewport.copyPreviewImage();
        EXPECT_EQ (image->getWidth(), 320);
        EXPECT_EQ (image->getPixelWord (319, 319), 0xFF00FF00u);
        EXPECT_NE (image->getPixelWord (299, 299), 0xFF00FF00u);
    }

    TEST_F (ViewportIntake, RenderStatusAndMode)
    {
        Viewport2D viewport (Viewport2D::mainViewerFlag);
        Owner owner;
        EXPECT_EQ (viewport.getRenderMode(), 2);
        viewport.setOwner (&owner);
        owner.simple = true;
        EXPECT_EQ (viewport.getRenderMode(), 6);

        viewport.renderStarted (8, 8, 0, nullptr);
        // A cancelled render (true) ends in status 5, where the normal finish in the first test
        // ends in 3. Either way nothing stays pending.
        viewport.renderFinished (true, nullptr);
        EXPECT_EQ (viewport.getRenderStatus(), 5);
        EXPECT_FALSE (viewport.hasPendingRenders());

        viewport.abortRequested();   // the rendering controls' Abort goes to the owner's command
        EXPECT_EQ (owner.commands, juce::StringArray ("Abort"));
    }

    TEST_F (ViewportIntake, ThePaneViewerDropsReportsOfOtherPins)
    {
        auto a = makeChain (16, 16);
        auto b = makeChain (16, 16);
        Viewport2D pane (0);
        pane.pinSelected (nullptr, a.result->getOutputPin (0));
        ASSERT_EQ (pane.getPreviewTarget(), a.result->getOutputPin (0));

        pane.renderStarted (16, 16, 0, b.result->getOutputPin (0));
        EXPECT_EQ (pane.getPreviewImageSize(), juce::Point<int>());   // dropped after counting
        pane.renderStarted (16, 16, 0, a.result->getOutputPin (0));
        auto tile = solidTile (16, 16, 0xFFFF0000u);
        pane.tileRendered (tile.get(), { 0, 0, 16, 16 }, b.result->getOutputPin (0));
        // The start for the pane's own pin has given it a cleared preview, so 0 here means that
        // the tile of the other pin was not drawn.
        EXPECT_EQ (pane.copyPreviewImage()->getPixelWord (3, 3), 0u);
        pane.tileRendered (tile.get(), { 0, 0, 16, 16 }, a.result->getOutputPin (0));
        EXPECT_EQ (pane.copyPreviewImage()->getPixelWord (3, 3), 0xFFFF0000u);
    }

    TEST_F (ViewportIntake, LockPreviewHoldsItsTargetUntilTheFilterIsDeleted)
    {
        RecordingGraph graph;
        auto a = makeChain (16, 16);
        auto b = makeChain (16, 16);
        a.result->setGraphManager (&graph, {});
        b.result->setGraphManager (&graph, {});
        Viewport2D pane (0);
        pane.pinSelected (nullptr, a.result->getOutputPin (0));
        pane.setLockPreview (true);
        pane.pinSelected (nullptr, b.result->getOutputPin (0));
        EXPECT_EQ (pane.getPreviewTarget(), a.result->getOutputPin (0));

        // The lock holds against a new selection but not against removal of the filter that owns
        // the target pin. The later selection of b is accepted although the lock was not switched
        // off.
        pane.filterRemoving (nullptr, a.result.get());
        a.result->setGraphManager (nullptr, {});
        EXPECT_EQ (pane.getPreviewTarget(), nullptr);
        pane.pinSelected (nullptr, b.result->getOutputPin (0));
        EXPECT_EQ (pane.getPreviewTarget(), b.result->getOutputPin (0));
        b.result->setGraphManager (nullptr, {});
    }

    TEST_F (ViewportIntake, BusyKeepsTheTargetAndTheMainViewerHasNone)
    {
        auto a = makeChain (16, 16);
        auto b = makeChain (16, 16);
        Viewport2D pane (0);
        pane.pinSelected (nullptr, a.result->getOutputPin (0));
        pane.setBusy (true);
        pane.pinSelected (nullptr, b.result->getOutputPin (0));
        EXPECT_EQ (pane.getPreviewTarget(), a.result->getOutputPin (0));

        // A viewer with the main viewer flag ignores a pin selection even when it is neither busy
        // nor locked.
        Viewport2D main (Viewport2D::mainViewerFlag);
        main.pinSelected (nullptr, a.result->getOutputPin (0));
        EXPECT_EQ (main.getPreviewTarget(), nullptr);
    }

    TEST_F (ViewportIntake, ProgressIsIgnoredUntilResultsAreAccepted)
    {
        Viewport2D viewport (Viewport2D::mainViewerFlag);
        RecordingToolbar toolbar;
        viewport.setToolbar (&toolbar);
        viewport.progressChanged (0.5, nullptr, {});
        // Read straight after the call, without waiting: the progress value reaches the toolbar
        // inside progressChanged, unlike showRenderProgress, which is posted.
        EXPECT_EQ (toolbar.progress.load(), 0.0);
        viewport.setAcceptRenderResults (true);
        viewport.progressChanged (0.5, nullptr, {});
        EXPECT_EQ (toolbar.progress.load(), 0.5);
    }
}
