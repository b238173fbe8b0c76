// The registries the tool property groups fill live for the whole program; this program ends
// them itself, as the application does at shut-down, so the leak checks see nothing left.
#include "model/ObjectFactoryRegistry.h"
#include "model/PropertyRegistry.h"
#include <gtest/gtest.h>

namespace
{
    struct RegistryCleanup : public testing::Environment
    {
        void TearDown() override
        {
            quill::PropertyRegistry::deleteInstance();
            quill::ObjectFactoryRegistry::deleteInstance();
        }
    };

    [[maybe_unused]] auto* const cleanup = testing::AddGlobalTestEnvironment (new RegistryCleanup());
}
