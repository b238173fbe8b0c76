#pragma once

#include "base/ServiceSlot.h"
#include "base/QuillJuce.h"

namespace quill
{
    class HasProperties;

    /** One holder of a properties page's list and its flag. Filled with flags, the filters and
        masks of the layers are flagged, and the object only when it is shown alone; filled without
        flags, none is. The page shows flagged holders expanded. */
    struct PropertyHolderEntry
    {
        HasProperties* holder = nullptr;
        bool flag = false;

        bool operator== (const PropertyHolderEntry& other) const noexcept  { return holder == other.holder && flag == other.flag; }
    };

    /** A properties page as the layouts fill it: it rebuilds its containers from the list. */
    class IPropertiesPage
    {
    public:
        virtual ~IPropertiesPage() = default;

        /** Rebuilds the page's containers, one per holder in order. */
        virtual void rebuildContainers (const juce::Array<PropertyHolderEntry>& holders) = 0;
    };

    /** The shared properties page of the layouts; while none is installed, filling does nothing. */
    struct PropertiesPageSlot : ServiceSlot<PropertiesPageSlot, IPropertiesPage> {};
}
