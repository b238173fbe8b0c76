// The split container (two panels, a splitter that collapses the second) and the layout container.
#include "shell/widgets/SplitContainer.h"
#include "core/AppProperties.h"
#include "tests/kit/ShellTestEnvironment.h"
#include <gtest/gtest.h>

using namespace quill;

namespace
{
    // Declared ahead of the container in each test, so the panels are destroyed after the
    // container that refers to them.
    struct Panels
    {
        juce::Component left, right;
    };

    // Returns an item's minimum, maximum and preferred size, in that order. Item 0 is the first
    // panel, 1 the splitter bar and 2 the second panel.
    std::array<double, 3> itemLayout (SplitContainer& c, int item)
    {
        std::array<double, 3> v {};
        c.getLayout().getItemLayout (item, v[0], v[1], v[2]);
        return v;
    }
}

TEST (SplitContainer, ItemsStartAtTheirPreferredSizeOrTheMinimumForZero)
{
    struct Case { float firstPreferred, secondPreferred; double first, second; };
    // Negative sizes are shares of the total and positive ones are pixels, as in JUCE's
    // stretchable layout. A preferred size of 0 falls back to the minimum: in the last case the
    // first panel keeps 300 pixels while the second gets its minimum, -0.15.
    for (const auto& c : { Case { 0.0f, 0.0f, -0.25, -0.15 }, Case { -0.8f, -0.2f, -0.8, -0.2 }, Case { 300.0f, 0.0f, 300.0, -0.15 } })
    {
        Panels p;
        SplitContainer split (0, &p.left, -0.25f, c.firstPreferred, &p.right, -0.15f, c.secondPreferred, 5, -0.75f, -0.75f);
        // Compared as floats because the sizes go in as floats: -0.8f widened to double is not the
        // double -0.8.
        EXPECT_FLOAT_EQ ((float) itemLayout (split, 0)[2], (float) c.first) << c.firstPreferred;
        EXPECT_FLOAT_EQ ((float) itemLayout (split, 2)[2], (float) c.second) << c.secondPreferred;
        EXPECT_EQ (itemLayout (split, 1), (std::array<double, 3> { 5, 5, 5 }));
        EXPECT_EQ (split.getSecondComponent(), &p.right);
    }
}

TEST (SplitContainer, LaysOutSideBySideAndTheSplitterCollapsesAndRestoresTheSecond)
{
    Panels p;
    SplitContainer split (0, &p.left, 100.0f, 300.0f, &p.right, 50.0f, 200.0f, 5, 1000.0f, 1000.0f);
    // 505 is 300 + 5 + 200, so both panels get exactly their preferred width and the second starts
    // at 305.
    split.setSize (505, 200);
    EXPECT_GT (split.getLayoutCount(), 0);
    EXPECT_EQ (p.left.getBounds(), juce::Rectangle<int> (0, 0, 300, 200));
    EXPECT_EQ (p.right.getBounds(), juce::Rectangle<int> (305, 0, 200, 200));
    const auto first = itemLayout (split, 0), second = itemLayout (split, 2);

    split.getSplitter().toggle();   // as a double click does
    EXPECT_TRUE (split.getSplitter().isCollapsed());
    // The bar keeps its 5 pixels when the second panel is collapsed, which leaves 505 - 5 = 500
    // for the first.
    EXPECT_EQ (p.left.getWidth(), 500);
    EXPECT_EQ (p.right.getWidth(), 0);

    split.getSplitter().toggle();
    // The whole triple has to come back, not just the visible width, or a later resize would
    // follow different limits.
    EXPECT_EQ (itemLayout (split, 0), first);
    EXPECT_EQ (itemLayout (split, 2), second);
    EXPECT_EQ (p.right.getBounds(), juce::Rectangle<int> (305, 0, 200, 200));

    // Top to bottom with the other direction.
    Panels q;
    SplitContainer stacked (1, &q.left, 40.0f, 40.0f, &q.right, 10.0f, 100.0f, 5, 40.0f, 1000.0f);
    // 145 is 40 + 5 + 100, the same sum as above but along the height; both panels take the full
    // width of 100.
    stacked.setSize (100, 145);
    EXPECT_EQ (q.left.getBounds(), juce::Rectangle<int> (0, 0, 100, 40));
    EXPECT_EQ (q.right.getBounds(), juce::Rectangle<int> (0, 45, 100, 100));

    // Released components stay alive and leave the container.
    split.releaseComponents();
    EXPECT_EQ (p.left.getParentComponent(), nullptr);
    EXPECT_EQ (split.getSecondComponent(), nullptr);
}

