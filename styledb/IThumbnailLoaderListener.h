#pragma once

#include "foundation/XImage.h"

namespace quill
{
    class IThumbnailRequest;

    /** Receives thumbnails that are loaded for it, at once or later from the thumbnail loading thread. */
    class IThumbnailLoaderListener
    {
    public:
        virtual ~IThumbnailLoaderListener() = default;

        /** A loaded thumbnail (null when none could be loaded). The image stays the sender's: copy
            it to keep it. `request` is the request being served, null for a thumbnail handed over
            at once; a listener that took the image into its cell calls the request's setStarted. */
        virtual void thumbnailLoaded (const XImage* image, IThumbnailRequest* request) = 0;

        /** The request made for this listener is gone without a delivery it took. */
        virtual void forgetRequest (IThumbnailRequest* request)           { juce::ignoreUnused (request); }
    };

    /** A thumbnail that the loading thread is asked to fetch later for a listener. A listener that
        goes away cancels its pending request, after which it is never called. */
    class IThumbnailRequest
    {
    public:
        virtual ~IThumbnailRequest() = default;

        /** Finished: never delivered, and the listener is dropped. */
        virtual void cancel() = 0;
        virtual bool isDone() const = 0;

        /** The listener has taken the delivered image into the user interface. */
        virtual void setStarted() = 0;
        virtual bool isStarted() const = 0;

        /** Finished, keeping the listener. */
        virtual void setDone() = 0;
    };

    /** Anything that can load a thumbnail for a listener: either at once (null returned) or
        through a request for the loading thread. */
    class IThumbnailLoader
    {
    public:
        virtual ~IThumbnailLoader() = default;

        virtual std::unique_ptr<IThumbnailRequest> loadThumbnail (IThumbnailLoaderListener* listener) = 0;
    };
}
