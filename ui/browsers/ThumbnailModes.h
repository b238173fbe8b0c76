#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** One size of the browsers' rows: the row height, which also sets the size of layer and object
        previews, and the metrics of the drop markers drawn in rows of that height. */
    struct ThumbnailMode
    {
        int id;
        const char* name;
        int rowHeight;
        bool showThumbnails;

        int markerRightInset, markerLeftInset, markerTopInset, markerBottomInset;
        int dropEdgeZone, topBandExtent, bottomBandHeight, arrowDepth, arrowWidth;
        int intoFillRaise, intoFillExtra;
    };

    /** The six modes, largest first: the order in which the preferences page lists them. */
    const juce::Array<const ThumbnailMode*>& getThumbnailModes();

    /** The record of an id, or null for an unknown id. */
    const ThumbnailMode* findThumbnailMode (int id);

    /** The current mode's id (0 "Normal" until loaded or set). */
    int getThumbnailMode();

    /** Makes the id current, writes "browsers.thumbnailmode" and saves the settings at once.
        An unknown id is refused (false). */
    bool setThumbnailMode (int id);

    /** Reads "browsers.thumbnailmode" (start-up). A stored id without a record falls back to
        "Normal" and the setting is rewritten, so a damaged value does not outlive the run. */
    void loadThumbnailMode();

    /** The current mode's record (never null). */
    const ThumbnailMode& getCurrentThumbnailMode();
    int getThumbnailRowHeight();
    bool getShowThumbnails();
}
