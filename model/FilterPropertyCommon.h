#pragma once

#include "base/QuillJuce.h"
#include "foundation/BriefSpin.h"
#include <atomic>

namespace quill
{
    class IPropertyContainer;
    class Property;

    /** The part of every typed property value that does not depend on the value's type: names and
        texts, the change counter, the exported and size-dependent flags, the editor step and the
        option flags.

        The name is the persistent key by which saved values are matched and is never translated;
        the alternative name is the name shown and exported by styles (a copy of the name at first);
        the label is the translated caption.

        Render threads read property values while the message thread changes them, so every value
        keeps its own lock: the texts here and the typed slots of FilterProperty are read and
        written only under it, and getters hand out copies.
    */
    class FilterPropertyCommon
    {
    public:
        FilterPropertyCommon (const juce::String& name, const juce::String& description,
                              bool sizeDependent, const juce::String& label);
        virtual ~FilterPropertyCommon();

        //==============================================================================
        /** A new value of the same kind with this value's slots, counter, flags and texts. */
        virtual std::unique_ptr<FilterPropertyCommon> clone() const = 0;

        /** Copies the other's current value alone, counting a change when it differs. Nothing for a
            null other; throws PropertyTypeNotExpectedException when the type ids differ. */
        virtual void assignFrom (const FilterPropertyCommon* other) = 0;

        /** Sets the value attributes ("value", "min", "max", "step", "orignaldefault",
            "originalmin", "originalmax", or the kind's child elements). */
        virtual void writeXml (juce::XmlElement& element) const = 0;

        /** Reads the value attributes back; absent ones take the kind's defaults. */
        virtual void readXml (const juce::XmlElement& element) = 0;

        /** Asks the container to read the editor of this kind back into the property. */
        virtual void applyEditorValues (IPropertyContainer& container, Property& property) = 0;

        /** Asks the container to build the editor row of this kind for the property. */
        virtual void createEditorRow (IPropertyContainer& container, Property& property) = 0;

        /** True when minimum, maximum and default equal the other's; false for null; throws on a
            type-id mismatch. */
        virtual bool sameRange (const FilterPropertyCommon* other) const = 0;

        /** True when the values are equal; false for null; throws on a type-id mismatch. */
        virtual bool sameValue (const FilterPropertyCommon* other) const = 0;

        /** Sets the value to the default, counting a change when it differed. */
        virtual void resetToDefault() = 0;

        //==============================================================================
        void setTypeId (int newTypeId) noexcept      { typeId = newTypeId; }
        int getTypeId() const noexcept               { return typeId; }

        double getStep() const;
        void setStep (double newStep);

        int getFlags() const;
        void setFlags (int newFlags);

        /** The label, or, when it is empty, the translation of the alternative name. */
        juce::String getLabel() const;
        void setLabel (const juce::String& newLabel);

        /** The label as declared, without the fallback to the alternative name. */
        juce::String getDeclaredLabel() const;

        juce::String getName() const;
        void setName (const juce::String& newName);

        juce::String getDescription() const;
        void setDescription (const juce::String& newDescription);

        juce::String getAltName() const;
        void setAltName (const juce::String& newAltName);

        juce::String getAltDescription() const;
        void setAltDescription (const juce::String& newAltDescription);

        /** Real changes of the value so far; updates between lists copy only from a higher count. */
        int getChangeCounter() const noexcept        { return changeCounter.load(); }
        void setChangeCounter (int newCount) noexcept { changeCounter.store (newCount); }

        bool isShown() const;
        void setShown (bool shouldBeShown);

        bool isExported() const;
        void setExported (bool shouldBeExported);

        bool isSizeDependent() const;
        void setSizeDependent (bool isDependent);

    protected:
        /** Adds one to the change counter. */
        void countChange() noexcept                   { ++changeCounter; }

        /** Copies everything this part holds, except the type id, from another value. */
        void copyCommonFrom (const FilterPropertyCommon& other);

        /** Guards the texts and flags here and the typed slots of the subclasses. */
        BriefSpinLock& getValueLock() const noexcept { return valueLock; }

    private:
        mutable BriefSpinLock valueLock;

        juce::String name, description, altName, altDescription, label;
        std::atomic<int> changeCounter { 0 };
        bool shown = true;
        bool exported = false;
        bool sizeDependent = false;
        double step = 0.0;
        int flags = 0;
        int typeId = 15;

        JUCE_DECLARE_NON_COPYABLE (FilterPropertyCommon)
    };
}
