#pragma once

#include "ui/thumbnails/ThumbnailRequestQueue.h"
#include <functional>

namespace quill
{
    /** Loads the style thumbnails of the request queue, one at a time, into their items and
        hands them to the waiting cells. Loading pauses while the render queue's first request has
        a priority above 2 (a render the user waits for).
    */
    class StyleThumbnailLoaderThread : public juce::Thread
    {
    public:
        StyleThumbnailLoaderThread();
        ~StyleThumbnailLoaderThread() override;

        /** The running instance, or null. */
        static StyleThumbnailLoaderThread* getRunningInstance();

        /** The process-wide loader, created (not started) by the first call; once it has been
            destroyed it is never made again and null is returned. */
        static StyleThumbnailLoaderThread* getInstance();

        /** Deletes the process-wide loader (it must have exited, or it is stopped here). */
        static void destroyInstance();

        /** Stops and deletes the process-wide loader if there is one, and lets getInstance
            create one again (tests only). */
        static void resetInstanceForTests();

        /** What one pass of the loop did, and so how long the loop sleeps next. */
        enum class Pass { idle, deferred, redelivery, served, ended };

        /** One pass of the loop without its sleep (the loop's body; tests call it directly). */
        Pass runOnePass();

        /** The priority of the render queue's first request (the render manager's by default). */
        void setQueueHeadPriorityQuery (std::function<int()> query)       { headPriority = std::move (query); }

        void run() override;

    private:
        std::function<int()> headPriority;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StyleThumbnailLoaderThread)
    };
}
