/*
 * Keeps the seven slots of a typed property (value, range, default and the originals) and moves
 * them between callers, clones, XML and editor rows, choosing the treatment of each value type at
 * compile time. New values arrive through setValue, which compares, applies the object copy rule
 * and counts the change, or through readXml, which writes the slots directly. Work that calls out
 * to objects, such as cloning, factories and object XML, runs on references taken under the value
 * lock and then used after it is released. Operations on two properties first pass castOther,
 * which throws when their kinds differ.
 */
#include "model/FilterProperty.h"

#include "foundation/BriefSpin.h"
#include "foundation/XmlHelpers.h"
#include "model/IPropertyContainer.h"
#include "model/ObjectFactoryRegistry.h"
#include "model/ObjectWithProperties.h"
#include "model/PropertyText.h"
#include "model/PropertyTypeNotExpectedException.h"

namespace quill
{
    namespace
    {
        // Object slots are pointers, so they need a copy rule and one child element per slot; the
        // other types are copied as plain values.
        template <typename T> constexpr bool isObjectValue  = std::is_same_v<T, PropertyObjectPtr>;
        template <typename T> constexpr bool isPaletteValue = std::is_same_v<T, PaletteProperty>;

        // The slot names, in the order they are written.
        constexpr const char* slotNames[] = { "value", "min", "max", "orignaldefault", "originalmin", "originalmax" };

        //==============================================================================
        /** The attribute's text when the element has it (names ignore case). */
        std::optional<juce::String> findAttribute (const juce::XmlElement& element, const char* name)
        {
            // Presence is decided by the index, not the text, so an attribute that exists but is
            // blank still comes back as a value and does not count as absent.
            auto index = findAttributeIgnoringCase (&element, name);
            if (index < 0)
                return std::nullopt;

            return element.getAttributeValue (index);
        }

        //==============================================================================
        template <typename T>
        juce::String slotToText (const T& v)
        {
            // Palettes and objects have no branch because writeXml handles them itself. A float is
            // widened before formatting, so 0.1f is written as 0.100000001, enough digits to read
            // the same float back. An enum saves its index and a file property its path; choices
            // and wildcard are not written.
            if constexpr (std::is_same_v<T, bool>)                    return v ? "1" : "0";
            else if constexpr (std::is_same_v<T, int>)                return juce::String (v);
            else if constexpr (std::is_same_v<T, float>)              return PropertyText::formatDouble ((double) v);
            else if constexpr (std::is_same_v<T, double>)             return PropertyText::formatDouble (v);
            else if constexpr (std::is_same_v<T, juce::Colour>)       return PropertyText::formatHex (v.getARGB());
            else if constexpr (std::is_same_v<T, EnumProperty>)       return juce::String (v.getSelectedIndex());
            else if constexpr (std::is_same_v<T, juce::String>)       return v;
            else if constexpr (std::is_same_v<T, FileSourceProperty>) return v.getPath();
        }

        /** Reads one slot from its attribute text (none: absent). Numbers and flags without an
            attribute keep the slot, except the value slot, which falls back to the default. */
        template <typename T>
        void slotFromText (T& slot, const std::optional<juce::String>& text, bool isValueSlot, const T& defaultValue)
        {
            // The treatment of a missing attribute depends on the type: numbers and flags keep the
            // slot or take the default, while colours, enums, texts and paths are overwritten with
            // a fixed fallback.
            if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int>
                          || std::is_same_v<T, float> || std::is_same_v<T, double>)
            {
                if (! text.has_value())
                {
                    // With a default of 5 and a current value of 9, a missing "value" gives 5,
                    // while a missing "max" leaves the maximum as it was.
                    if (isValueSlot)
                        slot = defaultValue;
                    return;
                }

                if constexpr (std::is_same_v<T, bool>)        slot = PropertyText::parseBool (*text);
                else if constexpr (std::is_same_v<T, int>)    slot = parseLeadingInt (*text);
                else if constexpr (std::is_same_v<T, float>)  slot = (float) PropertyText::parseDouble (*text);
                else                                          slot = PropertyText::parseDouble (*text);
            }
            else if constexpr (std::is_same_v<T, juce::Colour>)
            {
                // The digits are read as a right-aligned ARGB word, which suits text without
                // leading zeros: "ff0000" gives 0x00ff0000, red with alpha 0, and "ffff0000" is
                // opaque red. A missing attribute gives 0, transparent black, in any slot.
                slot = juce::Colour ((juce::uint32) (text.has_value() ? text->getHexValue32() : 0));
            }
            else if constexpr (std::is_same_v<T, EnumProperty>)
            {
                // An index from a file that names no choice reads as no selection, so a damaged
                // or foreign file can never select outside the list.
                auto index = text.has_value() ? parseLeadingInt (*text) : 0;
                // The slot is copied so that its choices from the declaration stay and only the
                // selection changes. With 3 choices, index 2 is selected and index 5 becomes -1; a
                // missing attribute means index 0, which also becomes -1 when the list has no
                // items.
                EnumProperty copy (slot);
                copy.setSelected (juce::isPositiveAndBelow (index, copy.getNumItems()) ? index : -1);
                slot = copy;
            }
            else if constexpr (std::is_same_v<T, juce::String>)
            {
                // A missing attribute clears the text, even in the value slot; the default is not
                // used here.
                slot = text.value_or (juce::String());
            }
            else if constexpr (std::is_same_v<T, FileSourceProperty>)
            {
                // Only the path is replaced, so the wildcard given by the declaration survives
                // loading.
                slot.setPath (text.value_or (juce::String()));
            }
        }

