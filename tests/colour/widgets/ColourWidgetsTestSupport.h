#pragma once

#include "base/QuillJuce.h"
#include "foundation/XImage.h"
#include <gtest/gtest.h>

namespace quill::test
{
    /** A left-button event at a point of the component (the press there too). */
    inline juce::MouseEvent leftMouseAt (juce::Component& c, float x, float y, int clicks = 1)
    {
        const juce::Point<float> at (x, y);
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), at,
                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, at, now, clicks, false };
    }

    /** The component painted onto transparent pixels, as an XImage (for the golden pictures). */
    inline std::unique_ptr<XImage> snapshotOf (juce::Component& c)
    {
        auto image = std::make_unique<XImage> (c.getWidth(), c.getHeight(), true);
        juce::Graphics g (image->getImage());
        c.paintEntireComponent (g, true);
        return image;
    }

    /** Records what a listener was told, in order, as short words. */
    struct CallLog
    {
        juce::StringArray calls;
        void add (const juce::String& s)    { calls.add (s); }
        juce::String joined() const         { return calls.joinIntoString (" "); }
    };
}
