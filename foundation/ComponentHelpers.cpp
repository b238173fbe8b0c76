#include "foundation/ComponentHelpers.h"

namespace quill
{
    juce::TopLevelWindow* findTopLevelWindow (const juce::Component* component)
    {
        return component != nullptr ? component->findParentComponentOfClass<juce::TopLevelWindow>() : nullptr;
    }
}
