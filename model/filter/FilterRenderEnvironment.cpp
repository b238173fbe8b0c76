/*
 * Keeps the installed environment in one atomic pointer, not owned, so that threads can read it
 * while another one replaces or removes it.
 */
#include "model/filter/FilterRenderEnvironment.h"
#include <atomic>

namespace quill
{
    namespace
    {
        std::atomic<IFilterRenderEnvironment*> installedEnvironment { nullptr };
    }

    void FilterRenderEnvironment::set (IFilterRenderEnvironment* environment) noexcept
    {
        installedEnvironment.store (environment);
    }

    IFilterRenderEnvironment* FilterRenderEnvironment::get() noexcept
    {
        return installedEnvironment.load();
    }
}
