// Puts the shipped styles' table behind the program's own, before main runs.
#include "foundation/EmbeddedResources.h"

namespace quill::resources
{
    EmbeddedTable getShippedStyleTable() noexcept;
}

namespace
{
    [[maybe_unused]] const bool registered = []
    {
        quill::addEmbeddedTable (quill::resources::getShippedStyleTable());
        return true;
    }();
}
