/*
 * Holds one program-wide environment pointer in an atomic, null until one is set, so threads swap
 * and read it without a lock.
 */
#include "model/result/ResultFilterEnvironment.h"
#include <atomic>

namespace quill
{
    namespace
    {
        std::atomic<IResultFilterEnvironment*> installedEnvironment { nullptr };
    }

    void setResultFilterEnvironment (IResultFilterEnvironment* environment) noexcept
    {
        installedEnvironment.store (environment);
    }

    IResultFilterEnvironment* getResultFilterEnvironment() noexcept
    {
        return installedEnvironment.load();
    }
}
