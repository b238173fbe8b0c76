/*
 * Keeps an object's ordered list of properties and moves their values in and out: by index or
 * name, as copies, from an edited list, along a chain of parents, and as XML. Subclasses fill the
 * list in declareProperties; loading and plain updates then write only into properties already
 * there, while a chained update may also add an override. Adding, inserting and removing hold the
 * property lock and raise a flag through ListChange, whereas getProperty takes the lock only when
 * it meets such a change. Updates assign values and report them through propertyChanged, then
 * close with one propertiesChanged and one propertiesUpdated.
 */
#include "model/ObjectWithProperties.h"
#include "foundation/BriefSpin.h"
#include "base/ResultCodes.h"

#include "core/Log.h"
#include "foundation/XmlHelpers.h"
#include "model/PropertyChangeContext.h"
#include "model/PropertyText.h"

namespace quill
{
    //==============================================================================
    void NotifyPropertyChangedImpl::addListener (IPropertyChangeListener* listener)
    {
        // A listener is held once however often it is added, so a single removeListener is enough
        // to take it off again.
        if (listener != nullptr)
            listeners.addIfNotAlreadyThere (listener);
    }

    void NotifyPropertyChangedImpl::removeListener (IPropertyChangeListener* listener)
    {
        listeners.removeFirstMatchingValue (listener);
    }

    void NotifyPropertyChangedImpl::notifyPropertyChanged (HasProperties* source, const juce::String& name,
                                                           PropertyChangeContext* context)
    {
        // The count is read afresh each time, and a listener that removed itself (or an earlier
        // one) does not make the next one miss the notification.
        for (int i = 0; i < listeners.size(); ++i)
        {
            auto* listener = listeners.getUnchecked (i);
            listener->propertyChanged (source, name, context);

            // With listeners A, B, C, if A removes itself in its call, slot 0 now holds B;
            // stepping back makes the loop visit slot 0 again and B is told. The old pointer is
            // only compared here, never followed, so the listener may have been deleted during its
            // own call.
            if (i < listeners.size() && listeners.getUnchecked (i) != listener)
                --i;
        }
    }

    // Asks the listeners in the order they were added and stops at the first one that leaves
    // handled true. The flag is tested only after a call, so the first listener is asked even when
    // the caller passes true.
    void NotifyPropertyChangedImpl::notifyUntilHandled (HasProperties* source, const juce::String& name, bool& handled)
    {
        for (int i = 0; i < listeners.size(); ++i)
        {
            auto* listener = listeners.getUnchecked (i);
            listener->handlePropertyChange (source, name, handled);
            if (handled)
                return;

            if (i < listeners.size() && listeners.getUnchecked (i) != listener)
                --i;
        }
    }

    //==============================================================================
    ObjectWithProperties::ObjectWithProperties() = default;

    ObjectWithProperties::~ObjectWithProperties()
    {
        properties.clear();   // last first
    }

    // Runs on a finished object, because a virtual call made in the base constructor would not
    // reach the subclass's declareProperties. Each call appends: addProperty does not look for
    // duplicates, so a second call would declare the same properties twice.
    void ObjectWithProperties::declarePropertiesNow()        { declareProperties(); }
    void ObjectWithProperties::propertiesUpdated (int)       {}

    void ObjectWithProperties::setAppliedPresetOrStyle (const juce::Uuid& id, bool modified)
    {
        {
            const juce::ScopedLock sl (getPropertyLock());
            appliedPresetOrStyle = id;
        }
        // Called after the block above has released the lock, so an override of the setter does
        // not run inside that scope.
        setAppliedPresetOrStyleModified (modified);
    }

