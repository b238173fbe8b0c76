#include "kernels/SideBySide.h"
#include "foundation/XImage.h"
#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

namespace quill
{
    namespace
    {
        std::atomic<int> sideBySideThreads { 1 };

        /** The rows of an XImage's block, ARGB as XImage keeps them. */
        class OwnDrawingView : public juce::ImagePixelData
        {
        public:
            explicit OwnDrawingView (const XImage& picture)
                : juce::ImagePixelData (juce::Image::ARGB, picture.getWidth(), picture.getHeight()),
                  block (picture.getPixelData()), lineStride (picture.getLineStride())
            {
            }

            std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
            {
                return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (juce::Image (*this));
            }

            void initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y, juce::Image::BitmapData::ReadWriteMode) override
            {
                const auto offset = (size_t) x * 4 + (size_t) y * (size_t) lineStride;
                bitmap.data = block + offset;
                bitmap.size = (size_t) height * (size_t) lineStride - offset;
                bitmap.pixelFormat = juce::Image::ARGB;
                bitmap.lineStride = lineStride;
                bitmap.pixelStride = 4;
            }

            juce::ImagePixelData::Ptr clone() override
            {
                juce::Image copy (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
                const juce::Image::BitmapData out (copy, juce::Image::BitmapData::writeOnly);
                for (int y = 0; y < height; ++y)
                    std::memcpy (out.getLinePointer (y), block + (size_t) y * (size_t) lineStride, (size_t) width * 4);
                return copy.getPixelData();
            }

            std::unique_ptr<juce::ImageType> createType() const override
            {
                return std::make_unique<juce::SoftwareImageType>();
            }

        private:
            juce::uint8* const block;
            const int lineStride;
        };
    }

    std::unique_ptr<XImage> copyInBands (const XImage& picture)
    {
        auto copy = std::make_unique<XImage> (picture.getWidth(), picture.getHeight(), false);
        if (! copy->hasData())
            return nullptr;
        const auto rowBytes = (size_t) picture.getWidth() * 4;
        runBandsSideBySide (picture.getHeight(), 64, nullptr, [&] (int top, int bottom, RenderContext*)
        {
            for (int y = top; y < bottom; ++y)
                std::memcpy (copy->getLine (y), picture.getLine (y), rowBytes);
        });
        return copy;
    }

    void fillInBands (XImage& image, juce::uint32 word)
    {
        runBandsSideBySide (image.getHeight(), 64, nullptr, [&] (int top, int bottom, RenderContext*)
        {
            for (int y = top; y < bottom; ++y)
                std::fill_n (image.getLine (y), image.getWidth(), word);
        });
    }

    juce::Image getOwnDrawingView (const XImage& picture)
    {
        if (picture.getWidth() <= 0 || picture.getHeight() <= 0 || ! picture.hasData())
            return {};
        return juce::Image (juce::ImagePixelData::Ptr (new OwnDrawingView (picture)));
    }

    int getSideBySideThreads() noexcept                 { return std::max (1, sideBySideThreads.load()); }
    void setSideBySideThreads (int threads) noexcept    { sideBySideThreads = std::max (1, threads); }

    void runSideBySide (int count, RenderContext* context, const std::function<void (int, RenderContext*)>& job)
    {
        if (count <= 0)
            return;

        std::atomic<int> next { 0 };
        auto work = [&]
        {
            // A context belongs to one thread: each thread asks its own copy.
            std::optional<RenderContext> own;
            if (context != nullptr)
                own.emplace (context->createSubContext());
            RenderContext* mine = own.has_value() ? &*own : nullptr;
            for (int i; (i = next++) < count;)
            {
                if (RenderContext::isCancelled (mine))
                    break;
                job (i, mine);
            }
        };

        const int threads = std::min (count, getSideBySideThreads());
        std::vector<std::thread> pool;
        pool.reserve ((size_t) threads);
        for (int t = 1; t < threads; ++t)
            pool.emplace_back (work);
        work();
        for (auto& t : pool)
            t.join();
    }

    void runBandsSideBySide (int rows, int bandRows, RenderContext* context,
                             const std::function<void (int, int, RenderContext*)>& job)
    {
        if (rows <= 0)
            return;
        bandRows = std::max (1, bandRows);
        const int bands = (rows + bandRows - 1) / bandRows;
        runSideBySide (bands, context, [&] (int band, RenderContext* c)
        {
            const int top = band * bandRows;
            job (top, std::min (rows, top + bandRows), c);
        });
    }

    void drawTransformedInBands (XImage& canvas, const XImage& picture, const juce::AffineTransform& transform,
                                 RenderContext* context)
    {
        const auto source = picture.getImage();
        runBandsSideBySide (canvas.getHeight(), 256, context, [&] (int top, int bottom, RenderContext*)
        {
            juce::Graphics g (canvas.getImage());
            g.reduceClipRegion (0, top, canvas.getWidth(), bottom - top);
            g.drawImageTransformed (source, transform);
        });
    }
}