        //==============================================================================
        /** A slot's object for a clone: a clone of it when it can clone itself, else none. */
        PropertyObjectPtr cloneObjectOrNull (const PropertyObjectPtr& object)
        {
            // A null object makes the cast yield null, so an empty slot stays empty in the clone.
            // An object that cannot clone itself is dropped rather than shared between the two
            // properties.
            if (auto* clonable = dynamic_cast<IClonable*> (object.get()))
                return clonable->cloneObject();

            return {};
        }

        // Gives a clone its own objects; copying the pointer alone would leave both properties
        // holding the same object.
        template <typename T>
        T copyForClone (const T& v)
        {
            if constexpr (isObjectValue<T>)
                return cloneObjectOrNull (v);
            else
                return v;
        }

        /** What an object value becomes when the source object is assigned to it. */
        PropertyObjectPtr applyObjectCopyRule (const PropertyObjectPtr& current, const PropertyObjectPtr& source)
        {
            // An object that does not implement ICanCopy is shared as it is, even when it could
            // clone itself. A null source also falls through to the last return, so assigning null
            // empties the value.
            if (auto* canCopy = dynamic_cast<ICanCopy*> (source.get()))
            {
                // A source that refuses to be copied leaves the property with the object it
                // already had.
                if (! canCopy->canCopy())
                    return current;

                // A source that permits copying but has no clone method is shared by the final
                // return.
                if (auto* clonable = dynamic_cast<IClonable*> (source.get()))
                    return clonable->cloneObject();
            }

            return source;
        }

        //==============================================================================
        void writeObjectSlot (juce::XmlElement& element, const char* slotName, const PropertyObjectPtr& object)
        {
            // The child is created even for a null object, which is then recorded by empty="1"
            // alone, since the casts below yield null for it.
            auto* child = element.createNewChildElement (slotName);
            child->setAttribute ("empty", object == nullptr ? 1 : 0);

            // The class name is what readObjectSlot hands to the registry to create the object
            // again.
            if (auto* persistable = dynamic_cast<IPersistable*> (object.get()))
                child->setAttribute ("classname", persistable->getClassName());

            if (auto* serializable = dynamic_cast<ISerializable*> (object.get()))
            {
                // "valid" records whether the object's own data follows. When it is 0,
                // readObjectSlot returns null instead of trying to load a child without content.
                const bool valid = serializable->canSerialize();
                child->setAttribute ("valid", valid ? 1 : 0);

                if (valid)
                    serializable->saveToXml (child);
            }
        }

