/*
 * Installs a factory whose lambda builds a new ResultFilter at each call, so every call gets a
 * filter of its own.
 */
#include "graph/result/ResultFilterInstaller.h"
#include "graph/result/ResultFilter.h"

namespace quill
{
    std::unique_ptr<GraphManager::InstalledResultFilterFactory::Scoped> installResultFilter()
    {
        return std::make_unique<GraphManager::InstalledResultFilterFactory::Scoped> (
            GraphManager::ResultFilterFactory ([] { return GenericFilter::Ptr (new ResultFilter ("Result", {})); }));
    }
}
