/*
 * Checks how a colour selector hands out its colour when it is accepted, by a double click in the
 * colour space or by a direct acceptColour call. ModalHost plays the dialog around it and is modal
 * from its constructor on; its result shows whether the accept ended that run and with what value.
 * The end of the run is reported through the message loop, so messages have to be run before the
 * result is read.
 */
#include "colour/widgets/CustomColorSelector.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>

using namespace quill;

namespace
{
    struct ColourRecorder : CustomColorSelector::Listener
    {
        void colourAccepted (juce::Colour& c) override   { colours.add (c); }
        juce::Array<juce::Colour> colours;
    };

    /** A window that runs the selector modally and notes the result of its run. */
    struct ModalHost : juce::Component
    {
        ModalHost()
        {
            setSize (300, 300);
            selector.setBounds (getLocalBounds());
            addAndMakeVisible (selector);
            enterModalState (false, juce::ModalCallbackFunction::create ([this] (int r) { result = r; }));
        }
        // A run that wasn't accepted, as with a handler of the test's own, is still going on here
        // and is ended with 0.
        ~ModalHost() override   { exitModalState (0); }

        void doubleClickColourSpace (juce::Point<float> at)
        {
            auto* space = selector.getSelector().getColourSpace();
            // The event goes straight to the colour space with no press before it, so the double
            // click itself has to take up the clicked point.
            const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier,
                                      juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, space, space,
                                      juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 2, false);
            space->mouseDoubleClick (e);
        }

        CustomColorSelector selector;
        // Stays -1 until the modal run ends, which tells a running host from one ended with 0.
        int result = -1;
    };
}

TEST (CustomColorSelector, DoubleClickAcceptsEndsTheModalRunWithOneAndReportsAnOpaqueColour)
{
    struct Case { bool withListener; bool ownHandler; };
    for (const auto c : { Case { false, false }, Case { true, false }, Case { true, true } })
    {
        ModalHost host;
        ColourRecorder recorder;
        if (c.withListener)
            host.selector.setListener (&recorder);
        int ownCalls = 0;
        // A handler set here replaces the accept: the run goes on and the listener hears nothing.
        if (c.ownHandler)
            host.selector.getSelector().onColourSpaceDoubleClick = [&] { ++ownCalls; };
        host.selector.getSelector().setCurrentColour (juce::Colour (0x40ff0000), juce::dontSendNotification);

        host.doubleClickColourSpace ({ 10.0f, 10.0f });   // near the top left: bright, unsaturated
        // With its own handler nothing would ever set the result, so the condition is true at once
        // instead of running into the 2000 ms limit.
        quill::test::runMessageLoopUntil ([&] { return host.result >= 0 || c.ownHandler; }, 2000);

        if (c.ownHandler)
        {
            EXPECT_EQ (ownCalls, 1);
            EXPECT_TRUE (host.isCurrentlyModal());
            EXPECT_TRUE (recorder.colours.isEmpty());
            continue;
        }
        EXPECT_FALSE (host.isCurrentlyModal());
        EXPECT_EQ (host.result, 1);
        ASSERT_EQ (recorder.colours.size(), c.withListener ? 1 : 0);
        if (c.withListener)
        {
            EXPECT_EQ (recorder.colours[0].getAlpha(), 255);
            EXPECT_EQ (recorder.colours[0], host.selector.getSelector().getCurrentColour());   // the clicked point, not the old red
            // Compared as opaque, so that a mere change of alpha from 0x40 to 255 doesn't pass for
            // a new colour.
            EXPECT_NE (recorder.colours[0].withAlpha (1.0f), juce::Colours::red);
        }
    }
}

TEST (CustomColorSelector, WithAlphaChannelTheColourKeepsItsAlpha)
{
    // With the alpha channel shown, accepting must keep 0x40 instead of making the colour opaque.
    CustomColorSelector selector (ColorSelectorImpl::showAlphaChannel | ColorSelectorImpl::showColourspace);
    ColourRecorder recorder;
    selector.setListener (&recorder);
    selector.getSelector().setCurrentColour (juce::Colour (0x40ff0000), juce::dontSendNotification);
    selector.acceptColour();   // no parent: only the colour goes out
    ASSERT_EQ (recorder.colours.size(), 1);
    EXPECT_EQ (recorder.colours[0].getARGB(), 0x40ff0000u);
}
