#include "model/pins/VectorFieldOutputPin.h"
#include "model/pins/InputPin.h"
#include "model/pins/PayloadOutputPin.h"
#include "model/filter/GenericFilter.h"
#include "foundation/RenderContext.h"
#include <atomic>

namespace quill
{
    namespace
    {
        /** Preview-sized tiles, row by row. */
        struct DefaultTileOrder : IRenderTileOrder
        {
            int getTileWidth() override  { return 256; }
            int getTileHeight() override { return 256; }

            std::vector<juce::Rectangle<int>> createRenderOrder (int width, int height) override
            {
                std::vector<juce::Rectangle<int>> tiles;

                for (int y = 0; y < height; y += 256)
                    for (int x = 0; x < width; x += 256)
                        tiles.emplace_back (x, y, std::min (256, width - x), std::min (256, height - y));

                return tiles;
            }
        };

        DefaultTileOrder defaultTileOrder;
    }

    IRenderTileOrder& IRenderTileOrder::get() noexcept
    {
        if (auto* order = RenderTileOrder::get())
            return *order;

        return defaultTileOrder;
    }

    IRenderTileOrder& IRenderTileOrder::getDefault() noexcept
    {
        return defaultTileOrder;
    }

    //==============================================================================
    VectorFieldOutputPin::VectorFieldOutputPin (GenericFilter* o, const juce::String& n)
        : OutputPin (o, n, WorkCounting::invalidParts)
    {
        setType (6, 3);
    }

    VectorFieldOutputPin::~VectorFieldOutputPin() = default;

    void VectorFieldOutputPin::areaInvalidated (juce::Rectangle<int> newArea, bool partOnly)
    {
        if (partOnly)
        {
            // The rest of the field keeps its results. Readers may still hold parts of it
            // (getVectorField shares the vectors): the parts about to be computed again go
            // into a copy, and theirs stay as they read them.
            if (field != nullptr && field->getReferenceCount() > 1)
                field = field->createCopy();
            return;
        }

        field = new VectorField2D (newArea.getWidth(), newArea.getHeight(), true);
        picture = std::make_unique<XImage> (newArea.getWidth(), newArea.getHeight(), true);
    }

    void VectorFieldOutputPin::resultsForgotten()
    {
        field = nullptr;
        picture.reset();
    }

    //==============================================================================
    VectorField2D::Ptr VectorFieldOutputPin::getVectorField (const Area& rectangle, RenderContext* context)
    {
        if (! rectangle.has_value() || rectangle->getWidth() < 1 || rectangle->getHeight() < 1)
            return {};

        std::optional<juce::Rectangle<int>> missing;

        if (! findMissingBounds (*rectangle, missing))
            return {};

        if (missing.has_value())
        {
            if (auto* o = getOwner())
            {
                auto& order = IRenderTileOrder::get();
                auto tileSide = std::max (order.getTileWidth(), order.getTileHeight());
                auto longer = std::max (missing->getWidth(), missing->getHeight());

                if ((double) longer > 1.2 * (double) tileSide)
                {
                    for (auto tile : order.createRenderOrder (missing->getWidth(), missing->getHeight()))
                    {
                        tile += missing->getPosition();

                        if (tile.isEmpty())
                            continue;

                        if (RenderContext::isCancelled (context))
                            break;

                        // Another thread may have computed this tile meanwhile.
                        if (isInvalidWithin (tile))
                            o->calculate (tile);
                    }
                }
                else
                {
                    o->calculate (missing);
                }
            }
        }

        ScopedPinLock sl (lock);
        if (field == nullptr || ! area.has_value())
            return {};
        // A finished part is shared, not copied (a brush tile's part with its margin is tens of
        // megabytes, one a worker); a part still being computed (a cancelled request) is copied,
        // since its missing vectors are written later.
        const auto overlap = area->getIntersection (*rectangle);
        if (! overlap.isEmpty() && ! isInvalidWithin (overlap))
            return VectorField2D::createSharedPart (field, overlap.translated (-area->getX(), -area->getY()));
        return copyVectorFieldInArea (field.get(), area, rectangle, context);
    }

