// The style information panel: item facts and their layout, icons, category counts, the
// thumbnail copy rules, requested thumbnails arriving from another thread, and the link.

#include "tests/ui/stylebrowser/StyleCatalogueTestSupport.h"
#include "ui/stylebrowser/StyleInfoWidget.h"
#include "ui/thumbnails/ThumbnailRequestQueue.h"
#include "styledb/StyleItemInfo.h"
#include "platform/UrlLauncher.h"
#include <thread>

using namespace quill;
using namespace quill::test;

namespace
{
    /** An item whose facts the test sets; without a thumbnail it asks through a request. */
    struct InfoItem : StyleDBItem
    {
        // The name is set twice: once for the base item and once in info, which is what
        // getItemInfo hands out.
        explicit InfoItem (const juce::String& name) : StyleDBItem (name) { info.name = name; }

        // Copies the facts as they stand at the call, so a test can change info and show the same
        // node again to get the new values.
        void getItemInfo (StyleItemInfo& out) override   { out = info; }
        // Unlike GridItem, this never delivers inside the call. A shown item therefore stays
        // pending until a test takes the request from the queue and delivers to it.
        std::unique_ptr<IThumbnailRequest> requestThumbnail (IThumbnailLoaderListener* listener) override
        {
            return std::make_unique<ThumbnailRequest> (this, listener);
        }

        StyleItemInfo info;
    };

    // Gives each test a fresh panel of fixed size and an emptied request queue. The queue is a
    // shared instance, so it is reset both before and after a test; otherwise takeFirst could
    // return a request left by another one.
    class StyleInfoPanelTest : public StyleCatalogueTest
    {
    protected:
        void SetUp() override
        {
            StyleCatalogueTest::SetUp();
            ThumbnailRequestQueue::getInstance()->resetForTests();
            panel = std::make_unique<StyleInfoWidget>();
            // The expected rectangles follow from this size: the text column is 288 wide (207 +
            // 288 + 5 = 500), and the description ends at 234 - 37 = 197, where the icon row
            // begins.
            panel->setSize (500, 234);
        }

        void TearDown() override
        {
            // The panel goes first, while the queue its requests went to and the tree nodes it was
            // shown are still set up.
            panel.reset();
            ThumbnailRequestQueue::getInstance()->resetForTests();
            StyleCatalogueTest::TearDown();
        }

        // Hangs the item under photo and returns the new node, which is what showItem takes. The
        // tests keep their own StyleDBItem::Ptr to the item for as long as they use the node.
        CategoryTreeItem* nodeFor (InfoItem* item)
        {
            return photo->addChild (new CategoryTreeItem (item));
        }

        // Ask again after each change instead of keeping the pointer, since the viewer's image is
        // replaced when a thumbnail arrives.
        XImage* shown()     { return panel->getImageViewer().getBackgroundImage(); }

        std::unique_ptr<StyleInfoWidget> panel;
    };
}

TEST_F (StyleInfoPanelTest, AnItemShowsItsFactsAndOnlyTheLinesItHas)
{
    StyleDBItem::Ptr plain (new InfoItem ("Plain"));
    static_cast<InfoItem*> (plain.get())->info.description = "About plain";
    panel->showItem (nodeFor (static_cast<InfoItem*> (plain.get())));

    EXPECT_FALSE (panel->getNoItemLabel().isVisible());
    EXPECT_EQ (juce::String ("Plain"), panel->getNameLabel().getText());
    EXPECT_FALSE (panel->getAuthorLabel().isVisible());
    EXPECT_FALSE (panel->getLinkLabel().isVisible());
    // The description starts right below the name.
    EXPECT_EQ (juce::Rectangle<int> (207, 29, 288, 50), panel->getNameLabel().getBounds());
    // With author and link both empty, their rows take no space: the name ends at 29 + 50 = 79 and
    // the description fills the 118 pixels from there down to 197.
    EXPECT_EQ (juce::Rectangle<int> (207, 79, 288, 234 - 79 - 37), panel->getDescriptionLabel().getBounds());

    StyleDBItem::Ptr full (new InfoItem ("Full"));
    auto& info = static_cast<InfoItem*> (full.get())->info;
    info.author = "Ann";
    info.link = "https://example.com/ann";
    panel->showItem (nodeFor (static_cast<InfoItem*> (full.get())));
    EXPECT_EQ (juce::String ("by Ann"), panel->getAuthorLabel().getText());
    // Each line present pushes the next one down: the author covers 79 to 107, the link 107 to
    // 128, and the description keeps the remaining 69 pixels.
    EXPECT_EQ (juce::Rectangle<int> (207, 79, 288, 28), panel->getAuthorLabel().getBounds());
    EXPECT_EQ (juce::Rectangle<int> (207, 107, 288, 21), panel->getLinkLabel().getBounds());
    EXPECT_EQ (juce::Rectangle<int> (207, 128, 288, 234 - 128 - 37), panel->getDescriptionLabel().getBounds());

    // The fixed parts.
    EXPECT_EQ (juce::Rectangle<int> (5, 0, 500, 24), panel->getTitleLabel().getBounds());
    EXPECT_EQ (juce::Rectangle<int> (0, 24, 500, 178), panel->getNoItemLabel().getBounds());
    EXPECT_EQ (juce::Rectangle<int> (5, 29, 200, 200), panel->getImageFrame().getBounds());

    // Comes after a full item on purpose, so the labels that were visible must be hidden again.
    panel->showItem (nullptr);
    EXPECT_TRUE (panel->getNoItemLabel().isVisible());
    EXPECT_EQ (juce::String ("No item to display."), panel->getNoItemLabel().getText());
    EXPECT_FALSE (panel->getNameLabel().isVisible());
    EXPECT_FALSE (panel->getUtilityIcon().isVisible());
}

