/*
 * Checks where render code gets its target size and scale: from a fixed context, from a default
 * context that follows the installed canvas, or from a viewport's rectangle. The registry tests
 * then follow the path from a thread to its context: a Scope registers a context for the calling
 * thread and brings back the one before it when it ends. The registry is one shared instance, so
 * each test lets its scopes end before it is done.
 */
#include "graph/RenderTargetRegistry.h"
#include "tests/kit/RenderExecutionTestSupport.h"
#include <gtest/gtest.h>
#include <thread>

using namespace quill;

namespace
{
    struct FakeViewport : IRenderRectSource
    {
        juce::Rectangle<int> getCurrentRenderRectangle() override { return { 10, 20, 300, 200 }; }
    };

    std::pair<int, int> sizeOf (IRenderTargetContext& c)
    {
        // Starting from -1 makes a context that writes no size fail here, even where 0 x 0 is
        // expected.
        int w = -1, h = -1;
        c.getTargetSize (w, h);
        return { w, h };
    }
}

TEST (RenderTargets, ContextsReportSizeAndScale)
{
    RenderTargetContextFixedImpl fixed (800, 600, 0.25f);
    EXPECT_EQ (sizeOf (fixed), std::make_pair (800, 600));
    EXPECT_EQ (fixed.getScale(), 0.25f);

    auto preview = DefaultRenderTargetContext::create();
    EXPECT_EQ (sizeOf (*preview), std::make_pair (0, 0));   // no project
    EXPECT_EQ (preview->getScale(), 1.0f);

    {
        // Fractional canvas sizes are cut, not rounded: 1234.9 gives 1234 and 567.5 gives 567.
        test::TestCanvas canvas (1234.9f, 567.5f);
        canvas.scale = 0.5f;
        // Declared after the canvas, so it is destroyed first and the canvas outlives its
        // installation.
        const RenderCanvasInfo::Scoped installation (canvas);
        EXPECT_EQ (sizeOf (*preview), std::make_pair (1234, 567));
        EXPECT_EQ (preview->getScale(), 0.5f);
    }

    juce::Rectangle<int> rect (1, 1, 1, 1);
    ViewportRenderRectProvider none (nullptr);
    EXPECT_EQ (none.getRenderRect (rect), juce::Rectangle<int>());
    FakeViewport viewport;
    ViewportRenderRectProvider provider (&viewport);
    EXPECT_EQ (provider.getRenderRect (rect), juce::Rectangle<int> (10, 20, 300, 200));
    // The rectangle is also written to the argument, which held (1, 1, 1, 1) before.
    EXPECT_EQ (rect, juce::Rectangle<int> (10, 20, 300, 200));
}

TEST (RenderTargets, ThreadWithoutRegistrationGetsThePreview)
{
    test::TestCanvas canvas (1234.9f, 567.5f);
    canvas.scale = 0.5f;
    const RenderCanvasInfo::Scoped installation (canvas);
    auto* context = ThreadRenderTargetRegistry::getInstance()->getForCurrentThread();
    ASSERT_NE (context, nullptr);
    EXPECT_EQ (sizeOf (*context), std::make_pair (1234, 567));
    EXPECT_EQ (context->getScale(), 0.5f);
    // getForCurrentThread falls back to the preview, while findForCurrentThread reports only a
    // real registration.
    EXPECT_EQ (ThreadRenderTargetRegistry::getInstance()->findForCurrentThread(), nullptr);
}

TEST (RenderTargets, ScopesNestAndRestoreTheOuterRegistration)
{
    auto& registry = *ThreadRenderTargetRegistry::getInstance();
    RenderTargetContextFixedImpl outer (100, 100, 1.0f), inner (20, 20, 0.2f);
    {
        ThreadRenderTargetRegistry::Scope a (&outer);
        EXPECT_EQ (registry.getForCurrentThread(), &outer);
        {
            ThreadRenderTargetRegistry::Scope b (&inner);
            EXPECT_EQ (registry.getForCurrentThread(), &inner);
            {
                // A null scope registers nothing and hides nothing: the inner context stays
                // current during it and after it.
                ThreadRenderTargetRegistry::Scope nothing (nullptr);
                EXPECT_EQ (registry.getForCurrentThread(), &inner);
            }
            EXPECT_EQ (registry.getForCurrentThread(), &inner);
        }
        EXPECT_EQ (registry.getForCurrentThread(), &outer);
    }
    EXPECT_EQ (registry.findForCurrentThread(), nullptr);
}

TEST (RenderTargets, RegistrationsBelongToTheirThread)
{
    auto& registry = *ThreadRenderTargetRegistry::getInstance();
    RenderTargetContextFixedImpl mine (1, 1, 1.0f);
    ThreadRenderTargetRegistry::Scope scope (&mine);

    constexpr int threads = 6;
    std::vector<std::unique_ptr<RenderTargetContextFixedImpl>> contexts;
    for (int i = 0; i < threads; ++i)
        contexts.push_back (std::make_unique<RenderTargetContextFixedImpl> (i + 10, i + 10, 1.0f));

    // Workers only count mismatches, in an atomic, and the check is made once all of them have
    // been joined.
    std::atomic<int> wrong { 0 };
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i)
        workers.emplace_back ([&, i]
        {
            for (int turn = 0; turn < 200; ++turn)
            {
                // The scope of the previous turn has ended by now, so the thread must be
                // unregistered again, although the main thread holds its own registration
                // throughout.
                if (registry.findForCurrentThread() != nullptr)
                    ++wrong;
                ThreadRenderTargetRegistry::Scope s (contexts[(size_t) i].get());
                if (registry.getForCurrentThread() != contexts[(size_t) i].get())
                    ++wrong;
            }
        });
    for (auto& w : workers)
        w.join();

    EXPECT_EQ (wrong.load(), 0);
    EXPECT_EQ (registry.getForCurrentThread(), &mine);
}
