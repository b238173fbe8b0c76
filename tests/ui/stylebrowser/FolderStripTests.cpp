/*
 * Tests the strip that shows a folder's styles as a row of thumbnail panels: order, layout,
 * scrolling, rendering, selection and applying. Styles are added to the fixture's folder,
 * makeStrip() creates a strip that reports to the recording listener, and fill() builds one model
 * and one panel per style. Selections reach the listener at once, while applying is delayed and
 * needs the message loop, so tests wait before they count applied styles. Renders run on the
 * strip's own thread and are waited for with threadsIdle().
 */
#include "tests/ui/stylebrowser/StyleBrowserTestSupport.h"
#include "ui/stylebrowser/StyleFolderContentComponent.h"
#include "core/AppProperties.h"

using namespace quill;
using namespace quill::test;

namespace
{
    // Keeps captions and names instead of pointers, so the records stay valid when a refill
    // replaces the models. Repeated calls are kept too, in call order, which lets tests compare
    // counts as well as names.
    struct RecordingFolderListener : StyleFolderContentListener
    {
        void folderSelectionChanged (StyleFolderContentComponent*, SimpleGUIThumbnailModel* m) override { selections.add (m->getCaption()); }
        void applyStyle (StyleDBStyleFactory* f) override { applied.add (f->getItem()->getName()); }
        void folderFavouriteRemoved (StyleFolderContentComponent*, SimpleGUIThumbnailModel* m) override { removed.add (m->getCaption()); }
        juce::StringArray selections, applied, removed;
    };

    juce::StringArray captionsOf (StyleFolderContentComponent& strip)
    {
        juce::StringArray out;
        for (int i = 0; i < strip.getModelCount(); ++i)
            out.add (strip.getModel (i)->getCaption());
        return out;
    }

    // Runs the message loop while waiting for the render thread to end and returns false if that
    // takes more than 20 seconds.
    bool threadsIdle (StyleFolderContentComponent& strip)
    {
        return runMessageLoopUntil ([&] { return ! strip.getRenderThread().isThreadRunning(); }, 20000);
    }

    class FolderStripTest : public StyleBrowserTest
    {
    protected:
        void SetUp() override
        {
            StyleBrowserTest::SetUp();
            createAppProperties();
        }

        void TearDown() override
        {
            destroyAppProperties();   // a store left to static destruction outlives JUCE
            // The file is removed after its store is gone, so settings such as automatic applying
            // do not reach the next test.
            getMainSettingsFile().deleteFile();
            StyleBrowserTest::TearDown();
        }

        // The height is fixed; the width decides how many panels fit, and with it scrolling and
        // rendering. The listener is a fixture member and so outlives the strips of a test body.
        std::unique_ptr<StyleFolderContentComponent> makeStrip (int width = 400)
        {
            auto strip = std::make_unique<StyleFolderContentComponent> (folder, &listener, nullptr, false, nullptr);
            strip->setSize (width, 165);
            return strip;
        }

        RecordingFolderListener listener;
    };
}

TEST_F (FolderStripTest, StylesAreOrderedBySpeedAndQualityWithExclusionsAndHiddenOnes)
{
    struct Case { const char* name; int factor; const char* category; };
    const Case cases[] = {
        { "Slow A", 1, nullptr }, { "Fast", 9, nullptr }, { "Slow B", 1, nullptr }, { "Hidden", -1, nullptr },
        { "Middle", 5, "Sub" }, { "Slow C", 1, "Sub" }, { "Fav", 9, "favorites" }, { "Old", 9, "Legacy Styles" },
        { "Past", 9, "History" },
    };

    // A category is created when first named and found again afterwards: "Middle" creates "Sub"
    // and "Slow C" joins it. Without a category the style goes straight into the folder.
    for (auto& c : cases)
    {
        CategoryTreeItem* category = folder;
        if (c.category != nullptr)
        {
            category = folder->findChildByName (c.category);
            if (category == nullptr)
                category = db().addCategory (folder, c.category, nullptr);
        }
        auto* node = addStyle (c.name, category);
        ASSERT_NE (nullptr, node) << c.name;
        node->setSpeedAndQualityFactor (c.factor);
    }

    auto strip = makeStrip();
    // Filled after the factors are set, since they decide the order. "Fav", "Old" and "Past" have
    // factor 9 and would stand near the front if their categories were not left out.
    strip->fill (nullptr, false);
    // Higher factors first; equal factors in the category's order (collection order); -1 and
    // the excluded sub-categories are not shown.
    EXPECT_EQ ("Fast,Middle,Slow A,Slow B,Slow C", captionsOf (*strip).joinIntoString (","));
}

