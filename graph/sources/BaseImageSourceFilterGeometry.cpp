/*
 * Works out how large the source's picture comes out and where it sits, from its size, Resize, the
 * scale and the rotation transform. rebuildRotation stores that transform and the size methods
 * measure through it, so it has to be rebuilt before they are asked about a new angle.
 * rebuildRotation and keepCentreOnResize also shift transX and transY to hold the centre still.
 * The prepared size is cached behind the dirty flag.
 */
#include "graph/sources/BaseImageSourceFilter.h"
#include "model/filter/FilterRenderEnvironment.h"
#include <cmath>

namespace quill
{
    namespace
    {
        constexpr float degreesToRadians = 3.1415927f / 180.0f;
    }

    juce::Rectangle<float> BaseImageSourceFilter::boundsUnder (const juce::AffineTransform& t, float w, float h)
    {
        // All four corners are mapped, since after a turn any of them can be the outermost; the
        // box may start at negative coordinates.
        float xs[4] = { 0, w, w, 0 }, ys[4] = { 0, 0, h, h };

        for (int i = 0; i < 4; ++i)
            t.transformPoint (xs[i], ys[i]);

        auto minX = juce::jmin (xs[0], xs[1], xs[2], xs[3]), maxX = juce::jmax (xs[0], xs[1], xs[2], xs[3]);
        auto minY = juce::jmin (ys[0], ys[1], ys[2], ys[3]), maxY = juce::jmax (ys[0], ys[1], ys[2], ys[3]);
        return { minX, minY, maxX - minX, maxY - minY };
    }

    int BaseImageSourceFilter::roundEven (float v)
    {
        return (int) std::nearbyint (v);
    }

    juce::Rectangle<float> BaseImageSourceFilter::transformedBounds (float width, float height) const
    {
        return boundsUnder (rotation, width, height);
    }

    void BaseImageSourceFilter::rebuildRotation()
    {
        const int degrees = getIntValue (rotationIndex);

        // Angle 0 ends here only when no turn is stored; otherwise the code goes on, to reset the
        // transform and the centre shift.
        if (degrees == 0 && rotation.isIdentity())
            return;

        const float s = getEffectiveScale();
        const float t = (float) getImageWidth() * s, v = (float) getImageHeight() * s;

        float oldWidth = t, oldHeight = v;

        if (! rotation.isIdentity())
        {
            auto old = boundsUnder (rotation, t, v);
            oldWidth = old.getWidth();
            oldHeight = old.getHeight();
        }

        auto m = juce::AffineTransform::translation (-t / 2, -v / 2)
                     .rotated ((float) degrees * degreesToRadians)
                     .translated (t / 2, v / 2);

        auto b = boundsUnder (m, t, v);
        const auto newWidth = (float) (int) std::abs (b.getWidth());
        const auto newHeight = (float) (int) std::abs (b.getHeight());

        // Moves the turned box to start at (0, 0): 200 x 100 turned by 90 degrees about its centre
        // spans x 50 to 150 and y -50 to 150, so the shift is (-50, 50).
        rotation = m.translated (-b.getX(), -b.getY());

        // Half the old size against half the new keeps the centre in place. When 200 x 100 becomes
        // 100 x 200, transX grows by 50 and so does transY, whose signs are reversed because it
        // counts upwards.
        transX = oldWidth * 0.5f + transX - newWidth * 0.5f;
        transY = transY - oldHeight * 0.5f + newHeight * 0.5f;
    }

    void BaseImageSourceFilter::transformSize (float& width, float& height)
    {
        if (getIntValue (rotationIndex) == 0 && rotation.isIdentity())
            return;

        // The box's width and height do not depend on the transform's shift, so a transform built
        // at one scale also measures sizes at another.
        auto b = transformedBounds (width, height);
        width = (float) roundEven (b.getWidth());
        height = (float) roundEven (b.getHeight());
    }

    void BaseImageSourceFilter::keepCentreOnResize()
    {
        auto* pin = getOutputPin (0);
        // The pin's output area serves as the old size, so this has to run before that area takes
        // on the new one.
        auto area = pin != nullptr ? pin->getOutputArea() : std::nullopt;

        if (! area.has_value())
            return;

        const float f = (float) getTargetScale() * (float) getResizePercent() * 0.01f;
        float w = (float) originalWidth * f, h = (float) originalHeight * f;
        transformSize (w, h);

        transX = (float) area->getWidth() * 0.5f + transX - w * 0.5f;
        transY = transY - (float) area->getHeight() * 0.5f + h * 0.5f;
    }

