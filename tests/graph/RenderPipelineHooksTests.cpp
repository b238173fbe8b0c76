#include "graph/RenderExecutionThread.h"
#include "graph/RenderOrderGenerator.h"
#include "model/pins/VectorFieldOutputPin.h"
#include <gtest/gtest.h>

using namespace quill;

// Pins that split their own work ask the installed tile order; once the render pipeline exists,
// that is the job's own tile order, not the built-in default.
TEST (RenderPipelineHooks, PinsSplittingTheirWorkFollowTheJobsTileOrder)
{
    ASSERT_NE (RenderExecutionThread::getInstance(), nullptr);

    auto& generator = *RenderOrderGenerator::getInstance();
    const int oldWidth = generator.getPreviewTileWidth(), oldHeight = generator.getPreviewTileHeight();
    generator.setPreviewTileWidth (128);
    generator.setPreviewTileHeight (192);

    auto& order = IRenderTileOrder::get();
    EXPECT_EQ (order.getTileWidth(), generator.getTileWidth());
    EXPECT_EQ (order.getTileHeight(), generator.getTileHeight());

    RenderTileList expected;
    generator.createRenderOrder (300, 400, expected);
    EXPECT_EQ (order.createRenderOrder (300, 400), expected.getTiles());

    generator.setPreviewTileWidth (oldWidth);
    generator.setPreviewTileHeight (oldHeight);
}
