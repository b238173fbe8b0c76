#pragma once

#include "foundation/ServiceSlot.h"
#include "platform/QuillJuce.h"

namespace quill
{
    class HasProperties;
    class Object;

    /** One holder of a properties page's list and its flag. Filled with flags, the filters and
        masks of the layers are flagged, and the object only when it is shown alone; filled without
        flags, none is. */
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

    /** Fills the page with the object and its layers' filters and masks, in order. Nothing without
        an object or a page. The object's layers are rebuilt first; when one layer has a mask,
        every layer without one gets an automatic mask, so that all of them show a mask to edit. */
    void fillPropertiesPage (Object* object, IPropertiesPage* page, bool withFlags);
}
