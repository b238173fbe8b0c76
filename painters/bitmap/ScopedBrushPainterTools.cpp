/*
 * Makes the brush tools reachable for as long as a ScopedBrushPainterTools object lives. Its Impl
 * offers them in two ways: a creator callback picks a tool by brush type and hands on the caller's
 * data, and the tool registry holds two of them by name with no data. The MyPaint services are
 * brought up first and go down last.
 */
#include "painters/bitmap/BitmapBrushPainters.h"
#include "painters/mypaint/MybBrushReader.h"
#include "painters/bitmap/MyPaintBrushPainter.h"
#include "painting/BitmapEditorToolFactory.h"
#include "painting/PaintToolCreators.h"

namespace quill
{
    //==============================================================================
    struct ScopedBrushPainterTools::Impl
    {
        ScopedMyPaintServices myPaint;   // replays and the MyPaint tool paint on libmypaint
        PaintToolCreators::Scoped creators { PaintToolCreators::ServiceType ([] (int type, ToolClassData* data) -> std::unique_ptr<ToolFactory>
        {
            // Type 1 is reachable only through this callback; the constructor below registers just
            // the tools of types 2 and 4 by name.
            if (type == 1)
                return std::make_unique<ToolCreator<PainterWithMyPaintBrushTool>> (data);
            if (type == 2)
                return std::make_unique<ToolCreator<SingleBrushPainterTool>> (data);
            if (type == 4)
                return std::make_unique<ToolCreator<MultiBrushPainterTool>> (data);
            // A type not handled here yields null rather than a default tool.
            return nullptr;
        }) };

        Impl()
        {
            auto& registry = BitmapEditorToolFactory::getInstance();
            registry.registerTool ("Single Brush Painter", std::make_shared<ToolCreator<SingleBrushPainterTool>> (nullptr));
            registry.registerTool ("Multi Brush Painter", std::make_shared<ToolCreator<MultiBrushPainterTool>> (nullptr));
        }

        ~Impl()
        {
            // The names must match those registered in the constructor. This body runs before the
            // members are destroyed, so the names go first, then the creator callback, then the
            // MyPaint services.
            auto& registry = BitmapEditorToolFactory::getInstance();
            registry.removeTool ("Single Brush Painter");
            registry.removeTool ("Multi Brush Painter");
        }
    };

    ScopedBrushPainterTools::ScopedBrushPainterTools() : impl (std::make_unique<Impl>()) {}
    ScopedBrushPainterTools::~ScopedBrushPainterTools() = default;
}
