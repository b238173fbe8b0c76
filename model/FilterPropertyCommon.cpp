/*
 * Stores the parts of a property that do not depend on its value type, such as names, label,
 * display flags and step, and hands them out as copies taken under the value lock. Each accessor
 * locks for itself, so two successive calls may see different states. copyCommonFrom moves the
 * whole set, together with the change counter, from one property to another without holding both
 * locks at once.
 */
#include "model/FilterPropertyCommon.h"

namespace quill
{
    // The alternative name and description start as copies of the main ones. They are separate
    // afterwards: a later setName or setDescription does not reach them.
    FilterPropertyCommon::FilterPropertyCommon (const juce::String& n, const juce::String& d,
                                                bool isSizeDependent, const juce::String& l)
        : name (n), description (d), altName (n), altDescription (d), label (l),
          sizeDependent (isSizeDependent)
    {
    }

    FilterPropertyCommon::~FilterPropertyCommon() = default;

    double FilterPropertyCommon::getStep() const                  { const BriefSpinLock::ScopedLockType sl (valueLock); return step; }
    void FilterPropertyCommon::setStep (double s)                 { const BriefSpinLock::ScopedLockType sl (valueLock); step = s; }
    int FilterPropertyCommon::getFlags() const                    { const BriefSpinLock::ScopedLockType sl (valueLock); return flags; }
    void FilterPropertyCommon::setFlags (int f)                   { const BriefSpinLock::ScopedLockType sl (valueLock); flags = f; }

    // A label of its own is returned untranslated; without one, the alternative name is
    // translated. With the alternative name "Radius", an empty label gives the translation of
    // "Radius", while the label "Size" gives "Size".
    juce::String FilterPropertyCommon::getLabel() const
    {
        juce::String l, alt;
        {
            const BriefSpinLock::ScopedLockType sl (valueLock);
            l = label;
            alt = altName;
        }
        // The translation lookup runs after the lock is released, so threads reading the value do
        // not wait for it.
        return l.isNotEmpty() ? l : juce::translate (alt);
    }

    // Returns the stored label without the fallback of getLabel, so it may be empty.
    juce::String FilterPropertyCommon::getDeclaredLabel() const            { const BriefSpinLock::ScopedLockType sl (valueLock); return label; }
    void FilterPropertyCommon::setLabel (const juce::String& l)            { const BriefSpinLock::ScopedLockType sl (valueLock); label = l; }
    juce::String FilterPropertyCommon::getName() const                     { const BriefSpinLock::ScopedLockType sl (valueLock); return name; }
    // Does not change what getLabel shows, since that falls back to the alternative name and not
    // to this one.
    void FilterPropertyCommon::setName (const juce::String& n)             { const BriefSpinLock::ScopedLockType sl (valueLock); name = n; }
    juce::String FilterPropertyCommon::getDescription() const              { const BriefSpinLock::ScopedLockType sl (valueLock); return description; }
    void FilterPropertyCommon::setDescription (const juce::String& d)      { const BriefSpinLock::ScopedLockType sl (valueLock); description = d; }
    juce::String FilterPropertyCommon::getAltName() const                  { const BriefSpinLock::ScopedLockType sl (valueLock); return altName; }
    void FilterPropertyCommon::setAltName (const juce::String& n)          { const BriefSpinLock::ScopedLockType sl (valueLock); altName = n; }
    juce::String FilterPropertyCommon::getAltDescription() const           { const BriefSpinLock::ScopedLockType sl (valueLock); return altDescription; }
    void FilterPropertyCommon::setAltDescription (const juce::String& d)   { const BriefSpinLock::ScopedLockType sl (valueLock); altDescription = d; }
    bool FilterPropertyCommon::isShown() const                             { const BriefSpinLock::ScopedLockType sl (valueLock); return shown; }
    void FilterPropertyCommon::setShown (bool b)                           { const BriefSpinLock::ScopedLockType sl (valueLock); shown = b; }
    bool FilterPropertyCommon::isExported() const                          { const BriefSpinLock::ScopedLockType sl (valueLock); return exported; }
    void FilterPropertyCommon::setExported (bool b)                        { const BriefSpinLock::ScopedLockType sl (valueLock); exported = b; }
    bool FilterPropertyCommon::isSizeDependent() const                     { const BriefSpinLock::ScopedLockType sl (valueLock); return sizeDependent; }
    void FilterPropertyCommon::setSizeDependent (bool b)                   { const BriefSpinLock::ScopedLockType sl (valueLock); sizeDependent = b; }

    // Overwrites every text, flag and number set by the accessors above, plus the change counter.
    // The type id is not included; FilterProperty::clone sets it separately.
    void FilterPropertyCommon::copyCommonFrom (const FilterPropertyCommon& other)
    {
        if (&other == this)
            return;

        // The fields pass through locals so that the other lock is released before this one is
        // taken. Holding both could block two threads that copy in opposite directions.
        juce::String n, d, an, ad, l;
        bool sh, ex, sd;
        double st;
        int fl;

        {
            const BriefSpinLock::ScopedLockType sl (other.valueLock);
            n = other.name; d = other.description; an = other.altName; ad = other.altDescription; l = other.label;
            sh = other.shown; ex = other.exported; sd = other.sizeDependent; st = other.step; fl = other.flags;
        }

        // The fields change under one lock, but a reader that calls several getters can still see
        // old and new ones mixed.
        const BriefSpinLock::ScopedLockType sl (valueLock);
        name = n; description = d; altName = an; altDescription = ad; label = l;
        shown = sh; exported = ex; sizeDependent = sd; step = st; flags = fl;
        // The count is taken over, not raised, so a clone starts with its source's count and the
        // copying itself does not register as a change.
        changeCounter.store (other.changeCounter.load());
    }
}