TEST_F (StyleInfoPanelTest, TheUtilityIconAndOnlyTheTimeIconOfClassesTwoToSixShow)
{
    StyleDBItem::Ptr item (new InfoItem ("Timed"));
    auto* typed = static_cast<InfoItem*> (item.get());
    auto* node = nodeFor (typed);

    // Classes 0, 1 and 7 lie outside the icon range and must show no time icon. Even classes can
    // be dropped, odd ones cannot, so class 3 shows the utility icon together with time icon 3.
    for (int timeClass = 0; timeClass <= 7; ++timeClass)
    {
        typed->info.timeClass = timeClass;
        typed->info.canBeDropped = timeClass % 2 == 0;
        panel->showItem (node);
        for (int c = 2; c <= 6; ++c)
            EXPECT_EQ (c == timeClass, panel->getTimeIcon (c).isVisible()) << "class " << timeClass << " icon " << c;
        EXPECT_EQ (! typed->info.canBeDropped, panel->getUtilityIcon().isVisible()) << timeClass;
    }

    // With the utility icon, the time icon sits one place further.
    typed->info.timeClass = 4;
    // The utility icon takes the first place at 207, which moves the time icon to 207 + 32 + 2 =
    // 241.
    typed->info.canBeDropped = false;
    panel->showItem (node);
    EXPECT_EQ (juce::Rectangle<int> (207, 197, 32, 32), panel->getUtilityIcon().getBounds());
    EXPECT_EQ (juce::Rectangle<int> (241, 197, 32, 32), panel->getTimeIcon (4).getBounds());
    EXPECT_EQ (juce::String ("Utility filter, cannot be dropped onto a layer"), panel->getUtilityIcon().getTooltip());
}

TEST_F (StyleInfoPanelTest, ACategoryCountsItsStylesAndSubCategoriesButNoPresets)
{
    auto* three = db().addCategory (photo, "Three", nullptr);
    for (auto* name : { "A", "B", "C" })
        addStyle (name, three);
    // Puts a preset below style A; the count for this category must stay at 3.
    three->getChild (0)->addChild (new CategoryTreeItem (preset.get()));
    auto* empty = db().addCategory (photo, "Empty", nullptr);
    auto* nested = db().addCategory (photo, "Nested", nullptr);
    // The style sits two levels below Nested, so its count of 1 is reached only by descending
    // through Inner.
    addStyle ("D", db().addCategory (nested, "Inner", nullptr));

    struct Case { CategoryTreeItem* node; const char* text; };
    // A category holding styles directly gets the short text. One without direct styles gets the
    // long text, even when both counts are 0.
    const Case cases[] = {
        { three, "Contains 3 styles." },
        { empty, "Contains 0 styles in 0 categories." },
        { nested, "Contains 1 styles in 1 categories." },
    };
    for (auto& c : cases)
    {
        panel->showItem (c.node);
        EXPECT_EQ (juce::String (c.text), panel->getDescriptionLabel().getText()) << c.node->getCaption();
        EXPECT_EQ (juce::String ("Category"), panel->getAuthorLabel().getText());
        EXPECT_EQ (c.node->getCaption(), panel->getNameLabel().getText());
        EXPECT_FALSE (panel->getUtilityIcon().isVisible());
    }
}

TEST_F (StyleInfoPanelTest, TheViewerGetsABlankOrAtMost200PixelCopy)
{
    struct Case { int w, h, shownW, shownH; };
    // The first case stands for no source image and yields a 200 by 200 blank. One side above 200
    // is enough for the full square, as with 150 by 250, while 100 by 50 keeps its size.
    const Case cases[] = { { 0, 0, 200, 200 }, { 400, 300, 200, 200 }, { 150, 250, 200, 200 }, { 100, 50, 100, 50 } };
    for (auto& c : cases)
    {
        auto source = c.w > 0 ? makeImage (c.w, c.h, 0xff336699) : nullptr;
        auto copy = StyleInfoWidget::makeShownCopy (source.get());
        ASSERT_NE (nullptr, copy);
        EXPECT_EQ (c.shownW, copy->getWidth()) << c.w << "x" << c.h;
        EXPECT_EQ (c.shownH, copy->getHeight()) << c.w << "x" << c.h;
    }
}

