#include "graph/EngineServices.h"
#include "graph/catalogue/FilterTypeCatalogue.h"

namespace quill
{
    namespace
    {
        juce::Uuid catalogueTypeGuid (int typeId)
        {
            juce::Uuid guid;
            getFilterTypeGuid (typeId, guid);
            return guid;
        }
    }

    // Members are made in declaration order, which is the documented order, and destroyed in reverse.
    EngineServices::EngineServices()
        : strokeKernels (installStrokeKernels()),
          typeGuidLookup (std::function<juce::Uuid (int)> (&catalogueTypeGuid)),
          resultFilter (installResultFilter())
    {
    }

    EngineServices::~EngineServices() = default;

    std::unique_ptr<EngineServices> installEngineServices()
    {
        return std::make_unique<EngineServices>();
    }
}
