/*
 * Maps between a colour and a point on a hue/saturation disc, and paints that disc. A drag or
 * release goes through pointToColor, which keeps the current brightness and alpha, then stores the
 * result and calls colorChanged before colorPicked on the listeners. The geometry comes from
 * getCenterAndRadius, so it follows the component's size at the moment of the call. The picture
 * lives in one process-wide SharedDisc: paint builds it through createDiscPicture when the size
 * differs from the last one painted, and other wheels of that size reuse it. Nothing here locks,
 * so painting and mouse handling must stay on the message thread.
 */
#include "colour/widgets/ColorWheel.h"
#include "foundation/XImage.h"
#include "kernels/NeighbourhoodKernels.h"

namespace quill
{
    namespace
    {
        constexpr float twoPi = juce::MathConstants<float>::twoPi;

        /** The one disc picture of the process, kept for the size that last painted. */
        struct SharedDisc
        {
            std::unique_ptr<XImage> picture;
            // The wheel square belonging to the picture; replaced together with it, so the two
            // agree.
            juce::Rectangle<int> square;
            int builds = 0;
        };

        SharedDisc& getSharedDisc()
        {
            // Created on first use and kept until the process ends; a wheel's destructor leaves it
            // alone.
            static SharedDisc disc;
            return disc;
        }

        /** Scales all four stored bytes by the mask's alpha: the picture stays premultiplied, where
            replacing only its alpha would leave colour above alpha on the anti-aliased rim. */
        void maskPremultiplied (XImage& image, const XImage& mask)
        {
            for (int y = 0; y < image.getHeight(); ++y)
            {
                auto* d = image.getLine (y);
                const auto* m = mask.getLine (y);

                for (int x = 0; x < image.getWidth(); ++x)
                {
                    const juce::uint32 a = m[x] >> 24, p = d[x];
                    // Adding 127 rounds to the nearest value: a mask of 255 leaves the byte as it
                    // is, 0 clears it, and 128 turns 255 into (32640 + 127) / 255 = 128.
                    auto scale = [a] (juce::uint32 c) { return (c * a + 127) / 255; };
                    d[x] = (scale (p >> 24) << 24) | (scale ((p >> 16) & 0xff) << 16)
                         | (scale ((p >> 8) & 0xff) << 8) | scale (p & 0xff);
                }
            }
        }
    }

    ColorWheel::ColorWheel()
    {
        // The component keeps its own rendering, so paint does not run for each redraw of the
        // window. It also means a wheel of another size may replace the shared picture without
        // changing what this one shows.
        setBufferedToImage (true);
    }

    ColorWheel::~ColorWheel()
    {
        // Deletes whatever was added as a child, so a child must be on the heap and owned by
        // nothing else.
        deleteAllChildren();
    }

    float ColorWheel::getRadius() const
    {
        const auto w = (float) getWidth(), h = (float) getHeight();
        // A 200 x 120 wheel gives min (180, 100) / 2 = 50. Below 20 pixels a side the result is
        // negative, which is why the divisions by it test r > 0.
        return juce::jmin (w - 2.0f * margin, h - 2.0f * margin) * 0.5f;
    }

    void ColorWheel::getCenterAndRadius (float& cx, float& cy, float& r) const
    {
        cx = (float) getWidth() * 0.5f;
        cy = (float) getHeight() * 0.5f;
        r = getRadius();
    }

    void ColorWheel::setColor (juce::Colour newColour, bool notify)
    {
        // Stored before the call, so a listener that reads getColor in colorChanged already sees
        // the new colour.
        colour = newColour;
        if (notify)
            notifyColorChanged();
    }

    void ColorWheel::addListener (ColorWheelListener* listener)
    {
        listeners.add (listener);
    }

    void ColorWheel::removeListener (ColorWheelListener* listener)
    {
        listeners.removeAllInstancesOf (listener);
    }

    template <typename Call>
    void ColorWheel::callListeners (Call&& call)
    {
        // By index, re-reading the size: a listener added during the call is called too.
        for (int i = 0; i < listeners.size(); ++i)
            call (*listeners.getUnchecked (i));
    }

    void ColorWheel::notifyColorChanged()
    {
        callListeners ([this] (ColorWheelListener& l) { l.colorChanged (*this); });
    }

    float ColorWheel::colorToPolar (juce::Colour c, float& distance, float& angle) const
    {
        distance = c.getSaturation() * getRadius();
        angle = c.getHue() * twoPi;
        return angle;
    }

    juce::Colour ColorWheel::polarToColor (float distance, float angle) const
    {
        const auto r = getRadius();
        // The reverse of colorToPolar for hue and saturation; the brightness is taken from the
        // current colour, not from the one that gave the distance.
        return juce::Colour (angle / twoPi, r > 0.0f ? distance / r : 0.0f, colour.getBrightness(), colour.getFloatAlpha());
    }

    void ColorWheel::colorToPoint (juce::Colour c, float& x, float& y) const
    {
        float cx, cy, r;
        getCenterAndRadius (cx, cy, r);
        const auto d = c.getSaturation() * r;
        const auto a = c.getHue() * twoPi;
        x = std::cos (a) * d + cx;
        // Screen y grows downwards while the angle grows counter-clockwise, hence the minus: hue
        // 0.25 at full saturation lies straight above the centre.
        y = cy - std::sin (a) * d;
    }

    void ColorWheel::getCurrentColorPoint (float& x, float& y) const
    {
        colorToPoint (colour, x, y);
    }

    juce::Colour ColorWheel::pointToColor (float x, float y) const
    {
        return pointToColorWithBrightness (x, y, colour.getBrightness());
    }

