#pragma once

#include "app/batch/IRenamingPolicy.h"

namespace quill
{
    /** The renaming policy of a batch: a name template that puts a running counter after the
        first match of a pattern, then a pattern replacement over the result. Both patterns are
        compiled with letter case ignored.

        The panel writes the model on the message thread before a batch starts; the worker only
        reads it while the batch runs, so it has no lock of its own.
    */
    class RegexRenamingModel : public IRenamingPolicy
    {
    public:
        RegexRenamingModel() = default;

        void setNameTemplate (bool active, const juce::String& nameTemplate, int initialValue, int step);
        void setReplace (bool active, const juce::String& what, const juce::String& with);

        /** False for an active template that is empty or does not compile, an initial value below
            0 or a step below 1; false for an active replacement with an empty or uncompilable
            pattern or an empty replacement. */
        bool isValid() const;

        /** Why isValid is false (a translated text), empty when it is true. */
        juce::String getValidationError() const;

        juce::String rename (const juce::String& name, ICounterProvider& counter,
                             IProgressChangeListener* listener, bool& counterUsed) override;

        /** The pattern the template searches for: the template without its last "###" (the text
            after it when it starts the template, the text before it otherwise), else all of it. */
        static juce::String getTemplatePattern (const juce::String& nameTemplate);

        bool isNameTemplateActive() const noexcept          { return nameTemplateActive; }
        const juce::String& getNameTemplate() const noexcept { return nameTemplate; }
        int getInitialValue() const noexcept                { return initialValue; }
        int getStep() const noexcept                        { return step; }
        bool isReplaceActive() const noexcept               { return replaceActive; }
        const juce::String& getReplaceWhat() const noexcept { return replaceWhat; }
        const juce::String& getReplaceWith() const noexcept { return replaceWith; }

    private:
        juce::String nameTemplate;
        bool nameTemplateActive = false;
        juce::String replaceWhat, replaceWith;
        bool replaceActive = false;
        int initialValue = 0, step = 1;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RegexRenamingModel)
    };
}
