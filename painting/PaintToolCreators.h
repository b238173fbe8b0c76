#pragma once

#include "base/ServiceSlot.h"
#include "ui/editor/Tool.h"
#include <functional>
#include <memory>

namespace quill
{
    /** The paint tool of a brush type (1 a MyPaint brush, 2 a scanned tip, 4 a brush family), made by the brush
        painters that start-up installs; null for a type they do not paint. A factory it makes
        owns the class data; with null the caller keeps it. */
    struct PaintToolCreators : ServiceSlot<PaintToolCreators,
                                           std::function<std::unique_ptr<ToolFactory> (int brushType, ToolClassData* classData)>> {};
}