    // The base makes no preset: it answers 0 and leaves the pointer untouched, so a caller has to
    // look at the pointer to learn whether an element was written.
    int ObjectWithProperties::savePresetToXml (std::unique_ptr<juce::XmlElement>&, const juce::String&, int) { return 0; }
    int ObjectWithProperties::applyPresetXml (const juce::XmlElement*)     { return 0; }
    void ObjectWithProperties::adaptToReferenceCanvasSize()               {}
    void ObjectWithProperties::adaptToCanvasSize (int, int)               {}
    bool ObjectWithProperties::validateProperties()                       { return false; }
    int ObjectWithProperties::getKind()                                   { return 6; }
    bool ObjectWithProperties::getPropertyImage (const juce::String&, std::unique_ptr<XImage>&) { return false; }
    int ObjectWithProperties::mapPropertyIndex (int index)                { return index; }
    void ObjectWithProperties::propertiesApplied (PropertyChangeContext*) {}
    // Without a parent the property chain is just this object, and the chained functions below
    // fall back to their plain counterparts.
    HasProperties* ObjectWithProperties::getParentProperties()            { return nullptr; }
    void ObjectWithProperties::visitInputFilter (IPinVisitor&, int)       {}
    IFilterAction* ObjectWithProperties::asFilterAction()                 { return nullptr; }
    bool ObjectWithProperties::isVisible()                                { return true; }
    bool ObjectWithProperties::allowsRealtimeSliders()                    { return true; }
    bool ObjectWithProperties::canCollapse()                              { return true; }
    bool ObjectWithProperties::canExpand()                                { return true; }
    ObjectWithProperties* ObjectWithProperties::getObject()               { return this; }
    bool ObjectWithProperties::canRemoveFromLayer()                       { return true; }
    int ObjectWithProperties::getObjectTraits()                           { return 0; }

    juce::Uuid ObjectWithProperties::getAppliedPresetOrStyleId()
    {
        const juce::ScopedLock sl (getPropertyLock());
        return appliedPresetOrStyle;
    }

    bool ObjectWithProperties::isAppliedPresetOrStyleModified()
    {
        const juce::ScopedLock sl (getPropertyLock());
        return appliedPresetOrStyleModified;
    }

    void ObjectWithProperties::setAppliedPresetOrStyleModified (bool modified)
    {
        const juce::ScopedLock sl (getPropertyLock());
        appliedPresetOrStyleModified = modified;
    }

    void ObjectWithProperties::clearAppliedPresetOrStyle()
    {
        // The null id means that nothing is applied; savePropertiesToXml then leaves out both
        // preset attributes.
        setAppliedPresetOrStyle (juce::Uuid::null());
    }

    juce::Uuid ObjectWithProperties::getGlobalId()
    {
        const juce::ScopedLock sl (getPropertyLock());
        return globalId;
    }

    void ObjectWithProperties::regenerateGlobalId()
    {
        // A default-constructed juce::Uuid is a new random id, not the null id.
        setGlobalId (juce::Uuid());
    }

    void ObjectWithProperties::setGlobalId (const juce::Uuid& id)
    {
        const juce::ScopedLock sl (getPropertyLock());
        globalId = id;
    }

    juce::String ObjectWithProperties::getNoPropertiesText()
    {
        // Translated once, at the first call; a language change after that does not alter the
        // text.
        static const juce::String text = juce::translate (" has no properties.");
        return text;
    }

    //==============================================================================
    bool ObjectWithProperties::equalsIgnoringAsciiCase (const juce::String& a, const juce::String& b) noexcept
    {
        // Only A to Z are folded: "Size" equals "size", but letters outside ASCII must match
        // exactly, whatever the locale.
        auto lower = [] (juce::juce_wchar c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; };

        auto p = a.getCharPointer(), q = b.getCharPointer();
        for (;;)
        {
            auto c1 = p.getAndAdvance(), c2 = q.getAndAdvance();
            if (lower (c1) != lower (c2))
                return false;
            // Both strings end here, since the characters were just found equal. If one string is
            // shorter, its terminating zero has already differed from the other's next character,
            // so neither is read past its end.
            if (c1 == 0)
                return true;
        }
    }

    // Must be made with the property lock held: readers that see the flag wait on that lock, and
    // without it they would only spin. The flag goes up before the count is read, while
    // getProperty counts itself in before it reads the flag, so at least one side notices the
    // other.
    ObjectWithProperties::ListChange::ListChange (const ObjectWithProperties& o) : owner (o)
    {
        owner.listChanging.store (true);

        // Waits for readers that got in before the flag was raised. They only fetch one pointer,
        // so the wait is short.
        while (owner.listReaders.load() != 0)
            BriefSpin::pause();
    }

    ObjectWithProperties::ListChange::~ListChange()
    {
        owner.listChanging.store (false);
    }

    // The list takes ownership; the returned pointer is for use only and stays valid until the
    // property is removed or the object dies.
    Property* ObjectWithProperties::addProperty (std::unique_ptr<Property> property)
    {
        const juce::ScopedLock sl (getPropertyLock());
        const ListChange change (*this);
        return properties.add (property.release());
    }

