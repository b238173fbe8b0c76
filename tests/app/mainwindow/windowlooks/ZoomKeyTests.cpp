// The simple layout's zoom keys reach its viewport wherever the window's focus is, as a user
// finds it: nowhere after the start, on a button or a card clicked, back from a menu, on a slider;
// a text field and a slider's number box type them instead.

#include "tests/app/mainwindow/ShippedLooksWindowTest.h"
#include "graph/RenderManager.h"
#include "tests/kit/SharedDisplay.h"
#include "tests/kit/TestImages.h"
#include "tests/kit/TestSupport.h"
#include "ui/stylebrowser/DynamicStyleThumbnail.h"
#include "ui/stylebrowser/SimpleGUI.h"
#include "ui/viewports/Viewport2D.h"

namespace quill::test
{
    namespace
    {
        // python3-skimage's photograph of a cat (451 x 300).
        const juce::File photo ("/usr/lib/python3/dist-packages/skimage/data/chelsea.png");

        /** The first showing component of that class under root that passes the check. */
        template <typename T>
        T* findShowing (juce::Component& root, const std::function<bool (T&)>& check = {})
        {
            // The walk is depth first and tests each child before going into it, so the outermost
            // match on the earliest branch wins. The root itself is not tested:
            // findShowing<juce::Label> (*slider) looks only at what lies inside the slider.
            for (auto* child : root.getChildren())
            {
                // A hidden child is skipped with its whole subtree. Nothing is lost by that, since
                // a component does not count as showing while a parent is hidden.
                if (! child->isShowing())
                    continue;
                if (auto* t = dynamic_cast<T*> (child); t != nullptr && (! check || check (*t)))
                    return t;
                if (auto* found = findShowing<T> (*child, check))
                    return found;
            }
            return nullptr;
        }

        // All three conditions must hold at once: no request waiting, none taken as the current
        // item, and no render running on the execution thread. An empty queue alone would also be
        // seen while the last request is still being worked on. The limit is 60 seconds.
        bool rendersSettled()
        {
            auto* manager = RenderManager::getInstance();
            return runMessageLoopUntil ([&] { return manager->getQueuedRequests().empty() && ! manager->hasCurrentItem()
                                                   && ! RenderExecutionThread::getInstance()->isRenderRunning(); }, 60000);
        }
    }

