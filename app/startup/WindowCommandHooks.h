#pragma once

#include "base/QuillJuce.h"
#include <memory>

namespace quill
{
    class QuillContentComponent;

    /** What the window's commands reach through their slots while the window exists: the save
        dialog for "Save as", the PSD importer and exporter, PSD canvas backgrounds, and the Help
        menu's about box, release notes, update check and prior-version data. Made after the
        window's content and dropped before it. */
    class WindowCommandHooks
    {
    public:
        explicit WindowCommandHooks (QuillContentComponent& content);
        ~WindowCommandHooks();

    private:
        struct Installed;
        std::unique_ptr<Installed> installed;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowCommandHooks)
    };
}
