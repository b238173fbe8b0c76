#pragma once

// Setting a filter's property as the property panels do: the value, then the filter told. Used by
// the filter tests and the filter benchmarks (no test framework needed).

#include "model/filter/GenericFilter.h"
#include "model/Property.h"

namespace quill::test
{
    /** An int or bool property to the value, or an enumeration to the item of that index. */
    inline void setFilterValue (GenericFilter& filter, int index, int value)
    {
        auto* p = filter.getProperty (index);
        if (auto* i = p->asIntProperty())
            i->setValue (value);
        else if (auto* b = p->asBoolProperty())
            b->setValue (value != 0);
        else if (auto* e = p->asEnumProperty())
        {
            auto items = e->getValue();
            items.setSelected (value);
            e->setValue (items);
        }
        filter.propertiesChanged (nullptr);
    }
}
