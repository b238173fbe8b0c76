#pragma once

#include "model/pins/OutputPin.h"
#include "base/ServiceSlot.h"
#include "foundation/VectorField2D.h"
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

        Requests longer than 1.2 render tiles are computed tile by tile in render order, testing for
        cancellation before each tile and skipping tiles another thread computed meanwhile; the pin
        lock is left around each calculation.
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

    protected:
        /** A whole invalidation gives the pin a new zeroed field and a cleared picture of the
            area's size; a part keeps them. */
        void areaInvalidated (juce::Rectangle<int> area, bool partOnly) override;

        /** A reset drops the field and the picture. */
        void resultsForgotten() override;

    private:
        VectorField2D::Ptr field;
        std::unique_ptr<XImage> picture;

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
