#pragma once

#include "ui/properties/IPropertiesPage.h"

namespace quill
{
    class Object;

    /** Fills the page with the object and its layers' filters and masks, in order. Nothing without
        an object or a page. The object's layers are rebuilt first; when one layer has a mask,
        every layer without one gets an automatic mask, so that all of them show a mask to edit. */
    void fillPropertiesPage (Object* object, IPropertiesPage* page, bool withFlags);
}
