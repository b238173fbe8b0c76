#pragma once

namespace quill
{
    /** The bits of a render mode: what a job's callbacks ask of the pipeline (their getRenderMode)
        and what a RenderContext hands on to the filters. A mode of 0 in a context means: take the
        mode of the callbacks of the job the thread works for. */
    namespace RenderMode
    {
        /** Announce the size (renderStarted) when the request is queued, instead of when its job
            starts on the execution thread. */
        inline constexpr int announceAtEnqueue = 1;
        /** Refresh the display after each delivered tile, each progress report and at the end of
            the job. */
        inline constexpr int refreshDisplay = 2;
        /** Handed to the filters; the simple layout's viewport sets it. The result filter's
            effect strength mixes the same way with or without it, so that the preview shows
            what the other paths write. */
        inline constexpr int resultOverSource = 4;
    }
}
