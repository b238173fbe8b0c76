/*
 * Shrinks pictures to the preferences' limit and formats file-chooser entries.
 */
#include "graph/sources/ImageSourceServices.h"
#include "foundation/XImage.h"

namespace quill
{
    void limitImageSize (std::unique_ptr<XImage>& image)
    {
        auto* s = ImageSourceServices::get();

        if (image == nullptr || s == nullptr)
            return;

        const auto limit = s->getMaximumImageSide();
        const auto longer = juce::jmax (image->getWidth(), image->getHeight());

        if (limit <= 0 || longer <= limit)
            return;

        // If scaling gives nothing, the full-size picture is kept rather than lost. Width and
        // height share one limit, so the longer side decides.
        if (auto smaller = scaleImageToFit (image.get(), limit, limit))
            image = std::move (smaller);
    }

    juce::String makeFileFilterString (const juce::String& description, const juce::String& pattern)
    {
        return description + "|" + pattern;
    }
}
