/*
 * Checks how a RenderContext answers questions about area, scale, render mode and cancelling, and
 * how it passes on progress. A context asks its target if it has one, otherwise the installed
 * pipeline state, and once it has seen a cancel it keeps to it. The fakes below count or sum what
 * reaches them, so the tests can tell an answer that was asked for from one that was remembered.
 * Clones, sub-contexts and scoped areas are then checked for what they carry over and what they
 * restore.
 */
#include "foundation/RenderContext.h"
#include "tests/kit/RenderTargets.h"
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace quill;
using namespace quill::test;

namespace
{
    struct Listener : IRenderProgressListener
    {
        juce::int64 units = 0;
        void progressUnits (juce::int64 u) override { units += u; }
    };

    // Gives no hint of its own, so it stands for a state that must be asked every time.
    struct Pipeline : IRenderPipelineState
    {
        bool stop = false;
        int mode = 0;
        bool isRenderCancelled() override { return stop; }
        int getCurrentThreadRenderMode() override { return mode; }
    };

    /** A pipeline state with a hint, counting the questions asked in full. */
    struct HintedPipeline : IRenderPipelineState
    {
        bool stop = false, raiseWhileAsked = false;
        int asked = 0;
        RenderCancelHint hint;

        bool isRenderCancelled() override
        {
            ++asked;
            // Raises the hint in the middle of a question, as another thread could. The exchange
            // clears the flag, so this happens for one question only.
            if (std::exchange (raiseWhileAsked, false))
                hint.raise();
            return stop;
        }

        int getCurrentThreadRenderMode() override     { return 0; }
        RenderCancelHint* getCancelHint() override    { return &hint; }
    };
}

TEST (RenderContext, AHintSparesTheQuestionsThatWouldAnswerNoAndLosesNoCancel)
{
    HintedPipeline p;
    // Declared after the state it installs, so it is taken down before that state is destroyed.
    const RenderPipelineState::Scoped installation (p);

    // The first question is asked; while nothing is raised the others are answered unasked.
    RenderContext ctx;
    for (int i = 0; i < 50; ++i)
        EXPECT_FALSE (RenderContext::isCancelled (&ctx));
    EXPECT_EQ (p.asked, 1);

    // A raise that comes while a question is asked keeps the hint up for the next question.
    p.raiseWhileAsked = true;
    p.hint.raise();
    EXPECT_FALSE (RenderContext::isCancelled (&ctx));
    EXPECT_FALSE (RenderContext::isCancelled (&ctx));
    EXPECT_FALSE (RenderContext::isCancelled (&ctx));
    // One question was asked before. The raise brings the second, the raise during that one brings
    // the third, and the last call is answered unasked because nothing was raised since.
    EXPECT_EQ (p.asked, 3);

    // A state that starts cancelling raises the hint: the next question is asked and sticks.
    RenderContext other;
    p.stop = true;
    p.hint.raise();
    EXPECT_TRUE (RenderContext::isCancelled (&ctx));
    EXPECT_TRUE (RenderContext::isCancelled (&ctx));
    // Only the first of the two calls asked. The second was answered from the cancel that the
    // context had kept.
    EXPECT_EQ (p.asked, 4);
    // A cancel already reported to one context must still reach another that has not seen it.
    EXPECT_TRUE (RenderContext::isCancelled (&other));

    // Another installed state is asked at once; a target without a hint is asked every time.
    p.stop = false;
    RenderContext fresh;
    EXPECT_FALSE (RenderContext::isCancelled (&fresh));
    {
        Pipeline stopped;
        stopped.stop = true;
        // The fresh context has just been told no under the outer state's hint. That answer must
        // not be carried over to the state installed here.
        const RenderPipelineState::Scoped inner (stopped);
        EXPECT_TRUE (RenderContext::isCancelled (&fresh));
    }
    // A context given another target asks that target.
    CountingTarget unhinted;
    // A new context is needed because the last one has now seen a cancel and would answer yes for
    // good.
    RenderContext ofTarget;
    // Asked once without a target, so that there is an earlier answer which setTarget must not let
    // through.
    EXPECT_FALSE (RenderContext::isCancelled (&ofTarget));
    ofTarget.setTarget (&unhinted);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE (RenderContext::isCancelled (&ofTarget));
    EXPECT_EQ (unhinted.questions.load(), 5);
}

TEST (RenderContext, NullContextAnswersDefaults)
{
    EXPECT_FALSE (RenderContext::getArea (nullptr).has_value());
    EXPECT_FALSE (RenderContext::isCancelled (nullptr));
    EXPECT_EQ (RenderContext::getScale (nullptr), 1.0);
    EXPECT_EQ (RenderContext::getRenderMode (nullptr), 0);
    // There is nothing to compare: the call only has to return without touching the null context.
    RenderContext::reportProgress (nullptr, 5);
}

