#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class GenericFilter;

    /** Finds filters of the current project's current variation by global id. */
    class IFilterDictionary
    {
    public:
        virtual ~IFilterDictionary() = default;

        /** The first filter with that global id of every object of the current variation (all
            levels, in graph order); null when none. */
        virtual GenericFilter* findFilter (const juce::Uuid& id) = 0;
    };

    /** The dictionary over the current document. */
    class FilterDictionaryImpl : public IFilterDictionary
    {
    public:
        GenericFilter* findFilter (const juce::Uuid& id) override;
        static FilterDictionaryImpl& getInstance();
    };

    /** An undoable action on one filter, which it names by global id so that it still finds the
        filter after undo steps rebuilt the project. */
    class FilterManipulationAction : public juce::UndoableAction
    {
    public:
        explicit FilterManipulationAction (const juce::Uuid& filterId);
        int getSizeInUnits() override   { return 10; }

    protected:
        const juce::Uuid filterId;
        const juce::Uuid activeObjectId;
    };

    /** Switches a filter's bypass; performed with the caption "Bypass filter" through
        ProjectLevelUndo::perform. */
    class FilterBypassAction : public FilterManipulationAction
    {
    public:
        /** The filter must exist now: its mode is the old one, the opposite the new one. */
        explicit FilterBypassAction (const juce::Uuid& filterId);

        bool perform() override         { return apply (newMode); }
        bool undo() override            { return apply (oldMode); }

        /** Bypasses the filter (or stops bypassing it) as one undo step. */
        static bool toggle (GenericFilter& filter);

    private:
        bool apply (bool mode);
        bool oldMode = false, newMode = true;
    };
}
