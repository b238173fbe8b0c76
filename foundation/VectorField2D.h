#pragma once

#include "foundation/CacheSupportedObject.h"
#include "foundation/Vector2D.h"

namespace quill
{
    class RenderContext;
    class XImage;

    /** A width x height grid of 2-D vectors, one per pixel of the image it describes: the payload
        of vector-field pins and the input of the stroke kernels.

        Reference counted so that a pin and its readers can share one field. Its vector array is
        accounted by the image cache like an image's pixels (width x height x 8 bytes, not rounded).
        The field has no lock: only the thread that computes it writes it, readers share it once
        it is finished.

        Whole-field operations take a render context (or null) and stop at once when it reports
        cancellation, leaving the elements done so far changed.
    */
    class VectorField2D : public juce::ReferenceCountedObject,
                          public CacheSupportedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<VectorField2D>;

        /** A field of width x height zero vectors. The clear flag is passed to the cache
            registration; the vectors are zero either way. Throws ImageCacheException when the
            memory cannot be had. */
        VectorField2D (int width, int height, bool clear);
        ~VectorField2D() override;

        /** The part of a field (clipped to it) as a field of the part's size that shares the
            whole field's vectors and keeps it alive: a reader of a finished part needs no copy
            of it. The part is still the caller's own: its first write copies the vectors it
            shows into an array of its own, so nothing it does reaches the whole. Null for a null
            field or an empty part. */
        static Ptr createSharedPart (const Ptr& field, juce::Rectangle<int> part);

        /** True when the field shares another field's vectors (createSharedPart). */
        bool sharesVectors() const noexcept { return whole != nullptr; }

        /** A new field of the same size holding the same vectors. Throws ImageCacheException
            when the memory cannot be had. */
        Ptr createCopy() const;

        int getWidth() const noexcept  { return width; }
        int getHeight() const noexcept { return height; }

        //==============================================================================
        bool hasData() const override { return vectors != nullptr; }

        /** Allocates a new array of zero vectors (whatever the flag); true on success. */
        bool allocateData (bool clear) override;

        //==============================================================================
        /** The vector at (x, y); the caller keeps 0 <= x < width and 0 <= y < height. */
        Vector2D get (int x, int y) const noexcept              { return vectors[index (x, y)]; }

        /** Stores the vector at (x, y); same precondition as get. */
        void set (int x, int y, const Vector2D& v)
        {
            if (whole != nullptr)
                ownVectors();
            vectors[index (x, y)] = v;
        }

        /** get after clamping x into 0..width-1 and y into 0..height-1. */
        Vector2D getClamped (int x, int y) const noexcept       { return get (clampX (x), clampY (y)); }

        /** set after the same clamping. */
        void setClamped (int x, int y, const Vector2D& v)   { set (clampX (x), clampY (y), v); }

        /** The names the kernels know these by: getVector and setVector clamp, setVectorAt does not. */
        Vector2D getVector (int x, int y) const noexcept              { return getClamped (x, y); }
        void setVector (int x, int y, const Vector2D& v)     { setClamped (x, y, v); }
        void setVectorAt (int x, int y, const Vector2D& v)   { set (x, y, v); }

        //==============================================================================
        /** Turns every vector (x, y) into (-y, x). Polls the context at every tenth element. */
        void rotate90 (RenderContext* context);

        /** Divides every vector by the length of the longest; nothing changes when all are zero.
            Polls the context at every tenth element of the search for the longest. */
        void normalize (RenderContext* context);

        /** The same as rotate90 and normalize, under the names the kernels use. */
        void rotateQuarter (RenderContext* context)       { rotate90 (context); }
        void normaliseByLongest (RenderContext* context)  { normalize (context); }

        /** Copies the block (srcX, srcY, w, h) of another field to (destX, destY) of this one.
            The source block is clipped to the source, the destination block (of the clipped size)
            to this field; rows start at the clipped origins. Polls the context before each row and
            at every tenth element of a row. */
        void copyRegion (const VectorField2D& source, int destX, int destY, int srcX, int srcY,
                         int w, int h, RenderContext* context);

        /** A picture of the field for the user: on a transparent image of the field's size, a
            black line 2 pixels thick from each sample point (every `spacing` pixels, starting at
            spacing / 2) along its vector times `lineLength`. Polls the context before each column
            and returns the picture drawn so far when cancelled. */
        std::unique_ptr<XImage> renderPreview (int spacing, float lineLength, RenderContext* context) const;

    private:
        /** A part sharing the whole field's vectors (see createSharedPart). */
        VectorField2D (const Ptr& whole, juce::Rectangle<int> part) noexcept;

        size_t index (int x, int y) const noexcept { return (size_t) x + (size_t) y * (size_t) stride; }

        /** Before a shared part's first write: the vectors it shows become an array of its own
            (throws ImageCacheException when the memory cannot be had). */
        void ownVectors();
        int clampX (int x) const noexcept { return x < 0 ? 0 : (x >= width ? width - 1 : x); }
        int clampY (int y) const noexcept { return y < 0 ? 0 : (y >= height ? height - 1 : y); }
        size_t getElementCount() const noexcept { return (size_t) width * (size_t) height; }

        /** The i-th vector in row order (a shared part's rows are apart by the whole's width). */
        Vector2D& element (size_t i) noexcept
        {
            return stride == width ? vectors[i] : vectors[index ((int) (i % (size_t) width), (int) (i / (size_t) width))];
        }

        int width = 0, height = 0;
        int stride = 0;             // vectors from one row to the next
        Vector2D* vectors = nullptr;
        Ptr whole;                  // the field whose vectors a shared part reads, else null

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VectorField2D)
    };
}
