/*
 * Holds the viewport's arithmetic as functions that keep no view state: the content area, the
 * fitting zoom, the centring offsets, the image-to-screen transform and the zoom steps. Offsets
 * are in image pixels and are applied before scaling, which the centring and anchor functions rely
 * on. Split roles 1 and 2 each show half of the image, and the area, fit and transform must agree
 * on which half.
 */
#include "ui/viewports/ViewportGeometry.h"

namespace quill
{
    juce::Rectangle<int> ViewportGeometry::getContentArea (int splitRole, int width, int height) noexcept
    {
        // Role 1 has its 5 pixel margin on the right and role 2 on the left, so the two halves
        // meet without a gap. Any other role gets an empty area.
        switch (splitRole)
        {
            case 0:  return { 5, 5, width - 10, height - 10 };
            case 1:  return { 0, 5, width - 5, height - 10 };
            case 2:  return { 5, 5, width - 5, height - 10 };
            default: return {};
        }
    }

    float ViewportGeometry::getFitZoom (juce::Rectangle<int> area, int imageWidth, int imageHeight, int splitRole) noexcept
    {
        // Guards the divisions below.
        if (imageWidth <= 0 || imageHeight <= 0 || area.getWidth() <= 0 || area.getHeight() <= 0)
            return 1.0f;

        auto e = (float) imageWidth;
        // A split pane has to fit only half the image width. For a 1600 x 900 image in an 800 x
        // 600 area, role 0 gives 800 / 1600 = 0.5, while role 1 gives 600 / 900, about 0.67.
        if (splitRole == 1 || splitRole == 2)
            e *= 0.5f;
        const auto f = (float) imageHeight;
        const auto w = (float) area.getWidth(), h = (float) area.getHeight();
        const auto s = (w / h > e / f) ? h / f : w / e;
        // Fitting never enlarges: a 400 x 300 image in the same area stays at 1.
        return juce::jmin (s, 1.0f);
    }

    juce::Point<float> ViewportGeometry::getCentringOffsets (juce::Rectangle<int> area, int imageWidth, int imageHeight) noexcept
    {
        // Negative when the image is larger than the area: 600 against 1000 gives -200. The
        // unscaled image size is right here because scaling comes later, about the middle.
        return { (float) (area.getWidth() - imageWidth) * 0.5f, (float) (area.getHeight() - imageHeight) * 0.5f };
    }

    juce::AffineTransform ViewportGeometry::getViewTransform (juce::Rectangle<int> area, float zoom,
                                                              juce::Point<float> offset, int splitRole) noexcept
    {
        const auto w = (float) area.getWidth(), h = (float) area.getHeight();
        auto t = juce::AffineTransform::translation ((float) area.getX() + offset.x, (float) area.getY() + offset.y)
                     .translated (-w / 2, -h / 2)
                     .scaled (zoom);
        // With centring offsets at zoom 1, the middle of the image lands in the middle of the area
        // for role 0, on its left edge for role 1 and on its right edge for role 2. Role 1
        // therefore shows the right half and role 2 the left.
        switch (splitRole)
        {
            case 1:  return t.translated (0.0f, h / 2);
            case 2:  return t.translated (w, h / 2);
            default: return t.translated (w / 2, h / 2);
        }
    }

    juce::Point<float> ViewportGeometry::keepPointUnder (juce::Point<float> anchor, const juce::AffineTransform& previous,
                                                         juce::Rectangle<int> area, float zoom,
                                                         juce::Point<float> offset, int splitRole) noexcept
    {
        if (zoom <= 0.0f)
            return offset;

        // Finds the image point that was under the anchor and where the new transform would put
        // it. The drift is in screen pixels, so dividing by zoom turns it into an offset: 30
        // pixels at zoom 2 need 15.
        auto imagePoint = anchor;
        imagePoint.applyTransform (previous.inverted());
        auto moved = imagePoint;
        moved.applyTransform (getViewTransform (area, zoom, offset, splitRole));

        // Split panes keep their x offset, otherwise the halves would no longer meet at the middle
        // of the image.
        if (splitRole != 1 && splitRole != 2)
            offset.x += (anchor.x - moved.x) / zoom;
        offset.y += (anchor.y - moved.y) / zoom;
        return offset;
    }

