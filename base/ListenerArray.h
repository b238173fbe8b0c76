#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** The listener list of an event source: pointers (not owned) in the order they were added,
        each at most once. No lock: the source says which thread uses it.
    */
    template <typename Listener>
    class ListenerArray
    {
    public:
        /** Appends a listener; null or one already listed is not added. */
        void add (Listener* listener)
        {
            if (listener != nullptr)
                listeners.addIfNotAlreadyThere (listener);
        }

        /** Removes the first entry equal to the listener, keeping the order of the rest; nothing
            happens when it is not listed. */
        void remove (Listener* listener)        { listeners.removeFirstMatchingValue (listener); }

        bool contains (Listener* listener) const { return listeners.contains (listener); }
        int size() const noexcept               { return listeners.size(); }

        /** The entries as they are now (a copy: a caller may walk it while the list changes). */
        juce::Array<Listener*> getCopy() const  { return listeners; }

        /** Calls `fn` on each entry by index, reading the length before each step: a listener added
            meanwhile is called too, and one that removes itself makes the walk pass over the entry
            that moved into its place. */
        template <typename Fn>
        void callByIndex (Fn&& fn)
        {
            for (int i = 0; i < listeners.size(); ++i)
                fn (*listeners.getUnchecked (i));
        }

    private:
        juce::Array<Listener*> listeners;
    };
}
