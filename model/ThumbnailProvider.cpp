/*
 * Looks a thumbnail up by a name joined from three settings and falls back to a blank image, so
 * the picker gets an image either way.
 */
#include "model/ThumbnailProvider.h"

#include "foundation/FileFinder.h"
#include "foundation/XImage.h"

namespace quill
{
    std::unique_ptr<XImage> SimpleResourceThumbnailProvider::getThumbnail (const juce::PropertySet& settings, int width, int height)
    {
        const auto name = settings.getValue ("resourceprefix") + settings.getValue ("itemselection")
                            + settings.getValue ("extension");

        if (name.isNotEmpty())
        {
            if (auto* finder = FileFinder::getInstance())
            {
                bool dontAsk = true;
                auto found = finder->findFile (name, &dontAsk);

                if (! found.isMissing())
                    if (auto image = found.loadImage())
                        return image;
            }
        }

        // An empty name, no finder, a missing file and a failed load all end here; a negative side
        // counts as 0.
        return std::make_unique<XImage> (juce::jmax (0, width), juce::jmax (0, height), true);
    }
}
