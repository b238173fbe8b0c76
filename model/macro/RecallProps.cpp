/*
 * Calls the installed factory, treating an empty std::function like none.
 */
#include "model/macro/RecallProps.h"

namespace quill
{
    RecallProps::Ptr RecallProps::create()
    {
        auto* factory = Factory::get();
        return factory != nullptr && *factory ? (*factory)() : nullptr;
    }
}
