#pragma once

#include "base/ListenerArray.h"
#include "base/QuillJuce.h"
#include <memory>

namespace quill
{
    /** The undo steps of the project: a list of named steps, each of its actions, and the
        position after the last applied step. A new step drops the redo steps after the position;
        while the weight of all steps exceeds the limit and more than the minimum remain, the
        oldest go. Unlike the class library's manager it answers the steps by index and drops the
        redo steps on request, which the history dialog and failed loads need. A step whose undo
        or redo fails stays where it is. Message thread. */
    class ProjectUndoManager
    {
    public:
        /** Hears every change of the steps or of the position, however it was made (a command, a
            style click, a drop, a load): what shows whether Undo and Redo can run follows it. */
        class Listener
        {
        public:
            virtual ~Listener() = default;
            /** Called after the change, on the message thread. */
            virtual void undoHistoryChanged() = 0;
        };

        ProjectUndoManager (int maxUnits, int minSteps);
        ~ProjectUndoManager();

        /** Drops the redo steps, performs the action and stores it as a new step; false (and the
            action deleted) when it failed. */
        bool perform (const juce::String& name, std::unique_ptr<juce::UndoableAction> action);

        bool undo();
        bool redo();
        bool canUndo() const noexcept           { return position > 0; }
        bool canRedo() const noexcept           { return position < (int) steps.size(); }
        juce::String getUndoDescription() const;
        juce::String getRedoDescription() const;

        int getNumSteps() const noexcept        { return steps.size(); }
        /** The number of applied steps: 0 when all are undone. */
        int getPosition() const noexcept        { return position; }
        juce::String getStepName (int index) const;
        /** The first action of step index, or null. */
        juce::UndoableAction* getAction (int index) const;

        void dropRedoSteps();
        void clear();

        /** Not owned; each at most once. Not told of the steps dropped by the destructor. */
        void addListener (Listener* listener)       { listeners.add (listener); }
        void removeListener (Listener* listener)    { listeners.remove (listener); }

    private:
        struct Step
        {
            juce::String name;
            std::unique_ptr<juce::UndoableAction> action;
        };

        const int maxUnits, minSteps;
        std::vector<Step> steps;
        int position = 0;
        ListenerArray<Listener> listeners;

        void historyChanged()                       { listeners.callByIndex ([] (Listener& l) { l.undoHistoryChanged(); }); }
        /** Drops the redo steps without telling the listeners; true when there were any. */
        bool dropRedoStepsQuietly();

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProjectUndoManager)
    };
}
