#pragma once

#include "model/ObjectValueInterfaces.h"

namespace quill
{
    /** A pair of limits inside fixed bounds (a pressure range, an effect strength): the value of
        an object-valued property. Saved as the attributes "lower", "upper", "min", "max" and
        "step" of its slot element, under the class name "RangeInfo". */
    class RangeInfo : public juce::ReferenceCountedObject,
                      public IClonable,
                      public IPersistable,
                      public ISerializable
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<RangeInfo>;

        RangeInfo (float lower, float upper, float minimum, float maximum, float step) noexcept;

        float getLower() const noexcept     { return lower; }
        float getUpper() const noexcept     { return upper; }
        float getMinimum() const noexcept   { return minimum; }
        float getMaximum() const noexcept   { return maximum; }
        float getStep() const noexcept      { return step; }

        void setRange (float newLower, float newUpper) noexcept   { lower = newLower; upper = newUpper; }

        /** The same five numbers. */
        bool hasSameValues (const RangeInfo& other) const noexcept;

        PropertyObjectPtr cloneObject() override;
        juce::String getClassName() const override   { return "RangeInfo"; }
        int saveToXml (juce::XmlElement* element) override;
        /** Missing attributes keep their numbers; a lower limit above the upper one is refused
            (1), leaving the range as it was. */
        int loadFromXml (const juce::XmlElement* element) override;
        bool canSerialize() const override           { return true; }

        /** Registers the class with the object factories, so saved ranges read back (once). */
        static void registerFactory();

    private:
        float lower, upper, minimum, maximum, step;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RangeInfo)
    };
}
