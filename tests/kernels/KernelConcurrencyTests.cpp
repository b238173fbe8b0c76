/*
 * Runs a chain of kernels for six parameter sets, first one after another and then on six threads
 * at once, and expects the same pixels both times. The threads share one source image that they
 * only read; each works on copies of its own and writes its own result slot, so a mismatch points
 * to state kept inside the kernels.
 */
#include "kernels/ColourToneKernels.h"
#include "kernels/ColouringKernels.h"
#include "kernels/GeometricKernels.h"
#include "kernels/NeighbourhoodKernels.h"
#include "tests/kit/KernelTestSupport.h"
#include <thread>

using namespace quill;
using namespace quill::test;

namespace
{
    /** A chain of kernels touching every family, drawing ones included. */
    std::unique_ptr<XImage> runChain (const XImage& source, int variant)
    {
        std::unique_ptr<XImage> image = copyOf (source);
        boxBlur (image.get(), 1 + variant % 3, nullptr);
        gaussianBlur (image.get(), 1.5f + (float) variant, nullptr);
        percentileFilter (image.get(), 2, 50, nullptr);
        sharpen3x3 (image.get(), 60.0f, nullptr);
        adjustHueSaturationLightness (image.get(), 20 * variant, 10, 0, false, nullptr);
        equalizeImage (image.get(), variant % 2 == 0, nullptr);
        mosaic (image.get(), 3 + variant, 20.0f, juce::Colours::black, nullptr);
        drawFrame (image.get(), std::nullopt, 3, true, 6, nullptr);
        applyExifOrientation (image, 1 + variant % 8);
        auto turned = rotateImage (*image, 0.2f * (float) variant);
        return turned;
    }
}

TEST (KernelConcurrency, KernelsOnSeparateImagesRunTogetherWithoutSharedState)
{
    constexpr int threads = 6;
    const auto source = makeRandomImage (48, 40, 123, 2);

    std::vector<std::unique_ptr<XImage>> expected;
    for (int t = 0; t < threads; ++t)
        expected.push_back (runChain (*source, t));

    // Sized before any thread starts, so the vector never reallocates while the workers write to
    // it.
    std::vector<std::unique_ptr<XImage>> results ((size_t) threads);
    std::vector<std::thread> workers;
    // t is captured by value, since the loop changes it while workers run; three rounds give the
    // chains more time to overlap.
    for (int t = 0; t < threads; ++t)
        workers.emplace_back ([&, t] { for (int round = 0; round < 3; ++round) results[(size_t) t] = runChain (*source, t); });
    for (auto& w : workers)
        w.join();

    for (int t = 0; t < threads; ++t)
    {
        ASSERT_NE (results[(size_t) t], nullptr);
        EXPECT_TRUE (imagesEqual (*results[(size_t) t], *expected[(size_t) t])) << "thread " << t;
    }
}