    Property* ObjectWithProperties::addProperty (Property* property)
    {
        // Takes ownership of the raw pointer, so the caller must not delete it.
        return addProperty (std::unique_ptr<Property> (property));
    }

    Property* ObjectWithProperties::insertProperty (int index, std::unique_ptr<Property> property)
    {
        const juce::ScopedLock sl (getPropertyLock());

        // An index equal to the size is allowed and appends. Anything outside the range also
        // appends: with 4 properties, both -1 and 9 become 4.
        if (! juce::isPositiveAndNotGreaterThan (index, properties.size()))
            index = properties.size();

        const ListChange change (*this);
        return properties.insert (index, property.release());
    }

    void ObjectWithProperties::removeProperties (int start, int count)
    {
        const juce::ScopedLock sl (getPropertyLock());
        // Declared after the lock, so the properties are deleted while the lock is still held, but
        // after the inner block has lowered the flag. A destructor that called getProperty with
        // the flag still up would loop forever, because this thread can re-enter its own lock.
        std::vector<std::unique_ptr<Property>> removed;

        {
            // Out of the list first, deleted after: a property's destructor may read the list.
            const ListChange change (*this);
            // Both values are clamped, start first because the limit for count depends on it. With
            // 5 properties, start 3 and count 10 remove the last two; a negative start becomes 0
            // without shortening count.
            start = juce::jlimit (0, properties.size(), start);
            count = juce::jlimit (0, properties.size() - start, count);

            for (int i = start; i < start + count; ++i)
                removed.emplace_back (properties.getUnchecked (i));

            // The false keeps the list from deleting the properties, which the vector now owns.
            properties.removeRange (start, count, false);
        }
    }

    int ObjectWithProperties::getNumProperties() const
    {
        const juce::ScopedLock sl (getPropertyLock());
        return properties.size();
    }

    // Gives null for an index out of range. Only the lookup is protected: once the reader has
    // counted itself out, the property can be removed, so the caller must know that it stays in
    // the list.
    Property* ObjectWithProperties::getProperty (int index) const
    {
        // Filters read their settings at every tile, from every worker at once: readers count
        // themselves in and never wait for each other, only for a change of the list itself.
        for (;;)
        {
            listReaders.fetch_add (1);

            if (! listChanging.load())
                break;

            // Counting out must come before waiting for the lock. The change holds the lock until
            // the count reaches zero, so a reader that waited while still counted would block both
            // threads for good.
            listReaders.fetch_sub (1);
            const juce::ScopedLock sl (getPropertyLock());   // the change holds it: wait it out
        }

        auto* p = properties[index];
        listReaders.fetch_sub (1);
        return p;
    }

    int ObjectWithProperties::indexOfProperty (const Property* property)
    {
        const juce::ScopedLock sl (getPropertyLock());
        return properties.indexOf (property);
    }

    // Compares the name, where getPropertyByName compares the alternative name; the two can answer
    // differently for the same text. The first match wins, and -1 means none.
    int ObjectWithProperties::indexOfPropertyNamed (const juce::String& name) const
    {
        const juce::ScopedLock sl (getPropertyLock());

        for (int i = 0; i < properties.size(); ++i)
            if (equalsIgnoringAsciiCase (properties.getUnchecked (i)->getName(), name))
                return i;

        return -1;
    }

    // Looks at the alternative name only, despite the method's name, and gives the first match or
    // null. The property still belongs to this object.
    Property* ObjectWithProperties::getPropertyByName (const juce::String& altName)
    {
        const juce::ScopedLock sl (getPropertyLock());

        for (auto* p : properties)
            if (equalsIgnoringAsciiCase (p->getAltName(), altName))
                return p;

        return nullptr;
    }

    namespace
    {
        // With both bits set in flags, the alternative name is tried over the whole list before
        // the plain name, so an alternative name late in the list beats a plain name early in it.
        // With neither bit set the answer is null.
        template <typename ListType>
        FilterPropertyCommon* findValueIn (const ListType& list, const juce::String& text, int flags)
        {
            int index = -1;

            if ((flags & Property::byAltName) != 0)
                index = Property::findPropertyIndexByName (list, text, Property::byAltName);

            if (index < 0 && (flags & Property::byName) != 0)
                index = Property::findPropertyIndexByName (list, text, Property::byName);

            return index >= 0 ? list.getUnchecked (index)->getValue() : nullptr;
        }
    }

