#pragma once

#include "model/pins/OutputPin.h"
#include "base/ServiceSlot.h"
#include "foundation/VectorField2D.h"
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace quill
{
    class InputPin;
    class RenderContext;

    /** The tile size and order of the current render job, by which vector-field pins split large
        requests. The render pipeline installs its own; without one the tiles are 256 x 256 (the
        preview size), row by row.
    */
    class IRenderTileOrder
    {
    public:
        virtual ~IRenderTileOrder() = default;

        /** The tile size of the current job. */
        virtual int getTileWidth() = 0;
        virtual int getTileHeight() = 0;

        /** The tiles of a width x height job from (0, 0), in the order they are to be computed. */
        virtual std::vector<juce::Rectangle<int>> createRenderOrder (int width, int height) = 0;

        /** The installed order (RenderTileOrder), else the default. */
        static IRenderTileOrder& get() noexcept;

        /** The order used when none is installed: 256 x 256 tiles, row by row. */
        static IRenderTileOrder& getDefault() noexcept;
    };

    /** The installed tile order. */
    struct RenderTileOrder : ServiceSlot<RenderTileOrder, IRenderTileOrder> {};

    //==============================================================================
    /** The output pin of a vector field (kind 6, format 3). It keeps a field as large as its area
        and fills it rectangle by rectangle like an image pin; its picture is a needle drawing of
        the field, made when asked for.

        Requests longer than 1.2 render tiles (tiles of at most 256 x 256 here) are computed tile
        by tile in render order, the tiles on one grid over the whole area and cut to the request,
        testing for cancellation before each tile; the pin lock is left around each calculation.
        A piece of a request (a tile, or a shorter request whole) is computed by one thread at a
        time: a thread takes the pieces no other thread is computing first, then, instead of
        waiting, the tiles up to two around its request that no one has taken, and else waits
        for the others' pieces in steps and computes what is still invalid after them. Only the
        invalid parts of a piece are calculated.
    */
    class VectorFieldOutputPin : public OutputPin
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<VectorFieldOutputPin>;

        /** The needle drawing's spacing and needle length. */
        static constexpr int previewSpacing = 15;
        static constexpr float previewNeedleLength = 40.0f;

        VectorFieldOutputPin (GenericFilter* owner, const juce::String& name);
        ~VectorFieldOutputPin() override;

        //==============================================================================
        /** Computes what is missing of the rectangle and answers a field of its overlap with the
            area, for reading: once computed, it shares the pin's vectors (a later partial
            invalidation moves the pin to a copy); null for an empty rectangle or a pin without
            area. */
        VectorField2D::Ptr getVectorField (const Area& rectangle, RenderContext* context);

        /** Stores a field the owner computed for a rectangle (the whole area when the owner does
            not render partially): only the parts still invalid, which become valid. The picture is
            dropped, to be drawn again when asked for. Nothing for a null field or rectangle, a
            cancelled context or a pin without owner. */
        void setVectorField (const VectorField2D* field, const Area& rectangle, RenderContext* context);

        /** Under the pin lock for the whole computation: computes the rectangle grown by 20 pixels,
            then answers the part of the picture under the rectangle. Storing drops the picture, so
            this is null whenever something had to be computed; the picture is read through
            getImage. */
        std::unique_ptr<XImage> getResult (const Area& rectangle) override;

        /** Draws the picture when there is none, then answers a copy; null without field. */
        std::unique_ptr<XImage> getImage() override;

        /** The same picture itself. */
        XImage* getOwnedImage() override;

        /** Draws the needle picture of the field anew and raises the version; no picture without
            field. */
        void buildPreview();

        /** The pin's field (for readers holding the pin lock), or null. */
        VectorField2D* getField() const noexcept { return field.get(); }

        /** The pixels of every rectangle getVectorField asked the owner to calculate since the
            pin was made (requests that overlap ask for each invalid pixel once). */
        juce::int64 getPixelsCalculated() const noexcept { return pixelsCalculated.load(); }

    protected:
        /** A whole invalidation gives the pin a new zeroed field and a cleared picture of the
            area's size; a part keeps them. */
        void areaInvalidated (juce::Rectangle<int> area, bool partOnly) override;

        /** A reset drops the field and the picture. */
        void resultsForgotten() override;

    private:
        /** Calculates the invalid parts of one piece of a request: the piece is taken for the
            calling thread, or, while another thread computes a piece it meets, left; true when it
            was taken (and is done). */
        bool calculatePieceUnlessTaken (GenericFilter& owner, juce::Rectangle<int> piece);

        /** Waits one step (9 ms at most) for a piece in flight that meets one of these to end. */
        void waitForPiecesInFlight (const std::vector<juce::Rectangle<int>>& pieces);

        VectorField2D::Ptr field;
        std::unique_ptr<XImage> picture;

        // The pieces being calculated, each by one thread. flightLock may be taken under the pin
        // lock (getResult) but nothing waits for the pin lock while holding it.
        std::mutex flightLock;
        std::condition_variable flightEnded;
        std::vector<std::pair<juce::Rectangle<int>, std::thread::id>> piecesInFlight;
        std::atomic<juce::int64> pixelsCalculated { 0 };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VectorFieldOutputPin)
    };

    /** A new field of the overlap of the area and the rectangle, holding the field's vectors at the
        overlap's position (the field addressed in area coordinates); null when any of them is
        missing or they do not overlap. */
    VectorField2D::Ptr copyVectorFieldInArea (const VectorField2D* field, const std::optional<juce::Rectangle<int>>& area,
                                              const std::optional<juce::Rectangle<int>>& rectangle, RenderContext* context);

    /** The vector field of the input's source over the rectangle (a new one, the caller's): null
        unless the source is a vector-field pin. */
    VectorField2D::Ptr getInputVectorField (InputPin* input, const std::optional<juce::Rectangle<int>>& rectangle);
}
