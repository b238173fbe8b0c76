#pragma once

#include "base/Singleton.h"
#include "graph/RenderTargetContext.h"
#include <map>

namespace quill
{
    /** Which render target context belongs to the render running on each thread.

        A render job registers its context on the execution thread and on every tile worker for
        its duration; filters ask for the calling thread's. Registrations nest: a scope puts
        back whatever the thread had registered before it.
    */
    class ThreadRenderTargetRegistry : public Singleton<ThreadRenderTargetRegistry>
    {
    public:
        /** A scoped registration of a context (not owned) for the current thread. With a null
            context it does nothing at all. */
        class Scope
        {
        public:
            explicit Scope (IRenderTargetContext* context);
            ~Scope();

        private:
            IRenderTargetContext* const registered;
            IRenderTargetContext* previous = nullptr;
            juce::Thread::ThreadID thread = nullptr;

            JUCE_DECLARE_NON_COPYABLE (Scope)
        };

        /** The context registered for the current thread, else the registry's default context
            (the current project's preview); never null. */
        IRenderTargetContext* getForCurrentThread();

        /** The context registered for the current thread, or null. */
        IRenderTargetContext* findForCurrentThread();

        ThreadRenderTargetRegistry();
        ~ThreadRenderTargetRegistry();

    private:
        /** Maps the thread to the context (null erases) and returns what it had before. */
        IRenderTargetContext* exchange (juce::Thread::ThreadID thread, IRenderTargetContext* context);

        juce::CriticalSection lock;
        std::map<juce::Thread::ThreadID, IRenderTargetContext*> contexts;
        DefaultRenderTargetContext defaultContext;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThreadRenderTargetRegistry)
    };
}
