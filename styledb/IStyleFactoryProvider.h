#pragma once

#include "styledb/StyleFactories.h"
#include <memory>

namespace quill
{
    /** Something that shows one style and can hand out its factory (a grid cell, a thumbnail). */
    class IStyleFactoryProvider
    {
    public:
        virtual ~IStyleFactoryProvider() = default;

        /** A new factory of the shown style (owned by the caller), or null. */
        virtual std::unique_ptr<StyleDBStyleFactory> getStyleFactory() = 0;
    };
}
