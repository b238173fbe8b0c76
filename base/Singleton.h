#pragma once

#include "base/QuillJuce.h"
#include <atomic>

namespace quill
{
    /** Whether a service may be made again after deleteInstance. */
    enum class SingletonRenewal
    {
        never,          /**< Once deleted (shut-down), getInstance answers null for good. */
        afterDelete     /**< A later getInstance makes a new, empty instance (the style database). */
    };

    //==============================================================================
    /** The one accessor of every application-wide service: derive from it with the service itself
        as the first argument.

            class RenderManager : public juce::Thread, public Singleton<RenderManager> { ... };

        getInstance makes the service on first use, from any thread: two threads asking first get
        the same instance, and a call made from inside the service's own construction gets null
        instead of recursing. The pointer is read without the lock once it is set.

        deleteInstance destroys the instance (shut-down). Afterwards getInstance answers null,
        unless the service was declared SingletonRenewal::afterDelete. A service that must stop
        work (its threads) before its pointer is cleared declares `void prepareForDeletion()`;
        deleteInstance calls it first, while the pointer still answers.

        The service's constructor may be private, with `friend class Singleton<Service>` (or the
        two-argument form). resetForTesting destroys the instance and re-arms the accessor, so a
        test can start from a fresh service; the program never calls it.
    */
    template <typename Service, SingletonRenewal renewal = SingletonRenewal::never>
    class Singleton
    {
    public:
        /** The instance, made on first use; null while it is being made, when making it was refused
            or after deleteInstance (see SingletonRenewal). */
        static Service* getInstance()
        {
            auto& s = state();

            if (auto* existing = s.instance.load (std::memory_order_acquire))
                return existing;

            const juce::ScopedLock sl (s.lock);

            if (s.instance.load (std::memory_order_relaxed) == nullptr && ! s.beingCreated
                 && (renewal == SingletonRenewal::afterDelete || ! s.createdOnce))
            {
                s.createdOnce = true;
                s.beingCreated = true;
                Service* created = nullptr;

                try
                {
                    created = new Service();
                }
                catch (...)
                {
                    // A failed construction leaves the accessor as it was, so a later call may retry.
                    s.beingCreated = false;
                    s.createdOnce = false;
                    throw;
                }

                s.beingCreated = false;
                s.instance.store (created, std::memory_order_release);
            }

            return s.instance.load (std::memory_order_acquire);
        }

        /** The instance when it exists, without making it. */
        static Service* getInstanceWithoutCreating() noexcept
        {
            return state().instance.load (std::memory_order_acquire);
        }

        /** Destroys the instance, when there is one. The pointer is cleared under the accessor's
            lock and the object deleted after leaving it, so a destructor that waits for a thread
            which asks for the service cannot deadlock. */
        static void deleteInstance()
        {
            auto& s = state();
            auto* doomed = s.instance.load (std::memory_order_acquire);

            if (doomed == nullptr)
                return;

            if constexpr (requires (Service& service) { service.prepareForDeletion(); })
                doomed->prepareForDeletion();

            {
                const juce::ScopedLock sl (s.lock);

                if (! s.instance.compare_exchange_strong (doomed, nullptr))
                    return;   // someone else deleted it meanwhile
            }

            delete doomed;
        }

        /** Destroys the instance and lets the next getInstance make a new one (tests only). */
        static void resetForTesting()
        {
            deleteInstance();

            auto& s = state();
            const juce::ScopedLock sl (s.lock);
            s.createdOnce = false;
        }

    protected:
        Singleton() = default;
        ~Singleton() = default;

    private:
        struct State
        {
            std::atomic<Service*> instance { nullptr };
            juce::CriticalSection lock;
            bool createdOnce = false;     // guarded by lock
            bool beingCreated = false;    // guarded by lock
        };

        /** Made on first use and never destroyed, so the accessor works during static destruction. */
        static State& state()
        {
            static auto* s = new State();
            return *s;
        }
    };
}
