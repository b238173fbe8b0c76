/*
 * Copies, compares, stores and reads back a range of five numbers, and registers a factory that
 * makes an empty range by class name. Saving and loading return 0 on success and 1 on refusal, and
 * a refused load changes nothing.
 */
#include "brushes/engine/properties/RangeInfo.h"

#include "foundation/XmlHelpers.h"
#include "model/ObjectFactoryRegistry.h"
#include "model/PropertyText.h"

namespace quill
{
    RangeInfo::RangeInfo (float lo, float up, float mn, float mx, float st) noexcept
        : lower (lo), upper (up), minimum (mn), maximum (mx), step (st)
    {
    }

    // Compares the floats exactly, without a tolerance, so the slightest rounding difference makes
    // two ranges unequal.
    bool RangeInfo::hasSameValues (const RangeInfo& other) const noexcept
    {
        return lower == other.lower && upper == other.upper && minimum == other.minimum
            && maximum == other.maximum && step == other.step;
    }

    // The copy is a separate object, so a later setRange on one does not reach the other.
    PropertyObjectPtr RangeInfo::cloneObject()
    {
        return PropertyObjectPtr (new RangeInfo (lower, upper, minimum, maximum, step));
    }

    int RangeInfo::saveToXml (juce::XmlElement* element)
    {
        if (element == nullptr)
            return 1;

        element->setAttribute ("lower", PropertyText::formatDouble (lower));
        element->setAttribute ("upper", PropertyText::formatDouble (upper));
        element->setAttribute ("min", PropertyText::formatDouble (minimum));
        element->setAttribute ("max", PropertyText::formatDouble (maximum));
        element->setAttribute ("step", PropertyText::formatDouble (step));
        return 0;
    }

    int RangeInfo::loadFromXml (const juce::XmlElement* element)
    {
        if (element == nullptr)
            return 1;

        // Looks the name up without regard to case; a negative index means the attribute is
        // missing, and the current number stands in for it.
        auto read = [element] (const char* name, float current)
        {
            auto index = findAttributeIgnoringCase (element, name);
            return index < 0 ? current : (float) PropertyText::parseDouble (element->getAttributeValue (index));
        };

        // All five go into locals first, so the check below can still refuse them before any
        // member is touched.
        const float lo = read ("lower", lower), up = read ("upper", upper);
        const float mn = read ("min", minimum), mx = read ("max", maximum), st = read ("step", step);

        // The negated comparison also catches NaN, which compares false with everything. Equal
        // limits pass. With a current upper limit of 20, an element holding only lower = 30 is
        // refused, as 30 <= 20 fails.
        if (! (lo <= up) || ! std::isfinite (lo) || ! std::isfinite (up) || ! std::isfinite (mn) || ! std::isfinite (mx))
            return 1;

        lower = lo; upper = up; minimum = mn; maximum = mx; step = st;
        return 0;
    }

    namespace
    {
        class RangeInfoFactory : public ObjectFactory
        {
        public:
            // A RangeInfo is reference-counted and not an ObjectWithProperties, so only
            // createCounted can supply one.
            ObjectWithProperties* create (Scene*) override                    { return nullptr; }
            juce::ReferenceCountedObject* createCounted (Scene*) override     { return new RangeInfo (0, 0, 0, 0, 0); }
        };
    }

    void RangeInfo::registerFactory()
    {
        // The registry is handed a bare pointer, so the factory is static and outlives this call.
        static RangeInfoFactory factory;

        // Without a registry nothing happens, and a later call can still register. A name that
        // already has a factory keeps it.
        if (auto* registry = ObjectFactoryRegistry::getInstance())
            if (registry->findFactory ("RangeInfo") == nullptr)
                registry->registerFactory ("RangeInfo", &factory);
    }
}
