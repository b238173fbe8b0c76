#pragma once

#include "foundation/ServiceSlot.h"
#include "model/SelectorModelBuilder.h"
#include <functional>

namespace quill
{
    class ResourceBasedModel;

    /** Builds the picker model of a resource-based builder (the graphic selector installs it; the
        model class lives there). */
    struct ResourceSelectorModels
        : ServiceSlot<ResourceSelectorModels,
                      std::function<juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> (const ResourceBasedModel&)>> {};

    /** The builder of a picker over the embedded resources whose names begin with a prefix (the
        built-in textures, the brush tips). It holds what its owner asked for; the picker model is
        made by the graphic selector through ResourceSelectorModels.
    */
    class ResourceBasedModel : public SelectorModelBuilder
    {
    public:
        /** The picker's caption, the resource name prefix, whether names are shown, the picker's
            count (its mode bits) and the sizes of its small and large thumbnails. */
        ResourceBasedModel (const juce::String& caption, const juce::String& prefix, bool showNames, int count,
                            juce::Point<int> smallSize, juce::Point<int> largeSize);

        /** The model made by the installed ResourceSelectorModels, or none without one. */
        juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> buildModel() override;
        juce::String getCaption() override                  { return caption; }
        int getCount() override                             { return count; }

        const juce::String& getPrefix() const noexcept      { return prefix; }
        bool showsNames() const noexcept                    { return showNames; }
        juce::Point<int> getSmallSize() const noexcept      { return smallSize; }
        juce::Point<int> getLargeSize() const noexcept      { return largeSize; }

    private:
        juce::String caption, prefix;
        bool showNames;
        int count;
        juce::Point<int> smallSize, largeSize;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResourceBasedModel)
    };
}
