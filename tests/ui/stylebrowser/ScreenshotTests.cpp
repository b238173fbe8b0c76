/*
 * Compares the simple layout, a hovered style panel and the enlarged popup with stored pictures.
 * The fixture makes a small database and an active object from a sample photograph, so that the
 * thumbnails have something to render. Each test calls showFinished first, which starts the render
 * thread and pumps the message loop until the panels in view are done; a picture taken earlier
 * would depend on timing. The typeface is pinned for the whole process during a test and released
 * in TearDown.
 */
#include "tests/ui/stylebrowser/StyleBrowserTestSupport.h"
#include "tests/kit/ComponentPictures.h"
#include "tests/kit/PinnedTypeface.h"
#include "tests/shell/services/FakeContentRoles.h"
#include "ui/stylebrowser/PopupViewer.h"
#include "ui/stylebrowser/SimpleGUI.h"
#include "foundation/InterfaceImages.h"

using namespace quill;
using namespace quill::test;

namespace
{
    struct ContentWithObject : FakeContentRoles
    {
        Object* getActiveObject() const override { return active; }
        Object* active = nullptr;
    };

    struct NoShell : StyleFolderContentListener
    {
        // The layout needs a listener, but these tests only look at it, so applying a style does
        // nothing.
        void applyStyle (StyleDBStyleFactory*) override {}
    };

    /** The simple layout on a small database (photo, user and favourites tabs) over the sample
        photograph, drawn in the pinned typeface. */
    class SimpleLayoutScreenshot : public StyleBrowserTest
    {
    protected:
        void SetUp() override
        {
            StyleBrowserTest::SetUp();
            usePinnedTypeface (juce::LookAndFeel::getDefaultLookAndFeel());

            // The fixture's own root category goes first, so that the tabs come from the
            // categories added here.
            db().removeRootCategory (folder);
            auto* photo = db().addCategory (nullptr, "photo", nullptr);
            auto* user = db().addCategory (nullptr, "User", nullptr);
            db().addCategory (user, "Favorites", nullptr);
            for (auto* name : { "Negative", "Night Ink", "Inverted Paper", "Reversal" })
                addStyle (name, photo);

            auto sample = loadInterfaceImage ("sample.jpg");
            // A fatal failure in SetUp makes the test framework skip the test body, while TearDown
            // still runs.
            ASSERT_TRUE (sample.isValid());
            object = makeImage (scaleImageToFit (std::make_unique<XImage> (sample).get(), 400, 300));
            content.active = object.get();
            content.install();
        }

        void TearDown() override
        {
            content.uninstall();
            PopupViewer::destroyPopup();
            // The default look and feel is shared by the process, so the pinned face would
            // otherwise reach later tests.
            juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface (nullptr);
            StyleBrowserTest::TearDown();
        }

        /** The layout with its visible renders finished and their repaints delivered. */
        void showFinished (SimpleGUI& gui)
        {
            gui.setSize (760, 230);
            gui.activate();
            auto* strip = gui.getStyleBrowser().getStrip (0);
            ASSERT_NE (nullptr, strip);
            // Renders are queued by the layout but carried out by the RenderManager's thread, so
            // the wait below could not end without it.
            RenderManager::getInstance()->startThread();
            ASSERT_TRUE (runMessageLoopUntil ([&]
            {
                // A panel starting at 700 or further right is not waited for: one at 720 may be
                // unfinished, one at 690 may not.
                for (int i = 0; i < strip->getModelCount(); ++i)
                    if (strip->getPanel (i)->getX() < 700 && strip->getModel (i)->getRenderState() != SimpleGUIThumbnailModel::finished)
                        return false;
                return ! strip->getRenderThread().isThreadRunning();
            }, 20000));
            // The condition is never true, so this simply pumps messages for 100 ms.
            runMessageLoopUntil ([] { return false; }, 100);
        }

        // Declared before content, and so destroyed after it: the raw active pointer does not
        // outlive the object it points to.
        Object2D::Ptr object;
        ContentWithObject content;
        NoShell shell;
    };
}

TEST_F (SimpleLayoutScreenshot, TheFoldersAfterTheVisibleRenders)
{
    SimpleGUI gui (&shell);
    showFinished (gui);
    expectPicture (gui, "stylebrowser", "simple-layout", PictureBackground::none);
    gui.clearViewAndPage();
}

TEST_F (SimpleLayoutScreenshot, AHoveredPanelAndThePopup)
{
    SimpleGUI gui (&shell);
    showFinished (gui);
    auto* panel = gui.getStyleBrowser().getStrip (0)->getPanel (1);

    auto source = juce::Desktop::getInstance().getMainMouseSource();
    // The hover is made by hand, at 10, 10 inside the panel, so the test does not depend on where
    // the real pointer is.
    const juce::MouseEvent enter (source, { 10.0f, 10.0f }, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, panel, panel,
                                  juce::Time::getCurrentTime(), { 10.0f, 10.0f }, juce::Time::getCurrentTime(), 0, false);
    panel->mouseEnter (enter);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return panel->getPreviewButton().isVisible(); }, 3000));
    EXPECT_TRUE (panel->getPreviewButton().isEnabled());
    EXPECT_TRUE (panel->getFavouriteButton().isVisible());
    expectPicture (*panel, "stylebrowser", "hovered-panel", PictureBackground::none);

    auto image = panel->getModel()->getDisplayImage();
    ASSERT_NE (nullptr, image);
    PopupViewer::showPopup (&panel->getThumbnail(), *image, { 40, 40 });
    // The cast gives access to the content component, so the picture leaves out the window around
    // it. TearDown destroys the popup.
    auto* window = dynamic_cast<juce::ResizableWindow*> (PopupViewer::getPopupWindow());
    ASSERT_NE (nullptr, window);
    ASSERT_NE (nullptr, window->getContentComponent());
    expectPicture (*window->getContentComponent(), "stylebrowser", "popup", PictureBackground::none);
    gui.clearViewAndPage();
}