TEST (RenderContext, CancelIsStickyAndProgressStillReachesTheListener)
{
    CountingTarget t (-1, 0.25);
    Listener l;
    RenderContext ctx (&t, juce::Rectangle<int> (1, 2, 3, 4));
    ctx.setProgressListener (&l);
    EXPECT_EQ (RenderContext::getScale (&ctx), 0.25);

    RenderContext::reportProgress (&ctx, 3);
    EXPECT_EQ (t.units, 3);
    EXPECT_EQ (l.units, 3);

    t.cancel = true;
    EXPECT_TRUE (RenderContext::isCancelled (&ctx));
    // The target takes its cancel back, so a yes from here on can only come from the context
    // itself.
    t.cancel = false;
    const int asked = t.questions;
    EXPECT_TRUE (RenderContext::isCancelled (&ctx));
    EXPECT_EQ (t.questions, asked);   // not asked again

    RenderContext::reportProgress (&ctx, 4);
    // After the cancel the target stays at 3 units, while the listener goes on to 3 + 4 = 7.
    EXPECT_EQ (t.units, 3);
    EXPECT_EQ (l.units, 7);
}

// Row loops report through a tally: one report per batch, the rest when the tally goes, the
// same total in the end; nothing at all for a null context.
TEST (RenderContext, ProgressTallyReportsInBatchesAndEverythingByTheEnd)
{
    struct CountingListener : IRenderProgressListener
    {
        std::vector<juce::int64> reports;
        void progressUnits (juce::int64 u) override { reports.push_back (u); }
    } l;
    RenderContext ctx;
    ctx.setProgressListener (&l);
    const juce::int64 row = 1000, rows = 150;   // 2.3 batches

    {
        RenderProgressTally tally (&ctx);
        for (int y = 0; y < rows; ++y)
            tally.add (row);
        // Two batches have filled up inside the loop. The remainder is held until the tally is
        // destroyed, which is why the third report is checked after the block.
        ASSERT_EQ (l.reports.size(), 2u);
        EXPECT_GE (l.reports[0], RenderProgressTally::batchUnits);
        // The tally reports as soon as a row takes it to the batch size, so a report can exceed a
        // batch by less than one row.
        EXPECT_LT (l.reports[0], RenderProgressTally::batchUnits + row);
    }
    ASSERT_EQ (l.reports.size(), 3u);
    EXPECT_EQ (l.reports[0] + l.reports[1] + l.reports[2], row * rows);

    {
        RenderProgressTally tally (&ctx);   // nothing added: nothing reported
    }
    RenderProgressTally none (nullptr);
    none.add (RenderProgressTally::batchUnits * 2);
    EXPECT_EQ (l.reports.size(), 3u);
}

TEST (RenderContext, WithoutTargetAsksThePipelineUnlessStandAlone)
{
    Pipeline p;
    // Held by pointer so that the state can be removed in the middle of the test, ahead of the
    // last check.
    auto installation = std::make_unique<RenderPipelineState::Scoped> (p);
    RenderContext a, b;
    b.setStandAlone (true);
    // Set after both contexts were made: the state is asked at the time of the call, not when a
    // context is built.
    p.stop = true;
    EXPECT_TRUE (RenderContext::isCancelled (&a));
    EXPECT_FALSE (RenderContext::isCancelled (&b));

    p.mode = 6;
    RenderContext c (nullptr, {}, false, 2);
    // A mode given to the context wins over the pipeline's 6. Context b has none and takes the 6,
    // since standing alone affects the cancel question but not the mode. With no state installed
    // the mode falls back to 0.
    EXPECT_EQ (RenderContext::getRenderMode (&c), 2);
    EXPECT_EQ (RenderContext::getRenderMode (&b), 6);
    installation.reset();
    EXPECT_EQ (RenderContext::getRenderMode (&b), 0);
}

TEST (RenderContext, CloneKeepsTargetFlagAndModeButNotListener)
{
    CountingTarget t (-1, 0.25);
    Listener l;
    // The true starts the context off cancelled, which is how the clone below can be cancelled
    // without any target saying so.
    RenderContext ctx (&t, juce::Rectangle<int> (0, 0, 5, 5), true, 3);
    ctx.setProgressListener (&l);
    ctx.setStandAlone (true);

    auto same = ctx.clone();
    EXPECT_EQ (*RenderContext::getArea (same.get()), juce::Rectangle<int> (0, 0, 5, 5));
    auto other = ctx.clone (juce::Rectangle<int> (1, 1, 2, 2));
    EXPECT_EQ (*RenderContext::getArea (other.get()), juce::Rectangle<int> (1, 1, 2, 2));
    EXPECT_TRUE (RenderContext::isCancelled (other.get()));
    EXPECT_EQ (RenderContext::getRenderMode (other.get()), 3);
    // Standing alone is a setting of the one context and is dropped by clone, as is the listener
    // checked below.
    EXPECT_FALSE (other->isStandAlone());
    RenderContext::reportProgress (other.get(), 1);
    EXPECT_EQ (l.units, 0);
}

