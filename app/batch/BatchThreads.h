#pragma once

namespace quill
{
    /** At shut-down, on the message thread: tells the batch threads to exit and keeps the message
        loop running (the workers hand their document work to it) until all have ended, at most
        10 s, then deletes them. Nothing for threads that were never made. */
    void shutDownBatchThreads();
}
