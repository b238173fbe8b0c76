#pragma once

#include "ui/properties/IPropertiesPage.h"

namespace quill
{
    class Object;

    /** Fills the page with the object and its layers' filters and masks, in order. Nothing without
        an object or a page. The object's layers are rebuilt first; when one layer has a mask,
        every layer without one gets an automatic mask, so that all of them show a mask to edit. */
    void fillPropertiesPage (Object* object, IPropertiesPage* page, bool withFlags);

    /** The holders the page is filled with: the object, then each layer's filters and mask, in
        order; the document is left as it is (no masks are added). Empty without an object. */
    juce::Array<PropertyHolderEntry> collectPropertyHolders (Object* object, bool withFlags);
}
