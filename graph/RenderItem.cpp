#include "graph/RenderItem.h"

namespace quill
{
    RenderItem::RenderItem (OutputPin* pin, IRenderVariation* v, juce::Rectangle<int> r, SceneRenderMode m,
                            IRenderCallbacks* cb, int p, bool isFinal, IRenderTargetContext* c)
        : targetPin (pin), variation (v), rectangle (r), mode (m), callbacks (cb), finalRender (isFinal),
          priority (p), context (c)
    {
        if (targetPin != nullptr)
        {
            targetPin->addRenderItem (this);
            listening.store (true);
        }

        if (callbacks != nullptr)
        {
            callbacks->setRenderItem (this);
            owner = callbacks->getOwner();
        }
    }

    RenderItem::~RenderItem()
    {
        // Always through the pin, also when a notification already took the item off its list:
        // that notification may still be running pinInvalidated on another thread, and removal
        // waits for notifications in flight, so the item is not freed under it.
        if (targetPin != nullptr)
        {
            listening.store (false);
            targetPin->removeRenderItem (this);
        }

        targetPin = nullptr;

        if (callbacks != nullptr && alive.load())
            callbacks->clearRenderItem (this);

        owner = nullptr;
    }

    void RenderItem::leavePin()
    {
        if (targetPin != nullptr && listening.exchange (false))
            targetPin->removeRenderItem (this);
    }

    void RenderItem::pinInvalidated (OutputPin*)
    {
        alive.store (false);
        leavePin();
    }

    void RenderItem::invalidate()
    {
        alive.store (false);
    }
}