    FilterPropertyCommon* ObjectWithProperties::findPropertyValue (const juce::Array<Property*>& list, const juce::String& text, int flags)
    {
        return findValueIn (list, text, flags);
    }

    FilterPropertyCommon* ObjectWithProperties::findPropertyValue (const juce::OwnedArray<Property>& list, const juce::String& text, int flags)
    {
        return findValueIn (list, text, flags);
    }

    //==============================================================================
    int ObjectWithProperties::getPropertiesLocked (juce::OwnedArray<Property>* array, bool onlyListed)
    {
        if (array == nullptr)
            return ResultCode::nullArgument;

        const juce::ScopedLock sl (getPropertyLock());

        for (auto* p : properties)
            if (! onlyListed || p->isListed())
                array->add (p->clone().release());

        return 0;
    }

    // Appends the live properties, not copies. The lock ends with the call, so the pointers hold
    // good only as long as the properties stay in the list.
    int ObjectWithProperties::getProperties (juce::Array<Property*>* array, bool onlyListed)
    {
        if (array == nullptr)
            return ResultCode::nullArgument;

        const juce::ScopedLock sl (getPropertyLock());

        for (auto* p : properties)
            if (! onlyListed || p->isListed())
                array->add (p);

        return 0;
    }

    // Takes over the values of an edited list, matched by alternative name; entries without a
    // counterpart here are ignored. The lock is held throughout, so the change callbacks run under
    // it. A type mismatch is logged and skipped, and the answer is still 0.
    int ObjectWithProperties::updatePropertiesFrom (const juce::OwnedArray<Property>* list, PropertyChangeContext* context)
    {
        if (list == nullptr)
            return ResultCode::nullArgument;

        const juce::ScopedLock sl (getPropertyLock());
        bool anyAssigned = false;

        for (int i = 0; i < properties.size(); ++i)
        {
            auto* own = properties.getUnchecked (i);

            if (context != nullptr && context->isExcludedType (own->getTypeId()))
                continue;

            auto sourceIndex = Property::findPropertyIndexByName (*list, own->getAltName(), Property::byAltName);
            if (sourceIndex < 0)
                continue;

            auto* source = list->getUnchecked (sourceIndex);
            auto* ownValue = own->getValue();
            auto* sourceValue = source->getValue();

            if (ownValue != nullptr && sourceValue != nullptr)
            {
                // The export flag and alternative texts are carried over whatever the change
                // counters say, and without a change notification.
                if (ownValue->isExported() != sourceValue->isExported()
                     || ownValue->getAltName() != sourceValue->getAltName()
                     || ownValue->getAltDescription() != sourceValue->getAltDescription())
                {
                    ownValue->setExported (sourceValue->isExported());
                    ownValue->setAltName (sourceValue->getAltName());
                    ownValue->setAltDescription (sourceValue->getAltDescription());
                }
            }

            // Only a source with a higher counter is newer: own 3 against source 5 is assigned, 5
            // against 5 is left alone. Untouched entries of the edited list therefore cause no
            // notifications.
            if (own->getChangeCounter() < source->getChangeCounter())
            {
                if (own->assignValueFrom (source) != 0)
                {
                    writeToLog ("ObjectWithProperties::updatePropertiesFrom: type mismatch for " + own->getName());
                    continue;
                }

                // Set before propertyChanged, so that a handler finds the label of the property it
                // is being told about.
                if (context != nullptr)
                    context->setDescription (own->getLabel());

                propertyChanged (i, context);
                anyAssigned = true;
            }
        }

        // Once per update, however many values changed; an update that assigned nothing leaves the
        // modified mark as it was.
        if (anyAssigned)
        {
            propertiesChanged (context);
            setAppliedPresetOrStyleModified (true);
            propertiesUpdated (0);
        }

        return 0;
    }

    //==============================================================================
    juce::Array<HasProperties*> ObjectWithProperties::getPropertyChain()
    {
        juce::Array<HasProperties*> chain;

        // Inserting at the front puts the outermost parent first and this object last, so later
        // members can override earlier ones. The contains test ends a circular parent link: if A
        // has parent B and B has parent A, the chain is B, A.
        for (HasProperties* member = this; member != nullptr && ! chain.contains (member);
             member = member->getParentProperties())
            chain.insert (0, member);

        return chain;
    }

