#include "model/pins/VectorFieldOutputPin.h"
#include "model/pins/InputPin.h"
#include "model/pins/PayloadOutputPin.h"
#include "model/filter/GenericFilter.h"
#include "model/filter/WorkInFlight.h"
#include "foundation/RenderContext.h"
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <optional>
#include <thread>
#include <utility>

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

        constexpr int largestPiece = 256;

        /** The tiles of the grid of tw x th over the rectangle (its top left on the grid), in the
            order of the render order's tiles holding their top left corners: every request cuts
            the same tiles, whatever sizes the order gives its own. */
        std::vector<juce::Rectangle<int>> gridTilesInRenderOrder (IRenderTileOrder& order, juce::Rectangle<int> r, int tw, int th)
        {
            const auto blocks = order.createRenderOrder (r.getWidth(), r.getHeight());
            std::vector<std::pair<size_t, juce::Rectangle<int>>> tiles;
            for (int y = 0; y < r.getHeight(); y += th)
                for (int x = 0; x < r.getWidth(); x += tw)
                {
                    const auto block = std::find_if (blocks.begin(), blocks.end(), [x, y] (auto b) { return b.contains (x, y); });
                    tiles.push_back ({ (size_t) (block - blocks.begin()), juce::Rectangle<int> (r.getX() + x, r.getY() + y, tw, th) });
                }
            std::stable_sort (tiles.begin(), tiles.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });

            std::vector<juce::Rectangle<int>> ordered;
            for (auto& t : tiles)
                ordered.push_back (t.second);
            return ordered;
        }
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
                // Pieces of at most a preview tile: final renders' tiles of 1024 would make every
                // request with a brush's margin one piece that its neighbours all wait for.
                auto& order = IRenderTileOrder::get();
                const int tileWidth = juce::jlimit (1, largestPiece, order.getTileWidth());
                const int tileHeight = juce::jlimit (1, largestPiece, order.getTileHeight());
                const auto tileSide = std::max (tileWidth, tileHeight);
                const auto longer = std::max (missing->getWidth(), missing->getHeight());
                std::vector<juce::Rectangle<int>> pieces, ahead;
                std::optional<juce::Rectangle<int>> ring;

                if ((double) longer > 1.2 * (double) tileSide)
                {
                    // The tiles of the grid over the whole area, so that requests with margins
                    // that overlap share their tiles instead of each cutting its own.
                    const auto origin = getOutputArea().value_or (*missing).getPosition();
                    const int left = origin.x + (int) std::floor ((double) (missing->getX() - origin.x) / tileWidth) * tileWidth;
                    const int top = origin.y + (int) std::floor ((double) (missing->getY() - origin.y) / tileHeight) * tileHeight;
                    const juce::Rectangle<int> cover (left, top, missing->getRight() - left, missing->getBottom() - top);

                    for (auto tile : gridTilesInRenderOrder (order, cover, tileWidth, tileHeight))
                    {
                        tile = tile.getIntersection (*missing);
                        if (! tile.isEmpty())
                            pieces.push_back (tile);
                    }

                    // The tiles up to two around the request, which the neighbouring tiles' requests
                    // ask for next: worked on instead of waiting, so that the field runs ahead of
                    // the tiles reading it (listed when first wanted).
                    if (const auto whole = getOutputArea(); whole.has_value())
                        ring = juce::Rectangle<int>::leftTopRightBottom (cover.getX() - 2 * tileWidth, cover.getY() - 2 * tileHeight,
                                                                         cover.getRight() + 2 * tileWidth, cover.getBottom() + 2 * tileHeight)
                                   .getIntersection (*whole);
                }
                else
                {
                    pieces.push_back (*missing);
                }

                // Pieces another thread is computing are left for later, then waited for in
                // bounded steps: the thread that took one is computing it and waits for no piece
                // of this pin meanwhile, so the waits end. A thread that holds the pin lock
                // cannot wait (the other thread stores under it) and computes them itself.
                const bool holdsPin = lock.isHeldByCurrentThread();

                while (! pieces.empty() && ! RenderContext::isCancelled (context))
                {
                    std::vector<juce::Rectangle<int>> taken;

                    for (auto piece : pieces)
                    {
                        if (RenderContext::isCancelled (context))
                            break;

                        if (! isInvalidWithin (piece))
                            continue;

                        if (holdsPin)
                        {
                            pixelsCalculated += (juce::int64) piece.getWidth() * piece.getHeight();
                            o->calculate (piece);
                        }
                        else if (! calculatePieceUnlessTaken (*o, piece))
                        {
                            taken.push_back (piece);
                        }
                    }

                    pieces.swap (taken);

                    if (pieces.empty())
                        break;

                    if (ring.has_value())
                    {
                        const auto around = *std::exchange (ring, std::nullopt);
                        for (auto tile : gridTilesInRenderOrder (order, around, tileWidth, tileHeight))
                            if (tile = tile.getIntersection (around); ! tile.isEmpty() && ! tile.intersects (*missing))
                                ahead.push_back (tile);
                    }

                    bool wentAhead = false;
                    while (! wentAhead && ! ahead.empty() && ! RenderContext::isCancelled (context))
                    {
                        const auto tile = ahead.front();
                        ahead.erase (ahead.begin());
                        wentAhead = isInvalidWithin (tile) && calculatePieceUnlessTaken (*o, tile);
                    }

                    if (! wentAhead)
                        waitForPiecesInFlight (pieces);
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

    bool VectorFieldOutputPin::calculatePieceUnlessTaken (GenericFilter& owner, juce::Rectangle<int> piece)
    {
        {
            const std::lock_guard<std::mutex> sl (flightLock);
            // A piece this thread computes further up its stack is not waited for.
            const auto self = std::this_thread::get_id();
            if (std::any_of (piecesInFlight.begin(), piecesInFlight.end(),
                             [piece, self] (const auto& f) { return f.second != self && f.first.intersects (piece); }))
                return false;
            piecesInFlight.emplace_back (piece, self);
        }

        const ScopedWorkInFlight<decltype (piecesInFlight)> scope { flightLock, flightEnded, piecesInFlight,
                                                                  { piece, std::this_thread::get_id() } };

        // What is invalid now: another thread's piece may have covered some of this one before it
        // was taken.
        juce::RectangleList<int> parts;
        {
            ScopedPinLock sl (lock);
            if (! area.has_value())
                return true;
            parts = invalidPartsWithin (piece);
        }

        for (auto part : parts)
        {
            pixelsCalculated += (juce::int64) part.getWidth() * part.getHeight();
            owner.calculate (part);
        }

        return true;
    }

    void VectorFieldOutputPin::waitForPiecesInFlight (const std::vector<juce::Rectangle<int>>& pieces)
    {
        const auto self = std::this_thread::get_id();
        const auto meetsOne = [this, &pieces, self]
        {
            for (const auto& f : piecesInFlight)
                for (auto p : pieces)
                    if (f.second != self && f.first.intersects (p))
                        return true;
            return false;
        };

        if (juce::MessageManager::existsAndIsCurrentThread())
        {
            // The message thread keeps its message loop running meanwhile.
            {
                const std::lock_guard<std::mutex> sl (flightLock);
                if (! meetsOne())
                    return;
            }
            waitOneStep();
            return;
        }

        std::unique_lock<std::mutex> sl (flightLock);
        flightEnded.wait_for (sl, std::chrono::milliseconds (9), [&meetsOne] { return ! meetsOne(); });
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
