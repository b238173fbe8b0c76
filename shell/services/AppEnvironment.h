#pragma once

#include "shell/services/GlobalEventSource.h"
#include "base/Singleton.h"

namespace quill
{
    /** The application hub: it broadcasts the application-wide events. The main window's parts
        are reached by role, through the slots their content installs (PreviewRendering,
        ActiveObjectStyle, Editors, WindowLayout, ImageFileTypes). Message thread only. */
    class AppEnvironment : public GlobalEventSource,
                           public Singleton<AppEnvironment>
    {
    public:
        /** A hub of its own (tests); the program uses the one of getInstance, made on first use
            and kept until the process ends. */
        AppEnvironment() = default;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppEnvironment)
    };
}
