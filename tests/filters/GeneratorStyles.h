#pragma once

// The style files of the generator tests: an image source (which gives the picture its size), one
// generator with the settings below, and the result filter; plus a tone mapping fed by a gamma
// curve. Written once by the disabled test GeneratorStyles.DISABLED_WriteFixtures and checked in
// under tests/data/filters.

#include "tests/filters/FilterHarness.h"

namespace quill::test
{
    struct GeneratorStyle
    {
        int typeIndex;
        const char* fileName;
        std::vector<std::pair<int, double>> values;   // property index, value
        int tileTolerance = 0;                         // the antialiased edges of a path may differ by this
    };

    inline const std::vector<GeneratorStyle>& generatorStyles()
    {
        static const std::vector<GeneratorStyle> styles {
            { 90, "rectangle-rounded.style", { { 6, 50 }, { 3, 30 } }, 2 },
            { 91, "ellipse.style", { { 2, 40 }, { 4, 20 } }, 2 },
            { 92, "star-blurred.style", { { 8, 20 }, { 3, 15 } }, 2 },
            { 93, "triangle-turned.style", { { 3, 90 }, { 11, 60 } }, 2 },
            { 84, "spotlight-blurred.style", { { 1, 1 }, { 8, 12 }, { 6, 40 }, { 2, 30 } }, 2 },
            { 79, "color.style", {} },
            { 36, "white-noise.style", { { 2, 17 } } },
            { 32, "clouds.style", { { 3, 5 } } },
            { 33, "wood.style", {} },
            { 34, "marble.style", { { 1, 0.5 }, { 2, 0.25 } } },
            { 35, "textile.style", {} },
            { 74, "craquelure.style", { { 2, 14 } } },
        };
        return styles;
    }

    /** Sets a property of any plain kind from a number (an enumeration's selection by index). */
    inline void setNumber (GenericFilter& filter, int index, double value)
    {
        auto* p = filter.getProperty (index);
        if (auto* i = p->asIntProperty())          i->setValue ((int) value);
        else if (auto* b = p->asBoolProperty())    b->setValue (value != 0);
        else if (auto* f = p->asFloatProperty())   f->setValue ((float) value);
        else if (auto* d = p->asDoubleProperty())  d->setValue (value);
        else if (auto* e = p->asEnumProperty())
        {
            auto choice = e->getValue();
            choice.setSelected ((int) value);
            e->setValue (choice);
        }
        else if (auto* c = p->asColourProperty())  c->setValue (juce::Colour ((juce::uint32) value));
        filter.propertiesChanged (nullptr);
    }
}
