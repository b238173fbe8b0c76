#pragma once

#include "platform/QuillJuce.h"
#include <memory>

namespace quill
{
    class QuillContentComponent;

    /** What the window's file commands reach through their slots while the window exists: the save
        dialog for "Save as", the PSD importer and exporter, and PSD canvas backgrounds. Made after
        the window's content and dropped before it. */
    class FileServicesHooks
    {
    public:
        explicit FileServicesHooks (QuillContentComponent& content);
        ~FileServicesHooks();

    private:
        struct Installed;
        std::unique_ptr<Installed> installed;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileServicesHooks)
    };
}