    struct ZoomKeyTest : ShippedLooksWindowTest
    {
        /** A press and release of the left button at a point of the component, through the window
            as the X server's events come. */
        void click (juce::Component& c, juce::Point<float> at)
        {
            auto* peer = window->getPeer();
            // The peer expects positions relative to its own component, while the mouse source
            // below takes screen coordinates, so the same point is converted twice.
            const auto inPeer = peer->getComponent().getLocalPoint (&c, at);
            juce::Desktop::getInstance().getMainMouseSource().setScreenPosition (c.localPointToGlobal (at));
            const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, left, 0.0f, 0.0f, juce::Time::getMillisecondCounter());
            // Empty modifiers mean that no button is down any more. JUCE derives the press and the
            // release from the change in button state between the two events, so both are needed,
            // in this order.
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, {}, 0.0f, 0.0f, juce::Time::getMillisecondCounter());
        }

        void clickCentre (juce::Component& c)    { click (c, c.getLocalBounds().getCentre().toFloat()); }

        /** The page's text field that is no slider's number box. */
        juce::TextEditor* findTextField()
        {
            // While a number box is being edited it holds a TextEditor of its own, inside the
            // slider. The search through all parents keeps that one from being taken for a plain
            // field.
            return findShowing<juce::TextEditor> (content(), [] (juce::TextEditor& t)
                                                  { return t.findParentComponentOfClass<juce::Slider>() == nullptr; });
        }

        juce::Slider* findSliderWithNumberBox()
        {
            // The label must be showing as well as configured, because the number box case uses
            // the label it finds without a null check.
            return findShowing<juce::Slider> (content(), [] (juce::Slider& s)
                                              { return s.getTextBoxPosition() != juce::Slider::NoTextBox && findShowing<juce::Label> (s) != nullptr; });
        }
    };

    TEST_F (ZoomKeyTest, TheSimpleLayoutsZoomKeysZoomWhereverTheFocusIsExceptInATextField)
    {
        ASSERT_TRUE (photo.existsAsFile()) << "python3-skimage's photographs are needed";
        ASSERT_EQ (loaded, 0);
        AppSettings::set ("layout.gui.mode", "simple");
        open();
        auto* simple = content().getSimpleGUI();
        ASSERT_NE (simple, nullptr);
        // Keyboard focus belongs to the active window, so the window is activated before any case
        // tries to place the focus.
        ASSERT_TRUE (activateWindow (*window));
        ASSERT_NE (content().openImage (photo.getFullPathName()), nullptr);
        ASSERT_TRUE (rendersSettled());   // the page shows the photo's fields and sliders
        auto& viewport = *content().getViewport2D();
        ASSERT_TRUE (viewport.isShowing());
        viewport.setPreviewImage (makeFilledImage (451, 300, 0xff204060));   // the photo's preview, without its render
        auto* peer = window->getPeer();
        ASSERT_NE (peer, nullptr);

        // Each case pairs an action that places the focus with the expected outcome: true where a
        // key must change the zoom, false where it must leave it at 1.
        struct Case { const char* where; std::function<void()> focus; bool zooms; };
        // The cases run in this order on one window, so each starts from the focus and state the
        // one before left behind.
        const Case cases[] = {
            { "nothing, as after the start", [] { juce::Component::unfocusAllComponents(); }, true },
            { "the fit button", [&]
              {
                  auto* fit = findShowing<juce::Button> (content(), [] (juce::Button& b) { return b.getName() == "Fit to window"; });
                  ASSERT_NE (fit, nullptr);
                  clickCentre (*fit);
              }, true },
            { "a slider", [&]
              {
                  auto* slider = findSliderWithNumberBox();
                  ASSERT_NE (slider, nullptr);
                  // The click lands where the current value lies along the slider, halfway down
                  // its height, so that the press takes hold there instead of jumping to a far
                  // value.
                  click (*slider, { (float) slider->getPositionOfValue (slider->getValue()), (float) slider->getHeight() / 2.0f });
              }, true },
            { "a text field", [&]
              {
                  auto* field = findTextField();
                  ASSERT_NE (field, nullptr);
                  clickCentre (*field);
                  ASSERT_TRUE (field->hasKeyboardFocus (true));
              }, false },
            { "a slider's number box", [&]
              {
                  auto* slider = findSliderWithNumberBox();
                  ASSERT_NE (slider, nullptr);
                  auto* box = findShowing<juce::Label> (*slider);
                  clickCentre (*box);
                  // A label has a text editor only while it is being edited, so a non-null pointer
                  // shows that the single click was enough to start editing.
                  ASSERT_NE (box->getCurrentTextEditor(), nullptr) << "a click edits the number";
                  ASSERT_TRUE (box->getCurrentTextEditor()->hasKeyboardFocus (true));
              }, false },
            { "a look card, then a menu closed", [&]
              {
                  auto* card = findShowing<DynamicStyleThumbnail> (simple->getStyleBrowser());
                  ASSERT_NE (card, nullptr);
                  clickCentre (*card);
                  // Clicking a card can start renders, and they are waited for before the menu is
                  // opened.
                  ASSERT_TRUE (rendersSettled());
                  auto* bar = window->getMenuBarComponent();
                  ASSERT_NE (bar, nullptr);
                  // A point 12 pixels from the left edge falls on the first menu of the bar.
                  click (*bar, { 12.0f, (float) bar->getHeight() / 2.0f });
                  juce::Component* menu = nullptr;
                  // The condition also stores the menu it finds. It waits for the menu's peer too,
                  // since the Escape key below is sent to that peer and not to the window's.
                  ASSERT_TRUE (runMessageLoopUntil ([&] { return (menu = findOpenMenu (*window)) != nullptr && menu->getPeer() != nullptr; }, 5000))
                      << "the File menu opened";
                  menu->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
                  ASSERT_TRUE (runMessageLoopUntil ([&] { return findOpenMenu (*window) == nullptr; }, 5000)) << "the menu closed";
                  // The condition is never true, so this simply runs the message loop for the full
                  // 200 ms, and its result is ignored on purpose.
                  runMessageLoopUntil ([] { return false; }, 200);   // the keys come back to the window
              }, true },
        };

        // Plus is sent with and without shift because the modifiers are part of a KeyPress and a
        // comparison can tell them apart. The number pad keys have key codes of their own,
        // although they carry the same characters.
        const juce::KeyPress keys[] = { juce::KeyPress ('+', 0, '+'), juce::KeyPress ('+', juce::ModifierKeys::shiftModifier, '+'),
                                        juce::KeyPress ('=', 0, '='), juce::KeyPress (juce::KeyPress::numberPadAdd, 0, '+'),
                                        juce::KeyPress ('-', 0, '-'), juce::KeyPress (juce::KeyPress::numberPadSubtract, 0, '-') };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.where);
            c.focus();
            // An ASSERT inside a focus lambda returns from that lambda only. Without this check
            // the keys would be tried with the focus in the wrong place.
            if (::testing::Test::HasFatalFailure())
                return;
            for (const auto& key : keys)
            {
                // The zoom goes back to 1 before every key, so that a plus and a later minus
                // cannot cancel out and each key is judged by itself.
                viewport.setZoom (1.0f);
                peer->handleKeyPress (key);
                if (c.zooms)
                    EXPECT_NE (viewport.getZoom(), 1.0f) << key.getTextDescription();
                else
                    EXPECT_EQ (viewport.getZoom(), 1.0f) << key.getTextDescription();
            }
            // A number box typed into goes back to its value.
            if (auto* slider = findSliderWithNumberBox())
                if (auto* box = findShowing<juce::Label> (*slider))
                    box->hideEditor (true);
        }
    }
}