TEST_F (FolderStripTest, PanelsSitAtTheirPitchAndScrollersFollowTheScrollIndex)
{
    for (int i = 0; i < 6; ++i)
        addStyle ("Style " + juce::String (i));

    auto strip = makeStrip (400);
    strip->fill (nullptr, false);
    ASSERT_EQ (6, strip->getModelCount());

    // The pitch is 125: a panel of 120 and a gap of 5. Panel 2 starts at 5 + 250 = 255.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (juce::Rectangle<int> (5 + 125 * i, 5, 120, 155), strip->getPanel (i)->getBounds()) << i;

    strip->updateScrollers();
    EXPECT_FALSE (strip->getLeftScroller().isVisible());
    EXPECT_TRUE (strip->getRightScroller().isVisible());
    EXPECT_FALSE (strip->canScroll (&strip->getLeftScroller()));

    // One step shifts the panels by 165, so panel 2 moves from 255 to 90.
    strip->getRightScroller().scrollSteps (1);
    EXPECT_EQ (1, strip->getScrollIndex());
    EXPECT_EQ (5 - 165 + 125 * 2, strip->getPanel (2)->getX());
    EXPECT_TRUE (strip->getLeftScroller().isVisible());

    // Scrolling stops at the last index: panels - width div 122.
    strip->getRightScroller().scrollSteps (10);
    // The division is a whole one: 400 / 122 = 3, so the last index is 6 - 3 = 3, and ten steps
    // stop there. Ten steps back stop at 0.
    EXPECT_EQ (6 - 400 / 122, strip->getScrollIndex());
    EXPECT_FALSE (strip->getRightScroller().isVisible());
    strip->getLeftScroller().scrollSteps (10);
    EXPECT_EQ (0, strip->getScrollIndex());
}

TEST_F (FolderStripTest, OnlyVisiblePanelsRenderAndAnEmptyFolderShowsNoScrollers)
{
    {
        // With no styles in the folder yet, neither scroller may show, even after an explicit
        // update.
        auto strip = makeStrip();
        strip->fill (nullptr, false);
        strip->updateScrollers();
        EXPECT_TRUE (strip->isEmpty());
        EXPECT_FALSE (strip->getLeftScroller().isVisible());
        EXPECT_FALSE (strip->getRightScroller().isVisible());
    }

    for (int i = 0; i < 6; ++i)
        addStyle ("Style " + juce::String (i));

    auto strip = makeStrip (400);
    auto picture = makePicture (40, 30);
    // The picture is what gets rendered in each style. The states are read only after the thread
    // has ended, or they could still be changing.
    strip->fill (picture.get(), false);
    ASSERT_TRUE (threadsIdle (*strip));

    // The container is 358 wide: panels at 5, 130 and 255 are visible, 380 and beyond are not.
    juce::String states;
    // Joins one digit per model: 1 for a started render, 0 for an untouched one. The panel at 255
    // ends at 375, past the container's 358, but counts as visible because part of it shows.
    for (int i = 0; i < strip->getModelCount(); ++i)
        states << strip->getModel (i)->getRenderState();
    EXPECT_EQ ("111000", states);
    EXPECT_EQ (3, strip->getRenderThread().getStartedCount());

    // Cancelling must leave nothing of this strip waiting in the shared render queue.
    strip->cancelThumbnailRenders();
    EXPECT_TRUE (RenderManager::getInstance()->getQueuedRequests().empty());
}