        PropertyObjectPtr readObjectSlot (const juce::XmlElement& element, const char* slotName)
        {
            // Each early return leaves the slot null: no child, no "empty" attribute, "empty" set,
            // "valid" present but false, or no registry. A missing "valid" does not stop the load.
            auto* child = getChildByNameIgnoringCase (&element, slotName);
            if (child == nullptr)
                return {};

            auto empty = findAttribute (*child, "empty");
            if (! empty.has_value() || PropertyText::parseBool (*empty))
                return {};

            auto valid = findAttribute (*child, "valid");
            if (valid.has_value() && ! PropertyText::parseBool (*valid))
                return {};

            auto* registry = ObjectFactoryRegistry::getInstance();
            if (registry == nullptr)
                return {};

            // Objects with properties (alpha maps) are declared before they read themselves; plain
            // counted values (a pressure range) come from their factory's counted form.
            PropertyObjectPtr object;
            juce::ReferenceCountedObjectPtr<ObjectWithProperties> created;
            // A result of 0 alone is not enough; an object must also have been handed back.
            // Assigning created.get() takes a second reference, so the object outlives the typed
            // pointer.
            if (registry->createObjectFromXml (nullptr, *child, created) == 0 && created != nullptr)
                object = created.get();
            else
                object = registry->createCountedByName (getAttributeIgnoringCase (child, "classname"), nullptr);

            // Both creation routes end here. An object that cannot load itself, or whose load
            // returns anything but 0, is released, so a half-read object never reaches the slot.
            auto* serializable = dynamic_cast<ISerializable*> (object.get());
            if (serializable == nullptr || serializable->loadFromXml (child) != 0)
                return {};

            return object;
        }
    }

    //==============================================================================
    template <typename T>
    FilterProperty<T>::FilterProperty (const T& mn, const T& mx, const T& initial,
                                       const juce::String& name, const juce::String& description,
                                       bool sizeDependent, const juce::String& label)
        : FilterPropertyCommon (name, description, sizeDependent, label),
          value (initial), minimum (mn), maximum (mx), defaultValue (initial),
          originalMinimum (mn), originalMaximum (mx), originalDefault (initial)
    {
    }

    template <typename T>
    FilterProperty<T>::~FilterProperty() = default;

    // Read at every tile, from every worker at once.
    template <typename T> T FilterProperty<T>::getValue() const            { const BriefSpinLock::ScopedLockType sl (getValueLock()); return value; }
    // In these getters the returned copy is built before the lock is released. For an object value
    // that copy is another reference to the same object, not a clone of it.
    template <typename T> T FilterProperty<T>::getMinimum() const          { const BriefSpinLock::ScopedLockType sl (getValueLock()); return minimum; }
    template <typename T> T FilterProperty<T>::getMaximum() const          { const BriefSpinLock::ScopedLockType sl (getValueLock()); return maximum; }
    template <typename T> T FilterProperty<T>::getDefault() const          { const BriefSpinLock::ScopedLockType sl (getValueLock()); return defaultValue; }
    template <typename T> T FilterProperty<T>::getOriginalMinimum() const  { const BriefSpinLock::ScopedLockType sl (getValueLock()); return originalMinimum; }
    template <typename T> T FilterProperty<T>::getOriginalMaximum() const  { const BriefSpinLock::ScopedLockType sl (getValueLock()); return originalMaximum; }
    template <typename T> T FilterProperty<T>::getOriginalDefault() const  { const BriefSpinLock::ScopedLockType sl (getValueLock()); return originalDefault; }

    // Both ends change under one lock, so clone, sameRange and writeXml, which read this
    // property's pair under a single lock, see a matching range. Separate calls to getMinimum and
    // getMaximum can fall on either side of a change. The order of the ends is not checked.
    template <typename T>
    void FilterProperty<T>::setRange (const T& mn, const T& mx)
    {
        const BriefSpinLock::ScopedLockType sl (getValueLock());
        minimum = mn;
        maximum = mx;
    }

    // The current value and the original default stay as they are. writeXml saves the original
    // default, so a default set here is not part of the saved element.
    template <typename T>
    void FilterProperty<T>::setDefault (const T& d)
    {
        const BriefSpinLock::ScopedLockType sl (getValueLock());
        defaultValue = d;
    }

    // A plain assignment, without the comparison and the object copy rule that setValue applies.
    template <typename T>
    void FilterProperty<T>::storeValueUncounted (const T& v)
    {
        const BriefSpinLock::ScopedLockType sl (getValueLock());
        value = v;
    }

    template <typename T>
    void FilterProperty<T>::setValue (const T& newValue)
    {
        if constexpr (isObjectValue<T>)
        {
            // Declared before the later lock, so it is destroyed after that lock is released. The
            // reference it holds keeps the previous object alive while the value is replaced.
            PropertyObjectPtr current;
            {
                const BriefSpinLock::ScopedLockType sl (getValueLock());
                // Objects are compared by identity: setting the very same object does nothing,
                // while a distinct object with equal contents goes through the copy rule.
                if (value == newValue)
                    return;
                current = value;
            }

            // The copy rule may clone, which calls out: never under the lock.
            auto replacement = applyObjectCopyRule (current, newValue);

            const BriefSpinLock::ScopedLockType sl (getValueLock());
            value = replacement;
            countChange();
        }
        else
        {
            const BriefSpinLock::ScopedLockType sl (getValueLock());
            // Comparing, storing and counting share one lock, so two threads that set the same new
            // value count one change between them. Going from 3 to 3 counts nothing and from 3 to
            // 4 counts one. A NaN differs from itself, so storing it counts each time.
            if (value != newValue)
            {
                value = newValue;
                countChange();
            }
        }
    }

    // Gives the other property as this type, or throws before the caller has changed anything.
    template <typename T>
    const FilterProperty<T>& FilterProperty<T>::castOther (const FilterPropertyCommon& other) const
    {
        auto* typed = dynamic_cast<const FilterProperty<T>*> (&other);

        // The C++ type alone is not enough: ids 8 and 11 both hold a juce::String, so a plain text
        // and a brush family would pass the cast and are told apart by the id.
        if (typed == nullptr || other.getTypeId() != getTypeId())
            throw PropertyTypeNotExpectedException();

        return *typed;
    }

    //==============================================================================
    template <typename T>
    std::unique_ptr<FilterPropertyCommon> FilterProperty<T>::clone() const
    {
        // The slots are gathered under one lock so that they belong together; they are duplicated
        // afterwards because cloning an object calls into that object.
        T v, mn, mx, d, omn, omx;
        {
            const BriefSpinLock::ScopedLockType sl (getValueLock());
            v = value; mn = minimum; mx = maximum; d = defaultValue; omn = originalMinimum; omx = originalMaximum;
        }

        // The constructor takes the current range as the original one too, which is why the
        // original ends are set again below. If a declared maximum of 100 is now 50, the copy
        // first gets 50 as its original maximum and then 100. The empty label is filled in by
        // copyCommonFrom.
        auto copy = std::make_unique<FilterProperty<T>> (copyForClone (mn), copyForClone (mx), copyForClone (d),
                                                         getName(), getDescription(), isSizeDependent(), juce::String());
        // copyCommonFrom does not carry the type id, and castOther rejects a differing one, so it
        // is set here to keep the copy comparable with its source.
        copy->setTypeId (getTypeId());
        copy->copyCommonFrom (*this);
        // Written directly, without lock or count: no other thread can reach the copy yet, and
        // setValue would move the change counter just taken from the source. An object value gets
        // its own clone here instead of sharing the default's.
        copy->value = copyForClone (v);
        copy->originalMinimum = copyForClone (omn);
        copy->originalMaximum = copyForClone (omx);
        return copy;
    }

    // Takes over the value alone; range, default and names stay. Null and self are ignored, and a
    // property of another kind throws.
    template <typename T>
    void FilterProperty<T>::assignFrom (const FilterPropertyCommon* other)
    {
        if (other == nullptr || other == this)
            return;

        // getValue has released the other property's lock before setValue takes this one. The two
        // locks are never held together, so two properties assigned to each other from different
        // threads cannot block one another.
        setValue (castOther (*other).getValue());
    }

    // Compares the current range and default, not the originals. Null gives false, but a property
    // of another kind throws instead of giving false. Objects match only when both slots hold the
    // same object.
    template <typename T>
    bool FilterProperty<T>::sameRange (const FilterPropertyCommon* other) const
    {
        if (other == nullptr)
            return false;

        auto& typed = castOther (*other);
        if (&typed == this)
            return true;

        // Read before this property's lock is taken, so that one lock is held at a time.
        auto mn = typed.getMinimum(), mx = typed.getMaximum(), d = typed.getDefault();

        const BriefSpinLock::ScopedLockType sl (getValueLock());
        return minimum == mn && maximum == mx && defaultValue == d;
    }

    template <typename T>
    bool FilterProperty<T>::sameValue (const FilterPropertyCommon* other) const
    {
        if (other == nullptr)
            return false;

        auto& typed = castOther (*other);
        // Copied out before locking here. This also makes comparing a property with itself work,
        // as the first lock is released before the second is taken.
        auto theirs = typed.getValue();

        const BriefSpinLock::ScopedLockType sl (getValueLock());
        return value == theirs;
    }

    // Passes through setValue, so a value already at its default counts no change, and an object
    // default follows the copy rule.
    template <typename T>
    void FilterProperty<T>::resetToDefault()
    {
        setValue (getDefault());
    }

    //==============================================================================
    template <typename T>
    void FilterProperty<T>::writeXml (juce::XmlElement& element) const
    {
        if constexpr (isPaletteValue<T>)
        {
            // Only the value is saved, refreshed from its palette source first. No palette: no
            // child, and reading it back leaves the palette as it is.
            XPalette::Ptr snapshot;
            {
                const BriefSpinLock::ScopedLockType sl (getValueLock());
                // The cast is needed because getPalette is not const. The copy is made under the
                // lock, so the XML can be written from it after the lock is released.
                snapshot = XPalette::createCopy (const_cast<PaletteProperty&> (value).getPalette());
            }

            if (snapshot != nullptr)
                snapshot->writeToXml (*element.createNewChildElement ("palette"));
        }
        else if constexpr (isObjectValue<T>)
        {
            // Holding references keeps the six objects alive while they write themselves outside
            // the lock, even if another thread replaces the slots meanwhile.
            PropertyObjectPtr slots[6];
            {
                const BriefSpinLock::ScopedLockType sl (getValueLock());
                slots[0] = value; slots[1] = minimum; slots[2] = maximum;
                slots[3] = originalDefault; slots[4] = originalMinimum; slots[5] = originalMaximum;
            }

            // getStep takes the lock itself, so it is called after the block above has released
            // it.
            element.setAttribute ("step", PropertyText::formatDouble (getStep()));

            for (int i = 0; i < 6; ++i)
                writeObjectSlot (element, slotNames[i], slots[i]);
        }
        else
        {
            // The six texts are made under one lock, so the saved value and range belong to the
            // same moment.
            juce::String texts[6];
            {
                const BriefSpinLock::ScopedLockType sl (getValueLock());
                texts[0] = slotToText (value);
                texts[1] = slotToText (minimum);
                texts[2] = slotToText (maximum);
                texts[3] = slotToText (originalDefault);
                texts[4] = slotToText (originalMinimum);
                texts[5] = slotToText (originalMaximum);
            }

            element.setAttribute ("value", texts[0]);
            element.setAttribute ("min", texts[1]);
            element.setAttribute ("max", texts[2]);
            element.setAttribute ("step", PropertyText::formatDouble (getStep()));
            // The spelling must match the entry in slotNames, because readXml looks the attribute
            // up by that text.
            element.setAttribute ("orignaldefault", texts[3]);
            element.setAttribute ("originalmin", texts[4]);
            element.setAttribute ("originalmax", texts[5]);
        }
    }

    // Writes the slots directly instead of calling setValue, so loading bypasses the object copy
    // rule. The current default is not read; it only stands in for a missing number or flag value.
    template <typename T>
    void FilterProperty<T>::readXml (const juce::XmlElement& element)
    {
        if constexpr (isPaletteValue<T>)
        {
            XPalette::Ptr read;

            if (auto* child = getChildByNameIgnoringCase (&element, "palette"))
            {
                // Parsed completely before the lock is taken, so readers are not held up by it. A
                // child "palette" wins over the attribute "value".
                read = new XPalette();
                read->readFromXml (*child);
            }
            else if (auto text = findAttribute (element, "value"))
            {
                // The attribute form some writers use: the palette's XML text, or a list of colours.
                read = text->trimStart().startsWithChar ('<') ? XPalette::createFromXmlText (*text)
                                                              : XPalette::createFromColours (XPalette::colourListFromText (*text));
            }

            // No palette given: the palette stays as it is.
            if (read == nullptr)
                return;

            const BriefSpinLock::ScopedLockType sl (getValueLock());
            value.setPalette (read.get());
        }
        else
        {
            auto step = findAttribute (element, "step");
            // A missing step becomes 0, unlike a missing numeric minimum or maximum, which keeps
            // its slot.
            setStep (step.has_value() ? PropertyText::parseDouble (*step) : 0.0);

            if constexpr (isObjectValue<T>)
            {
                // Each slot lets go of its object first, so a slot that cannot be read stays empty.
                {
                    const BriefSpinLock::ScopedLockType sl (getValueLock());
                    value = minimum = maximum = originalDefault = originalMinimum = originalMaximum = nullptr;
                }

                // Creating and loading objects calls out, so it happens between the two locked
                // blocks; until the second one stores the results, the getters of these six slots
                // return null.
                PropertyObjectPtr read[6];
                for (int i = 0; i < 6; ++i)
                    read[i] = readObjectSlot (element, slotNames[i]);

                const BriefSpinLock::ScopedLockType sl (getValueLock());
                value = read[0]; minimum = read[1]; maximum = read[2];
                originalDefault = read[3]; originalMinimum = read[4]; originalMaximum = read[5];
            }
            else
            {
                // Attributes are looked up first, so the lock covers only the conversion and the
                // six stores.
                std::optional<juce::String> texts[6];
                for (int i = 0; i < 6; ++i)
                    texts[i] = findAttribute (element, slotNames[i]);

                const BriefSpinLock::ScopedLockType sl (getValueLock());
                // An int property with value 9, maximum 100 and default 5 that reads an element
                // holding just min="2" ends with value 5, minimum 2 and maximum 100.
                slotFromText (value, texts[0], true, defaultValue);
                slotFromText (minimum, texts[1], false, defaultValue);
                slotFromText (maximum, texts[2], false, defaultValue);
                slotFromText (originalDefault, texts[3], false, defaultValue);
                slotFromText (originalMinimum, texts[4], false, defaultValue);
                slotFromText (originalMaximum, texts[5], false, defaultValue);
            }
        }
    }

    //==============================================================================
    template <typename T>
    void FilterProperty<T>::createEditorRow (IPropertyContainer& container, Property& property)
    {
        if constexpr (std::is_same_v<T, bool>)                    container.createBoolRow (property);
        else if constexpr (std::is_same_v<T, int>)                container.createIntRow (property, getValue());
        else if constexpr (std::is_same_v<T, float>)              container.createFloatRow (property);
        else if constexpr (std::is_same_v<T, double>)             container.createDoubleRow (property, getValue());
        else if constexpr (std::is_same_v<T, juce::Colour>)       container.createColourRow (property);
        else if constexpr (std::is_same_v<T, EnumProperty>)       container.createEnumRow (property);
        else if constexpr (std::is_same_v<T, FileSourceProperty>) container.createFileRow (property);
        else if constexpr (std::is_same_v<T, PaletteProperty>)    container.createPaletteRow (property);
        else if constexpr (std::is_same_v<T, PropertyObjectPtr>)  container.createObjectRow (property);
        else if constexpr (std::is_same_v<T, juce::String>)
        {
            // Two kinds of text share this C++ type, so the row is chosen by type id at run time.
            // applyEditorValues must test the same id, or a row would be read back as the wrong
            // kind.
            if (getTypeId() == 11)
                container.createBrushFamilyRow (property, getValue());
            else
                container.createTextRow (property, getValue());
        }
    }

    // The counterpart of createEditorRow: each type must use the apply call that belongs to the
    // row created for it.
    template <typename T>
    void FilterProperty<T>::applyEditorValues (IPropertyContainer& container, Property& property)
    {
        if constexpr (std::is_same_v<T, bool>)                    container.applyBoolRow (property);
        else if constexpr (std::is_same_v<T, int>)                container.applyIntRow (property);
        else if constexpr (std::is_same_v<T, float>)              container.applyFloatRow (property);
        else if constexpr (std::is_same_v<T, double>)             container.applyDoubleRow (property);
        else if constexpr (std::is_same_v<T, juce::Colour>)       container.applyColourRow (property);
        else if constexpr (std::is_same_v<T, EnumProperty>)       container.applyEnumRow (property);
        else if constexpr (std::is_same_v<T, FileSourceProperty>) container.applyFileRow (property);
        else if constexpr (std::is_same_v<T, PaletteProperty>)    container.applyPaletteRow (property);
        else if constexpr (std::is_same_v<T, PropertyObjectPtr>)  container.applyObjectRow (property);
        else if constexpr (std::is_same_v<T, juce::String>)
        {
            if (getTypeId() == 11)
                container.applyBrushFamilyRow (property);
            else
                container.applyTextRow (property);
        }
    }

    //==============================================================================
    template class FilterProperty<bool>;
    // The member bodies are defined here and not in the header, so a value type works elsewhere
    // only if it is instantiated in this list. A new type needs a line here, an extern declaration
    // in the header and a branch in the functions that choose by type.
    template class FilterProperty<int>;
    template class FilterProperty<float>;
    template class FilterProperty<double>;
    template class FilterProperty<juce::Colour>;
    template class FilterProperty<EnumProperty>;
    template class FilterProperty<juce::String>;
    template class FilterProperty<FileSourceProperty>;
    template class FilterProperty<PaletteProperty>;
    template class FilterProperty<PropertyObjectPtr>;
}
