#pragma once

#include "graph/RenderCallbacks.h"
#include "graph/RenderScene.h"
#include "model/pins/OutputPin.h"
#include <atomic>

namespace quill
{
    /** One render request: an output pin (a pin request) or a variation (a variation request,
        preview or final), with its rectangle, priority, callbacks and target context.

        Owned by the render queue, then by the render manager as its current item. While it exists
        it listens to its target pin, so that it dies with the pin's result; it tells its callbacks
        when it is made and, when it is destroyed while still alive, that it is gone; and it keeps
        the callbacks' owner alive.
    */
    class RenderItem : public PinListener,
                       public IRenderItem
    {
    public:
        /** A request. The pin (for pin requests) hears of it at once; the callbacks' setRenderItem
            is called with it and their owner is held. */
        RenderItem (OutputPin* targetPin, IRenderVariation* variation, juce::Rectangle<int> rectangle, SceneRenderMode mode,
                    IRenderCallbacks* callbacks, int priority, bool finalRender, IRenderTargetContext* context);

        /** Leaves the pin's listeners (waiting for a notification of the pin still running on
            another thread) and drops the pin; tells the callbacks (clearRenderItem) when still
            alive; drops the owner. */
        ~RenderItem() override;

        /** The pin's result became void: the request dies and stops listening. */
        void pinInvalidated (OutputPin* pin) override;

        /** The callbacks no longer want the request. */
        void invalidate() override;

        //==============================================================================
        OutputPin* getTargetPin() const noexcept            { return targetPin.get(); }
        IRenderVariation* getVariation() const noexcept     { return variation; }
        juce::Rectangle<int> getRectangle() const noexcept  { return rectangle; }
        SceneRenderMode getMode() const noexcept            { return mode; }
        IRenderCallbacks* getCallbacks() const noexcept     { return callbacks; }
        bool isFinalRender() const noexcept                 { return finalRender; }

        int getPriority() const noexcept                    { return priority.load(); }
        void setPriority (int p) noexcept                   { priority.store (p); }

        IRenderTargetContext* getTargetContext() const noexcept    { return context.load(); }
        void setTargetContext (IRenderTargetContext* c) noexcept   { context.store (c); }

        bool isAlive() const noexcept                       { return alive.load(); }
        void setAlive (bool a) noexcept                     { alive.store (a); }
        bool isSuperseded() const noexcept                  { return superseded.load(); }
        void setSuperseded (bool s) noexcept                { superseded.store (s); }
        bool needsRestart() const noexcept                  { return restart.load(); }
        void setRestart (bool r) noexcept                   { restart.store (r); }

        /** Stops listening to the target pin (the pin is still held). */
        void leavePin();

    private:
        OutputPin::Ptr targetPin;
        IRenderVariation* const variation;
        const juce::Rectangle<int> rectangle;
        const SceneRenderMode mode;
        IRenderCallbacks* const callbacks;
        const bool finalRender;
        std::atomic<int> priority;
        std::atomic<IRenderTargetContext*> context;
        std::atomic<bool> superseded { false }, restart { false }, alive { true }, listening { false };
        juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> owner;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenderItem)
    };
}
