#pragma once

#include "base/QuillJuce.h"
#include "model/pins/OutputPin.h"
#include <atomic>

namespace quill
{
    class IViewportToolbar;

    /** The render bookkeeping of one viewport. The render fields are written on render threads and
        read on the message thread, so they are atomic. */
    struct ViewportState
    {
        enum RenderStatus { reset = 0, previewStarted = 1, finalStarted = 2, previewFinished = 3,
                            finalFinished = 4, cancelled = 5 };

        std::atomic<juce::int64> renderStartTime { 0 };
        std::atomic<juce::int64> lastRenderDuration { 0 };   // milliseconds
        std::atomic<bool> renderDone { false };
        std::atomic<int> renderStatus { reset };
        std::atomic<int> pendingRenders { 0 };
        std::atomic<bool> acceptRenderResults { true };
        std::atomic<bool> lastRenderWasArea { false };

        /** Read by render threads under the viewport's lock; written on the message thread under it. */
        juce::ReferenceCountedObjectPtr<Pin> previewTarget;

        IViewportToolbar* toolbar = nullptr;
        int splitRole = 0;
        bool showZoomTooltip = true;
        bool objectPicking = false;
        bool refitOnResize = true;
        bool panAtMouseDown = false;
    };
}
