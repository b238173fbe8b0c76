#pragma once

#include "stock/SearchResultItem.h"
#include "foundation/XImage.h"
#include <functional>

namespace quill
{
    class Object;
}

namespace quill::fotolia
{
    /** Puts a file into the project as a new image object named `name` (the main window's
        openImage); the new object, or null when none was made. */
    using StockImageOpener = std::function<Object* (const juce::String& path, const juce::String& name)>;

    /** The longest object name a stock image's title gives. */
    constexpr int maxObjectNameLength = 50;

    /** The selector's missing-picture placeholder at exactly this size (the shared one keeps the
        size it was first drawn at). */
    std::unique_ptr<XImage> getMissingImageOfSize (int width, int height);

    /** Makes the hub's browser model when it has none: the result cells of 100 x 132 with three
        text rows under the thumbnail. */
    void ensureBrowserModel();

    /** The stock command: the browser, then the chosen image into the project through `opener`.
        True when an image object was added. The results are released afterwards. */
    bool browseAndAddImage (const StockImageOpener& opener);

    /** The browser model's current image into the project: its downloaded file, or its comp
        fetched first. True when an object with an image source was made. */
    bool addSelectedImageToProject (const StockImageOpener& opener);

    /** Fetches the item's preview (a vector's 400-pixel thumbnail) and saves it as a comp with its
        side-car and index entry; `path` receives the file. */
    bool downloadComp (SearchResultItem& item, juce::String& path);

    /** Buys the downloaded preview of a media id lying in `folder`: the buy dialog over the main
        window; `newPath` receives the bought file. */
    bool buyDownloadedImage (int mediaId, const juce::String& folder, juce::String& newPath);

    /** The message after a download or purchase ("{0}" is the file) with "Add to project as new
        image" (3, when offered), "Show containing folder" and "OK" (both 1). */
    int showFotoliaSuccessDialog (const juce::String& message, const juce::String& filePath, juce::Component* parent,
                                  const juce::String& title, bool offerAddToProject);
}
