/*
 * Opens a new read stream on each call, from a file or from bytes in memory.
 */
#include "foundation/StreamBuilder.h"

namespace quill
{
    std::unique_ptr<juce::InputStream> FileBasedStreamBuilderImpl::createInputStream()
    {
        auto stream = std::make_unique<juce::FileInputStream> (file);

        if (stream->failedToOpen())
            return nullptr;

        return stream;
    }

    std::unique_ptr<juce::InputStream> MemoryBasedStreamBuilderImpl::createInputStream()
    {
        // The stream reads the bytes in place, so they must outlive it.
        return std::make_unique<juce::MemoryInputStream> (data, size, false);
    }
}
