/*
 * Maps tool names to creators. Rows are searched from the front, so of several rows with one name
 * the earliest answers. One lock guards the rows for registering, removing and looking up.
 */
#include "painting/BitmapEditorToolFactory.h"

namespace quill
{
    BitmapEditorToolFactory& BitmapEditorToolFactory::getInstance()
    {
        // Made once, safely from any thread, and never destroyed: replays on render threads may
        // still ask while the program ends.
        static auto* instance = new BitmapEditorToolFactory();
        return *instance;
    }

    void BitmapEditorToolFactory::registerTool (const juce::String& name, std::shared_ptr<ToolFactory> creator)
    {
        const juce::ScopedLock sl (lock);
        entries.push_back ({ name, {}, {}, std::move (creator) });
    }

    void BitmapEditorToolFactory::removeTool (const juce::String& name)
    {
        const juce::ScopedLock sl (lock);
        // Erases every row of that name, later duplicates included.
        std::erase_if (entries, [&] (const Entry& e) { return e.name == name; });
    }

    Tool::Ptr BitmapEditorToolFactory::createTool (const juce::String& name) const
    {
        std::shared_ptr<ToolFactory> creator;
        {
            const juce::ScopedLock sl (lock);
            for (auto& e : entries)
                if (e.name == name)
                {
                    creator = e.creator;
                    break;
                }
        }
        // Runs with the lock released, so a slow creator holds up no other thread; the shared_ptr
        // copy keeps the creator alive if its row is removed meanwhile.
        return creator != nullptr ? creator->createTool (nullptr) : nullptr;
    }
}
