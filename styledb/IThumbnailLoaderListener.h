#pragma once

#include "foundation/XImage.h"

namespace quill
{
    /** Receives thumbnails that are loaded for it, at once or later from a thumbnail thread. */
    class IThumbnailLoaderListener
    {
    public:
        virtual ~IThumbnailLoaderListener() = default;

        /** A loaded thumbnail (null when none could be loaded). The image stays the sender's:
            copy it to keep it. */
        virtual void thumbnailLoaded (const XImage* image, int flags) = 0;

        /** The request made for this listener is gone. */
        virtual void forgetRequest() {}
    };

    /** A thumbnail that a loader thread is asked to fetch later for a listener; the caller owns it
        and hands it to that thread. */
    class IThumbnailRequest
    {
    public:
        virtual ~IThumbnailRequest() = default;

        /** Loads the thumbnail and hands it to the listener (on the thread that serves it). */
        virtual void serve() = 0;

        /** The listener the request serves. */
        virtual IThumbnailLoaderListener* getListener() const noexcept = 0;
    };

    /** Anything that can load a thumbnail for a listener: either at once (null returned) or
        through a request for a loader thread. */
    class IThumbnailLoader
    {
    public:
        virtual ~IThumbnailLoader() = default;

        virtual std::unique_ptr<IThumbnailRequest> loadThumbnail (IThumbnailLoaderListener* listener) = 0;
    };
}
