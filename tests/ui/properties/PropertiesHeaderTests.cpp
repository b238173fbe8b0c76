// The container header: its places, the eye (bypass through the project's undo, a layer's
// visibility through its row), the lock buttons and the looks with and without highlighting.

#include "tests/ui/properties/PropertyTestSupport.h"
#include "tests/document/UndoTestSupport.h"
#include "model/ILockablePropertyGroup.h"
#include "ui/properties/PropertyWrappers.h"

namespace quill::test
{
    namespace
    {
        // These tests point a property page at a set and examine the header of the container the
        // page builds for it. The page tests use fixture sets, and LockableSet adds the lockable
        // interface that brings up the lock buttons. The undo tests put a real image object into
        // the project's variation instead, because a press on the eye has to change the filter or
        // layer and leave a named step in the undo history. Button clicks arrive through the
        // message loop, so the loop is pumped before their effect is checked, while toggleBypass
        // acts at once.
        class LockableSet : public FixtureSet,
                            public ILockablePropertyGroup
        {
        public:
            void lockChanged (bool) override  { ++lockChanges; }
            int lockChanges = 0;
        };
    }

    TEST_F (PageTest, HeaderPartsSitAtTheirPlacesWithAndWithoutTheEye)
    {
        auto set = makeFixture();
        page.setTarget (set.get(), -1, 0);
        auto& h = *only().getHeader();
        const int w = h.getWidth();
        // The container is 18 pixels narrower than the page, so w is 382 here and the toggle
        // button starts at 368.
        EXPECT_EQ (w, 400 - 18);
        EXPECT_EQ (h.getHeight(), 21);
        EXPECT_EQ (h.getTitleLabel().getBounds(), juce::Rectangle<int> (0, 0, w - 18, 21));
        EXPECT_EQ (h.getToggleButton().getBounds(), juce::Rectangle<int> (w - 14, 5, 10, 10));
        EXPECT_EQ (h.getLockButton().getBounds(), juce::Rectangle<int> (w - 28, 5, 11, 21));
        EXPECT_FALSE (h.getEye().isVisible());

        // Up to here the bypass state left the eye hidden; setting it to 1 shows the eye and lays
        // the header out again.
        h.setBypassState (1);
        EXPECT_TRUE (h.getEye().isVisible());
        EXPECT_EQ (h.getEye().getBounds(), juce::Rectangle<int> (w - 38, 4, 20, 11));
        // The eye pushes the lock button 24 pixels to the left, from 354 to 330, so that it ends 3
        // pixels before the eye at 344. The toggle button keeps its place.
        EXPECT_EQ (h.getLockButton().getBounds(), juce::Rectangle<int> (w - 52, 5, 11, 21));
        EXPECT_EQ (h.getToggleButton().getBounds(), juce::Rectangle<int> (w - 14, 5, 10, 10));
    }

    TEST_F (PageTest, ALockedGroupShowsOnlyTheUnlockButtonAndItsRowsDisabled)
    {
        juce::ReferenceCountedObjectPtr<LockableSet> set (new LockableSet());
        // The rows are built from the declared properties, so this has to come before setTarget.
        set->declarePropertiesNow();
        // Locked before the page sees it, so the container has to take the state over while it is
        // being built.
        set->setLocked (true);
        page.setTarget (set.get(), -1, 0);
        auto& h = *only().getHeader();
        EXPECT_FALSE (h.getLockButton().isVisible());
        EXPECT_TRUE (h.getUnlockButton().isVisible());
        EXPECT_FALSE (row<juce::Slider> ("Radius")->isEnabled());

        h.getUnlockButton().triggerClick();
        pump (20);
        EXPECT_FALSE (set->isLocked());
        EXPECT_TRUE (h.getLockButton().isVisible());
        EXPECT_FALSE (h.getUnlockButton().isVisible());
        // The row is looked up again instead of being kept from before the click, as a rebuild
        // replaces row components.
        EXPECT_TRUE (row<juce::Slider> ("Radius")->isEnabled());

        // A set without the lockable interface gets neither of the two buttons.
        auto plain = makeFixture();
        page.setTarget (plain.get(), -1, 0);
        EXPECT_FALSE (only().getHeader()->getLockButton().isVisible());
        EXPECT_FALSE (only().getHeader()->getUnlockButton().isVisible());
    }

