#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class Viewport2D;
    class Object;
    class IStyleFactoryProvider;

    /** What a viewport asks of the content component that lays it out. Message thread, except
        isSimpleLayout, which render threads read through the viewport's render mode. */
    class IViewportOwner
    {
    public:
        virtual ~IViewportOwner() = default;

        /** True in the simple layout (layout mode 1). */
        virtual bool isSimpleLayout() const = 0;

        /** Refits the viewport after a resize when it is the main viewer of the current layout and
            the current variation has image objects. */
        virtual void refitViewport (Viewport2D* viewport) = 0;

        /** Renders a new preview of the current variation (while an object moves). */
        virtual void renderNewPreview() = 0;

        /** Runs the application command of that name ("Render", "Abort"). */
        virtual void invokeApplicationCommand (const juce::String& name) = 0;

        /** Applies a style or preset dropped on the viewport to the object under the drop point. */
        virtual void applyDroppedStyle (Object* object, IStyleFactoryProvider* provider) = 0;
    };
}
