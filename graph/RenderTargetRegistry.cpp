#include "graph/RenderTargetRegistry.h"

namespace quill
{
    ThreadRenderTargetRegistry::ThreadRenderTargetRegistry() = default;
    ThreadRenderTargetRegistry::~ThreadRenderTargetRegistry() = default;

    IRenderTargetContext* ThreadRenderTargetRegistry::exchange (juce::Thread::ThreadID thread, IRenderTargetContext* context)
    {
        const juce::ScopedLock sl (lock);
        IRenderTargetContext* before = nullptr;

        if (auto it = contexts.find (thread); it != contexts.end())
        {
            before = it->second;
            if (context == nullptr)
                contexts.erase (it);
            else
                it->second = context;
        }
        else if (context != nullptr)
        {
            contexts.emplace (thread, context);
        }

        return before;
    }

    IRenderTargetContext* ThreadRenderTargetRegistry::findForCurrentThread()
    {
        const juce::ScopedLock sl (lock);
        auto it = contexts.find (juce::Thread::getCurrentThreadId());
        return it != contexts.end() ? it->second : nullptr;
    }

    IRenderTargetContext* ThreadRenderTargetRegistry::getForCurrentThread()
    {
        if (auto* context = findForCurrentThread())
            return context;
        return &defaultContext;
    }

    //==============================================================================
    ThreadRenderTargetRegistry::Scope::Scope (IRenderTargetContext* context) : registered (context)
    {
        if (registered != nullptr)
        {
            thread = juce::Thread::getCurrentThreadId();
            previous = getInstance()->exchange (thread, registered);
        }
    }

    ThreadRenderTargetRegistry::Scope::~Scope()
    {
        // Put back the outer registration, if any: an inner render (a thumbnail made during a
        // job) must not leave the rest of the outer job without its target.
        if (registered != nullptr)
            getInstance()->exchange (thread, previous);
    }
}