    juce::Colour ColorWheel::pointToColorWithBrightness (float x, float y, float brightness) const
    {
        float cx, cy, r;
        getCenterAndRadius (cx, cy, r);
        const auto dx = x - cx, dyUp = cy - y;
        const auto distance = std::sqrt (dx * dx + dyUp * dyUp);
        // Points beyond the rim keep their hue and get saturation 1, so a drag may leave the disc.
        const auto saturation = r > 0.0f ? juce::jmin (distance / r, 1.0f) : 0.0f;
        const float pi = juce::MathConstants<float>::pi;

        float angle;
        // The axes are handled apart, which keeps a near-zero dx out of the division below; the
        // centre itself has no direction and takes hue 0.
        if (std::abs (dx) < 0.01f && std::abs (dyUp) < 0.01f)
            angle = 0.0f;
        else if (std::abs (dyUp) < 0.01f)
            angle = dx > 0.0f ? 0.0f : pi;
        else if (std::abs (dx) < 0.01f)
            angle = dyUp > 0.0f ? pi * 0.5f : pi * 1.5f;
        else
        {
            // atan covers only the right half, so the left half is turned by pi and a negative
            // rest by a full circle. With dx = -1, dyUp = 1 it gives -pi/4, then 3pi/4, hue 0.375;
            // with dx = 1, dyUp = -1 it gives -pi/4, then 7pi/4, hue 0.875.
            angle = std::atan (dyUp / dx);
            if (dx < 0.0f)
                angle += pi;
            if (angle < 0.0f)
                angle += twoPi;
        }

        return juce::Colour (angle / twoPi, saturation, brightness, colour.getFloatAlpha());
    }

    void ColorWheel::mouseDrag (const juce::MouseEvent& e)
    {
        // On black a drag would only ever give black: it lends the picked hue full brightness.
        auto picked = pointToColor (e.position.x, e.position.y);
        if (picked.getBrightness() == 0.0f)
            picked = pointToColorWithBrightness (e.position.x, e.position.y, 1.0f);

        colour = picked;
        notifyColorChanged();
        callListeners ([this] (ColorWheelListener& l) { l.colorPicked (*this); });
    }

    void ColorWheel::mouseUp (const juce::MouseEvent& e)
    {
        // A click without movement sets the colour only here, as pressing the button is not
        // handled.
        colour = pointToColor (e.position.x, e.position.y);
        notifyColorChanged();
        callListeners ([this] (ColorWheelListener& l) { l.colorPicked (*this); });
    }

    void ColorWheel::mouseDoubleClick (const juce::MouseEvent&)
    {
        callListeners ([this] (ColorWheelListener& l) { l.doubleClicked (*this); });
    }

    void ColorWheel::paint (juce::Graphics& g)
    {
        auto& disc = getSharedDisc();

        if (disc.picture == nullptr || disc.picture->getWidth() != getWidth() || disc.picture->getHeight() != getHeight())
        {
            // Dropped before the size check, so an empty wheel leaves no picture behind and the
            // next wheel with an area builds one.
            disc.picture = nullptr;
            if (getWidth() <= 0 || getHeight() <= 0)
                return;

            disc.picture = createDiscPicture (getWidth(), getHeight(), disc.square);
            ++disc.builds;
        }

        // Copied on each paint, so the square is right even when another wheel built the picture.
        wheelSquare = disc.square;
        g.drawImageAt (disc.picture->getImage(), 0, 0);
    }

    int ColorWheel::getDiscBuildCount() noexcept
    {
        return getSharedDisc().builds;
    }

    std::unique_ptr<XImage> ColorWheel::createDiscPicture (int width, int height, juce::Rectangle<int>& square)
    {
        auto picture = std::make_unique<XImage> (width, height, false);
        fillImage (*picture, juce::Colours::white, nullptr);

        const auto cx = (float) width * 0.5f, cy = (float) height * 0.5f;
        const auto r = juce::jmin ((float) width - 2.0f * margin, (float) height - 2.0f * margin) * 0.5f;
        square = { (int) (cx - r), (int) (cy - r), (int) (2.0f * r), (int) (2.0f * r) };

        {
            juce::Graphics g (picture->getImage());
            const float degree = twoPi / 360.0f, halfPi = juce::MathConstants<float>::halfPi;

            // Every smaller ring paints over the middle of the larger ones, so a pixel carries the
            // saturation of the smallest ring that covers it.
            for (int s = 100; s >= 1; s -= 3)
            {
                const float f = (float) s / 100.0f;
                const float ew = (float) square.getWidth() * f, eh = (float) square.getHeight() * f;
                const float ex = cx - ew * 0.5f, ey = cy - eh * 0.5f;

                for (int a = 0; a <= 360; a += 2)
                {
                    float hue = (float) a / 360.0f;
                    if (hue >= 1.0f)
                        hue = 0.0f;

                    juce::Path wedge;
                    // JUCE measures arc angles clockwise from the top, hue runs counter-clockwise
                    // from the right: a = 0 becomes halfPi (right) and a = 90 becomes 0 (top).
                    wedge.addArc (ex, ey, ew, eh, halfPi - (float) a * degree, halfPi - (float) (a + 2) * degree, true);
                    wedge.lineTo (cx, cy);
                    wedge.closeSubPath();
                    g.setColour (juce::Colour (hue, f, 1.0f, 1.0f));
                    g.fillPath (wedge);
                }
            }
        }

        // Softens the steps between rings and wedges. It must come before the masking, or the blur
        // would smear the rim too.
        boxBlur (picture.get(), 1, nullptr);

        XImage mask (width, height, true);
        {
            juce::Graphics g (mask.getImage());
            g.setColour (juce::Colours::white);
            g.fillEllipse (square.toFloat());
        }
        maskPremultiplied (*picture, mask);
        return picture;
    }
}
