#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class IStyleFactoryProvider;

    /** A view that can be asked to activate a style as if it were clicked or double-clicked. */
    class IActivateStyleEventSource
    {
    public:
        virtual ~IActivateStyleEventSource() = default;

        /** Sends styleClicked (view, provider) to every listener. */
        virtual void activateStyle (IStyleFactoryProvider* provider) = 0;

        /** Sends styleDoubleClicked (view, provider, event) to every listener. */
        virtual void activateStyleByDoubleClick (IStyleFactoryProvider* provider, const juce::MouseEvent* event) = 0;
    };
}
