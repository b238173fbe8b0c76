#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class XImage;

    /** Gives a thumbnail picker its images. */
    class ThumbnailProvider : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<ThumbnailProvider>;

        ~ThumbnailProvider() override = default;

        /** A new image (owned by the caller) for the picker's settings, never null. */
        virtual std::unique_ptr<XImage> getThumbnail (const juce::PropertySet& settings, int width, int height) = 0;
    };

    /** Finds the thumbnail as a data file named "resourceprefix" + "itemselection" + "extension"
        (texts of the settings, each empty when absent), embedded resources included; a name that is
        not found, or not readable as an image, gives a new cleared image of the requested size.
        It never asks the user: a picker must not stop for a missing thumbnail. */
    class SimpleResourceThumbnailProvider : public ThumbnailProvider
    {
    public:
        std::unique_ptr<XImage> getThumbnail (const juce::PropertySet& settings, int width, int height) override;
    };
}