    void VectorFieldOutputPin::setVectorField (const VectorField2D* computed, const Area& rectangle, RenderContext* context)
    {
        if (computed == nullptr || ! rectangle.has_value() || RenderContext::isCancelled (context))
            return;

        GenericFilter* owner = nullptr;

        {
            ScopedPinLock sl (lock);
            owner = getOwner();

            if (owner == nullptr)
                return;

            auto covered = owner->rendersPartially() ? *rectangle : area.value_or (*rectangle);

            if (field == nullptr || ! area.has_value() || area->isEmpty() || ! area->intersects (covered))
                return;

            // Only the computed field's own vectors are read, however large a rectangle it claims.
            auto fieldBounds = juce::Rectangle<int> (covered.getX(), covered.getY(), computed->getWidth(), computed->getHeight())
                                   .getIntersection (covered);

            for (auto part : invalidPartsWithin (fieldBounds))
            {
                field->copyRegion (*computed, part.getX(), part.getY(), part.getX() - covered.getX(),
                                   part.getY() - covered.getY(), part.getWidth(), part.getHeight(), context);
                markValid (part);
            }

            picture.reset();

            if (owner->getOutputPinUnlocked (0) != this)
                owner = nullptr;
        }

        if (owner != nullptr)
            owner->outputUpdated (this);
    }

    std::unique_ptr<XImage> VectorFieldOutputPin::getResult (const Area& rectangle)
    {
        if (! rectangle.has_value())
            return {};

        ScopedPinLock sl (lock);
        auto* o = getOwner();

        if (o == nullptr)
            return {};

        auto required = o->getRequiredArea (rectangle, 20);
        RenderContext context (o, required);
        getVectorField (required, &context);
        return copyImageInArea (picture.get(), area, rectangle);
    }

    //==============================================================================
    //==============================================================================
    void VectorFieldOutputPin::buildPreview()
    {
        picture.reset();

        if (field == nullptr)
            return;

        picture = field->renderPreview (previewSpacing, previewNeedleLength, nullptr);
        raiseVersion();
    }

    std::unique_ptr<XImage> VectorFieldOutputPin::getImage()
    {
        ScopedPinLock sl (lock);

        if (picture == nullptr)
            buildPreview();

        return picture != nullptr ? XImage::copy (picture.get(), nullptr) : nullptr;
    }

    XImage* VectorFieldOutputPin::getOwnedImage()
    {
        ScopedPinLock sl (lock);

        if (picture == nullptr)
            buildPreview();

        return picture.get();
    }

    //==============================================================================
    VectorField2D::Ptr copyVectorFieldInArea (const VectorField2D* field, const std::optional<juce::Rectangle<int>>& area,
                                              const std::optional<juce::Rectangle<int>>& rectangle, RenderContext* context)
    {
        if (field == nullptr || ! area.has_value() || ! rectangle.has_value())
            return {};

        auto overlap = area->getIntersection (*rectangle);

        if (overlap.getWidth() <= 0 || overlap.getHeight() <= 0)
            return {};

        VectorField2D::Ptr copy (new VectorField2D (overlap.getWidth(), overlap.getHeight(), true));
        copy->copyRegion (*field, 0, 0, overlap.getX() - area->getX(), overlap.getY() - area->getY(),
                          overlap.getWidth(), overlap.getHeight(), context);
        return copy;
    }

    VectorField2D::Ptr getInputVectorField (InputPin* input, const std::optional<juce::Rectangle<int>>& rectangle)
    {
        if (input == nullptr)
            return {};

        if (auto source = input->getSource())
            if (auto* fieldPin = dynamic_cast<VectorFieldOutputPin*> (source.get()))
                return fieldPin->getVectorField (rectangle, nullptr);

        return {};
    }
}
