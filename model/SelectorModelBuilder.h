#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** Builds the model of a thumbnail picker on request (the brush library and the generators
        provide builders; the picker's model class, GraphicSelectorModel, belongs to the viewport
        subsystem and is handed around here as a counted object).

        This is an interface; its implementations live with their owners.
    */
    class SelectorModelBuilder
    {
    public:
        virtual ~SelectorModelBuilder() = default;

        /** The picker's mode bits. */
        virtual int getMode() = 0;

        /** The preferred thumbnail size in pixels. */
        virtual int getThumbnailSize() = 0;

        /** The picker's identifier (its remembered size and state), or empty. */
        virtual juce::String getSelectorId() = 0;

        /** Builds a new GraphicSelectorModel; may take long (the caller shows the wait cursor). */
        virtual juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> buildModel() = 0;

        /** Called when what the model shows may have changed. */
        virtual void refresh() {}

        /** The picker's caption (its title); empty when the caller names it. */
        virtual juce::String getCaption() { return {}; }
    };
}
