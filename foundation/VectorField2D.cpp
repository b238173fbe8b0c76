/*
 * Stores a grid of 2-D vectors row by row in one array and turns, scales, copies and draws it. A
 * field either has an array of its own or shows a rectangle of another field's array, with stride
 * giving the distance between its rows. The writing operations call ownVectors first on a shared
 * part, so the whole field keeps its values. Reading needs no such step, since index works with
 * the stride in both cases.
 */
#include "foundation/VectorField2D.h"
#include "foundation/RenderContext.h"
#include "foundation/XImage.h"
#include <cstring>

namespace quill
{
    VectorField2D::VectorField2D (int w, int h, bool clear)
        : width (juce::jmax (0, w)), height (juce::jmax (0, h)), stride (width)
    {
        // The array is made before the registration, and stride equals width here, so the rows
        // follow each other without gaps.
        allocateData (true);
        acquireMemory (clear, getElementCount() * sizeof (Vector2D));
    }

    // The part's first vector is a position inside the whole's array: with a stride of 100, a part
    // at (10, 2) starts 210 vectors in. A part of a part holds the outermost field, so the link is
    // one level deep and does not depend on the part in between.
    VectorField2D::VectorField2D (const Ptr& wholeField, juce::Rectangle<int> part) noexcept
        : width (part.getWidth()), height (part.getHeight()), stride (wholeField->stride),
          vectors (wholeField->vectors + wholeField->index (part.getX(), part.getY())),
          whole (wholeField->whole != nullptr ? wholeField->whole : wholeField)
    {
    }

    VectorField2D::~VectorField2D()
    {
        // A shared part's pointer lies inside an array that the whole field releases, so only a
        // field without a whole may release it.
        if (whole == nullptr)
            PixelMemory::release (vectors);
    }

    VectorField2D::Ptr VectorField2D::createSharedPart (const Ptr& field, juce::Rectangle<int> part)
    {
        if (field == nullptr || ! field->hasData())
            return {};
        // A 20 x 20 part at (90, 40) of a 100 x 50 field is cut to 10 x 10.
        part = part.getIntersection ({ field->width, field->height });
        if (part.isEmpty())
            return {};
        return Ptr (new VectorField2D (field, part));
    }

    VectorField2D::Ptr VectorField2D::createCopy() const
    {
        Ptr copy (new VectorField2D (width, height, false));
        copy->copyRegion (*this, 0, 0, 0, 0, width, height, nullptr);
        return copy;
    }

    void VectorField2D::ownVectors()
    {
        // Moving the link out clears whole, without which allocateData would return early and give
        // no new array. The local reference keeps the old vectors alive until the rows have been
        // copied.
        const Ptr shared (std::move (whole));
        const auto* from = vectors;
        const auto fromStride = stride;
        vectors = nullptr;
        stride = width;
        acquireMemory (false, getElementCount() * sizeof (Vector2D));
        // The old rows lie fromStride apart and the new ones width apart, so they are copied one
        // by one.
        for (int y = 0; y < height; ++y)
            std::memcpy (vectors + index (0, y), from + (size_t) y * (size_t) fromStride, (size_t) width * sizeof (Vector2D));
    }

    bool VectorField2D::allocateData (bool)
    {
        if (whole != nullptr)
            return true;   // a shared part's vectors are the whole field's
        // The old array goes before the new one is requested, so its values are lost and a failed
        // request leaves the field without data.
        PixelMemory::release (vectors);
        const auto bytes = getElementCount() * sizeof (Vector2D);
        vectors = static_cast<Vector2D*> (PixelMemory::allocateCleared (bytes));
        return vectors != nullptr;
    }

    void VectorField2D::rotate90 (RenderContext* context)
    {
        if (whole != nullptr)
            ownVectors();
        const auto n = getElementCount();
        for (size_t i = 0; i < n; ++i)
        {
            if (i % 10 == 0 && RenderContext::isCancelled (context))
                return;
            auto& v = element (i);
            // Both components are read before the assignment, so (3, 4) becomes (-4, 3).
            v = { -v.y, v.x };
        }
    }

    void VectorField2D::normalize (RenderContext* context)
    {
        if (whole != nullptr)
            ownVectors();
        const auto n = getElementCount();
        float longest = 0.0f;

        for (size_t i = 0; i < n; ++i)
        {
            if (i % 10 == 0 && RenderContext::isCancelled (context))
                return;
            longest = juce::jmax (longest, element (i).length());
        }

        if (longest == 0.0f)
            return;

        // Lengths 2 and 4 give the factor 0.25 and end as 0.5 and 1. This second pass does not
        // poll, so cancellation never leaves a field partly scaled.
        const float factor = 1.0f / longest;
        for (size_t i = 0; i < n; ++i)
            element (i).scale (factor);
    }

    void VectorField2D::copyRegion (const VectorField2D& source, int destX, int destY, int srcX, int srcY,
                                    int w, int h, RenderContext* context)
    {
        const auto src = juce::Rectangle<int> (srcX, srcY, w, h)
                             .getIntersection ({ source.width, source.height });
        if (src.isEmpty())
            return;

        // The destination is never larger than the clipped source block, so reads stay inside the
        // source.
        const auto dst = juce::Rectangle<int> (destX, destY, src.getWidth(), src.getHeight())
                             .getIntersection ({ width, height });
        if (dst.isEmpty())
            return;
        if (whole != nullptr)
            ownVectors();

        for (int r = 0; r < dst.getHeight(); ++r)
        {
            if (RenderContext::isCancelled (context))
                return;

            // The source pointer is taken after ownVectors, which replaces the array when source
            // is this same field.
            const auto* from = source.vectors + source.index (src.getX(), src.getY() + r);
            auto* to = vectors + index (dst.getX(), dst.getY() + r);

            // Ten elements at a time, polling the context between the groups; memmove because
            // a field may copy a region of itself.
            for (int done = 0; done < dst.getWidth(); done += 10)
            {
                if (done > 0 && RenderContext::isCancelled (context))
                    return;
                const int count = juce::jmin (10, dst.getWidth() - done);
                std::memmove (static_cast<void*> (to + done), from + done, (size_t) count * sizeof (Vector2D));
            }
        }
    }

    std::unique_ptr<XImage> VectorField2D::renderPreview (int spacing, float lineLength, RenderContext* context) const
    {
        auto image = std::make_unique<XImage> (width, height, true);
        if (! image->hasData() || width == 0 || height == 0)
            return image;

        // A spacing below 1 would never advance.
        spacing = juce::jmax (1, spacing);
        // Samples sit in the middle of their cells: spacing 10 on a width of 25 gives columns 5
        // and 15.
        const int start = spacing / 2;

        juce::Graphics g (image->getImage());
        g.setColour (juce::Colour (0xff000000u));

        for (int cx = start; cx < width; cx += spacing)
        {
            if (RenderContext::isCancelled (context))
                break;

            for (int cy = start; cy < height; cy += spacing)
            {
                const auto v = getClamped (cx, cy);
                g.drawLine ((float) cx, (float) cy,
                            (float) cx + lineLength * v.x, (float) cy + lineLength * v.y, 2.0f);
            }
        }
        return image;
    }
}
