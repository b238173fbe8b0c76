// Pictures of the property page, texts in the pinned typeface: a container with every row kind,
// an object's three group containers, the message page and the headers in each eye and lock
// state. QUILL_UPDATE_GOLDENS=1 rewrites tests/data/properties.

#include "tests/ui/properties/PropertyTestSupport.h"
#include "tests/kit/DocumentObjects.h"
#include "tests/kit/ComponentPictures.h"
#include "tests/kit/PinnedTypeface.h"
#include "document/ObjectFactories.h"
#include "model/ILockablePropertyGroup.h"
#include "shell/lookandfeel/MarvekLookAndFeel.h"

namespace quill::test
{
    namespace
    {
        // The initialiser runs before main, so the environment is registered before the tests
        // start. GoogleTest takes ownership of the object, so nothing here deletes it, and the
        // variable exists only to make the call happen.
        [[maybe_unused]] auto* const pinnedFonts = ::testing::AddGlobalTestEnvironment (new test::PinnedFontsEnvironment);

        // Replaces the fixture's long property list with a single slider and adds the lock
        // interface, so a container of this set has one row under its header.
        class LockableFixture : public FixtureSet,
                                public ILockablePropertyGroup
        {
        public:
            using FixtureSet::FixtureSet;
            void lockChanged (bool) override {}
            void declareProperties() override
            {
                add (2, new FilterProperty<float> (0.0f, 100.0f, 30.0f, "Strength"));
            }
        };
    }

    TEST_F (PageTest, ScreenshotOfAContainerWithEveryRowKind)
    {
        auto set = makeFixture ("Every Row");
        // Filled before the page gets the set, since a set with an empty list returns no filter
        // action at all. The button's caption is "PAINT MASK".
        set->actions = { "Paint mask" };
        page.setSize (420, 420);
        page.setTarget (set.get(), -1, 0);
        expectPicture<MarvekLookAndFeel> (page, "properties", "fixture-container");
    }

    TEST_F (PageTest, ScreenshotOfAnObjectsThreeGroups)
    {
        // The factories must be registered before an object is made from them.
        registerObjectFactories();
        auto object = makeImageObject (std::make_unique<XImage> (32, 24, true));
        page.setSize (400, 480);
        page.setTarget (object.get(), -1, 0);
        // Index 1 is the second group; the other groups keep the state the page gave them.
        page.getContainer (1)->expand();
        expectPicture<MarvekLookAndFeel> (page, "properties", "three-groups");
    }

    TEST_F (PageTest, ScreenshotOfTheMessagePage)
    {
        page.setSize (400, 200);
        page.showMessage ("Properties of hidden objects cannot be changed.");
        expectPicture<MarvekLookAndFeel> (page, "properties", "message-page");
    }

    TEST_F (PageTest, ScreenshotOfTheHeadersInEachEyeAndLockState)
    {
        juce::ReferenceCountedObjectPtr<LockableFixture> open (new LockableFixture ("Unlocked, eye open")),
                                                         locked (new LockableFixture ("Locked, eye closed")),
                                                         plain (new LockableFixture ("No eye"));
        // These sets are made without makeFixture, so their properties must be declared by hand
        // before the page reads them.
        for (auto* s : { open.get(), locked.get(), plain.get() })
            s->declarePropertiesNow();
        locked->setLocked (true);
        page.setSize (400, 260);
        // The order of this list gives the container numbers used below: 0 open, 1 locked, 2
        // plain.
        page.buildContainers ({ open.get(), locked.get(), plain.get() }, nullptr, nullptr);
        for (int i = 1; i < 3; ++i)
            page.getContainer (i)->expand();
        // The eye state belongs to the header, not to the set, so it can only be given once the
        // containers are built. Container 2 gets none and shows a header without that call.
        page.getContainer (0)->getHeader()->setBypassState (2);
        page.getContainer (1)->getHeader()->setBypassState (1);
        page.getContainer (1)->getHeader()->refresh();
        expectPicture<MarvekLookAndFeel> (page, "properties", "headers");
    }
}
