#include "graph/result/ResultFilterInstaller.h"
#include "graph/result/ResultFilter.h"
#include "graph/GraphManager.h"

namespace quill
{
    void installResultFilter()
    {
        GraphManager::setResultFilterFactory ([] { return GenericFilter::Ptr (new ResultFilter ("Result", {})); });
    }
}
