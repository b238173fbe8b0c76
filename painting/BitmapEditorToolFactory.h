#pragma once

#include "ui/editor/Tool.h"
#include <memory>
#include <vector>

namespace quill
{
    /** The registry that makes painting tools by name when a recorded painting is replayed. The
        tools bring their rows ("Rectangle Fill", "Single Brush Painter", "Multi Brush Painter")
        when they are registered at start-up; tests register their own. Any thread. */
    class BitmapEditorToolFactory
    {
    public:
        /** The one registry, made on first use; it lives until the process ends. */
        static BitmapEditorToolFactory& getInstance();

        /** Appends a row; a name already present keeps its first row. */
        void registerTool (const juce::String& name, std::shared_ptr<ToolFactory> creator);

        /** Removes the row of that name (tests that registered their own). */
        void removeTool (const juce::String& name);

        /** A new tool of the first row whose name equals the name exactly, made without an
            editor; null when no row has the name. */
        Tool::Ptr createTool (const juce::String& name) const;

    private:
        BitmapEditorToolFactory() = default;

        struct Entry
        {
            juce::String name, second, third;
            std::shared_ptr<ToolFactory> creator;
        };

        mutable juce::CriticalSection lock;
        std::vector<Entry> entries;

        JUCE_DECLARE_NON_COPYABLE (BitmapEditorToolFactory)
    };
}
