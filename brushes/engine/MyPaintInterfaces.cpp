/*
 * Makes brushes and surfaces through the functions registered in MyPaintServicesSlot, and gives
 * null when no services or no matching function are there, so callers must test the result. The
 * colour conversion stands apart from this and works in place.
 */
#include "brushes/engine/MyPaintInterfaces.h"
#include <algorithm>
#include <cmath>

namespace quill
{
    std::unique_ptr<IMyPaintBrush> loadMybBrush (const juce::String& category, const juce::String& name)
    {
        auto* services = MyPaintServicesSlot::get();
        return services != nullptr && services->loadBrush ? services->loadBrush (category, name) : nullptr;
    }

    std::unique_ptr<IMyPaintSurface> createMyPaintSurface()
    {
        auto* services = MyPaintServicesSlot::get();
        return services != nullptr && services->createSurface ? services->createSurface() : nullptr;
    }

    void rgbToHsvFloat (float& r, float& g, float& b) noexcept
    {
        // libmypaint's helper is private to the library; this is the same conversion.
        r = std::clamp (r, 0.0f, 1.0f);
        g = std::clamp (g, 0.0f, 1.0f);
        b = std::clamp (b, 0.0f, 1.0f);

        const float maximum = std::max ({ r, g, b });
        const float minimum = std::min ({ r, g, b });
        const float v = maximum;
        const float delta = maximum - minimum;
        float h = 0.0f, s = 0.0f;

        // Near-greys keep hue and saturation 0, which also keeps black from dividing by zero.
        if (delta > 0.0001f)
        {
            s = delta / maximum;

            if (r == maximum)
            {
                h = (g - b) / delta;
                // Moves hues between magenta and red into range: (1, 0, 0.5) gives -0.5, then 5.5,
                // and finally 0.917.
                if (h < 0.0f)
                    h += 6.0f;
            }
            else if (g == maximum)
            {
                h = 2.0f + (b - r) / delta;
            }
            else
            {
                h = 4.0f + (r - g) / delta;
            }

            h /= 6.0f;
        }

        r = h;
        g = s;
        b = v;
    }
}
