#pragma once

#include "base/QuillJuce.h"
#include <atomic>
#include <concepts>
#include <memory>
#include <mutex>

namespace quill
{
    /** A process-wide hook through which an upper library serves a lower one: the render pipeline
        answers the foundation's cancel question, the image cache frees memory for pixel blocks, the
        document tells the pipeline its canvas. Every such hook is one of these.

        A slot is declared once, as a struct that derives from it with itself as the tag:

            struct RenderDocument : ServiceSlot<RenderDocument, IRenderDocument> {};

        Callers ask `RenderDocument::get()`: the innermost installed service, or null when none
        is. `get()` is a single atomic load, safe from any thread and cheap enough for inner loops.

        A service is installed by a `Scoped` object and removed again when that object goes out
        of scope. Scopes nest: an inner one hides the outer one for its lifetime and the outer one
        is back once it ends, so a test can put its own service in front of the engine's. A scope
        may install null, which answers "none installed" for its lifetime. A scope given a value
        (a std::function, a struct of function pointers) keeps its own copy of it.

        Lifetime rule: an installed service outlives every thread that may call it. `get()` hands
        out a plain pointer and counts no calls, so removal does not wait for calls in flight;
        install and remove only at start-up and shut-down (installEngineServices, the shell), or
        while no other thread can call through the slot (an owner whose threads have stopped, a
        test around the code it drives). Scopes are meant to end innermost first, which debug
        builds assert; should one end early anyway it is only taken out of the stack, and a
        removed service is never handed out again.
    */
    template <typename Tag, typename Service>
    class ServiceSlot
    {
    public:
        using ServiceType = Service;

        /** The innermost installed service, or null. */
        static Service* get() noexcept      { return state.current.load (std::memory_order_acquire); }

        /** Installs a service for the lifetime of this object. */
        class Scoped
        {
        public:
            /** Installs the service (null: none for this scope); the caller keeps ownership. */
            explicit Scoped (Service* service) noexcept  : installed (service)   { push(); }
            explicit Scoped (Service& service) noexcept  : installed (&service)  { push(); }

            /** Installs a copy of the value, kept by this scope. */
            explicit Scoped (Service&& value) requires std::move_constructible<Service>
                : owned (std::make_unique<Service> (std::move (value))), installed (owned.get())  { push(); }

            ~Scoped()
            {
                const std::lock_guard<std::mutex> sl (state.lock);
                jassert (state.innermost == this);   // scopes end innermost first

                for (auto** link = &state.innermost; *link != nullptr; link = &(*link)->outer)
                {
                    if (*link == this)
                    {
                        *link = outer;
                        break;
                    }
                }

                state.current.store (state.innermost != nullptr ? state.innermost->installed : nullptr,
                                     std::memory_order_release);
            }

        private:
            void push() noexcept
            {
                const std::lock_guard<std::mutex> sl (state.lock);
                outer = state.innermost;
                state.innermost = this;
                state.current.store (installed, std::memory_order_release);
            }

            std::unique_ptr<Service> owned;
            Service* installed;
            Scoped* outer = nullptr;

            JUCE_DECLARE_NON_COPYABLE (Scoped)
        };

    private:
        struct State
        {
            std::atomic<Service*> current { nullptr };
            std::mutex lock;
            Scoped* innermost = nullptr;
        };

        static inline constinit State state {};
    };
}
