/*
 * Keeps a picker's settings and passes itself to the function installed in ResourceSelectorModels,
 * so this class needs no knowledge of the model it returns.
 */
#include "model/ResourceBasedModel.h"

namespace quill
{
    ResourceBasedModel::ResourceBasedModel (const juce::String& c, const juce::String& p, bool flag, int m,
                                            juce::Point<int> small, juce::Point<int> large, const juce::String& id)
        : caption (c), prefix (p), selectorId (id), imageFlag (flag), mode (m), smallSize (small), largeSize (large)
    {
    }

    juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> ResourceBasedModel::buildModel()
    {
        auto* build = ResourceSelectorModels::get();
        return build != nullptr && *build ? (*build) (*this) : nullptr;
    }

    juce::String ResourceBasedModel::categoryWordOf (const juce::String& resourceName, const juce::String& p)
    {
        if (! resourceName.startsWith (p))
            return {};
        // Starting one character past the prefix keeps the word from being empty: with prefix
        // "tex_", "tex_wood_01" gives end 8 and "wood".
        const int end = resourceName.indexOf (p.length() + 1, "_");
        return end > 0 ? resourceName.substring (p.length(), end) : juce::String();
    }
}
