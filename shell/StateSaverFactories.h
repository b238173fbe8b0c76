#pragma once

#include "model/ProjectStateSaver.h"

namespace quill
{
    /** Opens an undo transaction around an edit; editors choose the factory that suits them. */
    class ITransactionFactory : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<ITransactionFactory>;
        ~ITransactionFactory() override = default;

        /** A new scope owned by the caller, or none. */
        virtual std::unique_ptr<ProjectStateSaver> beginTransaction (const juce::String& description) = 0;
    };

    /** Undoable edits: with a description a scope with rendering suspended; without one a
        detached snapshot taken at once. */
    class DefaultStateSaver : public ITransactionFactory
    {
    public:
        std::unique_ptr<ProjectStateSaver> beginTransaction (const juce::String& description) override
        {
            if (description.isEmpty())
                return ProjectStateSaver::create (false);
            return std::make_unique<ProjectStateSaver> (description, true);
        }
    };

    /** Edits that are not undoable. */
    class DummyStateSaver : public ITransactionFactory
    {
    public:
        std::unique_ptr<ProjectStateSaver> beginTransaction (const juce::String&) override   { return {}; }
    };
}
