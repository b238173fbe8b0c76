// The splash screen and the about box: their sizes, the version line, the closing hook and
// screenshots.

#include "app/startup/AboutBox.h"
#include "app/startup/QuillSplashScreen.h"
#include "tests/kit/ComponentPictures.h"
#include "tests/kit/PinnedTypeface.h"
#include "tests/app/startup/StartupTestSupport.h"

namespace quill::test
{
    TEST (SplashScreen, ShowsTheVersionLineAndCallsItsHookOnceWhenItCloses)
    {
        EXPECT_TRUE (QuillSplashScreen::getVersionLine().startsWith ("Version 3.0.4990 | 64 bit | "));
        const PinnedLookAndFeel pinned;
        int closed = 0;
        // The splash screen deletes itself, so the test holds it by a SafePointer, which turns
        // null at that moment, and never deletes it. The minimum time of 60000 ms is far beyond
        // the 3000 ms waited below, so a close within the wait must come from the click.
        juce::Component::SafePointer<QuillSplashScreen> splash (new QuillSplashScreen ([&closed] { ++closed; }, 700, 250, 60000));
        EXPECT_EQ (splash->getWidth(), 700);
        EXPECT_EQ (splash->getHeight(), 250);
        EXPECT_TRUE (splash->isOnDesktop());
        expectPicture (*splash, "startup", "splash", PictureBackground::none);

        // A click anywhere closes it at the next check, long before its minimum time.
        juce::Desktop::getInstance().getMainMouseSource().setScreenPosition (splash->getScreenBounds().getCentre().toFloat());
        auto peer = splash->getPeer();
        ASSERT_NE (peer, nullptr);
        const auto centre = splash->getLocalBounds().getCentre().toFloat();
        // A click is a press with the left button held, then a release at the same point with no
        // button. Both positions are relative to the window, unlike the screen position set for
        // the mouse source above.
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, centre,
                                juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, juce::Time::getMillisecondCounter());
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, centre,
                                juce::ModifierKeys(), 0.0f, 0.0f, juce::Time::getMillisecondCounter());
        EXPECT_TRUE (pumpUntil ([&] { return splash == nullptr; }, 3000));
        EXPECT_EQ (closed, 1);
    }

    TEST (SplashScreen, ClosesByItselfAfterItsMinimumTime)
    {
        int closed = 0;
        // Read before the splash screen is built, so the measured span includes all of its own 300
        // ms and a slow machine can only lengthen it. The unsigned subtraction stays right when
        // the millisecond counter wraps.
        const auto startedAt = juce::Time::getMillisecondCounter();
        juce::Component::SafePointer<QuillSplashScreen> splash (new QuillSplashScreen ([&closed] { ++closed; }, 700, 250, 300));
        ASSERT_TRUE (pumpUntil ([&] { return splash == nullptr; }, 5000));
        EXPECT_GE (juce::Time::getMillisecondCounter() - startedAt, 300u);
        EXPECT_EQ (closed, 1);
    }

    TEST (AboutBox, SizeButtonAndScreenshot)
    {
        const PinnedLookAndFeel pinned;
        AboutBox box;
        EXPECT_EQ (box.getWidth(), 700);
        EXPECT_EQ (box.getHeight(), 570);
        // The button is centred, (700 - 100) / 2 = 300, and its lower edge at 539 + 21 = 560
        // leaves 10 pixels to the bottom of the box.
        EXPECT_EQ (box.getOkButton().getBounds(), juce::Rectangle<int> (300, 539, 100, 21));
        juce::StringArray named;
        for (const auto& [heading, text] : AboutBox::getAcknowledgements())
            named.add (text);
        // Whole entries are compared, so a changed wording fails as a missing library does; the
        // order and the headings are left open.
        for (auto* library : { "JUCE class library", "FreeImage image-file library", "libmypaint, the MyPaint brush engine" })
            EXPECT_TRUE (named.contains (library)) << library;
        expectPicture (box, "startup", "about-box", PictureBackground::none);
    }
}
