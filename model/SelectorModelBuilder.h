#pragma once

#include "platform/QuillJuce.h"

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

        /** Builds a new GraphicSelectorModel; may take long (the caller shows the wait cursor). */
        virtual juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> buildModel() = 0;

        /** The picker's caption (its title). */
        virtual juce::String getCaption() = 0;

        /** The picker's count (its mode bits). */
        virtual int getCount() = 0;
    };
}
