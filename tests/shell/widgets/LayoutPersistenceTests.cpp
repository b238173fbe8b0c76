/*
 * Checks how layout sizes and splitter states are written to the settings and read back. Each test
 * saves through LayoutPersistence under a key prefix, looks at the stored keys or restores into
 * another object, and compares the sizes. The fixture's settings store is cleared before and after
 * each test, so a key that is found was written by that test. In StretchableLayoutManager,
 * negative sizes are proportions of the whole space and positive ones are pixels.
 */
#include "shell/widgets/LayoutPersistence.h"
#include "shell/widgets/Splitter.h"
#include "core/AppProperties.h"
#include "tests/kit/ShellTestEnvironment.h"
#include <gtest/gtest.h>

namespace quill
{
    namespace
    {
        struct LayoutPersistenceTest : ::testing::Test
        {
            test::ScopedSettingsStore settings { test::ScopedSettingsStore::clearAtBothEnds };

            // A failing ASSERT leaves this helper alone; the calling test carries on.
            static void expectItem (juce::StretchableLayoutManager& l, int index, double mn, double mx, double pref)
            {
                double a = 0, b = 0, c = 0;
                ASSERT_TRUE (l.getItemLayout (index, a, b, c));
                EXPECT_DOUBLE_EQ (a, mn);
                EXPECT_DOUBLE_EQ (b, mx);
                EXPECT_DOUBLE_EQ (c, pref);
            }
        };

        struct NoListener : ISplitContainer
        {
            void layoutChanged (int) override {}
            void toggleCollapsed (int f) override { ++toggles; lastFlags = f; }
            int toggles = 0, lastFlags = 0;
        };
    }

    TEST_F (LayoutPersistenceTest, SavedItemReadsBackWithAWholeProportionAsAHalfAndTheFallbackOnlyForAZeroMaximum)
    {
        struct Case { double mn, mx, pref, fallback; double wantMin, wantMax, wantPref; };
        // In the second row -1.0, the whole space, comes back as -0.5. In the fourth, the stored
        // maximum 0 gives way to the fallback 300, while minimum and preferred size stay as saved.
        const Case cases[] = {
            { 100, 400, 250, 0,     100, 400, 250 },
            { -1.0, -1.0, -1.0, 0,  -0.5, -0.5, -0.5 },
            { 10, 0, 20, 0,         10, 0, 20 },        // a zero maximum stays without a fallback
            { 10, 0, 20, 300,       10, 300, 20 },
            { 10, 50, 20, 300,      10, 50, 20 },       // a stored maximum wins over the fallback
        };
        for (const auto& c : cases)
        {
            juce::StretchableLayoutManager saved, restored;
            saved.setItemLayout (0, c.mn, c.mx, c.pref);
            // Sizes that no row expects, so a restore that does nothing is noticed.
            restored.setItemLayout (0, 1, 2, 3);
            LayoutPersistence::saveItemLayout (&saved, 0, "layoutX", nullptr);
            EXPECT_TRUE (AppSettings::getBool ("layoutX.0.valid"));
            // The default is true, so false proves that the key was really written.
            EXPECT_FALSE (AppSettings::getBool ("layoutX.0.isnull", true));
            LayoutPersistence::restoreItemLayout (&restored, 0, "layoutX", c.fallback, false);
            expectItem (restored, 0, c.wantMin, c.wantMax, c.wantPref);
        }
    }

    TEST_F (LayoutPersistenceTest, ANullLayoutOrAnItemNeverSavedLeavesTheLayoutAlone)
    {
        // A null layout is stored as a marker without sizes, which restore then recognises.
        LayoutPersistence::saveItemLayout (nullptr, 1, "layoutY", nullptr);
        EXPECT_TRUE (AppSettings::getBool ("layoutY.1.isnull"));
        EXPECT_FALSE (AppSettings::contains ("layoutY.1.minSize"));

        juce::StretchableLayoutManager l;
        l.setItemLayout (1, 5, 6, 7);
        LayoutPersistence::restoreItemLayout (&l, 1, "layoutY", 0, true);   // isnull
        expectItem (l, 1, 5, 6, 7);
        LayoutPersistence::restoreItemLayout (&l, 1, "layoutZ", 0, true);   // nothing stored
        expectItem (l, 1, 5, 6, 7);
    }

    TEST_F (LayoutPersistenceTest, ACollapsedSplitterSavesTheSizesFromBeforeTheCollapse)
    {
        NoListener listener;
        juce::StretchableLayoutManager l;
        // The left item takes 600 pixels up to 90 percent, the splitter is fixed at 8, and the
        // right item takes 380 pixels up to 70 percent, preferably 420.
        l.setItemLayout (0, 600, -0.9, -0.66);
        l.setItemLayout (1, 8, 8, 8);
        l.setItemLayout (2, 380, -0.7, 420);
        Splitter splitter (&l, 1, true, 1, &listener);
        juce::Component a, c;
        juce::Component* row[] = { &a, &splitter, &c };
        l.layOutComponents (row, 3, 0, 0, 1200, 600, false, true);

        // Has to come before the collapse, while the layout still holds the item's real sizes.
        splitter.rememberItem (2);
        splitter.toggle();
        EXPECT_TRUE (splitter.isCollapsed());
        EXPECT_EQ (listener.lastFlags, 1);
        // With the layout zeroed, a save that read it directly would store 0; the values 380, -0.7
        // and 420 can come only from what the splitter remembered.
        l.setItemLayout (2, 0, 0, 0);

        LayoutPersistence::saveItemLayout (&l, 2, "layout1", &splitter);
        EXPECT_DOUBLE_EQ (AppSettings::getDouble ("layout1.2.minSize"), 380);
        EXPECT_DOUBLE_EQ (AppSettings::getDouble ("layout1.2.preferredSize"), 420);
        EXPECT_DOUBLE_EQ (AppSettings::getDouble ("layout1.2.maxSize"), -0.7);

        LayoutPersistence::saveSplitterState (&splitter, "splitter1");
        EXPECT_TRUE (AppSettings::getBool ("splitter1.collapsed"));

        // This splitter was never toggled, so its collapsed state has to come from the settings.
        Splitter fresh (&l, 1, true, 1, &listener);
        LayoutPersistence::restoreSplitterState (&fresh, "splitter1");
        EXPECT_TRUE (fresh.isCollapsed());

        LayoutPersistence::saveSplitterState (nullptr, "splitter2");
        EXPECT_TRUE (AppSettings::getBool ("splitter2.isnull"));
    }
}
