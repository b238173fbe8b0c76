// The six thumbnail modes and their setting.

#include "tests/ui/browsers/BrowserTestSupport.h"
#include "graph/Layer.h"

namespace quill::test
{
    using ThumbnailModeTest = BrowserTest;

    TEST_F (ThumbnailModeTest, TableHoldsSixModesInListOrder)
    {
        // The list runs from the largest row to the smallest, but the ids do not follow it: id 0
        // is the fourth entry. An id is therefore no index, and a mode has to be looked up with
        // findThumbnailMode().
        const struct { int id; const char* name; int height, edge, arrowDepth; } expected[] {
            { 5, "XXL", 100, 16, 9 }, { 4, "XL", 80, 16, 9 }, { 3, "Large", 60, 16, 9 },
            { 0, "Normal", 40, 12, 6 }, { 1, "Small", 30, 9, 3 }, { 2, "Compact", 22, 6, 3 } };
        const auto& modes = getThumbnailModes();
        ASSERT_EQ (modes.size(), 6);
        for (int i = 0; i < 6; ++i)
        {
            EXPECT_EQ (modes[i]->id, expected[i].id);
            EXPECT_STREQ (modes[i]->name, expected[i].name);
            EXPECT_EQ (modes[i]->rowHeight, expected[i].height);
            EXPECT_EQ (modes[i]->dropEdgeZone, expected[i].edge);
            EXPECT_EQ (modes[i]->arrowDepth, expected[i].arrowDepth);
            EXPECT_TRUE (modes[i]->showThumbnails);
            EXPECT_EQ (findThumbnailMode (modes[i]->id), modes[i]);
        }
        // One past the highest id, 5: an unknown id gives null.
        EXPECT_EQ (findThumbnailMode (6), nullptr);
        EXPECT_EQ (getThumbnailMode(), 0);
        EXPECT_EQ (getThumbnailRowHeight(), 40);
    }

    TEST_F (ThumbnailModeTest, SettingAModeSavesItAtOnce)
    {
        ASSERT_TRUE (setThumbnailMode (4));
        EXPECT_EQ (getThumbnailRowHeight(), 80);
        EXPECT_EQ (Layer::getPreviewSize(), 80) << "the layers' previews are made at the row height";
        // Nothing is left to be saved, and the file itself is read to prove that the setting
        // reached the disk.
        EXPECT_FALSE (getAppProperties()->needsToBeSaved());
        const auto saved = getMainSettingsFile().loadFileAsString();
        EXPECT_TRUE (saved.contains ("browsers.thumbnailmode")) << saved;

        // A refused id returns false and leaves the mode at 4.
        EXPECT_FALSE (setThumbnailMode (7));
        EXPECT_EQ (getThumbnailMode(), 4);
    }

    TEST_F (ThumbnailModeTest, LoadingReadsTheStoredModeAndMendsAnUnknownOne)
    {
        for (auto [stored, expected] : { std::pair { 2, 2 }, std::pair { 9, 0 }, std::pair { -1, 0 } })
        {
            AppSettings::set ("browsers.thumbnailmode", stored);
            // Makes the current mode 3, which none of the rounds expects, so the result must come
            // from loading. This call also saves 3 as the setting, which is why the stored value
            // is written again after it.
            setThumbnailMode (3);
            AppSettings::set ("browsers.thumbnailmode", stored);
            loadThumbnailMode();
            EXPECT_EQ (getThumbnailMode(), expected) << stored;
            EXPECT_EQ (Layer::getPreviewSize(), getThumbnailRowHeight()) << stored;
            // The setting is mended as well: 9 and -1 become 0 there too. The default of -5 would
            // reveal a missing entry.
            EXPECT_EQ (AppSettings::getInt ("browsers.thumbnailmode", -5), expected) << stored;
        }
    }
}