    juce::Rectangle<int> BaseImageSourceFilter::getOutputRect (bool withoutTargetScale)
    {
        float f = (float) getResizePercent() * 0.01f;

        if (! withoutTargetScale)
            f *= (float) getTargetScale();

        float w = (float) originalWidth * f, h = (float) originalHeight * f;
        transformSize (w, h);
        return { 0, 0, (int) w, (int) h };
    }

    int BaseImageSourceFilter::getProcessedSize (int& width, int& height)
    {
        if (! dirty)
        {
            const juce::ScopedLock sl (changeLock);
            width = processedWidth;
            height = processedHeight;
            return 0;
        }

        // Only the size is wanted: the picture is prepared upright and its turned size computed.
        std::unique_ptr<XImage> picture;

        if (auto code = prepareImageUnchecked (nullptr, picture, 0, PreparationGoal::sizeOnly); code != 0)
            return code;

        // Success without a picture leaves width and height unwritten and the flag set, so callers
        // should start them at 0.
        if (picture == nullptr)
            return 0;

        const auto size = getGeneratorInput() != nullptr ? juce::Point<int> (picture->getWidth(), picture->getHeight())
                                                         : getRotatedSize (rotation, picture->getWidth(), picture->getHeight());

        {
            const juce::ScopedLock sl (changeLock);
            processedWidth = width = size.x;
            processedHeight = height = size.y;
        }

        // Cleared only after both numbers are stored, so a caller that finds the flag down reads a
        // matching pair.
        dirty = false;
        return 0;
    }

    GenericFilter::Area BaseImageSourceFilter::getInputAreaForOutputArea (const Area& area, Pin*)
    {
        auto* environment = FilterRenderEnvironment::get();

        if (environment == nullptr || ! environment->hasCurrentProject() || getProperty (resizeIndex) == nullptr)
            return {};

        if (auto* input = getGeneratorInput())
        {
            if (! input->isConnected() || ! area.has_value())
                return {};

            return area;
        }

        int w = 0, h = 0;

        // Asked even when the size specification decides the result below: a picture that cannot
        // be prepared gives no area.
        if (getProcessedSize (w, h) != 0)
            return {};

        if (const auto spec = getSizeSpec().snapshot(); spec.valid)
        {
            const double c = getTargetScale() * getResizePercent() / 100.0;
            float fw = (float) (int) (spec.width * c), fh = (float) (int) (spec.height * c);
            transformSize (fw, fh);
            return juce::Rectangle<int> (0, 0, (int) fw, (int) fh);
        }

        // Without a size specification the prepared picture (already rotated) gives the size.
        return juce::Rectangle<int> (0, 0, w, h);
    }

    int BaseImageSourceFilter::getWorkPixelCount (const Area& area)
    {
        if (getGeneratorInput() != nullptr)
            return 1;

        const auto p = GenericFilter::getWorkPixelCount (area);
        const int contrast = getIntValue (contrastIndex), brightness = getIntValue (brightnessIndex);
        // Cost per pixel: contrast counts 2 and covers brightness, which alone counts 1. With
        // contrast, gamma and flip set this is 1 + 2 + 1 + 1 = 5.
        const int units = 1 + (contrast != 0 ? 2 : brightness != 0 ? 1 : 0)
                            + (getIntValue (gammaIndex) != 0 ? 1 : 0) + (getIntValue (saturationIndex) != 0 ? 1 : 0)
                            + (getBoolValue (flipIndex) ? 1 : 0) + (getBoolValue (mirrorIndex) ? 1 : 0);
        return p * units;
    }

    void BaseImageSourceFilter::invalidateArea (const Area& area, Pin* pin)
    {
        {
            // Counted before the retouch and the base class hear of the change, so work they set
            // off already sees it; neither is called under the lock.
            const juce::ScopedLock sl (changeLock);
            ++changeCounter;
        }

        if (retouch != nullptr)
            retouch->sourceInvalidated();
        SourceFilter::invalidateArea (area, pin);
    }
}
