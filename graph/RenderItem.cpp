#include "graph/RenderItem.h"

namespace quill
{
    RenderItem::RenderItem (OutputPin* pin, IRenderVariation* v, juce::Rectangle<int> r, int m,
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
        leavePin();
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
