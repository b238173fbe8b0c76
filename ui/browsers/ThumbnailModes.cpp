/*
 * Holds the table of row sizes and the id of the current one, which loading and setting change and
 * the getters turn into a record. Both ways of changing it pass the new row height on to the
 * layers as their preview size.
 */
#include "ui/browsers/ThumbnailModes.h"
#include "core/AppProperties.h"
#include "graph/Layer.h"

namespace quill
{
    namespace
    {
        // This id has to stay in modeTable, since getCurrentThumbnailMode() dereferences its
        // record without a check.
        constexpr int normalModeId = 0;
        const char* const settingsKey = "browsers.thumbnailmode";

        // The rows are in display order and the id is not the index: id 0 is the fourth row.
        const ThumbnailMode modeTable[] {
            { 5, "XXL",     100, true, 0, 0, 3, 3, 16, 16, 11, 9, 12, 14, 13 },
            { 4, "XL",       80, true, 0, 0, 3, 3, 16, 16, 11, 9, 12, 14, 13 },
            { 3, "Large",    60, true, 0, 0, 3, 3, 16, 16, 11, 9, 12, 14, 13 },
            { 0, "Normal",   40, true, 0, 0, 3, 3, 12, 12,  8, 6,  9, 10,  8 },
            { 1, "Small",    30, true, 0, 0, 3, 3,  9, 10,  6, 3,  6, 10,  8 },
            { 2, "Compact",  22, true, 0, 0, 3, 3,  6,  6,  4, 3,  6, 10,  8 },
        };

        std::atomic<int> currentId { normalModeId };

        void storeAndSave (int id)
        {
            AppSettings::set (settingsKey, id);
            if (auto* settings = getAppProperties())
                settings->save();
        }
    }

    const juce::Array<const ThumbnailMode*>& getThumbnailModes()
    {
        // Built once on first use; the pointers stay valid because modeTable is static.
        static const juce::Array<const ThumbnailMode*> modes = []
        {
            juce::Array<const ThumbnailMode*> m;
            for (auto& mode : modeTable)
                m.add (&mode);
            return m;
        }();
        return modes;
    }

    const ThumbnailMode* findThumbnailMode (int id)
    {
        for (auto* mode : getThumbnailModes())
            if (mode->id == id)
                return mode;
        return nullptr;
    }

    int getThumbnailMode()  { return currentId.load(); }

    bool setThumbnailMode (int id)
    {
        if (findThumbnailMode (id) == nullptr)
            return false;

        // Set before the preview size, because getThumbnailRowHeight() reads it: id 3 gives 60.
        currentId = id;
        storeAndSave (id);
        Layer::setPreviewSize (getThumbnailRowHeight());
        return true;
    }

    void loadThumbnailMode()
    {
        // A missing setting yields the current id, so nothing is written in that case. A stored 9
        // has no record and ends as 0, with a row height of 40.
        const int stored = AppSettings::getInt (settingsKey, currentId.load());
        if (findThumbnailMode (stored) != nullptr)
        {
            currentId = stored;
        }
        else
        {
            currentId = normalModeId;
            storeAndSave (normalModeId);
        }
        Layer::setPreviewSize (getThumbnailRowHeight());
    }

    const ThumbnailMode& getCurrentThumbnailMode()
    {
        if (auto* mode = findThumbnailMode (currentId.load()))
            return *mode;
        return *findThumbnailMode (normalModeId);
    }

    int getThumbnailRowHeight()  { return getCurrentThumbnailMode().rowHeight; }
    bool getShowThumbnails()     { return getCurrentThumbnailMode().showThumbnails; }
}