    TEST_F (PageTest, WithHighlightingOffAllHeadersLookAlike)
    {
        auto a = makeFixture ("A"), b = makeFixture ("B");
        // The first container is the active one, so only its header has the full grey at first.
        page.buildContainers ({ a.get(), b.get() }, nullptr, nullptr);
        auto& active = *page.getContainer (0)->getHeader();
        auto& other = *page.getContainer (1)->getHeader();
        EXPECT_EQ (active.getBackgroundColour(), juce::Colour (0xFF808080));
        EXPECT_NE (other.getBackgroundColour(), active.getBackgroundColour());

        page.setHighlightActiveContainer (false);
        EXPECT_EQ (active.getBackgroundColour(), other.getBackgroundColour());
        // Without highlighting the active header also gets the half-transparent white, which lifts
        // its 0x80 grey to about 0xC0.
        EXPECT_EQ (active.getBackgroundColour(), juce::Colour (0xFF808080).overlaidWith (juce::Colours::white.withAlpha (0.5f)));
        // Asking for the active title colour makes no difference any more.
        EXPECT_EQ (active.getTitleColour (true), juce::Colour (0xFF555555));
    }

    //==============================================================================
    namespace
    {
        struct HeaderUndoTest : UndoTest
        {
            // This fixture does not derive from PageTest, so it gives its page a size itself.
            HeaderUndoTest()    { page.setSize (400, 600); }
            // As a member of the derived class the page is destroyed before the project of the
            // base class.
            PropertyPage page { nullptr, true, nullptr };
        };
    }

    TEST_F (HeaderUndoTest, APressOnTheEyeIsOneBypassStep)
    {
        auto object = makeImage (makeFilledImage (8, 8, 0xff808080));
        variation().addObject (object.get());
        GenericFilter* filter = object->getSourceFilter();
        auto* bypassing = dynamic_cast<IBypassingFilter*> (filter);
        ASSERT_NE (bypassing, nullptr);
        const auto before = bypassing->getBypassMode();

        page.setTarget (filter, -1, 0);
        auto& header = *page.getContainer (0)->getHeader();
        // The header's state is not the filter's mode: 1 is a closed eye, 2 an open one, and 0
        // means no eye. A mode of 0, not bypassed, therefore becomes 2.
        header.setBypassState (before != 0 ? 1 : 2);
        header.toggleBypass();
        EXPECT_NE (bypassing->getBypassMode(), before);
        EXPECT_EQ (undo().getUndoDescription(), "Bypass filter");
        variation().removeObject (object.get());
    }

    TEST_F (HeaderUndoTest, ALayersEyeGoesThroughItsVisibleRow)
    {
        auto object = makeImage (makeFilledImage (8, 8, 0xff808080));
        variation().addObject (object.get());
        auto* result = dynamic_cast<ResultFilter*> (object->getGraphManager()->getResultFilter());
        // The wrapper presents layer 0 of the result filter as a property set of its own, so the
        // page can show it like a filter.
        PropertySetWrapper::Ptr layer (new PropertySetWrapper (result, 0));
        page.setTarget (layer.get(), -1, 0);
        auto& header = *page.getContainer (0)->getHeader();
        // Unlike in the test before, the state is not set by hand: the header reads it from the
        // visible layer.
        ASSERT_EQ (header.getBypassState(), 2);
        header.toggleBypass();
        EXPECT_FALSE (result->isLayerVisible (0));
        EXPECT_EQ (header.getBypassState(), 1);
        // The name of the step shows the way taken: it belongs to the edit of the visible row, not
        // to a filter's bypass.
        EXPECT_EQ (undo().getUndoDescription(), "Change visibility");
        variation().removeObject (object.get());
    }
}