TEST_F (StyleInfoPanelTest, ARequestedThumbnailArrivesFromTheLoaderAndAReplacedOneIsDropped)
{
    StyleDBItem::Ptr first (new InfoItem ("First")), second (new InfoItem ("Second"));
    auto* firstNode = nodeFor (static_cast<InfoItem*> (first.get()));
    auto* secondNode = nodeFor (static_cast<InfoItem*> (second.get()));
    auto* queue = ThumbnailRequestQueue::getInstance();

    panel->showItem (firstNode);
    ASSERT_NE (nullptr, shown());
    EXPECT_EQ (200, shown()->getWidth()) << "blank until the thumbnail arrives";
    EXPECT_TRUE (panel->isRequestPending());
    // The test plays the loader's part: it takes the request out of the queue and holds it, so it
    // can still deliver after the panel has moved on.
    auto replaced = queue->takeFirst();
    ASSERT_NE (nullptr, replaced);

    panel->showItem (secondNode);
    auto current = queue->takeFirst();
    ASSERT_NE (nullptr, current);
    // Cancelling has to reach a request that has already left the queue.
    EXPECT_TRUE (replaced->isDone()) << "the first request was cancelled";

    auto small = makeImage (40, 30, 0xff00ff00);
    std::thread loader ([&]
    {
        // The cancelled request is answered first, before the one the panel is waiting for.
        replaced->deliver (small.get());
        current->deliver (small.get());
    });
    loader.join();
    // Both deliveries have returned by now, but the viewer is updated through the message loop, so
    // the test must run it. The wait ends early once the 40 pixel wide image is shown.
    runMessageLoopUntil ([&] { return shown() != nullptr && shown()->getWidth() == 40; }, 3000);
    ASSERT_NE (nullptr, shown());
    EXPECT_EQ (40, shown()->getWidth());
    EXPECT_EQ (30, shown()->getHeight());
    EXPECT_TRUE (current->isStarted());
    EXPECT_TRUE (current->isDone()) << "it never names the panel again, which may go before the loader deletes it";
    EXPECT_FALSE (panel->isRequestPending());

    // An answer that arrives after the panel moved on to nothing is dropped.
    panel->showItem (firstNode);
    auto late = queue->takeFirst();
    ASSERT_NE (nullptr, late);
    panel->showItem (nullptr);
    auto big = makeImage (400, 300, 0xffff0000);
    std::thread lateLoader ([&] { late->deliver (big.get()); });
    lateLoader.join();
    // The condition is never true, so the loop runs its full time and a wrongly accepted answer
    // would get its chance to show.
    runMessageLoopUntil ([] { return false; }, 100);
    EXPECT_EQ (200, shown()->getWidth());
    // Width alone proves little here, because a copy of the 400 by 300 image would also be 200
    // wide. The pixel tells the blank from the red answer.
    EXPECT_NE (0xffff0000u, shown()->getPixelWord (10, 10));
}

TEST_F (StyleInfoPanelTest, TheLinkOpensOnlyAWellFormedWebAddress)
{
    juce::StringArray opened;
    // Records addresses in place of opening them. The lambda refers to opened, which is declared
    // first and so outlives the opener.
    platform::InstalledWebPageOpener::Scoped opener { [&] (const juce::String& address) { opened.add (address); return true; } };
    StyleDBItem::Ptr item (new InfoItem ("Linked"));
    auto* typed = static_cast<InfoItem*> (item.get());
    auto* node = nodeFor (typed);

    struct Case { const char* link; bool opens; };
    // The refused links are a different scheme, text that is no address at all, and a scheme with
    // no host after it.
    const Case cases[] = {
        { "https://example.com/style", true },
        { "http://example.com", true },
        { "file:///etc/passwd", false },
        { "$(touch /tmp/x)", false },
        { "https://", false },
    };
    for (auto& c : cases)
    {
        typed->info.link = c.link;
        panel->showItem (node);
        auto& label = panel->getLinkLabel();
        const auto now = juce::Time::getCurrentTime();
        // The handlers are called directly on the panel, so the event names the link label as its
        // component; that is how the panel can tell what was pressed.
        const juce::MouseEvent press (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                      &label, &label, now, {}, now, 1, false);
        opened.clear();
        panel->mouseEnter (press);
        // The underline follows the mouse for every link, including those that will not open.
        EXPECT_TRUE (label.getFont().isUnderlined());
        panel->mouseDown (press);
        panel->mouseExit (press);
        EXPECT_FALSE (label.getFont().isUnderlined());
        // Counting the calls also catches a link opened twice by one press; the list is cleared
        // before each case.
        EXPECT_EQ (c.opens ? 1 : 0, opened.size()) << c.link;
    }
}
