/*
 * Stands in for a viewport's toolbar in tests, keeping a log of host button changes and a count of
 * finished renders while the other notifications do nothing.
 */
#pragma once

#include "ui/viewports/IViewportToolbar.h"
#include <atomic>

namespace quill::test
{
    /** A toolbar that records the host buttons shown ("11": apply and cancel) and counts the
        finished renders it was told of. */
    struct HostButtons : IViewportToolbar
    {
        void refreshButtons (Viewport2D*) override {}
        void updateStatus (Viewport2D*) override {}
        void showRenderFinished (Viewport2D*) override                    { ++finished; }
        void showRenderProgress (Viewport2D*) override {}
        /* Adds one entry for each call, apply first, so "10" would mean apply without cancel.
           Tests can therefore compare the number and the order of changes as well as the last
           state. */
        void showHostButtons (Viewport2D*, bool apply, bool cancel, bool) override
        {
            calls.add (juce::String (apply ? "1" : "0") + (cancel ? "1" : "0"));
        }
        void showHostImageLoading (Viewport2D*) override {}
        void showHostControls (Viewport2D*) override {}
        void setHostImageLoadingProgress (Viewport2D*, double) override {}
        void setProgress (Viewport2D*, double) override {}
        bool isPreviewScaleForcedOneToOne (Viewport2D*) override          { return false; }
        void updateZoomLabels (Viewport2D*) override {}
        double getProgress (Viewport2D*) override                         { return 0; }

        juce::StringArray calls;
        /* Atomic, unlike the list above, which has no lock and should be touched from one thread. */
        std::atomic<int> finished { 0 };
    };
}