    int ObjectWithProperties::cloneChainedProperties (juce::OwnedArray<Property>* array)
    {
        if (array == nullptr)
            return ResultCode::nullArgument;

        if (getParentProperties() == nullptr)
            return getPropertiesLocked (array, true);

        const juce::ScopedLock sl (getPropertyLock());

        for (auto* member : getPropertyChain())
        {
            juce::OwnedArray<Property> copies;
            member->getPropertiesLocked (&copies, true);

            for (auto* c : copies)
            {
                c->setOwner (member);
                // The temporary array deletes its copies at the end of this pass, so the result
                // needs a clone of its own.
                auto again = c->clone();

                int existing = -1;
                for (int k = 0; k < array->size() && existing < 0; ++k)
                    if (equalsIgnoringAsciiCase (array->getUnchecked (k)->getName(), again->getName()))
                        existing = k;

                // A nearer member replaces the inherited entry in place. If the parent lists Size
                // and Color and this object lists Color, the result is Size, then this object's
                // Color. The true deletes the clone that is replaced.
                if (existing >= 0)
                    array->set (existing, again.release(), true);
                else
                    array->add (again.release());
            }
        }

        return 0;
    }

    int ObjectWithProperties::getChainedProperties (juce::Array<Property*>* array)
    {
        if (array == nullptr)
            return ResultCode::nullArgument;

        if (getParentProperties() == nullptr)
            return getProperties (array, true);

        const juce::ScopedLock sl (getPropertyLock());

        for (auto* member : getPropertyChain())
        {
            juce::Array<Property*> listed;
            member->getProperties (&listed, true);

            for (auto* p : listed)
            {
                // This marks the live property itself, not a copy, with the member it came from.
                p->setOwner (member);

                int existing = -1;
                for (int k = 0; k < array->size() && existing < 0; ++k)
                    if (equalsIgnoringAsciiCase (array->getUnchecked (k)->getName(), p->getName()))
                        existing = k;

                // The array does not own its entries, so the overridden property is only left out
                // of the result and stays with its member.
                if (existing >= 0)
                    array->set (existing, p);
                else
                    array->add (p);
            }
        }

        return 0;
    }

    int ObjectWithProperties::updateChainedPropertiesFrom (const juce::OwnedArray<Property>* list, PropertyChangeContext* context)
    {
        if (list == nullptr)
            return ResultCode::nullArgument;

        if (getParentProperties() == nullptr)
            return updatePropertiesFrom (list, context);

        const juce::ScopedLock sl (getPropertyLock());

        juce::Array<Property*> collected;
        getChainedProperties (&collected);

        // Notifications wait until all values are in place, so handlers see the finished state.
        // Properties added on the way go to the end of the list and do not shift the indices noted
        // earlier.
        juce::Array<int> changedIndices;
        bool anyChanged = false;

        for (int k = 0; k < collected.size(); ++k)
        {
            auto* target = collected.getUnchecked (k);
            auto sourceIndex = Property::findPropertyIndexByName (*list, target->getAltName(), Property::byAltName);
            if (sourceIndex < 0)
                continue;

            auto* source = list->getUnchecked (sourceIndex);
            if (target->getChangeCounter() >= source->getChangeCounter())
                continue;

            if (context != nullptr)
                context->setDescription (target->getLabel());

            const auto sourceName = source->getName();
            bool ownHasIt = false;
            for (auto* p : properties)
                if (equalsIgnoringAsciiCase (p->getAltName(), sourceName)) { ownHasIt = true; break; }

            if (ownHasIt)
            {
                if (target->assignValueFrom (source) != 0)
                {
                    writeToLog ("ObjectWithProperties::updateChainedPropertiesFrom: type mismatch for " + target->getName());
                    continue;
                }

                auto ownIndex = indexOfPropertyNamed (sourceName);
                if (ownIndex >= 0)
                    changedIndices.add (ownIndex);
            }
            else
            {
                // The object now overrides the inherited property with its own copy of the new value.
                auto* entry = juce::isPositiveAndBelow (k, list->size()) ? list->getUnchecked (k) : source;
                addProperty (entry->clone());
                // addProperty appends, and the lock held here keeps other threads from adding in
                // between, so the last index is the new property.
                changedIndices.add (properties.size() - 1);
            }

            anyChanged = true;
        }

        if (anyChanged)
        {
            for (auto index : changedIndices)
                propertyChanged (index, context);

            propertiesChanged (context);
            propertiesUpdated (0);
        }

        return 0;
    }

