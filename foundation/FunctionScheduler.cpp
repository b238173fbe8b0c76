/*
 * Runs a function once from a timer tick, with each waiting call held by a heap object that owns
 * itself. schedule enters the object in a shared set and starts its timer; the tick deletes the
 * object, whose destructor takes it out of the set, and then runs the function. The set exists so
 * that shut-down can delete calls that never came due. It has no lock, so everything here belongs
 * on the message thread.
 */
#include "foundation/FunctionScheduler.h"
#include <set>

namespace quill
{
    namespace
    {
        /** The calls still waiting; deleted with the class library's other objects at shut-down. */
        struct PendingCalls : juce::DeletedAtShutdown
        {
            ~PendingCalls() override
            {
                // Each deleted call erases itself from `calls` through instance(), which still
                // points here. Emptying the member first keeps those erasures away from the set
                // being walked; clear() is needed because a moved-from set has no guaranteed
                // content.
                auto waiting = std::move (calls);
                calls.clear();
                for (auto* c : waiting)
                    delete c;
                instance() = nullptr;
            }

            static PendingCalls*& instance()
            {
                static PendingCalls* pending = nullptr;
                return pending;
            }

            static PendingCalls& get()
            {
                auto*& p = instance();
                if (p == nullptr)
                    p = new PendingCalls();
                return *p;
            }

            std::set<FunctionScheduler*> calls;
        };
    }

    FunctionScheduler::FunctionScheduler (Function f, void* data, std::function<void()> c) noexcept
        : function (f), userData (data), call (std::move (c))
    {
    }

    FunctionScheduler::~FunctionScheduler()
    {
        stopTimer();
        // Uses instance(), not get(), so that a destructor cannot create a new registry.
        if (auto* pending = PendingCalls::instance())
            pending->calls.erase (this);
    }

    void FunctionScheduler::schedule (FunctionScheduler* scheduler, int milliseconds)
    {
        PendingCalls::get().calls.insert (scheduler);
        // A timer never fires inside startTimer, so a delay of 0 still waits for the message loop.
        scheduler->startTimer (juce::jmax (1, milliseconds));
    }

    void FunctionScheduler::callAfterDelay (Function function, void* userData, int milliseconds)
    {
        if (function == nullptr)
            return;
        schedule (new FunctionScheduler (function, userData, {}), milliseconds);
    }

    void FunctionScheduler::callAfterDelay (int milliseconds, std::function<void()> function)
    {
        if (function == nullptr)
            return;
        schedule (new FunctionScheduler (nullptr, nullptr, std::move (function)), milliseconds);
    }

    int FunctionScheduler::getNumPending()
    {
        auto* pending = PendingCalls::instance();
        return pending != nullptr ? (int) pending->calls.size() : 0;
    }

    void FunctionScheduler::timerCallback()
    {
        // Stopped first, since the timer would otherwise repeat.
        stopTimer();
        // Gone before the call: a function that runs the message loop cannot see this tick again.
        const auto f = function;
        // The members die with `delete this`, so all that the call needs is moved to locals
        // beforehand. The running call no longer counts in getNumPending, and it may schedule
        // another.
        auto* data = userData;
        auto c = std::move (call);
        delete this;
        if (f != nullptr)
            f (data);
        else if (c)
            c();
    }
}
