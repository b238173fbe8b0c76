#pragma once

#include "base/ServiceSlot.h"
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
        built-in textures, the brush tips): one category per word after the prefix (up to the
        next "_"). It holds what its owner asked for; the picker model is made by the graphic
        selector through ResourceSelectorModels.
    */
    class ResourceBasedModel : public SelectorModelBuilder
    {
    public:
        /** The picker's caption, the resource name prefix, the flag handed to the image factory
            (names shown), the picker's mode bits, the sizes of its small and large thumbnails
            and its identifier. */
        ResourceBasedModel (const juce::String& caption, const juce::String& prefix, bool imageFlag, int mode,
                            juce::Point<int> smallSize, juce::Point<int> largeSize, const juce::String& selectorId = {});

        /** The model made by the installed ResourceSelectorModels, or none without one. */
        juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> buildModel() override;
        int getMode() override                              { return mode; }
        int getThumbnailSize() override                     { return 200; }
        juce::String getSelectorId() override               { return selectorId; }
        juce::String getCaption() override                  { return caption; }

        const juce::String& getPrefix() const noexcept      { return prefix; }
        const juce::String& getId() const noexcept          { return selectorId; }
        bool showsNames() const noexcept                    { return imageFlag; }
        juce::Point<int> getSmallSize() const noexcept      { return smallSize; }
        juce::Point<int> getLargeSize() const noexcept      { return largeSize; }

        /** The category word of a resource name: from the end of the prefix up to the next "_"
            found from one character after the prefix; empty when there is none. */
        static juce::String categoryWordOf (const juce::String& resourceName, const juce::String& prefix);

    private:
        juce::String caption, prefix, selectorId;
        bool imageFlag;
        int mode;
        juce::Point<int> smallSize, largeSize;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResourceBasedModel)
    };
}