TEST_F (FolderStripTest, KeysMoveTheSelectionAndApplyAsTheSettingSays)
{
    for (int i = 0; i < 3; ++i)
        addStyle ("Style " + juce::String (i));

    struct Case { bool autoApply; int appliedAfterRight; };
    for (auto c : { Case { false, 0 }, Case { true, 1 } })
    {
        SCOPED_TRACE (c.autoApply);
        // Static, so it applies to strips in general and is set anew for each case before the
        // strip is made.
        StyleFolderContentComponent::setAutoApplyEnabled (c.autoApply);
        // Clears what the previous case recorded; the counts below start from zero.
        listener = {};
        auto strip = makeStrip (800);
        strip->fill (nullptr, false);

        // No selection: the keys do nothing.
        EXPECT_TRUE (strip->keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
        EXPECT_TRUE (listener.selections.isEmpty());

        strip->getPanel (0)->getThumbnail().select();
        EXPECT_TRUE (strip->getModel (0)->isSelected());
        EXPECT_TRUE (strip->keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));   // first: nothing
        EXPECT_TRUE (strip->getModel (0)->isSelected());

        strip->keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
        EXPECT_FALSE (strip->getModel (0)->isSelected());
        EXPECT_TRUE (strip->getModel (1)->isSelected());
        // The condition never holds, so the loop runs its full 100 ms. That is long enough for a
        // delayed apply to arrive, and shows that none comes when the setting is off.
        runMessageLoopUntil ([] { return false; }, 100);
        EXPECT_EQ (c.appliedAfterRight, listener.applied.size());

        strip->keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
        // Lets the apply of this move finish before the next key, so the two moves can be counted
        // apart.
        runMessageLoopUntil ([] { return false; }, 100);
        strip->keyPressed (juce::KeyPress (juce::KeyPress::rightKey));   // last: nothing
        EXPECT_TRUE (strip->getModel (2)->isSelected());

        EXPECT_TRUE (strip->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        EXPECT_FALSE (strip->keyPressed (juce::KeyPress ('a')));
        // Return applies the selected style whatever the setting. With automatic applying the two
        // moves add one each, giving 2 + 1 = 3; without it the total is 1. The key past the last
        // panel adds nothing.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return listener.applied.contains ("Style 2") && listener.applied.size() == c.appliedAfterRight * 2 + 1; }, 2000))
            << listener.applied.joinIntoString (",");
        EXPECT_EQ ("Style 2", listener.applied[listener.applied.size() - 1]);
    }
}

TEST_F (FolderStripTest, AClickSelectsAtOnceAndAppliesTwentyFiveMillisecondsLater)
{
    addStyle ("One");
    addStyle ("Two");
    auto strip = makeStrip (800);
    strip->fill (nullptr, false);

    // select() only moves the selection; click() also applies. Hence two selections are recorded
    // but one applied style.
    strip->getPanel (0)->getThumbnail().select();
    strip->getPanel (1)->getThumbnail().click();
    EXPECT_FALSE (strip->getModel (0)->isSelected());
    EXPECT_TRUE (strip->getModel (1)->isSelected());
    EXPECT_EQ ("One,Two", listener.selections.joinIntoString (","));
    // No messages have run since the click, so the delayed apply cannot have fired yet.
    EXPECT_TRUE (listener.applied.isEmpty());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return listener.applied.size() == 1; }, 2000));
    EXPECT_EQ ("Two", listener.applied[0]);
}

TEST_F (FolderStripTest, AnAddedStyleAppendsAPanelAndARefillReplacesTheModelsWithTheirPanels)
{
    addStyle ("First");
    auto strip = makeStrip (800);
    strip->fill (nullptr, false);
    ASSERT_EQ (1, strip->getModelCount());
    // Holding a reference keeps the old model alive, so its address cannot be reused by a new one
    // and the comparison below means something.
    SimpleGUIThumbnailModel::Ptr old (strip->getModel (0));

    // The strip is not filled again here; it has to notice the new style in its folder by itself.
    addStyle ("Zeta");
    ASSERT_EQ (2, strip->getModelCount());
    EXPECT_EQ ("Zeta", strip->getModel (1)->getCaption());
    EXPECT_EQ (juce::Rectangle<int> (130, 5, 120, 155), strip->getPanel (1)->getBounds());

    // Filled again by force: the models are new, one per panel, and the old ones are let go.
    strip->fill (nullptr, true);
    ASSERT_EQ (2, strip->getModelCount());
    EXPECT_NE (old.get(), strip->getModel (0));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ (strip->getModel (i), strip->getPanel (i)->getModel());
    // The one reference left is the test's own, so neither the strip nor a panel still holds the
    // old model.
    EXPECT_EQ (1, old->getReferenceCount());

    // Without force a filled strip stays as it is.
    SimpleGUIThumbnailModel::Ptr kept (strip->getModel (0));
    strip->fill (nullptr, false);
    EXPECT_EQ (kept.get(), strip->getModel (0));
}