TEST (RenderContext, ScopedAreaRestoresOnlyANonEmptyArea)
{
    RenderContext ctx (nullptr, juce::Rectangle<int> (0, 0, 10, 10));
    {
        // The scope swaps the area in and puts the old one back when it ends.
        ScopedRenderArea scope (&ctx, juce::Rectangle<int> (2, 2, 3, 3));
        EXPECT_EQ (*RenderContext::getArea (&ctx), juce::Rectangle<int> (2, 2, 3, 3));
    }
    EXPECT_EQ (*RenderContext::getArea (&ctx), juce::Rectangle<int> (0, 0, 10, 10));

    RenderContext none;
    {
        ScopedRenderArea scope (&none, juce::Rectangle<int> (2, 2, 3, 3));
    }
    // A context that had no area must end up without one, not with the scope's rectangle left
    // behind.
    EXPECT_FALSE (RenderContext::getArea (&none).has_value());

    // A width of 0 makes this area empty, so it counts as nothing to restore and the context has
    // no area afterwards.
    RenderContext zero (nullptr, juce::Rectangle<int> (5, 5, 0, 4));
    {
        ScopedRenderArea scope (&zero, juce::Rectangle<int> (2, 2, 3, 3));
    }
    EXPECT_FALSE (RenderContext::getArea (&zero).has_value());

    // A null context is accepted here too, both when the scope begins and when it ends with the
    // test.
    ScopedRenderArea nullScope (nullptr, juce::Rectangle<int> (1, 1, 1, 1));
}

TEST (RenderContext, SubContextsAreIndependentOfTheirParent)
{
    CountingTarget t (-1, 0.25);
    Listener l;
    RenderContext parent (&t, juce::Rectangle<int> (4, 4, 8, 8), false, 5);
    parent.setProgressListener (&l);

    auto sub = parent.createSubContext();
    EXPECT_EQ (*RenderContext::getArea (&sub), juce::Rectangle<int> (4, 4, 8, 8));
    EXPECT_EQ (RenderContext::getRenderMode (&sub), 5);
    EXPECT_EQ (RenderContext::getScale (&sub), 0.25);

    // The area is the sub-context's own copy, so changes on either side, here and two lines below,
    // must not show on the other.
    sub.setArea (juce::Rectangle<int> (0, 0, 1, 1));
    EXPECT_EQ (*RenderContext::getArea (&parent), juce::Rectangle<int> (4, 4, 8, 8));
    parent.setArea ({});
    EXPECT_EQ (*RenderContext::getArea (&sub), juce::Rectangle<int> (0, 0, 1, 1));

    // The listener is not carried over.
    RenderContext::reportProgress (&sub, 2);
    EXPECT_EQ (t.units, 2);
    EXPECT_EQ (l.units, 0);

    // A cancel seen through the sub-context stays there, and vice versa once set.
    t.cancel = true;
    EXPECT_TRUE (RenderContext::isCancelled (&sub));
    t.cancel = false;
    // The parent was not asked while the target was cancelling, so it has nothing to remember and
    // gets the target's present no.
    EXPECT_FALSE (RenderContext::isCancelled (&parent));
    EXPECT_TRUE (RenderContext::isCancelled (&sub));

    parent.setCancelled();
    // Sub-contexts copy the cancelled state when they are made. The target says no by now, so the
    // yes below can only come from the parent.
    auto second = parent.createSubContext (juce::Rectangle<int> (1, 2, 3, 4));
    EXPECT_TRUE (RenderContext::isCancelled (&second));
    EXPECT_EQ (*RenderContext::getArea (&second), juce::Rectangle<int> (1, 2, 3, 4));
}

TEST (RenderContext, StandaloneFlagIsNotInheritedBySubContexts)
{
    Pipeline p;
    p.stop = true;
    const RenderPipelineState::Scoped installation (p);

    RenderContext standalone;
    standalone.setStandalone (true);
    EXPECT_FALSE (RenderContext::isCancelled (&standalone));

    // The sub-context does ask the pipeline and sees its cancel, while the parent still ignores
    // it. Code that must not be cancelled has to set the flag on each sub-context again.
    auto sub = standalone.createSubContext();
    EXPECT_TRUE (RenderContext::isCancelled (&sub));
    EXPECT_FALSE (RenderContext::isCancelled (&standalone));
}

TEST (RenderContext, NestedScopedAreas)
{
    RenderContext ctx (nullptr, juce::Rectangle<int> (0, 0, 100, 50));
    {
        RenderContext::ScopedArea outer (&ctx, juce::Rectangle<int> (10, 10, 20, 20));
        {
            // Passing no area takes the area away for the inner scope instead of leaving the outer
            // one in force. Each scope restores what it found, so they must end in reverse order,
            // as nested blocks do.
            RenderContext::ScopedArea inner (&ctx, std::nullopt);
            EXPECT_FALSE (RenderContext::getArea (&ctx).has_value());
        }
        EXPECT_EQ (*RenderContext::getArea (&ctx), juce::Rectangle<int> (10, 10, 20, 20));
    }
    EXPECT_EQ (*RenderContext::getArea (&ctx), juce::Rectangle<int> (0, 0, 100, 50));
}
