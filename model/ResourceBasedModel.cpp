#include "model/ResourceBasedModel.h"

namespace quill
{
    ResourceBasedModel::ResourceBasedModel (const juce::String& c, const juce::String& p, bool names, int n,
                                            juce::Point<int> small, juce::Point<int> large)
        : caption (c), prefix (p), showNames (names), count (n), smallSize (small), largeSize (large)
    {
    }

    juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> ResourceBasedModel::buildModel()
    {
        auto* build = ResourceSelectorModels::get();
        return build != nullptr && *build ? (*build) (*this) : nullptr;
    }
}