TEST (SplitContainer, SavesItsCollapsedStateWithTheLayoutsFromBeforeAndReadsThemBack)
{
    // One store spans the three containers below, so what the second one saves is what the third
    // one loads.
    test::ScopedSettingsStore store (test::ScopedSettingsStore::clearAtBothEnds);
    {
        Panels p;
        SplitContainer open (0, &p.left, 100.0f, 300.0f, &p.right, 50.0f, 200.0f, 5, 1000.0f, 1000.0f);
        open.setSize (505, 200);
        open.saveLayout ("open.layout");
        // The fallback is the opposite of the expected value, so a key that was never written
        // fails the check instead of passing by default. The reads below do the same.
        EXPECT_FALSE (AppSettings::getBool ("open.layout.splitter.collapsed", true));
        EXPECT_FALSE (AppSettings::contains ("open.layout.splitter.left.2")) << "only while collapsed";
        EXPECT_TRUE (AppSettings::getBool ("open.layout.2.valid", false));
    }

    // Kept outside the block so that the layouts of the saving container can be compared with
    // those of a newly built one.
    std::array<double, 3> first {}, second {};
    {
        Panels p;
        SplitContainer split (0, &p.left, 100.0f, 300.0f, &p.right, 50.0f, 200.0f, 5, 1000.0f, 1000.0f);
        split.setSize (505, 200);
        first = itemLayout (split, 0);
        second = itemLayout (split, 2);
        split.getSplitter().toggle();
        split.saveLayout ("dummy.layout");
        EXPECT_TRUE (AppSettings::getBool ("dummy.layout.splitter.collapsed", false));
        // Index 2 of the triple is the preferred size. It is 200, the size from before the
        // collapse, although the panel is 0 wide when the layout is saved.
        EXPECT_EQ (AppSettings::getDouble ("dummy.layout.splitter.right.2", 0.0), 200.0);
    }

    Panels p;
    SplitContainer again (0, &p.left, 100.0f, 300.0f, &p.right, 50.0f, 200.0f, 5, 1000.0f, 1000.0f);
    again.setSize (505, 200);
    // Loaded after the size is set and with no resize afterwards, so the load itself has to lay
    // the panels out again for the width to be 0.
    again.loadLayout ("dummy.layout");
    EXPECT_TRUE (again.getSplitter().isCollapsed());
    EXPECT_EQ (p.right.getWidth(), 0);
    again.getSplitter().toggle();   // restoring gives the layouts from before the collapse
    EXPECT_EQ (itemLayout (again, 0), first);
    EXPECT_EQ (itemLayout (again, 2), second);
}

TEST (LayoutContainer, TheContentFillsItAndListenersHearEachLayout)
{
    struct Counter : ILayoutContainerListener
    {
        void layoutDone (LayoutContainer* c) override   { ++count; last = c; }
        int count = 0;
        LayoutContainer* last = nullptr;
    } counter;

    LayoutContainer container;
    container.addListener (&counter);
    juce::Component a, b;
    container.setContent (&a);
    container.setSize (120, 80);
    EXPECT_EQ (a.getBounds(), juce::Rectangle<int> (0, 0, 120, 80));
    EXPECT_EQ (counter.last, &container);
    // Only the difference from here on is checked, so the test does not depend on how many layouts
    // the set-up caused.
    const int before = counter.count;

    container.setContent (&b);
    EXPECT_EQ (a.getParentComponent(), nullptr) << "removed, not deleted";
    EXPECT_EQ (b.getBounds(), juce::Rectangle<int> (0, 0, 120, 80));
    EXPECT_EQ (counter.count, before + 1);
    EXPECT_EQ (container.getContent(), &b);
    container.removeListener (&counter);
}
