#pragma once

#include "graph/sources/BaseImageSourceFilter.h"

namespace quill
{
    /** The source of the host's image in plug-in mode: built-in type 101. It holds a copy of the
        image the host sent (embedded, so a saved project keeps it) and takes a new copy whenever
        it is reloaded. Saves and loads as the image sources do; its path and profile rows are
        not listed (the host gives both). */
    class PluginImageSourceFilter : public BaseImageSourceFilter
    {
    public:
        static constexpr int typeIndex = 101;

        PluginImageSourceFilter (const juce::String& name, const juce::String& description);
        ~PluginImageSourceFilter() override;

        /** Takes a copy of the host image that the bridge received as the source image and
            refreshes the source; false when there is none. */
        bool reloadFromHost();

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginImageSourceFilter)
    };

    /** Installs the class of type 101 into the filter factory (once per process). */
    void registerPluginImageSourceFilter();
}
