#pragma once

#include "ui/viewports/IViewportOwner.h"
#include <vector>

namespace quill::test
{
    /** A viewport owner that records the commands it is asked to run and the styles dropped. */
    struct RecordingOwner : IViewportOwner
    {
        bool isSimpleLayout() const override                                { return simple; }
        void refitViewport (Viewport2D*) override {}
        void renderNewPreview() override {}
        void invokeApplicationCommand (const juce::String& name) override   { commands.add (name); }
        void applyDroppedStyle (Object* object, IStyleFactoryProvider* provider) override
        {
            drops.push_back ({ object, provider });
        }

        juce::StringArray commands;
        std::vector<std::pair<Object*, IStyleFactoryProvider*>> drops;
        bool simple = false;
    };
}
