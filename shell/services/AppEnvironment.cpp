/*
 * Holds no state of its own: both functions read settings or the installed service afresh on each
 * call, so their answers follow the current active object and the stored setting.
 */
#include "shell/services/AppEnvironment.h"
#include "shell/services/ActiveObjectStyle.h"
#include "shell/services/WindowLayout.h"
#include "document/Object.h"
#include "graph/GraphManager.h"
#include "core/AppProperties.h"

namespace quill
{
    bool isFloatWindowsOnDesktop()
    {
        return AppSettings::getBool ("floatwindowsondesktop", true);
    }

    std::unique_ptr<XImage> getActiveObjectSourcePicture (int maxSide)
    {
        auto* roles = ActiveObjectStyle::get();
        auto* object = roles != nullptr ? roles->getActiveObject() : nullptr;

        // Each link in this chain may be missing, and a miss at any step falls through to the null
        // at the end. The area is tested before rendering because getResult is asked for exactly
        // that rectangle.
        if (object != nullptr && ! object->isEmptyImagePlaceholder())
            if (auto* graph = object->getGraphManager())
                if (auto* source = graph->getSourceFilter())
                    if (auto* pin = source->getOutputPin (0))
                        if (auto area = pin->getOutputArea(); area.has_value() && ! area->isEmpty())
                            if (auto image = pin->getResult (*area))
                                return scaleImageToFit (image.get(), maxSide, maxSide);
        return nullptr;
    }
}