    const std::array<float, 28>& ViewportGeometry::getZoomTable() noexcept
    {
        // Percentages in ascending order; the search in stepZoom depends on that order.
        static const std::array<float, 28> table { 0.4f, 0.5f, 0.7f, 1.0f, 1.5f, 2.0f, 3.0f, 4.0f, 5.0f, 6.25f,
                                                   8.33f, 12.5f, 16.7f, 25.0f, 33.3f, 50.0f, 66.7f, 100.0f,
                                                   200.0f, 300.0f, 400.0f, 500.0f, 600.0f, 700.0f, 800.0f,
                                                   1200.0f, 1600.0f, 3200.0f };
        return table;
    }

    std::optional<float> ViewportGeometry::stepZoom (float zoom, bool zoomIn, int imageWidth, int imageHeight) noexcept
    {
        const auto& table = getZoomTable();
        const auto b = zoom * 100.0f;
        const int last = (int) table.size() - 1;

        // Whether the image at a new zoom still shows at least 10 pixels each way.
        auto bigEnough = [&] (float percent)
        {
            const auto z = percent / 100.0f;
            return (float) imageWidth * z >= 10.0f && (float) imageHeight * z >= 10.0f;
        };

        for (int k = 0; k <= last; ++k)
        {
            const int i = zoomIn ? k : last - k;
            const auto entry = table[(size_t) i];

            // Compared with a tolerance because the conversion to percent may not give back the
            // table value exactly. From 100 a step in gives 2.0; from 12.5 a step out to 8.33 is
            // refused for a 200 x 100 image, whose height would be 8.33 pixels.
            if (juce::approximatelyEqual (entry, b))
            {
                const int next = zoomIn ? (i < last ? i + 1 : -1) : (i > 1 ? i - 1 : -1);
                if (next < 0 || ! bigEnough (table[(size_t) next]))
                    return std::nullopt;
                return table[(size_t) next] / 100.0f;
            }

            // Between two entries the nearest one in the chosen direction is taken: from 90
            // percent, in gives 1.0 and out gives 0.667.
            if (zoomIn ? entry > b : entry < b)
                return entry / 100.0f;
        }
        return std::nullopt;
    }

    ViewportGeometry::WheelStep ViewportGeometry::wheelZoom (float zoom, double increment) noexcept
    {
        const auto z = (double) zoom;
        auto n = z > 1.0 ? z + increment * 0.5 : z + increment / 10.0;
        int hold = 0;

        for (auto s : { 0.25, 0.5, 1.0, 1.5, 2.0 })
        {
            // A step that would jump over a stop lands on it: 0.9 with increment 2 would reach
            // 1.1, so it returns 1.0 with a hold of 3. The comparisons are strict, so a zoom
            // already on a stop can leave it.
            if ((z < s && s < n) || (z > s && s > n))
            {
                n = s;
                hold = 3;
                break;
            }
        }

        if (n <= 0.1)
            n = 0.1;
        return { (float) n, hold };
    }

    juce::String ViewportGeometry::getZoomText (float zoom)
    {
        // The percent sign is added after formatting, which keeps it out of the format string.
        return juce::String::formatted (TRANS ("Zoom: %2.2f"), (double) zoom * 100.0) + "%";
    }

    juce::String ViewportGeometry::getRenderTimeText (juce::int64 d)
    {
        auto text = TRANS ("Render time:");
        // The duration is in milliseconds and is cut, not rounded, to tenths: 125300 reads as 2
        // min 5.3 sec, and 59990 as 59.9 sec with no minutes.
        if (d / 1000 >= 60)
            text << " " << juce::String (d / 60000) << TRANS (" min");
        text << " " << juce::String ((d / 1000) % 60) << "." << juce::String ((d / 100) % 10) << TRANS (" sec");
        return text;
    }
}
