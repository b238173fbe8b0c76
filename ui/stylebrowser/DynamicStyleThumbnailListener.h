#pragma once

namespace quill
{
    class DynamicStyleThumbnail;

    /** Told of clicks on a dynamic thumbnail (the folder strip). */
    class DynamicStyleThumbnailListener
    {
    public:
        virtual ~DynamicStyleThumbnailListener() = default;

        /** A click or keyboard selection; setting handled keeps the thumbnail from selecting itself. */
        virtual void thumbnailClicked (DynamicStyleThumbnail* thumbnail, bool& handled) = 0;

        /** 25 ms after a click: apply the style. */
        virtual void thumbnailActivated (DynamicStyleThumbnail* thumbnail) = 0;
    };
}