    //==============================================================================
    int ObjectWithProperties::savePropertiesToXml (juce::XmlElement* element) const
    {
        if (element == nullptr)
            return ResultCode::nullArgument;

        // The getters used here are not const; nothing in this object is assigned through the
        // pointer.
        auto* self = const_cast<ObjectWithProperties*> (this);
        element->setAttribute ("globalid", self->getGlobalId().toString());

        auto sets = std::make_unique<juce::XmlElement> ("propertySets");
        auto applied = self->getAppliedPresetOrStyleId();

        if (! applied.isNull())
        {
            sets->setAttribute ("appliedpresetorstyle", applied.toString());
            sets->setAttribute ("appliedpresetorstylemodified", self->isAppliedPresetOrStyleModified() ? 1 : 0);
        }

        // The set element is written even when the object has no properties.
        auto set = std::make_unique<juce::XmlElement> ("propertySet");
        int result = 0;

        for (auto* p : properties)
        {
            std::unique_ptr<juce::XmlElement> written;
            result = p->writeXml (written);

            // A property that produces no element is simply absent from the file; on loading, it
            // keeps the value it has then.
            if (written != nullptr)
                set->addChildElement (written.release());
        }

        sets->addChildElement (set.release());
        element->addChildElement (sets.release());
        return result;
    }

    // Fills properties that already exist and creates none, so they must be declared first.
    // Elements without a counterpart are skipped, and a missing propertySets element is no error.
    int ObjectWithProperties::loadPropertiesFromXml (const juce::XmlElement* element)
    {
        if (element == nullptr)
            return ResultCode::nullArgument;

        auto idText = getAttributeIgnoringCase (element, "globalid");
        // An element without an id gives the object a new random one, so the id it had before is
        // replaced in either case.
        setGlobalId (idText.isNotEmpty() ? juce::Uuid (idText) : juce::Uuid());

        auto* sets = getChildByNameIgnoringCase (element, "propertySets");
        if (sets == nullptr)
            return 0;

        // Stored directly: reading a file is no new application of a preset or style, so owners
        // that announce applications (scene objects tell their listeners) stay silent.
        auto appliedText = getAttributeIgnoringCase (sets, "appliedpresetorstyle");
        // Without the attribute, the preset id and modified mark the object already has stay as
        // they are.
        if (appliedText.isNotEmpty())
        {
            const juce::ScopedLock sl (getPropertyLock());
            appliedPresetOrStyle = juce::Uuid (appliedText);
            appliedPresetOrStyleModified = PropertyText::parseBool (getAttributeIgnoringCase (sets, "appliedpresetorstylemodified", "0"));
        }

        int result = 0;

        for (auto* set : sets->getChildIterator())
        {
            if (! tagNameIs (set, "propertySet"))
                continue;

            // Marks the properties already filled from this set, so two elements of the same name
            // go to the first and the second property of that name. Each set starts afresh, so a
            // later set overwrites the values of an earlier one.
            std::vector<bool> matched ((size_t) properties.size(), false);

            for (auto* element : set->getChildIterator())
            {
                if (! tagNameIs (element, "property"))
                    continue;

                auto findUnmatched = [&] (const juce::String& wanted)
                {
                    // The value must match the property's name exactly, including case, although
                    // tags and attribute names are found without regard to case.
                    for (int i = 0; i < properties.size(); ++i)
                        if (! matched[(size_t) i] && properties.getUnchecked (i)->getName() == wanted)
                            return i;
                    return -1;
                };

                auto index = hasAttributeIgnoringCase (element, "name")
                               ? findUnmatched (getAttributeIgnoringCase (element, "name")) : -1;

                // The fallback takes the element's alternative name but still compares it with the
                // property's plain name.
                if (index < 0 && hasAttributeIgnoringCase (element, "altName"))
                    index = findUnmatched (getAttributeIgnoringCase (element, "altName"));

                if (index < 0)
                    continue;

                result = properties.getUnchecked (index)->readXml (element);
                matched[(size_t) index] = true;
            }
        }

        return result;
    }
}
