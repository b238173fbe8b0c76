#pragma once

#include "base/QuillJuce.h"
#include <memory>

namespace quill
{
    class ColorWheel;
    class XImage;

    /** What a colour wheel tells: all three do nothing unless overridden. */
    class ColorWheelListener
    {
    public:
        virtual ~ColorWheelListener() = default;

        /** The user picked a colour (after colorChanged). */
        virtual void colorPicked (ColorWheel&) {}

        /** The wheel's colour changed, by the user or by setColor with notification. */
        virtual void colorChanged (ColorWheel&) {}

        /** The wheel was double-clicked; the colour stays. */
        virtual void doubleClicked (ColorWheel&) {}
    };

    //==============================================================================
    /** The hue/saturation disc of the colour tools: the angle is the hue (0 at three o'clock,
        growing counter-clockwise), the distance from the centre the saturation; brightness and
        alpha come from the current colour.

        The disc picture does not depend on the colour, so one picture serves every wheel of the
        process; it is built when a wheel of another size paints. Message thread only.
    */
    class ColorWheel : public juce::Component
    {
    public:
        ColorWheel();
        ~ColorWheel() override;

        /** Half the smaller side less the margin on each side. */
        float getRadius() const;
        void getCenterAndRadius (float& cx, float& cy, float& r) const;

        const juce::Colour& getColor() const noexcept       { return colour; }

        /** Stores the colour; with notify, colorChanged goes to every listener. No repaint: the
            disc does not show the colour. */
        void setColor (juce::Colour newColour, bool notify);

        /** Appends the listener; one added twice is called twice. */
        void addListener (ColorWheelListener* listener);

        /** Takes every entry of the listener out. */
        void removeListener (ColorWheelListener* listener);

        /** The distance and angle (radians) of the colour's point; returns the angle. */
        float colorToPolar (juce::Colour c, float& distance, float& angle) const;

        /** The colour at a distance and angle, with the current brightness and alpha. */
        juce::Colour polarToColor (float distance, float angle) const;

        /** The colour's point in this wheel's coordinates. */
        void colorToPoint (juce::Colour c, float& x, float& y) const;
        void getCurrentColorPoint (float& x, float& y) const;

        /** The colour under a point (saturation limited to 1), with the current brightness and alpha. */
        juce::Colour pointToColor (float x, float y) const;

        /** colorChanged to every listener in order (one added meanwhile is called too). */
        void notifyColorChanged();

        /** The wheel square of the last disc this wheel built. */
        juce::Rectangle<int> getWheelSquare() const noexcept  { return wheelSquare; }

        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

        //==============================================================================
        /** Builds a disc picture of the size (34 rings of 181 wedges, blurred, masked to the
            ellipse of the wheel square) and gives its wheel square. */
        static std::unique_ptr<XImage> createDiscPicture (int width, int height, juce::Rectangle<int>& square);

        /** How many disc pictures the wheels have built in this process. */
        static int getDiscBuildCount() noexcept;

        static constexpr float margin = 10.0f;

    private:
        juce::Colour pointToColorWithBrightness (float x, float y, float brightness) const;
        template <typename Call> void callListeners (Call&& call);

        juce::Colour colour { juce::Colours::white };
        juce::Array<ColorWheelListener*> listeners;
        juce::Rectangle<int> wheelSquare;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColorWheel)
    };
}
