/*
 * Checks the program-wide slots that installEngineServices fills and the answers given through
 * them. A table of type-erased entries lets one loop read, hide and compare slots of unrelated
 * types. The first test hides the installation made by the test main and restores it at its end;
 * the other tests rely on that installation being in place.
 */
#include "graph/EngineServices.h"
#include "graph/RenderExecutionThread.h"
#include "graph/catalogue/FilterTypeCatalogue.h"
#include <gtest/gtest.h>

using namespace quill;

namespace
{
    /** Every slot installEngineServices fills, read and hidden by the same entry. */
    struct Slot
    {
        const char* name;
        std::function<const void*()> get;
        std::function<std::shared_ptr<void>()> hide;   // a null installation for a scope
    };

    // The shared_ptr<void> remembers how to delete the Scoped object it was made from, so dropping
    // it ends the null installation although the type is no longer visible.
    template <typename SlotType>
    Slot slot (const char* name)
    {
        return { name,
                 [] { return (const void*) SlotType::get(); },
                 [] { return std::make_shared<typename SlotType::Scoped> (nullptr); } };
    }

    // Only slots listed here are checked, so a newly installed service needs an entry of its own.
    std::vector<Slot> engineSlots()
    {
        return { slot<StrokeKernels::Installed> ("stroke kernels"),
                 slot<RenderPipelineState> ("pipeline state"),
                 slot<FilterRenderEnvironment> ("render environment"),
                 slot<RenderOrderGenerator::FinalRenderQuery> ("final-render query"),
                 slot<RenderTileOrder> ("tile order"),
                 slot<ImageCacheManager::RenderCancelHandler> ("cache cancel request"),
                 slot<GenericFilter::TypeGuidLookup> ("type GUIDs"),
                 slot<GraphManager::InstalledResultFilterFactory> ("result filter") };
    }
}

TEST (EngineServices, InstallsEverySlotAndItsScopeRemovesThem)
{
    const auto slots = engineSlots();

    // The test main installed them for the whole program.
    for (auto& s : slots)
        EXPECT_NE (s.get(), nullptr) << s.name;

    // Hidden, then installed afresh, then removed: each slot is back to hidden.
    std::vector<std::shared_ptr<void>> hidden;
    for (auto& s : slots)
        hidden.push_back (s.hide());

    {
        // The result must be kept in a variable: a discarded temporary would end the installation
        // before the loop reads the slots.
        const auto services = installEngineServices();
        for (auto& s : slots)
            EXPECT_NE (s.get(), nullptr) << s.name;
    }

    // Null here means that the scope put back what it found, the hidden state, and not the main's
    // installation.
    for (auto& s : slots)
        EXPECT_EQ (s.get(), nullptr) << s.name;

    // Scopes end innermost first.
    while (! hidden.empty())
        hidden.pop_back();
}

TEST (EngineServices, GraphsStartWithTheResultFilterAndDescriptorsKnowTheirType)
{
    GraphManager::Ptr graph (new GraphManager());
    ASSERT_NE (graph->getResultFilter(), nullptr);
    EXPECT_EQ (graph->getResultFilter()->getName(), "Result");

    auto* lookup = GenericFilter::TypeGuidLookup::get();
    ASSERT_NE (lookup, nullptr);
    int checked = 0;
    for (int typeId = 0; typeId < 200; ++typeId)
    {
        // A default-constructed juce::Uuid is random, so the comparison can only hold if
        // getFilterTypeGuid writes guid for unknown ids too.
        juce::Uuid guid;
        getFilterTypeGuid (typeId, guid);
        EXPECT_EQ ((*lookup) (typeId), guid) << typeId;
        checked += guid.isNull() ? 0 : 1;
    }
    // Keeps the loop from passing merely because both sides answered null for all 200 ids.
    EXPECT_GT (checked, 0);
}

// Without the render execution thread the pipeline answers as no pipeline would: the default
// tiles, nothing cancelled, no target and no project.
TEST (EngineServices, ThePipelineAnswersForNoPipelineWhileItsThreadDoesNotExist)
{
    RenderExecutionThread::resetForTesting();

    auto& order = IRenderTileOrder::get();
    // The installed object answers, not the default one, even though the values agree.
    EXPECT_NE (&order, &IRenderTileOrder::getDefault());
    EXPECT_EQ (order.getTileWidth(), IRenderTileOrder::getDefault().getTileWidth());
    EXPECT_EQ (order.getTileHeight(), IRenderTileOrder::getDefault().getTileHeight());
    EXPECT_EQ (order.createRenderOrder (600, 300), IRenderTileOrder::getDefault().createRenderOrder (600, 300));

    auto* environment = FilterRenderEnvironment::get();
    ASSERT_NE (environment, nullptr);
    EXPECT_EQ (environment->getTargetContextForCurrentThread(), nullptr);
    EXPECT_FALSE (environment->hasCurrentProject());
    EXPECT_FALSE (environment->isFinalRenderRunning());

    RenderContext context;
    EXPECT_FALSE (RenderContext::isCancelled (&context));
    EXPECT_EQ (RenderContext::getRenderMode (&context), 0);
}
